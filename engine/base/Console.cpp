/*
 * Keeps log lines in memory: it registers itself as the log sink, appends each line under a mutex
 * while _sendDebugStrings is set, and hands out copies.
 */
#include "base/Console.h"

#include "base/FileUtils.h"
#include "base/Log.h"

namespace kite {

Console::Console() : _writablePath(FileUtils::getInstance()->getWritablePath()) {
    setLogSink(&Console::receiveLogLine, this);
}

Console::~Console() {
    // Waits for a log call that is inside the sink right now.
    setLogSink(nullptr, nullptr);
    if (_running) {
        // The flag goes up before the join, which blocks until the thread has ended.
        _endThread = true;
        if (_thread.joinable()) _thread.join();
    }
}

void Console::receiveLogLine(void* context, const char* text) {
    static_cast<Console*>(context)->log(text);
}

void Console::log(const char* text) {
    if (!_sendDebugStrings) return;
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    _debugStrings.emplace_back(text);
}

std::vector<std::string> Console::getDebugStrings() const {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    // Copied while the lock is held, so later lines do not disturb the caller's list.
    return _debugStrings;
}

} // namespace kite
