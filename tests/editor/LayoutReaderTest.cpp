/*
 * Checks how GUIReader turns a whole layout document into a widget tree, mostly by loading one
 * JSON text both directly and through its binary form. The tests write a document, load it, look
 * widgets up by name or tag, and compare sizes, positions and properties, branching where the two
 * forms are meant to differ. Others cover version numbers, number conversion, design sizes, class
 * registration, broken files and the nesting limit. GUIReader and ObjectFactory are shared
 * instances that the fixture does not reset, so registrations made in one test stay for the later
 * ones.
 */
#include "EditorFixture.h"

#include "2d/sprites/SpriteFrameCache.h"
#include "base/ObjectFactory.h"
#include "editor/DocumentPath.h"
#include "editor/WidgetPropertiesReader.h"
#include "math/DecimalText.h"
#include "support/LogCapture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"
#include "ui/Text.h"
#include "ui/UIHelper.h"

#include <cmath>
#include <cstdlib>

namespace kite::test {
namespace {

using studio::GUIReader;
using ui::Widget;

// Both forms of one document: JSON text and its binary image.
class BothFormsTest : public EditorTest, public ::testing::WithParamInterface<bool> {
protected:
    // True loads through the binary writer, false loads the JSON text itself; expectations that
    // differ between the forms branch on this.
    bool binary() const { return GetParam(); }
};

const char* kVerticalLayout = R"({"version": "1.2.0.0", "designWidth": 480, "designHeight": 320,
  "widgetTree": {"classname": "Panel", "options": {"name": "root", "layoutType": 1},
    "children": [
      {"classname": "Button", "options": {"name": "first", "ignoreSize": false, "width": 100, "height": 10}},
      {"classname": "Button", "options": {"name": "second", "ignoreSize": false, "width": 100, "height": 20,
        "layoutParameter": {"type": 1, "marginTop": 5}}}]}})";

TEST_P(BothFormsTest, AVerticalRootLaysItsButtonsOutFromTheTop) {
    Widget* root = load(binary(), "vertical", kVerticalLayout);
    ASSERT_NE(root, nullptr);
    auto* layout = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(layout, nullptr);
    // A zero-size root takes the design size.
    EXPECT_EQ(root->getContentSize().width, 480.0f);
    EXPECT_EQ(root->getContentSize().height, 320.0f);
    scene->addChild(root);
    // The positions below are read only after the root has joined the running scene and a frame
    // has been stepped.
    stepper.step();
    Widget* first = ui::Helper::seekWidgetByName(root, "first");
    Widget* second = ui::Helper::seekWidgetByName(root, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Positions are button centres, counted down from the top at 320. The first is 10 high, so its
    // centre is at 320 - 5 = 315, and half its width of 100 gives x = 50.
    EXPECT_EQ(first->getPosition(), Vec2(50, 315));
    // Below the first button, whose lower edge is at 310, come the margin of 5 and half the height
    // of 20: 310 - 5 - 10 = 295.
    EXPECT_EQ(second->getPosition(), Vec2(50, 295));
    auto* parameter = dynamic_cast<ui::LinearLayoutParameter*>(second->getLayoutParameter());
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getMargin().top, 5.0f);
}

TEST_P(BothFormsTest, CommonPropertiesAndColours) {
    Widget* root = load(binary(), "common", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Button",
      "options": {"name": "b", "tag": 7, "actiontag": 9, "touchAble": true, "x": 3, "y": 4, "scaleX": 2,
        "rotation": 30, "visible": false, "ZOrder": 5, "opacity": 128, "colorR": 100, "anchorPointX": 0,
        "flipX": true}}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "b");
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_EQ(root->getActionTag(), 9);
    EXPECT_TRUE(root->isTouchEnabled());
    EXPECT_EQ(root->getPosition(), Vec2(3, 4));
    EXPECT_EQ(root->getScaleX(), 2.0f);
    EXPECT_EQ(root->getRotation(), 30.0f);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getLocalZOrder(), 5);
    EXPECT_EQ(root->getOpacity(), 128);
    // The document gives only colorR, so green and blue are expected at 255 in both forms.
    EXPECT_EQ(root->getColor(), (Color3B{100, binary() ? uint8_t{255} : uint8_t{255}, 255}));
    // Only anchorPointX is in the document, so only x is compared.
    EXPECT_EQ(root->getAnchorPoint().x, 0.0f);
    EXPECT_TRUE(root->isFlippedX());
}

