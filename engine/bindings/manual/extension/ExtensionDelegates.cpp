// The script functions that install the extension bridges: setDelegate of the scroll view, the
// table view and the edit box, the table view's setDataSource and _init, and cc.TableView.create.
#include "bindings/Conversions.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/manual/extension/ExtensionBridges.h"
#include "bindings/manual/extension/ExtensionManual.h"
#include "bindings/manual/extension/NativeKeeper.h"
#include "bindings/table/ClassBuilder.h"

namespace kite::manual {

namespace {

using script::JSB_EditBoxDelegate;
using script::JSB_ScrollViewDelegate;
using script::JSB_TableViewDataSource;
using script::JSB_TableViewDelegate;

// The keys the bridges are kept under, one per kind: a table view keeps its scroll delegate,
// its table delegate and its data source apart.
const char kScrollDelegateKey[] = "ScrollViewDelegate";
const char kTableDelegateKey[] = "TableViewDelegate";
const char kDataSourceKey[] = "TableViewDataSource";
const char kEditBoxDelegateKey[] = "EditBoxDelegate";

bool delegateFailure(JSContext* cx, const char* binding, const char* message, int line) {
    return fail(cx, binding, message, kExtensionManualFile, line);
}

// One function that installs a bridge: the control's class, its binding name, the key the bridge
// is kept under, whether a wrong count names the numbers, and how the control takes the bridge.
template <class C, class B>
struct BridgeRow {
    const char* binding;
    const void* key;
    bool countWithNumbers;
    void (*install)(C& control, B* bridge);
};

template <class C, class B>
void keepAndInstall(C& control, B* bridge, const BridgeRow<C, B>& row) {
    script::keepWithNative(&control, row.key, bridge);
    row.install(control, bridge);
}

template <class C, class B, const BridgeRow<C, B>& Row>
bool setBridge(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    C* control = thisNative<C>(cx, args);
    if (!control) return delegateFailure(cx, Row.binding, "Invalid Native Object", __LINE__);
    if (argc != 1)
        return Row.countWithNumbers ? failCount(cx, argc, 1) : raise(cx, "wrong number of arguments");
    if (!args[0].isObject()) return delegateFailure(cx, Row.binding, "Error processing arguments", __LINE__);
    auto* bridge = new B();
    bridge->setJSDelegate(args[0]);
    keepAndInstall(*control, bridge, Row);
    bridge->release();
    args.rval().setUndefined();
    return true;
}

constexpr BridgeRow<extension::ScrollView, JSB_ScrollViewDelegate> kScrollDelegateRow{
    "js_kite_CCScrollView_setDelegate", kScrollDelegateKey, true,
    [](extension::ScrollView& view, JSB_ScrollViewDelegate* bridge) { view.setDelegate(bridge); }};
constexpr BridgeRow<extension::TableView, JSB_TableViewDelegate> kTableDelegateRow{
    "js_kite_CCTableView_setDelegate", kTableDelegateKey, true,
    [](extension::TableView& table, JSB_TableViewDelegate* bridge) { table.setDelegate(bridge); }};
constexpr BridgeRow<extension::TableView, JSB_TableViewDataSource> kTableDataSourceRow{
    "js_kite_CCTableView_setDataSource", kDataSourceKey, false,
    [](extension::TableView& table, JSB_TableViewDataSource* bridge) { table.setDataSource(bridge); }};
constexpr BridgeRow<extension::EditBox, JSB_EditBoxDelegate> kEditBoxDelegateRow{
    "js_kite_CCEditBox_setDelegate", kEditBoxDelegateKey, true,
    [](extension::EditBox& box, JSB_EditBoxDelegate* bridge) { box.setDelegate(bridge); }};

// (data source, size[, container]) of _init and create: a new data source at once, then the
// view size and container, the init and the first load. The data source is kept for the
// table's life, so a failure leaves nothing behind once the table goes.
bool initTable(JSContext* cx, extension::TableView& table, const JS::CallArgs& args, const char* binding) {
    auto* source = new JSB_TableViewDataSource();
    source->setTableViewDataSource(args[0]);
    keepAndInstall(table, source, kTableDataSourceRow);
    source->release();
    Size size;
    const bool sized = jsval_to_ccsize(cx, args[1], &size);
    Node* container = nullptr;
    if (args.length() == 3) {
        container = nativeOf<Node>(args[2]);
        if (!container) return delegateFailure(cx, binding, "Invalid Native Object", __LINE__);
    }
    if (!sized || !table.initWithViewSize(size, container))
        return delegateFailure(cx, binding, "Error processing arguments", __LINE__);
    table.reloadData();
    return true;
}

bool tableViewInit(JSContext* cx, unsigned argc, JS::Value* vp) {
    constexpr const char* kName = "js_kite_CCTableView_init";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* table = thisNative<extension::TableView>(cx, args);
    if (!table) return delegateFailure(cx, kName, "Invalid Native Object", __LINE__);
    if (argc != 2 && argc != 3) return raise(cx, "wrong number of arguments");
    if (!args[0].isObject()) return delegateFailure(cx, kName, "Error processing arguments", __LINE__);
    if (!initTable(cx, *table, args, kName)) return false;
    args.rval().setUndefined();
    return true;
}

bool tableViewCreate(JSContext* cx, unsigned argc, JS::Value* vp) {
    constexpr const char* kName = "js_kite_CCTableView_create";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2 && argc != 3) return raise(cx, "wrong number of arguments");
    if (!args[0].isObject()) return delegateFailure(cx, kName, "Error processing arguments", __LINE__);
    auto* table = new extension::TableView();
    table->autorelease();
    JS::RootedValue object(cx, objectValue(cx, table));
    if (!initTable(cx, *table, args, kName)) return false;
    args.rval().set(object);
    return true;
}

struct DelegateFunction {
    const char* typeName;
    const char* name;
    JSNative native;
    unsigned nargs;
    bool isStatic;
};

} // namespace

bool defineExtensionDelegates(JSContext* cx, JS::HandleObject) {
    const DelegateFunction functions[] = {
        {typeid(extension::ScrollView).name(), "setDelegate",
         &setBridge<extension::ScrollView, JSB_ScrollViewDelegate, kScrollDelegateRow>, 1, false},
        {typeid(extension::TableView).name(), "setDelegate",
         &setBridge<extension::TableView, JSB_TableViewDelegate, kTableDelegateRow>, 1, false},
        {typeid(extension::TableView).name(), "setDataSource",
         &setBridge<extension::TableView, JSB_TableViewDataSource, kTableDataSourceRow>, 1, false},
        {typeid(extension::TableView).name(), "_init", &tableViewInit, 1, false},
        {typeid(extension::TableView).name(), "create", &tableViewCreate, 3, true},
        {typeid(extension::EditBox).name(), "setDelegate",
         &setBridge<extension::EditBox, JSB_EditBoxDelegate, kEditBoxDelegateRow>, 1, false},
    };
    for (const DelegateFunction& function : functions) {
        JS::RootedObject target(cx, bind::prototypeOf(function.typeName));
        if (target && function.isStatic) target = JS_GetConstructor(cx, target);
        if (!target) return false;
        const bool defined =
            function.isStatic
                ? JS_DefineFunction(cx, target, function.name, function.native, function.nargs,
                                    kStaticFunctionAttributes) != nullptr
                : bind::defineTableFunction(cx, target, function.name, function.native, function.nargs);
        if (!defined) return false;
    }
    return true;
}

} // namespace kite::manual
