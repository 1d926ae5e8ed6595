/*
 * Checks that a WeakRef follows a reference-counted object without keeping it alive and reads null
 * once the object dies. The tests end an object by release or by delete, and vary which side goes
 * first.
 */
#include "base/WeakRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kite {
namespace {

// Reads its own weak reference while it is being destroyed.
class SelfObserver : public Ref {
public:
    ~SelfObserver() override {
        // Runs before the base destructor, so a null here means the references were cleared before
        // destruction began.
        if (seenInDestructor) *seenInDestructor = observer ? observer->get() : nullptr;
    }
    WeakRef<SelfObserver>* observer = nullptr;
    SelfObserver** seenInDestructor = nullptr;
};

TEST(WeakRef, ReadsTheObjectWhileItLivesAndNullOnceItDies) {
    auto* object = new Ref();
    WeakRef<Ref> weak(object);
    WeakRef<Ref> copy = weak;
    WeakRef<Ref> assigned;
    assigned = copy;
    EXPECT_EQ(weak.get(), object);
    EXPECT_EQ(assigned.get(), object);
    // A new object starts at a count of one, so the single release below destroys it.
    EXPECT_EQ(object->getReferenceCount(), 1u) << "never retained";
    object->release();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(assigned);
}

TEST(WeakRef, ReferencesDyingFirstLeaveTheObjectUntouched) {
    auto* object = new Ref();
    {
        WeakRef<Ref> first(object);
        auto second = std::make_unique<WeakRef<Ref>>(object);
        second.reset();
        EXPECT_EQ(first.get(), object);
    }
    // A new reference after all earlier ones went works as the first one did.
    WeakRef<Ref> later(object);
    EXPECT_EQ(later.get(), object);
    object->release();
    EXPECT_EQ(later.get(), nullptr);
}

TEST(WeakRef, IsNullAlreadyInsideTheDerivedDestructor) {
    auto* object = new SelfObserver();
    WeakRef<SelfObserver> weak(object);
    // Starts non-null, so the null expected below must come from the destructor.
    SelfObserver* seen = object;
    object->observer = &weak;
    object->seenInDestructor = &seen;
    object->release();
    EXPECT_EQ(seen, nullptr);
}

TEST(WeakRef, ResetMovesToAnotherObjectOrToNone) {
    auto* a = new Ref();
    auto* b = new Ref();
    WeakRef<Ref> weak(a);
    weak.reset(b);
    // The reference has moved on, so the death of a must not clear it.
    a->release();
    EXPECT_EQ(weak.get(), b);
    weak.reset();
    EXPECT_EQ(weak.get(), nullptr);
    b->release();
    weak.reset(nullptr);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(WeakRef, ObjectsDeletedWithoutReleaseClearTheirReferencesToo) {
    auto* object = new Ref();
    WeakRef<Ref> weak(object);
    delete object;
    EXPECT_EQ(weak.get(), nullptr);
}

} // namespace
} // namespace kite
