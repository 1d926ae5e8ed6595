/*
 * Drives each kind of menu item directly, without a menu or touches: activation, selection,
 * enabling, and the swapping of labels, images and sub-items. Items that animate are added to the
 * running scene and moved on by explicit frames, since their zoom is an action that needs time to
 * pass. Script events go to a recording engine, which a test installs in the global manager and
 * has to take out again before it ends. The last test ties these together by letting items be
 * removed from inside their own activation.
 */
#include "actions/RunningSceneFixture.h"

#include "actions/menus/MenuItem.h"
#include "actions/menus/MenuItemSprite.h"
#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "base/WeakRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kite::test {
namespace {

// A script engine that records the menu clicks it is sent.
class ClickRecorder : public ScriptEngineProtocol {
public:
    int getScriptType() override { return kScriptTypeJavascript; }
    void removeScriptObjectByObject(Ref*) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    // Keeps the clicked object from the event's payload and then runs the optional hooks, trace
    // first. Other event types are ignored. `onClick` runs while the sender's activate is still on
    // the stack, so it can change the scene in the middle of an activation.
    int sendEvent(ScriptEventRecord* event) override {
        if (event->type == kMenuClickedEvent) {
            clicked.push_back(static_cast<Ref*>(static_cast<ScriptEventPayload*>(event->data)->nativeObject));
            if (trace) trace->push_back("event");
            if (onClick) onClick();
        }
        return 0;
    }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(ConfigType, const char*) override { return false; }

