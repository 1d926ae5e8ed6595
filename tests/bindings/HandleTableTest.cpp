// The handle table and the handle records: stacking, removal, the table coming and going, weak
// entries that follow their objects through a compacting collection.
#include "ScriptHarness.h"

#include "bindings/HandleTable.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// The reserved slot gives an object of this class room for its handle record, and the class
// extension is where an engine class supplies its hook for moved objects.
const JSClass kHandleProbeClass = {"HandleProbe", JSCLASS_HAS_RESERVED_SLOTS(1),  nullptr,
                                   nullptr,       &script::kHandleClassExtension, nullptr};

class HandleTableTest : public ::testing::Test {
protected:
    JSContext* cx() const { return harness.cx(); }
    // Returns an unrooted pointer, so a caller that needs the object past the next allocation has
    // to root it.
    JSObject* make() { return JS_NewObject(cx(), &kHandleProbeClass); }
    void collect() {
        JS::PrepareForFullGC(cx());
        JS::NonIncrementalGC(cx(), JS::GCOptions::Shrink, JS::GCReason::API);
    }

    ScriptHarness harness;
    // Only the address matters: it stands for a native object and serves as the key, and the
    // integer is never read.
    int libraryObject = 0;
    void* handle = &libraryObject;
};

TEST_F(HandleTableTest, RegistrationsStackAndTheTableGoesWithTheLast) {
    EXPECT_EQ(jsb_get_jsobject_for_proxy(handle), nullptr);
    // The lookup just above must not have created a table as a side effect.
    EXPECT_FALSE(script::handleTableExists());
    JS::RootedObject a(cx(), make()), b(cx(), make());
    jsb_set_jsobject_for_proxy(a, handle);
    jsb_set_jsobject_for_proxy(b, handle);
    // The latest registration wins. Deleting pops `b` and uncovers `a`; the second deletion leaves
    // the handle without an entry.
    EXPECT_EQ(jsb_get_jsobject_for_proxy(handle), b.get());
    jsb_del_jsobject_for_proxy(handle);
    EXPECT_EQ(jsb_get_jsobject_for_proxy(handle), a.get());
    jsb_del_jsobject_for_proxy(handle);
    EXPECT_EQ(jsb_get_jsobject_for_proxy(handle), nullptr);
    EXPECT_FALSE(script::handleTableExists());
    jsb_del_jsobject_for_proxy(handle); // nothing left: nothing happens
    EXPECT_FALSE(script::handleTableExists());
}

TEST_F(HandleTableTest, EntriesAreWeakAndFollowMovedObjects) {
    int other = 0;
    JS::RootedObject kept(cx(), make());
    jsb_set_jsobject_for_proxy(kept, handle);
    jsb_set_jsobject_for_proxy(make(), &other); // nothing else holds it
    for (int i = 0; i < 3; ++i) collect();
    // The collector updates the root `kept` itself, so equality means that the table's entry was
    // updated to the same address.
    EXPECT_EQ(jsb_get_jsobject_for_proxy(handle), kept.get()) << "found at the object's new address";
    EXPECT_EQ(jsb_get_jsobject_for_proxy(&other), nullptr) << "a collected object's entry goes";
    jsb_del_jsobject_for_proxy(handle);
    // The entry for `other` went with its object, so deleting this one empties the table.
    EXPECT_FALSE(script::handleTableExists());
}

TEST_F(HandleTableTest, RecordsLiveInTheSlotUntilDeleted) {
    JS::RootedObject object(cx(), make());
    jsb_set_c_proxy_for_jsobject(object, handle, 1);
    jsb_c_proxy_s* record = jsb_get_c_proxy_for_jsobject(object);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, 1u);
    EXPECT_EQ(record->handle, handle);
    collect();
    // The record is fetched again after the collection, and its own object pointer must match the
    // updated root.
    EXPECT_EQ(jsb_get_c_proxy_for_jsobject(object)->jsobj.get(), object.get())
        << "the record follows its object";
    jsb_del_c_proxy_for_jsobject(object);
    EXPECT_EQ(jsb_get_c_proxy_for_jsobject(object), nullptr);
    jsb_del_c_proxy_for_jsobject(object); // a second call finds nothing
    JS::RootedObject plain(cx(), JS_NewPlainObject(cx()));
    jsb_set_c_proxy_for_jsobject(plain, handle, 0);
    EXPECT_EQ(jsb_get_c_proxy_for_jsobject(plain), nullptr) << "objects of other classes get no record";
}

} // namespace
} // namespace kite::test
