#pragma once

#include "armature/ArmatureData.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Timer.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite::studio {

// What one data file added to the cache.
struct RelativeData {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

// Forwards sprite sheets to the engine's sprite frame cache.
class SpriteFrameCacheHelper {
public:
    static SpriteFrameCacheHelper* getInstance();
    static void purge();
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);
};

// The process-wide cache of armature, animation and texture descriptions by name, with a record
// per data file of what it added. Every operation holds the cache's lock: the loader thread's
// readers insert here too.
class ArmatureDataManager : public kite::Ref {
public:
    static ArmatureDataManager* getInstance();
    // Purges the reader (joining its thread, without this lock held), then the cache.
    static void destroyInstance();

    ~ArmatureDataManager() override;
    virtual bool init();

    void addArmatureData(const std::string& id, ArmatureData* data, const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id);
    void removeArmatureData(const std::string& id);
    void addAnimationData(const std::string& id, AnimationData* data, const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id);
    void removeAnimationData(const std::string& id);
    void addTextureData(const std::string& id, TextureData* data, const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id);
    void removeTextureData(const std::string& id);

    void addArmatureFileInfo(const std::string& configFilePath);
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    void addArmatureFileInfoAsync(const std::string& configFilePath, kite::Ref* target,
                                  kite::SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, kite::Ref* target,
                                  kite::SEL_SCHEDULE selector);
    virtual void removeArmatureFileInfo(const std::string& configFilePath);
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");

    bool isAutoLoadSpriteFile();
    const kite::Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatureDatas; }
    const kite::Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }
    const kite::Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }

    void addRelativeData(const std::string& configFilePath);
    RelativeData* getRelativeData(const std::string& configFilePath);
    bool hasRelativeData(const std::string& configFilePath);

private:
    // One kind of record, filed under its data file; each step under the cache lock.
    template <typename Data>
    void addNamed(kite::Map<std::string, Data*>& map, std::vector<std::string> RelativeData::*filed,
                  const std::string& id, Data* data, const std::string& configFilePath);
    template <typename Data>
    Data* getNamed(const kite::Map<std::string, Data*>& map, const std::string& id);
    template <typename Data>
    void removeNamed(kite::Map<std::string, Data*>& map, const std::string& id);

    kite::Map<std::string, ArmatureData*> _armatureDatas;
    kite::Map<std::string, AnimationData*> _animationDatas;
    kite::Map<std::string, TextureData*> _textureDatas;
    bool _autoLoadSpriteFile = false;
    std::unordered_map<std::string, RelativeData> _relativeDatas;
    std::recursive_mutex _cacheMutex;
};

} // namespace kite::studio
