#pragma once

#include "actions/grid/GridAction.h"

#include <cstdint>

namespace kite {

// Moves vertices in depth along diagonal waves.
class Waves3D : public WaveEffect<Grid3DAction> {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Waves3D* clone() const override;
    void update(float t) override;
};

// Turns a one-cell grid over about the vertical axis.
class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);
    bool initWithDuration(float duration);
    // False unless the grid size is 1 × 1.
    virtual bool initWithSize(const Size& gridSize, float duration);
    FlipX3D* clone() const override;
    void update(float t) override;
};

// Turns a one-cell grid over about the horizontal axis.
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);
    FlipY3D* clone() const override;
    void update(float t) override;
};

// A lens over a circle: computed once, and again only after its position moves.
class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius);
    Lens3D* clone() const override;
    void update(float t) override;

    float getLensEffect() const { return _lensEffect; }
    void setLensEffect(float lensEffect) { _lensEffect = lensEffect; }
    void setConcave(bool concave) { _concave = concave; }
    const Vec2& getPosition() const { return _position; }
    // Marks the lens for computing only when the position really moves.
    void setPosition(const Vec2& position);

protected:
    Vec2 _position;
    float _radius = 0.0f;
    float _lensEffect = 0.7f;
    bool _concave = false;
    bool _dirty = true;
};

// Rings of waves in depth around a centre, within a radius.
class Ripple3D : public WaveEffect<Grid3DAction> {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius,
                            unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius,
                          unsigned int waves, float amplitude);
    Ripple3D* clone() const override;
    void update(float t) override;

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

protected:
    Vec2 _position;
    float _radius = 0.0f;
};

// Jitters every vertex by random whole offsets within ±range; range 0 keeps them still.
class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);
    Shaky3D* clone() const override;
    void update(float t) override;

protected:
    int _range = 0;
    bool _shakeZ = false;
};

// Moves the interior vertices in the plane like a liquid surface.
class Liquid : public WaveEffect<Grid3DAction> {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    Liquid* clone() const override;
    void update(float t) override;
};

// Waves in the plane; with both directions the moved x feeds the y wave.
class Waves : public WaveEffect<Grid3DAction> {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                         bool horizontal, bool vertical);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                          bool horizontal, bool vertical);
    Waves* clone() const override;
    void update(float t) override;

protected:
    bool _vertical = false;
    bool _horizontal = false;
};

// Twists the grid about a centre, more with the distance in grid cells from the grid's middle.
class Twirl : public WaveEffect<Grid3DAction> {
public:
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                         float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                          float amplitude);
    Twirl* clone() const override;
    void update(float t) override;

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

protected:
    Vec2 _position;
};

// Curls the grid like a page turned from the bottom right.
class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);
    PageTurn3D* clone() const override;
    void update(float t) override;
};

} // namespace kite
