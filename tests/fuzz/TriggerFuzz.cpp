// Trigger definitions: the first byte's bit 0 picks the form (JSON scene text or a binary scene
// image), bit 1 a recording script engine instead of native triggers; native triggers then hear
// the custom events "0" to "9", and some of their conditions end the triggers from inside.
#include "base/AutoreleasePool.h"
#include "base/ScriptEngineManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "scene/TriggerBase.h"
#include "scene/TriggerMng.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace kite;

// Holds when its data items add up to an odd number; an "End" item clears every trigger or
// ends the manager.
class FuzzCondition : public studio::BaseTriggerCondition {
public:
    // Only the low eight bits of each value count: 300 adds 44 and -1 adds 255. Values 3 and 4
    // give 7, which is odd, so the condition holds.
    void serialize(const rapidjson::Value& entry) override {
        studio::DictionaryHelper* d = studio::DictionaryHelper::getInstance();
        int count = d->getArrayCount(entry, "dataitems", 0);
        for (int i = 0; i < count; ++i) {
            const rapidjson::Value& item =
                d->getDictionaryFromArray(entry, "dataitems", static_cast<unsigned>(i));
            _sum += d->getIntValue(item, "value", 0) & 0xff;
            const char* key = d->getStringValue(item, "key", "");
            if (std::strcmp(key, "End") == 0) _ends = true;
        }
    }
    // The binary form adds the text length of every field's value, whichever field it is, so the
    // sum differs from the JSON one. A value "End" adds 3 and also sets the flag.
    void serialize(const studio::StudioBinaryLoader* loader, const studio::stExpStudioNode* node) override {
        int count = node->getChildNum(loader);
        const studio::stExpStudioNode* items = node->getChildArray(loader);
        for (int i = 0; i < count; ++i) {
            int fields = items[i].getChildNum(loader);
            const studio::stExpStudioNode* children = items[i].getChildArray(loader);
            for (int j = 0; j < fields; ++j) {
                const char* value = children[j].getValue(loader);
                _sum += static_cast<int>(std::strlen(value));
                if (std::strcmp(value, "End") == 0) _ends = true;
            }
        }
    }
    // Bit 1 of the sum chooses how the triggers end: 2 or 3 destroys the manager, 4 or 5 only
    // clears it. The manager may already be gone through an earlier condition, hence the null
    // test. The sum is read again after the removal, so the caller must keep this condition alive
    // until check returns.
    bool check() override {
        studio::TriggerMng* manager = studio::TriggerMng::currentInstance();
        if (_ends && manager != nullptr) {
            if (_sum & 2)
                studio::TriggerMng::destroyInstance();
            else
                manager->removeAllTriggers();
        }
        return (_sum & 1) != 0;
    }

private:
    int _sum = 0;
    bool _ends = false;
};

class FuzzAction : public studio::BaseTriggerAction {
public:
    void run() override { ++_runs; }

private:
    int _runs = 0;
};

// The pool owns the new object's first reference, so a user that needs it beyond the next clear
// must retain it.
template <typename T>
Ref* make() {
    auto* object = new T();
    object->autorelease();
    return object;
}

// Accepts calls without running any script. Only parseConfig looks at its argument: it reads the
// text to its terminator and reports success unless it is empty.
class FuzzEngine : public ScriptEngineProtocol {
public:
    void removeScriptObjectByObject(Ref*) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(ScriptEventRecord*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(ConfigType, const char* text) override { return std::strlen(text) > 0; }
};

void setUp() {
    studio::BaseTriggerCondition::registerClass("C", &make<FuzzCondition>);
    studio::BaseTriggerAction::registerClass("A", &make<FuzzAction>);
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs the registration on the first input only; the classes then stay
    // registered for later ones.
    static bool ready = (setUp(), true);
    (void)ready;
    if (size < 1) return 0;
    // A first byte '1' (0x31) means binary with native triggers, '3' (0x33) binary with the
    // engine, and '0' (0x30) JSON with native triggers.
    const bool binary = (data[0] & 1) != 0;
    const bool script = (data[0] & 2) != 0;
    ++data;
    --size;
    // Set before parsing, so the engine is already in place when the triggers are read.
    if (script) ScriptEngineManager::getInstance()->setScriptEngine(new FuzzEngine());
    studio::TriggerMng* manager = studio::TriggerMng::getInstance();
    if (binary) {
        // The loader ends with this block, before any event is sent; the conditions keep only a
        // sum and a flag from it.
        studio::StudioBinaryLoader loader;
        if (loader.loadBinaryBuffer(data, size)) {
            const studio::stExpStudioNode* root = loader.getRootNode();
            manager->parse(&loader, root->getChildArray(&loader));
        }
    } else {
        rapidjson::Document document;
        if (studio::parseJson(document, reinterpret_cast<const char*>(data), size)) manager->parse(document);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // A condition may destroy the manager during these calls, so the pointer taken above must not
    // be used from here on.
    for (int event = 0; event < 10; ++event) dispatcher->dispatchCustomEvent(std::to_string(event));
    studio::TriggerMng::destroyInstance();
    // Without this, a later input that asks for native triggers would still find the engine.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
