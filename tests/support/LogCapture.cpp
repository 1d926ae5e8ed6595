/*
 * Swaps descriptor 1 for a temporary file, then restores it and reads the file back. A null file
 * marks a capture that has ended or never begun, so stop can repeat.
 */
#include "support/LogCapture.h"

#include <sstream>
#include <unistd.h>

namespace kite::test {

LogCapture::LogCapture() {
    // Text buffered earlier would otherwise land in the capture file.
    std::fflush(stdout);
    _file = std::tmpfile();
    if (!_file) return;
    _savedStdout = dup(STDOUT_FILENO);
    dup2(fileno(_file), STDOUT_FILENO);
}

LogCapture::~LogCapture() {
    stop();
}

const std::string& LogCapture::stop() {
    if (!_file) return _text;
    std::fflush(stdout);
    dup2(_savedStdout, STDOUT_FILENO);
    close(_savedStdout);
    _savedStdout = -1;

    // The writes moved the offset the descriptors share to the end.
    std::rewind(_file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, _file)) > 0;) _text.append(buffer, n);
    std::fclose(_file);
    _file = nullptr;
    return _text;
}

std::vector<std::string> LogCapture::logLines() {
    static const std::string kPrefix = "kite: ";
    std::vector<std::string> lines;
    std::istringstream in(stop());
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, kPrefix.size(), kPrefix) == 0) lines.push_back(line.substr(kPrefix.size()));
    return lines;
}

} // namespace kite::test
