// The two JSON readers against each other: whatever the event reader takes it must read into the
// same records, notes, sheets and context as the document reader, and what it gives up on it must
// leave untouched.
#include "ArmatureFixture.h"

#include "armature/Bone.h"
#include "armature/JsonArmatureReaders.h"
#include "fuzz/ArmatureJsonReads.h"

#include <random>
#include <string>
#include <vector>

namespace kite::studio::test {
namespace {

using kite::fuzz::JsonRead;
using kite::fuzz::readJsonWith;
using kite::fuzz::untouchedJsonRead;

// Builds lists inside one another: a depth of 3 gives [[[]]]. The cases use it under an unknown
// key, 200 deep where the event reader must cope and 300 deep where it must give up.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// A document of every kind of record, in the editor's layout.
std::string everyRecord() {
    // The order of the members matters: content_scale stands before the armatures, version before
    // bone_data, and the armatures before the animations. The event reader gives up on documents
    // that break this order, and then the first case below would fail. Some members are left out
    // on purpose, such as y in the third vertex and r and b in the frame's colour, so that
    // defaults are compared too.
    return R"({"content_scale": 2, "armature_data": [{"name": "a", "version": 1.1, "bone_data": [
    {"name": "b", "parent": "", "x": 1.5, "y": -2, "z": 3, "kX": 0.5, "kY": -0.5, "cX": 2, "cY": 0.5,
     "color": {"a": 10, "r": 20, "g": 30, "b": 40}, "display_data": [
       {"name": "s.png", "displayType": 0, "skin_data": [{"x": 1, "y": 2, "kX": 0.1, "cY": 3}]},
       {"displayType": 1, "name": "inner"}, {"displayType": 2, "plist": "fire.plist"}]}]}],
  "animation_data": [{"name": "a", "mov_data": [{"name": "m", "dr": 10, "lp": false, "to": 2, "drTW": 8,
    "sc": 0.5, "twE": 1, "mov_bone_data": [{"name": "b", "dl": 0.25, "frame_data": [
      {"fi": 0, "x": 1, "y": 2, "z": 1, "kX": 0.5, "kY": 0.25, "cX": 1.5, "cY": 2, "twE": 2, "dI": 1,
       "bd_src": 770, "bd_dst": 1, "tweenFrame": false, "evt": "hit", "twEP": [0.1, 0.2],
       "color": {"a": 5, "g": 6}},
      {"fi": 10, "x": 3}]}]}]}],
  "texture_data": [{"name": "t", "width": 8, "height": 4, "pX": 0.25, "pY": 0.75, "contour_data": [
    {"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}, {"x": 5}]}]}],
  "config_file_path": ["sheet.plist", "more/sheet2.json"]})";
}

// Runs each text through both readers and compares the results with each other, not with fixed
// values. A rule that both readers get wrong alike would pass here, so exact values need tests of
// their own, such as the pose test below with its fixed positions.
TEST(JsonReadersTest, BothReadersMakeTheSameOfEveryCase) {
    // The cases go from whole documents to single rules: versions, repeated members, wrong types,
    // displays, loops, paths, scales, escapes and number ranges, then malformed texts, and last
    // the documents the event reader must leave alone. A new case needs only a label, a text and
    // whether the event reader takes it, since the document reader supplies the expected records.
    const struct Case {
        // Printed with a failed check, as the loop gives no other sign of which case it was on.
        const char* what;
        std::string text;
        // Whether the event reader must handle the text itself. This is not the same as success:
        // cut off, empty and non-object texts are marked true as well, and both readers must then
        // end alike. It is false when a value comes too late, as when content_scale 2 follows a
        // bone whose x of 1 has already gone by, or when values are nested too deep.
        bool taken;
    } cases[] = {
        {"every record", everyRecord(), true},
        {"the fixture", duoJson(), true},
        {"a byte order mark", "\xEF\xBB\xBF" + duoJson(), true},
        {"parts of a byte order mark", "\xBB\xBF" + duoJson(), true},
        {"no version: durations, closing frames, unwrapped skews",
         R"({"armature_data": [{"name": "a", "bone_data": [{"name": "b", "color": {"a": 1}}]}],
             "animation_data": [{"name": "a", "mov_data": [{"name": "m", "dr": 5, "mov_bone_data": [
             {"name": "b", "frame_data": [{"dr": 2, "kX": 3.0, "fi": 7}, {"dr": 3, "kX": -3.0}]}]}]}]})",
         true},
        {"durations past the int range",
         R"({"armature_data": [{"name": "a"}], "animation_data": [{"name": "a", "mov_data": [{"name": "m",
             "mov_bone_data": [{"name": "b", "frame_data": [{"dr": 2147483647}, {"dr": 2147483647},
             {"dr": 1e300}]}]}]}]})",
         true},
        {"members given twice",
         R"({"content_scale": 2, "content_scale": 5, "armature_data": [{"name": "a", "name": "z",
             "version": 0.3, "version": 2, "bone_data": [{"name": "b", "x": 1, "x": 2, "color": 4,
             "color": {"a": 1}}], "bone_data": [{"name": "c"}]}], "armature_data": [{"name": "d"}],
             "texture_data": [{"name": "t", "pX": 1, "pX": 2, "contour_data": [{"vertex": [{"x": 1}],
             "vertex": [{"x": 2}]}]}]})",
         true},
        {"key frame members apply in order",
         R"({"armature_data": [{"name": "a", "version": 1.5}], "animation_data": [{"name": "a",
             "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b", "frame_data": [
             {"x": 1, "x": "2", "x": 3, "fi": 4, "fi": null, "evt": "a", "evt": 5, "evt": "b\u0000c",
              "color": {"a": 1, "a": 2}, "color": 7, "color": {"r": 3}, "color": [1],
              "twEP": [1, "a", null, {"x": 1}, [2], true], "twEP": 3, "tweenFrame": 0,
              "z": 1e300, "z": -1e300, "dI": -3, "bd_src": 1.9, "bd_dst": -1, "dr": 4},
             {"tweenFrame": {}}, {"tweenFrame": []}, {"tweenFrame": true}, {"tweenFrame": null},
             {"twEP": []}, {"kX": null, "kY": {}, "cX": [], "cY": "1", "twE": 1.5}]}]}]}]})",
         true},
        {"colours before version 1.1",
         R"({"armature_data": [{"name": "a", "version": 1.0, "bone_data": [{"name": "b",
             "color": {"a": 1}}]}], "animation_data": [{"name": "a", "mov_data": [{"name": "m",
             "mov_bone_data": [{"name": "b", "frame_data": [{"color": {"a": 1}, "dr": 3}]}]}]}]})",
         true},
        {"elements that are no objects",
         R"({"armature_data": [1, [], null, "s", {"name": "a", "bone_data": [2, [3], {"name": "b",
             "display_data": [7, [], {"displayType": 0, "name": "s.png"}]}]}],
             "animation_data": [true, {"name": "a", "mov_data": [null, [1], {"name": "m",
             "mov_bone_data": [false, {"name": "t", "frame_data": [1, [[2]], {"x": 1}]}]}]}],
             "texture_data": [0, {"name": "t", "contour_data": [1, {"vertex": 5}, {"vertex": [1, [],
             {"x": 1}]}]}]})",
         true},
        {"displays of every type and skin",
         R"({"armature_data": [{"name": "a", "version": 0.3, "bone_data": [{"name": "b", "display_data": [
             {"displayType": 5, "name": "n", "skin_data": [{"x": 1}]},
             {"displayType": -1, "plist": "p"}, {"displayType": "1", "name": "x.png"},
             {"displayType": 0.7, "name": "y.png", "skin_data": []},
             {"skin_data": [1, {"x": 4}]}, {"skin_data": [[{"x": 1}], {"x": 4}]},
             {"skin_data": [{"x": 1}, {"x": 2}], "name": 5}, {"skin_data": {"x": 1}},
             {"displayType": 2, "plist": "../up.plist"}, {"displayType": 2, "plist": "/abs.plist"},
             {"displayType": 2, "plist": ""}, {"displayType": 2, "plist": "in\u0000side.plist"},
             {"displayType": 1, "name": {"x": 1}}]}]},
             {"name": "c", "bone_data": [{"name": "d", "display_data": [{"displayType": 2,
             "plist": "../second.plist"}]}]}]})",
         true},
        {"movements: loops, scales and durations",
         R"({"animation_data": [{"name": "a", "mov_data": [
             {"name": "1", "lp": true}, {"name": "2", "lp": false}, {"name": "3", "lp": 1},
             {"name": "4", "lp": "yes"}, {"name": "5", "lp": null}, {"name": "6", "lp": {}},
             {"name": "7", "lp": []}, {"name": "8", "sc": 2}, {"name": "9", "sc": 2, "dr": 4},
             {"name": "10", "sc": 2, "dr": null}, {"name": "11", "sc": "2", "dr": 3},
             {"name": "12", "dr": 1e30, "to": -1e30, "drTW": 4294967296, "twE": -5},
             {"name": "1", "dr": 9}, {"name": 4}]}, {"name": "b"}]})",
         true},
        {"tracks and movements of one name",
         R"({"armature_data": [{"name": "a"}, {"name": "a", "version": 0.5}],
             "animation_data": [{"name": "a", "mov_data": [{"name": "m", "mov_bone_data": [
             {"name": "t", "dl": 0.5, "frame_data": [{"fi": 1}]}, {"name": "t", "dl": "x"},
             {"dl": 2}]}]}]})",
         true},
        {"content scales",
         R"({"content_scale": -2, "armature_data": [{"name": "a", "bone_data": [{"name": "b",
             "display_data": [{"skin_data": [{}]}]}]}], "animation_data": [{"name": "a", "mov_data": [
             {"name": "m", "mov_bone_data": [{"name": "b", "frame_data": [{"x": 0}, {"y": 1}]}]}]}]})",
         true},
        {"a content scale past the float range",
         R"({"content_scale": 1e300, "armature_data": [{"name": "a", "bone_data": [{"name": "b"}]}]})", true},
        {"a content scale of another type",
         R"({"content_scale": "2", "armature_data": [{"name": "a", "bone_data": [{"name": "b", "x": 1}]}]})",
         true},
        {"a content scale that is an object", R"({"content_scale": {"x": 2}, "armature_data": []})", true},
        {"sheets",
         R"({"config_file_path": ["a.plist", "../b.plist", "/c.plist", "d", "e\u0000f.png", 5, "g.plist"]})",
         true},
        {"sheets that stop at a list", R"({"config_file_path": ["a.plist", [1, "x"], "b.plist"]})", true},
        {"sheets that are no list", R"({"config_file_path": "a.plist"})", true},
        {"lists that are not lists",
         R"({"armature_data": {"name": "a"}, "animation_data": 3, "texture_data": "t",
             "zzz": [[[{"a": [1, {"b": {}}]}]]]})",
         true},
        {"escapes",
         R"({"armature_data": [{"n\u0061me": "\u00e9\ud83d\ude00\"\\", "bone_data": [{"name": "b\/c",
             "parent": "p\u0000q"}]}]})",
         true},
        {"numbers", R"({"texture_data": [{"name": "t", "width": 4294967296, "height": -0, "pX": -5,
             "pY": 18446744073709551615, "contour_data": [{"vertex": [{"x": 1e-320, "y": -9007199254740993}]}]}]})",
         true},
        {"text after the root", duoJson() + " trailing [", true},
        {"deep values skipped", R"({"unknown": )" + nested(200) + R"(, "armature_data": [{"name": "a"}]})",
         true},
        {"not JSON", "{\"armature_data\": [", true},
        {"empty", "", true},
        {"a root that is a list", "[{\"armature_data\": []}]", true},
        {"a root that is a number", "5", true},
        {"a number past the double range", R"({"armature_data": [{"name": "a", "version": 1e400}]})", true},
        {"a content scale after the armatures",
         R"({"armature_data": [{"name": "a", "bone_data": [{"name": "b", "x": 1}]}], "content_scale": 2})",
         false},
        {"a content scale after the animations", R"({"animation_data": [], "content_scale": 2})", false},
        {"a version after the bones",
         R"({"armature_data": [{"name": "a", "bone_data": [{"name": "b", "color": {"a": 1}}], "version": 1.1}]})",
         false},
        {"armatures after the animations", R"({"animation_data": [], "armature_data": [{"name": "a"}]})",
         false},
        {"values nested past the parser's depth",
         R"({"armature_data": [{"name": "a"}], "unknown": )" + nested(300) + "}", false},
    };
    for (const Case& c : cases) {
        // The first argument picks the reader: false for the document reader, whose result is the
        // reference, and true for the event reader.
        const JsonRead byDocument = readJsonWith(false, c.text);
        const JsonRead byEvents = readJsonWith(true, c.text);
        // Checked apart from the records, so that an event reader which gives up more often than
        // it should fails here instead of slipping into the branch for untouched results.
        EXPECT_EQ(byEvents.taken, c.taken) << c.what;
        if (byEvents.taken) {
            EXPECT_EQ(byEvents, byDocument)
                << c.what << "\nevents:" << byEvents.records << "\ndocument:" << byDocument.records;
        } else {
            // A document given up half way must leave no trace, even when armatures were read
            // before the member that stopped it. Otherwise reading the same text again with the
            // document reader would add to leftovers.
            EXPECT_EQ(byEvents, untouchedJsonRead()) << c.what;
        }
    }
}

