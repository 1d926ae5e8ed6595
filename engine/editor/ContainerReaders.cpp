/*
 * Gathers the code that depends on the scroll, list and page view classes: creating them,
 * attaching children, choosing background defaults and reading their properties. The property
 * readers are layered: a list runs the scroll reader, which runs the layout reader, and each level
 * then applies its own keys, so the later level wins where both set the same property. In the
 * binary form each level walks the node again and picks out its keys. The file also maps a widget
 * to the name of its reader.
 */
#include "core/Director.h"
#include "editor/ContainerDefaults.h"
#include "editor/GUIReader.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetPropertiesReader.h"
#include "editor/WidgetReaders.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace kite::studio {

using ui::Widget;

// The first matching class decides, so if one of these classes derives from another, the derived
// one has to be tested first. A plain layout, any other widget and null fall through to the last
// row.
BackgroundDefaults backgroundDefaultsFor(Widget* widget) {
    if (dynamic_cast<ui::PageView*>(widget))
        return {Color3B(150, 150, 100), Color3B(255, 255, 255), Color3B(255, 150, 100)};
    if (dynamic_cast<ui::ListView*>(widget))
        return {Color3B(150, 150, 255), Color3B(255, 255, 255), Color3B(150, 150, 255)};
    if (dynamic_cast<ui::ScrollView*>(widget))
        return {Color3B(255, 150, 100), Color3B(255, 255, 255), Color3B(255, 150, 100)};
    return {Color3B(150, 200, 255), Color3B(255, 255, 255), Color3B(150, 200, 255)};
}

// Null gives false, since a dynamic_cast of null yields null.
bool isScrollingContainer(Widget* widget) {
    return dynamic_cast<ui::ScrollView*>(widget) != nullptr || dynamic_cast<ui::ListView*>(widget) != nullptr;
}

// True says that the parent is a container and the child has been dealt with, so the caller must
// not add it in the ordinary way. That holds even for a page view given a child that is not a
// layout, where nothing is added.
bool attachToContainer(Widget* parent, Widget* child) {
    if (auto* pages = dynamic_cast<ui::PageView*>(parent)) {
        // Only layouts can be pages.
        if (auto* page = dynamic_cast<ui::Layout*>(child)) pages->addPage(page);
        return true;
    }
    if (auto* list = dynamic_cast<ui::ListView*>(parent)) {
        list->pushBackCustomItem(child);
        return true;
    }
    return false;
}

// Called from the GUIReader constructor. The names are the keys under which the factory finds
// these classes.
void registerContainerClasses(GUIReader* reader) {
    reader->registerWidgetClass("ListView", &createWidget<ui::ListView>);
    reader->registerWidgetClass("PageView", &createWidget<ui::PageView>);
    reader->registerWidgetClass("ScrollView", &createWidget<ui::ScrollView>);
}

Ref* createOldScrollView() {
    return createWidget<ui::ScrollView>();
}

// Passes no defaults of its own, unlike ScrollViewReader, which falls back to 200 by 200 and
// direction 1. A widget that is no scroll view is left untouched.
void applyOldScrollViewKeys(Widget* widget, const rapidjson::Value& options) {
    auto* scroll = dynamic_cast<ui::ScrollView*>(widget);
    if (scroll == nullptr) return;
    DictionaryHelper* d = dict();
    scroll->setInnerContainerSize(
        Size(d->getFloatValue(options, "innerWidth"), d->getFloatValue(options, "innerHeight")));
    // The number is read as a float and cut to a whole one before it becomes the enum value: 1.0
    // gives 1.
    scroll->setDirection(
        static_cast<ui::ScrollView::Direction>(static_cast<int>(d->getFloatValue(options, "direction"))));
    scroll->setBounceEnabled(d->getBooleanValue(options, "bounceEnable"));
}

