/*
 * Turns the command line into a RunOptions and holds the usage text. Parsing goes in stages: lone
 * flags and jsc return at once, then the command word fixes the mode, then a loop reads the
 * remaining flags. Device flags are only collected in that loop and are applied after it, once the
 * profile file has been loaded. The frame defaults come last, since they depend on both the mode
 * and --window. The key tables decide which flag names are accepted, while the device profile
 * judges their values.
 */
#include "RunOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace kite::cli {

namespace {

// Flags that set a device-profile key of the same name.
const char* const kProfileKeys[] = {"screen",          "scale",
                                    "idiom",           "languages",
                                    "orientation",     "battery",
                                    "network",         "url-host",
                                    "wechat-app-id",   "model",
                                    "version-service", "auto-answer",
                                    "pack-max-bytes",  "downloads-allow-http",
                                    "open-urls",       "keychain-service",
                                    "keychain-account"};
// The WeChat Pay order service and the answers of the payment stand-ins.
const char* const kPaymentProfileKeys[] = {"order-service", "alipay-status",    "heepay-result",
                                           "wechat-result", "alipay-installed", "wechat-installed",
                                           "store-result",  "store-receipt",    "unionpay-result"};
// The avatar picker's, device-profile keys too.
const char* const kPickerKeys[] = {"picker-image", "camera", "picker-max-side"};
// The largest reply the app reads whole, and how long a pack transfer may go silent.
const char* const kReplyKeys[] = {"reply-max-bytes", "pack-stall-seconds"};

// Flags of kite app alone: paths, an address and the stats interval.
bool isAppKey(const std::string& name) {
    // Asked only in app mode, so --bundle after run or demo is an unknown argument. A name added
    // here also needs its own branch in parseRunOptions, where the last choice sends a name it
    // does not test for to openUrl.
    return name == "bundle" || name == "data" || name == "packs" || name == "open-url" ||
           name == "stats-every";
}

// Names must match whole and in the same case. A match only means that the flag is collected; its
// value is judged later by DeviceProfile::set.
bool isProfileKey(const std::string& name) {
    // Generic because the tables are arrays of different lengths and so of different types.
    const auto listed = [&name](const auto& keys) {
        return std::any_of(std::begin(keys), std::end(keys),
                           [&name](const char* key) { return name == key; });
    };
    return listed(kProfileKeys) || listed(kPaymentProfileKeys) || listed(kPickerKeys) || listed(kReplyKeys);
}

// Returns false so that a caller can set the message and leave in one statement.
bool fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// A whole number from 1 to 1,000,000.
bool parseCount(const std::string& text, int* count) {
    // strtol would skip leading blanks and accept a sign, so "+5" and " 5" are refused by this
    // test on the first character.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    // strtol leaves errno alone on success, so an old error has to be cleared before the call.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "12x" stops at the x and fails the end test, "0" and "1000001" fail the range, and errno
    // catches a number too large for long. *count is written only after all of these pass. The
    // upper limit also leaves room for the extra tick that runApplicationFrames adds.
    if (errno != 0 || *end != '\0' || value < 1 || value > 1000000) return false;
    *count = static_cast<int>(value);
    return true;
}

} // namespace

