#pragma once

#include "base/Ref.h"

#include <cstdint>

namespace kite {

// Shared by an object and its weak references; lives while either side needs it.
struct WeakRefControl {
    Ref* object = nullptr;
    uint32_t references = 0;
};

// A pointer that neither retains its object nor dangles: it reads null once the object has
// begun to be destroyed. Main thread only, like the objects.
class WeakRefBase {
public:
    WeakRefBase() = default;
    explicit WeakRefBase(Ref* object) { attach(object); }
    WeakRefBase(const WeakRefBase& other) { share(other._control); }
    WeakRefBase& operator=(const WeakRefBase& other);
    ~WeakRefBase() { detach(); }

    Ref* getRef() const { return _control ? _control->object : nullptr; }
    void resetRef(Ref* object);

    // Called by Ref when the object dies.
    static void objectDied(WeakRefControl* control);

private:
    void attach(Ref* object);
    void share(WeakRefControl* control);
    void detach();

    WeakRefControl* _control = nullptr;
};

template <typename T>
class WeakRef : private WeakRefBase {
public:
    WeakRef() = default;
    WeakRef(T* object) : WeakRefBase(object), _object(object) {}

    // Null once the object has died (or when none was set).
    T* get() const { return getRef() ? _object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset(T* object = nullptr) {
        resetRef(object);
        _object = object;
    }

private:
    T* _object = nullptr;
};

} // namespace kite
