#pragma once

#include "base/ScriptEngineProtocol.h"
#include "scene/TriggerBase.h"

#include <string>
#include <vector>

namespace kite::test {

// What the test conditions and actions did, in order ("json:A", "init:A", "check:A", "run:X",
// "clear:X", ...), and how many of each class were made.
struct TriggerJournal {
    static std::vector<std::string>& lines();
    static void add(const std::string& line) { lines().push_back(line); }
    static int conditionsMade;
    static int actionsMade;
    static int strangersMade;
    static int strangersAlive;
    static int unlistedMade;
};

// Registers the classes below: "TriggerTestCondition", "TriggerTestAction",
// "TriggerTestDestroyCondition", "TriggerTestDestroyAction" in their roles;
// "TriggerTestStranger" (no trigger class) as a condition; "TriggerTestUnlisted" (a condition)
// with the object factory only.
void registerTriggerTestClasses();

// A condition or action named by its "name" data item; a condition holds when its "holds"
// item is non-zero. Both forms of data are read: JSON entries and binary data-item lists.
struct TriggerTestData {
    std::string name;
    int holds = 0;
    void read(const rapidjson::Value& entry);
    void read(const studio::StudioBinaryLoader* loader, const studio::stExpStudioNode* items);
};

class TriggerTestCondition : public studio::BaseTriggerCondition {
public:
    static Ref* createInstance();
    TriggerTestCondition() { ++TriggerJournal::conditionsMade; }

    bool init() override;
    bool check() override;
    void serialize(const rapidjson::Value& entry) override;
    void serialize(const studio::StudioBinaryLoader* loader, const studio::stExpStudioNode* node) override;
    void clearAll() override;

protected:
    TriggerTestData _data;
};

class TriggerTestAction : public studio::BaseTriggerAction {
public:
    static Ref* createInstance();
    TriggerTestAction() { ++TriggerJournal::actionsMade; }

    bool init() override;
    void run() override;
    void serialize(const rapidjson::Value& entry) override;
    void serialize(const studio::StudioBinaryLoader* loader, const studio::stExpStudioNode* node) override;
    void clearAll() override;

protected:
    TriggerTestData _data;
};

// A script engine that only records what parseConfig receives.
struct ConfigCall {
    int type;
    std::string text;
};

class TriggerRecordingEngine : public ScriptEngineProtocol {
public:
    explicit TriggerRecordingEngine(std::vector<ConfigCall>* calls) : _calls(calls) {}

    int getScriptType() override { return kScriptTypeJavascript; }
    void removeScriptObjectByObject(Ref*) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(ScriptEventRecord*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(ConfigType type, const char* text) override {
        _calls->push_back({static_cast<int>(type), text ? text : "<null>"});
        return true;
    }

private:
    std::vector<ConfigCall>* _calls;
};

} // namespace kite::test
