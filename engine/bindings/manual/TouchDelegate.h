#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"

#include "base/Ref.h"

#include <memory>
#include <vector>

namespace kite {
class Event;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class Touch;
} // namespace kite

// The touch listeners of one script object registered as a touch delegate: each event goes to
// the object's onTouch.../onTouches... method. Main thread only.
class JSTouchDelegate : public kite::Ref {
public:
    JSTouchDelegate() = default;
    ~JSTouchDelegate() override;

    // A script-only object (no native counterpart) is kept alive while registered.
    void setJSObject(JS::HandleObject object);
    JSObject* getJSObject() const;
    // Replace this delegate's listener of that kind.
    void registerStandardDelegate(int priority);
    void registerTargetedDelegate(int priority, bool swallowsTouches);
    // Removes both listeners and releases the delegate.
    void unregisterTouchDelegate();

    bool onTouchBegan(kite::Touch* touch, kite::Event* event);
    void onTouchMoved(kite::Touch* touch, kite::Event* event);
    void onTouchEnded(kite::Touch* touch, kite::Event* event);
    void onTouchCancelled(kite::Touch* touch, kite::Event* event);
    void onTouchesBegan(const std::vector<kite::Touch*>& touches, kite::Event* event);
    void onTouchesMoved(const std::vector<kite::Touch*>& touches, kite::Event* event);
    void onTouchesEnded(const std::vector<kite::Touch*>& touches, kite::Event* event);
    void onTouchesCancelled(const std::vector<kite::Touch*>& touches, kite::Event* event);

private:
    void removeListeners();

    std::unique_ptr<kite::script::ScriptReference> _object;
    bool _needsUnroot = false;
    kite::EventListenerTouchOneByOne* _oneByOneListener = nullptr;
    kite::EventListenerTouchAllAtOnce* _allAtOnceListener = nullptr;
};

namespace kite::script {
// Registered delegates (tests).
size_t touchDelegateCount();
} // namespace kite::script

bool js_kite_registerTargetedDelegate(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_registerStandardDelegate(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_unregisterTouchDelegate(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_EventTouch_getTouches(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_EventTouch_setTouches(JSContext* cx, unsigned argc, JS::Value* vp);
