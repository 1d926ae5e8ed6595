/*
 * Checks that a name registered through a TInfo entry leads to its creator function, and that a
 * name without a usable creator gives null. Constructing a TInfo performs the registration, and
 * the factory is one shared instance, so each test uses names of its own.
 */
#include "base/ObjectFactory.h"
#include "support/CountedRef.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

// Two distinct types let a dynamic_cast tell which creator made an object.
struct First : test::CountedRef {};
struct Second : test::CountedRef {};
Ref* createFirst() {
    return new First();
}
Ref* createSecond() {
    return new Second();
}

// Registered before main, as the widget and reader classes register themselves.
const ObjectFactory::TInfo kStaticEntry("StaticWidget", &createFirst);

TEST(ObjectFactory, StaticEntryRegistersBeforeMain) {
    Ref* object = ObjectFactory::getInstance()->createObject("StaticWidget");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<First*>(object), nullptr);
    // The caller owns the created object and gives up that reference here.
    object->release();
}

TEST(ObjectFactory, FirstRegistrationOfANameStays) {
    ObjectFactory::TInfo first("Twice", &createFirst);
    ObjectFactory::TInfo second("Twice", &createSecond);
    Ref* object = ObjectFactory::getInstance()->createObject("Twice");
    // The cast succeeds only if the second registration was ignored.
    EXPECT_NE(dynamic_cast<First*>(object), nullptr);
    object->release();
}

TEST(ObjectFactory, UnknownNameGivesNullAndDoesNotBlockALaterRegistration) {
    // A failed lookup must not leave an entry behind: as the first registration of a name stays,
    // it would shut out the real one below.
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("Late"), nullptr);
    EXPECT_FALSE(ObjectFactory::getInstance()->isRegistered("Late"));
    ObjectFactory::TInfo late("Late", &createSecond);
    Ref* object = ObjectFactory::getInstance()->createObject("Late");
    EXPECT_NE(dynamic_cast<Second*>(object), nullptr);
    object->release();
}

TEST(ObjectFactory, EntryWithoutCreatorGivesNull) {
    ObjectFactory::TInfo empty("NoCreator", nullptr);
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("NoCreator"), nullptr);
}

TEST(ObjectFactory, CreatorOfANameIsItsFirstRegistrationsOrNull) {
    ObjectFactory::TInfo first("Asked", &createFirst);
    ObjectFactory::TInfo second("Asked", &createSecond);
    ObjectFactory::TInfo empty("AskedWithoutCreator", nullptr);
    const struct {
        const char* name;
        ObjectFactory::Instance creator;
    } cases[] = {{"Asked", &createFirst}, {"AskedWithoutCreator", nullptr}, {"NeverRegistered", nullptr}};
    // Null is the answer both for an entry without a creator and for an unknown name, so creatorOf
    // alone does not distinguish them.
    for (const auto& c : cases)
        EXPECT_EQ(ObjectFactory::getInstance()->creatorOf(c.name), c.creator) << c.name;
    // Asking registers nothing.
    EXPECT_FALSE(ObjectFactory::getInstance()->isRegistered("NeverRegistered"));
}

} // namespace
} // namespace kite
