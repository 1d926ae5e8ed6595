#pragma once

#include "2d/sprites/SpriteFrame.h"
#include "base/Clonable.h"
#include "base/Ref.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Geometry.h"

#include <string>

namespace kite {

class Texture2D;

// One entry of an animation: a sprite frame shown for a number of time units, with data handed
// to listeners when the frame is shown.
class AnimationFrame : public Ref, public Clonable {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    AnimationFrame();
    ~AnimationFrame() override;

    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    // Retains the new frame, then releases the old one.
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    // Empty for none.
    const ValueMap& getUserInfo() const { return _userInfo; }
    ValueMap& getUserInfo() { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    // A new autoreleased entry over a clone of the sprite frame.
    AnimationFrame* clone() const override;

protected:
    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

// A list of animation frames with its timing: a frame of d delay units shows for d x delay per
// unit seconds; the whole runs loops times.
class Animation : public Ref, public Clonable {
public:
    // Empty, loops 1, delay per unit 0.
    static Animation* create();
    // Every sprite frame becomes an entry of one delay unit.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f,
                                             unsigned int loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);

    Animation();
    ~Animation() override;

    bool init();
    // Appends to the frames already held.
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f, unsigned int loops = 1);
    // The frames replace those held; their delay units are added to the total.
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                 unsigned int loops);

    // An entry of one delay unit.
    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the whole image, from the texture cache; nothing when the image does not load.
    void addSpriteFrameWithFile(const std::string& filename);
    // Rectangle in points.
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    // Seconds: total delay units x delay per unit.
    float getDuration() const;

    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    // Replaces the list; the total delay units are not recomputed.
    void setFrames(const Vector<AnimationFrame*>& frames) { _frames = frames; }

    // The animate action puts the sprite's previous frame back when it stops.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

    // A new autoreleased animation sharing the same animation frames.
    Animation* clone() const override;

protected:
    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 0;
};

} // namespace kite
