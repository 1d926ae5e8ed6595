#pragma once

#include "core/Action.h"

namespace kite {

// Scales the node to absolute factors per axis.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    static ScaleTo* create(float duration, float scaleX, float scaleY, float scaleZ);

    bool initWithDuration(float duration, float scaleX, float scaleY, float scaleZ);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Null: the end is absolute.
    ScaleTo* reverse() const override { return nullptr; }
    ScaleTo* clone() const override;

protected:
    float _startScaleX = 0.0f, _startScaleY = 0.0f, _startScaleZ = 0.0f;
    float _endScaleX = 0.0f, _endScaleY = 0.0f, _endScaleZ = 0.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f, _deltaZ = 0.0f;
};

// Multiplies the node's scale by factors per axis.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    static ScaleBy* create(float duration, float scaleX, float scaleY, float scaleZ);

    void startWithTarget(Node* target) override;
    // By the inverse factors.
    ScaleBy* reverse() const override;
    ScaleBy* clone() const override;
};

} // namespace kite
