/*
 * Checks how the armature cache reads data files, at once or in the background, and how it forgets
 * them. Each test writes fixture files, hands their paths to the cache, then looks at what can be
 * found by name, at the captured log or at the progress values. Background results are applied as
 * frames are stepped, so two tests loop over frames with a short sleep. A path is both the key
 * that stops a second read and the key under which data and sheets are removed.
 */
#include "ArmatureFixture.h"

#include "support/LogCapture.h"

#include <chrono>
#include <thread>
#include <vector>

namespace kite::studio::test {
namespace {

// Appends each progress value to a vector the test owns. Requests hold the target beyond the
// test's own reference, so the vector has to live until the last request is done or dropped.
class ProgressTarget : public kite::Ref {
public:
    explicit ProgressTarget(std::vector<float>* calls) : _calls(calls) {}
    void onProgress(float progress) { _calls->push_back(progress); }

private:
    std::vector<float>* _calls;
};

kite::SEL_SCHEDULE progressSelector() {
    // The cast goes from a ProgressTarget member to a member of its base, so the selector may be
    // called only on an object that really is a ProgressTarget.
    return static_cast<kite::SEL_SCHEDULE>(&ProgressTarget::onProgress);
}

using LoadingTest = ArmatureTest;

TEST_F(LoadingTest, SynchronousLoadReadsOnceUntilItsFileInfoIsRemoved) {
    const std::string file = write("duo.xml", duoXml());
    cache()->addArmatureFileInfo(file);
    ASSERT_NE(cache()->getArmatureData("duo"), nullptr);
    ASSERT_NE(cache()->getAnimationData("duo"), nullptr);
    EXPECT_TRUE(cache()->isAutoLoadSpriteFile());

    // Read once: the changed file is not read again.
    write("duo.xml", "<s><armatures><armature name=\"other\"/></armatures></s>");
    cache()->addArmatureFileInfo(file);
    EXPECT_EQ(cache()->getArmatureData("other"), nullptr);

    // Removal drops the data and also the record that the path was read, which is why the add
    // below picks up the changed content and finds "other".
    cache()->removeArmatureFileInfo(file);
    EXPECT_EQ(cache()->getArmatureData("duo"), nullptr);
    EXPECT_EQ(cache()->getAnimationData("duo"), nullptr);
    EXPECT_FALSE(cache()->hasRelativeData(file));
    cache()->addArmatureFileInfo(file);
    EXPECT_NE(cache()->getArmatureData("other"), nullptr);

    // A path never added removes nothing and leaves no record.
    cache()->removeArmatureFileInfo(path("never.xml"));
    EXPECT_FALSE(cache()->hasRelativeData(path("never.xml")));
    EXPECT_NE(cache()->getArmatureData("other"), nullptr);
}

TEST_F(LoadingTest, AFailedReadIsNotRecordedAndAnUnknownKindAddsNothing) {
    const std::string file = path("late.json");
    kite::test::LogCapture log;
    cache()->addArmatureFileInfo(file);
    // The order matters: the file lookup reports first, then the armature code adds its own line
    // for the same path.
    EXPECT_EQ(log.logLines(),
              (std::vector<std::string>{"file not found: " + file, "armature: cannot read " + file}));
    EXPECT_FALSE(DataReaderHelper::getInstance()->isLoaded(file));

    // The file arrives later (a download, say): it loads.
    write("late.json", duoJson());
    cache()->addArmatureFileInfo(file);
    EXPECT_NE(cache()->getArmatureData("duo"), nullptr);

    cache()->addArmatureFileInfo(write("duo.txt", duoXml()));
    EXPECT_EQ(cache()->getArmatureDatas().size(), 1u);
}

TEST_F(LoadingTest, SheetsListedByTheDataFileLoadWithItAndGoWithIt) {
    std::string json = duoJson();
    // Position 1 is just after the opening brace, so the new key becomes the first member and its
    // trailing comma joins it to the rest.
    json.insert(1, "\"config_file_path\": [\"sheet.png\", \"../outside.png\", \"/abs/x.png\"], ");
    const std::string file = write("duo.json", json);
    kite::test::LogCapture log;
    cache()->addArmatureFileInfo(file);
    EXPECT_NE(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);
    const std::vector<std::string> lines = log.logLines();
    // sheet.png loads without a line; the path climbing out of the folder and the absolute path
    // get one each.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "armature: " + file + ": names the sprite sheet ../outside.png outside its folder; ignored");
    cache()->removeArmatureFileInfo(file);
    EXPECT_EQ(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);

    // The explicit-sheet form files its sheet under the data file too.
    const std::string xml = write("duo.xml", duoXml());
    cache()->addArmatureFileInfo(path("sheet.png"), path("sheet.plist"), xml);
    EXPECT_NE(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);
    cache()->removeArmatureFileInfo(xml);
    EXPECT_EQ(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);
}

TEST_F(LoadingTest, MalformedFilesLogTheirNameAndAddNothing) {
    // The contents fail in different ways: cut short, blank, valid JSON whose root is an array,
    // and a NUL byte inside an array. The last needs its length of 22, since a string built from
    // the literal alone would stop at the NUL, after 19 characters.
    const struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"cut.xml", "<s><armatures><armature name=\"a\"><b name="}, {"nothing.xml", "   "},
        {"cut.json", "{\"armature_data\": [{\"name\": \"a\""},      {"array.json", "[1, 2, 3]"},
        {"nul.json", std::string("{\"armature_data\": [\0]}", 22)},
    };
    for (const Case& c : cases) {
        const std::string file = write(c.name, c.content);
        kite::test::LogCapture log;
        cache()->addArmatureFileInfo(file);
        const std::vector<std::string> lines = log.logLines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0], "armature: cannot parse " + file);
        EXPECT_TRUE(cache()->getArmatureDatas().empty()) << c.name;
    }
}

