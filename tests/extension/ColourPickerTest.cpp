/*
 * Checks a colour picker built from a hue ring and a saturation and brightness square, by setting
 * colours directly and by touching computed points. The fixture writes a throwaway sprite sheet to
 * disk, makes its folder findable and only then creates the picker, because creation gives null
 * without the sheet. A touch changes a sub-picker, whose change event drives the picker, which
 * then sends its own change event to the recorder. The expected coordinates rest on the frame
 * sizes written here and on the ring's centre at (-10, 0), so changing a frame means reworking the
 * numbers in the tests.
 */
#include "ExtensionFixture.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/FileUtils.h"
#include "extension/ControlColourPicker.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kite::test {
namespace {

using extension::Control;
using extension::ControlColourPicker;
using extension::ControlSaturationBrightnessPicker;
using extension::HSV;
using ControlEvent = Control::EventType;

struct Frame {
    const char* name;
    int x, y, w, h;
};

// The six frames: a 196 x 176 panel whose ring (160 across) is centred at (-10, 0) of the
// picker, and a 120-point square around the same centre.
constexpr Frame kFrames[] = {
    {"menuColourPanelBackground.png", 0, 0, 196, 176}, {"huePickerBackground.png", 200, 0, 160, 160},
    {"colourPickerBackground.png", 0, 200, 120, 120},  {"colourPickerOverlay.png", 130, 200, 120, 120},
    {"colourPickerShadow.png", 260, 200, 120, 120},    {"colourPicker.png", 400, 0, 10, 10},
};

// Writes "extensions/CCControlColourPickerSpriteSheet.plist" and its image under `root`.
void writeSheet(const std::string& root) {
    // The folder has to exist before the image is copied and the plist opened in it.
    std::filesystem::create_directories(root + "/extensions");
    // Four bytes per pixel. A side of 512 holds the frames: the one furthest right ends at 400 +
    // 10 = 410, the lowest at 200 + 120 = 320.
    std::vector<unsigned char> white(512 * 512 * 4, 255);
    writePng("sheet-image", white, 512, 512);
    std::filesystem::copy_file(scratchFolder() + "/sheet-image.png",
                               root + "/extensions/CCControlColourPickerSpriteSheet.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream plist(root + "/extensions/CCControlColourPickerSpriteSheet.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
             "version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const Frame& f : kFrames) {
        // Rectangles are written as nested braces, so huePickerBackground.png becomes
        // {{200,0},{160,160}}. A zero offset and a source size equal to the frame describe an
        // untrimmed image.
        plist << "<key>" << f.name << "</key><dict><key>frame</key><string>{{" << f.x << "," << f.y << "},{"
              << f.w << "," << f.h
              << "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
              << "<key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string></dict>\n";
    }
    plist << "</dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer>"
          << "<key>textureFileName</key><string>CCControlColourPickerSpriteSheet.png</string></dict>\n"
          << "</dict>\n</plist>\n";
}

class PickerScene : public ExtensionScene {
protected:
    void SetUp() override {
        ExtensionScene::SetUp();
        // Saved before the sheet's folder is added, so that TearDown can put back the list as it
        // was.
        searchPaths = FileUtils::getInstance()->getSearchPaths();
        root = scratchFolder() + "/picker-root";
        writeSheet(root);
        FileUtils::getInstance()->addSearchPath(root, true);
        picker = ControlColourPicker::create();
        ASSERT_NE(picker, nullptr);
        // scenePoint adds the same 128 to both coordinates, so the two must change together.
        picker->setPosition(Vec2(128, 128));
        scene->addChild(picker);
        recorder = new EventRecorder();
        picker->addTargetWithActionForControlEvents(recorder, recordHandler(), ControlEvent::VALUE_CHANGED);
    }
    void TearDown() override {
        recorder->release();
        // FileUtils is one shared instance: a path left here would let a later test find the
        // sheet, and AMissingSheetGivesNull depends on its absence.
        FileUtils::getInstance()->setSearchPaths(searchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(ControlColourPicker::kSpriteSheet);
        ExtensionScene::TearDown();
    }
    // A point of the picker's space as a scene point.
    static Vec2 scenePoint(float x, float y) { return Vec2(128 + x, 128 + y); }

    std::vector<std::string> searchPaths;
    std::string root;
    ControlColourPicker* picker = nullptr;
    EventRecorder* recorder = nullptr;
};

// Runs without PickerScene, so nothing has written the sheet or added its folder for this test.
// Creation must then fail as a whole instead of returning a picker without its sprites.
TEST(ColourPickerSheet, AMissingSheetGivesNull) {
    FrameStepper stepper;
    EXPECT_EQ(ControlColourPicker::create(), nullptr);
}

// Hue 0 lies straight left of the ring's centre, 65 points out, hence x = -10 - 65 = -75. In the
// square, x falls as saturation rises and y grows with brightness: x = -35 + 60 * (1 - s) and y =
// -25 + 60 * v, so s = v = 1 gives (-35, 35).
TEST_F(PickerScene, RedPutsTheHueSliderLeftAndTheSquareSliderTopLeft) {
    picker->setColor(Color3B(255, 0, 0));
    const HSV hsv = picker->getHSV();
    EXPECT_DOUBLE_EQ(hsv.h, 0);
    EXPECT_DOUBLE_EQ(hsv.s, 1);
    EXPECT_DOUBLE_EQ(hsv.v, 1);
    const Vec2 hue = picker->getHuePicker()->getSlider()->getPosition();
    EXPECT_NEAR(hue.x, -10 - 65, 1e-3);
    EXPECT_NEAR(hue.y, 0, 1e-3);
    EXPECT_EQ(picker->getcolourPicker()->getBackground()->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(picker->getcolourPicker()->getSlider()->getPosition(), Vec2(-35, 35));
}

// A grey has no hue, which is reported as -1. Dragging the ring gives it a hue, but the saturation
// stays 0, so the three channels must stay equal.
TEST_F(PickerScene, GreysHaveHueMinusOneAndStayGreyAfterAHueDrag) {
    picker->setColor(Color3B(128, 128, 128));
    EXPECT_DOUBLE_EQ(picker->getHSV().h, -1);
    EXPECT_DOUBLE_EQ(picker->getHSV().s, 0);
    EXPECT_NEAR(picker->getHSV().v, 128 / 255.0, 1e-9);
    const Vec2 ring = scenePoint(-10, 70);
    press(ring.x, ring.y);
    release(ring.x, ring.y);
    const Color3B colour = picker->getColor();
    EXPECT_EQ(colour.r, colour.g);
    EXPECT_EQ(colour.g, colour.b);
    // 127 rather than 128 leaves room for one level lost when the brightness is turned back into a
    // byte.
    EXPECT_GE(colour.r, 127);
    picker->setColor(Color3B(0, 0, 0));
    EXPECT_DOUBLE_EQ(picker->getHSV().h, -1);
}

TEST_F(PickerScene, TheRingTakesTouchesBetween59And80FromItsPoint) {
    auto* hueEvents = new EventRecorder();
    picker->getHuePicker()->addTargetWithActionForControlEvents(hueEvents, recordHandler(),
                                                                ControlEvent::VALUE_CHANGED);
    // One distance on either side of the band: 50 lies within the square's circle of radius 60,
    // and 90 lies beyond both sub-pickers.
    for (float distance : {50.0f, 90.0f}) {
        const Vec2 p = scenePoint(-10 - distance, 0);
        press(p.x, p.y);
        release(p.x, p.y);
    }
    EXPECT_TRUE(hueEvents->events.empty());
    recorder->events.clear(); // the touch at 50 fell to the square
    const Vec2 p = scenePoint(-10, -70);
    press(p.x, p.y);
    EXPECT_EQ(hueEvents->events.size(), 1u);
    // The hue change also updates the square, yet the picker reports the touch as one change, not
    // two.
    EXPECT_EQ(recorder->events.size(), 1u);
    EXPECT_NEAR(picker->getHSV().h, 90, 1e-3); // straight down from the centre
    release(p.x, p.y);
    hueEvents->release();
}

// The circle decides which touches count, while the smaller box limits only the values read from
// them. The slider may therefore stand outside the box.
TEST_F(PickerScene, SquareDragsClampToTheBoxAndIgnoreMovesOutsideTheCircle) {
    const Vec2 centre = scenePoint(-10, 0);
    press(centre.x, centre.y);
    move(centre.x + 50, centre.y); // inside the circle, right of the box
    ControlSaturationBrightnessPicker* square = picker->getcolourPicker();
    EXPECT_EQ(square->getSlider()->getPosition(), Vec2(40, 0));
    // The slider stays at x = 40, but the value is read at the box's last column, x = -35 + 59 =
    // 24, which gives 1 - 59/60. Brightness at y = 0 is 25/60, as the box starts at y = -25.
    EXPECT_NEAR(square->getSaturation(), 1.0f - 59.0f / 60.0f, 1e-5);
    EXPECT_NEAR(square->getBrightness(), 25.0f / 60.0f, 1e-5);
    move(centre.x + 200, centre.y);
    EXPECT_EQ(square->getSlider()->getPosition(), Vec2(40, 0));
    // The press and the first move; the move 200 points away sent nothing.
    EXPECT_EQ(recorder->events.size(), 2u);
    release(centre.x + 200, centre.y);
    // A colour off the circle is placed on its edge.
    HSV outside;
    // By the box's formula s = -2 would put the slider at x = -35 + 60 * 3 = 145, far beyond the
    // circle's radius of 60.
    outside.s = -2;
    outside.v = 0.5;
    square->placeSliderForHsv(outside);
    EXPECT_NEAR(square->getSlider()->getPosition().distance(Vec2(-10, 0)), 60.0f, 1e-3);
}

TEST_F(PickerScene, DisablingReachesTheSubPickers) {
    picker->setEnabled(false);
    EXPECT_FALSE(picker->getHuePicker()->isEnabled());
    EXPECT_EQ(picker->getcolourPicker()->getSlider()->getOpacity(), 128);
    // The same ring point that changes the hue to 90 in the ring test, so the silence here comes
    // from the disabled state.
    const Vec2 p = scenePoint(-10, -70);
    press(p.x, p.y);
    release(p.x, p.y);
    EXPECT_TRUE(recorder->events.empty());
}

// The sub-pickers' reactions read their sender as a picker of their kind and move both
// sub-pickers: another sender, or a picker without both, changes nothing.
TEST_F(PickerScene, ReactionsNeedTheirKindOfSenderAndBothSubPickers) {
    Control* stranger = Control::create();
    picker->hueSliderValueChanged(stranger, ControlEvent::VALUE_CHANGED);
    // A hue picker is a picker, but of the wrong kind for this reaction.
    picker->colourSliderValueChanged(picker->getHuePicker(), ControlEvent::VALUE_CHANGED);
    EXPECT_TRUE(recorder->events.empty());

    extension::ControlHuePicker* hue = picker->getHuePicker();
    // Keeps the hue picker alive as a sender after the picker has been told to let go of it.
    hue->retain();
    picker->setHuePicker(nullptr);
    picker->hueSliderValueChanged(hue, ControlEvent::VALUE_CHANGED);
    // The sender is of the right kind here; the missing hue picker alone stops the reaction.
    picker->colourSliderValueChanged(picker->getcolourPicker(), ControlEvent::VALUE_CHANGED);
    EXPECT_TRUE(recorder->events.empty());
    hue->release();

    // Made with new and never initialised, so it has neither sub-picker when the reactions are
    // called.
    auto* bare = new ControlColourPicker();
    bare->hueSliderValueChanged(hue, ControlEvent::VALUE_CHANGED);
    bare->colourSliderValueChanged(picker->getcolourPicker(), ControlEvent::VALUE_CHANGED);
    EXPECT_FALSE(bare->isInitialised());
    bare->release();
}

} // namespace
} // namespace kite::test
