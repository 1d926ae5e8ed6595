// kite run as the program runs it: options parsed from a command line, a script in a bundle of
// its own, frames drawn headless and the last one written as a PNG that is read back here.
#include "ScriptRun.h"
#include "RunOptions.h"

#include "2d/layers/Layer.h"
#include "base/Folders.h"
#include "bindings/MozJS.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "core/Scene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::test {
namespace {

// What the script reported through seen().
std::vector<std::string> g_seen;

// Before anything opens OpenAL: scripts that play sounds reach no sound card.
const bool g_nullAudioDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// colourScene(r, g, b): a new scene holding one opaque colour layer.
bool colourScene(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    uint8_t channels[3] = {};
    for (unsigned i = 0; i < 3; ++i)
        if (args.get(i).isNumber()) channels[i] = static_cast<uint8_t>(args.get(i).toNumber());
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(channels[0], channels[1], channels[2], 255)));
    js_proxy* proxy = js_get_or_create_proxy(cx, scene);
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

// seen(text): notes a text.
bool seen(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedString text(cx, JS::ToString(cx, args.get(0)));
    if (!text) return false;
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
    g_seen.push_back(chars ? chars.get() : "");
    args.rval().setUndefined();
    return true;
}

void registerHooks(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("colourScene", colourScene, 3, 0),
                                               JS_FN("seen", seen, 1, 0), JS_FS_END};
    JS_DefineFunctions(cx, global, functions);
}

struct Image {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint32_t rgb(unsigned x, unsigned y) const { // x, y from the top left
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

bool readPng(const std::string& path, Image* image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    image->rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) return false;
    image->width = png.width;
    image->height = png.height;
    return true;
}

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kite-script-run-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "bundle");
        std::filesystem::create_directories(folder / "data");
        platform::setFolders((folder / "data").string(), "");
        ScriptingCore::getInstance()->addRegisterCallback(registerHooks);
        g_seen.clear();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // kite run SCRIPT --frames N --screenshot FILE; the exit code.
    int run(const std::string& script, Image* shot, int frames = 1) {
        const std::string main = (folder / "bundle" / "main.js").string();
        std::ofstream(main) << script;
        const std::string png = (folder / "shot.png").string();
        std::string args[] = {"kite", "run", main, "--frames", std::to_string(frames), "--screenshot", png};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                        args[4].data(), args[5].data(), args[6].data()};
        cli::RunOptions options;
        std::string error;
        EXPECT_TRUE(cli::parseRunOptions(7, argv, &options, &error)) << error;
        const int status = cli::runScriptFile(options);
        EXPECT_TRUE(readPng(png, shot)) << "no screenshot";
        return status;
    }

    std::filesystem::path folder;
};

// The scene a script starts is the one drawn and running after the first frame; the runner's
// empty scene only stands in when the script started none.
TEST_F(ScriptRun, TheScriptsOwnSceneIsDrawn) {
    struct Case {
        const char* start; // the script's call, or none
        const char* running;
        uint32_t colour;
    };
    const Case cases[] = {
        {"director.runWithScene(s);", "the script's scene", 0xC82814},
        {"director.pushScene(s);", "the script's scene", 0xC82814},
        {"director.replaceScene(s);", "the script's scene", 0xC82814},
        {"", "another scene", 0x000000},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        const std::string script =
            std::string("var director = cc.Director.getInstance();\n"
                        "var s = colourScene(200, 40, 20);\n") +
            c.start +
            "\ndirector.getEventDispatcher().addCustomListener('director_after_draw', function () {\n"
            "  var running = director.getRunningScene();\n"
            "  seen(running === s ? \"the script's scene\" : running ? 'another scene' : 'no scene');\n"
            "});\n";
        Image shot;
        EXPECT_EQ(run(script, &shot), 0) << c.start;
        EXPECT_EQ(g_seen, std::vector<std::string>{c.running}) << c.start;
        ASSERT_GT(shot.width, 1u) << c.start;
        ASSERT_GT(shot.height, 1u) << c.start;
        const unsigned xs[] = {0, shot.width / 2, shot.width - 1};
        const unsigned ys[] = {0, shot.height / 2, shot.height - 1};
        for (unsigned x : xs) {
            for (unsigned y : ys) {
                EXPECT_EQ(shot.rgb(x, y), c.colour) << c.start << " at " << x << "," << y;
            }
        }
    }
}

// An exception no script catches fails the run wherever it is thrown: in the script itself or in
// a callback the engine calls frames later. One the script catches does not.
TEST_F(ScriptRun, AnUncaughtScriptErrorFailsTheRun) {
    struct Case {
        const char* where;
        const char* code; // after the scene s runs
        int status;
    };
    const Case cases[] = {
        {"the script", "seen('called'); throw new Error('on purpose');", 1},
        {"a scheduled callback",
         "s.scheduleOnce(function () { seen('called'); throw new Error('on purpose'); });", 1},
        {"a listener",
         "director.getEventDispatcher().addCustomListener('director_after_draw', function () {\n"
         "  seen('called'); throw new Error('on purpose');\n});",
         1},
        {"an action's callback",
         "s.runAction(cc.CallFunc.create(function () { seen('called'); throw new Error('on purpose'); }));",
         1},
        {"a callback that catches its error",
         "s.scheduleOnce(function () { seen('called'); try { throw new Error('on purpose'); } catch (e) {} "
         "});",
         0},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        const std::string script = std::string("var director = cc.Director.getInstance();\n"
                                               "var s = colourScene(0, 0, 0);\n"
                                               "director.runWithScene(s);\n") +
                                   c.code + "\n";
        Image shot;
        EXPECT_EQ(run(script, &shot, 3), c.status) << c.where;
        EXPECT_FALSE(g_seen.empty()) << c.where << ": never called";
    }
}

