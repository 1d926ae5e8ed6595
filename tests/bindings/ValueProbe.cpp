// __val: the value, container, array, matrix and font conversions, callable from script.
// Readers return {ok, out, error}: out as the reader left it (kite::Value as [TYPE, payload]),
// error the message of the exception it left pending (cleared here).
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace kite::test {

namespace {

// Indexed by int(value.getType()), so the names must stand in the order of the enumerators of
// Value::Type. A type added there without an entry here would read past the end.
const char* const kTypeNames[] = {"NONE",    "BYTE",   "INTEGER", "FLOAT", "DOUBLE",
                                  "BOOLEAN", "STRING", "VECTOR",  "MAP",   "INT_KEY_MAP"};

// Declared ahead because describe and the container functions call each other: a vector describes
// its elements, which may be vectors or maps again.
JS::Value describe(JSContext* cx, const Value& value);

// Builds an array of [TYPE, payload] pairs, one for each element, at the same index. If the array
// can't be allocated, the loop doesn't start and null is returned.
JS::Value describeVector(JSContext* cx, const ValueVector& vector) {
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    JS::RootedValue element(cx);
    for (uint32_t i = 0; array && i < vector.size(); ++i) {
        // The result of describe is an unrooted JS::Value, so it goes into a rooted slot before
        // JS_SetElement, which may allocate and so collect.
        element = describe(cx, vector[i]);
        JS_SetElement(cx, array, i, element);
    }
    return JS::ObjectOrNullValue(array);
}

// Each key becomes a property whose value is a [TYPE, payload] pair. The key is passed as a C
// string, so the property name ends at the first NUL in it.
JS::Value describeMap(JSContext* cx, const ValueMap& map) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    JS::RootedValue element(cx);
    for (const auto& [key, value] : map) {
        element = describe(cx, value);
        JS_SetProperty(cx, object, key.c_str(), element);
    }
    return JS::ObjectOrNullValue(object);
}

// [[key, value]...] by key.
JS::Value describeIntKeyMap(JSContext* cx, const ValueMapIntKey& map) {
    // Sorting the keys makes the result independent of the map's iteration order, so a script can
    // compare it by index. The map {3: "a", -5: true} is shown with the pair for -5 first and then
    // the pair for 3. The pairs are built as vectors, so describeVector labels each pair, its key
    // and its value with their types.
    std::vector<int> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    ValueVector pairs;
    for (int key : keys) pairs.push_back(Value(ValueVector{Value(key), map.at(key)}));
    return describeVector(cx, pairs);
}

// Containers recurse through their own function, so types stay visible at each depth. Everything
// else takes its payload from ccvalue_to_jsval, one of the conversions under test, with the type
// name beside it because script numbers alone can't tell a BYTE from an INTEGER or a FLOAT.
JS::Value describe(JSContext* cx, const Value& value) {
    JS::RootedValue payload(cx);
    switch (value.getType()) {
    case Value::Type::VECTOR:
        payload = describeVector(cx, value.asValueVector());
        break;
    case Value::Type::MAP:
        payload = describeMap(cx, value.asValueMap());
        break;
    case Value::Type::INT_KEY_MAP:
        payload = describeIntKeyMap(cx, value.asIntKeyMap());
        break;
    default:
        payload = ccvalue_to_jsval(cx, value);
    }
    JS::RootedObject pair(cx, JS::NewArrayObject(cx, 0));
    JS::RootedValue name(cx, c_string_to_jsval(cx, kTypeNames[int(value.getType())]));
    // A failed allocation or store gives null in place of the pair.
    if (!pair || !JS_SetElement(cx, pair, 0, name) || !JS_SetElement(cx, pair, 1, payload))
        return JS::NullValue();
    return JS::ObjectValue(*pair);
}

// {ok, out, error}.
bool report(JSContext* cx, const JS::CallArgs& args, bool ok, JS::HandleValue out) {
    // Stays undefined when no exception was pending, so a script can tell a reader that failed
    // silently from one that raised an error.
    JS::RootedValue error(cx);
    if (JS_IsExceptionPending(cx)) {
        JS::RootedValue exception(cx);
        JS_GetPendingException(cx, &exception);
        // The exception has to go before the property calls below, and because this native returns
        // true: success with an exception still pending would break the engine's contract.
        JS_ClearPendingException(cx);
        // A thrown value that is no object, such as a string, is reported as it is. For an object
        // its message property replaces it, and a throwing getter there makes the probe call
        // itself fail.
        JS::RootedValue message(cx, exception);
        if (exception.isObject()) {
            JS::RootedObject object(cx, &exception.toObject());
            if (!JS_GetProperty(cx, object, "message", &message)) return false;
        }
        error = message;
    }
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    JS::RootedValue flag(cx, JS::BooleanValue(ok));
    // Failing here returns false, so the engine's own error reaches the calling script instead of
    // a half-filled object.
    if (!object || !JS_SetProperty(cx, object, "ok", flag) || !JS_SetProperty(cx, object, "out", out) ||
        !JS_SetProperty(cx, object, "error", error))
        return false;
    args.rval().setObject(*object);
    return true;
}

// Runs one reader on the first argument and shows what it left behind. Read and Show are template
// arguments, so one body serves every reader with this signature. The out parameter is passed by
// value and arrives holding a preset, which makes it visible whether the reader cleared, replaced,
// extended or ignored its output, also when it failed.
template <class T, bool (*Read)(JSContext*, JS::HandleValue, T*), JS::Value (*Show)(JSContext*, const T&)>
bool readInto(JSContext* cx, unsigned argc, JS::Value* vp, T out) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A call without arguments is valid: args.get(0) then gives undefined, and the reader is
    // tested on that.
    const bool ok = Read(cx, args.get(0), &out);
    JS::RootedValue shown(cx);
    {
        // The output is shown without the pending exception in the way.
        JS::RootedValue exception(cx);
        // Returns false when nothing is pending. The exception is set aside while Show calls into
        // the engine and put back afterwards, since report reads it from the context.
        const bool pending = JS_GetPendingException(cx, &exception);
        JS_ClearPendingException(cx);
        shown = Show(cx, out);
        if (pending) JS_SetPendingException(cx, exception);
    }
    return report(cx, args, ok, shown);
}