TEST_P(BothFormsTest, ChildrenOfNonLayoutsMoveByTheAnchorInPoints) {
    Widget* root = load(binary(), "anchor", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 200, "height": 200}, "children": [
        {"classname": "Button", "options": {"name": "parent", "ignoreSize": false, "width": 100, "height": 40},
         "children": [{"classname": "ImageView", "options": {"name": "under-button", "x": 10, "y": 10}}]},
        {"classname": "ImageView", "options": {"name": "under-layout", "x": 10, "y": 10}}]}})");
    ASSERT_NE(root, nullptr);
    // The parent button is 100 x 40 with its anchor in the middle, so the child moves by (50, 20):
    // (10, 10) becomes (60, 30).
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "under-button")->getPosition(), Vec2(60, 30));
    // A Panel is a layout, so its child keeps the position as written.
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "under-layout")->getPosition(), Vec2(10, 10));
}

TEST_P(BothFormsTest, TexturesResolveFromTheLayoutFolder) {
    // Image, sheet and layout all go under "ui/", because the layout names its files relative to
    // its own folder.
    writeImage("ui/pic.png", 8, 6);
    writeSheet("ui/sheet", {"frame.png"});
    std::string json =
        R"({"version": "1.2.0.0", "textures": ["sheet.plist"], "widgetTree": {"classname": "Panel",
      "options": {"width": 10, "height": 10}, "children": [
        {"classname": "ImageView", "options": {"name": "local", "fileNameData": {"path": "pic.png", "plistFile": "", "resourceType": 0}}},
        {"classname": "ImageView", "options": {"name": "frame", "fileNameData": {"path": "frame.png", "plistFile": "", "resourceType": 1}}},
        {"classname": "ImageView", "options": {"name": "none", "fileNameData": {"path": "pic.png", "plistFile": "", "resourceType": 2}}},
        {"classname": "ImageView", "options": {"name": "parent", "fileNameData": {"path": "../ui/pic.png", "plistFile": "", "resourceType": 0}}}
      ]}})";
    // Capturing has to start before the load, since the refusal is logged while the tree is being
    // read.
    LogCapture capture;
    Widget* root = load(binary(), "ui/textures", json);
    std::vector<std::string> lines = capture.logLines();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "local")->getContentSize(), Size(8, 6));
    // Type 0 names a file and type 1 a sprite frame. Type 2 is neither, so nothing is loaded
    // although pic.png exists.
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "none")->getContentSize(), Size(0, 0));
    // The path leads back to the very image that "local" loads, so the empty size comes from the
    // refusal and not from a missing file.
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "parent")->getContentSize(), Size(0, 0));
    bool refused = false;
    // The message is searched for among the lines without counting them, so other messages during
    // the load do not matter.
    for (const std::string& line : lines)
        refused |= line.find("refused the file name \"../ui/pic.png\"") != std::string::npos;
    EXPECT_TRUE(refused);
    // JSON sheets are prefixed with the folder; binary ones are taken as they are.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("frame.png");
    if (binary()) {
        // The sheet was written to "ui/sheet.plist", and the bare "sheet.plist" of the binary form
        // does not lead there, so the frame never reaches the cache.
        EXPECT_EQ(frame, nullptr);
    } else {
        ASSERT_NE(frame, nullptr);
        // The size of the frame, 2 x 2, and not that of the 4 x 4 texture behind it.
        EXPECT_EQ(ui::Helper::seekWidgetByName(root, "frame")->getContentSize(), Size(2, 2));
    }
}

