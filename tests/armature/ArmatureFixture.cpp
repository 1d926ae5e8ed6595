/*
 * Gives each armature test its own folder under /tmp holding a generated sprite sheet, and
 * supplies one two-bone armature as XML, JSON and binary data. Set-up only writes the sheet to
 * disk; a test calls loadSheet before it creates anything that draws the frames. Teardown drops
 * the shared caches and clears the pool before the folder is removed.
 */
#include "ArmatureFixture.h"

#include "base/FileUtils.h"
#include "kit/StudioBinaryWriter.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kite::studio::test {

void ArmatureTest::SetUp() {
    SpriteDrawingTest::SetUp();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array rather than a
    // pointer to a literal.
    char pattern[] = "/tmp/kite-armature-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    writeSheet();
}

void ArmatureTest::TearDown() {
    ArmatureDataManager::destroyInstance();
    kite::SpriteFrameCache::destroyInstance();
    // Clearing the pool once the caches are gone frees what was waiting there while the base
    // fixture is still set up.
    drainPool();
    std::system(("rm -rf '" + folder + "'").c_str());
    SpriteDrawingTest::TearDown();
}

std::string ArmatureTest::write(const std::string& name, const std::string& content) const {
    const std::string full = path(name);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is returned. Binary mode keeps the bytes of duoBinary unchanged.
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

void ArmatureTest::writeSheet() const {
    // 24 x 8: red, green, blue squares side by side.
    const int width = 24;
    const int height = 8;
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes a pixel, row after row: x 8, y 1 starts at (1 * 24 + 8) * 4 = byte 128.
            unsigned char* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
            p[0] = x < 8 ? 255 : 0;
            p[1] = x >= 8 && x < 16 ? 255 : 0;
            p[2] = x >= 16 ? 255 : 0;
            p[3] = 255;
        }
    kite::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8));
    ASSERT_TRUE(image.saveToFile(path("sheet.png"), false));

    std::string frames;
    const char* names[] = {"red.png", "green.png", "blue.png"};
    for (int i = 0; i < 3; ++i)
        frames += std::string("<key>") + names[i] + "</key><dict><key>frame</key><string>{{" +
                  std::to_string(i * 8) +
                  ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{8,8}</string></dict>";
    write("sheet.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
              frames +
              "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
}

void ArmatureTest::loadSheet() const {
    kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path("sheet.plist"), path("sheet.png"));
}

std::string duoXml() {
    // Here the arm's keys are in the same space as the body's and y points down: -44 against -24
    // puts the arm 20 above the body. The other two formats give the arm relative to its parent,
    // as (0, 20), with y up.
    return R"(<skeleton version="1.0">
<armatures><armature name="duo">
  <b name="body" z="0"><d name="red.png"/></b>
  <b name="arm" parent="body" z="1"><d name="green.png"/></b>
</armature></armatures>
<animations><animation name="duo">
  <mov name="walk" dr="11" to="0" drTW="10" lp="1">
    <b name="body"><f x="16" y="-24" dr="10"/><f x="36" y="-24" dr="1"/></b>
    <b name="arm"><f x="16" y="-44" dr="10"/><f x="36" y="-44" dr="1"/></b>
  </mov>
</animation></animations>
</skeleton>)";
}

std::string duoJson() {
    return R"({"armature_data": [{"name": "duo", "bone_data": [
    {"name": "body", "z": 0, "display_data": [{"displayType": 0, "name": "red.png"}]},
    {"name": "arm", "parent": "body", "z": 1, "display_data": [{"displayType": 0, "name": "green.png"}]}]}],
  "animation_data": [{"name": "duo", "mov_data": [{"name": "walk", "dr": 11, "to": 0, "drTW": 10, "lp": true,
    "mov_bone_data": [
      {"name": "body", "frame_data": [{"x": 16, "y": 24, "dr": 10}, {"x": 36, "y": 24, "dr": 1}]},
      {"name": "arm", "frame_data": [{"x": 0, "y": 20, "dr": 10}, {"x": 0, "y": 20, "dr": 1}]}]}]}]})";
}

std::string duoBinary() {
    // Binary records are read by position, so the order of fields matters here: displayType has to
    // come second in a display record, or the record is dropped.
    const std::vector<unsigned char> image = kite::test::studioBinaryFromJson(R"({
  "armature_data": [{"__type": "ArmatureData", "version": 0.1, "name": "duo", "bone_data": [
    {"name": "body", "parent": "", "z": 0, "display_data": [{"name": "red.png", "displayType": 0, "skin_data": [{"x": 0}]}]},
    {"name": "arm", "parent": "body", "z": 1, "display_data": [{"name": "green.png", "displayType": 0, "skin_data": []}]}]}],
  "animation_data": [{"name": "duo", "mov_data": [{"name": "walk", "dr": 11, "to": 0, "drTW": 10, "lp": true,
    "mov_bone_data": [
      {"name": "body", "frame_data": [{"x": 16, "y": 24, "dr": 10}, {"x": 36, "y": 24, "dr": 1}]},
      {"name": "arm", "frame_data": [{"x": 0, "y": 20, "dr": 10}, {"x": 0, "y": 20, "dr": 1}]}]}]}]})");
    return std::string(image.begin(), image.end());
}

} // namespace kite::studio::test
