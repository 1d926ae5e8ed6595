/*
 * Turns a parsed layout, JSON or binary, into a tree of widgets. A load brings in the sprite
 * sheets, records the design size, builds the tree from the root down, sizes the root and passes
 * the animation data on with the finished root. For each node the class name picks the widget and
 * then a reader, which sets the widget's properties before its children are read and attached. The
 * depth counter and the layout's name are shared by the whole recursion, so one object serves one
 * load.
 */
#include "editor/WidgetPropertiesReader.h"

#include "2d/sprites/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "core/Director.h"
#include "editor/ActionManagerEx.h"
#include "editor/ContainerDefaults.h"
#include "editor/DocumentPath.h"
#include "editor/GUIReader.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetReaders.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

#include <cstring>

namespace kite::studio {

using ui::Widget;

namespace {

// Children of a widget that is neither page nor list view move by its anchor point in points.
void attachChild(Widget* widget, Widget* child) {
    // Page and list views take the child in their own way; a true result means it is already
    // attached and must not be added again.
    if (attachToContainer(widget, child)) return;
    if (dynamic_cast<ui::Layout*>(widget) == nullptr) {
        // A percent position is shifted by the anchor as well as the plain position below: 0.25
        // under an anchor of 0.5 becomes 0.75.
        if (child->getPositionType() == Widget::PositionType::PERCENT) {
            Vec2 percent = child->getPositionPercent();
            const Vec2& anchor = widget->getAnchorPoint();
            child->setPositionPercent(Vec2(percent.x + anchor.x, percent.y + anchor.y));
        }
        // With an anchor offset of (100, 50), a child at (10, 20) moves to (110, 70). Both the
        // child's position and the parent's anchor must be final by now, so the readers have to
        // run before attaching.
        const Vec2& offset = widget->getAnchorPointInPoints();
        child->setPosition(Vec2(child->getPositionX() + offset.x, child->getPositionY() + offset.y));
    }
    widget->addChild(child);
}

// The zero-size root layout takes the design size.
void sizeRoot(Widget* root, float width, float height) {
    // Accepts a null root, so callers may pass on a failed tree. A root that already has a size
    // keeps it.
    if (root == nullptr || !root->getContentSize().equals(Size::ZERO)) return;
    if (dynamic_cast<ui::Layout*>(root) != nullptr) root->setContentSize(Size(width, height));
}

// If either side is zero or negative, the window size replaces both: 960 by 0 records the window
// size, not a width of 960.
void recordDesignSize(const std::string& fileName, float width, float height) {
    GUIReader::getInstance()->recordFileDesignSize(
        fileName, width <= 0 || height <= 0 ? Director::getInstance()->getWinSize() : Size(width, height));
}

} // namespace

void WidgetPropertiesReader::setAnchorPointFromJson(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* d = dict();
    bool hasX = d->checkObjectExist(options, "anchorPointX");
    bool hasY = d->checkObjectExist(options, "anchorPointY");
    // With neither key present the anchor is not touched. With one, the other side keeps its
    // value: anchorPointX 0.5 on an anchor of (0, 1) gives (0.5, 1).
    if (!hasX && !hasY) return;
    const Vec2& anchor = widget->getAnchorPoint();
    widget->setAnchorPoint(Vec2(hasX ? d->getFloatValue(options, "anchorPointX") : anchor.x,
                                hasY ? d->getFloatValue(options, "anchorPointY") : anchor.y));
}

std::string WidgetPropertiesReader::mapLegacyClassName(const std::string& name) {
    static const std::pair<const char*, const char*> kLegacy[] = {
        {"Panel", "Layout"}, {"TextArea", "Text"},        {"TextButton", "Button"},
        {"Label", "Text"},   {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"},
    };
    // Matches whole names, case included, and in a single step: "Label" becomes "Text", while
    // "Layout" matches no old name and is returned as it is.
    for (const auto& [legacy, current] : kLegacy)
        if (name == legacy) return current;
    return name;
}

Widget* WidgetPropertiesReader::createWidgetByClassName(const std::string& name) {
    std::string mapped = mapLegacyClassName(name);
    // The registry is asked for the mapped name, so a layout's class name reaches the factory only
    // if it stands for a registered widget class.
    if (!GUIReader::getInstance()->isWidgetClass(mapped)) return nullptr;
    Ref* object = ObjectFactory::getInstance()->createObject(mapped);
    return dynamic_cast<Widget*>(object);
}

WidgetReaderProtocol* WidgetPropertiesReader::createWidgetReaderByName(const std::string& name) {
    // The name is looked up as given, without mapping; it has to be a full reader name such as
    // "TextReader".
    if (!GUIReader::getInstance()->isReaderClass(name)) return nullptr;
    return dynamic_cast<WidgetReaderProtocol*>(ObjectFactory::getInstance()->createObject(name));
}

std::string WidgetPropertiesReader::readerNameForClassName(const std::string& name) {
    // Mapping comes first so that old and new names share a reader: "LabelAtlas" and "TextAtlas"
    // both give "TextAtlasReader".
    return mapLegacyClassName(name) + "Reader";
}

void WidgetPropertiesReader::loadSheet(const std::string& path) {
    if (path.empty()) return;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
}

// The limit itself is still allowed; only a greater depth is refused. Callers return null for a
// refused node, so its parent goes on with the next child.
bool WidgetPropertiesReader::tooDeep(int depth) {
    if (depth <= GUIReader::kMaxDepth) return false;
    if (!_depthLogged)
        log("GUIReader: the layout \"%s\" nests widgets deeper than %d; the deeper ones are dropped",
            _fileName.c_str(), GUIReader::kMaxDepth);
    _depthLogged = true;
    return true;
}

Widget* WidgetPropertiesReader::createWidgetFromJson(const rapidjson::Value& document,
                                                     const std::string& directory,
                                                     const std::string& fileName) {
    DictionaryHelper* d = dict();
    _filePath = directory;
    _fileName = fileName;
    int sheets = d->getArrayCount(document, "textures", 0);
    for (int i = 0; i < sheets; ++i) {
        const char* sheet =
            d->getStringValueFromArray(document, "textures", static_cast<unsigned>(i), nullptr);
        // An element that yields no string is skipped without ending the loop.
        if (sheet == nullptr) continue;
        std::string checked = checkedDocumentPath(sheet);
        // The empty test has to come before the join, because directory plus an empty name would
        // no longer look empty to loadSheet.
        if (!checked.empty()) loadSheet(directory + checked);
    }
    float width = d->getFloatValue(document, "designWidth");
    float height = d->getFloatValue(document, "designHeight");
    recordDesignSize(fileName, width, height);
    // The sheets are loaded by now, so their frames are in the cache when the readers set up the
    // widgets.
    Widget* root = widgetFromJsonObject(d->getSubDictionary(document, "widgetTree"));
    if (root == nullptr) return nullptr;
    sizeRoot(root, width, height);
    // Needs the finished root, so it comes last; a layout whose tree fails registers no actions.
    ActionManagerEx::getInstance()->initWithDictionary(fileName.c_str(),
                                                       d->getSubDictionary(document, "animation"), root);
    return root;
}

Widget* WidgetPropertiesReader0300::widgetFromJsonObject(const rapidjson::Value& object) {
    DictionaryHelper* d = dict();
    // The root is tested as depth 1, its children as 2. This return comes before _depth is raised,
    // so the counter stays balanced.
    if (!object.IsObject() || tooDeep(_depth + 1)) return nullptr;
    std::string className = d->getStringValue(object, "classname", "");
    Widget* widget = createWidgetByClassName(className);
    // Without a widget there is nothing to attach to, so the node's children are dropped with it.
    if (widget == nullptr) return nullptr;
    const rapidjson::Value& options = d->getSubDictionary(object, "options");
    // A reader named after the class wins and skips the custom pass. Otherwise the reader of the
    // widget's actual type sets the ordinary properties and the custom pass follows, so custom
    // code can override them. If neither exists, the widget keeps its created state.
    if (WidgetReaderProtocol* reader = createWidgetReaderByName(readerNameForClassName(className))) {
        applyReaderPropertiesFromJson(reader, widget, options);
    } else if (WidgetReaderProtocol* typeReader = createWidgetReaderByName(readerNameForWidget(widget))) {
        applyReaderPropertiesFromJson(typeReader, widget, options);
        applyCustomClass(className, widget, d->getStringValue(options, "customProperty", ""));
    }
    ++_depth;
    int count = d->getArrayCount(object, "children", 0);
    for (int i = 0; i < count; ++i) {
        // The recursive call returns the child with its own subtree attached; a null child is left
        // out and its siblings still load.
        Widget* child =
            widgetFromJsonObject(d->getDictionaryFromArray(object, "children", static_cast<unsigned>(i)));
        if (child != nullptr) attachChild(widget, child);
    }
    --_depth;
    return widget;
}

void WidgetPropertiesReader0300::applyReaderPropertiesFromJson(WidgetReaderProtocol* reader, Widget* widget,
                                                               const rapidjson::Value& options) {
    reader->setPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0300::applyCustomClass(const std::string& className, Widget* widget,
                                                  const char* customText) {
    rapidjson::Document custom;
    // Null or empty text skips parsing and leaves custom as a JSON null, so a callback must accept
    // that as well as an object.
    if (customText != nullptr && customText[0] != '\0' &&
        !parseJson(custom, customText, std::strlen(customText))) {
        log("GUIReader: the custom properties of a \"%s\" in \"%s\" are not JSON", className.c_str(),
            _fileName.c_str());
        // Replaces whatever the failed parse left behind, so the callback still runs and sees an
        // empty object.
        custom.SetObject();
    }
    applyCustomPropertiesFromJson(className, widget, custom);
}

void WidgetPropertiesReader0300::applyCustomPropertiesFromJson(const std::string& className, Widget* widget,
                                                               const rapidjson::Value& customOptions) {
    // Both tables are copied, so a callback may change the registrations while the iterators below
    // stay valid.
    auto targets = GUIReader::getInstance()->getCustomParseTargets();
    auto callbacks = GUIReader::getInstance()->getCustomParseCallbacks();
    auto target = targets.find(className);
    auto callback = callbacks.find(className);
    // The name is the one written in the layout, not the mapped one, and needs an entry in both
    // tables; with only one of them nothing is called.
    if (target == targets.end() || callback == callbacks.end()) return;
    // The target stays alive through its own callback.
    Ref* object = target->second;
    object->retain();
    (object->*(callback->second))(className, widget, customOptions);
    object->release();
}

Widget* WidgetPropertiesReader0300::createWidgetFromBinary(const StudioBinaryLoader* loader,
                                                           const stExpStudioNode* root,
                                                           const std::string& fileName) {
    _fileName = fileName;
    _filePath = GUIReader::getInstance()->getFilePath();
    float width = 0.0f;
    float height = 0.0f;
    Widget* widget = nullptr;
    const stExpStudioNode* animation = nullptr;
    // Entries take effect in stored order, so the design size must stand before widgetTree: the
    // tree is sized with the width and height read up to that point.
    forEachBinaryEntry(loader, root, [&](const BinaryEntry& e) {
        if (e.key == "textures") {
            forEachBinaryEntry(loader, e.node, [&](const BinaryEntry& sheet) {
                // A name that fails the check arrives empty, and loadSheet ignores it.
                loadSheet(checkedDocumentPath(sheet.value));
            });
        } else if (e.key == "designWidth") {
            width = binaryFloat(e.value.c_str());
        } else if (e.key == "designHeight") {
            height = binaryFloat(e.value.c_str());
        } else if (e.key == "widgetTree") {
            recordDesignSize(fileName, width, height);
            if (e.node->getType(loader) == static_cast<int>(BinaryType::Object)) {
                widget = widgetFromBinaryNode(loader, e.node);
                sizeRoot(widget, width, height);
            }
        } else if (e.key == "animation" && animation == nullptr) {
            // Only noted here, as the actions need the finished widget and the tree may come later
            // in the walk. The first animation entry wins.
            animation = e.node;
        }
    });
    if (widget != nullptr && animation != nullptr)
        ActionManagerEx::getInstance()->initWithBinary(fileName.c_str(), widget, loader, animation);
    return widget;
}

Widget* WidgetPropertiesReader0300::widgetFromBinaryNode(const StudioBinaryLoader* loader,
                                                         const stExpStudioNode* node) {
    if (tooDeep(_depth + 1)) return nullptr;
    std::string className;
    const stExpStudioNode* options = nullptr;
    const stExpStudioNode* children = nullptr;
    // Collects the three parts before using them, so classname, options and children may be stored
    // in any order.
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (e.key == "classname") {
            if (!e.value.empty()) className = e.value;
        } else if (e.key == "options") {
            options = e.node;
        } else if (e.key == "children") {
            children = e.node;
        }
    });
    Widget* widget = createWidgetByClassName(className);
    if (widget == nullptr) return nullptr;
    // A node without options runs no reader and no custom pass, but its children are still read
    // below.
    if (options != nullptr) {
        if (WidgetReaderProtocol* reader = createWidgetReaderByName(readerNameForClassName(className))) {
            applyReaderPropertiesFromBinary(reader, widget, loader, options);
        } else if (WidgetReaderProtocol* typeReader = createWidgetReaderByName(readerNameForWidget(widget))) {
            applyReaderPropertiesFromBinary(typeReader, widget, loader, options);
            std::string custom;
            forEachBinaryEntry(loader, options, [&](const BinaryEntry& e) {
                // The custom text is one entry among the options and needs a walk of its own,
                // since the reader has already consumed the node separately.
                if (e.key == "customProperty") custom = e.value;
            });
            applyCustomClass(className, widget, custom.c_str());
        }
    }
    if (children == nullptr) return widget;
    ++_depth;
    forEachBinaryEntry(loader, children, [&](const BinaryEntry& e) {
        // Entries that are not objects cannot describe a widget and are passed over.
        if (e.node->getType(loader) != static_cast<int>(BinaryType::Object)) return;
        Widget* child = widgetFromBinaryNode(loader, e.node);
        if (child != nullptr) attachChild(widget, child);
    });
    --_depth;
    return widget;
}

void WidgetPropertiesReader0300::applyReaderPropertiesFromBinary(WidgetReaderProtocol* reader, Widget* widget,
                                                                 const StudioBinaryLoader* loader,
                                                                 const stExpStudioNode* options) {
    reader->setPropertiesFromBinary(widget, loader, options);
}

} // namespace kite::studio
