/*
 * Construction runs this class's own init, even under a subclass that overrides it.
 */
#include "builder/KBSequenceProperty.h"

namespace kite::builder {

KBSequenceProperty::KBSequenceProperty() {
    init();
}

KBSequenceProperty::~KBSequenceProperty() = default;

bool KBSequenceProperty::init() {
    return true;
}

} // namespace kite::builder
