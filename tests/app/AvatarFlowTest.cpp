/*
 * Drives the avatar flow from the script command to its result. A command puts up a picker and one
 * turn of the run loop delivers the picked file; code 15 then returns a JPEG to the scripts, while
 * code 2 shows a crop screen that a second turn confirms before the form is posted to a local test
 * server. The end of an upload is awaited in the log, and script calls are collected in the calls
 * variable. Tests turn the run loop and step the Director themselves. The last test checks picture
 * scaling, size probing and coding alone.
 */
#include "NetScriptWorld.h"

#include "app/AvatarPicker.h"
#include "base/Base64.h"
#include "platform/PngWriter.h"
#include "platform/RunLoop.h"
#include "renderer/Image.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace kite::test {
namespace {

using apptest::evalScriptText;
using apptest::runScriptText;
using Rgb = std::array<int, 3>;

constexpr Rgb kRed{230, 20, 20};
constexpr Rgb kGreen{20, 210, 20};
constexpr Rgb kBlue{20, 20, 230};
// The sign values expected below are MD5 digests made with this salt; a change here needs both
// computed anew.
constexpr const char* kSalt = "k3y+/=salt";

// A decoded JPEG: its size, the colour at its centre and the first value of its first
// quantization table (the encoder's quality shows there).
struct Decoded {
    // Both sizes stay 0 when the picture does not decode to RGB888, so a size check fails and no
    // pixels are read.
    int width = 0;
    int height = 0;
    Rgb centre{};
    int firstQuantizer = -1;
};

Decoded decodeJpeg(const std::string& bytes) {
    Decoded out;
    for (size_t at = 0; at + 5 < bytes.size(); ++at)
        if (static_cast<unsigned char>(bytes[at]) == 0xff &&
            static_cast<unsigned char>(bytes[at + 1]) == 0xdb) {
            // After the marker ff db come two bytes of length and one of precision and table
            // number, so the first value lies at offset 5.
            out.firstQuantizer = static_cast<unsigned char>(bytes[at + 5]);
            break;
        }
    Image* image = new Image();
    if (image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<ssize_t>(bytes.size())) &&
        image->getRenderFormat() == Texture2D::PixelFormat::RGB888) {
        out.width = image->getWidth();
        out.height = image->getHeight();
        // The middle row's start plus half a row, times three bytes a pixel: at 120 x 120 that is
        // pixel 60 * 120 + 60 = 7260, byte 21780.
        const unsigned char* p =
            image->getData() + (static_cast<size_t>(out.height / 2) * out.width + out.width / 2) * 3;
        out.centre = {p[0], p[1], p[2]};
    }
    image->release();
    return out;
}

std::string fromBase64(const std::string& text) {
    unsigned char* bytes = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<unsigned>(text.size()), &bytes);
    std::string out(reinterpret_cast<char*>(bytes), static_cast<size_t>(std::max(length, 0)));
    std::free(bytes);
    return out;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the "%", else the "%" is kept as text; "%2B" gives
        // "+". The two must be hexadecimal, as std::stoi throws when it finds no digits.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            // An unescaped "+" reads as a space, as form encoding has it, so Base64 text sent
            // without escaping would come out changed.
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// JPEG shifts colours a little, so each channel may differ by up to 24. The band colours differ
// from one another by at least 190 in two channels, so they cannot be mistaken for each other.
bool near(const Rgb& a, const Rgb& b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 24) return false;
    return true;
}

// One request the test server saw.
struct Seen {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
};

// The avatar flow with the app's script world (main.js run, CppCall noting its calls), a
// Director stepped by hand and the run loop turned by the test.
class AvatarFlowTest : public NetScriptWorldFixture {
protected:
    void SetUp() override {
        NetScriptWorldFixture::SetUp();
        platform::DeviceProfile profile = platform::deviceProfile();
        profile.avatarSalt = kSalt;
        platform::setDeviceProfile(profile);
        platform::clearRunLoop();
        // Stands in for the user: records the source asked for and answers with the value picked
        // has at that moment, where an empty path means cancel.
        app::setPickerResponder([this](int source) {
            sources.push_back(source);
            return picked;
        });
    }
    void TearDown() override {
        // The picker responder captures this, so it must be gone before the fixture is.
        app::setPickerResponder(nullptr);
        app::setCropResponder(nullptr);
        app::releaseAvatarPickers();
        platform::clearRunLoop();
        NetScriptWorldFixture::TearDown();
    }

