#pragma once

#include "base/IMEDelegate.h"

#include <cstddef>
#include <list>

namespace kite {

// Hands keyboard text to the attached delegate and keyboard notifications to every delegate.
// The delegates are not owned. Main thread only.
class IMEDispatcher {
public:
    // Created on first use, destroyed at process exit.
    static IMEDispatcher* sharedDispatcher();

    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    // Front of the list; null and known delegates are ignored.
    void addDelegate(IMEDelegate* delegate);
    // Detaches it without notice when it is the attached one.
    void removeDelegate(IMEDelegate* delegate);

    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    bool hasAttachedDelegate() const { return _attached != nullptr; }

    // To the attached delegate only; empty text is dropped.
    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();

    // To every delegate, most recently registered first.
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

private:
    IMEDispatcher() = default;
    ~IMEDispatcher() = default;

    std::list<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

} // namespace kite
