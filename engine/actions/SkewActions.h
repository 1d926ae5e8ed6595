#pragma once

#include "core/Action.h"

namespace kite {

// Skews the node to absolute angles. The start X is reduced modulo 180, the start Y modulo 360.
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);

    bool initWithDuration(float duration, float skewX, float skewY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Null: the end is absolute.
    SkewTo* reverse() const override { return nullptr; }
    SkewTo* clone() const override;

protected:
    float _skewX = 0.0f, _skewY = 0.0f; // the relative amounts of a SkewBy
    float _startSkewX = 0.0f, _startSkewY = 0.0f;
    float _endSkewX = 0.0f, _endSkewY = 0.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f;
};

// Skews the node by angles.
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);

    bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY);

    void startWithTarget(Node* target) override;
    SkewBy* reverse() const override;
    SkewBy* clone() const override;
};

} // namespace kite
