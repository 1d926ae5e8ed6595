/*
 * Keeps the named armature, animation and texture records and notes which data file brought in
 * each of them. A load opens the file's notes, sets whether sprite sheets load automatically and
 * passes the path to the reader; removeArmatureFileInfo later walks those notes to take everything
 * out again. Adding, finding and removing run through three templates shared by the three kinds of
 * record. The mutex is recursive because the public methods call one another while holding it.
 */
#include "armature/ArmatureDataManager.h"

#include "2d/sprites/SpriteFrameCache.h"
#include "armature/DataReaderHelper.h"

namespace kite::studio {
namespace {

// Stands for the reference made by new in getInstance; destroyInstance gives it up with release.
ArmatureDataManager* s_cache = nullptr;
SpriteFrameCacheHelper* s_sheets = nullptr;

template <typename T>
void putNamed(kite::Map<std::string, T*>& map, const std::string& id, T* data) {
    // Null data is not stored, though addNamed has by then noted the id under its file.
    if (data) map.insert(id, data);
}

} // namespace

SpriteFrameCacheHelper* SpriteFrameCacheHelper::getInstance() {
    if (!s_sheets) s_sheets = new SpriteFrameCacheHelper();
    return s_sheets;
}

// Works even if no helper was ever made, since deleting null does nothing. Clearing the pointer
// lets the next getInstance build a new one.
void SpriteFrameCacheHelper::purge() {
    delete s_sheets;
    s_sheets = nullptr;
}

void SpriteFrameCacheHelper::addSpriteFrameFromFile(const std::string& plistPath,
                                                    const std::string& imagePath) {
    kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!s_cache) {
        auto* cache = new ArmatureDataManager();
        // The pointer is published only after init succeeds, so a failure leaves it null and the
        // next call tries again.
        if (!cache->init()) {
            delete cache;
            return nullptr;
        }
        s_cache = cache;
    }
    return s_cache;
}

void ArmatureDataManager::destroyInstance() {
    SpriteFrameCacheHelper::purge();
    // The reader's destructor joins the loader thread, which may wait for the cache's lock.
    DataReaderHelper::purge();
    if (s_cache) {
        // The static pointer is cleared before the release, so nothing reached from the teardown
        // can be handed the dying object. If someone else still retains the cache, it lives on but
        // getInstance no longer returns it.
        ArmatureDataManager* cache = s_cache;
        s_cache = nullptr;
        cache->release();
    }
}

ArmatureDataManager::~ArmatureDataManager() {
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    _relativeDatas.clear();
    // Covers a cache whose last reference is dropped elsewhere: the static pointer would otherwise
    // dangle. After destroyInstance it no longer matches and is left alone.
    if (s_cache == this) s_cache = nullptr;
}

// Calling it again empties the three maps but keeps the notes per file.
bool ArmatureDataManager::init() {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    return true;
}

// The pointer to member picks the list of RelativeData that receives the id, so one body serves
// all three kinds. Adding texture t as "hand" from file f appends "hand" to the textures noted for
// f, then stores t under "hand".
template <typename Data>
void ArmatureDataManager::addNamed(kite::Map<std::string, Data*>& map,
                                   std::vector<std::string> RelativeData::*filed, const std::string& id,
                                   Data* data, const std::string& configFilePath) {
    // One lock spans both steps, so no other thread can remove the file between the note and the
    // insertion.
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    (getRelativeData(configFilePath)->*filed).push_back(id);
    putNamed(map, id, data);
}

// The lock covers the lookup only. Nothing here retains the record for the caller, who must do so
// to keep it beyond a possible removal.
template <typename Data>
Data* ArmatureDataManager::getNamed(const kite::Map<std::string, Data*>& map, const std::string& id) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    return map.at(id);
}

// Only the map entry goes; the id stays in the notes of the file that added it.
template <typename Data>
void ArmatureDataManager::removeNamed(kite::Map<std::string, Data*>& map, const std::string& id) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    map.erase(id);
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* data,
                                          const std::string& configFilePath) {
    addNamed(_armatureDatas, &RelativeData::armatures, id, data, configFilePath);
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& id) {
    return getNamed(_armatureDatas, id);
}

