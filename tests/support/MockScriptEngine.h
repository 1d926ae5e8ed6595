/*
 * Stands in for a script engine in tests: gmock handles the calls whose expectations a test sets,
 * while the script type is a plain stored value needing none. The destructor reports through a
 * caller's flag.
 */
#pragma once

#include "base/ScriptEngineProtocol.h"

#include <gmock/gmock.h>

namespace kite::test {

class MockScriptEngine : public ScriptEngineProtocol {
public:
    explicit MockScriptEngine(int type = kScriptTypeJavascript, bool* deleted = nullptr)
        : _type(type), _deleted(deleted) {}
    ~MockScriptEngine() override {
        // The flag must outlive the mock; null skips the report.
        if (_deleted) *_deleted = true;
    }

    int getScriptType() override { return _type; }
    MOCK_METHOD(void, removeScriptObjectByObject, (Ref*), (override));
    MOCK_METHOD(int, executeString, (const char*), (override));
    MOCK_METHOD(int, executeScriptFile, (const char*), (override));
    MOCK_METHOD(int, executeGlobalFunction, (const char*), (override));
    MOCK_METHOD(int, sendEvent, (ScriptEventRecord*), (override));
    MOCK_METHOD(bool, handleAssert, (const char*), (override));
    MOCK_METHOD(bool, parseConfig, (ConfigType, const char*), (override));

private:
    int _type;
    bool* _deleted;
};

} // namespace kite::test