    std::vector<Ref*> clicked;
    // Borrowed and may be null; the vector has to outlive the engine's last event.
    std::vector<std::string>* trace = nullptr;
    std::function<void()> onClick;
};

class MenuItemTest : public RunningScene {
protected:
    // A label stand-in: a node of a size.
    static Node* box(float width, float height) {
        Node* node = Node::create();
        node->setContentSize(Size(width, height));
        return node;
    }
};

// One trace is shared by the callback and the engine, so the order of its entries is the order of
// the calls.
TEST_F(MenuItemTest, ActivateCallsTheCallbackThenTheScriptEvent) {
    auto* engine = new ClickRecorder(); // the manager's once installed
    std::vector<std::string> trace;
    engine->trace = &trace;
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    // The lambda holds `item` by reference: it is read when activate runs, after the assignment is
    // done.
    MenuItem* item = MenuItem::create([&](Ref* sender) {
        EXPECT_EQ(sender, item);
        trace.push_back("callback");
    });
    item->activate();
    EXPECT_EQ(trace, (std::vector<std::string>{"callback", "event"}));
    EXPECT_EQ(engine->clicked, (std::vector<Ref*>{item}));
    item->setEnabled(false);
    item->activate();
    // Still the two entries from the first activation: a disabled item sends neither the callback
    // nor the event.
    EXPECT_EQ(trace.size(), 2u);
    // Has to happen before the test returns, because the engine's `trace` points at a local
    // vector.
    ScriptEngineManager::getInstance()->setScriptEngine(nullptr); // deletes the engine
}

TEST_F(MenuItemTest, RectAndDescription) {
    MenuItem* item = MenuItem::create();
    item->setPosition(100, 50);
    item->setContentSize(Size(40, 20));
    const Rect r = item->rect();
    // The position is the item's centre: 100 − 40/2 = 80 and 50 − 20/2 = 40.
    EXPECT_EQ(r.origin, Vec2(80, 40));
    EXPECT_EQ(r.size, Size(40, 20));
    item->setTag(9);
    EXPECT_EQ(item->getDescription(), "<MenuItem | tag = 9>");
    // A toggle keeps the base class's text, and −1 is the tag of an item that was given none.
    EXPECT_EQ(MenuItemToggle::create()->getDescription(), "<MenuItem | tag = -1>");
}

TEST_F(MenuItemTest, LabelZoomsToItsRestingScaleTimesOnePointTwo) {
    MenuItemLabel* item = MenuItemLabel::create(box(40, 20));
    scene->addChild(item);
    // The resting scale is 2 rather than 1, so the zoom must end at 2 × 1.2 = 2.4; a fixed target
    // of 1.2 would fail here.
    item->setScale(2);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    item->selected();
    frame();
    frame(0.0625f);
    // If the scale reached so far were taken as the new resting scale, the zoom would overshoot
    // 2.4 and unselecting would not come back to 2.
    item->selected(); // while the zoom runs: towards the same target
    // Four frames of 0.0625 s make 0.25 s, enough for the zoom to finish.
    frames(4, 0.0625f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    item->unselected();
    frames(4, 0.0625f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);
    // Activation resets the scale before the callback.
    float seen = 0;
    // `seen` starts at 0, so a callback that never ran would fail the check as well.
    item->setCallback([&](Ref*) { seen = item->getScale(); });
    item->selected();
    frames(2, 0.0625f);
    item->activate();
    EXPECT_FLOAT_EQ(seen, 2.0f);
    // The zoom action is stopped too; left running, it would pull the scale away from 2 again.
    EXPECT_EQ(item->getNumberOfRunningActions(), 0);
}

TEST_F(MenuItemTest, DisabledLabelIsGreyAndStill) {
    int calls = 0;
    MenuItemLabel* item = MenuItemLabel::create(box(10, 10), [&](Ref*) { ++calls; });
    scene->addChild(item);
    // A colour other than white shows that enabling brings back the item's own colour, not a
    // default.
    item->setColor(Color3B(10, 20, 30));
    item->setEnabled(false);
    EXPECT_EQ(item->getColor(), Color3B(126, 126, 126));
    // The grey is set on the item and reaches the label through its displayed colour.
    EXPECT_EQ(item->getLabel()->getDisplayedColor(), Color3B(126, 126, 126));
    // Ignored while disabled: neither the selected flag nor a zoom action appears.
    item->selected();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getNumberOfRunningActions(), 0);
    item->activate();
    EXPECT_EQ(calls, 0);
    item->setEnabled(true);
    EXPECT_EQ(item->getColor(), Color3B(10, 20, 30));
}

TEST_F(MenuItemTest, SetLabelWithItsOwnLabelKeepsIt) {
    Node* label = box(10, 10);
    MenuItemLabel* item = MenuItemLabel::create(label);
    // Setting the label already in place must not detach it, so it is still the item's child
    // afterwards.
    item->setLabel(label);
    EXPECT_EQ(label->getParent(), item);
    EXPECT_EQ(item->getLabel(), label);
    item->setString("ignored by a node without text");
    Node* other = box(30, 5);
    item->setLabel(other);
    EXPECT_EQ(item->getContentSize(), Size(30, 5));
    // The old label left when the new one came in, and the item took the new size, 30 x 5.
    EXPECT_EQ(item->getChildrenCount(), 1);
}

TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState) {
    Node* normal = box(20, 10);
    Node* selected = box(20, 10);
    // Both images are children of the item from the start; a change of state only switches which
    // one is visible.
    MenuItemSprite* item = MenuItemSprite::create(normal, selected);
    EXPECT_EQ(item->getContentSize(), Size(20, 10));
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    item->unselected();
    EXPECT_TRUE(normal->isVisible());
    // Disabled without a disabled image: the normal one shows; with one, only that one.
    item->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());
    Node* disabled = box(20, 10);
    // Takes effect at once, because the item is already disabled: the normal image hides without
    // another state change.
    item->setDisabledImage(disabled);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    // The normal image, or the one in place, changes nothing.
    item->setSelectedImage(normal);
    item->setDisabledImage(disabled);
    EXPECT_EQ(item->getSelectedImage(), selected);
    EXPECT_EQ(disabled->getParent(), item);
    // Normal, selected and disabled image, one child each; the two repeated calls added and
    // removed nothing.
    EXPECT_EQ(item->getChildrenCount(), 3);
    item->setNormalImage(nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    // The item's size comes from the normal image, so without one it drops to zero even though two
    // other images remain.
    EXPECT_EQ(item->getContentSize(), Size::ZERO);
    EXPECT_EQ(item->getChildrenCount(), 2);
    // Without a selected image the normal one stays on selection.
    MenuItemSprite* plain = MenuItemSprite::create(box(5, 5), nullptr);
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
}

