/*
 * Fills layout containers with their size, clipping, background and arrangement from JSON or
 * binary data. The JSON method runs the base reader first and then looks up each key, with
 * defaults for the background colours chosen by the kind of container. The binary method gathers
 * colour components, vector, insets and layout type in locals while it walks the entries, and
 * hands them to the layout once the walk is over. It also draws on reader members such as _color
 * and _opacity, so a reader carries state during a binary pass.
 */
#include "core/Director.h"
#include "editor/ContainerDefaults.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetReaders.h"
#include "ui/Layout.h"

namespace kite::studio {

using ui::Layout;
using ui::Widget;

void LayoutReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    auto* layout = dynamic_cast<Layout*>(widget);
    // Other widget types still need the colour step that normally ends this method; the common
    // step has already run.
    if (layout == nullptr) return setColorPropertiesFromJson(widget, options);
    DictionaryHelper* d = dict();
    // An adapted layout takes the window size, and its width and height keys are then not read
    // here.
    if (d->getBooleanValue(options, "adaptScreen")) {
        layout->setContentSize(Director::getInstance()->getWinSize());
    } else {
        layout->setContentSize(Size(d->getFloatValue(options, "width"), d->getFloatValue(options, "height")));
    }
    layout->setClippingEnabled(d->getBooleanValue(options, "clipAble"));
    bool scale9 = d->getBooleanValue(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    BackgroundDefaults defaults = backgroundDefaultsFor(widget);
    // Reads one colour component; a missing key takes the default passed in, so a document may
    // override just one channel of a colour.
    auto component = [&](const char* key, uint8_t def) { return low8(d->getIntValue(options, key, def)); };
    Color3B color(component("bgColorR", defaults.color.r), component("bgColorG", defaults.color.g),
                  component("bgColorB", defaults.color.b));
    Color3B start(component("bgStartColorR", defaults.start.r), component("bgStartColorG", defaults.start.g),
                  component("bgStartColorB", defaults.start.b));
    Color3B end(component("bgEndColorR", defaults.end.r), component("bgEndColorG", defaults.end.g),
                component("bgEndColorB", defaults.end.b));
    layout->setBackGroundColorVector(
        Vec2(d->getFloatValue(options, "vectorX"), d->getFloatValue(options, "vectorY", -0.5f)));
    int opacity = d->getIntValue(options, "bgColorOpacity", 100);
    layout->setBackGroundColorType(
        static_cast<Layout::BackGroundColorType>(d->getIntValue(options, "colorType", 1)));
    // The two overloads set different things: the start and end pair, then the single colour. Both
    // are set whatever colorType says.
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(color);
    layout->setBackGroundColorOpacity(low8(opacity));
    Texture image = readTexture(options, "backGroundImageData");
    layout->setBackGroundImage(image.path, image.type);
    // Insets matter just for a scale9 background, so they are read only when that flag is on.
    if (scale9) layout->setBackGroundImageCapInsets(capInsetsFromJson(options, 1.0f));
    layout->setLayoutType(static_cast<Layout::Type>(d->getIntValue(options, "layoutType")));
    layout->setBackGroundImageColor(
        Color3B(component("colorR", 255), component("colorG", 255), component("colorB", 255)));
    layout->setBackGroundImageOpacity(low8(d->getIntValue(options, "opacity", 255)));
    setColorPropertiesFromJson(widget, options);
}

void LayoutReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                           const stExpStudioNode* node) {
    auto* layout = dynamic_cast<Layout*>(widget);
    if (layout == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    // Components without an entry stay 0 here, whereas the JSON path falls back to
    // backgroundDefaultsFor.
    int cr = 0, cg = 0, cb = 0, sr = 0, sg = 0, sb = 0, er = 0, eg = 0, eb = 0;
    Vec2 vector;
    // Keeps the layout's present opacity unless a bgColorOpacity entry replaces it.
    int colorOpacity = layout->getBackGroundColorOpacity();
    Rect insets;
    int layoutType = 0;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (readCommonAndColor(widget, loader, e) || readCapInsetEntry(e, insets)) return;
        const std::string_view key = e.key;
        auto asInt = [&] { return stringToInt(e.value); };
        if (key == "adaptScreen") {
            // Only noted in the member; this branch does not resize the layout.
            _isAdaptScreen = stringToBool(e.value);
        } else if (key == "clipAble") {
            layout->setClippingEnabled(stringToBool(e.value));
        } else if (key == "backGroundScale9Enable") {
            layout->setBackGroundImageScale9Enabled(stringToBool(e.value));
        } else if (key == "bgColorR") {
            cr = asInt();
        } else if (key == "bgColorG") {
            cg = asInt();
        } else if (key == "bgColorB") {
            cb = asInt();
        } else if (key == "bgStartColorR") {
            sr = asInt();
        } else if (key == "bgStartColorG") {
            sg = asInt();
        } else if (key == "bgStartColorB") {
            sb = asInt();
        } else if (key == "bgEndColorR") {
            er = asInt();
        } else if (key == "bgEndColorG") {
            eg = asInt();
        } else if (key == "bgEndColorB") {
            eb = asInt();
        } else if (key == "vectorX") {
            vector.x = stringToFloat(e.value);
        } else if (key == "vectorY") {
            vector.y = stringToFloat(e.value);
        } else if (key == "bgColorOpacity") {
            colorOpacity = asInt();
        } else if (key == "colorType") {
            layout->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(asInt()));
        } else if (key == "backGroundImageData") {
            // A node without children names no image, so the present background stays. The return
            // leaves the lambda for this entry alone.
            if (e.node->getChildNum(loader) == 0) return;
            Texture t = readTexture(loader, e.node);
            layout->setBackGroundImage(t.path, t.type);
        } else if (key == "layoutType") {
            layoutType = asInt();
        }
    });
    // Each component arrives as its own entry, so a colour is complete only after the walk.
    layout->setBackGroundColor(Color3B(low8(sr), low8(sg), low8(sb)), Color3B(low8(er), low8(eg), low8(eb)));
    layout->setBackGroundColor(Color3B(low8(cr), low8(cg), low8(cb)));
    layout->setBackGroundColorVector(vector);
    layout->setBackGroundColorOpacity(low8(colorOpacity));
    // The members are read after the walk, once every entry has been offered to
    // readCommonAndColor.
    layout->setBackGroundImageColor(_color);
    layout->setBackGroundImageOpacity(low8(_opacity));
    if (layout->isBackGroundImageScale9Enabled()) layout->setBackGroundImageCapInsets(insets);
    layout->setLayoutType(static_cast<Layout::Type>(layoutType));
    applyBasicProperties(widget);
}

} // namespace kite::studio
