#pragma once

#include "core/Action.h"

#include <string>

namespace kite {

// What a node implements to have a float property animated by name.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Hands its target, an ActionTweenDelegate, a value running from `from` to `to` with a key. On a
// node that is not a delegate it only takes its time.
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);

    bool initWithDuration(float duration, const std::string& key, float from, float to);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionTween* reverse() const override;
    ActionTween* clone() const override;

protected:
    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
};

} // namespace kite
