#pragma once

#include <string>

namespace kite::ui {

class Widget;

// Finds a widget in a widget tree: the root itself, then its widget children depth first, in
// child order. Widgets below a plain node and the widgets' renderers are not searched.
class Helper {
public:
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int actionTag);
};

} // namespace kite::ui
