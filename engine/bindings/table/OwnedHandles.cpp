#include "bindings/table/OwnedHandles.h"

#include "bindings/ScriptReference.h"

#include <unordered_map>

namespace kite::bind {

namespace {

// Its neutering is the world's teardown.
class TeardownHook : public script::ScriptReference {
public:
    TeardownHook() : ScriptReference(JS::UndefinedHandleValue) {}
    std::unordered_map<void*, HandleDeleter> owned;

protected:
    void neuter() override {
        ScriptReference::neuter();
        auto handles = std::move(owned);
        owned.clear();
        for (auto& [handle, deleter] : handles) deleter(handle);
    }
};

// Kept for the process (never destroyed: the reference list may go first at exit).
TeardownHook* g_hook = nullptr;

TeardownHook& hook() {
    if (!g_hook) g_hook = new TeardownHook();
    return *g_hook;
}

} // namespace

void ownHandle(void* handle, HandleDeleter deleter) {
    hook().owned[handle] = deleter;
}

void releaseOwnedHandle(void* handle) {
    auto& owned = hook().owned;
    auto entry = owned.find(handle);
    if (entry == owned.end()) return;
    HandleDeleter deleter = entry->second;
    owned.erase(entry);
    deleter(handle);
}

std::size_t ownedHandleCount() {
    return hook().owned.size();
}

} // namespace kite::bind
