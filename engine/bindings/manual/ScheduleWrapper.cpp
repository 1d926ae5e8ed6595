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

// Each entry owns its list of wrappers.
using Table = ObjectTable<JSScheduleWrapper::List>;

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

JSScheduleWrapper::List* listOf(Table& table, JSObject* key) {
    return table.find(key);
}

// Removes the wrapper once from the key's list; an emptied entry goes. The wrapper may die here.
void removeOne(Table& table, JSObject* key, JSScheduleWrapper* wrapper) {
    table.changeOrErase(key, [wrapper](JSScheduleWrapper::List& list) {
        list.eraseObject(wrapper);
        return list.empty();
    });
}

// Wrappers whose timer fired in the tick under way, to be checked at its end; not retained (a
// wrapper leaves the set when it dies).
std::unordered_set<JSScheduleWrapper*>& firedThisTick() {
    static auto* fired = new std::unordered_set<JSScheduleWrapper*>();
    return *fired;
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

// The table by callback, whose wrappers know their index in their list: many targets that
// schedule one function (a method of their class) leave its list in constant time.
class ScheduleCallbackLists {
public:
    static void add(JSObject* key, JSScheduleWrapper* wrapper) {
        Table::Entry* entry = byCallback().findOrAddEntry(context(), key);
        if (!entry) return;
        wrapper->_callbackIndex = entry->value.size();
        wrapper->_callbackHash = entry->hash;
        entry->value.pushBack(wrapper);
    }

    // Takes the wrapper out of the list of its own function, where it was recorded (found by the
    // hash kept then, without reading the function's id again); the last one of the list takes
    // its place. An index left behind by other removals is not trusted. The wrapper may die
    // here.
    static void remove(JSScheduleWrapper* wrapper) {
        if (wrapper->_callbackIndex == JSScheduleWrapper::kNoIndex) return;
        const JS::Value callback = wrapper->getJSCallbackFunc();
        JSObject* key = callback.isObject() ? &callback.toObject() : nullptr;
        const auto leave = [wrapper](JSScheduleWrapper::List& list) {
            const size_t index = wrapper->_callbackIndex;
            if (index >= list.size() || list.at(index) != wrapper) return false;
            const size_t last = list.size() - 1;
            if (index != last) {
                list.swap(index, last);
                list.at(index)->_callbackIndex = index;
            }
            wrapper->_callbackIndex = JSScheduleWrapper::kNoIndex;
            list.popBack();
            return list.empty();
        };
        byCallback().changeOrErase(key, key ? wrapper->_callbackHash : 0, leave);
    }

    // After wrappers left the list otherwise.
    static void renumber(JSScheduleWrapper::List& list) {
        for (size_t i = 0; i < list.size(); ++i) list.at(i)->_callbackIndex = i;
    }
};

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
    ScheduleCallbackLists::add(keyOf(callback), wrapper);
}

JSScheduleWrapper::List* JSScheduleWrapper::getTargetForSchedule(JS::HandleValue callback) {
    return listOf(byCallback(), keyOf(callback));
}

JSScheduleWrapper::List* JSScheduleWrapper::getTargetForJSObject(JS::HandleObject target) {
    return listOf(byTarget(), target);
}

JSScheduleWrapper::List* JSScheduleWrapper::listForJSObject(JS::HandleObject target) {
    return byTarget().findOrAdd(context(), target);
}

void JSScheduleWrapper::removeAllTargets() {
    for (Table* table : {&byCallback(), &byTarget()})
        // The wrappers may die as they leave.
        for (auto& entry : table->takeAll()) entry.value.clear();
}

void JSScheduleWrapper::removeAllTargetsForMinPriority(int minPriority) {
    auto stays = [minPriority](JSScheduleWrapper* wrapper) {
        return wrapper->isUpdateSchedule() && wrapper->getPriority() < minPriority;
    };
    for (Table* table : {&byCallback(), &byTarget()}) {
        std::vector<JSObject*> emptied;
        for (auto& entry : table->entries()) {
            List* list = &entry.value;
            List removed;
            for (JSScheduleWrapper* wrapper : *list)
                if (!stays(wrapper)) removed.pushBack(wrapper);
            for (JSScheduleWrapper* wrapper : removed) list->eraseObject(wrapper);
            if (table == &byCallback()) ScheduleCallbackLists::renumber(*list);
            if (list->empty()) emptied.push_back(entry.object());
        }
        for (JSObject* key : emptied) table->erase(key);
    }
}

