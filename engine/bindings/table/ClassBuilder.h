#pragma once

#include "bindings/table/Constructors.h"

#include <source_location>
#include <typeinfo>
#include <utility>
#include <vector>

// A class table's builder: each row declares one script function once; finish() makes the
// class in the module's namespace for the current world.
namespace kite::bind {

// The function objects of a module's shared rows, one per native and name (rooted while the
// module registers).
struct SharedFunctions {
    explicit SharedFunctions(JSContext* cx) : functions(cx) {}
    std::vector<std::pair<JSNative, const char*>> keys;
    JS::RootedValueVector functions;
};

struct ModuleContext {
    JSContext* cx;
    JS::HandleObject global;
    JS::HandleObject ns;
    const ModulePolicy* policy;
    bool failed = false;
    // Null: each shared row makes its own function object.
    SharedFunctions* shared = nullptr;
};

// The type of a module's plain functions (see FunctionsBuilder).
struct NamespaceFunctions {};

// The untyped half of the builder (out of line).
class ClassBuilderBase {
public:
    ClassBuilderBase(ModuleContext& module, ClassDescriptor& cls, const char* typeName, LinkKind link);
    ClassBuilderBase(const ClassBuilderBase&) = delete;
    ClassBuilderBase& operator=(const ClassBuilderBase&) = delete;

    // The script class name when it differs from the native's ("NodeRGBA" for __NodeRGBA).
    void name(const char* scriptName);
    // The class name in binding names when the native is a stand-in ("FileUtils").
    void bindingName(const char* nativeName);
    // A hand-written native in the same table.
    void raw(const char* scriptName, JSNative native, unsigned nargs);
    void rawStatic(const char* scriptName, JSNative native, unsigned nargs);
    // A hand-written native whose function object the module makes once per native and name,
    // whatever classes list it (retain is the same function on every prototype); defined after
    // the rows above it, a failure reported without stopping the class. On the prototype
    // (enumerable, permanent), on the prototype unlisted (permanent), on the constructor
    // (read-only, permanent, unlisted).
    void shared(const char* scriptName, JSNative native, unsigned nargs);
    void sharedHidden(const char* scriptName, JSNative native, unsigned nargs);
    void sharedStatic(const char* scriptName, JSNative native, unsigned nargs);
    // Marks the row declared last as the one that initialises the native (see Thunks.h).
    void initialiser();
    // Makes the class; false (reported) when the parent is not registered yet.
    bool finish();
    // Defines the static rows on the namespace object itself (modules of plain functions).
    bool finishFunctions();

protected:
    EntryDescriptor& entry(const char* scriptName, const char* nativeName, unsigned minArgs, bool isStatic,
                           bool countWithNumbers, int line);
    void add(const char* scriptName, JSNative native, unsigned nargs, EntryDescriptor* entry, bool isStatic,
             bool replaceable = false);
    void addShared(const char* scriptName, JSNative native, unsigned nargs, bool isStatic,
                   unsigned attributes);
    void setConstructor(JSNative constructor, int line);
    void setParent(const char* parentTypeName, const char* parentName);
    void setFinalizer(JSFinalizeOp finalize);

    struct Function {
        const char* name;
        JSNative native;
        unsigned nargs;
        EntryDescriptor* entry;
        bool isStatic;
        bool replaceable;
        // A shared row and its attributes (see shared()).
        bool shared = false;
        unsigned attributes = 0;
    };
    void defineShared(JS::HandleObject target, const Function& function);
    ModuleContext& _module;
    ClassDescriptor& _cls;
    const char* _parentType = nullptr;
    const char* _parentName = nullptr;
    JSNative _constructor = nullptr;
    std::vector<Function> _functions;
    size_t _nextEntry = 0;
};

template <class M, class T>
class ClassBuilder : public ClassBuilderBase {
    template <class C>
    static constexpr bool isCallable = !std::is_convertible_v<C, const char*>;

public:
    using Self = T;
    explicit ClassBuilder(ModuleContext& module)
        : ClassBuilderBase(module, ClassSlot<M, T>::descriptor, typeid(T).name(), M::link) {
        if constexpr (!std::is_same_v<T, NamespaceFunctions>) {
            // Classes that declare no constructor refuse construction.
            setConstructor(&bind::refusingConstructor<M, T>, 0);
            if constexpr (M::link == LinkKind::Handle) setFinalizer(&handleFinalize<M, T>);
        }
    }

