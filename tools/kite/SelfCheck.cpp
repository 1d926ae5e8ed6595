#include "SelfCheck.h"

#include "kite.h"

#include <cstdlib>
#include <string>

namespace kite::cli {

namespace {

struct Counted : Ref {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

int check(bool ok, const char* what) {
    kite::log("%s %s", ok ? "ok  " : "FAIL", what);
    return ok ? 0 : 1;
}

int checkObjects() {
    int failures = 0;
    {
        auto* kept = new Counted();
        kept->autorelease();
        Vector<Counted*> owners;
        owners.pushBack(kept);
        for (int i = 0; i < 100; ++i) (new Counted())->autorelease();
        PoolManager::getInstance()->getCurrentPool()->clear();
        failures += check(Counted::alive == 1 && kept->getReferenceCount() == 1,
                          "autorelease pool: 100 unowned objects freed, the owned one kept");
    }
    failures += check(Counted::alive == 0, "kite::Vector released its element");
    return failures;
}

int checkValues() {
    ValueMap map;
    map["name"] = Value("kite");
    map["frames"] = Value(ValueVector{Value(1), Value(2.5f)});
    Value value(map);
    Value copy = value;
    copy.asValueMap()["name"] = Value("changed");
    return check(value.asValueMap()["name"].asString() == "kite" &&
                     value.asValueMap()["frames"].asValueVector()[1].asString() == "2.5000000",
                 "values: deep copies and conversions");
}

int checkGeometry() {
    Rect rect = RectFromString("{{1,2},{3,4}}");
    Mat4 m;
    Mat4::createTranslation(5, 6, 0, &m);
    Mat4 inverse = m.getInversed();
    Vec3 p(5, 6, 0);
    inverse.transformPoint(&p);
    return check(rect.equals(Rect(1, 2, 3, 4)) && p.equals(Vec3::ZERO),
                 "geometry: rect text parsed, matrix inverted");
}

int checkText() {
    std::u16string utf16;
    std::string back;
    bool utf = StringUtils::UTF8ToUTF16("k\xC3\xAFte \xF0\x9F\x98\x80", utf16) &&
               StringUtils::UTF16ToUTF8(utf16, back);
    unsigned char* decoded = nullptr;
    int length = base64Decode(reinterpret_cast<const unsigned char*>("a2l0ZQ=="), 8, &decoded);
    bool base64 = length == 4 && std::string(reinterpret_cast<char*>(decoded), 4) == "kite";
    free(decoded);
    return check(utf && back == "k\xC3\xAFte \xF0\x9F\x98\x80" && base64,
                 "text: UTF-8/UTF-16 round trip, Base64");
}

} // namespace

int runSelfCheck() {
    kite::log("%s self-check", engineVersion());
    int failures = checkObjects() + checkValues() + checkGeometry() + checkText();
    kite::log("self-check done: %d failure(s)", failures);
    return failures;
}

} // namespace kite::cli