TEST_P(BothFormsTest, NamesDefault) {
    // The children carry tags because their names are what is being tested and cannot serve to
    // find them.
    Widget* root = load(binary(), "names", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 10, "height": 10}, "children": [
        {"classname": "Button", "options": {"tag": 1}},
        {"classname": "Button", "options": {"tag": 2, "name": null}},
        {"classname": "Button", "options": {"tag": 3, "name": ""}},
        {"classname": "Button", "options": {"tag": 4, "name": "null"}}]}})");
    ASSERT_NE(root, nullptr);
    // With no name key at all, JSON fills in "default" while the binary form leaves the name
    // empty.
    EXPECT_EQ(ui::Helper::seekWidgetByTag(root, 1)->getName(), binary() ? "" : "default");
    // A JSON null counts as "default" in both forms, unlike a missing key.
    EXPECT_EQ(ui::Helper::seekWidgetByTag(root, 2)->getName(), "default");
    // "" stays in JSON; binary "" and "null" are "default".
    EXPECT_EQ(ui::Helper::seekWidgetByTag(root, 3)->getName(), binary() ? "default" : "");
    EXPECT_EQ(ui::Helper::seekWidgetByTag(root, 4)->getName(), binary() ? "default" : "null");
}

// Bool() runs each test with false and then true; the lambda turns that into the suffix Json or
// Binary in the test name.
INSTANTIATE_TEST_SUITE_P(JsonAndBinary, BothFormsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Json"; });

TEST(VersionInteger, DottedPartsWeighted) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"0.2.4.0", 240}, {"0.2.5.0", 250}, {"1.2.0.0", 1200},   {"1.0.0", 0},       {"", 0},
                 {nullptr, 0},     {"1.2.3", 0},     {"10.2.3.4", 10234}, {"1.2x.3.4", 1234}, {"abcdefg", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GUIReader::getInstance()->getVersionInteger(c.text), c.expected)
            << (c.text ? c.text : "null");
}

TEST_F(EditorTest, DesignSizesAreRecordedPerFile) {
    std::string path = write("sized.json", R"({"version": "1.2.0.0", "designWidth": 0, "designHeight": 100,
      "widgetTree": {"classname": "Panel", "options": {}}})");
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile(path.c_str());
    ASSERT_NE(root, nullptr);
    // One zero component is enough to replace the pair: the height of 100 is dropped too, and 480
    // x 320, the size of the test scene, is recorded. The lookup key is the path that was given to
    // the reader.
    EXPECT_EQ(GUIReader::getInstance()->getFileDesignSize(path), Size(480, 320));
    // The raw values size the root, 0 included.
    EXPECT_EQ(root->getContentSize(), Size(0, 100));
}

TEST_F(EditorTest, BinaryDesignSizesCountOnlyBeforeTheTree) {
    // The design keys stand after "widgetTree" here. The Panel has no size of its own and would
    // take the design size, but none has been read when the tree is built.
    Widget* root = loadBinary("late.csb", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {}}, "designWidth": 300, "designHeight": 200})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(0, 0));
}

TEST_F(EditorTest, BinaryTextConversions) {
    Widget* root =
        loadBinary("conversions.csb", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 10, "height": 10}, "children": [
        {"classname": "Button", "options": {"tag": 1, "touchAble": "1", "scaleX": "0.123456789"}},
        {"classname": "Button", "options": {"tag": 2, "touchAble": "true"}}]}})");
    ASSERT_NE(root, nullptr);
    // Text becomes a bool through its integer value, so "1" is true, while "true" has no leading
    // digits, counts as 0 and is false.
    EXPECT_TRUE(ui::Helper::seekWidgetByTag(root, 1)->isTouchEnabled());
    EXPECT_FALSE(ui::Helper::seekWidgetByTag(root, 2)->isTouchEnabled());
    // Decimals after the seventh are cut and not rounded: 0.123456789 becomes 0.1234567, where
    // rounding would give 0.1234568.
    EXPECT_EQ(ui::Helper::seekWidgetByTag(root, 1)->getScaleX(), 0.1234567f);
}

