/*
 * The three public searches share one recursive walk and differ only in the predicate they hand
 * it; the first match met wins, and a miss or a null root gives null.
 */
#include "ui/UIHelper.h"

#include "ui/Widget.h"

namespace kite::ui {

namespace {

template <typename Matches>
Widget* seek(Widget* root, const Matches& matches) {
    if (!root) return nullptr;
    if (matches(root)) return root;
    for (Node* child : root->getChildren()) {
        // A child that is not a widget casts to null, which the recursive call turns into a miss.
        if (Widget* found = seek(dynamic_cast<Widget*>(child), matches)) return found;
    }
    return nullptr;
}

} // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seek(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seek(root, [&name](Widget* w) { return w->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int actionTag) {
    return seek(root, [actionTag](Widget* w) { return w->getActionTag() == actionTag; });
}

} // namespace kite::ui
