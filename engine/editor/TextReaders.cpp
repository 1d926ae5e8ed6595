/*
 * Fills text labels, text fields, atlas labels and bitmap-font labels from a layout, either from a
 * JSON options object or from a node of binary entries. The JSON path runs the base reader first,
 * then reads the widget's own keys with fallbacks for many absent ones, and sets the colours last.
 * The binary path visits entries in stored order, offers each to the shared common and colour
 * handling, and treats what is left as the widget's own keys. That walk sits between
 * saveBasicProperties and applyBasicProperties, and the two calls must keep their places around
 * it.
 */
#include "base/FileUtils.h"
#include "editor/DocumentPath.h"
#include "editor/GUIReader.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetReaders.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace kite::studio {

using ui::Widget;

namespace {

// The font file beside the layout when there is one, else the name as a system font.
std::string textFontName(const std::string& name) {
    // An empty result means the name cannot serve as a path, so the file lookup is skipped and the
    // name comes back unchanged.
    std::string safe = checkedDocumentPath(name);
    if (!safe.empty()) {
        // With the directory "ui/" and the name "title.ttf" the candidate is "ui/title.ttf"; if no
        // such file exists the caller gets plain "title.ttf". The two parts are joined without a
        // separator, so the directory has to end in one.
        std::string candidate = GUIReader::getInstance()->getFilePath() + safe;
        if (FileUtils::getInstance()->isFileExist(candidate)) return candidate;
    }
    return name;
}

} // namespace

void TextReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    // A widget of another type skips this block but keeps what the base reader set and still gets
    // its colours below.
    if (auto* text = dynamic_cast<ui::Text*>(widget)) {
        DictionaryHelper* d = dict();
        text->setTouchScaleChangeEnabled(d->getBooleanValue(options, "touchScaleEnable"));
        // An absent key still overwrites the widget: options without text and fontSize leave the
        // label reading "Text Label" at size 20.
        text->setString(d->getStringValue(options, "text", "Text Label"));
        text->setFontSize(d->getIntValue(options, "fontSize", 20));
        text->setFontName(textFontName(d->getStringValue(options, "fontName", "微软雅黑")));
        // The area is set only when both sides are present; one side alone leaves the widget's
        // area as it was.
        if (d->checkObjectExist(options, "areaWidth") && d->checkObjectExist(options, "areaHeight"))
            text->setTextAreaSize(
                Size(d->getFloatValue(options, "areaWidth"), d->getFloatValue(options, "areaHeight")));
        // The number is cast straight to the enum, so the layout has to store the enum's own
        // values. An absent key keeps the current alignment.
        if (d->checkObjectExist(options, "hAlignment"))
            text->setTextHorizontalAlignment(
                static_cast<TextHAlignment>(d->getIntValue(options, "hAlignment")));
        if (d->checkObjectExist(options, "vAlignment"))
            text->setTextVerticalAlignment(
                static_cast<TextVAlignment>(d->getIntValue(options, "vAlignment")));
    }
    setColorPropertiesFromJson(widget, options);
}

void TextReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                         const stExpStudioNode* node) {
    auto* text = dynamic_cast<ui::Text*>(widget);
    // A widget that is not a text label hands its whole node to the base reader, which then does
    // the full job, so nothing below may run for it.
    if (text == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        // True means the entry was a common or colour key and is used up. The remaining keys fall
        // through to the chain below, which ignores those it does not know.
        if (readCommonAndColor(widget, loader, e)) return;
        const std::string_view key = e.key;
        if (key == "touchScaleEnable") {
            text->setTouchScaleChangeEnabled(stringToBool(e.value));
        } else if (key == "text") {
            text->setString(e.value);
        } else if (key == "fontSize") {
            text->setFontSize(stringToInt(e.value));
        } else if (key == "fontName") {
            // Uses the same lookup as the JSON path, so a font name resolves alike in both forms.
            text->setFontName(textFontName(e.value));
        } else if (key == "areaWidth") {
            // Width and height arrive as separate entries, so each one replaces its own side and
            // reads the other back from the widget. Starting at (0, 0), areaWidth 200 gives (200,
            // 0) and a later areaHeight 50 gives (200, 50); the reverse order ends the same.
            text->setTextAreaSize(Size(stringToFloat(e.value), text->getTextAreaSize().height));
        } else if (key == "areaHeight") {
            text->setTextAreaSize(Size(text->getTextAreaSize().width, stringToFloat(e.value)));
        } else if (key == "hAlignment") {
            text->setTextHorizontalAlignment(static_cast<TextHAlignment>(stringToInt(e.value)));
        } else if (key == "vAlignment") {
            text->setTextVerticalAlignment(static_cast<TextVAlignment>(stringToInt(e.value)));
        }
    });
    applyBasicProperties(widget);
}

void TextFieldReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    if (auto* field = dynamic_cast<ui::TextField*>(widget)) {
        DictionaryHelper* d = dict();
        // Without the key the field keeps its current placeholder, unlike the text below, which is
        // replaced by its fallback.
        if (d->checkObjectExist(options, "placeHolder"))
            field->setPlaceHolder(d->getStringValue(options, "placeHolder", "input words here"));
        field->setText(d->getStringValue(options, "text", "Text Tield"));
        field->setFontSize(d->getIntValue(options, "fontSize", 20));
        // The name goes to the field as written; textFontName is used for text labels only.
        field->setFontName(d->getStringValue(options, "fontName", "微软雅黑"));
        if (d->checkObjectExist(options, "touchSizeWidth") && d->checkObjectExist(options, "touchSizeHeight"))
            field->setTouchSize(Size(d->getFloatValue(options, "touchSizeWidth"),
                                     d->getFloatValue(options, "touchSizeHeight")));
        bool maxOn = d->getBooleanValue(options, "maxLengthEnable");
        field->setMaxLengthEnabled(maxOn);
        // The limit is read only when switched on: enabled without a maxLength gives 10, while
        // disabled leaves the field's stored limit alone even if the options hold one.
        if (maxOn) field->setMaxLength(d->getIntValue(options, "maxLength", 10));
        bool passwordOn = d->getBooleanValue(options, "passwordEnable");
        field->setPasswordEnabled(passwordOn);
        // The masking text follows the same rule as the length limit and falls back to "*".
        if (passwordOn) field->setPasswordStyleText(d->getStringValue(options, "passwordStyleText", "*"));
    }
    setColorPropertiesFromJson(widget, options);
}

void TextFieldReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                              const stExpStudioNode* node) {
    auto* field = dynamic_cast<ui::TextField*>(widget);
    // As with text labels, a widget of another type is left entirely to the base reader.
    if (field == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (readCommonAndColor(widget, loader, e)) return;
        const std::string_view key = e.key;
        if (key == "placeHolder") {
            field->setPlaceHolder(e.value);
        } else if (key == "text") {
            field->setText(e.value);
        } else if (key == "fontSize") {
            field->setFontSize(stringToInt(e.value));
        } else if (key == "fontName") {
            field->setFontName(e.value);
        } else if (key == "touchSizeWidth") {
            // Each side of the touch size keeps the other, because an entry carries one number; a
            // node with only touchSizeWidth changes the width alone.
            field->setTouchSize(Size(stringToFloat(e.value), field->getTouchSize().height));
        } else if (key == "touchSizeHeight") {
            field->setTouchSize(Size(field->getTouchSize().width, stringToFloat(e.value)));
        } else if (key == "maxLengthEnable") {
            field->setMaxLengthEnabled(stringToBool(e.value));
        } else if (key == "maxLength") {
            // Applied whether or not maxLengthEnable is set, since the two entries may come in
            // either order. The password entries below are independent of each other in the same
            // way.
            field->setMaxLength(stringToInt(e.value));
        } else if (key == "passwordEnable") {
            field->setPasswordEnabled(stringToBool(e.value));
        } else if (key == "passwordStyleText") {
            field->setPasswordStyleText(e.value.c_str());
        }
    });
    applyBasicProperties(widget);
}

void TextAtlasReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    if (auto* atlas = dynamic_cast<ui::TextAtlas*>(widget)) {
        DictionaryHelper* d = dict();
        const rapidjson::Value& record = d->getSubDictionary(options, "charMapFileData");
        // A record without a resourceType counts as 0, the one kind handled here. With another
        // kind setProperty is not called, so the string and cell size are not applied either.
        if (d->getIntValue(record, "resourceType", 0) == 0) {
            std::string charMap = getTexturePath(record, "path", Widget::TextureResType::LOCAL);
            if (charMap.empty()) charMap = GUIReader::getInstance()->getFilePath();
            // Text, map, cell size and first character go in through one call; absent values
            // become "12345678", 24 by 32 and an empty start.
            atlas->setProperty(d->getStringValue(options, "stringValue", "12345678"), charMap,
                               d->getIntValue(options, "itemWidth", 24),
                               d->getIntValue(options, "itemHeight", 32),
                               d->getStringValue(options, "startCharMap", ""));
        }
    }
    setColorPropertiesFromJson(widget, options);
}

void TextAtlasReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                              const stExpStudioNode* node) {
    auto* atlas = dynamic_cast<ui::TextAtlas*>(widget);
    if (atlas == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    // setProperty needs its five values together but the entries come one by one, so they are
    // collected here and handed over after the walk.
    std::string value, charMap, start;
    float itemWidth = 0.0f, itemHeight = 0.0f;
    // Stays -1 when the node has no charMapFileData, which keeps the call after the loop from
    // running without a map.
    int resourceType = -1;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (readCommonAndColor(widget, loader, e)) return;
        const std::string_view key = e.key;
        if (key == "stringValue") {
            value = e.value;
        } else if (key == "charMapFileData") {
            // The texture record is a nested node, so it is read from e.node and not from the
            // entry's text.
            Texture t = readTexture(loader, e.node);
            resourceType = t.resourceType;
            charMap = t.path;
        } else if (key == "itemWidth") {
            itemWidth = stringToFloat(e.value);
        } else if (key == "itemHeight") {
            itemHeight = stringToFloat(e.value);
        } else if (key == "startCharMap") {
            start = e.value;
        }
    });
    // The cell size is cut to whole numbers, so 24.8 becomes 24. A missing itemWidth or itemHeight
    // is passed as 0; the JSON fallbacks do not apply here.
    if (resourceType == 0)
        atlas->setProperty(value, charMap, static_cast<int>(itemWidth), static_cast<int>(itemHeight), start);
    applyBasicProperties(widget);
}

void TextBMFontReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    if (auto* label = dynamic_cast<ui::TextBMFont*>(widget)) {
        DictionaryHelper* d = dict();
        const rapidjson::Value& record = d->getSubDictionary(options, "fileNameData");
        if (d->getIntValue(record, "resourceType", 0) == 0) {
            std::string file = getTexturePath(record, "path", Widget::TextureResType::LOCAL);
            // An empty path leaves the label's present font file in place; the text is set either
            // way.
            if (!file.empty()) label->setFntFile(file);
        }
        label->setString(d->getStringValue(options, "text", "Text Label"));
    }
    setColorPropertiesFromJson(widget, options);
}

void TextBMFontReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                               const stExpStudioNode* node) {
    auto* label = dynamic_cast<ui::TextBMFont*>(widget);
    if (label == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (readCommonAndColor(widget, loader, e)) return;
        if (e.key == "fileNameData") {
            Texture t = readTexture(loader, e.node);
            // The same two conditions as in the JSON path: resource type 0 and a path that is not
            // empty. Otherwise the entry has no effect.
            if (t.resourceType == 0 && !t.path.empty()) label->setFntFile(t.path);
        } else if (e.key == "text") {
            label->setString(e.value);
        }
    });
    applyBasicProperties(widget);
}

} // namespace kite::studio
