/*
 * Drives the animation runtime over whatever armature data a preceding parse left in the shared
 * cache, so bad records show up in use and not only in reading. Callers parse first; the cache is
 * gone on return.
 */
#pragma once

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "armature/DataReaderHelper.h"
#include "base/AutoreleasePool.h"

#include <string>
#include <vector>

namespace kite::fuzz {

// After a read: every armature of the cache built, each of its movements played for 60 frames
// with listeners set, then the cache destroyed.
inline void playEveryArmature() {
    kite::studio::ArmatureDataManager* cache = kite::studio::ArmatureDataManager::getInstance();
    std::vector<std::string> names;
    // Names are copied out so that no iterator into the cache's map is held while armatures are
    // created.
    for (const auto& entry : cache->getArmatureDatas()) names.push_back(entry.first);
    int events = 0;
    for (const std::string& name : names) {
        kite::studio::Armature* armature = kite::studio::Armature::create(name);
        if (!armature) continue;
        kite::studio::ArmatureAnimation* animation = armature->getAnimation();
        animation->setFrameEventCallFunc(
            [&](kite::studio::Bone*, const std::string&, int, int) { ++events; });
        animation->setMovementEventCallFunc(
            [&](kite::studio::Armature*, kite::studio::MovementEventType, const std::string&) { ++events; });
        // Without animation data the list is empty: the armature is still built, but nothing is
        // played.
        const std::vector<std::string> movements = animation->getAnimationData()
                                                       ? animation->getAnimationData()->movementNames
                                                       : std::vector<std::string>();
        for (const std::string& movement : movements) {
            animation->play(movement);
            // 60 steps of 1/60 add up to about one second per movement, whatever its length.
            for (int frame = 0; frame < 60; ++frame) armature->update(1.0f / 60);
            animation->gotoAndPlay(1);
        }
    }
    // Cleared while the cache and the counter captured by the listeners still exist.
    PoolManager::getInstance()->getCurrentPool()->clear();
    kite::studio::ArmatureDataManager::destroyInstance();
}

} // namespace kite::fuzz
