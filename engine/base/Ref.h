#pragma once

#include <cstdint>

namespace kite {

struct WeakRefControl;

// Root of every shared engine object. A new object holds one reference, owned by its
// creator; the last release() deletes it.
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++_referenceCount; }
    // No guard against over-release: that is a caller error.
    void release() {
        if (--_referenceCount == 0) {
            clearWeakReferences();
            delete this;
        }
    }
    // Hands one reference to the current autorelease pool; the count is unchanged.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return _referenceCount; }
    uint32_t getObjectId() const { return _id; }

    // Script host bookkeeping.
    int32_t _scriptId = 0;
    void* _scriptObject = nullptr;

protected:
    uint32_t _referenceCount = 1;
    uint32_t _id;

private:
    friend class WeakRefBase;
    // Weak references (base/WeakRef.h) read null from here on; run before the derived parts go.
    void clearWeakReferences();

    WeakRefControl* _weakControl = nullptr;
};

} // namespace kite