// A reader that fails without touching its output shows up as the integer 7777.
bool value(JSContext* cx, unsigned argc, JS::Value* vp) {
    return readInto<Value, jsval_to_ccvalue, describe>(cx, argc, vp, Value(7777));
}
// The preset holds one string, so the result tells whether the reader drops earlier elements or
// appends to them.
bool vector(JSContext* cx, unsigned argc, JS::Value* vp) {
    return readInto<ValueVector, jsval_to_ccvaluevector, describeVector>(cx, argc, vp,
                                                                         {Value(std::string("pre"))});
}
// The "pre" entry shows whether keys already in the map survive a read.
bool map(JSContext* cx, unsigned argc, JS::Value* vp) {
    return readInto<ValueMap, jsval_to_ccvaluemap, describeMap>(cx, argc, vp, {{"pre", Value(1)}});
}
// Key 99 plays the part that "pre" has for the string-keyed map.
bool intMap(JSContext* cx, unsigned argc, JS::Value* vp) {
    return readInto<ValueMapIntKey, jsval_to_ccvaluemapintkey, describeIntKeyMap>(cx, argc, vp,
                                                                                  {{99, Value(1)}});
}
bool strings(JSContext* cx, unsigned argc, JS::Value* vp) {
    return readInto<std::vector<std::string>, jsval_to_std_vector_string, std_vector_string_to_jsval>(
        cx, argc, vp, {"pre"});
}
// Shows plain numbers without type names: the element type is fixed to int, so there is nothing to
// tell apart.
JS::Value showInts(JSContext* cx, const std::vector<int>& ints) {
    ValueVector values;
    for (int number : ints) values.emplace_back(number);
    return ccvaluevector_to_jsval(cx, values);
}
bool ints(JSContext* cx, unsigned argc, JS::Value* vp) {
    return readInto<std::vector<int>, jsval_to_std_vector_int, showInts>(cx, argc, vp, {7777});
}
// Elements come out in the storage order of m, each widened to double, which represents every
// float value exactly.
JS::Value showMatrix(JSContext* cx, const Mat4& matrix) {
    ValueVector values;
    for (float element : matrix.m) values.emplace_back(double(element));
    return ccvaluevector_to_jsval(cx, values);
}
bool matrix(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Filling all elements with 7777 makes each one the reader leaves unwritten stand out, which a
    // default matrix would not do.
    Mat4 preset;
    std::fill(std::begin(preset.m), std::end(preset.m), 7777.0f);
    return readInto<Mat4, jsval_to_matrix, showMatrix>(cx, argc, vp, preset);
}
bool font(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Only the dimensions are preset, so a script can see whether they survive a font object that
    // doesn't give them.
    FontDefinition preset;
    preset._dimensions = Size(7, 8); // the caller's default
    return readInto<FontDefinition, jsval_to_FontDefinition, FontDefinition_to_jsval>(cx, argc, vp, preset);
}

