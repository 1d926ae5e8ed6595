#pragma once

#include "2d/sprites/Animation.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Value.h"

#include <string>

namespace kite {

// The process-wide registry of named animations, filled from animation property lists
// (versions 1 and 2), whose frames come from the sprite frame cache.
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    AnimationCache();
    ~AnimationCache() override;
    bool init();

    // Replaces (and releases) any animation stored under the name.
    void addAnimation(Animation* animation, const std::string& name);
    // Nothing for an empty name.
    void removeAnimation(const std::string& name);
    // Null when there is none.
    Animation* getAnimation(const std::string& name);

    // Sheets named in "properties"."spritesheets" are resolved against the list's name and loaded
    // into the sprite frame cache first.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);
    void addAnimationsWithFile(const std::string& plist);

private:
    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);

    Map<std::string, Animation*> _animations;
};

} // namespace kite
