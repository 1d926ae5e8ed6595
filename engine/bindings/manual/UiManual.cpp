/*
 * Gives scripts listener setters on the ui widgets and margin access on layout parameters. The
 * listener setters share one template: it checks the call, wraps the script function and its this
 * object in a listener wrapper, keeps that wrapper with the widget, and lets a per-class constexpr
 * row attach it. The margin pair converts between a plain script object with four named sides and
 * the native margin. The register function at the end puts these functions on prototypes that must
 * already exist.
 */
#include "bindings/manual/UiManual.h"

#include "bindings/manual/ManualHelpers.h"
#include "bindings/manual/StudioEventListener.h"
#include "bindings/table/ClassBuilder.h"

#include "ui/CheckBox.h"
#include "ui/LayoutParameter.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"

namespace kite::manual {

namespace {

constexpr const char* kUiManualFile = "frameworks/js-bindings/bindings/manual/ui/jsb_kite_ui_manual";

using UiListenerWrapper = JSStudioEventListenerWrapper;
using UiEventSelector = void (Ref::*)(Ref*, int);

// The cast turns a member of the wrapper into a member of Ref, the form the widgets' selectors
// take. Calling through it is valid only while the target really is a UiListenerWrapper, which
// addUiListener guarantees by creating the target itself.
const auto kUiEventSelector = static_cast<UiEventSelector>(&UiListenerWrapper::eventCallbackFunc);

// One listener function: the widget class, its binding name, its key and how the wrapper
// becomes the widget's target and selector.
template <class W>
struct UiListenerRow {
    const char* binding;
    const char* key;
    // A plain function pointer, so that captureless lambdas convert to it and the rows can stay
    // constexpr, as their use as template arguments needs.
    void (*attach)(W& widget, UiListenerWrapper* wrapper);
};

// A native function called by the script engine has no room for extra data, so the row is a
// template argument: each row yields its own function with the plain signature. Both checks come
// before the wrapper is allocated, so a rejected call leaves nothing behind.
template <class W, const UiListenerRow<W>& Row>
bool addUiListener(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    W* widget = thisNative<W>(cx, args);
    if (!widget) return fail(cx, Row.binding, "Invalid Native Object", kUiManualFile, __LINE__);
    if (argc != 2) return raise(cx, "Invalid number of arguments");
    auto* wrapper = new UiListenerWrapper();
    // The pool takes over the creation reference, so from here on the wrapper's life depends on
    // keepWidgetListener, called below under the row's key.
    wrapper->autorelease();
    wrapper->setJSCallbackFunc(args[0]);
    wrapper->setJSCallbackThis(args[1]);
    script::keepWidgetListener(widget, Row.key, wrapper);
    // Attached last, when the callback and this object are set and the wrapper is kept, so the
    // widget never gets a half-prepared target.
    Row.attach(*widget, wrapper);
    args.rval().setUndefined();
    return true;
}

// Touch events go to a different wrapper method with its own selector type, so this row does not
// use kUiEventSelector.
constexpr UiListenerRow<ui::Widget> kTouchRow{
    "js_kite_UIWidget_addTouchEventListener", "widgetTouchEvent",
    [](ui::Widget& w, UiListenerWrapper* target) {
        w.addTouchEventListener(target,
                                static_cast<ui::SEL_TouchEvent>(&UiListenerWrapper::touchEventCallbackFunc));
    }};
constexpr UiListenerRow<ui::CheckBox> kCheckBoxRow{
    "js_kite_UICheckBox_addEventListener", "checkBoxEventListener",
    [](ui::CheckBox& w, UiListenerWrapper* target) { w.addEventListener(target, kUiEventSelector); }};
constexpr UiListenerRow<ui::Slider> kSliderRow{
    "js_kite_UISlider_addEventListener", "sliderEventListener",
    [](ui::Slider& w, UiListenerWrapper* target) { w.addEventListener(target, kUiEventSelector); }};
constexpr UiListenerRow<ui::TextField> kTextFieldRow{
    "js_kite_UITextField_addEventListener", "textfieldEventListener",
    [](ui::TextField& w, UiListenerWrapper* target) { w.addEventListener(target, kUiEventSelector); }};
// The page, scroll and list views each have their own native method name, which the row hides:
// scripts call addEventListener on all three.
constexpr UiListenerRow<ui::PageView> kPageViewRow{
    "js_kite_UIPageView_addEventListener", "pageViewEventListener",
    [](ui::PageView& w, UiListenerWrapper* target) { w.addEventListenerPageView(target, kUiEventSelector); }};
constexpr UiListenerRow<ui::ScrollView> kScrollViewRow{
    "js_kite_UIScrollView_addEventListener", "scrollViewEventListener",
    [](ui::ScrollView& w, UiListenerWrapper* target) {
        w.addEventListenerScrollView(target, kUiEventSelector);
    }};
constexpr UiListenerRow<ui::ListView> kListViewRow{
    "js_kite_UIListView_addEventListener", "listViewEventListener",
    [](ui::ListView& w, UiListenerWrapper* target) { w.addEventListenerListView(target, kUiEventSelector); }};

// A margin side: a number as it is, anything else (missing, text, boolean, object) 0.
float uiMarginSide(JS::HandleValue value) {
    return value.isNumber() ? static_cast<float>(value.toNumber()) : 0.0f;
}

// The order is shared: index i here matches sides[i] in both margin functions and the argument
// order of the Margin constructor. Reordering one alone would swap sides.
constexpr const char* kUiMarginSides[] = {"left", "top", "right", "bottom"};

// Copies the four sides out of a script object. With {left: 5, top: "7"} the margin becomes 5, 0,
// 0, 0: the text counts as 0 and the missing sides read as undefined, which also counts as 0.
bool uiSetMargin(JSContext* cx, unsigned argc, JS::Value* vp) {
    constexpr const char* kName = "js_kite_LayoutParameter_setMargin";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ui::LayoutParameter* parameter = thisNative<ui::LayoutParameter>(cx, args);
    if (!parameter) return fail(cx, kName, "Invalid Native Object", kUiManualFile, __LINE__);
    if (argc != 1) return raise(cx, "Invalid number of arguments");
    const char* failed = "js_kite_LayoutParameter_setMargin : Error processing arguments";
    if (!args[0].isObject()) return fail(cx, kName, failed, kUiManualFile, __LINE__);
    JS::RootedObject margin(cx, &args[0].toObject());
    float sides[4] = {};
    JS::RootedValue value(cx);
    for (int i = 0; i < 4; ++i) {
        // Reading can run a script getter, and false means that it threw. The native margin is set
        // only after all four reads, so a failure halfway leaves the old one in place.
        if (!JS_GetProperty(cx, margin, kUiMarginSides[i], &value))
            return fail(cx, kName, failed, kUiManualFile, __LINE__);
        sides[i] = uiMarginSide(value);
    }
    parameter->setMargin(ui::Margin(sides[0], sides[1], sides[2], sides[3]));
    args.rval().setUndefined();
    return true;
}

// Builds a new plain object per call, so changing the result in script does not move the widget;
// the script has to pass it back to setMargin.
bool uiGetMargin(JSContext* cx, unsigned argc, JS::Value* vp) {
    constexpr const char* kName = "js_kite_LayoutParameter_getMargin";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ui::LayoutParameter* parameter = thisNative<ui::LayoutParameter>(cx, args);
    if (!parameter) return fail(cx, kName, "Invalid Native Object", kUiManualFile, __LINE__);
    if (argc != 0) return raise(cx, "Invalid number of arguments");
    const ui::Margin& margin = parameter->getMargin();
    const float sides[4] = {margin.left, margin.top, margin.right, margin.bottom};
    const char* failed = "js_kite_LayoutParameter_getMargin : Error processing arguments";
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return fail(cx, kName, failed, kUiManualFile, __LINE__);
    for (int i = 0; i < 4; ++i) {
        JS::RootedValue side(cx, JS::DoubleValue(double(sides[i])));
        // The sides are enumerable and writable but cannot be deleted.
        if (!JS_DefineProperty(cx, object, kUiMarginSides[i], side, JSPROP_ENUMERATE | JSPROP_PERMANENT))
            return fail(cx, kName, failed, kUiManualFile, __LINE__);
    }
    args.rval().setObject(*object);
    return true;
}

} // namespace

} // namespace kite::manual

