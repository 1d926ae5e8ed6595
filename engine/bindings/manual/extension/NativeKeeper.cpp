/*
 * Holds a table from each native to the objects retained on its behalf, so that they live as long
 * as it does. Adding goes through entryFor, which installs the cleanup hooks on first use and
 * sweeps out dead natives; lookups go through existingEntry and change nothing. Entries leave when
 * their native is removed or found dead, or at teardown, and an entry's destructor releases what
 * it still holds.
 */
#include "bindings/manual/extension/NativeKeeper.h"

#include "bindings/ScriptingCore.h"

#include "base/WeakRef.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The objects kept for one native. The weak reference tells a dead native's entry from a new
// native at the same address.
struct KeptObjects {
    kite::WeakRef<kite::Ref> native;
    std::vector<std::pair<const void*, kite::Ref*>> objects; // (key or null, object)

    KeptObjects() = default;
    // A copy would release the same references a second time.
    KeptObjects(const KeptObjects&) = delete;
    KeptObjects& operator=(const KeptObjects&) = delete;
    ~KeptObjects() {
        for (auto& entry : objects) entry.second->release();
    }
};

using KeptTable = std::unordered_map<kite::Ref*, KeptObjects>;

// Never destroyed: a world torn down in an exit handler still empties it.
KeptTable& keptTable() {
    static auto* kept = new KeptTable();
    return *kept;
}

// Takes the entry out before its objects go, so that nothing their destructors run meets it
// half erased.
void dropEntry(KeptTable::iterator at) {
    // The extracted node owns the entry and is destroyed on return, which is when the objects are
    // released.
    auto node = keptTable().extract(at);
    (void)node;
}

void dropEntriesOfDeadNatives() {
    auto& kept = keptTable();
    for (auto at = kept.begin(); at != kept.end();) {
        // Taken first, because extracting an element invalidates the iterator to it.
        auto next = std::next(at);
        if (!at->second.native.get()) dropEntry(at);
        at = next;
    }
}

void dropEntryOfRemovedNative(kite::Ref* native, JSObject*) {
    auto& kept = keptTable();
    auto at = kept.find(native);
    if (at != kept.end()) dropEntry(at);
}

void dropAllEntries() {
    auto taken = std::move(keptTable());
    // A moved-from map has no specified content, so it is emptied explicitly. The objects are
    // released afterwards, when the local map goes.
    keptTable().clear();
}

KeptObjects& entryFor(kite::Ref* native) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        ScriptingCore::addTeardownHook(&dropAllEntries);
        ScriptingCore::addNativeRemovalHook(&dropEntryOfRemovedNative);
    }
    // Sweeping comes before the lookup: otherwise a new native at a reused address would inherit
    // the objects of the dead one.
    dropEntriesOfDeadNatives();
    KeptObjects& entry = keptTable()[native];
    if (!entry.native.get()) entry.native.reset(native);
    return entry;
}

KeptObjects* existingEntry(kite::Ref* native) {
    auto at = keptTable().find(native);
    return at != keptTable().end() && at->second.native.get() ? &at->second : nullptr;
}

} // namespace

namespace kite::script {

void keepWithNative(Ref* native, const void* key, Ref* kept) {
    KeptObjects& entry = entryFor(native);
    // Retained before the old object is released, so keeping the same object again under its key
    // is harmless: its count goes from 1 to 2 and back to 1.
    kept->retain();
    for (auto& slot : entry.objects) {
        if (slot.first != key) continue;
        // The slot holds the new object before the old one's destructor can run.
        Ref* old = std::exchange(slot.second, kept);
        old->release();
        return;
    }
    entry.objects.emplace_back(key, kept);
}

Ref* keptWithNative(Ref* native, const void* key) {
    if (KeptObjects* entry = existingEntry(native))
        for (auto& slot : entry->objects)
            if (slot.first == key) return slot.second;
    return nullptr;
}

void addKeptWithNative(Ref* native, Ref* kept) {
    // Duplicates are not checked: an object added twice holds two references, and
    // dropKeptWithNative gives back one per call.
    kept->retain();
    entryFor(native).objects.emplace_back(nullptr, kept);
}

std::vector<Ref*> keptListWithNative(Ref* native) {
    // The list is a copy, so it stays walkable while entries change, but its pointers carry no
    // references.
    std::vector<Ref*> list;
    if (KeptObjects* entry = existingEntry(native))
        for (auto& slot : entry->objects)
            if (!slot.first) list.push_back(slot.second);
    return list;
}

bool dropKeptWithNative(Ref* native, Ref* kept) {
    KeptObjects* entry = existingEntry(native);
    if (!entry) return false;
    for (auto at = entry->objects.begin(); at != entry->objects.end(); ++at) {
        if (at->second != kept) continue;
        // Unlinked before the release, so that a destructor run by it no longer finds the object
        // here.
        entry->objects.erase(at);
        kept->release();
        return true;
    }
    return false;
}

size_t keptWithNativeCount() {
    size_t count = 0;
    for (const auto& entry : keptTable())
        if (entry.second.native.get()) count += entry.second.objects.size();
    return count;
}

} // namespace kite::script
