/*
 * Parses the command line into options, then lets the chosen mode either print its text or hand
 * over to one runner, whose result decides the exit code.
 */
#include "AppRun.h"
#include "Demo.h"
#include "RunOptions.h"
#include "ScriptRun.h"
#include "SelfCheck.h"
#include "kite.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    kite::cli::RunOptions options;
    std::string error;
    if (!kite::cli::parseRunOptions(argc, argv, &options, &error)) {
        // Only the message goes to stderr; the usage text still goes to stdout.
        std::fprintf(stderr, "kite: %s\n", error.c_str());
        std::fputs(kite::cli::usageText(), stdout);
        return 2;
    }
    switch (options.mode) {
    case kite::cli::RunOptions::Mode::VERSION:
        std::printf("%s\n", kite::engineVersion());
        return 0;
    case kite::cli::RunOptions::Mode::HELP:
        std::fputs(kite::cli::usageText(), stdout);
        return 0;
    case kite::cli::RunOptions::Mode::DEMO:
        return kite::cli::runDemo(options);
    case kite::cli::RunOptions::Mode::RUN:
        return kite::cli::runScriptFile(options);
    case kite::cli::RunOptions::Mode::APP:
        return kite::cli::runApp(options);
    case kite::cli::RunOptions::Mode::JSC:
        return kite::cli::compileBytecode(options.jscIn, options.jscOut);
    case kite::cli::RunOptions::Mode::SELF_CHECK:
        // Breaks instead of returning, so a mode with no case above would also end in the
        // self-check.
        break;
    }
    // The failure count is folded to 0 or 1 because POSIX keeps just the low 8 bits of an exit
    // status, so 256 failures would read as success.
    return kite::cli::runSelfCheck() == 0 ? 0 : 1;
}
