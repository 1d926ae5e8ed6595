#pragma once

#include "bindings/table/Descriptors.h"

// The shared failure reports of every table thunk. Each returns false and leaves the result
// slot alone.
namespace kite::bind {

// `this` has no native, or one of another class.
bool failThis(JSContext* cx, const EntryDescriptor& entry);
// Fixed and default-argument forms: the count message (with numbers unless the row says not).
bool failCount(JSContext* cx, const EntryDescriptor& entry, unsigned argc);
// Statics with a wrong count, overloads where nothing fits.
bool failNoAlternative(JSContext* cx, const EntryDescriptor& entry);
bool failArguments(JSContext* cx, const EntryDescriptor& entry);
// An engine-object argument that is an object without a native.
bool failObjectWithoutNative(JSContext* cx, const EntryDescriptor& entry);
bool failConstructorArguments(JSContext* cx, const ClassDescriptor& cls);
bool failObjectWithoutNative(JSContext* cx, const ClassDescriptor& cls);
// The native ran and gave no result (an empty std::optional): "<binding> : Native call failed".
bool failNativeCall(JSContext* cx, const EntryDescriptor& entry);
// A catchable TypeError "<namespace>.<Class> is not constructible".
bool failNotConstructible(JSContext* cx, const ClassDescriptor& cls);

} // namespace kite::bind
