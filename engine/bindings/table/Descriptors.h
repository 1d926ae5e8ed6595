#pragma once

#include "bindings/MozJS.h"
#include "bindings/table/Policy.h"

#include <cstdint>
#include <deque>
#include <string>

namespace kite::bind {

// What one script class is, for its whole process life: built at its first registration,
// reused by every later world. Failure reports read it; the success path never does.
struct ClassDescriptor {
    const ModulePolicy* module = nullptr;
    const char* typeName = nullptr; // typeid(T).name()
    std::string nativeName;         // "EventDispatcher": binding names
    std::string scriptName;         // the class record's name
    std::string rootName;           // "kite::EventDispatcher"
    JSClass jsclass{};
    JSClassOps handleOps{}; // handle-kind classes: the finalizer
    std::deque<struct EntryDescriptor> entries;
    int constructorLine = 0;
    // The parent's descriptor (handle-kind classes check `this` against the chain).
    const ClassDescriptor* parent = nullptr;
    // Functions defined on the namespace object itself: binding names are prefix + native.
    bool isNamespace = false;
    bool built = false;
};

// One table row: a method, a static function or a constructor.
struct EntryDescriptor {
    const ClassDescriptor* cls = nullptr;
    const char* scriptName = nullptr;
    const char* nativeName = nullptr;
    uint16_t minArgs = 0;
    // The count message of fixed and default-argument rows carries the numbers.
    bool countWithNumbers = true;
    bool isStatic = false;
    // Runs on a native its module does not admit yet (the row that initialises it).
    bool initialises = false;
    int line = 0;
};

// Whether an object of the class record is of the class or of a class derived from it
// (handle-kind classes, whose records carry no native type).
bool handleObjectIsA(const JSClass* objectClass, const ClassDescriptor& cls);

// prefix + native class + "_" + native method.
std::string bindingName(const EntryDescriptor& entry);
std::string constructorName(const ClassDescriptor& cls);

// The descriptor of the running thunk: the callee's reserved slot (set when its function was
// defined). Valid until the result is written.
inline const EntryDescriptor& entryOf(const JS::CallArgs& args) {
    return *static_cast<const EntryDescriptor*>(js::GetFunctionNativeReserved(&args.callee(), 0).toPrivate());
}

} // namespace kite::bind