    // A PNG in bands: red over the top quarter, green over the middle half, blue below.
    std::string bandedPng(int width, int height) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            // Whole-number bounds: at a height of 600, rows 0 to 149 are red, 150 to 449 green and
            // 450 to 599 blue.
            const Rgb& colour = y < height / 4 ? kRed : y < height * 3 / 4 ? kGreen : kBlue;
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = static_cast<uint8_t>(colour[0]);
                p[1] = static_cast<uint8_t>(colour[1]);
                p[2] = static_cast<uint8_t>(colour[2]);
                p[3] = 255;
            }
        }
        const std::string path =
            root + "/pick-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        EXPECT_TRUE(platform::writePng(path, pixels.data(), width, height));
        return path;
    }

    // The script's doSomeString, as the hall scripts call it.
    static void command(int code, const std::string& s1, const std::string& s2) {
        // The strings go between single quotes as they are, so they must not hold a quote or a
        // backslash. For the avatar codes s1 picks the source, "0" for the library and "1" for the
        // camera, and s2 is the user id.
        runScriptText("cc.GameJSB.sharedGJSB().doSomeString(" + std::to_string(code) + ", '" + s1 + "', '" +
                      s2 + "', '', '', '');");
    }
    // Reading empties the list, so each check sees only the calls made since the last one.
    static std::string takeCalls() {
        const std::string noted = evalScriptText("calls.join(' ')");
        runScriptText("calls = [];");
        return noted;
    }
    static bool hasLine(const std::string& text) { return linesEqual(text) > 0; }
    static bool logMentions(const std::string& text) {
        std::lock_guard<std::mutex> lock(apptest::AppLogLines::get().mutex);
        for (const std::string& line : apptest::AppLogLines::get().lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Whether the Director draws: two steps, the first after a restart has no time step.
    bool engineRuns() {
        const unsigned before = stepper.director()->getTotalFrames();
        stepper.steps(2);
        return stepper.director()->getTotalFrames() > before;
    }
    // The HTTP requests the server saw for the path.
    static std::vector<Seen> requests(const std::string& path) {
        rapidjson::Document record;
        record.Parse(server()->record().c_str());
        // A record that does not parse gives no requests, and a test that expects one then fails
        // on the size.
        std::vector<Seen> seen;
        if (!record.IsObject() || !record.HasMember("events")) return seen;
        for (const auto& event : record["events"].GetArray()) {
            if (std::string(event["kind"].GetString()) != "http" || event["path"].GetString() != path)
                continue;
            Seen one{event["method"].GetString(), event["path"].GetString(), "", event["body"].GetString()};
            for (const auto& header : event["headers"].GetArray())
                if (std::string(header[0].GetString()) == "Content-Type")
                    one.contentType = header[1].GetString();
            seen.push_back(one);
        }
        return seen;
    }
    // The form's fields in order, values decoded.
    static std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
        std::vector<std::pair<std::string, std::string>> fields;
        // Split before decoding, so that an escaped "&" or "=" inside a value cannot cut it.
        for (const std::string& piece : app::splitString(body, "&")) {
            const size_t equals = piece.find('=');
            fields.emplace_back(piece.substr(0, equals), percentDecoded(piece.substr(equals + 1)));
        }
        return fields;
    }
    // Runs the flow of code 2 (crop and upload) to its end on the address.
    void uploadPicture(const std::string& file, const std::string& address) {
        global()->mUpAvatarUrl = address;
        picked = file;
        command(2, "0", "9001");
        // The first turn delivers the picked file, the second confirms the crop.
        platform::runRunLoopOnce();
        platform::runRunLoopOnce();
        // A test that uploads more than once has to clear the log before each call, or the end
        // line of the last upload would satisfy the wait at once. A failed ASSERT here leaves only
        // this helper, and the test goes on.
        ASSERT_TRUE(
            waitFor([] { return hasLine("cpp---upAvatarEnd---1") || hasLine("cpp---upAvatarEnd---2"); }));
        // Gives work left after the log line two steps to finish before the test looks at the
        // script calls.
        stepper.steps(2);
    }

    std::string picked;
    std::vector<int> sources;
};

