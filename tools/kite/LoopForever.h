#pragma once

#include "core/Action.h"

namespace kite::cli {

// Runs an interval action again each time it ends, until stopped; never done.
class LoopForever : public Action {
public:
    // Autoreleased; null for a null action. The action is retained.
    static LoopForever* create(ActionInterval* action);

    ~LoopForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    LoopForever* clone() const override;
    LoopForever* reverse() const override;

    ActionInterval* getInnerAction() const { return _inner; }

private:
    explicit LoopForever(ActionInterval* action);

    ActionInterval* _inner = nullptr;
};

} // namespace kite::cli
