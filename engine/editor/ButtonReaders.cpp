/*
 * Fills buttons, check boxes and sliders from a layout's JSON options or binary node. The JSON
 * methods run the base reader first, look up their own keys by name with defaults, and apply the
 * colour keys last. The binary methods walk the entries once in file order: what stands alone is
 * applied at once, while values that depend on one another wait in locals until the walk is over.
 * saveBasicProperties comes before that walk and applyBasicProperties after it. A widget of
 * another class gets the shared properties without the class's own.
 */
#include "editor/ReaderSupport.h"
#include "editor/WidgetReaders.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Slider.h"

namespace kite::studio {

using ui::Widget;

void ButtonReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    auto* button = dynamic_cast<ui::Button*>(widget);
    // The base reader has already run, so a widget of another class misses just the button keys.
    if (button == nullptr) return setColorPropertiesFromJson(widget, options);
    DictionaryHelper* d = dict();
    bool scale9 = d->getBooleanValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    Texture normal = readTexture(options, "normalData");
    button->loadTextureNormal(normal.path, normal.type);
    Texture pressed = readTexture(options, "pressedData");
    button->loadTexturePressed(pressed.path, pressed.type);
    Texture disabled = readTexture(options, "disabledData");
    button->loadTextureDisabled(disabled.path, disabled.type);
    if (scale9) {
        button->setCapInsets(capInsetsFromJson(options, 0.0f));
        // Both keys are required here: with "scale9Width" alone the size stays as it is. The
        // binary form takes each one separately.
        if (d->checkObjectExist(options, "scale9Width") && d->checkObjectExist(options, "scale9Height"))
            button->setContentSize(
                Size(d->getFloatValue(options, "scale9Width"), d->getFloatValue(options, "scale9Height")));
    }
    // The null default tells a missing text from an empty one: missing leaves the title alone,
    // empty clears it.
    if (const char* text = d->getStringValue(options, "text", nullptr)) button->setTitleText(text);
    // Each channel defaults to 255 on its own, so a lone "textColorR" of 200 gives (200, 255,
    // 255).
    button->setTitleColor(Color3B(low8(d->getIntValue(options, "textColorR", 255)),
                                  low8(d->getIntValue(options, "textColorG", 255)),
                                  low8(d->getIntValue(options, "textColorB", 255))));
    button->setTitleFontSize(static_cast<float>(d->getIntValue(options, "fontSize", 14)));
    // This default belongs to the JSON form; a binary node without "fontName" leaves the button's
    // font unchanged.
    button->setTitleFontName(d->getStringValue(options, "fontName", "微软雅黑"));
    setColorPropertiesFromJson(widget, options);
}

void ButtonReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                           const stExpStudioNode* node) {
    auto* button = dynamic_cast<ui::Button*>(widget);
    // Checked before saveBasicProperties, so the base reader handles the whole node by itself and
    // nothing is begun twice.
    if (button == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    Rect insets;
    // Sizes and insets matter only with nine-slice on, and "scale9Enable" may come after them, so
    // they are collected first. The flags tell a missing size from a size of 0.
    float scale9Width = 0.0f;
    float scale9Height = 0.0f;
    bool hasScale9Width = false;
    bool hasScale9Height = false;
    // The title colour is set in one call but arrives as up to three entries; a channel that is
    // missing stays 255.
    int r = 255, g = 255, b = 255;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        // Either helper returning true means that the entry has been used. The || stops at the
        // first one, so a common key never reaches the inset reader or the chain below.
        if (readCommonAndColor(widget, loader, e) || readCapInsetEntry(e, insets)) return;
        const std::string_view key = e.key;
        if (key == "scale9Enable") {
            button->setScale9Enabled(stringToBool(e.value));
        } else if (key == "normalData") {
            Texture t = readTexture(loader, e.node);
            button->loadTextureNormal(t.path, t.type);
        } else if (key == "pressedData") {
            Texture t = readTexture(loader, e.node);
            button->loadTexturePressed(t.path, t.type);
        } else if (key == "disabledData") {
            Texture t = readTexture(loader, e.node);
            button->loadTextureDisabled(t.path, t.type);
        } else if (key == "text") {
            button->setTitleText(e.value);
        } else if (key == "scale9Width") {
            scale9Width = stringToFloat(e.value);
            hasScale9Width = true;
        } else if (key == "scale9Height") {
            scale9Height = stringToFloat(e.value);
            hasScale9Height = true;
        } else if (key == "textColorR") {
            r = stringToInt(e.value);
        } else if (key == "textColorG") {
            g = stringToInt(e.value);
        } else if (key == "textColorB") {
            b = stringToInt(e.value);
        } else if (key == "fontSize") {
            button->setTitleFontSize(stringToFloat(e.value));
        } else if (key == "fontName") {
            button->setTitleFontName(e.value);
        }
    });
    applyBasicProperties(widget);
    // Asks the button, not the entries, so a node without "scale9Enable" follows the state the
    // button already had. This runs after applyBasicProperties, so the size read below is the one
    // that call left.
    if (button->isScale9Enabled()) {
        button->setCapInsets(insets);
        // Only the nine-slice components the node carries replace the size.
        Size size = button->getContentSize();
        // With a size of 100 by 40 and only "scale9Width" of 200, the result is 200 by 40.
        if (hasScale9Width) size.width = scale9Width;
        if (hasScale9Height) size.height = scale9Height;
        button->setContentSize(size);
    }
    // Set even when the node has no colour entry, which gives white.
    button->setTitleColor(Color3B(low8(r), low8(g), low8(b)));
}

