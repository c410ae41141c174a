// kalabalik in a page (Page_Run.h).

#include "app/Page_Run.h"

int main(int argc, char** argv) {
    return run_in_page(argc, argv);
}
