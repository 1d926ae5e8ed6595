/*
 * Fills image views and loading bars from a layout, with one JSON and one binary method for each.
 * The JSON methods let the base reader set the shared properties, then look up their own keys by
 * name and end with the colour step. The binary methods walk the node's entries once, between
 * saveBasicProperties and applyBasicProperties, and hold back values that depend on other entries
 * until the walk is over. A widget of another type gets just the shared handling.
 */
#include "editor/ReaderSupport.h"
#include "editor/WidgetReaders.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"

namespace kite::studio {

using ui::Widget;

void ImageViewReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    if (auto* image = dynamic_cast<ui::ImageView*>(widget)) {
        DictionaryHelper* d = dict();
        Texture texture = readTexture(options, "fileNameData");
        image->loadTexture(texture.path, texture.type);
        bool scale9 =
            d->checkObjectExist(options, "scale9Enable") && d->getBooleanValue(options, "scale9Enable");
        image->setScale9Enabled(scale9);
        if (scale9) {
            // Each missing side falls back to 80 on its own: a scale9Width of 200 without a height
            // gives 200 x 80.
            image->setContentSize(Size(d->getFloatValue(options, "scale9Width", 80.0f),
                                       d->getFloatValue(options, "scale9Height", 80.0f)));
            image->setCapInsets(capInsetsFromJson(options, 1.0f));
        }
    }
    setColorPropertiesFromJson(widget, options);
}

void ImageViewReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                              const stExpStudioNode* node) {
    auto* image = dynamic_cast<ui::ImageView*>(widget);
    if (image == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    Rect insets;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        // Entries claimed by the shared readers stop here, so the chain below sees only the keys
        // they left over.
        if (readCommonAndColor(widget, loader, e) || readCapInsetEntry(e, insets)) return;
        if (e.key == "scale9Enable") {
            image->setScale9Enabled(stringToBool(e.value));
        } else if (e.key == "fileNameData") {
            Texture t = readTexture(loader, e.node);
            image->loadTexture(t.path, t.type);
        } else if (e.key == "scale9Width") {
            // An entry carries one side, so the other comes from the current size: from 100 x 50,
            // a width of 200 asks for 200 x 50.
            image->setContentSize(Size(stringToFloat(e.value), image->getContentSize().height));
        } else if (e.key == "scale9Height") {
            image->setContentSize(Size(image->getContentSize().width, stringToFloat(e.value)));
        }
    });
    // Insets wait for the end of the walk, so scale9Enable may come before or after the inset
    // entries.
    if (image->isScale9Enabled()) image->setCapInsets(insets);
    applyBasicProperties(widget);
}

void LoadingBarReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    WidgetReader::setPropertiesFromJson(widget, options);
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(widget)) {
        DictionaryHelper* d = dict();
        Texture texture = readTexture(options, "textureData");
        bar->loadTexture(texture.path, texture.type);
        bool scale9 = d->getBooleanValue(options, "scale9Enable");
        bar->setScale9Enabled(scale9);
        Rect insets = capInsetsFromJson(options, 1.0f);
        if (scale9) bar->setCapInsets(insets);
        // Only the size components present replace the one the common step chose.
        Size size = bar->getContentSize();
        if (d->checkObjectExist(options, "width")) size.width = d->getFloatValue(options, "width");
        if (d->checkObjectExist(options, "height")) size.height = d->getFloatValue(options, "height");
        bar->setContentSize(size);
        bar->setDirection(static_cast<ui::LoadingBar::Direction>(d->getIntValue(options, "direction")));
        // A layout without a percent gets a full bar.
        bar->setPercent(static_cast<float>(d->getIntValue(options, "percent", 100)));
    }
    setColorPropertiesFromJson(widget, options);
}

void LoadingBarReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                               const stExpStudioNode* node) {
    auto* bar = dynamic_cast<ui::LoadingBar*>(widget);
    if (bar == nullptr) return WidgetReader::setPropertiesFromBinary(widget, loader, node);
    saveBasicProperties(widget);
    Rect insets;
    // Starts from the bar's present value, so a node without a percent entry keeps it, unlike the
    // JSON path with its 100.
    int percent = static_cast<int>(bar->getPercent());
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (readCommonAndColor(widget, loader, e) || readCapInsetEntry(e, insets)) return;
        if (e.key == "scale9Enable") {
            bar->setScale9Enabled(stringToBool(e.value));
        } else if (e.key == "textureData") {
            Texture t = readTexture(loader, e.node);
            bar->loadTexture(t.path, t.type);
        } else if (e.key == "direction") {
            // The stored number is the enumerator's value, so renumbering Direction would change
            // what existing layouts mean.
            bar->setDirection(static_cast<ui::LoadingBar::Direction>(stringToInt(e.value)));
        } else if (e.key == "percent") {
            percent = stringToInt(e.value);
        }
    });
    if (bar->isScale9Enabled()) bar->setCapInsets(insets);
    // Set after the walk, when texture, scale9 mode and insets are in place wherever the percent
    // entry stood.
    bar->setPercent(static_cast<float>(percent));
    applyBasicProperties(widget);
}

} // namespace kite::studio