void JSScheduleWrapper::removeAllTargetsForJSObject(JS::HandleObject target) {
    List* list = byTarget().find(target);
    if (!list) return;
    // The target's list leaves its table first; the wrappers live on in it until the end.
    List own = std::move(*list);
    byTarget().erase(target);
    for (JSScheduleWrapper* wrapper : own) ScheduleCallbackLists::remove(wrapper);
    own.clear();
}

void JSScheduleWrapper::removeTargetForJSObject(JS::HandleObject target, JSScheduleWrapper* wrapper) {
    // Kept alive until both lists let it go.
    wrapper->retain();
    removeOne(byTarget(), target, wrapper);
    ScheduleCallbackLists::remove(wrapper);
    wrapper->release();
}

namespace {

// The id of "update", pinned, for the world of its context; dropped with the world.
struct UpdateId {
    JSContext* cx = nullptr;
    std::unique_ptr<JS::PersistentRootedId> id;
};

UpdateId& updateId() {
    static auto* id = new UpdateId();
    return *id;
}

bool updateIdOf(JSContext* cx, JS::MutableHandleId out) {
    UpdateId& cached = updateId();
    if (cached.cx != cx) {
        JSString* name = JS_AtomizeAndPinString(cx, "update");
        if (!name) return false;
        cached.id = std::make_unique<JS::PersistentRootedId>(cx, JS::PropertyKey::NonIntAtom(name));
        cached.cx = cx;
    }
    out.set(cached.id->get());
    return true;
}

void leaveWorld() {
    JSScheduleWrapper::removeAllTargets();
    updateId() = {};
}

// Calls the function on `self` (null: the global) with dt in the realm of `home`; an error goes
// to the reporter. The call may destroy the wrapper that asked for it.
void callWithStep(ScriptingCore* core, JSContext* cx, JSObject* home, JS::HandleObject self,
                  JS::HandleValue function, float dt) {
    JS::RootedValue argument(cx, JS::DoubleValue(double(dt)));
    JS::RootedValue ignored(cx);
    mozilla::Maybe<JSAutoRealm> realm;
    if (JS::GetCurrentRealmOrNull(cx) != JS::GetObjectRealmOrNull(home)) realm.emplace(cx, home);
    bool ok;
    {
        ScriptingCore::ScriptEntry entry(core);
        ok = JS_CallFunctionValue(cx, self, function, JS::HandleValueArray(argument), &ignored);
    }
    if (!ok) kite::script::reportPendingException(cx);
}

} // namespace

void JSScheduleWrapper::scheduleFunc(float dt) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject()) return;
    JS::RootedValue function(cx, getJSCallbackFunc());
    if (function.isNullOrUndefined()) return;
    const JS::Value thisValue = getJSCallbackThis();
    // A this that is not an object is null: the global.
    JS::RootedObject self(cx, thisValue.isObject() ? &thisValue.toObject() : nullptr);
    // A timer that may have ended by the end of the tick is checked then; the check finds
    // nothing when the wrapper died before it.
    if (_timerEndsByItself && _scheduler && firedThisTick().insert(this).second)
        _scheduler->performFunctionInMainThread([wrapper = this] {
            if (firedThisTick().erase(wrapper)) wrapper->leaveIfFinished();
        });
    callWithStep(core, cx, core->getGlobalObject(), self, function, dt);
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
    const JS::Value owner = getJSCallbackThis();
    if (!cx || !core->getGlobalObject() || !owner.isObject()) return;
    // The target's current "update", which the script may have replaced since it scheduled.
    JS::RootedObject self(cx, &owner.toObject());
    JS::RootedId id(cx);
    JS::RootedValue function(cx);
    mozilla::Maybe<JSAutoRealm> realm;
    if (JS::GetCurrentRealmOrNull(cx) != JS::GetObjectRealmOrNull(self)) realm.emplace(cx, self);
    if (!updateIdOf(cx, &id) || !JS_GetPropertyById(cx, self, id, &function)) {
        kite::script::reportPendingException(cx);
        return;
    }
    if (function.isUndefined()) return;
    callWithStep(core, cx, self, self, function, dt);
}

namespace kite::script {

void installScheduleWrapperStore() {
    static WrapperStore store;
    static bool hooked = false;
    setScheduleWrapperStore(&store);
    if (!hooked) {
        hooked = true;
        ScriptingCore::addTeardownHook(&leaveWorld);
    }
}

size_t scheduleListCount() {
    return byCallback().size() + byTarget().size();
}

} // namespace kite::script
