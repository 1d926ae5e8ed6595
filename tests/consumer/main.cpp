/*
 * Uses the engine through its public header alone and exits 0 when the version string matches,
 * otherwise 1.
 */
#include <kite.h>

#include <cstring>

int main() {
    auto* object = new kite::__String("consumer");
    object->autorelease();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return std::strcmp(kite::engineVersion(), "kite 3.2") == 0 ? 0 : 1;
}
