/*
 * Exposes the SQLite wrapper and statement classes to scripts as the module sql. The class tables
 * pair each script method with the native one it calls. SqlArg and SqlResult change the conversion
 * for two types, the text given to bind and the statement a wrapper returns, and leave the rest to
 * the defaults. Registration has to succeed before __nativeObj is added to both prototypes.
 */
#include "app/sql/SqlBindings.h"

#include "app/sql/SQLiteStatement.h"
#include "app/sql/SQLiteWrapper.h"
#include "bindings/table/Constructors.h"
#include "bindings/table/Module.h"
#include "bindings/table/ValueTraits.h"

#include <iterator>

namespace kite::bind {

namespace {

using app::SQLiteStatement;
using app::SQLiteWrapper;

// Only a script string: other values bind as numbers.
struct ScriptText {
    std::string text;
};

template <class T>
struct SqlArg : DefaultArg<T> {};
template <>
struct SqlArg<ScriptText> {
    using Storage = ScriptText;
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        // A number is turned away instead of becoming text, so bind(0, 5) takes the double
        // overload and bind(0, "5") the text one.
        if (!v.isString()) return Read::Mismatch;
        return jsval_to_std_string(cx, v, &s.text) ? Read::Ok : Read::Mismatch;
    }
    static const ScriptText& pass(const Storage& s) { return s; }
};

// Declared early because SqlModule names SqlResult, while SqlResult's write needs SqlModule to
// find the script class; write is therefore defined after both.
struct SqlModule;

template <class T>
struct SqlResult : DefaultResult<T> {};
// A compiled statement belongs to its new script object (not rooted; its finalizer frees it).
template <>
struct SqlResult<SQLiteStatement*> {
    static bool write(JSContext* cx, SQLiteStatement* statement, JS::MutableHandleValue out);
};

struct SqlModule {
    static constexpr LinkKind link = LinkKind::Handle;
    template <class T>
    using Arg = SqlArg<T>;
    template <class T>
    using Result = SqlResult<T>;
    template <class T>
    static void destroy(T* native) {
        delete native;
    }
};

bool SqlResult<SQLiteStatement*>::write(JSContext* cx, SQLiteStatement* statement,
                                        JS::MutableHandleValue out) {
    // Null comes from a wrapper with no connection or from SQL that did not compile; the script
    // gets null, not an exception.
    if (!statement) {
        out.setNull();
        return true;
    }
    JS::RootedObject object(cx, newObjectOfType(cx, classOf<SqlModule, SQLiteStatement>().typeName));
    if (!object) {
        // No script object will own it, so it is freed here; its destructor also takes it out of
        // the wrapper's set.
        delete statement;
        out.setNull();
        return true;
    }
    jsb_set_c_proxy_for_jsobject(object, statement, 0);
    jsb_set_jsobject_for_proxy(object, statement);
    // The deleter runs ~SQLiteStatement, which detaches from a wrapper that still lives. If the
    // wrapper was closed or destroyed first, the owner is already null, so either order of
    // collection works.
    ownHandle(statement, [](void* handle) { delete static_cast<SQLiteStatement*>(handle); });
    out.setObject(*object);
    return true;
}

const ModulePolicy kSqlPolicy = {"sql",
                                 NamespaceRule::Reuse,
                                 "js_autogensqlitebindings_",
                                 "frameworks/runtime-src/Classes/logic/autogensqlitebindings",
                                 MessageStyle::Family,
                                 LinkKind::Handle,
                                 ""};

KITE_CLASS(SqlModule, SQLiteWrapper, declareSQLiteWrapper) {
    c.constructor<>();
    c.method("open", KITE_FN(&Self::open));
    c.method("closeSqlite", KITE_FN(&Self::closeSqlite));
    c.method("initializing", KITE_FN(&Self::initializing));
    c.method("statement", KITE_FN(&Self::statement));
    c.method("directStatement", KITE_FN(&Self::directStatement));
    c.method("lastError", KITE_FN(&Self::lastError));
    c.method("begin", KITE_FN(&Self::begin));
    c.method("commit", KITE_FN(&Self::commit));
    c.method("rollback", KITE_FN(&Self::rollback));
}

KITE_CLASS(SqlModule, SQLiteStatement, declareSQLiteStatement) {
    // An object made by new has no compiled statement; usable ones come from the wrapper's
    // statement method.
    c.constructor<>();
    // The int overload is not offered, so script numbers bind as doubles: 5 reaches SQLite as 5.0,
    // and a column with INTEGER affinity stores it as 5 again.
    c.method("bind", "bind",
             overloads([](SQLiteStatement& s, int index,
                          const ScriptText& value) { return s.bind(index, value.text); },
                       [](SQLiteStatement& s, int index, double value) { return s.bind(index, value); }));
    c.method("bindNull", KITE_FN(&Self::bindNull));
    c.method("execute", KITE_FN(&Self::execute));
    c.method("nextRow", KITE_FN(&Self::nextRow));
    c.method("restartSelect", KITE_FN(&Self::restartSelect));
    c.method("reset", KITE_FN(&Self::reset));
    c.method("dataType", KITE_FN(&Self::dataType));
    c.method("valueInt", KITE_FN(&Self::valueInt));
    c.method("valueString", KITE_FN(&Self::valueString));
}

// Handle-kind classes get no "__nativeObj" from the table; scripts of these classes read it.
bool sqlNativeObjGetter(JSContext*, unsigned argc, JS::Value* vp) {
    // Answers true for any receiver, even once the native statement has been finalized.
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
    return true;
}
const JSPropertySpec kSqlProperties[] = {
    JS_PSG("__nativeObj", sqlNativeObjGetter, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};

void defineNativeObj(JSContext* cx, JSObject* prototype) {
    // Rooted because defining properties can allocate and so start a collection.
    JS::RootedObject proto(cx, prototype);
    if (proto) JS_DefineProperties(cx, proto, kSqlProperties);
}

const ClassRegistration kSqlClasses[] = {
    KITE_REGISTER(SqlModule, SQLiteWrapper, declareSQLiteWrapper),
    KITE_REGISTER(SqlModule, SQLiteStatement, declareSQLiteStatement),
};

} // namespace

} // namespace kite::bind

void register_all_autogensqlitebindings(JSContext* cx, JS::HandleObject global) {
    using namespace kite::bind;
    if (!registerModule(cx, global, kSqlPolicy, kSqlClasses, std::size(kSqlClasses))) return;
    defineNativeObj(cx, prototypeOf<kite::app::SQLiteWrapper>());
    defineNativeObj(cx, prototypeOf<kite::app::SQLiteStatement>());
}