// Hands the whole argument array to the reader, so it doesn't fit readInto, which passes a single
// value. The output starts empty here, with no preset.
bool variadic(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ValueVector out;
    const bool ok = jsvals_variadic_to_ccvaluevector(cx, args.array(), argc, &out);
    JS::RootedValue shown(cx, describeVector(cx, out));
    return report(cx, args, ok, shown);
}

// The values a conversion made: each element at any level, containers included.
size_t countValues(const Value& value);
// The elements of a vector are Values, those of both map kinds are key and value pairs. The choice
// has to be made at compile time, because a Value has no member second and the other branch would
// not compile for it.
template <class Container>
size_t countElements(const Container& container) {
    size_t count = 0;
    for (const auto& element : container) {
        if constexpr (std::is_same_v<std::decay_t<decltype(element)>, Value>)
            count += countValues(element);
        else
            count += countValues(element.second);
    }
    return count;
}
// A container counts itself plus its contents, and NONE counts nothing. A VECTOR holding an
// INTEGER, a NONE and a VECTOR of one INTEGER gives 1 + (1 + 0 + (1 + 1)) = 4.
size_t countValues(const Value& value) {
    switch (value.getType()) {
    case Value::Type::VECTOR:
        return 1 + countElements(value.asValueVector());
    case Value::Type::MAP:
        return 1 + countElements(value.asValueMap());
    case Value::Type::INT_KEY_MAP:
        return 1 + countElements(value.asIntKeyMap());
    case Value::Type::NONE:
        return 0;
    default:
        return 1;
    }
}

// The values Read made of a script value.
template <class T, bool (*Read)(JSContext*, JS::HandleValue, T*)>
size_t countMade(JSContext* cx, JS::HandleValue value) {
    // Starts without a preset, so only what the reader made is counted. The reader's success is
    // ignored on purpose of the count: values made before a failure are included.
    T out;
    Read(cx, value, &out);
    if constexpr (std::is_same_v<T, Value>)
        return countValues(out);
    else
        return countElements(out);
}

// made(reader, value...): the number of values the reader ("value", "vector", "map", "intMap" or
// "variadic") made of its arguments, without the output container of the container readers.
bool made(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Picks the reader by name and counts its output. An unknown name, or none, leaves the count
    // at 0 and raises no error, so a misspelt name in a script looks like a reader that made
    // nothing.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::string reader = JSStringWrapper(args.get(0), cx).get();
    size_t count = 0;
    if (reader == "value") {
        count = countMade<Value, jsval_to_ccvalue>(cx, args.get(1));
    } else if (reader == "vector") {
        count = countMade<ValueVector, jsval_to_ccvaluevector>(cx, args.get(1));
    } else if (reader == "map") {
        count = countMade<ValueMap, jsval_to_ccvaluemap>(cx, args.get(1));
    } else if (reader == "intMap") {
        count = countMade<ValueMapIntKey, jsval_to_ccvaluemapintkey>(cx, args.get(1));
    } else if (reader == "variadic" && argc > 0) {
        // The first argument is the reader's name, so the reader gets the array from the second
        // on. With argc at 1 that is an empty list. The argc > 0 test also keeps the unsigned argc
        // - 1 from wrapping round.
        ValueVector out;
        jsvals_variadic_to_ccvaluevector(cx, args.array() + 1, argc - 1, &out);
        count = countElements(out);
    }
    // A reader may have failed and left its exception. The count is the result either way, and a
    // native that returns true must not leave one pending.
    JS_ClearPendingException(cx);
    args.rval().setNumber(static_cast<double>(count));
    return true;
}

