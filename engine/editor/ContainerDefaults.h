#pragma once

#include "document/Json.h"
#include "math/Color.h"

namespace kite {
class Ref;
}
namespace kite::ui {
class Widget;
}

namespace kite::studio {

class GUIReader;

// What the layout readers need to know of the scrolling containers (scroll, list, page views).

// The JSON defaults of a container's background colours, by its class.
struct BackgroundDefaults {
    Color3B color;
    Color3B start;
    Color3B end;
};
BackgroundDefaults backgroundDefaultsFor(ui::Widget* widget);

// Scroll and list views (which keep their own clipping in old layouts).
bool isScrollingContainer(ui::Widget* widget);

// Attaches child to a page view (as a page) or a list view (as an item); false for other parents.
bool attachToContainer(ui::Widget* parent, ui::Widget* child);

// Registers the container widget classes with the reader.
void registerContainerClasses(GUIReader* reader);

// Old layouts: a scroll view and its own keys.
Ref* createOldScrollView();
void applyOldScrollViewKeys(ui::Widget* widget, const rapidjson::Value& options);

} // namespace kite::studio
