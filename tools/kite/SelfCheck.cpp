#include "SelfCheck.h"

#include "kite.h"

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

} // namespace

int runSelfCheck() {
    kite::log("%s self-check", engineVersion());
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

    kite::log("self-check done: %d failure(s)", failures);
    return failures;
}

} // namespace kite::cli
