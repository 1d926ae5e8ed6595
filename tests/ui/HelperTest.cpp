/*
 * Checks the helper's searches by name, tag and action tag on one small tree. The searches visit
 * the root, then its widget children depth first, and return the first match or null. The tree
 * holds two twins with equal values, so the result shows the order of the visit.
 */
#include "ui/Layout.h"
#include "ui/UIHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {
namespace {

// The parent takes the new widget, so the returned pointer is good as long as the tree stands. The
// two tags get different numbers, so a search using the wrong one would miss.
ui::Widget* named(Node* parent, const std::string& name, int tag, int actionTag) {
    ui::Widget* w = ui::Widget::create();
    w->setName(name);
    w->setTag(tag);
    w->setActionTag(actionTag);
    parent->addChild(w);
    return w;
}

// root ─ first ─ deep("twin", 3)
//      ├ plain node ─ hidden("below plain", 4)
//      └ second("twin", 3)
TEST(Helper, SearchesTheRootThenWidgetChildrenDepthFirst) {
    ui::Layout* root = ui::Layout::create();
    root->setTag(1);
    ui::Widget* first = named(root, "first", 2, 20);
    ui::Widget* deep = named(first, "twin", 3, 30);
    Node* plain = Node::create();
    root->addChild(plain);
    // The search goes down through widgets only, so the plain parent hides this one although its
    // name and tag would match.
    named(plain, "below plain", 4, 40);
    named(root, "twin", 3, 30);

    struct Case {
        const char* what;
        ui::Widget* found;
        ui::Widget* expected;
    };
    // The searches run while the table is built; the loop merely compares their results.
    const Case cases[] = {
        {"the root's own tag", ui::Helper::seekWidgetByTag(root, 1), root},
        {"first met in pre-order by tag", ui::Helper::seekWidgetByTag(root, 3), deep},
        {"first met in pre-order by name", ui::Helper::seekWidgetByName(root, "twin"), deep},
        {"by action tag", ui::Helper::seekActionWidgetByActionTag(root, 30), deep},
        {"below a plain node", ui::Helper::seekWidgetByName(root, "below plain"), nullptr},
        {"below a plain node by tag", ui::Helper::seekWidgetByTag(root, 4), nullptr},
        {"an empty name: the root", ui::Helper::seekWidgetByName(root, ""), root},
        {"a name prefix is no match", ui::Helper::seekWidgetByName(root, "firs"), nullptr},
        {"a null root", ui::Helper::seekWidgetByTag(nullptr, 1), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

} // namespace
} // namespace kite::test
