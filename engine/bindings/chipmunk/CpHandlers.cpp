/*
 * Keeps script collision handlers for pairs of collision types and runs them from Chipmunk's
 * callbacks. addCollisionHandler builds a Handler, registers four native callbacks with its
 * address as their data, and stores it in g_handlers, which owns it. A callback turns that data
 * back into the Handler, and call runs the script function. The Handler must therefore outlive its
 * registration, so removing a pair or a space's pairs goes to the library first.
 */
#include "bindings/chipmunk/CpHandlers.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptReference.h"
#include "bindings/ScriptingCore.h"
#include "bindings/chipmunk/CpMembership.h"
#include "bindings/chipmunk/CpModule.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace kite::cpbind {

namespace {

using Reference = std::unique_ptr<script::ScriptReference>;

// One registration: the four functions (absent ones null), the this object, the style.
struct Handler {
    cpSpace* space;
    // Kept in the order script gave them, unlike the sorted key, so that dropHandlersOf can
    // unregister the pair just as it was registered.
    cpCollisionType a;
    cpCollisionType b;
    Reference functions[4];
    Reference self;
    bool objectStyle;
};

// The values index Handler::functions and the three name tables below, and give the order of the
// function arguments, so all of these must change together.
enum Phase { BEGIN, PRE, POST, SEPARATE };
const char* const kPhaseNames[] = {"begin collision_handler", "pre collision_handler",
                                   "post collision_handler", "separate collision_handler"};
const char* const kCallbackNames[] = {"myCollisionBegin", "myCollisionPre", "myCollisionPost",
                                      "myCollisionSeparate"};
const char* const kFailures[] = {
    "Error calling collision callback: begin", "Error calling collision callback: pre",
    "Error calling collision callback: Post", "Error calling collision callback: Separate"};

// Keyed by space and the pair in either order.
using Key = std::tuple<cpSpace*, cpCollisionType, cpCollisionType>;
// The space leads the key, so the entries of one space lie next to each other; dropHandlersOf
// relies on that.
std::map<Key, std::unique_ptr<Handler>> g_handlers;

// Sorting the types makes (5, 2) and (2, 5) the same key {space, 2, 5}.
Key keyOf(cpSpace* space, cpCollisionType a, cpCollisionType b) {
    return a <= b ? Key{space, a, b} : Key{space, b, a};
}

Reference reference(JS::HandleValue value, const char* name) {
    return std::make_unique<script::ScriptReference>(value, name);
}

// Calls the phase's function; true unless a begin or pre-solve function gave false or threw.
bool call(Phase phase, cpArbiter* arbiter, cpSpace* space, Handler& handler) {
    ScriptingCore* host = ScriptingCore::getInstance();
    JSContext* cx = host->getGlobalContext();
    // Without a context or global no script can run, and the contact is accepted.
    if (!cx || !host->getGlobalObject()) return true;
    JS::RootedObject global(cx, host->getGlobalObject());
    JSAutoRealm realm(cx, global);
    ArbiterScope scope(arbiter);
    JS::RootedValueArray<2> args(cx);
    if (handler.objectStyle) {
        args[0].set(classObjectFor(cx, arbiter, Kind::Arbiter));
        args[1].set(classObjectFor(cx, space, Kind::Space));
    } else {
        args[0].set(opaque_to_jsval(cx, arbiter));
        args[1].set(opaque_to_jsval(cx, space));
    }
    // Held in rooted locals for the length of the call. The handler is not used again once script
    // has run.
    JS::RootedValue function(cx, handler.functions[phase]->get());
    JS::RootedValue selfValue(cx, handler.self->get());
    JS::RootedObject self(cx, selfValue.isObject() ? &selfValue.toObject() : nullptr);
    JS::RootedValue result(cx);
    // An exception ends here: it is reported, and the library gets a plain answer, false for begin
    // and pre-solve.
    if (!JS_CallFunctionValue(cx, self, function, args, &result)) {
        script::reportBindingError(cx, JSB_CHIPMUNK_MANUAL_FILE, __LINE__, kCallbackNames[phase],
                                   kFailures[phase]);
        script::reportPendingException(cx);
        return phase != BEGIN && phase != PRE;
    }
    // Only the boolean false refuses. A function that returns nothing, or 0, accepts.
    return !(result.isBoolean() && !result.toBoolean());
}

Handler& handlerOf(void* data) {
    return *static_cast<Handler*>(data);
}

// The arbiter whose script pre-solve runs, and whether the script asked to ignore it.
struct PreSolveIgnore {
    cpArbiter* arbiter = nullptr;
    bool asked = false;
};
PreSolveIgnore g_preSolve;

// The library gets all four functions of every registration: pairs the older line never let
// collide reach no script, and a phase without a script function accepts or does nothing.
int begin(cpArbiter* arbiter, cpSpace* space, void* data) {
    if (cp::arbiterOldLineSkips(arbiter)) return false;
    Handler& handler = handlerOf(data);
    return !handler.functions[BEGIN] || call(BEGIN, arbiter, space, handler);
}
int preSolve(cpArbiter* arbiter, cpSpace* space, void* data) {
    if (cp::arbiterOldLineSkips(arbiter)) return false;
    Handler& handler = handlerOf(data);
    if (!handler.functions[PRE]) return true;
    // The previous state is saved and put back afterwards, so a pre-solve nested inside another
    // does not lose the outer one's request.
    const PreSolveIgnore outer = std::exchange(g_preSolve, PreSolveIgnore{arbiter, false});
    const bool collide = call(PRE, arbiter, space, handler);
    const bool ignore = g_preSolve.asked;
    g_preSolve = outer;
    // A contact its pre-solve keeps is solved in this step, ignored or not, and the next step
    // forgets the ignore; one it drops stays ignored until the shapes part.
    if (ignore && !collide) cpArbiterIgnore(arbiter);
    return collide;
}
void postSolve(cpArbiter* arbiter, cpSpace* space, void* data) {
    Handler& handler = handlerOf(data);
    if (handler.functions[POST] && !cp::arbiterOldLineSkips(arbiter)) call(POST, arbiter, space, handler);
}
void separate(cpArbiter* arbiter, cpSpace* space, void* data) {
    Handler& handler = handlerOf(data);
    if (handler.functions[SEPARATE] && !cp::arbiterOldLineSkips(arbiter))
        call(SEPARATE, arbiter, space, handler);
}

bool readTypes(JSContext* cx, const JS::CallArgs& args, unsigned first, cpCollisionType* a,
               cpCollisionType* b) {
    // Both types are converted and written out even when one fails, so callers must test the
    // result before using them.
    uint64_t ta = 0, tb = 0;
    bool ok = jsval_to_ulong(cx, args[first], &ta);
    ok = jsval_to_ulong(cx, args[first + 1], &tb) && ok;
    *a = cpCollisionType(ta);
    *b = cpCollisionType(tb);
    return ok;
}

} // namespace

