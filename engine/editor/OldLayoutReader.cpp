/*
 * Builds widget trees from the old JSON layout format, in which each object has a classname, an
 * options dictionary and a children array. A table maps the class name to a creator and an apply
 * method; the widget gets its options first and its children afterwards, by recursion. The apply
 * methods share one shape: common properties, then the keys of their own type if the cast
 * succeeds, then colour. They depend on _filePath for texture and font paths, and the recursion on
 * _depth, so both must be right before a build starts.
 */
#include "core/Director.h"
#include "editor/ContainerDefaults.h"
#include "editor/DocumentPath.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetPropertiesReader.h"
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

namespace kite::studio {

using ui::Widget;
using TextureResType = ui::Widget::TextureResType;

namespace {

// Old texture names: a sprite-frame name when merged, else the layout's folder + the name.
struct OldTexture {
    // Empty when the options name no texture, or when checkedDocumentPath returns nothing for the
    // name.
    std::string name;
    TextureResType type;
};

// With folder "ui/" and a checked name "ok.png", a merged texture yields "ok.png" as a sprite
// frame and an unmerged one "ui/ok.png" as a local file. The flag useMergedTexture belongs to the
// whole options object, so all textures read from one object share a type.
OldTexture oldTexture(const rapidjson::Value& options, const char* key, const std::string& folder) {
    const char* text = dict()->getStringValue(options, key, nullptr);
    std::string name = text ? checkedDocumentPath(text) : "";
    if (dict()->getBooleanValue(options, "useMergedTexture")) return {name, TextureResType::SPRITE_FRAME};
    // An empty name must stay empty; joined to the folder it would become a path to the folder
    // itself.
    return {name.empty() ? "" : folder + name, TextureResType::LOCAL};
}

// Tells a missing key from a present one, so callers can leave a widget's own value alone instead
// of writing a reader default over it.
bool has(const rapidjson::Value& options, const char* key) {
    return dict()->checkObjectExist(options, key);
}

} // namespace

// Returns null for a non-object, a tree that is too deep, an unknown class or a creator whose
// result is not a widget. A null drops that object with all its children, since the children are
// read only after the widget exists.
Widget* WidgetPropertiesReader0250::widgetFromJsonObject(const rapidjson::Value& object) {
    using Apply = void (WidgetPropertiesReader0250::*)(Widget*, const rapidjson::Value&);
    // Ties a class name of the format to the function that makes the widget and the method that
    // reads its options.
    struct OldClass {
        const char* name;
        Ref* (*create)();
        Apply apply;
    };
    // Some names share an entry's behaviour: Label and TextArea both become Text, TextButton is
    // handled as Button, and DragPanel as ScrollView. A new class needs just a row here, with an
    // apply method that accepts the created type.
    static const OldClass kClasses[] = {
        {"Button", &createWidget<ui::Button>, &WidgetPropertiesReader0250::applyButtonProperties},
        {"CheckBox", &createWidget<ui::CheckBox>, &WidgetPropertiesReader0250::applyCheckBoxProperties},
        {"Label", &createWidget<ui::Text>, &WidgetPropertiesReader0250::applyLabelProperties},
        {"LabelAtlas", &createWidget<ui::TextAtlas>, &WidgetPropertiesReader0250::applyLabelAtlasProperties},
        {"LoadingBar", &createWidget<ui::LoadingBar>, &WidgetPropertiesReader0250::applyLoadingBarProperties},
        {"ScrollView", &createOldScrollView, &WidgetPropertiesReader0250::applyScrollViewProperties},
        {"TextArea", &createWidget<ui::Text>, &WidgetPropertiesReader0250::applyLabelProperties},
        {"TextButton", &createWidget<ui::Button>, &WidgetPropertiesReader0250::applyButtonProperties},
        {"TextField", &createWidget<ui::TextField>, &WidgetPropertiesReader0250::applyTextFieldProperties},
        {"ImageView", &createWidget<ui::ImageView>, &WidgetPropertiesReader0250::applyImageViewProperties},
        {"Panel", &createWidget<ui::Layout>, &WidgetPropertiesReader0250::applyLayoutProperties},
        {"Slider", &createWidget<ui::Slider>, &WidgetPropertiesReader0250::applySliderProperties},
        {"LabelBMFont", &createWidget<ui::TextBMFont>,
         &WidgetPropertiesReader0250::applyLabelBMFontProperties},
        {"DragPanel", &createOldScrollView, &WidgetPropertiesReader0250::applyScrollViewProperties},
    };
    DictionaryHelper* d = dict();
    // Tests the level this widget would take, before anything is created for it.
    if (!object.IsObject() || tooDeep(_depth + 1)) return nullptr;
    std::string className = d->getStringValue(object, "classname", "");
    Widget* widget = nullptr;
    for (const OldClass& entry : kClasses) {
        // Names must match exactly, including case.
        if (className != entry.name) continue;
        widget = dynamic_cast<Widget*>(entry.create());
        // Options go in before the children are added, so an apply method cannot count on finding
        // any children from the document.
        if (widget != nullptr) (this->*entry.apply)(widget, d->getSubDictionary(object, "options"));
        break;
    }
    if (widget == nullptr) return nullptr;
    // Raised only after the last early return and lowered after the loop, so siblings start from
    // the same depth. A return added in between would have to lower it too.
    ++_depth;
    int count = d->getArrayCount(object, "children", 0);
    for (int i = 0; i < count; ++i) {
        Widget* child =
            widgetFromJsonObject(d->getDictionaryFromArray(object, "children", static_cast<unsigned>(i)));
        // A child that could not be built is skipped, and its siblings are still added in document
        // order.
        if (child != nullptr) widget->addChild(child);
    }
    --_depth;
    return widget;
}

// The first step of the apply methods. Size and z-order are written in every case, while
// ignoreSize, scale, rotation and visibility change only when their key is present.
void WidgetPropertiesReader0250::applyCommonProperties(Widget* widget, const rapidjson::Value& options) {
    DictionaryHelper* d = dict();
    if (has(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(d->getBooleanValue(options, "ignoreSize"));
    // Comes after ignoreSize and before the type-specific keys, so a later scale9 or length size
    // can replace it.
    widget->setContentSize(Size(d->getFloatValue(options, "width"), d->getFloatValue(options, "height")));
    applyTagNameAndPositionFromJson(widget, options);
    if (has(options, "scaleX")) widget->setScaleX(d->getFloatValue(options, "scaleX"));
    if (has(options, "scaleY")) widget->setScaleY(d->getFloatValue(options, "scaleY"));
    if (has(options, "rotation")) widget->setRotation(d->getFloatValue(options, "rotation"));
    if (has(options, "visible")) widget->setVisible(d->getBooleanValue(options, "visible"));
    widget->setLocalZOrder(d->getIntValue(options, "ZOrder"));
}

// The closing step of the apply methods, run even if the cast to the specific widget type fails.
void WidgetPropertiesReader0250::applyColorProperties(Widget* widget, const rapidjson::Value& options) {
    applyColorOptionsFromJson(widget, options);
}

// Serves both Button and TextButton, so the title keys are read for either class.
void WidgetPropertiesReader0250::applyButtonProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* button = dynamic_cast<ui::Button*>(widget)) {
        DictionaryHelper* d = dict();
        bool scale9 = d->getBooleanValue(options, "scale9Enable");
        button->setScale9Enabled(scale9);
        OldTexture normal = oldTexture(options, "normal", _filePath);
        OldTexture pressed = oldTexture(options, "pressed", _filePath);
        OldTexture disabled = oldTexture(options, "disabled", _filePath);
        // One type covers all three images, because oldTexture derives it from the single
        // useMergedTexture flag of these options.
        button->loadTextures(normal.name, pressed.name, disabled.name, normal.type);
        if (scale9) {
            button->setCapInsets(capInsetsFromJson(options, 0.0f));
            // Both sides are needed: with a scale9Width of 200 and no scale9Height, neither is
            // used and no new size is set here.
            if (has(options, "scale9Width") && has(options, "scale9Height"))
                button->setContentSize(Size(d->getFloatValue(options, "scale9Width"),
                                            d->getFloatValue(options, "scale9Height")));
        }
        // A missing text leaves the title untouched, but the title colour below is set regardless,
        // with 255 for each missing channel.
        if (const char* text = d->getStringValue(options, "text", nullptr)) button->setTitleText(text);
        button->setTitleColor(Color3B(low8(d->getIntValue(options, "textColorR", 255)),
                                      low8(d->getIntValue(options, "textColorG", 255)),
                                      low8(d->getIntValue(options, "textColorB", 255))));
        if (has(options, "fontSize"))
            button->setTitleFontSize(static_cast<float>(d->getIntValue(options, "fontSize")));
        if (has(options, "fontName")) button->setTitleFontName(d->getStringValue(options, "fontName", ""));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyCheckBoxProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* box = dynamic_cast<ui::CheckBox*>(widget)) {
        OldTexture background = oldTexture(options, "backGroundBox", _filePath);
        OldTexture selected = oldTexture(options, "backGroundBoxSelected", _filePath);
        OldTexture cross = oldTexture(options, "frontCross", _filePath);
        OldTexture backgroundDisabled = oldTexture(options, "backGroundBoxDisabled", _filePath);
        OldTexture crossDisabled = oldTexture(options, "frontCrossDisabled", _filePath);
        // All five names go in together with the background's type, which the others share through
        // the same merge flag. A missing image is passed as an empty name.
        box->loadTextures(background.name, selected.name, cross.name, backgroundDisabled.name,
                          crossDisabled.name, background.type);
        // The state is set once the textures are loaded; a document without the key takes the
        // reader's default.
        box->setSelectedState(dict()->getBooleanValue(options, "selectedState"));
    }
    applyColorProperties(widget, options);
}

// Unlike ImageViewReader, this has no 80 x 80 fallback: a scale9 image without both size keys gets
// no size beyond the one from the common step.
void WidgetPropertiesReader0250::applyImageViewProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* image = dynamic_cast<ui::ImageView*>(widget)) {
        DictionaryHelper* d = dict();
        OldTexture texture = oldTexture(options, "fileName", _filePath);
        bool scale9 = has(options, "scale9Enable") && d->getBooleanValue(options, "scale9Enable");
        image->setScale9Enabled(scale9);
        // The scale9 mode is already set when the texture is loaded; size and insets follow.
        image->loadTexture(texture.name, texture.type);
        if (scale9) {
            if (has(options, "scale9Width") && has(options, "scale9Height"))
                image->setContentSize(Size(d->getFloatValue(options, "scale9Width"),
                                           d->getFloatValue(options, "scale9Height")));
            image->setCapInsets(capInsetsFromJson(options, 0.0f));
        }
    }
    applyColorProperties(widget, options);
}