// points(value): {ok, out: [[x, y]...] or null when nothing was written}.
bool points(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The null pointer is what tells "nothing written" from an empty array: null stays null in
    // out, while an array with count 0 is shown as [].
    Vec2* array = nullptr;
    int count = -1;
    const bool ok = jsval_to_ccarray_of_CCPoint(cx, args.get(0), &array, &count);
    // Takes the array over whatever ok says, so it is freed with delete[] on each path, also when
    // the reader allocated it and failed later.
    std::unique_ptr<Vec2[]> owned(array);
    JS::RootedValue shown(cx, JS::NullValue());
    if (array) {
        ValueVector values;
        // Each point becomes an inner vector of two doubles, which reads as [x, y] in script.
        for (int i = 0; i < count; ++i)
            values.emplace_back(ValueVector{Value(double(array[i].x)), Value(double(array[i].y))});
        shown = ccvaluevector_to_jsval(cx, values);
    }
    return report(cx, args, ok, shown);
}

// out(kind): a writer's result for a fixed native value.
bool out(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Takes the opposite direction from the readers: the native values are built here, and the
    // script sees what the writer makes of them.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::string kind = JSStringWrapper(args.get(0), cx).get();
    if (kind == "identity") {
        args.rval().set(matrix_to_jsval(cx, Mat4()));
    } else if (kind == "translated") {
        Mat4 m;
        // The elements are 1 to 16 in storage order, all different, so a transposed or shifted
        // result can't pass for a right one. In the identity matrix a transposition would not
        // show.
        for (int i = 0; i < 16; ++i) m.m[i] = float(i + 1);
        args.rval().set(matrix_to_jsval(cx, m));
    } else if (kind == "font") {
        args.rval().set(FontDefinition_to_jsval(cx, FontDefinition()));
    } else if (kind == "strings") {
        // The explicit length 3 keeps the NUL inside the second string; built from the literal
        // alone it would end after the b. With the non-ASCII third string, the list tests lengths
        // as well as encoding.
        args.rval().set(std_vector_string_to_jsval(cx, {"a", std::string("b\0c", 3), "\xc3\xa9"}));
    } else {
        // The empty key and the non-ASCII key are the edge cases for property names, and the
        // negative key is the one for integer keys.
        const ValueMap map{{"", Value(1)}, {"k", Value(2)}, {"\xc3\xa9", Value(std::string("x"))}};
        const ValueMapIntKey intMap{{3, Value(std::string("a"))}, {-5, Value(true)}};
        const ValueVector vector{Value(), Value(1), Value(static_cast<unsigned char>(2)), Value(0.5f)};
        // The kinds and their values stand side by side, and the loop below writes the one whose
        // name matches. A new kind needs only a row here, as long as its name is none of those
        // handled above.
        const std::pair<const char*, Value> values[] = {{"int3", Value(3)},
                                                        {"float", Value(0.5f)},
                                                        {"byte", Value(static_cast<unsigned char>(9))},
                                                        {"none", Value()},
                                                        {"nan", Value(std::nan(""))},
                                                        {"bool", Value(false)},
                                                        {"text", Value("t\xc3\xa9")},
                                                        {"vector", Value(vector)},
                                                        {"map", Value(map)},
                                                        {"intmap", Value(intMap)}};
        for (const auto& [name, value] : values)
            if (kind == name) args.rval().set(ccvalue_to_jsval(cx, value));
    }
    return true;
}

} // namespace

// Puts the natives on the __val object of the given global. The number after each one is its
// declared length, which doesn't limit a call: made declares 1 and still reads the values after
// the name, and variadic declares 0 and takes any number.
void registerValueProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("value", value, 1, 0),
                                               JS_FN("vector", vector, 1, 0),
                                               JS_FN("map", map, 1, 0),
                                               JS_FN("intMap", intMap, 1, 0),
                                               JS_FN("strings", strings, 1, 0),
                                               JS_FN("ints", ints, 1, 0),
                                               JS_FN("matrix", matrix, 1, 0),
                                               JS_FN("font", font, 1, 0),
                                               JS_FN("variadic", variadic, 0, 0),
                                               JS_FN("points", points, 1, 0),
                                               JS_FN("out", out, 1, 0),
                                               JS_FN("made", made, 1, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__val", functions);
}

} // namespace kite::test
