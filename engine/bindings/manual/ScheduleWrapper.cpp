#include "bindings/manual/ScheduleWrapper.h"

#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptEvents.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ObjectTable.h"

#include "base/Scheduler.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

using kite::script::ObjectTable;
using kite::script::ScriptReference;

namespace {

// An entry's list; the entry owns it.
struct ListHolder {
    std::unique_ptr<JSScheduleWrapper::List> list;
};
using Table = ObjectTable<ListHolder>;

// Never destroyed: the world's teardown empties them, possibly from an exit handler.
Table& byCallback() {
    static auto* table = new Table();
    return *table;
}

Table& byTarget() {
    static auto* table = new Table();
    return *table;
}

JSContext* context() {
    return ScriptingCore::getInstance()->getGlobalContext();
}

JSObject* keyOf(JS::HandleValue callback) {
    return callback.isObject() ? &callback.toObject() : nullptr;
}

void add(Table& table, JSObject* key, JSScheduleWrapper* wrapper) {
    ListHolder* holder = table.findOrAdd(context(), key);
    if (!holder) return;
    if (!holder->list) holder->list = std::make_unique<JSScheduleWrapper::List>();
    holder->list->pushBack(wrapper);
}

JSScheduleWrapper::List* listOf(Table& table, JSObject* key) {
    ListHolder* holder = table.find(key);
    return holder ? holder->list.get() : nullptr;
}

// Removes the wrapper once from the key's list; an emptied entry goes. The wrapper may die here.
void removeOne(Table& table, JSObject* key, JSScheduleWrapper* wrapper) {
    JSScheduleWrapper::List* list = listOf(table, key);
    if (!list) return;
    list->eraseObject(wrapper);
    if (list->empty()) table.erase(key);
}

// The callback entry holding the wrapper: the one of its own function, under which it was recorded.
JSObject* callbackKeyHolding(JSScheduleWrapper* wrapper, bool* found) {
    JS::RootedValue callback(context(), wrapper->getJSCallbackFunc());
    JSObject* key = keyOf(callback);
    JSScheduleWrapper::List* list = listOf(byCallback(), key);
    *found = list && list->contains(wrapper);
    return key;
}

// Wrappers whose timer fired in the tick under way, to be checked at its end; not retained (a
// wrapper leaves the set when it dies).
std::unordered_set<JSScheduleWrapper*>& firedThisTick() {
    static auto* fired = new std::unordered_set<JSScheduleWrapper*>();
    return *fired;
}

// Empties a list in place (the wrappers may die as they leave).
void drain(std::unique_ptr<JSScheduleWrapper::List> list) {
    if (list) list->clear();
}

// The host's view of the tables: node and component events pause, resume and drop through it.
class WrapperStore : public kite::script::ScheduleWrapperStore {
public:
    std::vector<void*> targetsFor(const js_proxy& record) override {
        std::vector<void*> targets;
        JSScheduleWrapper::List* list = listOf(byTarget(), record.obj.unbarrieredGet());
        if (list)
            for (JSScheduleWrapper* wrapper : *list) targets.push_back(wrapper);
        return targets;
    }
    void forgetTargets(const js_proxy& record) override {
        JS::RootedObject target(context(), record.obj.unbarrieredGet());
        JSScheduleWrapper::removeAllTargetsForJSObject(target);
    }
};

} // namespace

JSScheduleWrapper::~JSScheduleWrapper() {
    firedThisTick().erase(this);
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
}

void JSScheduleWrapper::setScheduler(kite::Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    // A check queued on the old scheduler may never run.
    firedThisTick().erase(this);
    if (scheduler) scheduler->retain();
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    _scheduler = scheduler;
}

void JSScheduleWrapper::setScriptOnlyTarget(JS::HandleObject target) {
    JS::RootedValue value(context(), JS::ObjectOrNullValue(target));
    _scriptOnlyTarget = target ? std::make_unique<ScriptReference>(value, "Pure JS target") : nullptr;
}

JSObject* JSScheduleWrapper::getScriptOnlyTarget() const {
    if (!_scriptOnlyTarget) return nullptr;
    const JS::Value value = _scriptOnlyTarget->get();
    return value.isObject() ? &value.toObject() : nullptr;
}

void JSScheduleWrapper::setTargetForSchedule(JS::HandleValue callback, JSScheduleWrapper* wrapper) {
    add(byCallback(), keyOf(callback), wrapper);
}

JSScheduleWrapper::List* JSScheduleWrapper::getTargetForSchedule(JS::HandleValue callback) {
    return listOf(byCallback(), keyOf(callback));
}

void JSScheduleWrapper::setTargetForJSObject(JS::HandleObject target, JSScheduleWrapper* wrapper) {
    add(byTarget(), target, wrapper);
}

