#include "2d/sprites/Sprite.h"
#include "2d/text/LabelAtlas.h"
#include "actions/ScaleActions.h"
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItem.h"
#include "actions/menus/MenuItemSprite.h"
#include "core/Scene.h"
#include "platform/PngWriter.h"

#include "2d/SpriteDrawingFixture.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::test {
namespace {

constexpr Pixel kGreyPixel = {126, 126, 126, 255};

// Menus in a running scene of the 64 x 64 frame: the window is the frame, so a menu's origin is
// the frame's centre (32, 32). Frames are drawn from the scene and read back.
class MenuDrawingTest : public SpriteDrawingTest {
protected:
    void SetUp() override {
        SpriteDrawingTest::SetUp();
        director()->setProjection(Projection::TWO_D);
        scene = Scene::create();
        stepper.runWithScene(scene);
        stepper.step(); // the scene enters
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
        SpriteDrawingTest::TearDown();
    }

    // A sprite of one colour, width x height points.
    Sprite* solid(const Pixel& colour, int width, int height) {
        std::vector<unsigned char> rgba;
        for (int k = 0; k < width * height; ++k) rgba.insert(rgba.end(), colour.begin(), colour.end());
        Texture2D* made = rawTexture(rgba, width, height);
        if (!made) return nullptr;
        made->setAliasTexParameters();
        owned.push_back(made);
        return Sprite::createWithTexture(made);
    }

    MenuItemSprite* item(const Pixel& colour, int width = 10, int height = 8) {
        return MenuItemSprite::create(solid(colour, width, height), nullptr);
    }

    Menu* menuOf(const Vector<MenuItem*>& items) {
        Menu* menu = Menu::createWithArray(items);
        scene->addChild(menu);
        return menu;
    }

    void draw() { render(scene); }

    // A character map of 8 x 8 cells for '0', '1', '2' in a row: white, red, green.
    std::string charMap() {
        folder = std::filesystem::temp_directory_path() / ("kite-menu-drawing-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const Pixel cells[3] = {kWhitePixel, kRedPixel, kGreenPixel};
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x) rgba.insert(rgba.end(), cells[x / 8].begin(), cells[x / 8].end());
        const std::string path = folder.string() + "/digits.png";
        EXPECT_TRUE(platform::writePng(path, rgba.data(), 24, 8));
        return path;
    }

    Scene* scene = nullptr;
    std::filesystem::path folder;
};

TEST_F(MenuDrawingTest, AlignedItemsDrawWhereTheLayoutPutsThem) {
    Menu* menu = menuOf({item(kRedPixel), item(kGreenPixel), item(kBluePixel)});
    struct At {
        int x, y;
        Pixel colour;
    };
    const auto expectPixels = [&](std::initializer_list<At> expected) {
        draw();
        for (const At& at : expected) EXPECT_EQ(pixel(at.x, at.y), at.colour) << at.x << ", " << at.y;
    };

    // Total height −5 + 3 × (8 + 5) = 34: centres 13, 0, −13 from the origin, gaps of 5
    // (y 36…41 between the first two); items 10 wide, centred (x 27…37).
    menu->alignItemsVertically();
    expectPixels({{32, 45, kRedPixel},
                  {32, 32, kGreenPixel},
                  {32, 19, kBluePixel},
                  {32, 38, kClearPixel},
                  {26, 32, kClearPixel},
                  {27, 32, kGreenPixel}});

    // Total width −5 + 3 × (10 + 5) = 40: centres −15, 0, 15.
    menu->alignItemsHorizontally();
    expectPixels({{17, 32, kRedPixel},
                  {32, 32, kGreenPixel},
                  {47, 32, kBluePixel},
                  {24, 32, kClearPixel},
                  {32, 45, kClearPixel}});
}

TEST_F(MenuDrawingTest, SelectedLabelZoomsAndActivationRestoresIt) {
    int calls = 0;
    MenuItemLabel* label = MenuItemLabel::create(solid(kWhitePixel, 20, 20), [&](Ref*) { ++calls; });
    menuOf({label});
    // Box 22…42 at scale 1; 20 …44 at the zoom's 1.2.
    draw();
    EXPECT_EQ(pixel(22, 32), kWhitePixel);
    EXPECT_EQ(pixel(21, 32), kClearPixel);

    label->selected();
    stepper.steps(3);
    label->selected(); // again while the zoom runs: the same target, not 1.44
    stepper.steps(8);  // past the zoom's 0.1 s
    draw();
    EXPECT_FLOAT_EQ(label->getScale(), 1.2f);
    EXPECT_EQ(pixel(21, 32), kWhitePixel);
    EXPECT_EQ(pixel(20, 43), kWhitePixel);
    EXPECT_EQ(pixel(19, 32), kClearPixel);

    label->activate();
    draw();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pixel(21, 32), kClearPixel) << "back to the resting scale at once";
    EXPECT_EQ(pixel(22, 32), kWhitePixel);
}

