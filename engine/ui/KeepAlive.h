#pragma once

#include "base/Ref.h"

namespace kite::ui {

// Keeps an object alive until the current autorelease pool is cleared (the end of the frame), so
// that a listener that drops the last other reference does not free it under the running code.
class KeepAlive {
public:
    explicit KeepAlive(Ref* object) : _object(object) {
        if (_object) _object->retain();
    }
    ~KeepAlive() {
        if (_object) _object->autorelease();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* _object;
};

} // namespace kite::ui