// Reads Label and TextArea alike; a TextArea differs only in the keys its document carries, such
// as the area size.
void WidgetPropertiesReader0250::applyLabelProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* label = dynamic_cast<ui::Text*>(widget)) {
        DictionaryHelper* d = dict();
        label->setTouchScaleChangeEnabled(d->getBooleanValue(options, "touchScaleEnable"));
        // The text is replaced even when the key is missing, in which case it becomes empty. Font
        // size and name are kept instead.
        label->setString(d->getStringValue(options, "text", ""));
        if (has(options, "fontSize")) label->setFontSize(d->getIntValue(options, "fontSize"));
        if (has(options, "fontName")) label->setFontName(d->getStringValue(options, "fontName", ""));
        // The area takes effect only as a pair; a width without a height is ignored.
        if (has(options, "areaWidth") && has(options, "areaHeight"))
            label->setTextAreaSize(
                Size(d->getFloatValue(options, "areaWidth"), d->getFloatValue(options, "areaHeight")));
        // Alignments are stored as enumerator values, so the order of TextHAlignment and
        // TextVAlignment is part of the format.
        if (has(options, "hAlignment"))
            label->setTextHorizontalAlignment(
                static_cast<TextHAlignment>(d->getIntValue(options, "hAlignment")));
        if (has(options, "vAlignment"))
            label->setTextVerticalAlignment(
                static_cast<TextVAlignment>(d->getIntValue(options, "vAlignment")));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelAtlasProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* atlas = dynamic_cast<ui::TextAtlas*>(widget)) {
        DictionaryHelper* d = dict();
        const char* charMap = d->getStringValue(options, "charMapFile", nullptr);
        // An atlas needs all five keys at once, since setProperty takes them in a single call; if
        // one is missing, the atlas stays as created. The null test on charMap must stay ahead of
        // the look at its first character.
        if (has(options, "stringValue") && charMap != nullptr && has(options, "itemWidth") &&
            has(options, "itemHeight") && has(options, "startCharMap") && charMap[0] != '\0') {
            std::string checked = checkedDocumentPath(charMap);
            float scale = Director::getInstance()->getContentScaleFactor();
            // Item sizes are divided by the content scale factor and then cut to whole numbers: a
            // width of 25 at a factor of 2 gives 12.
            if (!checked.empty())
                atlas->setProperty(d->getStringValue(options, "stringValue", ""), _filePath + checked,
                                   static_cast<int>(d->getFloatValue(options, "itemWidth") / scale),
                                   static_cast<int>(d->getFloatValue(options, "itemHeight") / scale),
                                   d->getStringValue(options, "startCharMap", ""));
        }
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLabelBMFontProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* label = dynamic_cast<ui::TextBMFont*>(widget)) {
        DictionaryHelper* d = dict();
        std::string file = checkedDocumentPath(d->getStringValue(options, "fileName", ""));
        // The font file is set before the text. Without a usable file name the label keeps its
        // present font, and the text is still set.
        if (!file.empty()) label->setFntFile(_filePath + file);
        label->setString(d->getStringValue(options, "text", ""));
    }
    applyColorProperties(widget, options);
}

