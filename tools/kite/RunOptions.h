#pragma once

#include "platform/DeviceProfile.h"

#include <string>

namespace kite::cli {

// What the runner was asked to do.
struct RunOptions {
    enum class Mode { SELF_CHECK, VERSION, HELP, DEMO, RUN, JSC, APP };
    Mode mode = Mode::HELP;
    // RUN: the script; JSC: the source and the bytecode file to write.
    std::string script;
    std::string jscIn;
    std::string jscOut;
    // APP: the bundle, the data root and the packs of the embedded version service (empty:
    // the defaults), and an address handed to the app at launch.
    std::string bundle;
    std::string dataRoot;
    std::string packs;
    std::string openUrl;
    // APP: seconds between the logged lines of what the process holds (0: none).
    int statsEvery = 0;
    // Frames the demo, the script runner or the app draws; 0 runs until the window closes (the
    // app: until it stops).
    int frames = 0;
    bool framesGiven = false;
    std::string screenshot;
    bool windowed = false;
    // Defaults, then the --profile file, then the device flags, whatever their order.
    platform::DeviceProfile profile;
};

// Parses the command line. False, with the message in *error, for an unknown argument, a
// missing or bad value, or a combination that cannot run.
bool parseRunOptions(int argc, char** argv, RunOptions* options, std::string* error);

// The usage text.
const char* usageText();

} // namespace kite::cli