    template <class P>
    void parent() {
        setParent(typeid(P).name(), typeid(P).name());
    }

    // Constructor kinds: own (with the native constructor's parameter types), refusing
    // (a TypeError), unavailable (outside class set-up).
    template <class... A>
    void constructor(std::source_location at = std::source_location::current()) {
        setConstructor(&ownConstructor<M, T, A...>, int(at.line()));
    }
    void refusingConstructor() { setConstructor(&bind::refusingConstructor<M, T>, 0); }
    // A hand-written constructor native, and a finalizer of a handle-kind class.
    void constructorNative(JSNative native, std::source_location at = std::source_location::current()) {
        setConstructor(native, int(at.line()));
    }
    void finalizer(JSFinalizeOp finalize) { setFinalizer(finalize); }
    void unavailableConstructor() { setConstructor(&bind::unavailableConstructor<M, T>, 0); }
    // Script subclassing; the last method row.
    void ctor() { add("ctor", &ctorMethod<M, T>, 0, nullptr, false); }

    // Fixed form: one signature.
    template <class C>
    requires isCallable<C>
    void method(const char* scriptName, C, unsigned flags = 0,
                std::source_location at = std::source_location::current()) {
        method(scriptName, scriptName, C{}, flags, at);
    }
    template <class C>
    requires isCallable<C>
    void method(const char* scriptName, const char* nativeName, C, unsigned flags = 0,
                std::source_location at = std::source_location::current()) {
        fixed<C, void, false>(scriptName, nativeName, flags, at);
    }
    // Fixed form with a result tag (AsLong).
    template <class Tag, class C>
    void methodWithResult(const char* scriptName, const char* nativeName, C,
                          std::source_location at = std::source_location::current()) {
        fixed<C, Tag, false>(scriptName, nativeName, 0, at);
    }
    // Default-argument form: the trailing Count parameters may be left out.
    template <class C, std::size_t Count, auto... Values>
    void method(const char* scriptName, const char* nativeName, C, Defaults<Count, Values...>,
                std::source_location at = std::source_location::current()) {
        constexpr unsigned n = arityOf<C, true>();
        add(scriptName, &defaultsRow<M, T, C, void, Count, Values...>, n - unsigned(Count),
            &entry(scriptName, nativeName, n - unsigned(Count), false, true, int(at.line())), false);
    }
    template <class C, std::size_t Count, auto... Values>
    void method(const char* scriptName, C, Defaults<Count, Values...> d,
                std::source_location at = std::source_location::current()) {
        method(scriptName, scriptName, C{}, d, at);
    }
    // Ordered alternatives.
    template <class... C>
    void method(const char* scriptName, const char* nativeName, Overloads<C...>,
                std::source_location at = std::source_location::current()) {
        constexpr unsigned n = std::min({arityOf<C, true>()...});
        add(scriptName, &overloadedRow<M, T, void, C...>, n,
            &entry(scriptName, nativeName, n, false, false, int(at.line())), false);
    }
    // A row whose native takes a parameter without a script form: it always fails.
    template <class C>
    void unavailable(const char* scriptName, const char* nativeName, C,
                     std::source_location at = std::source_location::current()) {
        constexpr unsigned n = arityOf<C, true>();
        add(scriptName, &unavailableRow<M, T, C>, n,
            &entry(scriptName, nativeName, n, false, true, int(at.line())), false);
    }

