/*
 * Checks how spSkeletonJson turns JSON into skeleton data: one rich document is read and compared
 * value by value, a table of broken ones must each give null with an error, and draw order offsets
 * are followed into full permutations. Most tests go through the fixture's read(), which uses the
 * test atlas and keeps the error in lastError. The last one makes its own reader to leave the
 * atlas out.
 */
#include "RuntimeFixture.h"

#include "skeleton/runtime/Animation.h"

#include <string>
#include <vector>

namespace spine::test {
namespace {

// Mixes what the reader keeps with what it must pass over without failing: an unknown bone key, a
// mesh attachment and a shear timeline. It also covers both ways of naming a region, by "name" and
// by "path", and both ways of marking a slot additive.
const std::string kGood = R"({
  "skeleton": { "hash": "x", "spine": "any" },
  "bones": [
    { "name": "root", "unknown": [1, 2, 3] },
    { "name": "arm", "parent": "root", "length": 10, "x": 2, "y": 3, "rotation": 90,
      "scaleX": 2, "scaleY": 0.5, "inheritScale": false, "inheritRotation": false }
  ],
  "slots": [
    { "name": "hand", "bone": "arm", "color": "ff800040", "attachment": "box" },
    { "name": "glow", "bone": "root", "blend": "additive" },
    { "name": "old-glow", "bone": "root", "additive": true }
  ],
  "skins": {
    "default": {
      "hand": {
        "box": { "name": "white", "x": 1, "y": 2, "width": 16, "height": 8, "rotation": 0 },
        "mesh": { "type": "mesh", "vertices": [] }
      }
    },
    "blue": { "hand": { "box": { "path": "red", "width": 4, "height": 4 } } }
  },
  "events": { "hit": { "int": 3, "float": 0.5, "string": "ouch" } },
  "animations": {
    "walk": {
      "bones": { "arm": {
        "rotate": [ { "time": 0, "angle": 0 }, { "time": 2, "angle": 90, "curve": [0.25, 0, 0.75, 1] } ],
        "translate": [ { "time": 0.5, "x": 4, "y": 6 } ],
        "shear": [ { "time": 9 } ]
      } },
      "events": [ { "time": 1, "name": "hit" }, { "time": 1.5, "name": "hit", "int": 9 } ]
    }
  }
})";

