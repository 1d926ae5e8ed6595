#pragma once

#include "core/Action.h"
#include "math/Color.h"

#include <cstdint>

namespace kite {

// Tints the node to a colour.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Null: the end is absolute.
    TintTo* reverse() const override { return nullptr; }
    TintTo* clone() const override;

protected:
    Color3B _to;
    Color3B _from;
};

// Tints the node by signed amounts per channel; each channel stays within 0…255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* reverse() const override;
    TintBy* clone() const override;

protected:
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

} // namespace kite
