#pragma once

#include "core/Action.h"

#include <cstdint>
#include <memory>

namespace kite {

// Fades the node's opacity to a level.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    bool initWithDuration(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Null: the end is absolute.
    FadeTo* reverse() const override { return nullptr; }
    FadeTo* clone() const override;

    // The opacity a fade started from, shared with the fade that undoes it; it outlives
    // whichever of the two goes first.
    struct StartRecord {
        bool started = false;
        uint8_t opacity = 0;
    };
    std::shared_ptr<const StartRecord> sharedStart() const;

protected:
    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
    mutable std::shared_ptr<StartRecord> _start; // made when a partner first asks
};

// Fades in to 255, or, as the reverse of a fade-out, back to the opacity it started from.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeIn* clone() const override;

    // The fade whose start opacity this one returns to; read when this one starts. Holds no
    // reference to the fade itself.
    void setReverseAction(const FadeTo* action);

protected:
    std::shared_ptr<const StartRecord> _reverseStart;
};

// Fades out to 0, or, as the reverse of a fade-in, back to the opacity it started from.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeOut* clone() const override;

    void setReverseAction(const FadeTo* action);

protected:
    std::shared_ptr<const StartRecord> _reverseStart;
};

} // namespace kite