TEST_F(MenuDrawingTest, ToggleDrawsOnlyItsShownSubItem) {
    std::vector<int> seen;
    Vector<MenuItem*> items;
    for (const Pixel& colour : {kRedPixel, kGreenPixel, kBluePixel}) items.pushBack(item(colour, 12, 12));
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(static_cast<int>(toggle->getSelectedIndex()));
        },
        items);
    ASSERT_NE(toggle, nullptr);
    menuOf({toggle});
    items.at(0)->runAction(ScaleTo::create(5, 1)); // kept while another sub-item shows
    EXPECT_EQ(toggle->getContentSize(), Size(12, 12));

    const Pixel shown[] = {kGreenPixel, kBluePixel, kRedPixel};
    draw();
    EXPECT_EQ(pixel(32, 32), kRedPixel);
    for (const Pixel& colour : shown) {
        toggle->activate();
        draw();
        EXPECT_EQ(pixel(32, 32), colour);
        EXPECT_EQ(pixel(26, 26), colour) << "the sub-item over the toggle's box";
        EXPECT_EQ(pixel(25, 25), kClearPixel);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    // The sub-items not on show live on outside the tree; the one back on show kept its action.
    EXPECT_EQ(items.at(1)->getParent(), nullptr);
    EXPECT_EQ(toggle->getSelectedItem(), items.at(0));
    EXPECT_EQ(items.at(0)->getParent(), toggle);
    EXPECT_EQ(items.at(0)->getNumberOfRunningActions(), 1);

    toggle->setEnabled(false);
    EXPECT_FALSE(items.at(2)->isEnabled()) << "every sub-item, not only the one on show";
}

TEST_F(MenuDrawingTest, DisabledLabelDrawsGreyAndComesBack) {
    MenuItemLabel* label = MenuItemLabel::create(solid(kWhitePixel, 10, 10));
    menuOf({label});
    label->setEnabled(false);
    draw();
    EXPECT_EQ(pixel(32, 32), kGreyPixel);
    label->setEnabled(true);
    draw();
    EXPECT_EQ(pixel(32, 32), kWhitePixel);
}

TEST_F(MenuDrawingTest, AtlasFontItemDrawsItsTextFromTheCharacterMap) {
    const std::string map = charMap();
    std::vector<Ref*> activated;
    MenuItemAtlasFont* font =
        MenuItemAtlasFont::create("01", map, 8, 8, '0', [&](Ref* sender) { activated.push_back(sender); });
    ASSERT_NE(font, nullptr);
    auto* label = dynamic_cast<LabelAtlas*>(font->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "01");
    EXPECT_EQ(label->getStartCharMap(), '0');
    EXPECT_EQ(font->getContentSize(), label->getContentSize());
    EXPECT_EQ(font->getContentSize(), Size(16, 8));
    menuOf({font});

    // Box 24…40 × 28…36: '0' white on the left, '1' red on the right.
    draw();
    EXPECT_EQ(pixel(27, 32), kWhitePixel);
    EXPECT_EQ(pixel(36, 32), kRedPixel);
    EXPECT_EQ(pixel(41, 32), kClearPixel);

    font->activate();
    EXPECT_EQ(activated, (std::vector<Ref*>{font}));

    // Disabled: the grey multiplies the map's colours.
    font->setEnabled(false);
    draw();
    EXPECT_EQ(pixel(27, 32), kGreyPixel);
    EXPECT_EQ(pixel(36, 32), (Pixel{126, 0, 0, 255}));
    font->activate();
    EXPECT_EQ(activated.size(), 1u);
    font->setEnabled(true);

    // New text resizes the item; '2' is the green cell.
    font->setString("2");
    EXPECT_EQ(font->getContentSize(), Size(8, 8));
    draw();
    EXPECT_EQ(pixel(32, 32), kGreenPixel);
    EXPECT_EQ(pixel(27, 32), kClearPixel);
}

// Without its character map the item is not made; one whose init failed draws nothing.
TEST_F(MenuDrawingTest, AtlasFontItemWithoutItsCharacterMapFails) {
    EXPECT_EQ(MenuItemAtlasFont::create("01", "/nonexistent/digits.png", 8, 8, '0'), nullptr);
    auto* font = new MenuItemAtlasFont();
    font->autorelease();
    EXPECT_FALSE(font->initWithString("01", "/nonexistent/digits.png", 8, 8, '0', [](Ref*) {}));
    EXPECT_EQ(font->getContentSize(), Size::ZERO);
    menuOf({font});
    draw();
    EXPECT_EQ(pixel(32, 32), kClearPixel);
}

} // namespace
} // namespace kite::test
