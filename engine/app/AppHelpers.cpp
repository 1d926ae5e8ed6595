/*
 * Small helpers for text, time, sizes and the file system. The folder functions join the caches
 * path with a fixed name or with one kept in Global, so the update and resource paths follow
 * whatever Global holds at the time of the call.
 */
#include "app/AppHelpers.h"

#include "app/DeviceServices.h"
#include "app/Global.h"
#include "base/Log.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace kite::app {

bool stringEquals(const std::string& a, const std::string& b) {
    return a == b;
}

int64_t getCurrentMillis() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return int64_t(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

std::vector<std::string> splitString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Cutting "a,,b" at "," gives "a" and "b": the second comma is found right at the start
    // position, so that empty piece is skipped. A closing delimiter leaves start at the text's
    // size, which the <= still lets in.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(delimiters, start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start) pieces.push_back(text.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (from.empty()) return text;
    // The search goes on after the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string getCachesPath() {
    return iosGetCachesPath();
}
std::string getImgsPath() {
    return getCachesPath() + "imgs/";
}
std::string getUpdatePath() {
    return getCachesPath() + Global::getInstance()->mUpdateDir;
}
std::string getResPath() {
    return getCachesPath() + Global::getInstance()->mResDir;
}

bool makeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    // lstat looks at a symbolic link itself, so one whose target is gone still exists here.
    return lstat(path.c_str(), &info) == 0;
}

void deleteFile(const std::string& path) {
    if (std::remove(path.c_str()) != 0) log("can not remove  file %s", path.c_str());
}

std::string getSizeText(int64_t bytes) {
    char text[64];
    if (bytes < 1024)
        return "1K";
    else if (bytes <= 1048575)
        std::snprintf(text, sizeof text, "%.01fK", double(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.01fM", double(bytes) / 1048576);
    return text;
}

std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Each byte is escaped alone, so é in UTF-8 becomes %C3%A9. The unsigned type keeps c
            // >> 4 within 0 to 15.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace kite::app
