#include "builder/KBKeyframe.h"

namespace kite::builder {

KBKeyframe::~KBKeyframe() {
    if (_object) _object->release();
}

void KBKeyframe::setObject(Ref* object) {
    if (object) object->retain();
    if (_object) _object->release();
    _object = object;
}

} // namespace kite::builder
