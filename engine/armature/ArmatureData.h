/*
 * Defines the records that describe armatures and their animation. An armature holds bones by name
 * and a bone holds a list of displays; an animation holds movements by name, a movement holds one
 * record per bone, and that record holds a list of key frames. Bones, key frames and skins share
 * one base for transform and colour, so the same copy and subtract code serves them all. Parents
 * that file a child by name read the name while adding it, so the child has to be named first.
 */
#pragma once

#include "armature/RecordArena.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Color.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite::studio {

// Transform and colour of a bone, key frame or skin: radians for skews, integer colour so that
// differences may be signed.
class BaseData : public kite::Ref {
public:
    static BaseData* create();
    ~BaseData() override = default;

    virtual void copy(const BaseData* source);
    // This record becomes to − from; limit wraps skew differences into (−π, π].
    virtual void subtract(BaseData* from, BaseData* to, bool limit);
    virtual void setColor(const kite::Color4B& color);
    virtual kite::Color4B getColor();

    float x = 0;
    float y = 0;
    int32_t zOrder = 0;
    float skewX = 0;
    float skewY = 0;
    // With scales of 1 and everything else at 0, a fresh record is the identity transform.
    float scaleX = 1;
    float scaleY = 1;
    // Counted in turns, not radians: subtract multiplies it by two pi, so 0.5 is half a turn. It
    // is read from the target record of the difference.
    float tweenRotate = 0;
    bool isUseColorInfo = false;
    int32_t a = 255;
    int32_t r = 255;
    int32_t g = 255;
    int32_t b = 255;
};

// CS_DISPLAY_MAX is also the starting type of a plain DisplayData, marking one that no subclass
// constructor has tagged.
enum DisplayType {
    CS_DISPLAY_SPRITE = 0,
    CS_DISPLAY_ARMATURE = 1,
    CS_DISPLAY_PARTICLE = 2,
    CS_DISPLAY_MAX = 3
};

class DisplayData : public kite::Ref {
public:
    static DisplayData* create();
    ~DisplayData() override = default;
    // The type tag is copied along with the name, so source and target should be of the same class
    // if displayType is to go on matching the object.
    virtual void copy(const DisplayData* source);

    int32_t displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create();
    SpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }
    void copy(const DisplayData* source) override;

    // Held by value although its class is reference counted, so it lives exactly as long as the
    // display and must not be released on its own.
    BaseData skinData;
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create();
    ArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
};

class ParticleDisplayData : public DisplayData {
public:
    static ParticleDisplayData* create();
    ParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
};

class BoneData : public BaseData {
public:
    static BoneData* create();
    virtual bool init() { return true; }
    // The order of these calls sets the indexes that getDisplayData takes.
    void addDisplayData(DisplayData* displayData) { displayDataList.pushBack(displayData); }
    // Null for an index outside the list.
    DisplayData* getDisplayData(int index) const;

    std::string name;
    std::string parentName;
    kite::Vector<DisplayData*> displayDataList;
};

class ArmatureData : public kite::Ref {
public:
    static ArmatureData* create();
    bool init() { return true; }
    // Files the bone under the name it has now; renaming it later does not move the entry. The
    // pointer is read at once and must not be null.
    void addBoneData(BoneData* boneData) { boneDataDic.insert(boneData->name, boneData); }
    BoneData* getBoneData(const std::string& boneName) const { return boneDataDic.at(boneName); }

    std::string name;
    kite::Map<std::string, BoneData*> boneDataDic;
    float dataVersion = 0.1f;
};

// Made by the thousand in a load: from its arena (RecordArena.h).
class FrameData : public BaseData, public ArenaAllocated {
public:
    static FrameData* create();
    FrameData() = default;
    // Frees the easing array, which this record owns.
    ~FrameData() override;
    void copy(const BaseData* source) override;
    // Takes over a copy of count floats (none for 0).
    void setEasingParams(const float* params, int count);

    int32_t frameIndex = 0;
    int32_t duration = 1;
    int32_t tweenEasing = 0;
    int32_t easingParamCount = 0;
    // Owned by this record and always changed together with easingParamCount through
    // setEasingParams. Duplicate a frame with copy, which gives the target an array of its own.
    float* easingParams = nullptr;
    bool isTween = true;
    int32_t displayIndex = 0;
    kite::BlendFunc blendFunc = kite::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

// The key frames of one bone within one movement; MovementData files it under its name.
class MovementBoneData : public kite::Ref, public ArenaAllocated {
public:
    static MovementBoneData* create();
    virtual bool init() { return true; }
    void addFrameData(FrameData* frameData) { frameList.pushBack(frameData); }
    // The index must lie within the list: it is not tested here, and a negative one becomes a very
    // large size_t in the cast.
    FrameData* getFrameData(int index) const { return frameList.at(static_cast<size_t>(index)); }

    float delay = 0;
    float scale = 1;
    float duration = 0;
    std::string name;
    kite::Vector<FrameData*> frameList;
};

class MovementData : public kite::Ref {
public:
    static MovementData* create();
    // Needs the record's name to be the bone's name, since getMovementBoneData looks it up by
    // that.
    void addMovementBoneData(MovementBoneData* data) { movementBoneDataDic.insert(data->name, data); }
    MovementBoneData* getMovementBoneData(const std::string& boneName) const {
        return movementBoneDataDic.at(boneName);
    }

    std::string name;
    int32_t duration = 0;
    float scale = 1;
    int32_t durationTo = 0;
    int32_t durationTween = 0;
    bool loop = true;
    int32_t tweenEasing = 0;
    kite::Map<std::string, MovementBoneData*> movementBoneDataDic;
};

class AnimationData : public kite::Ref {
public:
    static AnimationData* create();
    void addMovement(MovementData* movData);
    MovementData* getMovement(const std::string& movementName) const {
        return movementDataDic.at(movementName);
    }
    // Counts the dictionary, not movementNames, which gains an entry with every addMovement even
    // if the name is already there.
    ssize_t getMovementCount() const { return static_cast<ssize_t>(movementDataDic.size()); }

    std::string name;
    kite::Map<std::string, MovementData*> movementDataDic;
    // Keeps the names in the order of adding, which gives each movement a position as well as a
    // name.
    std::vector<std::string> movementNames;
};

class ContourData : public kite::Ref {
public:
    static ContourData* create();
    virtual bool init() { return true; }
    virtual void addVertex(const kite::Vec2& vertex) { vertexList.push_back(vertex); }

    std::vector<kite::Vec2> vertexList;
};

class TextureData : public kite::Ref {
public:
    static TextureData* create();
    virtual bool init() { return true; }
    void addContourData(ContourData* contourData) { contourDataList.pushBack(contourData); }
    // As with key frames, the caller must keep the index within the list.
    ContourData* getContourData(int index) const { return contourDataList.at(static_cast<size_t>(index)); }

    float height = 0;
    float width = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    kite::Vector<ContourData*> contourDataList;
};

} // namespace kite::studio