bool ignoreAfterPreSolve(cpArbiter* arbiter) {
    // False means that this arbiter's script pre-solve is not the one running and nothing was
    // recorded; on true, preSolve settles the request after the script returns.
    if (arbiter != g_preSolve.arbiter) return false;
    g_preSolve.asked = true;
    return true;
}

bool addCollisionHandler(JSContext* cx, const JS::CallArgs& args, unsigned first, cpSpace* space,
                         bool objectStyle, const char* function) {
    auto handler = std::make_unique<Handler>();
    handler->space = space;
    handler->objectStyle = objectStyle;
    bool ok = readTypes(cx, args, first, &handler->a, &handler->b);
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self)) return false;
    JS::RootedValue selfValue(cx, JS::ObjectOrNullValue(self));
    handler->self = reference(selfValue, "collision_handler this");
    for (int phase = BEGIN; phase <= SEPARATE; ++phase) {
        // With first at 1 the functions come from arguments 3 to 6, with 0 from 2 to 5. Null or
        // undefined leaves the phase without a function; another non-callable value fails the
        // whole call after the loop.
        JS::HandleValue value = args[first + 2 + unsigned(phase)];
        if (value.isNullOrUndefined()) continue;
        if (!value.isObject() || !JS::IsCallable(&value.toObject())) {
            ok = false;
            continue;
        }
        handler->functions[phase] = reference(value, kPhaseNames[phase]);
    }
    if (!ok) return JSB_CP_FAIL(cx, function, "Error parsing arguments");
    if (const char* locked = unlocked(space)) return JSB_CP_FAIL(cx, function, locked);
    // The raw pointer stays valid after the move, which transfers ownership but not the object.
    // The library gets the new record before the assignment frees an earlier handler of the same
    // pair.
    Handler* record = handler.get();
    cp::spaceAddCollisionHandler(space, record->a, record->b, begin, preSolve, postSolve, separate, record);
    g_handlers[keyOf(space, record->a, record->b)] = std::move(handler);
    args.rval().setUndefined();
    return true;
}

bool removeCollisionHandler(JSContext* cx, const JS::CallArgs& args, unsigned first, cpSpace* space,
                            const char* function) {
    cpCollisionType a = 0, b = 0;
    if (!readTypes(cx, args, first, &a, &b)) return JSB_CP_FAIL(cx, function, "Error parsing arguments");
    if (const char* locked = unlocked(space)) return JSB_CP_FAIL(cx, function, locked);
    // Unregistered before the erase frees the Handler that the library's data points to. For a
    // pair without an entry the erase does nothing.
    cp::spaceRemovePairHandler(space, a, b);
    g_handlers.erase(keyOf(space, a, b));
    args.rval().setUndefined();
    return true;
}

void dropHandlersOf(cpSpace* space) {
    // Collision types are unsigned, so {space, 0, 0} sorts at or before the space's first entry.
    // The erase returns the next iterator, which keeps the loop valid.
    for (auto it = g_handlers.lower_bound(Key{space, 0, 0});
         it != g_handlers.end() && std::get<0>(it->first) == space;) {
        cp::spaceRemovePairHandler(space, it->second->a, it->second->b);
        it = g_handlers.erase(it);
    }
}

// Frees the handlers without telling the library, so no space still registered with them may run
// its callbacks afterwards.
void dropAllHandlers() {
    g_handlers.clear();
}

} // namespace kite::cpbind
