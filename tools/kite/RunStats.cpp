/*
 * Gathers figures from Linux's /proc and counts from the script bindings into one line of text.
 * The /proc files are read afresh on each call.
 */
#include "RunStats.h"

#include "bindings/Proxy.h"
#include "bindings/ScriptReference.h"
#include "bindings/ScriptingCore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kite::cli {

namespace {

// A "Key:   value" field of /proc/self/status; -1 when absent.
long statusField(const std::string& key) {
    // strtol skips the blanks after the colon and stops at the unit, so "VmRSS:    5120 kB" gives
    // 5120.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return -1;
}

long openFiles() {
    // The error_code overloads keep a failed open or step from throwing; the count so far is
    // returned, 0 when the folder cannot be opened.
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return count;
}

} // namespace

std::string processStatsLine() {
    const size_t roots = script::ScriptReference::count() + ScriptingCore::getInstance()->rootObjectCount();
    char line[160];
    std::snprintf(line, sizeof line, "stats: rss-kb=%ld files=%ld threads=%ld proxies=%zu roots=%zu",
                  statusField("VmRSS"), openFiles(), statusField("Threads"), script::proxyCount(), roots);
    return line;
}

} // namespace kite::cli