// The binary form's numbers convert as the C library converts them, whole ones too.
TEST(BinaryNumbers, ConvertAsTheCLibraryDoes) {
    // The texts mix short and long integers, signs, blanks, trailing characters, fractions,
    // exponents and text without a number. The expected values come from the conversions
    // themselves: as an integer "5x" is 5, "12.5" is 12, and "--5" and "0x10" are 0.
    for (const char* text : {"0",          "-0",
                             "5",          "-5",
                             "007",        "123456789",
                             "-999999999", "1234567890",
                             "2147483648", "99999999999",
                             "+5",         " 5",
                             "5 ",         "5x",
                             "-",          "",
                             "--5",        "12.5",
                             "-0.25",      "1e3",
                             "0x10",       "3.14159265358979",
                             "null"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(studio::binaryInt(text), std::atoi(text));
        const float expected = static_cast<float>(utils::atof(text));
        EXPECT_EQ(studio::binaryFloat(text), expected);
        // Minus zero compares equal to zero, so a lost sign in "-0" would pass the line above;
        // only the sign bit shows it.
        EXPECT_EQ(std::signbit(studio::binaryFloat(text)), std::signbit(expected));
        // Only an integer value of exactly 1 is true: "5" is false, while "1e3" is true because
        // atoi stops at the "e".
        EXPECT_EQ(studio::binaryBool(text), std::atoi(text) == 1);
    }
    // Null is checked apart from the list because std::atoi must not be given a null pointer to
    // compare with.
    EXPECT_EQ(studio::binaryInt(nullptr), 0);
    EXPECT_EQ(studio::binaryFloat(nullptr), 0.0f);
}

// The first button sets size, position, opacity and anchor; the second sets only ignoreSize. If
// values gathered for one widget were carried over, the second would come out 70 x 30 at opacity
// 10 instead of with its own defaults.
TEST_F(EditorTest, BinaryStagedValuesStartFromEachWidget) {
    Widget* root = loadBinary("staged.csb", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 10, "height": 10}, "children": [
        {"classname": "Button", "options": {"tag": 1, "ignoreSize": "0", "width": 70, "height": 30, "x": 5,
          "opacity": 10, "anchorPointX": 0}},
        {"classname": "Button", "options": {"tag": 2, "ignoreSize": "0"}}]}})");
    ASSERT_NE(root, nullptr);
    Widget* first = ui::Helper::seekWidgetByTag(root, 1);
    Widget* second = ui::Helper::seekWidgetByTag(root, 2);
    EXPECT_EQ(first->getContentSize(), Size(70, 30));
    EXPECT_EQ(second->getContentSize(), Size(0, 0));
    EXPECT_EQ(second->getPosition(), Vec2(0, 0));
    EXPECT_EQ(second->getOpacity(), 255);
    EXPECT_EQ(second->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(EditorTest, PanelIsALayoutInBothReaders) {
    // The versions weigh 200 and 1200, one for the old document format and one for the new, and
    // each has its own reader.
    for (const char* version : {"0.2.0.0", "1.2.0.0"}) {
        std::string json =
            std::string(R"({"version": ")") + version +
            R"(", "widgetTree": {"classname": "Panel", "options": {"width": 5, "height": 5}}})";
        Widget* root = loadJson(std::string("panel-") + version + ".json", json);
        EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr) << version;
    }
}

// A class the factory knows that is not a widget of the layout reader.
int s_sneakyMade = 0;
class Sneaky : public ui::Widget {
public:
    static Ref* make() {
        // Counting here, ahead of the construction, also catches an object that is made and then
        // thrown away.
        ++s_sneakyMade;
        auto* widget = new Sneaky();
        widget->init();
        widget->autorelease();
        return widget;
    }
};

TEST_F(EditorTest, OnlyClassesRegisteredAsWidgetsOrReadersAreMade) {
    // The type goes straight to the object factory, bypassing the reader's own registration. The
    // second name covers a lookup of the class name with "Reader" added, so either route to the
    // factory would raise the counter.
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo("Sneaky", &Sneaky::make));
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo("SneakyReader", &Sneaky::make));
    s_sneakyMade = 0;
    Widget* root = loadJson("sneaky.json", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 5, "height": 5}, "children": [{"classname": "Sneaky", "options": {}}]}})");
    ASSERT_NE(root, nullptr);
    // The unknown child is left out while the rest of the tree still loads.
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(s_sneakyMade, 0);
}

