#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kite::test {

// Captures what the process writes to standard output, log lines included, from construction
// until stop. Captures do not nest.
class LogCapture {
public:
    LogCapture();
    // Stops the capture when still running.
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Restores standard output and returns everything written meanwhile; later calls return
    // the same text.
    const std::string& stop();
    // The texts of the captured "kite: " lines, without the prefix and the line feed; stops
    // the capture.
    std::vector<std::string> logLines();

private:
    std::FILE* _file = nullptr;
    int _savedStdout = -1;
    std::string _text;
};

} // namespace kite::test
