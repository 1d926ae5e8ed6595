/*
 * Supplies trigger conditions and actions that write each call they get to a shared journal, so a
 * test can compare the order of calls with what it expects. Registration hands the factory a
 * creator for each class name, and the objects it makes read their settings from JSON or binary
 * data into _data. The name found there tags later journal entries, such as "check:a". Journal and
 * counters are static, so they carry over from one test to the next unless something resets them.
 */
#include "TriggerTestClasses.h"

#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "scene/TriggerMng.h"

#include <cstdlib>
#include <cstring>

namespace kite::test {

// The local static is built on first use, so it is ready even if called during static
// initialisation. Callers get the journal itself, not a copy.
std::vector<std::string>& TriggerJournal::lines() {
    static std::vector<std::string> journal;
    return journal;
}

int TriggerJournal::conditionsMade = 0;
int TriggerJournal::actionsMade = 0;
int TriggerJournal::strangersMade = 0;
int TriggerJournal::strangersAlive = 0;
int TriggerJournal::unlistedMade = 0;

namespace {

// Gives a plain function pointer for any default-constructible Ref type. The autorelease pool
// holds the initial reference, so a caller must retain the object to keep it after the pool
// drains.
template <typename T>
Ref* makeAutoreleased() {
    auto* object = new T();
    object->autorelease();
    return object;
}

// Ends the trigger manager from inside a check.
class TriggerTestDestroyCondition : public TriggerTestCondition {
public:
    bool check() override {
        // The name is read before the manager goes, since its destruction may release this object;
        // no member is touched afterwards.
        TriggerJournal::add("check:" + _data.name);
        studio::TriggerMng::destroyInstance();
        return true;
    }
};

// Ends the trigger manager from inside a run.
class TriggerTestDestroyAction : public TriggerTestAction {
public:
    void run() override {
        TriggerJournal::add("run:" + _data.name);
        studio::TriggerMng::destroyInstance();
    }
};

// Registered as a condition, but no trigger class.
class TriggerTestStranger : public Ref {
public:
    // Made only rises here while alive falls in the destructor, so made 2 with alive 0 means both
    // objects were freed.
    TriggerTestStranger() {
        ++TriggerJournal::strangersMade;
        ++TriggerJournal::strangersAlive;
    }
    ~TriggerTestStranger() override { --TriggerJournal::strangersAlive; }
};

// A condition class the factory knows but the triggers were never told of.
class TriggerTestUnlisted : public studio::BaseTriggerCondition {
public:
    TriggerTestUnlisted() { ++TriggerJournal::unlistedMade; }
};

} // namespace

void registerTriggerTestClasses() {
    studio::BaseTriggerCondition::registerClass("TriggerTestCondition",
                                                &TriggerTestCondition::createInstance);
    studio::BaseTriggerAction::registerClass("TriggerTestAction", &TriggerTestAction::createInstance);
    studio::BaseTriggerCondition::registerClass("TriggerTestDestroyCondition",
                                                &makeAutoreleased<TriggerTestDestroyCondition>);
    studio::BaseTriggerAction::registerClass("TriggerTestDestroyAction",
                                             &makeAutoreleased<TriggerTestDestroyAction>);
    // Registered like a condition, yet the object derives only from Ref, so a dynamic cast to a
    // condition yields null.
    studio::BaseTriggerCondition::registerClass("TriggerTestStranger",
                                                &makeAutoreleased<TriggerTestStranger>);
    // Goes straight to the object factory, bypassing the registerClass call used for the others.
    ObjectFactory::getInstance()->registerType(
        ObjectFactory::TInfo("TriggerTestUnlisted", &makeAutoreleased<TriggerTestUnlisted>));
}

// Items are key/value pairs: {"key":"holds","value":1} sets holds to 1. Other keys are skipped, a
// repeated key keeps its last value, and an absent one leaves its field unchanged.
void TriggerTestData::read(const rapidjson::Value& entry) {
    studio::DictionaryHelper* d = studio::DictionaryHelper::getInstance();
    int count = d->getArrayCount(entry, "dataitems", 0);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& item =
            d->getDictionaryFromArray(entry, "dataitems", static_cast<unsigned>(i));
        const char* key = d->getStringValue(item, "key", "");
        if (std::strcmp(key, "name") == 0) name = d->getStringValue(item, "value", "");
        if (std::strcmp(key, "holds") == 0) holds = d->getIntValue(item, "value", 0);
    }
}

// Here the children of the node are the items themselves, with no "dataitems" lookup.
void TriggerTestData::read(const studio::StudioBinaryLoader* loader, const studio::stExpStudioNode* items) {
    int count = items->getChildNum(loader);
    const studio::stExpStudioNode* list = items->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        std::string key;
        std::string value;
        int fields = list[i].getChildNum(loader);
        const studio::stExpStudioNode* children = list[i].getChildArray(loader);
        // Both texts are collected before being used, so the value may come before the key. A
        // child with any name but "key" counts as the value.
        for (int j = 0; j < fields; ++j) {
            if (std::strcmp(children[j].getName(loader), "key") == 0)
                key = children[j].getValue(loader);
            else
                value = children[j].getValue(loader);
        }
        if (key == "name") name = value;
        // Binary values arrive as text: "1" gives 1, while empty or non-numeric text gives 0,
        // which makes check() fail.
        if (key == "holds") holds = std::atoi(value.c_str());
    }
}

Ref* TriggerTestCondition::createInstance() {
    return makeAutoreleased<TriggerTestCondition>();
}

bool TriggerTestCondition::init() {
    TriggerJournal::add("init:" + _data.name);
    return true;
}

bool TriggerTestCondition::check() {
    TriggerJournal::add("check:" + _data.name);
    // Any nonzero number holds, negatives included.
    return _data.holds != 0;
}

void TriggerTestCondition::serialize(const rapidjson::Value& entry) {
    // Read first, so that the journal entry carries the name just loaded.
    _data.read(entry);
    TriggerJournal::add("json:" + _data.name);
}

void TriggerTestCondition::serialize(const studio::StudioBinaryLoader* loader,
                                     const studio::stExpStudioNode* node) {
    _data.read(loader, node);
    TriggerJournal::add("binary:" + _data.name);
}

// Only journals the call; _data keeps its values.
void TriggerTestCondition::clearAll() {
    TriggerJournal::add("clear:" + _data.name);
}

Ref* TriggerTestAction::createInstance() {
    return makeAutoreleased<TriggerTestAction>();
}

// The entry shows the loaded name only if serialize() ran earlier.
bool TriggerTestAction::init() {
    TriggerJournal::add("init:" + _data.name);
    return true;
}

void TriggerTestAction::run() {
    TriggerJournal::add("run:" + _data.name);
}

void TriggerTestAction::serialize(const rapidjson::Value& entry) {
    _data.read(entry);
    TriggerJournal::add("json:" + _data.name);
}

void TriggerTestAction::serialize(const studio::StudioBinaryLoader* loader,
                                  const studio::stExpStudioNode* node) {
    _data.read(loader, node);
    TriggerJournal::add("binary:" + _data.name);
}

void TriggerTestAction::clearAll() {
    TriggerJournal::add("clear:" + _data.name);
}

} // namespace kite::test
