#pragma once

#include "actions/ActionEase.h"
#include "core/Action.h"

#include <string>

namespace kite {
class SpriteFrame;
namespace sound {
class SimpleAudioEngine;
}
} // namespace kite

namespace kite::builder {

// Turns one of the node's angles straight from its current value to the destination, without
// wrapping: from 350 to 10 it turns back through 340 degrees.
class KBRotateAction : public ActionInterval {
public:
    using Getter = float (Node::*)() const;
    using Setter = void (Node::*)(float);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    float getDestinationAngle() const { return _destinationAngle; }

protected:
    KBRotateAction(Getter getter, Setter setter) : _getter(getter), _setter(setter) {}
    bool initWithDuration(float duration, float angle);

    float _startAngle = 0.0f;
    float _destinationAngle = 0.0f;
    float _difference = 0.0f;

private:
    Getter _getter;
    Setter _setter;
};

// The node's rotation.
class KBRotateTo : public KBRotateAction {
public:
    static KBRotateTo* create(float duration, float angle);
    KBRotateTo();
    KBRotateTo* clone() const override;
    // Null: the end is absolute.
    KBRotateTo* reverse() const override { return nullptr; }
};

// The node's X rotation skew.
class KBRotateXTo : public KBRotateAction {
public:
    static KBRotateXTo* create(float duration, float angle);
    KBRotateXTo();
    KBRotateXTo* clone() const override;
    KBRotateXTo* reverse() const override { return nullptr; }
};

// The node's Y rotation skew.
class KBRotateYTo : public KBRotateAction {
public:
    static KBRotateYTo* create(float duration, float angle);
    KBRotateYTo();
    KBRotateYTo* clone() const override;
    KBRotateYTo* reverse() const override { return nullptr; }
};

// Gives a sprite its frame. A target that is not a sprite, or a null frame, is left alone.
class KBSetSpriteFrame : public ActionInstant {
public:
    static KBSetSpriteFrame* create(SpriteFrame* spriteFrame);
    ~KBSetSpriteFrame() override;

    bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    void update(float t) override;
    KBSetSpriteFrame* clone() const override;
    KBSetSpriteFrame* reverse() const override { return clone(); }
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }

private:
    SpriteFrame* _spriteFrame = nullptr; // held
};

// Plays a sound effect once: no loop, pitch 1, pan 0, gain 1.
class KBSoundEffect : public ActionInstant {
public:
    static KBSoundEffect* create(const std::string& soundFile);

    bool initWithSoundFile(const std::string& soundFile);
    void update(float t) override;
    KBSoundEffect* clone() const override;
    KBSoundEffect* reverse() const override { return clone(); }
    const std::string& getSoundFile() const { return _soundFile; }

private:
    std::string _soundFile;
};

// The ease of the instant easing: the inner action is at its end from the first update on
// (at its start for a time below 0).
class KBEaseInstant : public ActionEase {
public:
    // Null for a null inner action.
    static KBEaseInstant* create(ActionInterval* action);

    void update(float t) override;
    KBEaseInstant* clone() const override;
    // Null when the inner action has no reverse.
    KBEaseInstant* reverse() const override;
};

} // namespace kite::builder
