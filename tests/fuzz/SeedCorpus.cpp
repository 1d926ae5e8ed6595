// Writes tiny seed files for the fuzz targets: <dir>/png, jpeg, tiff, webp and tga.
#include "ImageFixtures.h"

#include "KbiFuzz.h"
#include "kit/StudioBinaryWriter.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace kite::imagefixture;
namespace fs = std::filesystem;

namespace {

// Builds small documents and images in code and stores them in one folder per format under a root
// taken from the first argument. Pixel bytes come from a fixed formula, so repeated runs give the
// same input to the encoders, while TGA headers are put together by hand. The layout and scene
// texts are each written as JSON and also converted to the binary form, plain and with the zlib
// flag. Each file passes through this function, which makes the folder first and replaces a file
// of the same name.
void write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Byte i is i * 37 + i / 8 cut to eight bits, so neighbouring bytes differ: bytes 0, 1 and 8 are
// 0, 37 and 41 (296 + 1 = 297, less 256).
Bytes pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 37 + (i >> 3));
    return b;
}

// The 18 header bytes come first, then the extra bytes, then the pixels. The length of extra has a
// single byte, so it must stay at or below 255. Width and height go low byte first: 300 would
// become 44, 1. Pixels are copied as given, so a run-length type needs packets that are already
// encoded.
Bytes tga(uint8_t type, int width, int height, uint8_t depth, uint8_t descriptor, const Bytes& extra,
          const Bytes& pixels) {
    Bytes b = {static_cast<unsigned char>(extra.size()),
               0,
               type,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               static_cast<unsigned char>(width),
               static_cast<unsigned char>(width >> 8),
               static_cast<unsigned char>(height),
               static_cast<unsigned char>(height >> 8),
               depth,
               descriptor};
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? argv[1] : "seeds";

    kite::fuzz::writeKbiSeeds(root / "kbi");
    const fs::path studio = root / "studiobinary";
    // One text serves both the JSON and the binary seeds below, so a change here reaches all of
    // them.
    const std::string layout = R"({"version": "1.2.0.0", "designWidth": 480, "designHeight": 320,
      "widgetTree": {"classname": "Panel", "options": {"width": 480, "height": 320, "layoutType": 1},
        "children": [{"classname": "Button", "options": {"name": "b", "normalData": {"path": "b.png",
          "plistFile": "", "resourceType": 0}}}]},
      "animation": {"actionlist": [{"name": "go", "unittime": 0.1, "actionnodelist": [{"ActionTag": 1,
        "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0}, {"frameid": 10, "colorr": 9}]}]}]}})";
    write(studio, "layout.csb", kite::test::studioBinaryFromJson(layout, false));
    write(studio, "layout-zlib.csb", kite::test::studioBinaryFromJson(layout, true));
    write(root / "layoutjson", "layout.json", Bytes(layout.begin(), layout.end()));
    write(root / "layoutbinary", "layout.csb", kite::test::studioBinaryFromJson(layout, false));
    write(root / "layoutbinary", "layout-zlib.csb", kite::test::studioBinaryFromJson(layout, true));
    // Scenes: the members in the order the binary form addresses them by position.
    const std::string sceneObject = R"({"name": "go", "classname": "CCNode", "f2": 0, "f3": 0, "f4": 0,
      "f5": 0, "f6": 0, "f7": 0, "f8": 0, "f9": 0, "f10": 0, "f11": 0, "gameobjects": [],
      "components": [{"id": 0, "classname": "CCSprite", "name": "s", "f3": 0, "fileData": {"path":
        "fuzz.png", "plistFile": "", "resourceType": 0}}, {"id": 0, "classname": "CCComAttribute",
        "name": "a", "fileData": {"path": "fuzz.json", "plistFile": "", "resourceType": 0}},
        {"id": 0, "classname": "CCComController", "name": "c"}],
      "x": 10, "y": 20, "objecttag": 2, "zorder": 1, "scalex": 2, "scaley": 2, "rotation": 30, "visible": 1})";
    // The same object goes in twice, giving two siblings with equal names and tags. The numbered f
    // members hold places: without one, every member behind it would move up a position in the
    // binary form.
    const std::string scene = R"({"name": "root", "classname": "CCNode", "f2": 0, "f3": 0, "f4": 0, "f5": 0,
      "f6": 0, "f7": 0, "f8": 0, "f9": 0, "f10": 0, "gameobjects": [)" +
                              sceneObject + "," + sceneObject +
                              R"(], "f12": 0, "Triggers": [{"id": 1, "conditions": [{"classname": "C",
        "dataitems": [{"key": "k", "value": 1}]}], "actions": [], "events": [{"id": 5}]}], "f14": 0,
      "components": [{"id": 0, "classname": "CCComController", "name": "ctl"}], "objecttag": 1})";
    write(root / "scenejson", "scene.json", Bytes(scene.begin(), scene.end()));
    write(root / "scenebinary", "scene.csb", kite::test::studioBinaryFromJson(scene, false));
    write(root / "scenebinary", "scene-zlib.csb", kite::test::studioBinaryFromJson(scene, true));
    // The root here is an array of mixed values, where the other documents have an object.
    write(studio, "array.csb",
          kite::test::studioBinaryFromJson(R"([1, "a", null, true, [2], {"k": "v"}])", false));

    const fs::path png = root / "png";
    // The pattern length is width x height x channels x bytes per sample: 4 x 4 x 4 x 1 = 64 here,
    // and 2 x 2 x 3 x 2 = 24 for the 16-bit image below.
    write(png, "rgba.png", encodePng({4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, pattern(64), {}, {}}));
    write(png, "rgb-interlaced.png", encodePng({5, 5, PNG_COLOR_TYPE_RGB, 8, true, pattern(75), {}, {}}));
    // Eight palette indices fill the 4 x 2 image. Only the first two of the three colours get an
    // alpha value, 255 and 128; PNG treats the third, without one, as opaque.
    write(png, "palette-trns.png",
          encodePng({4,
                     2,
                     PNG_COLOR_TYPE_PALETTE,
                     8,
                     false,
                     {0, 1, 2, 1, 0, 0, 2, 2},
                     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                     {255, 128}}));
    // At one bit a pixel, a row of eight takes one byte. 0xA5 is 10100101 and 0x5A is its inverse,
    // so the two rows are opposites.
    write(png, "grey1.png", encodePng({8, 2, PNG_COLOR_TYPE_GRAY, 1, false, {0xA5, 0x5A}, {}, {}}));
    write(png, "grey-alpha.png", encodePng({2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, pattern(8), {}, {}}));
    write(png, "rgb16.png", encodePng({2, 2, PNG_COLOR_TYPE_RGB, 16, false, pattern(24), {}, {}}));
    write(png, "rgb.png.gz", gzip(encodePng({3, 3, PNG_COLOR_TYPE_RGB, 8, false, pattern(27), {}, {}})));

    const fs::path jpeg = root / "jpeg";
    write(jpeg, "rgb.jpg", encodeJpeg(pattern(8 * 8 * 3), 8, 8, 3, 90));
    write(jpeg, "grey.jpg", encodeJpeg(pattern(16 * 8), 16, 8, 1, 50));
    // JPEG codes blocks of 8 x 8, so a 5 x 3 image leaves its block partly filled.
    write(jpeg, "odd.jpg", encodeJpeg(pattern(5 * 3 * 3), 5, 3, 3, 75));

    const fs::path tiff = root / "tiff";
    write(tiff, "none.tif", encodeTiff(pattern(4 * 4 * 4), 4, 4, COMPRESSION_NONE));
    write(tiff, "deflate.tif", encodeTiff(pattern(4 * 4 * 4), 4, 4, COMPRESSION_ADOBE_DEFLATE));
    write(tiff, "lzw.tif", encodeTiff(pattern(3 * 5 * 4), 3, 5, COMPRESSION_LZW));
    write(tiff, "packbits.tif", encodeTiff(pattern(4 * 2 * 4), 4, 2, COMPRESSION_PACKBITS));

    const fs::path webp = root / "webp";
    write(webp, "lossless.webp", encodeWebpLossless(pattern(4 * 4 * 4), 4, 4));
    {
        const Bytes rgba = pattern(8 * 8 * 4);
        uint8_t* out = nullptr;
        // The stride of 32 is 8 pixels of 4 bytes. The encoder allocates the output, which is
        // copied into the seed before WebPFree releases it.
        const size_t size = WebPEncodeRGBA(rgba.data(), 8, 8, 32, 75, &out);
        write(webp, "lossy-alpha.webp", Bytes(out, out + size));
        WebPFree(out);
    }

    const fs::path tgaDir = root / "tga";
    write(tgaDir, "rgb24.tga", tga(2, 2, 2, 24, 0, {}, pattern(12)));
    // Descriptor 0x20 marks the first row as the top one, and the two extra bytes sit between
    // header and pixels, so a reader has to skip them.
    write(tgaDir, "rgba32-flipped.tga", tga(2, 2, 3, 32, 0x20, {'i', 'd'}, pattern(24)));
    write(tgaDir, "grey.tga", tga(3, 3, 2, 8, 0, {}, pattern(6)));
    write(tgaDir, "rgb16.tga", tga(2, 2, 2, 16, 0, {}, pattern(8)));
    // 0x83 has its top bit set: a run of 3 + 1 = 4 pixels, all 1, 2, 3. 0x03 starts 4 literal
    // pixels, the twelve bytes 4 to 15. Together they fill 4 x 2.
    write(tgaDir, "rle24.tga",
          tga(10, 4, 2, 24, 0, {}, {0x83, 1, 2, 3, 0x03, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Trigger scenes in binary: a mode byte (bit 0 binary, bit 1 a script engine), then the image.
    const std::string triggers =
        R"({"m0":0,"m1":0,"m2":0,"m3":0,"m4":0,"m5":0,"m6":0,"m7":0,"m8":0,"m9":0,"m10":0,"m11":0,"m12":0,)"
        R"("Triggers":[{"id":1,"conditions":[{"classname":"C","dataitems":[{"key":"n","value":3},)"
        R"({"key":"End","value":"x"}]}],"actions":[{"classname":"A","dataitems":[]}],)"
        R"("events":[{"id":1},{"id":-1},{"id":2}]},{"id":"1","events":[{"id":3}]}]})";
    // The digits are 0x31 and 0x33: bit 0 is set in both, bit 1 only in '3'. Being printable, they
    // also serve in the file name.
    for (unsigned char mode : {'1', '3'}) {
        Bytes bytes = {mode};
        // The thirteen m members put "Triggers" at index 13, the place it has in the scene above.
        const Bytes image = kite::test::studioBinaryFromJson(triggers, false);
        bytes.insert(bytes.end(), image.begin(), image.end());
        write(root / "trigger", std::string("binary-") + static_cast<char>(mode) + ".csb", bytes);
    }
    return 0;
}
