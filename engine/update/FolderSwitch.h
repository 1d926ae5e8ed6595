#pragma once

#include <string>

namespace kite::extension {

// Replaces a live folder by a new tree of it at once: the new tree is built beside it (its
// unchanged files hard links of the live ones), then takes the live folder's place with one
// rename. Whoever looks, during the switch or after a kill at any point, sees the old tree whole
// or the new tree whole. The trees and the aside place must be on one file system.
class FolderSwitch {
public:
    // Called before each file operation of an install with its kind ("mkdir", "link", "write",
    // "rename", ...); for tests that stop the process at a chosen operation. Null: none.
    using StepHook = void (*)(const char* step);
    static void setStepHook(StepHook hook);
    static void step(const char* what);

    // Makes copy (not there yet) a tree of live's folders with their modes, each file a hard link
    // of live's (a copy where no link can be made). The path skip, when inside live, is left out.
    // An absent live gives an empty copy.
    static bool linkTree(const std::string& live, const std::string& copy, const std::string& skip,
                         std::string* error = nullptr);

    // Puts tree in live's place; the old tree ends up removed. Both are exchanged with one rename
    // where the file system can; elsewhere live is first renamed to aside, then tree to live, and
    // a kill in between is undone by recover. exchange false takes that second way.
    static bool switchIn(const std::string& tree, const std::string& live, const std::string& aside,
                         bool exchange = true, std::string* error = nullptr);

    // At start, before anything reads live: a switch cut between its two renames is undone (aside
    // renamed back to live), an aside left by a finished switch is removed. True when live was
    // put back.
    static bool recover(const std::string& live, const std::string& aside);
};

} // namespace kite::extension
