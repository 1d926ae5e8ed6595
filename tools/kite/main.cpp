#include "SelfCheck.h"
#include "kite.h"

#include <cstdio>
#include <cstring>

namespace {

void printUsage() {
    std::printf("usage: kite [--version | --help]\n"
                "  with no arguments, runs a self-check of the engine core\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", kite::engineVersion());
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage();
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "kite: unknown argument '%s'\n", argv[1]);
        printUsage();
        return 2;
    }
    return kite::cli::runSelfCheck() == 0 ? 0 : 1;
}
