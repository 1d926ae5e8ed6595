#include "editor/ContainerDefaults.h"
#include "editor/GUIReader.h"
#include "editor/WidgetPropertiesReader.h"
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

namespace kite::studio {

using ui::Widget;

BackgroundDefaults backgroundDefaultsFor(Widget* /*widget*/) {
    return {Color3B(150, 200, 255), Color3B(255, 255, 255), Color3B(150, 200, 255)};
}

bool isScrollingContainer(Widget* /*widget*/) {
    return false;
}

bool attachToContainer(Widget* /*parent*/, Widget* /*child*/) {
    return false;
}

void registerContainerClasses(GUIReader* /*reader*/) {}

Widget* createOldScrollView() {
    return ui::Layout::create();
}

void applyOldScrollViewKeys(Widget* /*widget*/, const rapidjson::Value& /*options*/) {}

std::string WidgetPropertiesReader::readerNameForWidget(Widget* widget) {
    if (widget == nullptr) return "";
    if (dynamic_cast<ui::Button*>(widget)) return "ButtonReader";
    if (dynamic_cast<ui::CheckBox*>(widget)) return "CheckBoxReader";
    if (dynamic_cast<ui::ImageView*>(widget)) return "ImageViewReader";
    if (dynamic_cast<ui::TextAtlas*>(widget)) return "TextAtlasReader";
    if (dynamic_cast<ui::TextBMFont*>(widget)) return "TextBMFontReader";
    if (dynamic_cast<ui::Text*>(widget)) return "TextReader";
    if (dynamic_cast<ui::LoadingBar*>(widget)) return "LoadingBarReader";
    if (dynamic_cast<ui::Slider*>(widget)) return "SliderReader";
    if (dynamic_cast<ui::TextField*>(widget)) return "TextFieldReader";
    if (dynamic_cast<ui::Layout*>(widget)) return "LayoutReader";
    return "WidgetReader";
}

void ScrollViewReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    LayoutReader::setPropertiesFromJson(widget, options);
}

void ScrollViewReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                               const stExpStudioNode* node) {
    LayoutReader::setPropertiesFromBinary(widget, loader, node);
}

void PageViewReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    LayoutReader::setPropertiesFromJson(widget, options);
}

void PageViewReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                             const stExpStudioNode* node) {
    LayoutReader::setPropertiesFromBinary(widget, loader, node);
}

void ListViewReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    ScrollViewReader::setPropertiesFromJson(widget, options);
}

void ListViewReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                             const stExpStudioNode* node) {
    ScrollViewReader::setPropertiesFromBinary(widget, loader, node);
}

} // namespace kite::studio
