// kalabalik-db: the local realtime database (kalabalik-db --port P --data FILE, or --store postgres://...),
// in the foreground.

#include "Db_Server.h"
#include "Postgres_Leaf_Store.h"
#include "Sqlite_Leaf_Store.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

// Picks the backend by whether STORE is empty; DATA is used only when it is. The lambdas capture
// their string by value, so the opener does not depend on the arguments staying alive. Tree_Store
// calls it once for the writer and once for each reader, so the default of 4 readers makes five
// stores.
db_server::Tree_Store::Opener leaf_opener(const std::string& data, const std::string& store) {
    if (!store.empty()) {
        return [store] { return std::make_unique<db_server::Postgres_Leaf_Store>(store); };
    }
    return [data] { return std::make_unique<db_server::Sqlite_Leaf_Store>(data); };
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"kalabalik-db: the local realtime database, on loopback"};
    db_server::Db_Server_Desc desc;
    std::string data;
    std::string store;
    app.add_option("--port", desc.port, "Port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    auto* data_option = app.add_option("--data", data, "SQLite file that keeps the tree (the default store)");
    auto* store_option =
        app.add_option("--store", store, "PostgreSQL database that keeps the tree instead (postgres://...)")
            ->check([](const std::string& address) {
                // CLI11 reads an empty string as acceptance and anything else as the error to
                // show, so an empty --store value is refused here too.
                return address.starts_with("postgres://") || address.starts_with("postgresql://")
                           ? std::string()
                           : std::string("--store takes a postgres:// or postgresql:// address");
            });
    data_option->excludes(store_option);
    // The upper bound, 64 << 20, is 67,108,864 bytes (64 MiB); zero is refused.
    app.add_option("--max-body", desc.max_body_bytes, "Largest request body in bytes")
        ->check(CLI::Range(size_t{1}, size_t{64} << 20));
    app.add_option("--request-timeout-ms", desc.request_timeout_ms,
                   "Longest wait for one request's header and body, from its first byte")
        ->check(CLI::Range(50, 600'000));
    app.add_option("--idle-timeout-ms", desc.idle_timeout_ms, "How long a kept-alive connection may idle")
        ->check(CLI::Range(50, 600'000));
    app.add_option("--max-connections", desc.max_connections, "Most connections open at once")
        ->check(CLI::Range(1, 10'000));
    try {
        app.parse(argc, argv);
        // excludes() only rules out giving both options. This catches neither being given, and
        // also an empty --data value; throwing inside the try gives it the same exit path as a
        // parse error.
        if (data.empty() && store.empty()) {
            throw CLI::RequiredError("--data or --store");
        }
    } catch (const CLI::ParseError& error) {
        // --help also arrives here as a ParseError, with exit code 0. Every other code becomes 2,
        // which keeps usage errors distinct from the 1 returned for failures at run time.
        return app.exit(error) == 0 ? 0 : 2;
    }

    // SIGINT and SIGTERM stop the server from a thread of its own, so no handler runs inside it.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Must come before Tree_Store starts its committer: new threads inherit this mask, and a
    // thread left unblocked could take the signal and end the process before sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection the client has closed then fails with EPIPE instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Declared before the server that uses it, so it is destroyed after it, and its destructor
        // finishes the writes still queued.
        db_server::Tree_Store tree(leaf_opener(data, store));
        db_server::Db_Server server(tree, desc);
        std::string reason;
        if (!server.bind(reason)) {
            std::cerr << "kalabalik-db: cannot listen on 127.0.0.1:" << desc.port << ": " << reason << "\n";
            return 1;
        }
        std::thread stopper([&server, &stop_signals] {
            int signal = 0;
            sigwait(&stop_signals, &signal);
            server.stop();
        });
        stopper.detach();
        std::cerr << "kalabalik-db: listening on http://127.0.0.1:" << server.port() << " (data " << tree.describe()
                  << ")" << std::endl;
        server.serve();
    } catch (const std::exception& error) {
        std::cerr << "kalabalik-db: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
