#pragma once

#include "math/Geometry.h"

#include <cstddef>
#include <string>

namespace kite {

// The keyboard's rectangles (design coordinates) when its animation begins and ends.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f; // seconds
};

// An object that can take keyboard text. Every live delegate is known to the IMEDispatcher;
// at most one is attached (owns the keyboard) at a time.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Through the IMEDispatcher; false when refused.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    // Registers with the IMEDispatcher.
    IMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // Typed text, UTF-8, never empty.
    virtual void insertText(const char* text, size_t len) {
        (void)text;
        (void)len;
    }
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) { (void)info; }
};

} // namespace kite
