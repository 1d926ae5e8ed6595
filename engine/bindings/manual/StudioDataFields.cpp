// The field properties of the armature data records: one getter and one setter native for all,
// each accessor function carrying its field's row.
#include "bindings/manual/StudioManual.h"

#include "bindings/JSStringWrapper.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/table/ClassBuilder.h"

#include "armature/ArmatureData.h"

#include <string>
#include <type_traits>

using kite::studio::AnimationData;
using kite::studio::BaseData;
using kite::studio::MovementData;

namespace kite::manual {

namespace {

// Declared ahead because the setter type takes a row, and the row in turn holds a setter.
struct StudioFieldRow;
// Reads the field into out; false (reported) on failure.
using StudioFieldGetter = bool (*)(JSContext* cx, Ref* native, JS::MutableHandleValue out);
// Writes the value; false (reported) on failure, the field unchanged.
using StudioFieldSetter = bool (*)(JSContext* cx, Ref* native, JS::HandleValue value,
                                   const StudioFieldRow& row);

// One property of a data record. The accessor functions keep the row's raw address, so a row may
// not move or be destroyed once defineStudioFields has run over it.
struct StudioFieldRow {
    const char* name;
    StudioFieldGetter get;
    StudioFieldSetter set;
    // Both names are empty in the tables; defineStudioFields fills them from the class and field
    // names. They name the accessor functions and open the error messages.
    std::string getterName;
    std::string setterName;
};

// The suffix brings its own spacing and punctuation: " : Error processing arguments" for the name
// of MovementData gives "js_set_MovementData_name : Error processing arguments".
bool failStudioSetter(JSContext* cx, const StudioFieldRow& row, const char* suffix) {
    const std::string message = row.setterName + suffix;
    return fail(cx, row.setterName.c_str(), message.c_str(), kStudioManualFile, __LINE__);
}

// Numbers, integers and truth values of plain fields.
template <class T, auto Member>
bool getStudioField(JSContext*, Ref* native, JS::MutableHandleValue out) {
    // The cast holds because the accessor that runs this row checked its native as the same T; a
    // row must therefore stay in the table of its own class.
    const auto value = static_cast<T*>(native)->*Member;
    using V = std::remove_cv_t<decltype(value)>;
    // The test for bool comes first, since std::is_integral is true for bool as well and the
    // script would get 0 or 1. NaN is made canonical because other NaN bit patterns can collide
    // with the tags of a JS::Value.
    if constexpr (std::is_same_v<V, bool>)
        out.setBoolean(value);
    else if constexpr (std::is_integral_v<V>)
        out.setInt32(value);
    else
        out.setDouble(JS::CanonicalizeNaN(double(value)));
    return true;
}

// Picks the conversion from the field's own type, in the same order as the getter. Each branch
// writes the field only after its conversion succeeded.
template <class T, auto Member>
bool setStudioField(JSContext* cx, Ref* native, JS::HandleValue value, const StudioFieldRow& row) {
    auto& field = static_cast<T*>(native)->*Member;
    using V = std::remove_reference_t<decltype(field)>;
    if constexpr (std::is_same_v<V, bool>) {
        // Truthiness cannot fail: 0, null and an empty string store false, while the string "0"
        // stores true.
        field = JS::ToBoolean(value);
    } else if constexpr (std::is_integral_v<V>) {
        // NaN is no integer: the field keeps its value.
        int32_t number = 0;
        if (!jsval_to_int32(cx, value, &number))
            return failStudioSetter(cx, row, " : Error processing arguments");
        field = number;
    } else {
        double number = 0;
        // A failed conversion, such as a valueOf that throws, has left its own exception pending,
        // so no message is added. Undefined does not fail; it converts to NaN.
        if (!JS::ToNumber(cx, value, &number)) return false;
        field = V(number);
    }
    return true;
}

// Serves each record type that has a string member called name.
template <class T>
bool getStudioName(JSContext* cx, Ref* native, JS::MutableHandleValue out) {
    out.set(std_string_to_jsval(cx, static_cast<T*>(native)->name));
    return true;
}

template <class T>
bool setStudioName(JSContext* cx, Ref* native, JS::HandleValue value, const StudioFieldRow& row) {
    std::string text;
    // Converted into a local first, so a failed conversion leaves the old name in place.
    if (!jsval_to_std_string(cx, value, &text))
        return failStudioSetter(cx, row, " : Error processing arguments");
    static_cast<T*>(native)->name = std::move(text);
    return true;
}

bool getMovementNames(JSContext* cx, Ref* native, JS::MutableHandleValue out) {
    out.set(std_vector_string_to_jsval(cx, static_cast<AnimationData*>(native)->movementNames));
    return true;
}

// Replaces the list as a whole, and only when the entire script value converted.
bool setMovementNames(JSContext* cx, Ref* native, JS::HandleValue value, const StudioFieldRow& row) {
    std::vector<std::string> names;
    if (!jsval_to_std_vector_string(cx, value, &names))
        return failStudioSetter(cx, row, " : Error processing arguments.");
    static_cast<AnimationData*>(native)->movementNames = std::move(names);
    return true;
}

// Each read builds a new plain object from movement name to movement. Adding a key to that object
// does not change the record until the script assigns the object back.
bool getMovementDataDic(JSContext* cx, Ref* native, JS::MutableHandleValue out) {
    // A copy: making script objects may not change the map under the walk.
    const Map<std::string, MovementData*> movements = static_cast<AnimationData*>(native)->movementDataDic;
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return false;
    JS::RootedValue element(cx);
    for (const auto& [key, movement] : movements) {
        // A movement stored under an empty name is left out of the result.
        if (key.empty()) continue;
        element = objectValue(cx, movement);
        if (!JS_SetProperty(cx, object, key.c_str(), element)) return false;
    }
    out.setObject(*object);
    return true;
}

// Replaces the whole dictionary with the object's string-keyed entries; nothing is merged with
// what was there. An entry that is no object, or whose native is not a movement, refuses the
// entire assignment.
bool setMovementDataDic(JSContext* cx, Ref* native, JS::HandleValue value, const StudioFieldRow& row) {
    // Null and undefined keep the current map and are no error. To empty it a script assigns an
    // object without properties.
    if (value.isNullOrUndefined()) return true;
    if (!value.isObject()) {
        const std::string message = row.setterName + ": the js value is not an object.";
        return fail(cx, row.setterName.c_str(), message.c_str(), kStudioManualFile, __LINE__);
    }
    JS::RootedObject object(cx, &value.toObject());
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    if (!JS_Enumerate(cx, object, &ids)) return false;
    Map<std::string, MovementData*> movements;
    JS::RootedValue key(cx), entry(cx);
    for (size_t i = 0; i < ids.length(); ++i) {
        if (!JS_IdToValue(cx, ids[i], &key)) return false;
        // Keys that look like array indices come back as integers, not strings, and are skipped:
        // {walk: a, 7: b} stores walk alone.
        if (!key.isString()) continue;
        if (!JS_GetPropertyById(cx, object, ids[i], &entry)) return false;
        if (!entry.isObject()) return failStudioSetter(cx, row, " : Error processing arguments.");
        auto* movement = nativeOf<MovementData>(entry);
        if (!movement) return failStudioSetter(cx, row, " : Invalid Native Object.");
        JSStringWrapper name(key.toString(), cx);
        movements.insert(name.get(), movement);
    }
    // The map is replaced only once every entry converted.
    static_cast<AnimationData*>(native)->movementDataDic = movements;
    return true;
}

// The row of the accessor running: its callee's reserved slot.
const StudioFieldRow& studioFieldRowOf(const JS::CallArgs& args) {
    // Slot 0 is filled by defineStudioFields. The natives below can run only as functions made
    // there, because any other callee has no row to read.
    return *static_cast<const StudioFieldRow*>(js::GetFunctionNativeReserved(&args.callee(), 0).toPrivate());
}

template <class T>
T* studioFieldOwner(JSContext* cx, const JS::CallArgs& args) {
    return thisNative<T>(cx, args);
}

template <class T>
bool studioFieldGetter(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The row is read before args.rval() is used: the return value takes the stack slot that holds
    // the callee, so the callee is gone once it is written.
    const StudioFieldRow& row = studioFieldRowOf(args);
    T* native = studioFieldOwner<T>(cx, args);
    // One native serves all getters of a class, so the message takes the field's name from the
    // row.
    if (!native) {
        JS_ReportErrorUTF8(cx, "%s : Invalid native object.", row.getterName.c_str());
        return false;
    }
    return row.get(cx, native, args.rval());
}

template <class T>
bool studioFieldSetter(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Has to come before setUndefined below, which overwrites the callee this reads from.
    const StudioFieldRow& row = studioFieldRowOf(args);
    T* native = studioFieldOwner<T>(cx, args);
    if (!native) {
        JS_ReportErrorUTF8(cx, "%s : Invalid native object.", row.setterName.c_str());
        return false;
    }
    args.rval().setUndefined();
    // args.get(0) gives undefined when the setter is called by hand with no argument, where
    // args[0] would read past the end.
    return row.set(cx, native, args.get(0), row);
}

// Puts a getter and setter pair on the prototype of T for each row. The rows come by reference to
// a lasting vector, because their addresses go into the functions; a temporary or a copy would
// leave those pointers dangling.
template <class T>
bool defineStudioFields(JSContext* cx, const char* className, std::vector<StudioFieldRow>& rows) {
    JS::RootedObject proto(cx, bind::prototypeOf<T>());
    if (!proto) return false;
    JS::RootedObject getter(cx), setter(cx);
    for (StudioFieldRow& row : rows) {
        // Built before the functions, which are named after them: class BaseData and field x give
        // js_get_BaseData_x and js_set_BaseData_x.
        row.getterName = std::string("js_get_") + className + "_" + row.name;
        row.setterName = std::string("js_set_") + className + "_" + row.name;
        JSFunction* get = js::NewFunctionWithReserved(cx, studioFieldGetter<T>, 0, 0, row.getterName.c_str());
        JSFunction* set = js::NewFunctionWithReserved(cx, studioFieldSetter<T>, 1, 0, row.setterName.c_str());
        if (!get || !set) return false;
        getter = JS_GetFunctionObject(get);
        setter = JS_GetFunctionObject(set);
        // Both accessors point at the same row. Growing the vector later could move its rows and
        // break each accessor already defined.
        js::SetFunctionNativeReserved(getter, 0, JS::PrivateValue(&row));
        js::SetFunctionNativeReserved(setter, 0, JS::PrivateValue(&row));
        if (!JS_DefineProperty(cx, proto, row.name, getter, setter, JSPROP_ENUMERATE | JSPROP_PERMANENT))
            return false;
    }
    return true;
}

// Makes the row of a field that needs no conversion of its own; the two accessor names stay empty
// until the row is defined on a prototype.
template <class T, auto Member>
StudioFieldRow plainStudioField(const char* name) {
    return {name, &getStudioField<T, Member>, &setStudioField<T, Member>, {}, {}};
}

// The rows are static because the accessors point into them for as long as scripts can reach the
// prototype. A new plain field needs just one more line here.
std::vector<StudioFieldRow>& baseDataFieldRows() {
    static std::vector<StudioFieldRow> rows = {
        plainStudioField<BaseData, &BaseData::x>("x"),
        plainStudioField<BaseData, &BaseData::y>("y"),
        plainStudioField<BaseData, &BaseData::zOrder>("zOrder"),
        plainStudioField<BaseData, &BaseData::skewX>("skewX"),
        plainStudioField<BaseData, &BaseData::skewY>("skewY"),
        plainStudioField<BaseData, &BaseData::scaleX>("scaleX"),
        plainStudioField<BaseData, &BaseData::scaleY>("scaleY"),
        plainStudioField<BaseData, &BaseData::tweenRotate>("tweenRotate"),
        plainStudioField<BaseData, &BaseData::isUseColorInfo>("isUseColorInfo"),
        plainStudioField<BaseData, &BaseData::a>("a"),
        plainStudioField<BaseData, &BaseData::r>("r"),
        plainStudioField<BaseData, &BaseData::g>("g"),
        plainStudioField<BaseData, &BaseData::b>("b"),
    };
    return rows;
}

// These fields are a string, a list and a map, so each row names its own getter and setter instead
// of the plain ones.
std::vector<StudioFieldRow>& animationDataFieldRows() {
    static std::vector<StudioFieldRow> rows = {
        {"name", &getStudioName<AnimationData>, &setStudioName<AnimationData>, {}, {}},
        {"movementNames", &getMovementNames, &setMovementNames, {}, {}},
        {"movementDataDic", &getMovementDataDic, &setMovementDataDic, {}, {}},
    };
    return rows;
}

// As with the other tables, the script's property name is the string in the row, and the member
// beside it decides how values convert.
std::vector<StudioFieldRow>& movementDataFieldRows() {
    static std::vector<StudioFieldRow> rows = {
        {"name", &getStudioName<MovementData>, &setStudioName<MovementData>, {}, {}},
        plainStudioField<MovementData, &MovementData::duration>("duration"),
        plainStudioField<MovementData, &MovementData::scale>("scale"),
        plainStudioField<MovementData, &MovementData::durationTo>("durationTo"),
        plainStudioField<MovementData, &MovementData::durationTween>("durationTween"),
        plainStudioField<MovementData, &MovementData::loop>("loop"),
        plainStudioField<MovementData, &MovementData::tweenEasing>("tweenEasing"),
    };
    return rows;
}

} // namespace

// Needs the three prototypes to exist. It stops at the first class that fails, and properties
// defined before that stay on their prototypes.
bool defineStudioDataFields(JSContext* cx) {
    return defineStudioFields<BaseData>(cx, "BaseData", baseDataFieldRows()) &&
           defineStudioFields<AnimationData>(cx, "AnimationData", animationDataFieldRows()) &&
           defineStudioFields<MovementData>(cx, "MovementData", movementDataFieldRows());
}

} // namespace kite::manual
