// ctest's PostgreSQL fixture: `test_postgres_fixture start FILE` starts the server every test program of
// the run shares (and writes where it is to FILE); `stop FILE` stops that server and removes its folder.
// Without PostgreSQL installed, start says so and succeeds: the tests that need it then skip.
#include "Local_Postgres.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: test_postgres_fixture start|stop FILE\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "start") {
        std::string why_not;
        if (!services_test::Local_Postgres::start_detached(argv[2], why_not)) {
            std::printf("no shared PostgreSQL: %s\n", why_not.c_str());
            std::filesystem::remove(argv[2]);
        }
        return 0;
    }
    if (command == "stop") {
        services_test::Local_Postgres::stop_detached(argv[2]);
        std::filesystem::remove(argv[2]);
        return 0;
    }
    return 2;
}