JSScheduleWrapper::List* JSScheduleWrapper::getTargetForJSObject(JS::HandleObject target) {
    return listOf(byTarget(), target);
}

void JSScheduleWrapper::removeAllTargets() {
    for (Table* table : {&byCallback(), &byTarget()})
        for (auto& entry : table->takeAll()) drain(std::move(entry->value.list));
}

void JSScheduleWrapper::removeAllTargetsForMinPriority(int minPriority) {
    for (Table* table : {&byCallback(), &byTarget()}) {
        std::vector<JSObject*> emptied;
        for (const auto& entry : table->entries()) {
            List* list = entry->value.list.get();
            if (!list) continue;
            List removed;
            for (JSScheduleWrapper* wrapper : *list)
                if (!wrapper->isUpdateSchedule() || wrapper->getPriority() >= minPriority)
                    removed.pushBack(wrapper);
            for (JSScheduleWrapper* wrapper : removed) list->eraseObject(wrapper);
            if (list->empty()) emptied.push_back(entry->object());
        }
        for (JSObject* key : emptied) table->erase(key);
    }
}

void JSScheduleWrapper::removeAllTargetsForJSObject(JS::HandleObject target) {
    ListHolder* holder = byTarget().find(target);
    if (!holder) return;
    // The target's list leaves its table first; the wrappers live on in it until the end.
    std::unique_ptr<List> own = std::move(holder->list);
    byTarget().erase(target);
    if (!own) return;
    for (JSScheduleWrapper* wrapper : *own) {
        bool found = false;
        JSObject* key = callbackKeyHolding(wrapper, &found);
        if (found) removeOne(byCallback(), key, wrapper);
    }
    drain(std::move(own));
}

void JSScheduleWrapper::removeTargetForJSObject(JS::HandleObject target, JSScheduleWrapper* wrapper) {
    // Kept alive until both lists let it go.
    wrapper->retain();
    removeOne(byTarget(), target, wrapper);
    bool found = false;
    JSObject* key = callbackKeyHolding(wrapper, &found);
    if (found) removeOne(byCallback(), key, wrapper);
    wrapper->release();
}

void JSScheduleWrapper::scheduleFunc(float dt) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JSObject* global = core->getGlobalObject();
    if (!cx || !global) return;
    JS::RootedValue function(cx, getJSCallbackFunc());
    if (function.isNullOrUndefined()) return;
    const JS::Value thisValue = getJSCallbackThis();
    // A this that is not an object is null: the global.
    JS::RootedObject self(cx, thisValue.isObject() ? &thisValue.toObject() : nullptr);
    JS::RootedValue argument(cx, JS::DoubleValue(double(dt)));
    JS::RootedValue ignored(cx);
    mozilla::Maybe<JSAutoRealm> realm;
    if (JS::GetCurrentRealmOrNull(cx) != JS::GetObjectRealmOrNull(global)) realm.emplace(cx, global);
    // The timer may have ended by the end of the tick; the check finds nothing when the wrapper
    // died before it.
    if (_scheduler && firedThisTick().insert(this).second)
        _scheduler->performFunctionInMainThread([wrapper = this] {
            if (firedThisTick().erase(wrapper)) wrapper->leaveIfFinished();
        });
    // The call may destroy this wrapper: nothing of it is touched afterwards.
    bool ok;
    {
        ScriptingCore::ScriptEntry entry(core);
        ok = JS_CallFunctionValue(cx, self, function, JS::HandleValueArray(argument), &ignored);
    }
    if (!ok) kite::script::reportPendingException(cx);
}

void JSScheduleWrapper::leaveIfFinished() {
    const auto selector = static_cast<kite::SEL_SCHEDULE>(&JSScheduleWrapper::scheduleFunc);
    if (_isUpdateSchedule || (_scheduler && _scheduler->isScheduled(selector, this))) return;
    JSContext* cx = context();
    const JS::Value thisValue = getJSCallbackThis();
    if (!cx || !thisValue.isObject()) return;
    JS::RootedObject target(cx, &thisValue.toObject());
    removeTargetForJSObject(target, this);
}

void JSScheduleWrapper::update(float dt) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return;
    JS::RootedValue owner(cx, getJSCallbackThis());
    JS::RootedValue argument(cx, JS::DoubleValue(double(dt)));
    if (!owner.isObject()) return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    core->executeFunctionWithOwner(owner, "update", 1, argument.address());
}

namespace kite::script {

void installScheduleWrapperStore() {
    static WrapperStore store;
    static bool hooked = false;
    setScheduleWrapperStore(&store);
    if (!hooked) {
        hooked = true;
        ScriptingCore::addTeardownHook(&JSScheduleWrapper::removeAllTargets);
    }
}

size_t scheduleListCount() {
    return byCallback().size() + byTarget().size();
}

} // namespace kite::script
