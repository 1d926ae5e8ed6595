// The look-ups that remember what they found: the class a returned native's object gets (kept per
// call site until the type map changes) and the cast of a stored native to a binding's class
// (kept for a few dynamic types).
#include "HostFixture.h"

#include "bindings/Proxy.h"
#include "bindings/table/RefCast.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {
namespace {

using ProxyLookupCache = HostFixture;

class CacheBase : public Ref {};
class CacheChild : public CacheBase {};

// Ref is not the first base of these: a cast must move the pointer.
struct CacheFront {
    virtual ~CacheFront() = default;
    int front = 0;
};
class CacheOffsetA : public CacheFront, public CacheBase {};
class CacheOffsetB : public CacheFront, public CacheBase {};
class CacheOffsetC : public CacheFront, public CacheChild {};
class CacheOther : public Ref {};

const JSClass kCacheBaseClass = {"CacheBase", JSCLASS_HAS_RESERVED_SLOTS(1),       nullptr,
                                 nullptr,     &kite::script::kBoundClassExtension, nullptr};
const JSClass kCacheChildClass = {"CacheChild", JSCLASS_HAS_RESERVED_SLOTS(1),       nullptr,
                                  nullptr,      &kite::script::kBoundClassExtension, nullptr};

// The class name of the object a returned native gets (the same call site each time).
std::string classOfNewCacheObject(JSContext* cx, CacheBase* native) {
    js_proxy* proxy = js_get_or_create_proxy(cx, native);
    return proxy ? JS::GetClass(proxy->obj.get())->name : "<none>";
}

void registerCacheClass(JSContext* cx, const char* typeName, const JSClass* jsclass) {
    JS::RootedObject proto(cx, JS_NewPlainObject(cx));
    JS::RootedObject parent(cx);
    jsb_register_type_class(typeName, jsclass, proto, parent);
}

TEST_F(ProxyLookupCache, AClassRegisteredAfterAFallbackIsUsed) {
    registerCacheClass(cx(), typeid(CacheBase).name(), &kCacheBaseClass);
    auto* first = new CacheChild;
    auto* second = new CacheChild;
    EXPECT_EQ(classOfNewCacheObject(cx(), first), "CacheBase")
        << "an unregistered type gets the static type's class";
    registerCacheClass(cx(), typeid(CacheChild).name(), &kCacheChildClass);
    EXPECT_EQ(classOfNewCacheObject(cx(), second), "CacheChild") << "the look-up kept from before was used";
    first->release();
    second->release();
}

TEST_F(ProxyLookupCache, ANewWorldsClassesAreUsed) {
    registerCacheClass(cx(), typeid(CacheBase).name(), &kCacheBaseClass);
    auto* before = new CacheBase;
    EXPECT_EQ(classOfNewCacheObject(cx(), before), "CacheBase");
    // The old world's entries are freed; under the sanitizers a kept one would be read here.
    host()->createGlobalContext();
    auto* after = new CacheBase;
    EXPECT_EQ(classOfNewCacheObject(cx(), after), "<none>") << "no class registered in the new world";
    registerCacheClass(cx(), typeid(CacheBase).name(), &kCacheChildClass);
    EXPECT_EQ(classOfNewCacheObject(cx(), after), "CacheChild") << "the new world's class";
    before->release();
    after->release();
}

TEST_F(ProxyLookupCache, CastsStayRightAcrossMoreTypesThanTheCacheHolds) {
    CacheBase base;
    CacheChild child;
    CacheOffsetA a;
    CacheOffsetB b;
    CacheOffsetC c;
    CacheOther other;
    struct Case {
        Ref* stored;
        CacheBase* asBase;   // what dynamic_cast gives
        CacheChild* asChild; // the same
    };
    const Case cases[] = {
        {&base, &base, nullptr},
        {&child, &child, &child},
        {static_cast<CacheBase*>(&a), &a, nullptr},
        {static_cast<CacheBase*>(&b), &b, nullptr},
        {static_cast<CacheChild*>(&c), &c, &c},
        {&other, nullptr, nullptr},
    };
    // Round after round, so that every type leaves the cache and comes back.
    for (int round = 0; round < 3; ++round) {
        for (const Case& test : cases) {
            EXPECT_EQ(bind::refCast<CacheBase>(test.stored), test.asBase) << "round " << round;
            EXPECT_EQ(bind::refCast<CacheChild>(test.stored), test.asChild) << "round " << round;
        }
    }
    // Several objects of one cached type, at other addresses.
    CacheOffsetA more[3];
    for (CacheOffsetA& object : more)
        EXPECT_EQ(bind::refCast<CacheBase>(static_cast<CacheBase*>(&object)), &object);
}

} // namespace
} // namespace kite::test
