/*
 * Turns callbacks of the native extension views into calls on a script object, and script results
 * back into native values. An event goes through notify, which wraps the control and an optional
 * cell or text; a data-source question goes through callSource, which adds an optional index. Both
 * end in call, which needs a script context and a delegate set beforehand and gives false without
 * them. The data source turns that false, or an answer it cannot use, into a zero size, a null
 * cell or a count of 0.
 */
#include "bindings/manual/extension/ExtensionBridges.h"

#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/extension/ExtensionManual.h"
#include "bindings/table/RefCast.h"

#include "base/Log.h"
#include "ui/KeepAlive.h"

#include <algorithm>

namespace kite::script {

namespace {

// Raised by the constructor and lowered by the destructor; a plain integer, so bridges are made
// and destroyed on one thread.
size_t g_liveBridges = 0;

// The script object of a live native; null when it has none (or is being destroyed).
JSObject* liveObjectOf(Ref* native) {
    if (!native || native->getReferenceCount() == 0) return nullptr;
    js_proxy* proxy = jsb_get_native_proxy(native);
    return proxy ? proxy->obj.get() : nullptr;
}

} // namespace

ExtensionBridge::ExtensionBridge(const char* rootName) : _rootName(rootName) {
    ++g_liveBridges;
}

ExtensionBridge::~ExtensionBridge() {
    --g_liveBridges;
}

size_t ExtensionBridge::liveCount() {
    return g_liveBridges;
}

void ExtensionBridge::setJSDelegate(JS::HandleValue delegate) {
    // A second call replaces the earlier reference; the new one is built before the old one goes.
    _delegate = std::make_unique<ScriptReference>(delegate, _rootName);
}

JSContext* ExtensionBridge::context() {
    // A view can call back while no scripting core exists, so callers test for null before
    // touching script values.
    return ScriptingCore::hasInstance() ? ScriptingCore::getInstance()->getGlobalContext() : nullptr;
}

bool ExtensionBridge::call(Ref* control, unsigned argc, const JS::Value* argv, const char* name,
                           JS::MutableHandleValue result) {
    JSContext* cx = context();
    if (!cx || !_delegate) return false;
    // A rooted copy of its own: the function may set another delegate, which destroys the
    // reference this value was read from.
    JS::RootedValue owner(cx, _delegate->get());
    if (!owner.isObject()) return false;
    // Installing a new bridge makes keepWithNative release this one at once, even while its own
    // function is still running.
    const ui::KeepAlive keepSelf(this);
    const ui::KeepAlive keepControl(control);
    return ScriptingCore::getInstance()->executeFunctionWithOwner(owner, name, argc, argv, result.address());
}

void ExtensionBridge::notify(const char* name, Ref* control, Ref* cell, const std::string* text) {
    JSContext* cx = context();
    JSObject* controlObject = liveObjectOf(control);
    if (!cx || !controlObject) return;
    // Room for the control and one more value. A cell takes precedence over a text, and argc
    // counts only the slots filled: 1 for a scroll event, 2 for a touched cell.
    JS::RootedValueArray<2> args(cx);
    args[0].setObject(*controlObject);
    unsigned argc = 1;
    if (cell) {
        JSObject* cellObject = liveObjectOf(cell);
        // Without an object for the cell the whole event is dropped, rather than delivered with an
        // argument short.
        if (!cellObject) return;
        args[argc++].setObject(*cellObject);
    } else if (text) {
        // Making the string can trigger a collection; the control's object is already rooted in
        // args by then.
        args[argc++].set(std_string_to_jsval(cx, *text));
    }
    JS::RootedValue ignored(cx);
    // Both the value and the success flag are ignored, so a delegate may leave out the functions
    // it does not need.
    call(control, argc, args.begin(), name, &ignored);
}

// --- the delegates ---

void JSB_ScrollViewDelegate::scrollViewDidScroll(extension::ScrollView* view) {
    notify("scrollViewDidScroll", view);
}

void JSB_ScrollViewDelegate::scrollViewDidZoom(extension::ScrollView* view) {
    notify("scrollViewDidZoom", view);
}

void JSB_TableViewDelegate::scrollViewDidScroll(extension::ScrollView* view) {
    notify("scrollViewDidScroll", view);
}

void JSB_TableViewDelegate::scrollViewDidZoom(extension::ScrollView* view) {
    notify("scrollViewDidZoom", view);
}

void JSB_TableViewDelegate::tableCellTouched(extension::TableView* table, extension::TableViewCell* cell) {
    notify("tableCellTouched", table, cell);
}

void JSB_TableViewDelegate::tableCellHighlight(extension::TableView* table, extension::TableViewCell* cell) {
    notify("tableCellHighlight", table, cell);
}

void JSB_TableViewDelegate::tableCellUnhighlight(extension::TableView* table,
                                                 extension::TableViewCell* cell) {
    notify("tableCellUnhighlight", table, cell);
}

void JSB_TableViewDelegate::tableCellWillRecycle(extension::TableView* table,
                                                 extension::TableViewCell* cell) {
    notify("tableCellWillRecycle", table, cell);
}

void JSB_EditBoxDelegate::editBoxEditingDidBegin(extension::EditBox* box) {
    notify("editBoxEditingDidBegin", box);
}

void JSB_EditBoxDelegate::editBoxEditingDidEnd(extension::EditBox* box) {
    notify("editBoxEditingDidEnd", box);
}

void JSB_EditBoxDelegate::editBoxTextChanged(extension::EditBox* box, const std::string& text) {
    // The null cell is what lets the text become the second argument.
    notify("editBoxTextChanged", box, nullptr, &text);
}

void JSB_EditBoxDelegate::editBoxReturn(extension::EditBox* box) {
    notify("editBoxReturn", box);
}

// --- the data source ---

bool JSB_TableViewDataSource::callSource(extension::TableView* table, const char* name, const ssize_t* index,
                                         JS::MutableHandleValue result) {
    JSContext* cx = context();
    JSObject* tableObject = liveObjectOf(table);
    if (!cx || !tableObject) return false;
    JS::RootedValueArray<2> args(cx);
    args[0].setObject(*tableObject);
    unsigned argc = 1;
    // The index comes by pointer because 0 is a valid row: null means the function takes the table
    // alone, while a pointer to 0 passes 0 as the second argument.
    if (index) args[argc++].set(ssize_to_jsval(cx, int64_t(*index)));
    return call(table, argc, args.begin(), name, result);
}

Size JSB_TableViewDataSource::tableCellSizeForIndex(extension::TableView* table, ssize_t idx) {
    JSContext* cx = context();
    if (!cx) return Size::ZERO;
    JS::RootedValue result(cx);
    // The second name is tried only when the first call gives false, and it gets no index, so it
    // answers one size for all rows.
    if (!callSource(table, "tableCellSizeForIndex", &idx, &result) &&
        !callSource(table, "cellSizeForTable", nullptr, &result))
        return Size::ZERO;
    Size size;
    if (!jsval_to_ccsize(cx, result, &size)) {
        // The caller is native code with no script frame to receive the exception; left pending,
        // it would surface in some later, unrelated script call.
        JS_ClearPendingException(cx);
        return Size::ZERO;
    }
    return size;
}

extension::TableViewCell* JSB_TableViewDataSource::tableCellAtIndex(extension::TableView* table,
                                                                    ssize_t idx) {
    JSContext* cx = context();
    if (!cx) return nullptr;
    JS::RootedValue result(cx);
    if (!callSource(table, "tableCellAtIndex", &idx, &result)) return nullptr;
    // A result that is no object, such as null or undefined, gives no proxy and so ends in the
    // error report below, as does an object without a native.
    js_proxy* proxy = result.isObject() ? jsb_get_js_proxy(&result.toObject()) : nullptr;
    auto* cell = proxy && proxy->ptr ? bind::refCast<extension::TableViewCell>(proxy->ptr) : nullptr;
    if (!cell) {
        reportBindingError(cx, manual::kExtensionManualFile, __LINE__, "tableCellAtIndex",
                           "Invalid Native Object");
        // No script called this: the report is the script's error, not an exception left over.
        reportPendingException(cx);
        return nullptr;
    }
    // A cell in use (here or in another table) would be shown twice.
    const auto& used = table->getCellsUsed();
    const bool shownHere = std::find(used.begin(), used.end(), cell) != used.end();
    // A cell with no parent passes, and so does one still under this table's container but not in
    // use. A cell in the used list, or under any other parent, is refused.
    if (shownHere || (cell->getParent() && cell->getParent() != table->getContainer())) {
        kite::log("tableCellAtIndex: a cell already shown is not shown again at %ld", long(idx));
        return nullptr;
    }
    // Handed over without an added reference.
    return cell;
}

ssize_t JSB_TableViewDataSource::numberOfCellsInTableView(extension::TableView* table) {
    JSContext* cx = context();
    if (!cx) return 0;
    JS::RootedValue result(cx);
    if (!callSource(table, "numberOfCellsInTableView", nullptr, &result)) return 0;
    // The usual case needs no conversion: 12 gives 12 and -3 gives 0. Other values, such as a
    // double, go through jsval_to_long and are clamped the same way.
    if (result.isInt32()) return std::max(0, result.toInt32());
    int64_t count = 0;
    if (!jsval_to_long(cx, result, &count)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    return count < 0 ? 0 : ssize_t(count);
}

} // namespace kite::script
