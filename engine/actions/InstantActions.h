#pragma once

#include "core/Action.h"
#include "math/Vec2.h"

namespace kite {

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float) override;
    ActionInstant* reverse() const override;
    Show* clone() const override { return create(); }
};

// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float) override;
    ActionInstant* reverse() const override;
    Hide* clone() const override { return create(); }
};

// Turns the node's visibility over.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float) override;
    ToggleVisibility* reverse() const override { return create(); }
    ToggleVisibility* clone() const override { return create(); }
};

// Removes the node from its parent, with or without cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanUp = true);
    bool init(bool cleanUp);
    void update(float) override;
    RemoveSelf* reverse() const override { return create(_cleanUp); }
    RemoveSelf* clone() const override { return create(_cleanUp); }

protected:
    bool _cleanUp = true;
};

// Flips a sprite horizontally; on a node that is not a sprite it does nothing.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    bool initWithFlipX(bool x);
    void update(float) override;
    FlipX* reverse() const override { return create(!_flipX); }
    FlipX* clone() const override { return create(_flipX); }

protected:
    bool _flipX = false;
};

// Flips a sprite vertically; on a node that is not a sprite it does nothing.
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    bool initWithFlipY(bool y);
    void update(float) override;
    FlipY* reverse() const override { return create(!_flipY); }
    FlipY* clone() const override { return create(_flipY); }

protected:
    bool _flipY = false;
};

// Puts the node at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool initWithPosition(const Vec2& position);
    void update(float) override;
    Place* reverse() const override { return clone(); }
    Place* clone() const override { return create(_position); }

protected:
    Vec2 _position;
};

} // namespace kite