// The defaults named in this text, 60 frames for demo and 1 for run, repeat headlessFrames in
// parseRunOptions, and the flag names repeat the key tables, so a change to one needs the same
// change in the other.
const char* usageText() {
    return "usage: kite app [--bundle DIR] [--data DIR] [--packs DIR] [--open-url URL] [--frames N]\n"
           "                [--stats-every SECONDS] [--screenshot FILE.png] [--window] [device flags]\n"
           "       kite run SCRIPT.js [--frames N] [--screenshot FILE.png] [--window] [device flags]\n"
           "       kite demo [--frames N] [--screenshot FILE.png] [--window] [device flags]\n"
           "       kite jsc IN.js OUT.jsc\n"
           "       kite --self-check | --version | --help\n"
           "  app                 runs the game-hall client from its bundle (default: samples/hall/bundle\n"
           "                      of the kite binary's build folder) with a data root (default\n"
           "                      $KITE_DATA_DIR, else $XDG_DATA_HOME/kite/<app id>), until it stops\n"
           "                      or for N frames; with neither --version-service nor an address in\n"
           "                      the scripts it serves the packs of --packs (default: packs/ beside\n"
           "                      the bundle) on 127.0.0.1; --open-url hands it an address at launch;\n"
           "                      --stats-every logs a line of the memory, files, threads, proxies\n"
           "                      and script roots the process holds every SECONDS\n"
           "  run SCRIPT          runs a script from a bundle rooted at its folder, then draws N frames\n"
           "                      (default 1; windowed, until the window is closed) of the scene it\n"
           "                      started; exit 1 when the script failed or a script error was\n"
           "                      reported during the run (in a scheduled callback, a listener or\n"
           "                      an action's callback too); the script log goes to stderr\n"
           "                      (KITE_JS_LOG=stdout|FILE)\n"
           "  jsc IN OUT          compiles a script to bytecode that run loads in place of IN\n"
           "  --self-check        runs a self-check of the engine core\n"
           "  demo                draws the demo scene\n"
           "  --frames N          draw N frames (demo: headless default 60; windowed, the default\n"
           "                      runs until the window is closed)\n"
           "  --screenshot FILE   write the last frame as a PNG\n"
           "  --window            show the demo in a window (needs a display)\n"
           "device flags (applied over --profile FILE, a file of key = value lines):\n"
           "  --screen WxH  --scale S  --idiom phone|pad  --languages L1,L2\n"
           "  --orientation landscape-right|landscape-left|portrait|portrait-upside-down\n"
           "  --battery 0..1|unknown  --network wifi|cellular|down\n"
           "  --url-host HOST  --wechat-app-id ID  --model NAME  --version-service URL\n"
           "  --auto-answer ok|cancel|none  --pack-max-bytes N  --pack-stall-seconds N\n"
           "  --downloads-allow-http yes|no\n"
           "  --open-urls yes|no  --keychain-service NAME  --keychain-account KEY  --reply-max-bytes N\n"
           "  --order-service URL  --alipay-status S  --heepay-result CODE[|MSG]\n"
           "  --wechat-result CODE[|TEXT]  --alipay-installed yes|no  --wechat-installed yes|no\n"
           "  --store-result STATE[,STATE]  --store-receipt TEXT  --unionpay-result TEXT\n"
           "  --picker-image FILE  --camera yes|no  --picker-max-side N\n";
}