// Reads neither scale9 nor insets, unlike LoadingBarReader, and asks for percent without the
// fallback of 100 used there.
void WidgetPropertiesReader0250::applyLoadingBarProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(widget)) {
        DictionaryHelper* d = dict();
        OldTexture texture = oldTexture(options, "texture", _filePath);
        bar->loadTexture(texture.name, texture.type);
        bar->setDirection(static_cast<ui::LoadingBar::Direction>(d->getIntValue(options, "direction")));
        bar->setPercent(static_cast<float>(d->getIntValue(options, "percent")));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applySliderProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* slider = dynamic_cast<ui::Slider*>(widget)) {
        DictionaryHelper* d = dict();
        bool scale9 = d->getBooleanValue(options, "barTextureScale9Enable");
        slider->setScale9Enabled(scale9);
        // Without this key the bar texture and the length are both left out, even for a scale9
        // slider.
        if (has(options, "barFileName")) {
            OldTexture bar = oldTexture(options, "barFileName", _filePath);
            slider->loadBarTexture(bar.name, bar.type);
            // Length replaces the width alone: a slider of 200 x 20 with a length of 300 is asked
            // to become 300 x 20. An unscaled bar ignores the key.
            if (scale9)
                slider->setContentSize(
                    Size(d->getFloatValue(options, "length"), slider->getContentSize().height));
        }
        OldTexture normal = oldTexture(options, "ballNormal", _filePath);
        OldTexture pressed = oldTexture(options, "ballPressed", _filePath);
        OldTexture disabled = oldTexture(options, "ballDisabled", _filePath);
        // Ball images are loaded with no test for their keys, so missing ones arrive as empty
        // names; the progress bar below works the same way.
        slider->loadSlidBallTextures(normal.name, pressed.name, disabled.name, normal.type);
        slider->setPercent(d->getIntValue(options, "percent"));
        OldTexture progress = oldTexture(options, "progressBarFileName", _filePath);
        slider->loadProgressBarTexture(progress.name, progress.type);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* field = dynamic_cast<ui::TextField*>(widget)) {
        DictionaryHelper* d = dict();
        if (has(options, "placeHolder")) field->setPlaceHolder(d->getStringValue(options, "placeHolder", ""));
        // Written even without the key, which clears the text, while a missing placeholder leaves
        // the field's own.
        field->setText(d->getStringValue(options, "text", ""));
        if (has(options, "fontSize")) field->setFontSize(d->getIntValue(options, "fontSize"));
        if (has(options, "fontName")) field->setFontName(d->getStringValue(options, "fontName", ""));
        // The touch size is used only when width and height are both given.
        if (has(options, "touchSizeWidth") && has(options, "touchSizeHeight"))
            field->setTouchSize(Size(d->getFloatValue(options, "touchSizeWidth"),
                                     d->getFloatValue(options, "touchSizeHeight")));
        bool maxOn = d->getBooleanValue(options, "maxLengthEnable");
        field->setMaxLengthEnabled(maxOn);
        // The limit is read only when it is switched on, so a maxLength in a document with the
        // switch off has no effect.
        if (maxOn) field->setMaxLength(d->getIntValue(options, "maxLength"));
        bool passwordOn = d->getBooleanValue(options, "passwordEnable");
        field->setPasswordEnabled(passwordOn);
        if (passwordOn) {
            // The style text is optional: password mode stays on without it, and the field keeps
            // its present style.
            if (const char* style = d->getStringValue(options, "passwordStyleText", nullptr))
                field->setPasswordStyleText(style);
        }
    }
    applyColorProperties(widget, options);
}