TEST_F(LoadingTest, AsynchronousLoadsApplyOnePerFrameWithTheirProgress) {
    std::vector<float> calls;
    auto* target = new ProgressTarget(&calls);
    const std::string a = write("a.xml", duoXml());
    const std::string b = write("b.json", duoJson());
    const std::string c = write("c.xml", "<s><armatures><armature name=\"third\"/></armatures></s>");
    cache()->addArmatureFileInfoAsync(a, target, progressSelector());
    cache()->addArmatureFileInfoAsync(b, target, progressSelector());
    cache()->addArmatureFileInfoAsync(c, target, progressSelector());
    // Already asked for while two others are pending: at once, 0 of 3 done.
    cache()->addArmatureFileInfoAsync(a, target, progressSelector());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0], 0.0f);
    // Held by the requests: the caller's reference may go.
    target->release();

    // Stops at the fourth value, or after 200 frames so that a lost load fails the test instead of
    // hanging it. The sleep gives the loader time to read between frames.
    for (int frame = 0; frame < 200 && calls.size() < 4; ++frame) {
        const size_t before = calls.size();
        stepper.step();
        EXPECT_LE(calls.size(), before + 1);
        if (calls.size() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(calls.size(), 4u);
    // Three distinct files were asked for, so each applied file adds a third; the repeated request
    // for the first does not raise the total to four.
    EXPECT_FLOAT_EQ(calls[1], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(calls[2], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(calls[3], 1.0f);
    EXPECT_NE(cache()->getArmatureData("third"), nullptr);
    EXPECT_NE(cache()->getAnimationData("duo"), nullptr);
    EXPECT_EQ(DataReaderHelper::getInstance()->getPendingCount(), 0u);
}

TEST_F(LoadingTest, AsynchronousSheetsLoadOnTheMainThreadAndTheNodeMayGoFirst) {
    std::string json = duoJson();
    json.insert(1, "\"config_file_path\": [\"sheet.png\"], ");
    std::vector<float> calls;
    auto* target = new ProgressTarget(&calls);
    // A node asking for a file and let go of before the file is in: the request keeps it.
    Armature* waiting = Armature::create();
    waiting->retain();
    // No selector is given, so this request adds nothing to the calls; the single value counted
    // later comes from duo.csb.
    cache()->addArmatureFileInfoAsync(write("duo.json", json), waiting, nullptr);
    cache()->addArmatureFileInfoAsync(write("duo.csb", duoBinary()), target, progressSelector());
    waiting->release();
    target->release();
    drainPool();
    for (int frame = 0; frame < 200 && calls.empty(); ++frame) {
        stepper.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);
    Armature* armature = keep(Armature::create("duo"));
    ASSERT_NE(armature, nullptr);
    render(armature);
    EXPECT_EQ(pixel(16, 24), kite::test::kRedPixel);
    // The sheet is filed under the data file.
    cache()->removeArmatureFileInfo(path("duo.json"));
    EXPECT_EQ(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"), nullptr);
}

TEST_F(LoadingTest, DestroyingTheCacheWithLoadsPendingCallsNothing) {
    std::vector<float> calls;
    auto* target = new ProgressTarget(&calls);
    for (int i = 0; i < 6; ++i)
        cache()->addArmatureFileInfoAsync(write("f" + std::to_string(i) + ".json", duoJson()), target,
                                          progressSelector());
    target->release();
    // No frame has been stepped since the requests were made, so none has been applied yet. Frames
    // stepped afterwards must not reach the target.
    ArmatureDataManager::destroyInstance();
    stepper.steps(3);
    EXPECT_TRUE(calls.empty());
    // A new cache loads every file again.
    cache()->addArmatureFileInfo(path("f0.json"));
    EXPECT_NE(cache()->getArmatureData("duo"), nullptr);
}

} // namespace
} // namespace kite::studio::test
