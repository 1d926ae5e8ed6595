/*
 * Declares the walk that turns a layout into widgets, split into a shared base and one class for
 * each layout generation. The base handles the JSON document as a whole and calls the virtual
 * widgetFromJsonObject for the tree, so a generation supplies its own way of reading nodes. The
 * newer class finds a reader object for each widget and also loads binary layouts, while the older
 * one sets properties through its own virtual methods. The protected fields carry state through
 * the recursion and are not reset at the end of a load.
 */
#pragma once

#include "base/Ref.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"

#include <string>

namespace kite::ui {
class Widget;
}

namespace kite::studio {

class WidgetReaderProtocol;

// Walks one layout's widget tree; made for one load.
class WidgetPropertiesReader : public Ref {
public:
    // Loads the sheets the document lists, records its design size and reads its widget tree.
    virtual ui::Widget* createWidgetFromJson(const rapidjson::Value& document, const std::string& directory,
                                             const std::string& fileName);
    // Builds the widget for one JSON node and, in the newer class, calls itself for the children.
    // Null means the node is left out together with everything below it.
    virtual ui::Widget* widgetFromJsonObject(const rapidjson::Value& object) = 0;
    virtual void applyReaderPropertiesFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                                               const rapidjson::Value& options) = 0;
    // customOptions may be a JSON null or an empty object, depending on whether the layout had no
    // custom text or text that did not parse.
    virtual void applyCustomPropertiesFromJson(const std::string& className, ui::Widget* widget,
                                               const rapidjson::Value& customOptions) = 0;
    // The loader and the nodes are passed down as plain pointers through the whole walk, so they
    // must stay valid until the call returns.
    virtual ui::Widget* createWidgetFromBinary(const StudioBinaryLoader* loader, const stExpStudioNode* root,
                                               const std::string& fileName) = 0;
    virtual ui::Widget* widgetFromBinaryNode(const StudioBinaryLoader* loader,
                                             const stExpStudioNode* node) = 0;
    virtual void applyReaderPropertiesFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                 const StudioBinaryLoader* loader,
                                                 const stExpStudioNode* options) = 0;

    // Changes only the coordinates present in options.
    static void setAnchorPointFromJson(ui::Widget* widget, const rapidjson::Value& options);
    static std::string mapLegacyClassName(const std::string& name);
    // Null unless name is registered as a widget class and makes a widget.
    static ui::Widget* createWidgetByClassName(const std::string& name);
    // Null when the name is not registered as a reader class, which callers use to try the next
    // candidate.
    static WidgetReaderProtocol* createWidgetReaderByName(const std::string& name);
    static std::string readerNameForClassName(const std::string& name);
    // The second choice in the lookup, used when the class name itself leads to no reader.
    static std::string readerNameForWidget(ui::Widget* widget);

protected:
    // Loads the sheets a layout lists (each name checked first).
    static void loadSheet(const std::string& path);
    // True (after one log line for the load) when depth is past the limit.
    bool tooDeep(int depth);

    std::string _filePath;
    // Names the layout in log messages and must be set before the tree is read.
    std::string _fileName;
    // Counts the widgets above the node being read: 0 at the root, 1 for its children. It is
    // raised just before a children loop and lowered right after, so an early return inside that
    // stretch would upset the limit for later siblings.
    int _depth = 0;
    // Stays set once the limit has been logged, so a layout with hundreds of nodes that are too
    // deep still writes one line.
    bool _depthLogged = false;
};

// Layouts of editor version 0.2.5.0 and later.
class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    ui::Widget* widgetFromJsonObject(const rapidjson::Value& object) override;
    void applyReaderPropertiesFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                                       const rapidjson::Value& options) override;
    // Calls the callback registered for className, holding a reference to its target during the
    // call; without both a target and a callback it does nothing.
    void applyCustomPropertiesFromJson(const std::string& className, ui::Widget* widget,
                                       const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinary(const StudioBinaryLoader* loader, const stExpStudioNode* root,
                                       const std::string& fileName) override;
    ui::Widget* widgetFromBinaryNode(const StudioBinaryLoader* loader, const stExpStudioNode* node) override;
    void applyReaderPropertiesFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                         const StudioBinaryLoader* loader,
                                         const stExpStudioNode* options) override;
    // Empty in this class and not part of its own walk, where the reader objects set the common
    // properties.
    virtual void applyCommonProperties(ui::Widget*, const rapidjson::Value&) {}

private:
    // The custom pass of a class without a reader of its own name.
    void applyCustomClass(const std::string& className, ui::Widget* widget, const char* customText);
};

// Layouts older than 0.2.5.0 (JSON only), with a fixed list of classes.
class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    ui::Widget* widgetFromJsonObject(const rapidjson::Value& object) override;
    // Empty because this class works without reader objects; the pure virtual still needs a body
    // for the class to be created.
    void applyReaderPropertiesFromJson(WidgetReaderProtocol*, ui::Widget*, const rapidjson::Value&) override {
    }
    void applyCustomPropertiesFromJson(const std::string&, ui::Widget*, const rapidjson::Value&) override {}
    // This generation has no binary form, so a binary load through it gives null and callers must
    // expect that.
    ui::Widget* createWidgetFromBinary(const StudioBinaryLoader*, const stExpStudioNode*,
                                       const std::string&) override {
        return nullptr;
    }
    ui::Widget* widgetFromBinaryNode(const StudioBinaryLoader*, const stExpStudioNode*) override {
        return nullptr;
    }
    void applyReaderPropertiesFromBinary(WidgetReaderProtocol*, ui::Widget*, const StudioBinaryLoader*,
                                         const stExpStudioNode*) override {}

    // These methods take the place of the reader objects. Each is virtual on its own, so a
    // subclass can change one kind of widget and keep the rest.
    virtual void applyCommonProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyColorProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyButtonProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyCheckBoxProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyImageViewProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelAtlasProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelBMFontProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLoadingBarProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applySliderProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextFieldProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLayoutProperties(ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyScrollViewProperties(ui::Widget* widget, const rapidjson::Value& options);
};

} // namespace kite::studio