TEST_F(AvatarFlowTest, CropAndUploadSendsTheFormAndTheEngineStopsOnlyWhileThePickerIsUp) {
    const std::string address = server()->url("good", "/status/200");
    global()->mUpAvatarUrl = address;
    picked = bandedPng(3000, 3000);
    ASSERT_TRUE(engineRuns());
    command(2, "0", "9001");
    EXPECT_EQ(global()->mAvatarUid, 9001);
    ASSERT_EQ(app::avatarPickers().size(), 1u);
    // Held by the test as well, so it can still be inspected after the flow has let it go.
    const std::shared_ptr<app::AvatarPicker> picker = app::avatarPickers()[0];
    EXPECT_TRUE(picker->mPicker->presented);
    EXPECT_FALSE(engineRuns());

    // The picture is picked: the crop screen goes over the picker, the engine stays stopped.
    ASSERT_EQ(platform::runRunLoopOnce(), 1);
    EXPECT_EQ(sources, std::vector<int>{0});
    EXPECT_TRUE(hasLine("[picker] photo library | " + picked));
    ASSERT_EQ(picker->mPicker->pushed.size(), 1u);
    const std::shared_ptr<app::CaptureViewController> screen = picker->mPicker->pushed[0];
    EXPECT_TRUE(picker->mPicker->navigationBarHidden);
    EXPECT_EQ(screen->title, "图片裁剪");
    EXPECT_EQ(screen->rightButton, "完成");
    // 3000 x 3000 is scaled by 120 / 3000 = 0.04 to 120 wide before the crop.
    EXPECT_EQ(screen->image.width, 120);
    EXPECT_EQ(screen->image.height, 120);
    // A 1136 x 640 screen at scale 2: 568 x 320 points.
    EXPECT_EQ(screen->navigationBar.size, Size(320, 44));
    // Sized for the room below the 44 point bar: 568 - 44 = 524 high, with its centre at 44 + 524
    // / 2 = 306.
    EXPECT_EQ(screen->editorView.frame, Rect(0, 0, 320, 524));
    EXPECT_EQ(screen->editorView.center, Vec2(160, 306));
    EXPECT_EQ(screen->editorView.cropBorderColor, Color3B::ORANGE);
    EXPECT_EQ(screen->editorView.ratio, 1.0f);
    EXPECT_FALSE(engineRuns());
    EXPECT_EQ(requests("/status/200").size(), 0u);

    // "完成": the picker goes, the engine runs again, then the upload.
    ASSERT_EQ(platform::runRunLoopOnce(), 1);
    EXPECT_TRUE(hasLine("[crop] 图片裁剪 | 完成 | 120x120 at 0,0"));
    EXPECT_FALSE(picker->mPicker->presented);
    EXPECT_FALSE(screen->shown);
    ASSERT_TRUE(waitFor([] { return hasLine("cpp---upAvatarEnd---1"); }));
    EXPECT_EQ(takeCalls(), "upAvatarEnd(1)");
    EXPECT_TRUE(engineRuns());
    EXPECT_TRUE(app::avatarPickers().empty());

    const std::vector<Seen> seen = requests("/status/200");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    // Base64's "+", "/" and "=" travel escaped.
    EXPECT_EQ(seen[0].body.find_first_of("+/ "), std::string::npos);
    const auto fields = formFields(seen[0].body);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"userId", "9001"}));
    // MD5 of "9001" followed by the salt.
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"sign", "a616d67f3eb0e4ef14df25408ac0e797"}));
    EXPECT_EQ(fields[2].first, "file");
    const Decoded file = decodeJpeg(fromBase64(fields[2].second));
    EXPECT_EQ(file.width, 120);
    EXPECT_EQ(file.height, 120);
    EXPECT_TRUE(near(file.centre, kGreen));
    // Quality 60 scales the first quantizer 16 to 13.
    EXPECT_EQ(file.firstQuantizer, 13);
    // The salt and the picture stay out of the log.
    EXPECT_FALSE(logMentions(kSalt));
    EXPECT_FALSE(logMentions(fields[2].second.substr(0, 40)));
    EXPECT_TRUE(logMentions("[upload] POST " + address + " | userId=9001 | file=<"));
}

