/*
 * Keeps the script values that native code holds between calls. Each ScriptReference enters itself
 * in one global list on construction and leaves it on destruction; the collector reaches the held
 * values through traceAll, and neuterAll empties them before their context is destroyed.
 * ScriptCallback builds on two such references to call a function from native code.
 */
#include "bindings/ScriptReference.h"

#include "bindings/ErrorReporting.h"
#include "bindings/ScriptingCore.h"

#include <vector>

namespace kite::script {

namespace {

// Unordered: each entry's _index is its position here, which lets a reference leave without a
// search.
std::vector<ScriptReference*> g_references;

bool holdsNurseryCell(const JS::Value& value) {
    return value.isGCThing() && js::gc::IsInsideNursery(value.toGCThing());
}

} // namespace

void ScriptReference::store(JS::Value* slot, const JS::Value& next) {
    const JS::Value prev = *slot;
    *slot = next;
    if (holdsNurseryCell(prev) || holdsNurseryCell(next)) JS::HeapValuePostWriteBarrier(slot, prev, next);
}

// _index takes the list's size before the push, which is the position push_back then fills.
ScriptReference::ScriptReference(JS::HandleValue value, const char* name)
    : _name(name), _index(g_references.size()) {
    store(&_value, value);
    g_references.push_back(this);
}

ScriptReference::ScriptReference(JS::HandleValue value, JS::HandleValue second, const char* name)
    : _name(name), _index(g_references.size()) {
    store(&_value, value);
    store(&_second, second);
    g_references.push_back(this);
}

ScriptReference::~ScriptReference() {
    // A store buffer entry must not outlive its slot.
    store(&_value, JS::UndefinedValue());
    store(&_second, JS::UndefinedValue());
    // The last entry takes the freed place. With four references, destroying the one at index 1
    // moves the one at 3 to 1 and shortens the list to three; when the last one itself goes, the
    // two assignments change nothing.
    ScriptReference* last = g_references.back();
    last->_index = _index;
    g_references[_index] = last;
    g_references.pop_back();
}

void ScriptReference::neuter() {
    store(&_value, JS::UndefinedValue());
    store(&_second, JS::UndefinedValue());
    _neutered = true;
}

// The slots are passed by address, so a collection that moves a cell can write its new address
// back.
void ScriptReference::traceAll(JSTracer* trc) {
    for (ScriptReference* reference : g_references) {
        JS::TraceRoot(trc, &reference->_value, reference->_name);
        JS::TraceRoot(trc, &reference->_second, reference->_name);
    }
}

void ScriptReference::neuterAll() {
    // A neuter may destroy references (its owner going with the world): walk by index, again
    // until every reference of this pass was neutered once.
    static unsigned pass = 0;
    // New references start with _pass 0, so one made while a pass runs is neutered by it too.
    ++pass;
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < g_references.size(); ++i) {
            ScriptReference* reference = g_references[i];
            if (reference->_pass == pass) continue;
            // Marked before neuter, since neuter may destroy this very reference and it must not
            // be touched afterwards.
            reference->_pass = pass;
            reference->neuter();
            // A removal can move an unvisited entry behind the walk: with A, B, C, if neutering B
            // destroys A, C lands at index 0 while the walk goes on to 2. The next round finds it.
            again = true;
        }
    }
}

size_t ScriptReference::count() {
    return g_references.size();
}

ScriptCallback::ScriptCallback(JS::HandleValue function, JS::HandleValue thisValue)
    : _function(function), _this(thisValue) {}

bool ScriptCallback::call(const JS::HandleValueArray& args, JS::MutableHandleValue result) {
    // The instance is tested first because getInstance would create a host where none exists.
    if (_function.isNeutered() || !ScriptingCore::hasInstance()) return false;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return false;
    // The call works on rooted copies and reads no member once it has begun, so the function may
    // neuter or replace what this callback holds.
    JS::RootedValue function(cx, _function.get());
    JS::RootedValue thisValue(cx, _this.get());
    // A this value that is not an object is passed as null.
    JS::RootedObject thisObject(cx, thisValue.isObject() ? &thisValue.toObject() : nullptr);
    bool ok;
    {
        ScriptingCore::ScriptEntry entry(core);
        ok = JS_CallFunctionValue(cx, thisObject, function, args, result);
    }
    if (!ok) reportPendingException(cx);
    return ok;
}

} // namespace kite::script
