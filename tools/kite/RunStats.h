#pragma once

#include <string>

namespace kite::cli {

// One line of what the running process holds: "stats: rss-kb=N files=N threads=N proxies=N
// roots=N" (roots: the script values native code holds, and the host's rooted objects).
std::string processStatsLine();

} // namespace kite::cli
