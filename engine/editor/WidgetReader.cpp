/*
 * Reads the options common to widgets out of a studio document and puts them on a Widget, from
 * JSON or from the binary node form. The JSON path looks keys up by name and writes each value
 * straight to the widget. The binary path meets its entries one at a time in document order, so it
 * stages paired values in members: saveBasicProperties loads them, the entry readers change them
 * and applyBasicProperties writes them back. Those three steps must run in that order. The staged
 * members belong to the reader, which getInstance shares, so one widget has to be finished before
 * the same reader starts another.
 */
#include "editor/WidgetReader.h"

#include "core/Director.h"
#include "editor/DocumentPath.h"
#include "editor/GUIReader.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetPropertiesReader.h"
#include "ui/LayoutParameter.h"

#include <cstdlib>
#include <cstring>

namespace kite::studio {

using ui::Widget;
using TextureResType = ui::Widget::TextureResType;

namespace {

// A texture name checked, then folder-prefixed for LOCAL, as is for SPRITE_FRAME, else "".
std::string texturePathOfType(const std::string& text, TextureResType type) {
    // An empty result ends here, before the folder is added, so LOCAL does not return the bare
    // folder as if it were a texture.
    std::string path = checkedDocumentPath(text);
    if (path.empty()) return "";
    if (type == TextureResType::LOCAL) return GUIReader::getInstance()->getFilePath() + path;
    if (type == TextureResType::SPRITE_FRAME) return path;
    return "";
}

} // namespace

// A null node visits nothing, so callers may pass an optional node through unchecked. The children
// are walked as one contiguous array, and the key and value of each are fetched just before its
// visit.
void forEachBinaryEntry(const StudioBinaryLoader* loader, const stExpStudioNode* node,
                        const std::function<void(const BinaryEntry&)>& visit) {
    if (node == nullptr) return;
    const stExpStudioNode* children = node->getChildArray(loader);
    for (int i = 0; i < node->getChildNum(loader); ++i) {
        const stExpStudioNode* child = children + i;
        visit(BinaryEntry{child, child->getName(loader), child->getValue(loader)});
    }
}

// stringToBool goes through the stringToInt member at call time, so replacing stringToInt changes
// how booleans are read too. Only the number 1 is true: a text read as 2 or -1 gives false.
WidgetReader::WidgetReader()
    : stringToInt([](const std::string& text) { return binaryInt(text.c_str()); }),
      stringToBool([this](const std::string& text) { return stringToInt(text) == 1; }),
      stringToFloat([](const std::string& text) { return binaryFloat(text.c_str()); }) {}

WidgetReader* WidgetReader::getInstance() {
    return sharedReader<WidgetReader>();
}
// Despite the name this creates nothing new per call: it returns the shared reader, so callers
// must not delete it.
Ref* WidgetReader::createInstance() {
    return getInstance();
}

std::string WidgetReader::getTexturePath(const rapidjson::Value& record, const char* key,
                                         TextureResType type) {
    // Null is the default here so that a missing text can be told apart and answered with ""
    // before it is turned into a std::string, which cannot be built from null.
    const char* text = dict()->getStringValue(record, key, nullptr);
    if (text == nullptr) return "";
    return texturePathOfType(text, type);
}

// Child 0 of the record holds the path text. A null or childless record gives "", and so does a
// text such as "ab"; "a.b", with three characters, goes on to the check in texturePathOfType.
std::string WidgetReader::getTexturePath(const StudioBinaryLoader* loader, const stExpStudioNode* record,
                                         TextureResType type) {
    if (record == nullptr || record->getChildNum(loader) < 1) return "";
    std::string text = record->getChildArray(loader)[0].getValue(loader);
    if (text.size() < 3) return "";
    return texturePathOfType(text, type);
}

// The raw number is kept beside the enum cast from it. A number that is neither LOCAL nor
// SPRITE_FRAME therefore still shows in resourceType, while path comes out empty.
WidgetReader::Texture WidgetReader::readTexture(const rapidjson::Value& options, const char* key) {
    const rapidjson::Value& record = dict()->getSubDictionary(options, key);
    Texture texture;
    texture.resourceType = dict()->getIntValue(record, "resourceType", 0);
    texture.type = static_cast<TextureResType>(texture.resourceType);
    texture.path = getTexturePath(record, "path", texture.type);
    return texture;
}

// The record is positional: child 0 is the path and child 2 the resource type. With one or two
// children the type stays 0 and the path is still read under that type. The record must not be
// null here, since its child count is read before getTexturePath makes its own null check.
WidgetReader::Texture WidgetReader::readTexture(const StudioBinaryLoader* loader,
                                                const stExpStudioNode* record) const {
    Texture texture;
    if (record->getChildNum(loader) >= 3)
        texture.resourceType = stringToInt(record->getChildArray(loader)[2].getValue(loader));
    texture.type = static_cast<TextureResType>(texture.resourceType);
    texture.path = getTexturePath(loader, record, texture.type);
    return texture;
}

// Writes straight to the widget and leaves the staged members alone. Colour, opacity, flip and
// anchor are not touched; they come from setColorPropertiesFromJson, which has to be called
// separately.
void WidgetReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* d = dict();
    if (d->checkObjectExist(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(d->getBooleanValue(options, "ignoreSize"));
    widget->setSizeType(static_cast<Widget::SizeType>(d->getIntValue(options, "sizeType")));
    widget->setPositionType(static_cast<Widget::PositionType>(d->getIntValue(options, "positionType")));
    widget->setSizePercent(
        Vec2(d->getFloatValue(options, "sizePercentX"), d->getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(
        Vec2(d->getFloatValue(options, "positionPercentX"), d->getFloatValue(options, "positionPercentY")));
    // With adaptScreen set, the window size wins and the width and height in the options are not
    // read.
    if (d->getBooleanValue(options, "adaptScreen")) {
        widget->setContentSize(Director::getInstance()->getWinSize());
    } else {
        widget->setContentSize(Size(d->getFloatValue(options, "width"), d->getFloatValue(options, "height")));
    }
    applyTagNameAndPositionFromJson(widget, options);
    // The default is 1 rather than 0, because a missing scale must leave the widget at its natural
    // size instead of shrinking it to nothing.
    widget->setScaleX(d->getFloatValue(options, "scaleX", 1.0f));
    widget->setScaleY(d->getFloatValue(options, "scaleY", 1.0f));
    widget->setRotation(d->getFloatValue(options, "rotation"));
    // Visibility is written only when the key exists, so options without it keep what the widget
    // already had.
    if (d->checkObjectExist(options, "visible")) widget->setVisible(d->getBooleanValue(options, "visible"));
    widget->setLocalZOrder(d->getIntValue(options, "ZOrder"));

    // The layout parameter is optional and comes last, so returning early from here on skips
    // nothing else.
    const rapidjson::Value& parameter = d->getSubDictionary(options, "layoutParameter");
    if (!d->checkObjectExist(parameter)) return;
    int type = d->getIntValue(parameter, "type");
    ui::LayoutParameter* result = nullptr;
    // Type 2 is relative and type 1 is linear. Any other number returns before the margin is read
    // and leaves the widget's present layout parameter in place.
    if (type == 2) {
        auto* relative = ui::RelativeLayoutParameter::create();
        relative->setRelativeName(d->getStringValue(parameter, "relativeName", ""));
        relative->setRelativeToWidgetName(d->getStringValue(parameter, "relativeToName", ""));
        relative->setAlign(
            static_cast<ui::RelativeLayoutParameter::RelativeAlign>(d->getIntValue(parameter, "align")));
        result = relative;
    } else if (type == 1) {
        auto* linear = ui::LinearLayoutParameter::create();
        linear->setGravity(
            static_cast<ui::LinearLayoutParameter::LinearGravity>(d->getIntValue(parameter, "gravity")));
        result = linear;
    } else {
        return;
    }
    ui::Margin margin;
    margin.left = d->getFloatValue(parameter, "marginLeft");
    margin.top = d->getFloatValue(parameter, "marginTop");
    margin.right = d->getFloatValue(parameter, "marginRight");
    // The document's name for the bottom margin is marginDown; readLayoutParameter uses the same
    // key.
    margin.bottom = d->getFloatValue(parameter, "marginDown");
    result->setMargin(margin);
    widget->setLayoutParameter(result);
}

void WidgetReader::setColorPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    applyColorOptionsFromJson(widget, options);
}

// A free function, so code other than WidgetReader can apply just this part of the options. A
// widget without a name in its options is called "default", as in the binary path.
void applyTagNameAndPositionFromJson(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* d = dict();
    widget->setTag(d->getIntValue(options, "tag"));
    widget->setActionTag(d->getIntValue(options, "actiontag"));
    widget->setTouchEnabled(d->getBooleanValue(options, "touchAble"));
    widget->setName(d->getStringValue(options, "name", "default"));
    widget->setPosition(Vec2(d->getFloatValue(options, "x"), d->getFloatValue(options, "y")));
}

// Opacity is left alone when its key is missing, but the colour is always written, with 255 for
// each absent channel. Options holding only colorR 10 give (10, 255, 255), whatever colour the
// widget had before.
void applyColorOptionsFromJson(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* d = dict();
    if (d->checkObjectExist(options, "opacity")) widget->setOpacity(low8(d->getIntValue(options, "opacity")));
    bool hasR = d->checkObjectExist(options, "colorR");
    bool hasG = d->checkObjectExist(options, "colorG");
    bool hasB = d->checkObjectExist(options, "colorB");
    widget->setColor(Color3B(hasR ? low8(d->getIntValue(options, "colorR")) : 255,
                             hasG ? low8(d->getIntValue(options, "colorG")) : 255,
                             hasB ? low8(d->getIntValue(options, "colorB")) : 255));
    WidgetPropertiesReader::setAnchorPointFromJson(widget, options);
    widget->setFlippedX(d->getBooleanValue(options, "flipX"));
    widget->setFlippedY(d->getBooleanValue(options, "flipY"));
}

// Must run before any entry is read, because the entry readers change only the members whose keys
// they meet and the rest are written back as loaded here.
void WidgetReader::saveBasicProperties(Widget* widget) {
    // Every staged value starts from the widget itself, so nothing leaks from the widget read before.
    _sizePercent = widget->getSizePercent();
    _positionPercent = widget->getPositionPercent();
    _width = widget->getContentSize().width;
    _height = widget->getContentSize().height;
    // These record that a key was met, not what it held: a width entry of 0 still sets _hasWidth.
    _hasWidth = _hasHeight = false;
    _isAdaptScreen = false;
    _position = widget->getPosition();
    // Colour is the exception: it starts from white instead of the widget's own colour and is
    // written at once. A document that gives only colorG 0 therefore ends at (255, 0, 255),
    // matching the JSON rule for absent channels.
    _color = Color3B(255, 255, 255);
    widget->setColor(_color);
    _opacity = widget->getOpacity();
    _anchorPoint = widget->getAnchorPoint();
}

// Ends the binary pass by writing the staged values back. A value no entry changed is the one
// saveBasicProperties took from the widget, or white for the colour.
void WidgetReader::applyBasicProperties(Widget* widget) {
    Size window = Director::getInstance()->getWinSize();
    widget->setPositionPercent(_positionPercent);
    widget->setSizePercent(_sizePercent);
    if (_isAdaptScreen) {
        _width = window.width;
        _height = window.height;
    }
    widget->setColor(_color);
    // Opacity is staged as a full int and narrowed only here, while the colour channels are
    // narrowed as they are read.
    widget->setOpacity(low8(_opacity));
    // An ignoreSize entry reaches the widget during the walk, so this test sees the document's
    // choice wherever the entry stood among the others. A widget that ignores the set size keeps
    // its own and the staged width and height are dropped.
    if (!widget->isIgnoreContentAdaptWithSize()) widget->setContentSize(Size(_width, _height));
    widget->setPosition(_position);
    widget->setAnchorPoint(_anchorPoint);
}

// Values with a setter of their own go to the widget at once. Halves of a pair, such as x and y,
// arrive as separate entries and are staged until applyBasicProperties can write both: an x of 12
// with no y gives (12, the widget's old y). If a key is repeated the later entry wins. Returning
// false leaves the entry to the caller, who may try other keys.
bool WidgetReader::readCommonEntry(Widget* widget, const StudioBinaryLoader* loader, const BinaryEntry& e) {
    const std::string_view key = e.key;
    const std::string& value = e.value;
    if (key == "ignoreSize") {
        widget->ignoreContentAdaptWithSize(stringToBool(value));
    } else if (key == "sizeType") {
        widget->setSizeType(static_cast<Widget::SizeType>(stringToInt(value)));
    } else if (key == "positionType") {
        widget->setPositionType(static_cast<Widget::PositionType>(stringToInt(value)));
    } else if (key == "sizePercentX") {
        _sizePercent.x = stringToFloat(value);
    } else if (key == "sizePercentY") {
        _sizePercent.y = stringToFloat(value);
    } else if (key == "positionPercentX") {
        _positionPercent.x = stringToFloat(value);
    } else if (key == "positionPercentY") {
        _positionPercent.y = stringToFloat(value);
    } else if (key == "width") {
        _width = stringToFloat(value);
        _hasWidth = true;
    } else if (key == "height") {
        _height = stringToFloat(value);
        _hasHeight = true;
    } else if (key == "tag") {
        widget->setTag(stringToInt(value));
    } else if (key == "actiontag") {
        widget->setActionTag(stringToInt(value));
    } else if (key == "touchAble") {
        widget->setTouchEnabled(stringToBool(value));
    } else if (key == "name") {
        // Both an empty text and the literal word null count as no name.
        widget->setName(value.empty() || value == "null" ? "default" : value);
    } else if (key == "x") {
        _position.x = stringToFloat(value);
    } else if (key == "y") {
        _position.y = stringToFloat(value);
    } else if (key == "scaleX") {
        widget->setScaleX(stringToFloat(value));
    } else if (key == "scaleY") {
        widget->setScaleY(stringToFloat(value));
    } else if (key == "rotation") {
        widget->setRotation(stringToFloat(value));
    } else if (key == "visible") {
        widget->setVisible(stringToBool(value));
    } else if (key == "ZOrder") {
        widget->setLocalZOrder(stringToInt(value));
    } else if (key == "layoutParameter") {
        // This entry's content is in its child nodes, so the node is passed on and the value text
        // is not used.
        readLayoutParameter(widget, loader, e.node);
    } else {
        return false;
    }
    return true;
}

// Only the flips act at once; opacity, colour and anchor wait for applyBasicProperties, so a pass
// that calls this must end with it.
bool WidgetReader::readColorEntry(Widget* widget, const BinaryEntry& e) {
    const std::string_view key = e.key;
    if (key == "opacity") {
        _opacity = stringToInt(e.value);
    } else if (key == "colorR") {
        _color.r = low8(stringToInt(e.value));
    } else if (key == "colorG") {
        _color.g = low8(stringToInt(e.value));
    } else if (key == "colorB") {
        _color.b = low8(stringToInt(e.value));
    } else if (key == "flipX") {
        widget->setFlippedX(stringToBool(e.value));
    } else if (key == "flipY") {
        widget->setFlippedY(stringToBool(e.value));
    } else if (key == "anchorPointX") {
        _anchorPoint.x = stringToFloat(e.value);
    } else if (key == "anchorPointY") {
        _anchorPoint.y = stringToFloat(e.value);
    } else {
        return false;
    }
    return true;
}

// Fills the caller's rectangle instead of a member, so the caller sets its starting value, which
// any missing key keeps, and applies it after the walk.
bool WidgetReader::readCapInsetEntry(const BinaryEntry& e, Rect& insets) const {
    if (e.key == "capInsetsX") {
        insets.origin.x = stringToFloat(e.value);
    } else if (e.key == "capInsetsY") {
        insets.origin.y = stringToFloat(e.value);
    } else if (e.key == "capInsetsWidth") {
        insets.size.width = stringToFloat(e.value);
    } else if (e.key == "capInsetsHeight") {
        insets.size.height = stringToFloat(e.value);
    } else {
        return false;
    }
    return true;
}

// Both kinds of parameter are built and filled during the walk, because the type entry may come
// after the values it governs. A gravity met before type 1 is thus already on the linear one when
// it is chosen.
void WidgetReader::readLayoutParameter(Widget* widget, const StudioBinaryLoader* loader,
                                       const stExpStudioNode* node) {
    auto* linear = ui::LinearLayoutParameter::create();
    auto* relative = ui::RelativeLayoutParameter::create();
    ui::Margin margin;
    // -1 stands for no type met and matches neither case below, so the widget then keeps the
    // layout parameter it had.
    int type = -1;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (e.key == "type") {
            type = stringToInt(e.value);
        } else if (e.key == "gravity") {
            linear->setGravity(static_cast<ui::LinearLayoutParameter::LinearGravity>(stringToInt(e.value)));
        } else if (e.key == "relativeName") {
            relative->setRelativeName(e.value);
        } else if (e.key == "relativeToName") {
            relative->setRelativeToWidgetName(e.value);
        } else if (e.key == "align") {
            relative->setAlign(static_cast<ui::RelativeLayoutParameter::RelativeAlign>(stringToInt(e.value)));
        } else if (e.key == "marginLeft") {
            margin.left = stringToFloat(e.value);
        } else if (e.key == "marginTop") {
            margin.top = stringToFloat(e.value);
        } else if (e.key == "marginRight") {
            margin.right = stringToFloat(e.value);
        } else if (e.key == "marginDown") {
            margin.bottom = stringToFloat(e.value);
        }
    });
    // The margin is complete only after the walk, and goes on both since either may be picked.
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == 2) {
        widget->setLayoutParameter(relative);
    } else if (type == 1) {
        widget->setLayoutParameter(linear);
    }
}

// Runs the whole binary pass for the common keys. The result of readCommonEntry is ignored, so
// keys it does not know, colour keys among them, are skipped; a reader that wants them walks the
// entries with readCommonAndColor instead.
void WidgetReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                           const stExpStudioNode* node) {
    saveBasicProperties(widget);
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) { readCommonEntry(widget, loader, e); });
    applyBasicProperties(widget);
}

} // namespace kite::studio