// Damaged copies of the documents above: wherever the event reader reads one, it reads what the
// document reader reads.
TEST(JsonReadersTest, DamagedDocumentsReadAlikeOrFailAlike) {
    // Both seeds are documents that the event reader takes whole, so a difference found below
    // comes from the damage.
    const std::string seeds[] = {everyRecord(), duoJson()};
    // The fixed seed gives the same numbers on every run, so a failing text can be produced again.
    std::mt19937 random(7);
    // Characters that mean something in JSON: brackets, separators, quotes, parts of numbers, the
    // backslash, and the letters of null and true. They tend to give texts that are still nearly
    // valid, which random bytes seldom do.
    const char pieces[] = "{}[],:\"0-.e\\ nulltrue";
    int failed = 0;
    for (const std::string& seed : seeds) {
        // With two seeds this makes 600 damaged texts, the number the last check relies on.
        for (int round = 0; round < 300; ++round) {
            std::string text = seed;
            // Every fourth round also cuts the text at a random length, which may be 0. The loop
            // below therefore tests for an empty text, as a remainder by a size of 0 is undefined.
            if (round % 4 == 0) text.resize(random() % text.size());
            // One to three characters are overwritten, possibly the same one twice. The length
            // does not change any more from here on.
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < changes && !text.empty(); ++i)
                text[random() % text.size()] =
                    round % 2 ? pieces[random() % (sizeof(pieces) - 1)] : static_cast<char>(random() % 256);
            const JsonRead byDocument = readJsonWith(false, text);
            const JsonRead byEvents = readJsonWith(true, text);
            // Counts failures of the document reader only, since it reads every text while the
            // event reader may decline some.
            failed += byDocument.failed;
            if (byEvents.taken)
                EXPECT_EQ(byEvents, byDocument) << text;
            else
                EXPECT_EQ(byEvents, untouchedJsonRead()) << text;
        }
    }
    // The damage breaks most documents, but not all.
    EXPECT_GT(failed, 0);
    // At least one of the 600 texts must still be read. If all failed, the comparison above would
    // show only that the readers fail alike, not that they agree on records.
    EXPECT_LT(failed, 600);
}