// A null crop leaves the flow's own choice, the largest centred square. After scaling to 120 wide,
// 300 x 600 is 120 x 240 with bands of 60, 120 and 60 rows, so the square at 0,60 covers rows 60
// to 179, all green. The 50 x 50 rectangle at 100,220 is moved to 120 - 50 = 70 and 240 - 50 =
// 190, inside the blue rows that start at 180.
TEST_F(AvatarFlowTest, TheUploadIsTheSquareCutOfThePictureAt120Wide) {
    const struct {
        int width, height;
        std::function<Rect(const app::Picture&)> crop;
        int side;
        Rgb centre;
        const char* line;
    } kCases[] = {
        // 120 x 240 after scaling: the centred square is all green.
        {300, 600, nullptr, 120, kGreen, "[crop] 图片裁剪 | 完成 | 120x120 at 0,60"},
        // A responder's rectangle is held square: 60 x 60 in the middle of its top.
        {300, 600, [](const app::Picture&) { return Rect(0, 0, 120, 60); }, 60, kRed,
         "[crop] 图片裁剪 | 完成 | 60x60 at 30,0"},
        // Outside the picture it is moved in.
        {300, 600, [](const app::Picture&) { return Rect(100, 220, 50, 50); }, 50, kBlue,
         "[crop] 图片裁剪 | 完成 | 50x50 at 70,190"},
        // Wider than high: 120 x 40, a 40 x 40 square.
        {600, 200, nullptr, 40, kGreen, "[crop] 图片裁剪 | 完成 | 40x40 at 40,0"},
        // Smaller than 120 wide: enlarged.
        {60, 60, nullptr, 120, kGreen, "[crop] 图片裁剪 | 完成 | 120x120 at 0,0"},
    };
    const std::string address = server()->url("plain", "/status/201");
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Record and log are both cleared for each case, as the request count and the awaited end
        // line must come from this upload.
        server()->resetRecord();
        clearLog();
        app::setCropResponder(c.crop);
        uploadPicture(bandedPng(c.width, c.height), address);
        EXPECT_TRUE(hasLine(c.line));
        EXPECT_EQ(takeCalls(), "upAvatarEnd(1)");
        const std::vector<Seen> seen = requests("/status/201");
        ASSERT_EQ(seen.size(), 1u);
        const Decoded file = decodeJpeg(fromBase64(formFields(seen[0].body).at(2).second));
        EXPECT_EQ(file.width, c.side);
        EXPECT_EQ(file.height, c.side);
        EXPECT_TRUE(near(file.centre, c.centre));
    }
}

TEST_F(AvatarFlowTest, OnlyA2xxReplyReportsTheUploadToTheScripts) {
    // Has the server drop the connection on the version.do address, so that a request is sent and
    // no reply comes.
    server()->set("app_replies", "[{\"drop\": true}]");
    server()->set("app_replies_given", "0");
    // sent tells whether a POST must reach the server, and code is the number in the end line. A
    // redirect counts as a failed upload, and an address refused before sending still ends with 2.
    const struct {
        std::string address;
        bool sent;
        int code;
    } kCases[] = {
        {server()->url("good", "/status/200"), true, 1},
        {server()->url("plain", "/status/204"), true, 1},
        {server()->url("good", "/status/500"), true, 2},
        {server()->url("plain", "/status/302"), true, 2},
        {server()->url("plain", "/app/version.do"), true, 2},
        // TLS peers are verified: a self-signed one is not talked to.
        {server()->url("self", "/status/200"), false, 2},
        // Only http and https.
        {"upAvatar.do", false, 2},
        {"file:///etc/passwd", false, 2},
        {"ftp://127.0.0.1/upAvatar.do", false, 2},
    };
    const std::string file = bandedPng(40, 40);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.address);
        server()->resetRecord();
        clearLog();
        uploadPicture(file, c.address);
        EXPECT_TRUE(hasLine("cpp---upAvatarEnd---" + std::to_string(c.code)));
        // A failure shows only in the log; the scripts get no call.
        EXPECT_EQ(takeCalls(), c.code == 1 ? "upAvatarEnd(1)" : "");
        EXPECT_EQ(countInRecord("\"method\": \"POST\""), c.sent ? 1 : 0);
        EXPECT_TRUE(app::avatarPickers().empty());
        EXPECT_TRUE(engineRuns());
    }
}