namespace {

using CheckBoxLoad = void (ui::CheckBox::*)(const std::string&, Widget::TextureResType);

// Ties a texture key to the CheckBox method that loads it.
struct CheckBoxTexture {
    const char* key;
    CheckBoxLoad load;
};

// Shared by the JSON and the binary method, so a new texture needs one more row and no other
// change. The keys must stay distinct, because the binary loop does not stop at a match.
constexpr CheckBoxTexture kCheckBoxTextures[] = {
    {"backGroundBoxData", &ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelectedData", &ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCrossData", &ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &ui::CheckBox::loadTextureFrontCrossDisabled},
};

} // namespace

void CheckBoxReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    // No early return is needed: the colour keys below apply to a widget of any class.
    if (auto* box = dynamic_cast<ui::CheckBox*>(widget)) {
        // Every row's loader is called, in table order, even if the options lack its key. The
        // binary form calls loaders just for the entries it meets.
        for (const CheckBoxTexture& texture : kCheckBoxTextures) {
            Texture t = readTexture(options, texture.key);
            (box->*texture.load)(t.path, t.type);
        }
    }
    setColorPropertiesFromJson(widget, options);
}

void CheckBoxReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                             const stExpStudioNode* node) {
    auto* box = dynamic_cast<ui::CheckBox*>(widget);
    if (box == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (readCommonAndColor(widget, loader, e)) return;
        // A key found in no row is passed over without a message.
        for (const CheckBoxTexture& texture : kCheckBoxTextures) {
            if (e.key == texture.key) {
                Texture t = readTexture(loader, e.node);
                (box->*texture.load)(t.path, t.type);
            }
        }
    });
    applyBasicProperties(widget);
}

void SliderReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    auto* slider = dynamic_cast<ui::Slider*>(widget);
    if (slider == nullptr) return setColorPropertiesFromJson(widget, options);
    DictionaryHelper* d = dict();
    bool scale9 = d->getBooleanValue(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    slider->setPercent(d->getIntValue(options, "percent"));
    // Used only with nine-slice on; without it the slider keeps the size it has after the bar is
    // loaded.
    float length = d->getFloatValue(options, "length", 290.0f);
    Texture bar = readTexture(options, "barFileNameData");
    slider->loadBarTexture(bar.path, bar.type);
    // Only the width is replaced. The height is read back after the bar texture is loaded, so a
    // slider 20 high with the default length becomes 290 by 20.
    if (scale9) slider->setContentSize(Size(length, slider->getContentSize().height));
    Texture normal = readTexture(options, "ballNormalData");
    slider->loadSlidBallTextureNormal(normal.path, normal.type);
    Texture pressed = readTexture(options, "ballPressedData");
    slider->loadSlidBallTexturePressed(pressed.path, pressed.type);
    Texture disabled = readTexture(options, "ballDisabledData");
    slider->loadSlidBallTextureDisabled(disabled.path, disabled.type);
    Texture progress = readTexture(options, "progressBarData");
    slider->loadProgressBarTexture(progress.path, progress.type);
    setColorPropertiesFromJson(widget, options);
}

void SliderReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                           const stExpStudioNode* node) {
    auto* slider = dynamic_cast<ui::Slider*>(widget);
    if (slider == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    // Starts from the slider's own value, so the setPercent after the walk changes nothing when
    // the node has no "percent".
    int percent = slider->getPercent();
    float length = 0.0f;
    // Tells a missing length from a length of 0; there is no default of 290 in this form.
    bool hasLength = false;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (readCommonAndColor(widget, loader, e)) return;
        const std::string_view key = e.key;
        if (key == "scale9Enable") {
            slider->setScale9Enabled(stringToBool(e.value));
        } else if (key == "percent") {
            percent = stringToInt(e.value);
        } else if (key == "barFileNameData") {
            Texture t = readTexture(loader, e.node);
            slider->loadBarTexture(t.path, t.type);
        } else if (key == "length") {
            length = stringToFloat(e.value);
            hasLength = true;
        } else if (key == "ballNormalData") {
            Texture t = readTexture(loader, e.node);
            slider->loadSlidBallTextureNormal(t.path, t.type);
        } else if (key == "ballPressedData") {
            Texture t = readTexture(loader, e.node);
            slider->loadSlidBallTexturePressed(t.path, t.type);
        } else if (key == "ballDisabledData") {
            Texture t = readTexture(loader, e.node);
            slider->loadSlidBallTextureDisabled(t.path, t.type);
        } else if (key == "progressBarData") {
            Texture t = readTexture(loader, e.node);
            slider->loadProgressBarTexture(t.path, t.type);
        }
    });
    // Waits for the end of the walk because "length", "scale9Enable" and the bar texture may come
    // in any order, and the height has to be the final one.
    if (slider->isScale9Enabled() && hasLength)
        slider->setContentSize(Size(length, slider->getContentSize().height));
    // Applied once the textures and the width are in place, wherever "percent" stood in the node.
    slider->setPercent(percent);
    // Comes after the nine-slice width here, whereas the button reader calls it before its
    // nine-slice size.
    applyBasicProperties(widget);
}

} // namespace kite::studio