void register_all_kite_ui_manual(JSContext* cx, JS::HandleObject) {
    using namespace kite;
    using namespace kite::manual;
    // The typeid name tells which class's prototype gets the function. The last number equals the
    // argument count the function itself insists on.
    const bind::PrototypeFunction functions[] = {
        {typeid(ui::Widget).name(), "addTouchEventListener", &addUiListener<ui::Widget, kTouchRow>, 2},
        {typeid(ui::CheckBox).name(), "addEventListener", &addUiListener<ui::CheckBox, kCheckBoxRow>, 2},
        {typeid(ui::Slider).name(), "addEventListener", &addUiListener<ui::Slider, kSliderRow>, 2},
        {typeid(ui::TextField).name(), "addEventListener", &addUiListener<ui::TextField, kTextFieldRow>, 2},
        {typeid(ui::PageView).name(), "addEventListener", &addUiListener<ui::PageView, kPageViewRow>, 2},
        {typeid(ui::ScrollView).name(), "addEventListener", &addUiListener<ui::ScrollView, kScrollViewRow>,
         2},
        {typeid(ui::ListView).name(), "addEventListener", &addUiListener<ui::ListView, kListViewRow>, 2},
        {typeid(ui::LayoutParameter).name(), "setMargin", &uiSetMargin, 1},
        {typeid(ui::LayoutParameter).name(), "getMargin", &uiGetMargin, 0},
    };
    bind::definePrototypeFunctions(cx, functions, std::size(functions));
}
