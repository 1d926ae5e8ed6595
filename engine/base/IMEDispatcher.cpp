/*
 * Keeps a list of the live input delegates and decides which of them gets the typed text. Text and
 * deletions go to the attached delegate alone, keyboard notifications to the whole list. The list
 * holds plain pointers it does not own, so a delegate must be removed before it dies.
 */
#include "base/IMEDispatcher.h"

#include <algorithm>

namespace kite {

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    // Built on first use, so a static delegate can register from its constructor; the dispatcher
    // is then complete first and destroyed after it.
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (delegate == nullptr) return;
    if (std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end()) return;
    _delegates.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    if (delegate == nullptr) return;
    auto it = std::find(_delegates.begin(), _delegates.end(), delegate);
    if (it == _delegates.end()) return;
    // Cleared without a callback: the call comes from the base destructor, when the derived part
    // of the delegate is already gone.
    if (_attached == delegate) _attached = nullptr;
    _delegates.erase(it);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (delegate == nullptr) return false;
    if (std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) return false;

    if (IMEDelegate* oldDelegate = _attached) {
        // Both sides are asked before anything changes, so a refusal leaves the old delegate
        // attached. Attaching the current delegate again also passes here and gives it a detach
        // followed by an attach.
        if (!oldDelegate->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        _attached = nullptr;
        oldDelegate->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    _attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (delegate == nullptr || delegate != _attached) return false;
    if (!delegate->canDetachWithIME()) return false;
    _attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len) {
    if (text == nullptr || len == 0 || _attached == nullptr) return;
    _attached->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (_attached != nullptr) _attached->deleteBackward();
}

namespace {

// Walks a copy of the list and skips the delegates that are gone: a notification may create
// or destroy delegates.
template <class Notify>
void notifyAll(const std::list<IMEDelegate*>& delegates, Notify notify) {
    const std::list<IMEDelegate*> snapshot = delegates;
    for (IMEDelegate* delegate : snapshot) {
        // Tests against the live list, not the copy. A delegate added during the walk is not in
        // the copy and misses this notification.
        if (std::find(delegates.begin(), delegates.end(), delegate) != delegates.end()) notify(delegate);
    }
}

} // namespace

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    // All delegates receive the same info object, so a change made by one is seen by the next.
    notifyAll(_delegates, [&info](IMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    notifyAll(_delegates, [&info](IMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    notifyAll(_delegates, [&info](IMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    notifyAll(_delegates, [&info](IMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

} // namespace kite
