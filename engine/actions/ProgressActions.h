#pragma once

#include "core/Action.h"

namespace kite {

class ProgressTimer;

// Moves a progress timer's percentage from where it stands to a value. On a node that is not a
// progress timer it only takes its time.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    bool initWithDuration(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Null: the end is absolute.
    ProgressTo* reverse() const override { return nullptr; }
    ProgressTo* clone() const override;

protected:
    float _to = 0.0f;
    float _from = 0.0f;
};

// Moves a progress timer's percentage between two given values.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    void update(float t) override;
    ProgressFromTo* reverse() const override;
    ProgressFromTo* clone() const override;

protected:
    float _to = 0.0f;
    float _from = 0.0f;
};

} // namespace kite
