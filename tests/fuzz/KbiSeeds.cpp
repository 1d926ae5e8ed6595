/*
 * Builds four seed inputs in memory and writes each to its own file. Small node trees are
 * assembled into documents, and the documents' bytes are joined with the separator that the fuzz
 * target splits on. The seeds go from a plain tree of varied property kinds, through sequences
 * with keyframes and controller fields, to documents that embed one another. The scripted seed
 * starts as a copy of the animated one, so a change to the animated document reaches both.
 */
#include "KbiFuzz.h"

#include "kit/KbiWriter.h"

#include <fstream>

namespace kite::fuzz {

namespace {

using test::KbiDocument;
using test::KbiField;
using test::KbiNode;
namespace kbi = test::kbi;

// The arguments are taken by value and moved into the node. A caller that only wants another class
// name has to pass {} for the children first.
test::KbiNode node(std::vector<test::KbiProperty> properties, std::vector<KbiNode> children = {},
                   const std::string& className = "CCNode") {
    KbiNode made;
    made.className = className;
    made.properties = std::move(properties);
    made.children = std::move(children);
    return made;
}

// The position in parts decides a document's role: the first is the top document, and parts[1] is
// read back as "1.kbi". A single document is written without a separator.
void write(const std::filesystem::path& folder, const std::string& name,
           const std::vector<KbiDocument>& parts) {
    std::string bytes;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) bytes += kKbiPartSeparator;
        // Kept in a local so that begin() and end() belong to the same vector.
        std::vector<uint8_t> part = parts[i].bytes();
        bytes.append(part.begin(), part.end());
    }
    std::filesystem::create_directories(folder);
    // Binary mode keeps bytes that look like line ends unchanged. The temporary stream is closed
    // at the end of the statement.
    std::ofstream(folder / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void writeKbiSeeds(const std::filesystem::path& folder) {
    KbiDocument plain;
    plain.root =
        node({kbi::position("position", 10, 20, 1), kbi::size("contentSize", 50, 50, 1),
              kbi::scaleLock("scale", 1.5f, 1, 1), kbi::degrees("rotation", 30), kbi::integer("tag", 3),
              kbi::check("visible", true), kbi::floatValue("speed", 2.5f), kbi::string("name", "n")},
             {node({kbi::color3("color", 255, 0, 0), kbi::byteValue("opacity", 128),
                    kbi::blendFunc("blendFunc", 1, 771)},
                   {}, "CCLayerColor"),
              node({kbi::text("string", "hi"), kbi::fontTTF("fontName", "Arial"),
                    kbi::floatScale("fontSize", 12, 0), kbi::integerLabeled("horizontalAlignment", 1),
                    kbi::size("dimensions", 100, 20)},
                   {}, "CCLabelTTF"),
              node({kbi::flip("flip", true, false), kbi::spriteFrame("displayFrame", "", "missing.png")}, {},
                   "CCSprite"),
              node({kbi::string("title|1", "ok"), kbi::check("zoomOnTouchDown", true),
                    kbi::blockControl("ccControl", "onTap", 2, 32)},
                   {}, "CCControlButton"),
              node({kbi::floatVar("life", 1, 0.5f), kbi::color4FVar("startColor", {1, 0, 0, 1, 0, 0, 0, 0}),
                    kbi::integer("totalParticles", 10)},
                   {}, "CCParticleSystemQuad")});
    write(folder, "plain.kbi", {plain});

    KbiDocument animated;
    animated.sequences.push_back({1, "intro", 0, 1, {{0.5f, "onStart", 1}}, {{0.25f, "boom.wav"}}});
    animated.sequences.push_back({0.5f, "outro", 1, -1, {}, {}});
    animated.autoPlaySequenceId = 0;
    // The root has a plain value for each of the four properties that the tracks below animate.
    animated.root = node({kbi::position("position", 0, 0), kbi::degrees("rotation", 0),
                          kbi::byteValue("opacity", 255), kbi::check("visible", true)});
    // The values of a keyframe match the property: one float for rotation, two for position, a
    // flag for visible and a byte for opacity. Rotation, for example, goes from 0 to 90. The
    // visible track has a single keyframe, the others two.
    animated.root.animated.push_back(
        {0,
         {{"rotation", 5, {{0, 1, 0, {KbiField::f(0)}}, {1, 2, 2, {KbiField::f(90)}}}},
          {"position",
           0,
           {{0, 1, 0, {KbiField::f(0), KbiField::f(0)}}, {1, 14, 0, {KbiField::f(9), KbiField::f(9)}}}},
          {"visible", 9, {{0.5f, 0, 0, {KbiField::flag(false)}}}},
          {"opacity", 12, {{0, 1, 0, {KbiField::b(0)}}, {1, 1, 0, {KbiField::b(255)}}}}}});
    write(folder, "animated.kbi", {animated});

    // A copy, so the changes below leave the animated document alone.
    KbiDocument scripted = animated;
    scripted.jsControlled = true;
    scripted.root.jsController = "Controller";
    scripted.root.children.push_back(node({kbi::block("block", "onTap", 1)}, {}, "CCMenuItemImage"));
    // back() is the child just added. Its controller name is set empty on purpose beside the
    // root's "Controller", so both cases occur in one document.
    scripted.root.children.back().jsController = "";
    scripted.root.children.back().assignmentType = 2;
    scripted.root.children.back().memberName = "item";
    write(folder, "scripted.kbi", {scripted});

    KbiDocument outer;
    KbiNode holder = node({kbi::kbFile("kbFile", "1"), kbi::position("position", 5, 5)}, {}, "KBFile");
    // The holder and the root of the inner document both carry an anchorPoint, with different
    // values: 0.5, 0.5 here and 0, 0 there.
    holder.extraProperties = {kbi::point("anchorPoint", 0.5f, 0.5f)};
    outer.root = node({}, {holder, node({kbi::kbFile("kbFile", "2")}, {}, "KBFile")});
    KbiDocument inner;
    inner.root = node({kbi::integer("tag", 1)}, {node({kbi::kbFile("kbFile", "2")}, {}, "KBFile")});
    inner.root.extraProperties = {kbi::point("anchorPoint", 0, 0)};
    KbiDocument loop;
    // This document is third in the write call below and so has number 2, the number it embeds: it
    // refers to itself. The outer document reaches it directly and also through inner, number 1.
    // Reordering the parts would break these references.
    loop.root = node({}, {node({kbi::kbFile("kbFile", "2")}, {}, "KBFile")});
    write(folder, "embedded.kbi", {outer, inner, loop});
}

} // namespace kite::fuzz
