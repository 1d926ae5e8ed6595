#pragma once

#include "base/Ref.h"
#include "document/DictionaryHelper.h"
#include "math/Geometry.h"

#include <cstdint>

// Small helpers the layout and animation readers share; included by their sources only.

namespace kite::ui {
class Widget;
}

namespace kite::studio {

inline DictionaryHelper* dict() {
    return DictionaryHelper::getInstance();
}

// A colour or opacity component: the low byte of value.
inline uint8_t low8(int value) {
    return static_cast<uint8_t>(value & 0xff);
}

// The cap insets of a nine-slice image; sizeDefault stands for an absent width or height.
inline Rect capInsetsFromJson(const rapidjson::Value& options, float sizeDefault) {
    DictionaryHelper* d = dict();
    return Rect(d->getFloatValue(options, "capInsetsX"), d->getFloatValue(options, "capInsetsY"),
                d->getFloatValue(options, "capInsetsWidth", sizeDefault),
                d->getFloatValue(options, "capInsetsHeight", sizeDefault));
}

// Tags, touch, name ("default" when absent) and position; both layout forms share it.
void applyTagNameAndPositionFromJson(ui::Widget* widget, const rapidjson::Value& options);

// Opacity, colour (absent components 255), anchor point and flips; both layout forms share it.
void applyColorOptionsFromJson(ui::Widget* widget, const rapidjson::Value& options);

// A creator of a widget class for the object factory.
template <typename T>
Ref* createWidget() {
    return T::create();
}

} // namespace kite::studio