    // Statics: count messages without numbers.
    template <class C>
    requires isCallable<C>
    void staticMethod(const char* scriptName, C, std::source_location at = std::source_location::current()) {
        staticMethod(scriptName, scriptName, C{}, at);
    }
    template <class C>
    requires isCallable<C>
    void staticMethod(const char* scriptName, const char* nativeName, C,
                      std::source_location at = std::source_location::current()) {
        fixed<C, void, true>(scriptName, nativeName, 0, at);
    }
    // Static default-argument form: the count message without numbers.
    template <class C, std::size_t Count, auto... Values>
    void staticMethod(const char* scriptName, const char* nativeName, C, Defaults<Count, Values...>,
                      std::source_location at = std::source_location::current()) {
        constexpr unsigned n = arityOf<C, false>();
        add(scriptName, &defaultsRow<M, void, C, void, Count, Values...>, n - unsigned(Count),
            &entry(scriptName, nativeName, n - unsigned(Count), true, false, int(at.line())), true);
    }
    template <class... C>
    void staticMethod(const char* scriptName, const char* nativeName, Overloads<C...>,
                      std::source_location at = std::source_location::current()) {
        constexpr unsigned n = std::min({arityOf<C, false>()...});
        add(scriptName, &overloadedRow<M, void, void, C...>, n,
            &entry(scriptName, nativeName, n, true, false, int(at.line())), true);
    }

private:
    template <class C, class Tag, bool IsStatic>
    void fixed(const char* scriptName, const char* nativeName, unsigned flags, std::source_location at) {
        using Cls = std::conditional_t<IsStatic, void, T>;
        constexpr unsigned n = arityOf<C, !IsStatic>();
        add(scriptName, &fixedRow<M, Cls, C, Tag>, n,
            &entry(scriptName, nativeName, n, IsStatic, !IsStatic && !(flags & CountWithoutNumbers),
                   int(at.line())),
            IsStatic, (flags & ReplacedByHand) != 0);
    }
};

// The plain functions of a module, as static rows on its namespace object: binding names are
// the prefix and the native name ("JSB_" + "cpvadd").
template <class M>
class FunctionsBuilder : public ClassBuilder<M, NamespaceFunctions> {
public:
    explicit FunctionsBuilder(ModuleContext& module) : ClassBuilder<M, NamespaceFunctions>(module) {
        ClassSlot<M, NamespaceFunctions>::descriptor.isNamespace = true;
    }
};

// The prototype a table class made in the current world, by native type (the hand-written
// layer adds or replaces functions on it); null when the type is not registered.
JSObject* prototypeOf(const char* typeName);
template <class T>
JSObject* prototypeOf() {
    return prototypeOf(typeid(T).name());
}

// Defines one hand-written function on a prototype or constructor; the table's attributes.
bool defineTableFunction(JSContext* cx, JS::HandleObject target, const char* name, JSNative native,
                         unsigned nargs);

// A hand-written function for the prototype of a table class, by native type name.
struct PrototypeFunction {
    const char* typeName;
    const char* name;
    JSNative native;
    unsigned nargs;
};
// Defines them in order with the table's attributes; false at the first prototype missing or
// definition failing.
bool definePrototypeFunctions(JSContext* cx, const PrototypeFunction* functions, size_t count);

} // namespace kite::bind

// A class table: KITE_CLASS(CoreModule, kite::Touch, declareTouch) { c.method(...); ... }, with
// Self naming the class in its rows; KITE_CLASS_DECL declares it for the registration list.
#define KITE_CLASS_DECL(Module, Type, Function)                                                              \
    void Function([[maybe_unused]] ::kite::bind::ClassBuilder<Module, Type>& c)
#define KITE_CLASS(Module, Type, Function)                                                                   \
    struct Function##Table {                                                                                 \
        using Self = Type;                                                                                   \
        static void declare(::kite::bind::ClassBuilder<Module, Type>& c);                                    \
    };                                                                                                       \
    KITE_CLASS_DECL(Module, Type, Function) {                                                                \
        Function##Table::declare(c);                                                                         \
    }                                                                                                        \
    void Function##Table::declare([[maybe_unused]] ::kite::bind::ClassBuilder<Module, Type>& c)
