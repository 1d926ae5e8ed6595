/*
 * Keeps one retained reference to the keyframe's object until replacement or destruction.
 */
#include "builder/KBKeyframe.h"

#include "actions/RetainedSlot.h"

namespace kite::builder {

KBKeyframe::~KBKeyframe() {
    if (_object) _object->release();
}

void KBKeyframe::setObject(Ref* object) {
    assignRetained(_object, object);
}

} // namespace kite::builder
