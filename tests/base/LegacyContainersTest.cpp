/*
 * Checks reference counts, cloning, lookup and visiting for __String, __Array and __Dictionary.
 * Objects from create and clone belong to the pool that the fixture opens, while objects made
 * directly by a test let it watch counts and deaths. A test that puts local objects into a
 * container takes them out before it returns. Locals die with the test body and the pool releases
 * the container only afterwards, so a container still holding them would then release dead
 * objects.
 */
#include "base/AutoreleasePool.h"
#include "base/DataVisitor.h"
#include "base/LegacyArray.h"
#include "base/LegacyDictionary.h"
#include "base/LegacyString.h"

#include "support/CountedRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::CountedRef;

// Everything created during a test is autoreleased into this pool and released when it closes.
class LegacyContainersTest : public ::testing::Test {
protected:
    // Releases the pool's objects at once, so a test can see which of them live on through other
    // references.
    void drainPool() { pool->clear(); }

    std::unique_ptr<AutoreleasePool> pool = std::make_unique<AutoreleasePool>("legacy containers test");
    std::vector<int> deaths;
};

// A clonable object that is not one of the legacy containers.
class Sheep : public Ref, public Clonable {
public:
    Sheep* clone() const override {
        // A new object starts with one reference, and autorelease leaves that one to the pool. The
        // caller need not release the copy, and a container that keeps it takes a reference of its
        // own.
        auto* copy = new Sheep();
        copy->autorelease();
        return copy;
    }
};

// ---- __String