// A frame inside a scene transition (which disables the event dispatcher) is captured: the
// incoming scene moves in from the left over the outgoing one.
TEST_F(ScriptRun, AFrameInsideATransitionIsCaptured) {
    const std::string script = "var director = cc.Director.getInstance();\n"
                               "var from = colourScene(200, 40, 20);\n"
                               "director.runWithScene(from);\n"
                               "from.scheduleOnce(function () {\n"
                               "  var to = colourScene(20, 40, 200);\n"
                               "  director.replaceScene(cc.TransitionMoveInL.create(20, to));\n"
                               "  seen('started');\n"
                               "});\n";
    Image shot;
    ASSERT_EQ(run(script, &shot, 30), 0);
    EXPECT_EQ(g_seen, std::vector<std::string>{"started"});
    ASSERT_GT(shot.width, 1u);
    EXPECT_EQ(shot.rgb(0, shot.height / 2), 0x1428C8u) << "the incoming scene on the left";
    EXPECT_EQ(shot.rgb(shot.width - 1, shot.height / 2), 0xC82814u) << "the outgoing one on the right";
}

// Every loader finds a file the same way, whatever folder kite runs in: through the bundle (the
// script's folder), never beside the working directory. A file found nowhere gives null (a
// script required throws, a sound is muted, the music stays silent) and one log line.
TEST_F(ScriptRun, EveryLoaderFindsItsFileInTheBundleOnly) {
    struct Loader {
        const char* name;
        const char* file;
        const char* load; // an expression of dir, null when the load failed
    };
    const Loader loaders[] = {
        {"sprite", "blocks.png", "cc.Sprite.create(dir + 'blocks.png')"},
        {"TrueType label", "font.ttf",
         "cc.Label.prototype.createWithTTF({fontFilePath: dir + 'font.ttf', fontSize: 12}, 'A')"},
        {"bitmap-font label", "blocks.fnt", "cc.Label.createWithBMFont(dir + 'blocks.fnt', 'A')"},
        {"property list", "cache_sheet.plist",
         "Object.keys(cc.FileUtils.getInstance().getValueMapFromFile(dir + 'cache_sheet.plist')).length ? 1 "
         ": "
         "null"},
        {"tile map", "map_ortho.tmx", "cc.TMXTiledMap.create(dir + 'map_ortho.tmx')"},
        {"script", "lib.js",
         "(function () { try { require(dir + 'lib.js'); return 1; } catch (e) { return null; } })()"},
        {"sound effect", "tone.wav",
         "cc.AudioEngine.getInstance().playEffect(dir + 'tone.wav') !== 0xFEEDBAB"},
        {"music", "tone.wav",
         "(function () { var a = cc.AudioEngine.getInstance(); a.playMusic(dir + 'tone.wav', true); "
         "var on = a.isMusicPlaying(); a.stopMusic(); return on; })()"},
    };
    ASSERT_TRUE(g_nullAudioDriver);
    const std::filesystem::path data = KITE_SCRIPT_DATA_DIR;
    const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The same files in the bundle's res/ and in beside/ of the working directory.
    for (const char* where : {"bundle/res", "beside"}) {
        const std::filesystem::path dir = folder / where;
        std::filesystem::create_directories(dir);
        for (const char* name : {"blocks.png", "blocks.fnt", "cache_sheet.plist", "cache_sheet.png",
                                 "map_ortho.tmx", "map_tiles.png", "tone.wav"})
            std::filesystem::copy_file(data / name, dir / name);
        std::filesystem::copy_file(font, dir / "font.ttf");
        std::ofstream(dir / "lib.js") << "var fromLib = 1;\n";
    }
    std::string script;
    std::vector<std::string> expected;
    std::vector<std::string> notFound;
    for (const Loader& loader : loaders) {
        for (const char* dir : {"res/", "beside/"}) {
            script += std::string("var dir = '") + dir + "';\nseen('" + loader.name + " " + dir + ": ' + ((" +
                      loader.load + ") ? 'found' : 'null'));\n";
            const bool inBundle = std::string(dir) == "res/";
            expected.push_back(std::string(loader.name) + " " + dir + ": " + (inBundle ? "found" : "null"));
            if (!inBundle) notFound.push_back(std::string("file not found: ") + dir + loader.file);
        }
    }
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    test::LogCapture capture;
    Image shot;
    const int status = run(script, &shot);
    std::vector<std::string> lines;
    for (const std::string& line : capture.logLines())
        if (line.rfind("file not found: ", 0) == 0) lines.push_back(line);
    std::filesystem::current_path(saved);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_seen, expected);
    EXPECT_EQ(lines, notFound);
}

// A view a script makes with a GLView factory goes with the frame's pool; only the Director's own
// view ends the frames, so every frame asked for is still drawn.
TEST_F(ScriptRun, AViewMadeByAFactoryLeavesTheFramesRunning) {
    const char* factories[] = {"cc.GLView.createWithRect('x', {x: 0, y: 0, width: 20, height: 10})",
                               "cc.GLView.create('x')", "cc.GLView.createWithFullScreen('x')"};
    for (const char* factory : factories) {
        g_seen.clear();
        const std::string script =
            std::string("cc.Director.getInstance().getEventDispatcher().addCustomListener(\n"
                        "  'director_after_draw', function () { seen('drawn'); });\n"
                        "seen(") +
            factory + " instanceof cc.GLView ? 'made' : 'none');\n";
        Image shot;
        EXPECT_EQ(run(script, &shot, 3), 0) << factory;
        EXPECT_EQ(g_seen, (std::vector<std::string>{"made", "drawn", "drawn", "drawn"})) << factory;
    }
}

} // namespace
} // namespace kite::test
