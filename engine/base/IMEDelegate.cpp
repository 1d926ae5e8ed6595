/*
 * Ties each delegate to the shared dispatcher, which lists it from construction to destruction and
 * decides its requests to attach or detach.
 */
#include "base/IMEDelegate.h"

#include "base/IMEDispatcher.h"

namespace kite {

IMEDelegate::IMEDelegate() {
    IMEDispatcher::sharedDispatcher()->addDelegate(this);
}

IMEDelegate::~IMEDelegate() {
    IMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText() {
    // Static because the result is returned by reference.
    static const std::string kEmpty;
    return kEmpty;
}

} // namespace kite
