/*
 * Checks what the readers of the single widget classes do with their options: defaults for missing
 * keys, sizes given only in part, and the properties of the old format. Each test puts a few
 * children into the Panel that layoutOf builds, loads it through the fixture, and picks the
 * widgets out again with find. The version passed to layoutOf decides which format the options are
 * read in. JSON and binary readers treat missing keys differently, so several expectations hold
 * for one form only.
 */
#include "EditorFixture.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextField.h"
#include "ui/UIHelper.h"

namespace kite::test {
namespace {

// The children text goes between the brackets unchanged, so it has to be a comma-separated list of
// JSON objects.
std::string layoutOf(const std::string& children, const char* version = "1.2.0.0") {
    return std::string(R"({"version": ")") + version +
           R"(", "widgetTree": {"classname": "Panel", "options": {"width": 480, "height": 320}, "children": [)" +
           children + "]}}";
}

// Gives null both for a name that is absent and for a widget of another class, so a non-null
// result also confirms the type.
template <typename T>
T* find(ui::Widget* root, const char* name) {
    return dynamic_cast<T*>(ui::Helper::seekWidgetByName(root, name));
}

TEST_F(EditorTest, JsonDefaultsOfTheTextWidgets) {
    ui::Widget* root = loadJson("texts.json", layoutOf(R"(
        {"classname": "Button", "options": {"name": "button"}},
        {"classname": "Label", "options": {"name": "label", "areaWidth": 30}},
        {"classname": "TextField", "options": {"name": "field", "maxLengthEnable": false, "maxLength": 3}},
        {"classname": "LabelAtlas", "options": {"name": "atlas", "charMapFileData": {"path": "digits.png", "plistFile": "", "resourceType": 1}}})"));
    ASSERT_NE(root, nullptr);
    auto* button = find<ui::Button>(root, "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleFontName(), "微软雅黑");
    EXPECT_EQ(button->getTitleFontSize(), 14.0f);
    auto* label = find<ui::Text>(root, "label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Text Label");
    EXPECT_EQ(label->getFontSize(), 20);
    // Only areaWidth is given; without areaHeight the width of 30 is not applied either.
    EXPECT_EQ(label->getTextAreaSize(), Size(0, 0));
    auto* field = find<ui::TextField>(root, "field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getStringValue(), "Text Tield");
    EXPECT_FALSE(field->isMaxLengthEnabled());
    EXPECT_NE(find<ui::TextAtlas>(root, "atlas"), nullptr);
}

TEST_F(EditorTest, NineSliceSizesApplyOnlyTheComponentsPresent) {
    std::string children = R"(
        {"classname": "Button", "options": {"name": "button", "ignoreSize": false, "width": 60, "height": 40,
           "scale9Enable": true, "scale9Width": 90}},
        {"classname": "LoadingBar", "options": {"name": "bar", "ignoreSize": false, "adaptScreen": true, "width": 50}})";
    ui::Widget* json = loadJson("nine.json", layoutOf(children));
    ui::Widget* binary = loadBinary("nine.csb", layoutOf(children));
    ASSERT_NE(json, nullptr);
    ASSERT_NE(binary, nullptr);
    // JSON needs both scale9 keys; binary applies the one present.
    EXPECT_EQ(find<ui::Button>(json, "button")->getContentSize(), Size(60, 40));
    // The scale9Width of 90 replaces the plain width of 60, while the height of 40 stays because
    // no scale9Height is there.
    EXPECT_EQ(find<ui::Button>(binary, "button")->getContentSize(), Size(90, 40));
    // The bar keeps the window height its "adaptScreen" chose.
    EXPECT_EQ(find<ui::LoadingBar>(json, "bar")->getContentSize(), Size(50, 320));
    // The document has no percent, and the bar is expected full.
    EXPECT_EQ(find<ui::LoadingBar>(json, "bar")->getPercent(), 100.0f);
}

TEST_F(EditorTest, BinaryReadersKeepWhatTheNodeLacks) {
    ui::Widget* root = loadBinary("keep.csb", layoutOf(R"(
        {"classname": "Slider", "options": {"name": "slider"}},
        {"classname": "LoadingBar", "options": {"name": "bar"}},
        {"classname": "Button", "options": {"name": "button"}},
        {"classname": "TextField", "options": {"name": "field", "maxLengthEnable": "0", "maxLength": "7"}},
        {"classname": "TextAtlas", "options": {"name": "atlas", "itemWidth": "24.9",
          "charMapFileData": {"path": "ab", "plistFile": "", "resourceType": "0"}}})"));
    ASSERT_NE(root, nullptr);
    // Neither node carries a percent, so each widget keeps its own starting value: 0 for the
    // slider, 100 for the bar.
    EXPECT_EQ(find<ui::Slider>(root, "slider")->getPercent(), 0);
    EXPECT_EQ(find<ui::LoadingBar>(root, "bar")->getPercent(), 100.0f);
    EXPECT_EQ(find<ui::Button>(root, "button")->getTitleColor(), Color3B(255, 255, 255));
    // "maxLength" applies whether or not the limit is on.
    EXPECT_EQ(find<ui::TextField>(root, "field")->getMaxLength(), 7);
}

TEST_F(EditorTest, OldFormatProperties) {
    // Lies in the same folder as old.json, so "normal.png" can be found from the layout.
    writeImage("old/normal.png", 12, 8);
    ui::Widget* root = loadJson("old/old.json", layoutOf(R"(
        {"classname": "Label", "options": {"tag": 5, "opacity": 300, "colorG": 7, "text": "hi"}},
        {"classname": "TextButton", "options": {"name": "local", "normal": "normal.png"}},
        {"classname": "Button", "options": {"name": "merged", "normal": "normal.png", "useMergedTexture": true}},
        {"classname": "LabelAtlas", "options": {"name": "atlas", "stringValue": "12", "charMapFile": "digits.png",
           "itemWidth": 24, "itemHeight": 32}},
        {"classname": "Nonsense", "options": {"name": "nothing"}})",
                                                         "0.2.4.0"));
    ASSERT_NE(root, nullptr);
    // Five children are listed, but the class "Nonsense" is unknown and is skipped without failing
    // the load.
    EXPECT_EQ(root->getChildrenCount(), 4u);
    auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(root, 5));
    ASSERT_NE(label, nullptr);
    // Opacity is kept in one byte, so 300 wraps round to 300 - 256 = 44 and is not limited to 255.
    EXPECT_EQ(label->getOpacity(), 44);
    // Only colorG is given; red and blue stay at 255.
    EXPECT_EQ(label->getColor(), Color3B(255, 7, 255));
    EXPECT_EQ(label->getString(), "hi");
    // The label has no name key and gets "default", which is why it is looked up by tag.
    EXPECT_EQ(label->getName(), "default");
    // The folder + name as a file; the name alone as a sprite frame (none here).
    EXPECT_EQ(find<ui::Button>(root, "local")->getContentSize(), Size(12, 8));
    // With useMergedTexture the name is looked up as a sprite frame, so the image on disk is not
    // used and the button stays empty.
    EXPECT_EQ(find<ui::Button>(root, "merged")->getContentSize(), Size(0, 0));
    // This test writes no digits.png, and the atlas is expected to exist without taking the "12".
    EXPECT_EQ(find<ui::TextAtlas>(root, "atlas")->getString(), "");
}

} // namespace
} // namespace kite::test