TEST_F(RuntimeTest, SkeletonJsonReadsTheSubset) {
    // The scale of 2 doubles lengths and positions, so the arm's 10, 2 and 3 become 20, 4 and 6.
    // Its rotation and scale factors stay as written.
    auto data = read(kGood, 2);
    ASSERT_NE(data, nullptr) << lastError;
    ASSERT_EQ(data->bones.size(), 2u);
    const spBoneData& arm = *data->bones[1];
    EXPECT_EQ(arm.parent, data->bones[0].get());
    EXPECT_FLOAT_EQ(arm.length, 20);
    EXPECT_FLOAT_EQ(arm.x, 4);
    EXPECT_FLOAT_EQ(arm.y, 6);
    EXPECT_FLOAT_EQ(arm.rotation, 90);
    EXPECT_FLOAT_EQ(arm.scaleX, 2);
    EXPECT_FALSE(arm.inheritScale);
    EXPECT_FALSE(arm.inheritRotation);

    ASSERT_EQ(data->slots.size(), 3u);
    const spSlotData& hand = *data->slots[0];
    EXPECT_EQ(hand.boneData, &arm);
    // Colours are hex pairs in the order red, green, blue, alpha. In "ff800040" green is 0x80 =
    // 128 and alpha 0x40 = 64.
    EXPECT_FLOAT_EQ(hand.g, 128.0f / 255);
    EXPECT_FLOAT_EQ(hand.a, 64.0f / 255);
    EXPECT_EQ(hand.attachmentName, "box");
    EXPECT_FALSE(hand.additiveBlending);
    EXPECT_TRUE(data->slots[1]->additiveBlending);
    EXPECT_TRUE(data->slots[2]->additiveBlending);

    // Only region attachments are kept; sizes and positions scale.
    ASSERT_NE(data->defaultSkin, nullptr);
    EXPECT_EQ(data->defaultSkin->attachments.size(), 1u);
    // Skin entries are found by slot index and name, and 0 is the index of "hand".
    auto* box = static_cast<spRegionAttachment*>(data->defaultSkin->getAttachment(0, "box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rendererObject, atlas->findRegion("white"));
    // After scaling the box is 32 x 16 and centred on (2, 4). Its corners therefore lie at x = 2 -
    // 16 = -14 and 2 + 16 = 18, and at y = 4 - 8 = -4 and 4 + 8 = 12.
    EXPECT_FLOAT_EQ(box->width, 32);
    EXPECT_FLOAT_EQ(box->x, 2);
    // Corners 1 bottom-left .. 4 bottom-right, and the uvs in that order.
    const float offsets[8] = {-14, -4, -14, 12, 18, 12, 18, -4};
    // "white" covers 16 of the page's 64 texels each way, so its edges are at 0 and 0.25. The
    // page's v grows downwards, which gives the bottom corners 0.25 and the top ones 0.
    const float uvs[8] = {0, 0.25f, 0, 0, 0.25f, 0, 0.25f, 0.25f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(box->offset[i], offsets[i]) << i;
        EXPECT_FLOAT_EQ(box->uvs[i], uvs[i]) << i;
    }
    spSkin* blue = data->findSkin("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(static_cast<spRegionAttachment*>(blue->getAttachment(0, "box"))->rendererObject,
              atlas->findRegion("red"));

    const spEventData* hit = data->findEvent("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->intValue, 3);
    EXPECT_EQ(hit->stringValue, "ouch");

    const spAnimation* walk = data->findAnimation("walk");
    ASSERT_NE(walk, nullptr);
    // The last rotate key sets the duration. The key at 9 belongs to the skipped shear timeline
    // and must not stretch it.
    EXPECT_FLOAT_EQ(walk->duration, 2);
    EXPECT_EQ(walk->timelines.size(), 3u); // rotate, translate, events; shear is skipped
    const auto* events = dynamic_cast<const spEventTimeline*>(walk->timelines.back().get());
    ASSERT_NE(events, nullptr);
    // A keyed event starts from the values of its definition and replaces only what the key gives.
    // The first keeps 3, while the second has its own 9 but still the string "ouch".
    EXPECT_EQ(events->events[0]->intValue, 3);
    EXPECT_EQ(events->events[1]->intValue, 9);
    EXPECT_EQ(events->events[1]->stringValue, "ouch");
}

// The bone cases share one rule: a parent must be listed before its child. That alone rules out
// loops and a bone that is its own parent.
TEST_F(RuntimeTest, SkeletonJsonRefusesMalformedData) {
    // "s" has index 0 and "t" index 1. The draw order cases below count on there being exactly
    // these two slots.
    const std::string slot =
        R"("slots": [ { "name": "s", "bone": "root" }, { "name": "t", "bone": "root" } ])";
    const std::string bones = R"("bones": [ { "name": "root" } ])";
    // Wraps the body in an otherwise valid document with a bone, two slots and an event "e", so
    // that only the body can be the reason for a refusal.
    const auto withAnimation = [&](const std::string& body) {
        return "{" + bones + "," + slot + R"(, "events": { "e": {} }, "animations": { "a": )" + body + "}}";
    };
    // With two slots the valid draw positions are 0 and 1. "t" moved by 1 lands on 2, "s" moved by
    // -1 lands on -1, and in the collision both land on 1. The case out of slot order would give a
    // valid permutation, with "t" at 0 and "s" at 1, but is refused because the entries must
    // follow the order of the slots. The value 1e300 is valid JSON but too large for a float.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{ bones: "},
        {"not an object", "[1, 2]"},
        {"truncated", kGood.substr(0, kGood.size() / 2)},
        {"bones not an array", R"({ "bones": {} })"},
        {"bone without name", R"({ "bones": [ { "x": 1 } ] })"},
        {"duplicate bone", R"({ "bones": [ { "name": "a" }, { "name": "a" } ] })"},
        {"parent after child", R"({ "bones": [ { "name": "a", "parent": "b" }, { "name": "b" } ] })"},
        {"bone its own parent", R"({ "bones": [ { "name": "a", "parent": "a" } ] })"},
        {"parent loop", R"({ "bones": [ { "name": "a", "parent": "b" }, { "name": "b", "parent": "a" } ] })"},
        {"number as text", R"({ "bones": [ { "name": "a", "x": "1" } ] })"},
        {"number out of range", R"({ "bones": [ { "name": "a", "x": 1e300 } ] })"},
        {"slot without bone", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "nope" } ] })"},
        {"bad colour",
         "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "color": "ff00zz00" } ] })"},
        {"short colour", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "color": "fff" } ] })"},
        {"skin of an unknown slot", "{" + bones + "," + slot + R"(, "skins": { "default": { "x": {} } } })"},
        {"region missing from the atlas",
         "{" + bones + "," + slot + R"(, "skins": { "default": { "s": { "a": { "name": "gone" } } } } })"},
        {"absolute attachment path",
         "{" + bones + "," + slot + R"(, "skins": { "default": { "s": { "a": { "path": "/white" } } } } })"},
        {"attachment path with ..",
         "{" + bones + "," + slot +
             R"(, "skins": { "default": { "s": { "a": { "path": "../white" } } } } })"},
        {"timeline of an unknown bone", withAnimation(R"({ "bones": { "x": { "rotate": [] } } })")},
        {"timeline of an unknown slot", withAnimation(R"({ "slots": { "x": { "color": [] } } })")},
        {"frame without time", withAnimation(R"({ "bones": { "root": { "rotate": [ { "angle": 1 } ] } } })")},
        {"negative time", withAnimation(R"({ "bones": { "root": { "rotate": [ { "time": -1 } ] } } })")},
        {"times out of order",
         withAnimation(R"({ "bones": { "root": { "translate": [ { "time": 1 }, { "time": 0.5 } ] } } })")},
        {"unknown event", withAnimation(R"({ "events": [ { "time": 0, "name": "f" } ] })")},
        {"event int not integral",
         withAnimation(R"({ "events": [ { "time": 0, "name": "e", "int": 1.5 } ] })")},
        {"draw order off the end",
         withAnimation(R"({ "drawOrder": [ { "time": 0, "offsets": [ { "slot": "t", "offset": 1 } ] } ] })")},
        {"draw order before the start",
         withAnimation(
             R"({ "drawOrder": [ { "time": 0, "offsets": [ { "slot": "s", "offset": -1 } ] } ] })")},
        {"draw order collision",
         withAnimation(R"({ "drawOrder": [ { "time": 0, "offsets": [ { "slot": "s", "offset": 1 },
                          { "slot": "t", "offset": 0 } ] } ] })")},
        {"draw order offsets out of slot order",
         withAnimation(R"({ "drawOrder": [ { "time": 0, "offsets": [ { "slot": "t", "offset": -1 },
                          { "slot": "s", "offset": 1 } ] } ] })")},
        {"draw order of an unknown slot",
         withAnimation(R"({ "drawOrder": [ { "time": 0, "offsets": [ { "slot": "u", "offset": 0 } ] } ] })")},
        {"duplicate animation", "{" + bones + R"(, "animations": { "a": {}, "a": {} } })"},
    };
    for (const auto& [name, json] : cases) {
        EXPECT_EQ(read(json), nullptr) << name;
        // Every read uses a new reader, so the message must come from this case and cannot be left
        // over from the one before.
        EXPECT_FALSE(lastError.empty()) << name;
    }
}

