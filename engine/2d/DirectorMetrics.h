#pragma once

#include "core/Director.h"

namespace kite {

// The Director's content scale factor, 1 before there is a Director.
inline float contentScaleFactor() {
    Director* director = Director::getInstance();
    return director ? director->getContentScaleFactor() : 1.0f;
}

// The Director's window size in points.
inline const Size& winSize() {
    return Director::getInstance()->getWinSize();
}

} // namespace kite
