#pragma once

#include "2d/sprites/SpriteFrame.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Value.h"

#include <set>
#include <string>

namespace kite {

class Texture2D;

// The process-wide registry of sprite frames by name, filled from sprite-sheet property lists
// (formats 0 to 3; format 3 adds aliases, further names of a frame). The first sheet that defines
// a name wins. A sheet once loaded is not read again until it is removed or forgotten.
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    ~SpriteFrameCache() override;
    bool init();

    // The texture is "metadata"."textureFileName" relative to the list, else the list's name with
    // its extension replaced by ".png". Nothing is added (nor recorded) when it cannot be loaded.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);

    // Replaces (and releases) any frame stored under the name; a null frame is ignored.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    // The frame stored under the name, else the frame its alias names, else null.
    SpriteFrame* getSpriteFrameByName(const std::string& name);

    // Frames, aliases and loaded list names.
    void removeSpriteFrames();
    // Frames held by the cache alone; when any went, every list may be loaded again.
    void removeUnusedSpriteFrames();
    // The name may be an alias. Every list may be loaded again afterwards.
    void removeSpriteFrameByName(const std::string& name);
    // The frames that the list names; its aliases stay.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Every frame whose texture is this one; when any went, every list may be loaded again.
    void removeSpriteFramesFromTexture(Texture2D* texture);

    // The steps the file operations share, over a sheet already read into a dictionary.
    void addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture);
    void removeFramesOfDictionary(const ValueMap& dictionary);

protected:
    SpriteFrameCache();

    // The alias's frame name, or empty.
    std::string frameNameOfAlias(const std::string& alias) const;

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string>* _loadedFileNames = nullptr;
};

} // namespace kite
