/*
 * Sets up and clears away what each editor test runs in: a headless scene over a GL test context,
 * and a temporary folder for its input files. The write helpers put text, bytes, images and sprite
 * sheets into that folder and return the path. The load helpers write a layout there first and
 * then hand that path to the shared GUIReader, as JSON or as the binary made from the same JSON.
 * Files a layout refers to therefore have to be written before it is loaded.
 */
#include "EditorFixture.h"

#include "2d/sprites/SpriteFrameCache.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"
#include "support/HeadlessScene.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kite::test {

void EditorTest::SetUp() {
    ASSERT_TRUE(context.isReady());
    scene = runHeadlessScene(context, stepper, kWidth, kHeight);
    ASSERT_NE(scene, nullptr);
    folder = makeTempFolder("kite-editor");
    ASSERT_FALSE(folder.empty());
}

void EditorTest::TearDown() {
    // The caches are process-wide, so a sheet left in them could be found by the next test. The
    // context member is destroyed only after TearDown, which leaves GL present while programs and
    // primitives are freed.
    studio::ActionManagerEx::destroyInstance();
    SpriteFrameCache::destroyInstance();
    stepper.purge();
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();
    // The error_code overload reports a failed removal through its argument instead of throwing
    // out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string EditorTest::write(const std::string& name, const std::string& text) const {
    return write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string EditorTest::write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    // The name is joined without a separator, so the folder string has to end in one.
    std::string path = folder + name;
    // Names such as "ui/pic.png" need their subfolder, which ofstream does not create.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string EditorTest::writeImage(const std::string& name, int width, int height) const {
    // Four bytes a pixel, alpha included, all 200: an 8 x 6 image takes 192 bytes.
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 200);
    std::string path = folder + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Image image;
    if (!image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8) ||
        !image.saveToFile(path, false))
        ADD_FAILURE() << "cannot write " << path;
    return path;
}

std::string EditorTest::writeSheet(const std::string& name, const std::vector<std::string>& frames) const {
    writeImage(name + ".png", 4, 4);
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                        "version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    // Every frame gets the same 2 x 2 rectangle, so a test can tell a frame from the whole 4 x 4
    // texture by its size.
    for (const std::string& frame : frames)
        plist += "<key>" + frame +
                 "</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</"
                 "string>"
                 "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{2,2}}</string>"
                 "<key>sourceSize</key><string>{2,2}</string></dict>\n";
    // Only the last part of the name goes in, as image and plist lie side by side: "ui/sheet"
    // gives "sheet.png".
    plist += "</dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</"
             "key><string>" +
             std::filesystem::path(name).filename().string() + ".png</string></dict>\n</dict>\n</plist>\n";
    return write(name + ".plist", plist);
}

ui::Widget* EditorTest::loadJson(const std::string& name, const std::string& json) {
    return studio::GUIReader::getInstance()->widgetFromJsonFile(write(name, json).c_str());
}

ui::Widget* EditorTest::loadBinary(const std::string& name, const std::string& json, bool compressed) {
    return studio::GUIReader::getInstance()->widgetFromBinaryFile(
        write(name, studioBinaryFromJson(json, compressed)).c_str());
}

ui::Widget* EditorTest::load(bool binary, const std::string& name, const std::string& json) {
    return binary ? loadBinary(name + ".csb", json) : loadJson(name + ".json", json);
}

} // namespace kite::test