// An entry moves its slot by the offset from its setup index, and the slots not mentioned fill the
// free positions in their old order. At time 1 "a" goes from 0 to 2, and b, c and d take 0, 1 and
// 3, which gives 1, 2, 0, 3. At time 2 "b" goes to 0 and "c" to 3, leaving 1 and 2 for "a" and
// "d".
TEST_F(RuntimeTest, SkeletonJsonDrawOrderOffsetsMakePermutations) {
    // The key is spelt "draworder" here and "drawOrder" in the refused cases, and the reader has
    // to take both.
    const std::string json = R"({ "bones": [ { "name": "root" } ],
      "slots": [ { "name": "a", "bone": "root" }, { "name": "b", "bone": "root" },
                 { "name": "c", "bone": "root" }, { "name": "d", "bone": "root" } ],
      "animations": { "shuffle": { "draworder": [
        { "time": 0 },
        { "time": 1, "offsets": [ { "slot": "a", "offset": 2 } ] },
        { "time": 2, "offsets": [ { "slot": "b", "offset": -1 }, { "slot": "c", "offset": 1 } ] } ] } } })";
    auto data = read(json);
    ASSERT_NE(data, nullptr) << lastError;
    // A cast to a reference throws on the wrong type, so another kind of timeline fails the test
    // here.
    const auto& timeline =
        dynamic_cast<const spDrawOrderTimeline&>(*data->findAnimation("shuffle")->timelines[0]);
    ASSERT_EQ(timeline.orders.size(), 3u);
    // A frame without offsets is stored as an empty list and not as 0, 1, 2, 3.
    EXPECT_TRUE(timeline.orders[0].empty());
    EXPECT_EQ(timeline.orders[1], (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(timeline.orders[2], (std::vector<int>{1, 0, 3, 2}));
}

TEST_F(RuntimeTest, SkeletonJsonWithoutAtlasRefusesRegions) {
    // Without an atlas there is nowhere to look up a region, so a document with a region
    // attachment is refused.
    spSkeletonJson reader(nullptr);
    const std::string json =
        R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
      "skins": { "default": { "s": { "white": {} } } } })";
    EXPECT_EQ(reader.readSkeletonData(json.data(), json.size()), nullptr);
    // No read hook is installed, so the file cannot be read. The reader is the same one that has
    // just failed, and the exact match below shows that the new error replaces the old one.
    EXPECT_EQ(reader.readSkeletonDataFile("missing.json"), nullptr);
    EXPECT_EQ(reader.error, "cannot read missing.json");
}

} // namespace
} // namespace spine::test