// *options is reset first, so nothing from an earlier parse survives. After a false return it may
// be partly filled.
bool parseRunOptions(int argc, char** argv, RunOptions* options, std::string* error) {
    *options = RunOptions();
    options->profile = platform::DeviceProfile::defaults();
    // This flag and the next two count only when they stand alone: "--version --window" falls
    // through to the command words and fails as an unknown command.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        options->mode = RunOptions::Mode::VERSION;
        return true;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        options->mode = RunOptions::Mode::HELP;
        return true;
    }
    if (argc == 2 && std::strcmp(argv[1], "--self-check") == 0) {
        options->mode = RunOptions::Mode::SELF_CHECK;
        return true;
    }
    if (argc <= 1) return fail(error, "no command given");
    int first = 1;
    if (std::strcmp(argv[1], "jsc") == 0) {
        // The count of 4 is the program, jsc and the two names. This branch returns before the
        // flag loop, so jsc takes no flags.
        if (argc != 4) return fail(error, "jsc needs an input and an output file");
        options->mode = RunOptions::Mode::JSC;
        options->jscIn = argv[2];
        options->jscOut = argv[3];
        return true;
    }
    if (std::strcmp(argv[1], "run") == 0) {
        // A word starting with -- is taken for a flag, so "run --frames 3" reports a missing
        // script instead of looking for a file of that name.
        if (argc < 3 || argv[2][0] == '\0' || std::strncmp(argv[2], "--", 2) == 0)
            return fail(error, "run needs a script");
        options->mode = RunOptions::Mode::RUN;
        options->script = argv[2];
        first = 3;
    } else if (std::strcmp(argv[1], "demo") == 0) {
        options->mode = RunOptions::Mode::DEMO;
        first = 2;
    } else if (std::strcmp(argv[1], "app") == 0) {
        options->mode = RunOptions::Mode::APP;
        first = 2;
    } else {
        return fail(error, std::string("unknown command '") + argv[1] + "'");
    }
    std::string profileFile;
    // Pairs wait here until the whole line is read, because --profile may come after them. Order
    // and duplicates are kept, so a flag given twice reaches the profile twice, the last one last.
    std::vector<std::pair<std::string, std::string>> deviceFlags;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window") {
            options->windowed = true;
            continue;
        }
        // Help wins over the flags not yet read, but a bad flag before it has already returned an
        // error. "run --help" does not get this far, as run first wants its script.
        if (arg == "--help" || arg == "-h") {
            options->mode = RunOptions::Mode::HELP;
            return true;
        }
        // With position 0, rfind can match only at the start, which makes this a plain prefix
        // test.
        if (arg.rfind("--", 0) != 0) return fail(error, "unknown argument '" + arg + "'");
        const std::string name = arg.substr(2);
        const bool appKey = options->mode == RunOptions::Mode::APP && isAppKey(name);
        // The name is checked before a value is looked for, so an unknown flag at the end of the
        // line is reported as unknown, not as lacking a value.
        if (name != "frames" && name != "screenshot" && name != "profile" && !isProfileKey(name) && !appKey)
            return fail(error, "unknown argument '" + arg + "'");
        if (i + 1 >= argc) return fail(error, arg + " needs a value");
        // The next word is taken as the value whatever it looks like, and the increment keeps the
        // loop from reading it again as a flag.
        const std::string value = argv[++i];
        if (name == "frames") {
            if (!parseCount(value, &options->frames))
                return fail(error, "bad value '" + value + "' for --frames (want a whole number from 1)");
            options->framesGiven = true;
        } else if (name == "screenshot") {
            if (value.empty()) return fail(error, "--screenshot needs a file name");
            options->screenshot = value;
        } else if (name == "profile") {
            profileFile = value;
        } else if (name == "stats-every" && appKey) {
            // Handled ahead of the general app-key branch, which would store the number in
            // openUrl.
            if (!parseCount(value, &options->statsEvery))
                return fail(error, "bad value '" + value + "' for --stats-every (want whole seconds from 1)");
        } else if (appKey) {
            // An empty path in RunOptions stands for the default, so an empty value is refused
            // rather than quietly read as one.
            if (value.empty()) return fail(error, arg + " needs a value");
            (name == "bundle"  ? options->bundle
             : name == "data"  ? options->dataRoot
             : name == "packs" ? options->packs
                               : options->openUrl) = value;
        } else {
            deviceFlags.emplace_back(name, value);
        }
    }

    // An empty --profile value counts as no profile file.
    if (!profileFile.empty() && !options->profile.loadFile(profileFile, error)) return false;
    for (const auto& [key, value] : deviceFlags) {
        std::string message;
        if (!options->profile.set(key, value, &message)) return fail(error, "--" + key + ": " + message);
    }
    // The app runs until it stops; the script runner draws one frame, the demo 60.
    const int headlessFrames = options->mode == RunOptions::Mode::APP   ? 0
                               : options->mode == RunOptions::Mode::RUN ? 1
                                                                        : 60;
    // Decided after the loop because --window may be the last flag. "demo" gives 60, "demo
    // --window" gives 0 and "demo --window --frames 5" gives 5.
    if (!options->framesGiven) options->frames = options->windowed ? 0 : headlessFrames;
    // A run without a frame limit has no last frame known in advance to keep. "app --screenshot
    // a.png" therefore fails, while "run s.js --screenshot a.png" passes with its default of 1.
    if (!options->screenshot.empty() && options->frames == 0)
        return fail(error, options->windowed ? "--screenshot with --window needs --frames"
                                             : "--screenshot needs --frames");
    return true;
}

} // namespace kite::cli
