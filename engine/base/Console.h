#pragma once

#include "base/Ref.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kite {

// The Director's debug console. While it lives it is the log sink, so every log line is
// offered to it; it keeps the lines only when debug-string forwarding is on. No transport
// is opened: the console stays idle unless one is added.
class Console : public Ref {
public:
    Console();
    ~Console() override;

    // Keeps a copy of the text when forwarding is on; any thread.
    void log(const char* text);

    void setSendDebugStrings(bool send) { _sendDebugStrings = send; }
    bool isSendDebugStrings() const { return _sendDebugStrings; }
    // A copy of the lines waiting to be forwarded.
    std::vector<std::string> getDebugStrings() const;

    bool isRunning() const { return _running; }
    const std::string& getWritablePath() const { return _writablePath; }

private:
    static void receiveLogLine(void* context, const char* text);

    std::thread _thread;
    bool _running = false;
    std::atomic<bool> _endThread{false};
    std::string _writablePath;
    std::atomic<bool> _sendDebugStrings{false};
    mutable std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
};

} // namespace kite