using JsonPoseTest = ArmatureTest;

// The fixture read by each reader into the cache plays to the same pose: bone by bone the same
// world record and matrix at frame 5 of the walk, the body half way from x 16 to x 36.
TEST_F(JsonPoseTest, ArmaturesFromEitherReaderTakeTheSamePose) {
    // Loaded once before the loop, so both armatures are built with the same sheet in place.
    loadSheet();
    std::vector<std::vector<float>> poses;
    // The event reader goes first, so poses[0] is its pose and poses[1] the document reader's.
    for (const bool events : {true, false}) {
        ParseContext context;
        context.filename = path("duo.json");
        const std::string text = duoJson();
        // The event reader reports whether it took the text. Without this check a refusal would
        // only show later, as an armature that cannot be created.
        if (events)
            ASSERT_TRUE(readJsonEvents(text.data(), text.size(), &context));
        else
            readJsonDocument(text.data(), text.size(), &context);
        Armature* armature = keep(Armature::create("duo"));
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("walk");
        // Pausing on a set frame makes the pose independent of elapsed time, so the two passes can
        // be compared exactly.
        armature->getAnimation()->gotoAndPause(5);
        // Holds 44 floats in the end: for each of the two bones, 6 from the world record and 16
        // from the matrix.
        std::vector<float> pose;
        for (const char* name : {"body", "arm"}) {
            const Bone* bone = armature->getBone(name);
            ASSERT_NE(bone, nullptr);
            const BaseData& world = *bone->getWorldInfo();
            pose.insert(pose.end(), {world.x, world.y, world.skewX, world.skewY, world.scaleX, world.scaleY});
            // Kept in a local so that both pointers passed to insert on the next line refer to the
            // same living matrix.
            const Mat4 matrix = bone->getNodeToArmatureTransform();
            pose.insert(pose.end(), matrix.m, matrix.m + 16);
        }
        poses.push_back(pose);
        // Fixed positions catch what the comparison of the two poses cannot: both readers making
        // the same mistake.
        EXPECT_FLOAT_EQ(armature->getBone("body")->getWorldInfo()->x, 26);
        EXPECT_FLOAT_EQ(armature->getBone("arm")->getWorldInfo()->y, 44);
        // Takes this pass's records out of the cache under the file name set above. If they
        // stayed, the second armature could be built from what the first reader left, and the
        // comparison would prove nothing.
        cache()->removeArmatureFileInfo(context.filename);
    }
    // Compares the floats without any tolerance: the same records must go through the same
    // arithmetic to the same bits of pose.
    EXPECT_EQ(poses[0], poses[1]);
}

// Goes through DataReaderHelper instead of calling one reader, so it covers the entry point that
// callers use, whichever reader ends up with the text.
TEST_F(JsonPoseTest, ADamagedFileFailsWithNothingAdded) {
    const std::string text = duoJson();
    // Cuts at a third, at half and just before the end. The last is the hardest, as nearly all the
    // records have been seen by the time the text breaks off.
    for (const size_t length : {text.size() / 3, text.size() / 2, text.size() - 2}) {
        // A new context for each length, so that a failed flag left from the cut before cannot
        // satisfy the check.
        ParseContext context;
        context.filename = "cut.json";
        DataReaderHelper::parseJsonData(text.substr(0, length), &context);
        EXPECT_TRUE(context.failed) << length;
        // The cache is not cleared between lengths, so records left behind by one cut would also
        // show at the next. A partly read file must add neither armatures nor animations.
        EXPECT_TRUE(cache()->getArmatureDatas().empty()) << length;
        EXPECT_TRUE(cache()->getAnimationDatas().empty()) << length;
        // The file name must not be registered either, though the context carried it into the
        // call.
        EXPECT_FALSE(cache()->hasRelativeData("cut.json")) << length;
    }
}

} // namespace
} // namespace kite::studio::test
