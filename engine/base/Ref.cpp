#include "base/Ref.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptEngineManager.h"
#include "base/WeakRef.h"

#include <atomic>

namespace kite {

namespace {
// Objects may be constructed on worker threads (decoders, loaders): the serial counter is atomic.
std::atomic<uint32_t> s_objectCount{0};
} // namespace

Ref::Ref() : _id(s_objectCount.fetch_add(1, std::memory_order_relaxed) + 1) {}

Ref::~Ref() {
    clearWeakReferences();
    // Tell the script engine, so that a script object bound to this one goes too.
    // Only the pointer's identity is usable here: derived parts are already gone.
    ScriptEngineProtocol* engine = ScriptEngineManager::currentEngine();
    if (_scriptId != 0) {
        if (engine) engine->removeScriptObjectByObject(this);
    } else if (engine && engine->getScriptType() == kScriptTypeJavascript) {
        engine->removeScriptObjectByObject(this);
    }
}

void Ref::clearWeakReferences() {
    if (_weakControl == nullptr) return;
    WeakRefBase::objectDied(_weakControl);
    _weakControl = nullptr;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace kite