void ArmatureDataManager::removeArmatureData(const std::string& id) {
    removeNamed(_armatureDatas, id);
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* data,
                                           const std::string& configFilePath) {
    addNamed(_animationDatas, &RelativeData::animations, id, data, configFilePath);
}

AnimationData* ArmatureDataManager::getAnimationData(const std::string& id) {
    return getNamed(_animationDatas, id);
}

void ArmatureDataManager::removeAnimationData(const std::string& id) {
    removeNamed(_animationDatas, id);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* data,
                                         const std::string& configFilePath) {
    addNamed(_textureDatas, &RelativeData::textures, id, data, configFilePath);
}

TextureData* ArmatureDataManager::getTextureData(const std::string& id) {
    return getNamed(_textureDatas, id);
}

void ArmatureDataManager::removeTextureData(const std::string& id) {
    removeNamed(_textureDatas, id);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    // Held for the whole load, so no other thread can change the flag midway; threads that need
    // the cache wait until the file is read.
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    addRelativeData(configFilePath);
    // Set before the load, so that a call to isAutoLoadSpriteFile during it gets the answer meant
    // for this file.
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->loadDataFile(configFilePath);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->loadDataFile(configFilePath);
    // Filed under the data file as well, so that removing the file removes its sheet.
    getRelativeData(configFilePath)->plistFiles.push_back(plistPath);
    // No data file is passed here, so this call by itself would note the sheet only under the
    // default entry.
    addSpriteFrameFromFile(plistPath, imagePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, kite::Ref* target,
                                                   kite::SEL_SCHEDULE selector) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->loadDataFileAsync("", "", configFilePath, target, selector);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, kite::Ref* target,
                                                   kite::SEL_SCHEDULE selector) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->loadDataFileAsync(imagePath, plistPath, configFilePath, target,
                                                       selector);
    // Runs in this call, on the caller's thread, once the request has been handed to the reader;
    // adding the sheet is not left to the loader thread.
    addSpriteFrameFromFile(plistPath, imagePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    auto found = _relativeDatas.find(configFilePath);
    if (found != _relativeDatas.end()) {
        // Works on a copy, so the loops do not depend on the stored notes while the remove methods
        // run.
        const RelativeData data = found->second;
        // Removal goes by name alone: if two files added the same id, removing either one drops
        // the record stored under it.
        for (const std::string& name : data.armatures) removeArmatureData(name);
        for (const std::string& name : data.animations) removeAnimationData(name);
        for (const std::string& name : data.textures) removeTextureData(name);
        for (const std::string& plist : data.plistFiles)
            kite::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
        _relativeDatas.erase(configFilePath);
    }
    // Outside the test, so the reader is told even when the cache has no notes for the path.
    DataReaderHelper::getInstance()->removeConfigFile(configFilePath);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    // Appended without a check for duplicates, so a sheet added twice is listed twice.
    getRelativeData(configFilePath)->plistFiles.push_back(plistPath);
    SpriteFrameCacheHelper::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
}

bool ArmatureDataManager::isAutoLoadSpriteFile() {
    // Needed because a load started on another thread may be writing the flag.
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    return _autoLoadSpriteFile;
}

void ArmatureDataManager::addRelativeData(const std::string& configFilePath) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    // Leaves existing notes untouched, so loading a file again keeps the earlier names that
    // removal depends on.
    _relativeDatas.try_emplace(configFilePath);
}

RelativeData* ArmatureDataManager::getRelativeData(const std::string& configFilePath) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    // Creates empty notes for a new path. The pointer survives later insertions, as unordered_map
    // does not move its elements, but it dies when this path is erased. The lock ends on return,
    // so a caller that goes on using the pointer should hold it too, as addNamed does.
    return &_relativeDatas[configFilePath];
}

bool ArmatureDataManager::hasRelativeData(const std::string& configFilePath) {
    std::lock_guard<std::recursive_mutex> guard(_cacheMutex);
    // Looks without creating an entry, unlike getRelativeData.
    return _relativeDatas.count(configFilePath) != 0;
}

} // namespace kite::studio