// The reply is read no further than the profile's reply-max-bytes: past that the upload fails.
TEST_F(AvatarFlowTest, AnEndlessUploadReplyStopsAtTheCapAndFailsTheUpload) {
    server()->resetRecord();
    clearLog();
    uploadPicture(bandedPng(40, 40), server()->url("plain", "/stream?size=" + std::to_string(32 << 20)));
    EXPECT_TRUE(hasLine("cpp---upAvatarEnd---2"));
    EXPECT_TRUE(hasLine("[upload] failed: Response body larger than 1048576 bytes"));
    EXPECT_EQ(takeCalls(), "");
    std::vector<TestServer::Streamed> streams;
    // The server's note of the stream may come after the client has given up, so it is awaited
    // too.
    ASSERT_TRUE(waitFor([&] { return !(streams = server()->streamed()).empty(); }));
    EXPECT_FALSE(streams[0].whole);
    // Buffers between the two sides may take more than the client reads, so the bound is 16 MiB
    // and not the cap itself.
    EXPECT_LT(streams[0].sent, 16 << 20);
    EXPECT_TRUE(app::avatarPickers().empty());
}

TEST_F(AvatarFlowTest, ChooseAndReturnGivesAJpegNoSideAbove640) {
    const struct {
        int width, height;
        int returnedWidth, returnedHeight;
        const char* line;
    } kCases[] = {
        {1280, 960, 640, 480, "scale------0.500000,w=1280.000000,h=960.000000"},
        {320, 240, 320, 240, "scale------1.000000,w=320.000000,h=240.000000"},
        {500, 1000, 320, 640, "scale------0.640000,w=500.000000,h=1000.000000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        clearLog();
        picked = bandedPng(c.width, c.height);
        command(15, "0", "77");
        EXPECT_FALSE(engineRuns());
        // One turn is enough, as this flow has no crop screen.
        ASSERT_EQ(platform::runRunLoopOnce(), 1);
        EXPECT_TRUE(hasLine(c.line));
        EXPECT_TRUE(hasLine("AvatarCallBackCPP--loadPicSuc"));
        EXPECT_TRUE(engineRuns());
        const std::string calls = takeCalls();
        ASSERT_EQ(calls.rfind("choosePicEnd(1,", 0), 0u) << calls.substr(0, 80);
        // "choosePicEnd(1," is 15 characters long and the closing bracket is the last, so the
        // Base64 text between them is size - 16 long.
        const Decoded returned = decodeJpeg(fromBase64(calls.substr(15, calls.size() - 16)));
        EXPECT_EQ(returned.width, c.returnedWidth);
        EXPECT_EQ(returned.height, c.returnedHeight);
        EXPECT_TRUE(near(returned.centre, kGreen));
        // Quality 45 scales the first quantizer 16 to 18.
        EXPECT_EQ(returned.firstQuantizer, 18);
        EXPECT_TRUE(app::avatarPickers().empty());
        // The picture stays out of the log.
        EXPECT_FALSE(logMentions(calls.substr(15, 40)));
        EXPECT_EQ(countInRecord("\"method\": \"POST\""), 0);
    }
}

// The limit for a side comes from the profile and is set for each case; 200 x 50 fails at 100
// although only its width is over.
TEST_F(AvatarFlowTest, WhatThePickerDoesNotTakeIsACancel) {
    std::ofstream(root + "/notes.txt") << "not a picture";
    const std::string wide = bandedPng(20000, 8);
    const struct {
        std::string file;
        int maxSide;
        std::string line;
    } kCases[] = {
        {"", 16384, "[picker] photo library | cancel"},
        {wide, 16384, "[picker] " + wide + " 20000x8 pixels, over 16384 a side: cancel"},
        {bandedPng(200, 50), 100,
         "[picker] " + root + "/pick-200x50.png 200x50 pixels, over 100 a side: cancel"},
        {root + "/notes.txt", 16384, "[picker] " + root + "/notes.txt is not a picture: cancel"},
        {root + "/missing.png", 16384, "[picker] " + root + "/missing.png cannot be read: cancel"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        clearLog();
        platform::DeviceProfile profile = platform::deviceProfile();
        profile.pickerMaxSide = c.maxSide;
        platform::setDeviceProfile(profile);
        picked = c.file;
        // Both flows treat a cancel alike: the engine runs again, no picker stays and the next
        // turn finds nothing to run.
        for (int code : {2, 15}) {
            command(code, "0", "5");
            EXPECT_FALSE(engineRuns());
            ASSERT_EQ(platform::runRunLoopOnce(), 1);
            EXPECT_TRUE(hasLine(c.line));
            EXPECT_TRUE(engineRuns());
            EXPECT_EQ(platform::runRunLoopOnce(), 0);
            EXPECT_TRUE(app::avatarPickers().empty());
        }
        stepper.steps(3);
        EXPECT_EQ(takeCalls(), "");
        EXPECT_FALSE(logMentions("loadPicSuc"));
    }
}

TEST_F(AvatarFlowTest, SourcesAndTheCamera) {
    picked = "";
    // Kind 2 shows nothing and leaves the engine running.
    command(2, "2", "5");
    EXPECT_TRUE(app::avatarPickers().empty());
    EXPECT_EQ(platform::runRunLoopOnce(), 0);
    EXPECT_TRUE(engineRuns());
    EXPECT_FALSE(logMentions("[picker]"));

    // No camera: the photo library instead.
    command(2, "1", "5");
    EXPECT_TRUE(hasLine("模拟器无法打开相机"));
    ASSERT_EQ(platform::runRunLoopOnce(), 1);
    EXPECT_TRUE(hasLine("[picker] photo library | cancel"));

    platform::DeviceProfile profile = platform::deviceProfile();
    profile.camera = true;
    platform::setDeviceProfile(profile);
    clearLog();
    command(15, "1", "5");
    ASSERT_EQ(platform::runRunLoopOnce(), 1);
    EXPECT_FALSE(hasLine("模拟器无法打开相机"));
    EXPECT_TRUE(hasLine("[picker] camera | cancel"));
    // Kind 2 did not ask the responder, and the fallback asked with 0 for the library, not with
    // the camera's 1.
    EXPECT_EQ(sources, (std::vector<int>{0, 1}));
    EXPECT_TRUE(engineRuns());
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(AvatarFlowTest, AnUnsetUidSignsTheDigitZero) {
    global()->mAvatarUid = 0;
    global()->mUpAvatarUrl = server()->url("plain", "/status/200");
    picked = bandedPng(40, 40);
    // Called directly, since the script command would set the uid from its second string.
    app::iosSetAvatarImg(0, 0);
    platform::runRunLoopOnce();
    platform::runRunLoopOnce();
    ASSERT_TRUE(waitFor([] { return hasLine("cpp---upAvatarEnd---1"); }));
    const std::vector<Seen> seen = requests("/status/200");
    ASSERT_EQ(seen.size(), 1u);
    const auto fields = formFields(seen[0].body);
    EXPECT_EQ(fields.at(0).second, "0");
    EXPECT_EQ(fields.at(1).second, "0b6fc035daf483e826aa4ab389effbc9");
}

// What the flow holds may go first: its answers then do nothing.
TEST_F(AvatarFlowTest, FlowsDroppedOrAnEngineGoneLeaveTheirAnswersHarmless) {
    picked = bandedPng(40, 40);
    global()->mUpAvatarUrl = server()->url("plain", "/status/200");

    // Dropped while the picker is up.
    command(2, "0", "5");
    app::releaseAvatarPickers();
    // The answer was already queued, so the turn still runs it, but it finds its flow gone and
    // logs nothing.
    EXPECT_EQ(platform::runRunLoopOnce(), 1);
    EXPECT_FALSE(logMentions("[picker]"));

    // Dropped under the crop screen: nothing is uploaded.
    command(2, "0", "5");
    ASSERT_EQ(platform::runRunLoopOnce(), 1);
    app::releaseAvatarPickers();
    EXPECT_EQ(platform::runRunLoopOnce(), 1);
    EXPECT_FALSE(logMentions("[crop]"));

    // Dropped while the upload is under way: it still ends, through the scheduler.
    command(2, "0", "5");
    // Two turns take the flow past the crop, so the upload has begun when the pickers are
    // released.
    platform::runRunLoopOnce();
    platform::runRunLoopOnce();
    app::releaseAvatarPickers();
    ASSERT_TRUE(waitFor([] { return hasLine("cpp---upAvatarEnd---1"); }));
    EXPECT_EQ(takeCalls(), "upAvatarEnd(1)");

    // The Director purged while the picker is up: the cancel makes none anew.
    picked = "";
    command(2, "0", "5");
    // From here no Director exists, and the cancel must not ask for the instance to resume it, as
    // that would create a new one.
    stepper.purge();
    ASSERT_FALSE(Director::hasInstance());
    // The Director's console had the log.
    setLogSink(&apptest::AppLogLines::sink, nullptr);
    EXPECT_EQ(platform::runRunLoopOnce(), 1);
    EXPECT_TRUE(hasLine("[picker] photo library | cancel"));
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_TRUE(app::avatarPickers().empty());
}

TEST(AvatarImageTest, HeadersGiveTheSizeAndScalingAveragesOrInterpolates) {
    app::Picture picture;
    picture.width = 4;
    picture.height = 2;
    // Columns 0 and 1 black, 2 and 3 white; opaque.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t v = x < 2 ? 0 : 200;
            picture.rgba.insert(picture.rgba.end(), {v, v, v, 255});
        }
    // Halving averages blocks of 2 x 2: the left block is all 0, the right all 200, and alpha
    // stays 255.
    const app::Picture half = app::scalePicture(picture, 0.5);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba, (std::vector<uint8_t>{0, 0, 0, 255, 200, 200, 200, 255}));
    // One pixel covers all four columns: (0 + 0 + 200 + 200) / 4 = 100.
    const app::Picture third = app::scalePicture(picture, 0.25);
    ASSERT_EQ(third.width, 1);
    EXPECT_EQ(third.rgba[0], 100);
    const app::Picture twice = app::scalePicture(picture, 2.0);
    ASSERT_EQ(twice.width, 8);
    ASSERT_EQ(twice.height, 4);
    // Between the two columns the values blend; at the ends they stay.
    EXPECT_EQ(twice.rgba[0], 0);
    // Four bytes a pixel, so 7 * 4 is the last pixel of the first row; pixels 3 and 4 lie on
    // either side of the step.
    EXPECT_EQ(twice.rgba[7 * 4], 200);
    EXPECT_GT(twice.rgba[4 * 4], 0);
    EXPECT_LT(twice.rgba[3 * 4], 200);

    int width = 0;
    int height = 0;
    const std::string png = app::encodePicturePng(picture);
    ASSERT_TRUE(app::probePictureSize(png, &width, &height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    const std::string jpeg = app::encodePictureJpeg(twice, 80);
    ASSERT_TRUE(app::probePictureSize(jpeg, &width, &height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    // The first 20 bytes of the JPEG end before the part that holds its size, and GIF is no format
    // the probe takes.
    EXPECT_FALSE(app::probePictureSize(jpeg.substr(0, 20), &width, &height));
    EXPECT_FALSE(app::probePictureSize("GIF89a", &width, &height));
    app::Picture back;
    ASSERT_TRUE(app::decodePicture(png, &back));
    // PNG is lossless, so the bytes match exactly, where a JPEG needs a tolerance such as near()
    // gives.
    EXPECT_EQ(back.rgba, picture.rgba);
}

} // namespace
} // namespace kite::test
