#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"

#include "base/Ref.h"
#include "extension/EditBox.h"
#include "extension/ScrollView.h"
#include "extension/TableView.h"

#include <memory>
#include <string>

// The natives the extension views call instead of script functions: each calls the function of
// its name on a script object, which it keeps traced while it lives. The binding keeps a bridge
// for its control's life; the control only points at it (weakly).
namespace kite::script {

class ExtensionBridge : public Ref {
public:
    // The delegate must be an object.
    void setJSDelegate(JS::HandleValue delegate);
    JS::Value getJSDelegate() const { return _delegate ? _delegate->get() : JS::UndefinedValue(); }

    // Bridges alive (tests).
    static size_t liveCount();

protected:
    // The name labels the delegate's root in traces (a literal).
    explicit ExtensionBridge(const char* rootName);
    ~ExtensionBridge() override;

    // delegate[name](args) when the delegate has the function; false otherwise or when it threw
    // (reported). The bridge and the control stay alive to the frame's end, so the function may
    // replace the bridge or drop the control.
    bool call(Ref* control, unsigned argc, const JS::Value* argv, const char* name,
              JS::MutableHandleValue result);
    // delegate[name](control's object[, cell's object][, text]); nothing when the control or the
    // cell has no script object.
    void notify(const char* name, Ref* control, Ref* cell = nullptr, const std::string* text = nullptr);
    static JSContext* context();

private:
    const char* _rootName;
    std::unique_ptr<ScriptReference> _delegate;
};

class JSB_ScrollViewDelegate : public ExtensionBridge, public extension::ScrollViewDelegate {
public:
    JSB_ScrollViewDelegate() : ExtensionBridge("TableViewDelegate") {}
    void scrollViewDidScroll(extension::ScrollView* view) override;
    void scrollViewDidZoom(extension::ScrollView* view) override;
};

class JSB_TableViewDelegate : public ExtensionBridge, public extension::TableViewDelegate {
public:
    JSB_TableViewDelegate() : ExtensionBridge("TableViewDelegate") {}
    void scrollViewDidScroll(extension::ScrollView* view) override;
    void scrollViewDidZoom(extension::ScrollView* view) override;
    void tableCellTouched(extension::TableView* table, extension::TableViewCell* cell) override;
    void tableCellHighlight(extension::TableView* table, extension::TableViewCell* cell) override;
    void tableCellUnhighlight(extension::TableView* table, extension::TableViewCell* cell) override;
    void tableCellWillRecycle(extension::TableView* table, extension::TableViewCell* cell) override;
};

class JSB_TableViewDataSource : public ExtensionBridge, public extension::TableViewDataSource {
public:
    JSB_TableViewDataSource() : ExtensionBridge("TableViewDataSource") {}
    void setTableViewDataSource(JS::HandleValue source) { setJSDelegate(source); }

    // "tableCellSizeForIndex", else "cellSizeForTable", else a zero size.
    Size tableCellSizeForIndex(extension::TableView* table, ssize_t idx) override;
    // A cell of the script's; null for anything else, for a cell the table already shows and
    // for one shown elsewhere.
    extension::TableViewCell* tableCellAtIndex(extension::TableView* table, ssize_t idx) override;
    // 0 when the script gives no number or a negative one.
    ssize_t numberOfCellsInTableView(extension::TableView* table) override;

private:
    // The data source's function with (table, index) or (table) alone.
    bool callSource(extension::TableView* table, const char* name, const ssize_t* index,
                    JS::MutableHandleValue result);
};

class JSB_EditBoxDelegate : public ExtensionBridge, public extension::EditBoxDelegate {
public:
    JSB_EditBoxDelegate() : ExtensionBridge("TableViewDelegate") {}
    void editBoxEditingDidBegin(extension::EditBox* box) override;
    void editBoxEditingDidEnd(extension::EditBox* box) override;
    void editBoxTextChanged(extension::EditBox* box, const std::string& text) override;
    void editBoxReturn(extension::EditBox* box) override;
};

} // namespace kite::script