// Receives the custom properties of a custom widget class.
class CustomTarget : public Ref {
public:
    // Leaves one "class:name:speed" entry per call, with -1 for a missing speed, so order, number
    // and content of the calls can be compared at once.
    void onCustom(const std::string& className, ui::Widget* widget, const rapidjson::Value& custom) {
        seen.push_back(
            className + ":" + widget->getName() + ":" +
            std::to_string(studio::DictionaryHelper::getInstance()->getIntValue(custom, "speed", -1)));
    }
    std::vector<std::string> seen;
};

TEST_F(EditorTest, CustomClassesGetTheirTypeReaderAndTheirCustomProperties) {
    auto* target = new CustomTarget();
    GUIReader::getInstance()->registerTypeAndCallback(
        "Rocket", [] { return static_cast<Ref*>(ui::Button::create()); }, target,
        static_cast<GUIReader::CustomParseCallback>(&CustomTarget::onCustom));
    // The reader keeps the target alive after its creator let go.
    target->retain();
    // This balances the retain, so the test again holds the one reference from new and can read
    // the target after loading.
    target->release();
    // The custom properties are JSON inside a JSON string. The text of r2 does not parse, yet its
    // callback is still expected, with a value that lacks "speed" and so records -1.
    std::string layout = R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
      "options": {"width": 5, "height": 5}, "children": [
        {"classname": "Rocket", "options": {"name": "r1", "customProperty": "{\"speed\": 3}"}},
        {"classname": "Rocket", "options": {"name": "r2", "customProperty": "{broken"}}]}})";
    LogCapture capture;
    ASSERT_NE(loadJson("custom.json", layout), nullptr);
    ASSERT_NE(loadBinary("custom.csb", layout), nullptr);
    capture.stop();
    // Two entries from the JSON load come first, then the same two from the binary one, each pair
    // in child order.
    EXPECT_EQ(target->seen,
              (std::vector<std::string>{"Rocket:r1:3", "Rocket:r2:-1", "Rocket:r1:3", "Rocket:r2:-1"}));
    // Gives up the reference of the test. The registration stays in the reader, which TearDown
    // does not destroy.
    target->release();
}

TEST_F(EditorTest, MalformedFilesGiveNullAndALogLineNamingThem) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool binary;
    };
    std::vector<unsigned char> image = studioBinaryFromJson(kVerticalLayout, true);
    // Half of a compressed image: the data starts properly and ends too early.
    std::vector<unsigned char> truncated(image.begin(), image.begin() + static_cast<long>(image.size() / 2));
    std::vector<unsigned char> oldBinary =
        studioBinaryFromJson(R"({"version": "0.2.0.0", "widgetTree": {}})");
    std::string notJson = "{\"version\": \"1.2.0.0\", \"widgetTree\": {";
    std::string noTree = R"({"version": "1.2.0.0"})";
    std::vector<Case> cases = {
        {"empty.json", {}, false},
        {"broken.json", std::vector<unsigned char>(notJson.begin(), notJson.end()), false},
        {"notree.json", std::vector<unsigned char>(noTree.begin(), noTree.end()), false},
        {"empty.csb", {}, true},
        {"truncated.csb", truncated, true},
        {"old.csb", oldBinary, true},
        {"json-as-binary.csb", std::vector<unsigned char>(notJson.begin(), notJson.end()), true},
    };
    for (const Case& c : cases) {
        std::string path = write(c.name, c.bytes);
        // A capture per pass, begun after the file is written, ties the single expected line to
        // this one file.
        LogCapture capture;
        Widget* root = c.binary ? GUIReader::getInstance()->widgetFromBinaryFile(path.c_str())
                                : GUIReader::getInstance()->widgetFromJsonFile(path.c_str());
        std::vector<std::string> lines = capture.logLines();
        EXPECT_EQ(root, nullptr) << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
    }
    LogCapture capture;
    EXPECT_EQ(GUIReader::getInstance()->widgetFromJsonFile((folder + "missing.json").c_str()), nullptr);
    const std::vector<std::string> lines = capture.logLines();
    // A missing file logs once from the file lookup and once from the reader, where the files
    // above exist and log only the reader's line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "file not found: " + folder + "missing.json");
    EXPECT_NE(lines[1].find("missing.json"), std::string::npos) << lines[1];
}