// The returned names have to match those the GUIReader constructor registers. Tests run from top
// to bottom and the first hit wins, so a class has to stand above any class it derives from. Null
// gives an empty name, and a widget of no listed class gets the base reader.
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
    if (dynamic_cast<ui::ListView*>(widget)) return "ListViewReader";
    if (dynamic_cast<ui::PageView*>(widget)) return "PageViewReader";
    if (dynamic_cast<ui::ScrollView*>(widget)) return "ScrollViewReader";
    if (dynamic_cast<ui::Layout*>(widget)) return "LayoutReader";
    return "WidgetReader";
}

void ScrollViewReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    // The qualified call runs the layout reader's own version; a virtual call would come straight
    // back here.
    LayoutReader::setPropertiesFromJson(widget, options);
    auto* scroll = dynamic_cast<ui::ScrollView*>(widget);
    if (scroll == nullptr) return;
    DictionaryHelper* d = dict();
    // Width and height default separately: an "innerWidth" of 500 alone gives 500 by 200.
    scroll->setInnerContainerSize(Size(d->getFloatValue(options, "innerWidth", 200.0f),
                                       d->getFloatValue(options, "innerHeight", 200.0f)));
    scroll->setDirection(static_cast<ui::ScrollView::Direction>(
        static_cast<int>(d->getFloatValue(options, "direction", 1.0f))));
    scroll->setBounceEnabled(d->getBooleanValue(options, "bounceEnable"));
    setColorPropertiesFromJson(widget, options);
}

void ScrollViewReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                               const stExpStudioNode* node) {
    LayoutReader::setPropertiesFromBinary(widget, loader, node);
    auto* scroll = dynamic_cast<ui::ScrollView*>(widget);
    if (scroll == nullptr) return;
    // Width and height arrive as separate entries, so the size is collected here and set once
    // after the walk.
    Size inner;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (e.key == "innerWidth") {
            inner.width = stringToFloat(e.value);
        } else if (e.key == "innerHeight") {
            inner.height = stringToFloat(e.value);
        } else if (e.key == "direction") {
            scroll->setDirection(static_cast<ui::ScrollView::Direction>(stringToInt(e.value)));
        } else if (e.key == "bounceEnable") {
            scroll->setBounceEnabled(stringToBool(e.value));
        }
    });
    scroll->setInnerContainerSize(inner);
}

// Page views add no keys of their own; the layout reader does all the work in both forms.
void PageViewReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    LayoutReader::setPropertiesFromJson(widget, options);
}

void PageViewReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                             const stExpStudioNode* node) {
    LayoutReader::setPropertiesFromBinary(widget, loader, node);
}

void ListViewReader::setPropertiesFromJson(Widget* widget, const rapidjson::Value& options) {
    ScrollViewReader::setPropertiesFromJson(widget, options);
    auto* list = dynamic_cast<ui::ListView*>(widget);
    if (list == nullptr) return;
    DictionaryHelper* d = dict();
    // The scroll reader has already set a direction with a default of 1. Setting it again makes 2
    // the default for lists, while a direction given in the options comes out the same both times.
    list->setDirection(static_cast<ui::ScrollView::Direction>(
        static_cast<int>(d->getFloatValue(options, "direction", 2.0f))));
    list->setGravity(static_cast<ui::ListView::Gravity>(d->getIntValue(options, "gravity", 3)));
    list->setItemsMargin(d->getFloatValue(options, "itemMargin"));
}

void ListViewReader::setPropertiesFromBinary(Widget* widget, const StudioBinaryLoader* loader,
                                             const stExpStudioNode* node) {
    ScrollViewReader::setPropertiesFromBinary(widget, loader, node);
    auto* list = dynamic_cast<ui::ListView*>(widget);
    if (list == nullptr) return;
    // Sees every entry again, so a "direction" is applied once by the scroll reader and once here.
    // There are no defaults in this form: a missing key leaves the list's value unchanged.
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (e.key == "direction") {
            list->setDirection(static_cast<ui::ScrollView::Direction>(stringToInt(e.value)));
        } else if (e.key == "gravity") {
            list->setGravity(static_cast<ui::ListView::Gravity>(stringToInt(e.value)));
        } else if (e.key == "itemMargin") {
            list->setItemsMargin(stringToFloat(e.value));
        }
    });
}

} // namespace kite::studio
