/*
 * Builds the table of named console commands and collects log lines for forwarding. The
 * constructor binds each name to a member function and then makes the console the log sink; from
 * there receiveLogLine leads to log, which keeps a line only while forwarding is on. The kept
 * lines are shared between threads under one mutex, and the destructor takes the sink away before
 * the members go.
 */
#include "core/Console.h"

#include "base/FileUtils.h"
#include "base/Log.h"

namespace kite {

Console::Console() : _writablePath(FileUtils::getInstance()->getWritablePath()) {
    FD_ZERO(&_readSet);
    using namespace std::placeholders;
    addCommand("config", "Print the Configuration object", std::bind(&Console::commandConfig, this, _1, _2));
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
               std::bind(&Console::commandDebugMsg, this, _1, _2));
    addCommand("director", "director commands, type -h or [director help] to list supported directives",
               std::bind(&Console::commandDirector, this, _1, _2));
    addCommand("exit", "Close connection to the console", std::bind(&Console::commandExit, this, _1, _2));
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
               std::bind(&Console::commandFileUtils, this, _1, _2));
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ",
               std::bind(&Console::commandFps, this, _1, _2));
    addCommand("help", "Print this message", std::bind(&Console::commandHelp, this, _1, _2));
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]",
               std::bind(&Console::commandProjection, this, _1, _2));
    addCommand("resolution",
               "Change or print the window resolution. Args: [width height resolution_policy | ]",
               std::bind(&Console::commandResolution, this, _1, _2));
    addCommand("scenegraph", "Print the scene graph", std::bind(&Console::commandSceneGraph, this, _1, _2));
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
               std::bind(&Console::commandTexture, this, _1, _2));
    addCommand("touch",
               "simulate touch event via console, type -h or [touch help] to list supported directives",
               std::bind(&Console::commandTouch, this, _1, _2));
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
               std::bind(&Console::commandUpload, this, _1, _2));
    addCommand("version", "print version string ", std::bind(&Console::commandVersion, this, _1, _2));

    // The sink is set last, because a log line may arrive from another thread at once and needs
    // the finished members.
    setLogSink(&Console::receiveLogLine, this);
}

Console::~Console() {
    // Waits for a log call that is inside the sink right now.
    setLogSink(nullptr, nullptr);
    if (_running) {
        // The flag has to be set before the join, which waits for the thread to return.
        _endThread = true;
        if (_thread.joinable()) _thread.join();
    }
}

void Console::addCommand(const char* name, const char* help, Callback callback) {
    // A second command with the same name replaces the first. The map sorts by name, which is also
    // the order in which help lists the commands.
    _commands[name] = Command{name, help, std::move(callback)};
}

void Console::receiveLogLine(void* context, const char* text) {
    static_cast<Console*>(context)->log(text);
}

void Console::log(const char* text) {
    // The atomic flag is read before the lock, so while forwarding is off a log call neither waits
    // for the mutex nor copies the text.
    if (!_sendDebugStrings) return;
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    _debugStrings.emplace_back(text);
}

std::vector<std::string> Console::getDebugStrings() const {
    // The lock covers the copying of the whole vector, since a log call on another thread may make
    // it reallocate.
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    return _debugStrings;
}

} // namespace kite