TEST_P(BothFormsTest, DeepTreesStopAtTheDepthLimit) {
    std::string json = R"({"version": "1.2.0.0", "widgetTree": )";
    // Has to exceed kMaxDepth, or the limit would not be reached.
    int depth = 200;
    for (int i = 0; i < depth; ++i)
        json += R"({"classname": "Panel", "options": {"width": 1, "height": 1}, "children": [)";
    // Closes as many levels as were opened; the innermost Panel keeps an empty children array.
    for (int i = 0; i < depth; ++i) json += "]}";
    json += "}";
    LogCapture capture;
    Widget* root = binary() ? nullptr : load(false, "deep", json);
    if (binary()) {
        // The binary writer's child counts are bytes: build the same depth by a tree that points
        // back at its own ancestor instead.
        StudioBinaryImageBuilder b;
        b.addString("");
        int topObject = b.addObject("", b.addAttribute('S', "version"));
        // Attributes are numbered within their object in the order added: here version is 0 and
        // widgetTree 1, and setNode below refers to them by these numbers.
        b.addAttribute('Q', "widgetTree");
        int widgetObject = b.addObject("", b.addAttribute('S', "classname"));
        b.addAttribute('R', "children");
        b.addAttribute('Q', "options");
        int optionsObject = b.addObject("", b.addAttribute('T', "width"));
        b.addAttribute('T', "height");
        // Nodes are reserved as consecutive blocks before any is filled in, because a node names
        // its children by the place of the first one and their count.
        int rootNode = b.reserveNodes(1);
        int top = b.reserveNodes(2);
        int widget = b.reserveNodes(3);
        int element = b.reserveNodes(1);
        int options = b.reserveNodes(2);
        auto o = [](int index) { return static_cast<int16_t>(index); };
        // The place is a byte offset at 16 bytes a node, so index 3 becomes 48.
        auto at = [](int index) { return static_cast<uint32_t>(index) * 16; };
        // The arguments after the object are the attribute number, or -1 for a node without a key,
        // then the child count, the value and the offset of the first child.
        b.setNode(rootNode, o(topObject), -1, 2, "", at(top));
        b.setNode(top, o(topObject), 0, 0, "1.2.0.0", 0);
        b.setNode(top + 1, o(topObject), 1, 3, "", at(widget));
        b.setNode(widget, o(widgetObject), 0, 0, "Panel", 0);
        // The children array has one element, and that element leads back to the block at widget.
        // Following it never ends by itself, so only the depth limit stops the reader.
        b.setNode(widget + 1, o(widgetObject), 1, 1, "", at(element));
        b.setNode(widget + 2, o(widgetObject), 2, 2, "", at(options));
        b.setNode(options, o(optionsObject), 0, 0, "1", 0);
        b.setNode(options + 1, o(optionsObject), 1, 0, "1", 0);
        // The only child is the widget itself.
        b.setNode(element, o(widgetObject), -1, 3, "", at(widget));
        root = GUIReader::getInstance()->widgetFromBinaryFile(write("loop.csb", b.build(false)).c_str());
    }
    std::vector<std::string> lines = capture.logLines();
    ASSERT_NE(root, nullptr);
    int levels = 1;
    // Follows the first child down to a widget without children. The root counts as level 1, so
    // the total is the number of widgets on that path.
    for (Node* node = root; node->getChildrenCount() > 0; node = node->getChildren().at(0)) ++levels;
    EXPECT_EQ(levels, GUIReader::kMaxDepth);
    // Cutting the tree is reported once, not once per level.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("deeper than"), std::string::npos);
}

} // namespace
} // namespace kite::test