// Used directly for Panel and as the first half of applyScrollViewProperties, so a change here
// reaches scroll views and drag panels too.
void WidgetPropertiesReader0250::applyLayoutProperties(Widget* widget, const rapidjson::Value& options) {
    applyCommonProperties(widget, options);
    if (auto* layout = dynamic_cast<ui::Layout*>(widget)) {
        DictionaryHelper* d = dict();
        auto component = [&](const char* key) { return low8(d->getIntValue(options, key)); };
        // Scrolling containers keep their own clipping setting, whatever clipAble says.
        if (!isScrollingContainer(widget))
            layout->setClippingEnabled(d->getBooleanValue(options, "clipAble"));
        bool scale9 = d->getBooleanValue(options, "backGroundScale9Enable");
        layout->setBackGroundImageScale9Enabled(scale9);
        layout->setBackGroundColorVector(
            Vec2(d->getFloatValue(options, "vectorX"), d->getFloatValue(options, "vectorY")));
        layout->setBackGroundColorType(
            static_cast<ui::Layout::BackGroundColorType>(d->getIntValue(options, "colorType")));
        layout->setBackGroundColor(
            Color3B(component("bgStartColorR"), component("bgStartColorG"), component("bgStartColorB")),
            Color3B(component("bgEndColorR"), component("bgEndColorG"), component("bgEndColorB")));
        // Follows the start and end pair; both forms are set so that the colour type chosen above
        // finds its values either way.
        layout->setBackGroundColor(
            Color3B(component("bgColorR"), component("bgColorG"), component("bgColorB")));
        layout->setBackGroundColorOpacity(component("bgColorOpacity"));
        OldTexture image = oldTexture(options, "backGroundImage", _filePath);
        layout->setBackGroundImage(image.name, image.type);
        // The insets are read only for a scale9 background, after its image has been set.
        if (scale9) layout->setBackGroundImageCapInsets(capInsetsFromJson(options, 0.0f));
    }
    applyColorProperties(widget, options);
}

// Layers the scroll view keys on top of the layout ones. The layout step already ends with colour,
// so the colour step runs again here, after applyOldScrollViewKeys.
void WidgetPropertiesReader0250::applyScrollViewProperties(Widget* widget, const rapidjson::Value& options) {
    applyLayoutProperties(widget, options);
    applyOldScrollViewKeys(widget, options);
    applyColorProperties(widget, options);
}

} // namespace kite::studio