TEST_F(MenuItemTest, ImageItemWithoutFilesHasNoImages) {
    MenuItemImage* item = MenuItemImage::create("", "", "");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    // An image that cannot be loaded still gives an item, just one without a normal image. The
    // atlas-font item differs: its creation fails.
    EXPECT_EQ(MenuItemImage::create("no-such-file.png", "")->getNormalImage(), nullptr);
    item->setNormalSpriteFrame(nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
}

// An atlas-font item whose character map cannot load has no label that can draw: it fails.
TEST_F(MenuItemTest, AtlasFontItemFailsWithoutItsCharacterMap) {
    // Made with new and not autoreleased, so the test owns it and the release below ends it.
    auto* item = new MenuItemAtlasFont();
    EXPECT_FALSE(item->initWithString("12", "no-such-map.png", 8, 8, '0', [](Ref*) {}));
    EXPECT_EQ(item->getLabel(), nullptr);
    EXPECT_FALSE(item->isEnabled());
    item->release();
    EXPECT_EQ(MenuItemAtlasFont::create("12", "no-such-map.png", 8, 8, '0'), nullptr);
}

TEST_F(MenuItemTest, ToggleCyclesThroughItsItems) {
    Vector<MenuItem*> items;
    // Widths 10, 11 and 12, so the toggle's size tells which sub-item it took it from.
    for (int i = 0; i < 3; ++i) items.pushBack(MenuItemLabel::create(box(10.0f + i, 10)));
    std::vector<unsigned int> seen;
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        items);
    scene->addChild(toggle);
    EXPECT_EQ(toggle->getSelectedItem(), items.at(0));
    for (int i = 0; i < 3; ++i) toggle->activate();
    // The index moves on before the callback runs, so the first activation from 0 reports 1 and
    // the third wraps round to 0.
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 2, 0}));
    EXPECT_EQ(toggle->getChildByTag(MenuItemToggle::CURRENT_ITEM_TAG), items.at(0));
    // A sub-item that is not on show has no parent; references such as the one in `items` keep it
    // alive.
    EXPECT_EQ(items.at(2)->getParent(), nullptr);
    EXPECT_EQ(toggle->getContentSize(), Size(10, 10));
    // Out of range is ignored; disabling reaches every sub-item.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    toggle->setEnabled(false);
    EXPECT_FALSE(items.at(1)->isEnabled());
    // Sub-item 1 is off the tree here and still turns grey, so it cannot come back on show looking
    // enabled.
    EXPECT_EQ(items.at(1)->getColor(), Color3B(126, 126, 126));
    toggle->activate();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuItemTest, EmptyToggleOnlyKeepsItsFlags) {
    int calls = 0;
    MenuItemToggle* toggle = MenuItemToggle::create();
    toggle->setCallback([&](Ref*) { ++calls; });
    EXPECT_EQ(toggle->getSelectedItem(), nullptr);
    toggle->selected();
    EXPECT_TRUE(toggle->isSelected());
    toggle->unselected();
    toggle->activate();
    // Without sub-items there is no index to advance, yet the callback still runs.
    EXPECT_EQ(calls, 1);
    toggle->addSubItem(MenuItem::create());
    // Adding a sub-item only puts it in the list. It becomes a child once it is chosen, which the
    // next activation does.
    EXPECT_EQ(toggle->getChildrenCount(), 0);
    toggle->activate();
    EXPECT_NE(toggle->getSelectedItem(), nullptr);
}

// An item whose callback or script handler takes it from its parent, its only owner, lives
// through activate and dies after it, whatever the kind of item.
TEST_F(MenuItemTest, ActivateKeepsTheItemAliveWhenItsCallbackRemovesIt) {
    auto twoItems = [] {
        Vector<MenuItem*> items;
        items.pushBack(MenuItem::create());
        items.pushBack(MenuItem::create());
        return items;
    };
    // One maker per kind, since each has its own way through activate. The toggle gets two
    // sub-items so that it really switches.
    const std::pair<const char*, std::function<MenuItem*()>> kinds[] = {
        {"item", [] { return MenuItem::create(); }},
        {"label", [] { return MenuItemLabel::create(box(10, 10)); }},
        {"sprite", [] { return MenuItemSprite::create(box(10, 10), box(10, 10)); }},
        {"toggle", [&] { return MenuItemToggle::createWithCallback(nullptr, twoItems()); }},
    };
    auto* engine = new ClickRecorder(); // the manager's once installed
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    for (const bool byScript : {false, true}) {
        for (const auto& [kind, make] : kinds) {
            SCOPED_TRACE(std::string(kind) + (byScript ? ", removed by the script handler" : ""));
            MenuItem* item = make();
            scene->addChild(item);
            frame(); // the pool lets go: the scene is the only owner
            // A precondition: with any other owner left, the item would outlive activate and the
            // last check would fail.
            ASSERT_EQ(item->getReferenceCount(), 1u);
            // Watches without owning, so it does not itself keep the item alive.
            WeakRef<MenuItem> watched(item);
            int removals = 0;
            auto remove = [&] {
                ++removals;
                item->removeFromParent();
                EXPECT_NE(watched.get(), nullptr); // still alive inside activate
            };
            if (byScript)
                engine->onClick = remove;
            else
                item->setCallback([&](Ref*) { remove(); });
            // From here on `item` may dangle; only `watched` is read.
            item->activate();
            EXPECT_EQ(removals, 1);
            EXPECT_EQ(watched.get(), nullptr);
            // The hook holds references to this pass's locals and must not survive into the next
            // one.
            engine->onClick = nullptr;
        }
    }
    ScriptEngineManager::getInstance()->setScriptEngine(nullptr); // deletes the engine
}

} // namespace
} // namespace kite::test