TEST_F(LegacyContainersTest, StringEqualityNeedsTheSameKindAndBytes) {
    __String* ab = __String::create("ab");
    // The text "ab\0" is three bytes long with a zero at the end. A comparison that stops at the
    // first zero would call it equal to "ab". Null and objects of another kind are merely unequal.
    struct Case {
        const Ref* other;
        bool equal;
    } cases[] = {
        {__String::create("ab"), true},
        {__String::create("abc"), false},
        {__String::create(std::string("ab\0", 3)), false},
        {__Array::create(), false},
        {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ab->isEqual(c.other), c.equal);
    EXPECT_EQ(ab->compare("ab"), 0);
    EXPECT_LT(ab->compare("b"), 0);
}

TEST_F(LegacyContainersTest, StringValues) {
    // Numbers are read from the front as far as they go: "42abc" gives 42, and "  -7.5" gives -7
    // as an int, cut towards zero. As a bool, the empty text, "0" and "false" are false, and the
    // other texts here are true.
    struct Case {
        const char* text;
        int intValue;
        float floatValue;
        bool boolValue;
    } cases[] = {
        {"", 0, 0.0f, false},
        {"0", 0, 0.0f, false},
        {"false", 0, 0.0f, false},
        {"true", 0, 0.0f, true},
        {"42abc", 42, 42.0f, true},
        {"  -7.5", -7, -7.5f, true},
        {"1.123456789", 1, 1.1234567f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const __String* string = __String::create(c.text);
        EXPECT_EQ(string->intValue(), c.intValue);
        EXPECT_FLOAT_EQ(string->floatValue(), c.floatValue);
        EXPECT_EQ(string->boolValue(), c.boolValue);
        EXPECT_EQ(string->length(), static_cast<int>(strlen(c.text)));
    }
}

TEST_F(LegacyContainersTest, StringCreationIsAutoreleased) {
    __String* formatted = __String::createWithFormat("%d-%s", 7, "x");
    EXPECT_STREQ(formatted->getCString(), "7-x");
    // The pool owns this single reference, so the pointer is good until the pool is cleared,
    // unless someone retains the object.
    EXPECT_EQ(formatted->getReferenceCount(), 1u);
    EXPECT_TRUE(pool->contains(formatted));

    // The copy is a separate object with equal text, and it belongs to the pool as well.
    __String* copy = formatted->clone();
    EXPECT_NE(copy, formatted);
    EXPECT_TRUE(copy->isEqual(formatted));
    EXPECT_TRUE(pool->contains(copy));
}

// ---- __Array

TEST_F(LegacyContainersTest, ArrayHoldsOneReferencePerElement) {
    __Array* array = __Array::create();
    EXPECT_EQ(array->capacity(), 7);
    auto* a = new CountedRef(&deaths, 1);
    auto* b = new CountedRef(&deaths, 2);
    // `a` goes in twice, and each place in the array takes a reference of its own.
    for (Ref* object : {static_cast<Ref*>(a), static_cast<Ref*>(b), static_cast<Ref*>(a)})
        array->addObject(object);
    // Gives up the test's own references: `a` goes from 3 to 2, one for each of its places, and
    // `b` from 2 to 1.
    a->release();
    b->release();
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // For an object held twice, the first index counts.
    EXPECT_EQ(array->getIndexOfObject(a), 0);
    EXPECT_EQ(array->lastObject(), a);
    EXPECT_EQ(array->objectAtIndex(3), nullptr);

    array->removeObject(a, false); // the first a leaves without its release
    EXPECT_EQ(array->objectAtIndex(0), b);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // The reference of the place that was removed now has to be released here. After that `a` has
    // just the one for its last place.
    a->release();

    // This second reference carries the array past the clearing of the pool. The release below is
    // then the last one.
    array->retain();
    drainPool();
    EXPECT_TRUE(deaths.empty());
    array->release(); // the destructor releases the elements
    EXPECT_EQ(deaths.size(), 2u);
}

TEST_F(LegacyContainersTest, ArrayInsertAndRemoveByIndex) {
    __Array* array = __Array::create();
    // Locals keep their own first reference, so the array's releases bring the count back to 1 and
    // never delete an object that is not on the heap.
    CountedRef first, second, inserted;
    array->addObject(&first);
    array->addObject(&second);
    // Moves `second` from index 1 to index 2, so three elements are expected.
    array->insertObject(&inserted, 1);
    ASSERT_EQ(array->count(), 3);
    EXPECT_EQ(array->objectAtIndex(1), &inserted);

    // The gap closes and the array gives back its reference to `inserted`.
    array->removeObjectAtIndex(1);
    array->removeObjectAtIndex(7); // missing: ignored
    EXPECT_EQ(inserted.getReferenceCount(), 1u);
    EXPECT_EQ(array->count(), 2);
    array->removeAllObjects();
    EXPECT_EQ(first.getReferenceCount(), 1u);
    EXPECT_FALSE(array->containsObject(&first));
}

TEST_F(LegacyContainersTest, ArrayCloneKeepsOnlyClonableElements) {
    __Array* array = __Array::create();
    CountedRef plain;
    __String* text = __String::create("t");
    array->addObject(text);
    array->addObject(&plain);
    array->addObject(__Array::create());

    __Array* copy = array->clone();
    // `plain` cannot be cloned and is left out, so the nested array moves up from index 2 to index
    // 1.
    ASSERT_EQ(copy->count(), 2);
    EXPECT_EQ(copy->capacity(), 3) << "sized to the source's count";
    // The clone is deep: its string is a new object with the same text, not another reference to
    // the old one.
    EXPECT_NE(copy->objectAtIndex(0), text);
    EXPECT_TRUE(text->isEqual(copy->objectAtIndex(0)));
    EXPECT_NE(dynamic_cast<__Array*>(copy->objectAtIndex(1)), nullptr);
    // An empty source has a count of 0, but the copy still gets room for one element.
    EXPECT_EQ(__Array::create()->clone()->capacity(), 1);
    array->removeAllObjects();
}

// ---- __Dictionary

TEST_F(LegacyContainersTest, DictionarySameObjectTwiceChangesNothing) {
    __Dictionary* dictionary = __Dictionary::create();
    CountedRef object;
    dictionary->setObject(&object, "key");
    dictionary->setObject(&object, "key");
    // One reference is the test's and one the dictionary's. A second setObject that retained again
    // would make it 3.
    EXPECT_EQ(object.getReferenceCount(), 2u);
    EXPECT_EQ(dictionary->count(), 1u);
    dictionary->removeObjectForKey("key");
    // Removing a key that is not there does nothing, so the count below reflects one removal only.
    dictionary->removeObjectForKey("missing");
    EXPECT_EQ(object.getReferenceCount(), 1u);
}

// The old object dies only once its successor is stored: its destructor sees the new one.
class Predecessor : public Ref {
public:
    Predecessor(const __Dictionary* dictionary, Ref** seen) : _dictionary(dictionary), _seen(seen) {}
    // Runs in the middle of setObject and looks the key up in the same dictionary. It would find
    // null if the old entry had been removed first, or this dying object if it were released
    // before the new one is stored.
    ~Predecessor() override { *_seen = _dictionary->objectForKey("key"); }

private:
    const __Dictionary* _dictionary;
    Ref** _seen;
};

TEST_F(LegacyContainersTest, DictionaryReplacementReleasesTheOldObjectAfterStoringTheNew) {
    __Dictionary* dictionary = __Dictionary::create();
    Ref* seen = nullptr;
    auto* old = new Predecessor(dictionary, &seen);
    dictionary->setObject(old, "key");
    // Leaves the dictionary with the only reference, so replacing the object destroys it at once.
    old->release();

    CountedRef successor;
    dictionary->setObject(&successor, "key");
    EXPECT_EQ(seen, &successor);
    EXPECT_EQ(successor.getReferenceCount(), 2u);
    dictionary->removeAllObjects();
}

TEST_F(LegacyContainersTest, DictionaryKeyKindIsFixedByTheFirstInsertion) {
    __Dictionary* byName = __Dictionary::create();
    CountedRef object;
    byName->setObject(&object, "a");
    byName->setObject(&object, intptr_t{1}); // the other kind: ignored
    EXPECT_EQ(byName->count(), 1u);
    EXPECT_EQ(byName->objectForKey(intptr_t{1}), nullptr);
    byName->removeAllObjects();
    // Emptying the dictionary does not reset the kind of its keys.
    EXPECT_EQ(byName->getKeyType(), __Dictionary::KeyType::String);
    EXPECT_EQ(object.getReferenceCount(), 1u);

    __Dictionary* byNumber = __Dictionary::create();
    // Negative keys and 0 are ordinary keys, and 1 << 40 needs more than 32 bits, so keys must
    // keep their full width.
    for (intptr_t key : {intptr_t{-5}, intptr_t{0}, intptr_t{1} << 40}) byNumber->setObject(&object, key);
    byNumber->setObject(&object, "a");
    EXPECT_EQ(byNumber->allIntKeys(), (std::vector<intptr_t>{-5, 0, intptr_t{1} << 40}));
    EXPECT_TRUE(byNumber->allStringKeys().empty());
    EXPECT_EQ(byNumber->objectForKey(intptr_t{0}), &object);
    byNumber->removeObjectForKey(intptr_t{0});
    EXPECT_EQ(byNumber->allIntKeys(), (std::vector<intptr_t>{-5, intptr_t{1} << 40}));
    byNumber->removeAllObjects();
}

TEST_F(LegacyContainersTest, DictionaryKeepsLongKeysWhole) {
    // Keys that share their last 256 characters must stay apart.
    const std::string tail(300, 'k');
    const std::string first = "1" + tail, second = "2" + tail;
    __Dictionary* dictionary = __Dictionary::create();
    CountedRef one, two;
    dictionary->setObject(&one, first);
    dictionary->setObject(&two, second);
    EXPECT_EQ(dictionary->count(), 2u);
    EXPECT_EQ(dictionary->objectForKey(first), &one);
    EXPECT_EQ(dictionary->objectForKey(second), &two);
    // The shared part by itself is not a key, so a lookup must not match on the end of a longer
    // one.
    EXPECT_EQ(dictionary->objectForKey(tail), nullptr);
    EXPECT_EQ(dictionary->allStringKeys(), (std::vector<std::string>{first, second}));
    dictionary->removeAllObjects();
}

TEST_F(LegacyContainersTest, DictionaryCloneCopiesClonableObjectsUnderTheSameKeys) {
    __Dictionary* dictionary = __Dictionary::create();
    CountedRef plain;
    __String* text = __String::create("v");
    dictionary->setObject(text, "text");
    dictionary->setObject(&plain, "plain");
    dictionary->setObject(new Sheep(), "sheep");
    // The new Sheep has one reference from `new` and one from the dictionary. This gives up the
    // first, so the dictionary alone keeps it.
    dictionary->objectForKey("sheep")->release();

    __Dictionary* copy = dictionary->clone();
    // The keys come back in the order of insertion, since sorted they would begin with "sheep".
    // "plain" is gone with its object, which cannot be cloned.
    EXPECT_EQ(copy->allStringKeys(), (std::vector<std::string>{"text", "sheep"}));
    EXPECT_TRUE(text->isEqual(copy->objectForKey("text")));
    EXPECT_NE(copy->objectForKey("text"), text);
    // Cloning depends on the Clonable interface and not on a fixed list of container types, so a
    // class defined by the test is copied too.
    EXPECT_NE(dynamic_cast<Sheep*>(copy->objectForKey("sheep")), nullptr);
    EXPECT_NE(copy->objectForKey("sheep"), dictionary->objectForKey("sheep"));
    dictionary->removeAllObjects();
}

// ---- visitors

class KindRecorder : public DataVisitor {
public:
    // Each overload adds its own letter, so the string shows both which one ran and in what order.
    void visit(const __String*) override { kinds += 's'; }
    void visit(const __Array*) override { kinds += 'a'; }
    void visit(const __Dictionary*) override { kinds += 'd'; }
    std::string kinds;
};

TEST_F(LegacyContainersTest, EachKindVisitsItsOwnOperation) {
    KindRecorder recorder;
    // The caller does not name the kind: each object picks the overload for its own type. Visiting
    // a dictionary, a string and an array in turn gives "dsa".
    __Dictionary::create()->acceptVisitor(recorder);
    __String::create("")->acceptVisitor(recorder);
    __Array::create()->acceptVisitor(recorder);
    EXPECT_EQ(recorder.kinds, "dsa");
}

} // namespace
} // namespace kite
