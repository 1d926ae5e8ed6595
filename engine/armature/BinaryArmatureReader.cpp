// Armature binary: the JSON form's keys as a node tree of value texts, some records read by the
// position of their children (each position checked against the child count).
#include "armature/DataReaderHelper.h"
#include "armature/RecordArena.h"
#include "document/StudioBinaryLoader.h"
#include "math/DecimalText.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite::studio {
namespace {

// A nullable view of one node that owns neither the node nor the loader, so both must outlive it.
// A missing node reads as no children, empty texts and zero numbers, which lets the readers chain
// child calls without checking each step.
class Tree {
public:
    Tree(const stExpStudioNode* node, const StudioBinaryLoader* loader) : _node(node), _loader(loader) {}

    explicit operator bool() const { return _node != nullptr; }
    int count() const { return _node ? _node->getChildNum(_loader) : 0; }
    Tree child(int index) const {
        // An index outside the list gives the null view, so a record with too few children falls
        // back to empty values.
        if (index < 0 || index >= count()) return Tree(nullptr, _loader);
        return Tree(_node->getChildArray(_loader) + index, _loader);
    }
    const char* name() const { return _node ? _node->getName(_loader) : ""; }
    const char* value() const { return _node ? _node->getValue(_loader) : ""; }
    int type() const { return _node ? _node->getType(_loader) : 0; }
    bool is(const char* key) const { return _node && std::strcmp(name(), key) == 0; }
    float asFloat() const { return static_cast<float>(utils::atof(value())); }
    // Text that does not start with a number gives 0.
    int asInt() const { return std::atoi(value()); }

    template <typename Each>
    void forChildren(Each each) const {
        for (int i = 0; i < count(); ++i) each(child(i));
    }

private:
    const stExpStudioNode* _node;
    const StudioBinaryLoader* _loader;
};

// Walks the tree top down, one method for each kind of record, and hands the results to
// DataReaderHelper. The context carries state between records: the content scale and data version
// read earlier decide how later ones are interpreted, so the order of keys matters.
class BinaryReader {
public:
    explicit BinaryReader(ParseContext* context) : _context(context) {}

    void read(const Tree& root) {
        // Starts neutral, so that a scale left in the context by an earlier parse does not apply.
        // A content_scale key affects only the records that come after it in the tree.
        _context->contentScale = 1.0f;
        root.forChildren([&](const Tree& key) {
            if (key.is("content_scale")) {
                _context->contentScale = key.asFloat();
            } else if (key.is("armature_data")) {
                key.forChildren(
                    [&](const Tree& e) { DataReaderHelper::insertArmature(readArmature(e), _context); });
            } else if (key.is("animation_data")) {
                key.forChildren(
                    [&](const Tree& e) { DataReaderHelper::insertAnimation(readAnimation(e), _context); });
            } else if (key.is("texture_data")) {
                key.forChildren(
                    [&](const Tree& e) { DataReaderHelper::insertTexture(readTexture(e), _context); });
            }
        });
        if (!DataReaderHelper::autoLoadsSheets(_context)) return;
        // A second pass, so sheets are added only once all the armatures, animations and textures
        // of this tree have been inserted, wherever the paths stand among the keys.
        root.forChildren([&](const Tree& key) {
            if (key.is("config_file_path"))
                key.forChildren(
                    [&](const Tree& sheet) { DataReaderHelper::addSheet(sheet.value(), _context); });
        });
    }

private:
    ArmatureData* readArmature(const Tree& record) {
        auto* armature = new ArmatureData();
        // The fields below are taken by position, up to child 3, so four children are the least a
        // full record can have.
        if (record.count() < 4) {
            DataReaderHelper::note(_context, "an armature record has fewer than 4 children; skipped");
            return armature;
        }
        armature->dataVersion = record.child(1).asFloat();
        // Stored before the bones are read, because readTransform chooses the colour layout by it.
        // Animation frames read later compare against the same context value.
        _context->dataVersion = armature->dataVersion;
        armature->name = record.child(2).value();
        record.child(3).forChildren(
            [&](const Tree& e) { adoptRecord(armature, &ArmatureData::addBoneData, readBone(e)); });
        return armature;
    }

    // The record is flagged as coloured even when the node does not have the expected shape; its
    // components then keep the values they had. The order is alpha first, then red, green and
    // blue.
    void readColour(BaseData& record, const Tree& colour) {
        record.isUseColorInfo = true;
        if (colour.type() != 3 || colour.count() != 4) return;
        record.a = colour.child(0).asInt();
        record.r = colour.child(1).asInt();
        record.g = colour.child(2).asInt();
        record.b = colour.child(3).asInt();
    }

    // Position, skew and scale: false for another key.
    bool readPlacement(BaseData& record, const Tree& key) const {
        // Only positions take the content scale: at 0.5 an x of 40 becomes 20, while skews and
        // scales are stored as written.
        if (key.is("x"))
            record.x = key.asFloat() * _context->contentScale;
        else if (key.is("y"))
            record.y = key.asFloat() * _context->contentScale;
        else if (key.is("kX"))
            record.skewX = key.asFloat();
        else if (key.is("kY"))
            record.skewY = key.asFloat();
        else if (key.is("cX"))
            record.scaleX = key.asFloat();
        else if (key.is("cY"))
            record.scaleY = key.asFloat();
        else
            return false;
        return true;
    }

    // Shared by bones and frames. From version 1.1 the colour is found by its key; before that it
    // is the first child, recognised by having children of its own.
    void readTransform(BaseData& record, const Tree& tree) {
        tree.forChildren([&](const Tree& key) {
            if (readPlacement(record, key)) return;
            if (key.is("z"))
                record.zOrder = key.asInt();
            else if (key.is("color") && _context->dataVersion >= 1.1f)
                readColour(record, key);
        });
        // On an empty record child(0) is the null view with a count of 0, so no colour is read.
        if (_context->dataVersion < 1.1f && tree.child(0).count() > 0) readColour(record, tree.child(0));
    }

    BoneData* readBone(const Tree& tree) {
        auto* bone = new BoneData();
        // Fills the fields inherited from BaseData; the loop below then goes over the same keys
        // again for those only a bone has.
        readTransform(*bone, tree);
        tree.forChildren([&](const Tree& key) {
            if (key.is("name"))
                bone->name = key.value();
            else if (key.is("parent"))
                bone->parentName = key.value();
            else if (key.is("display_data"))
                key.forChildren(
                    [&](const Tree& e) { adoptRecord(bone, &BoneData::addDisplayData, readDisplay(e)); });
        });
        return bone;
    }

    // The kind is read from the second child, and a record without it there gives null. Each kind
    // keeps its name elsewhere: an armature in the record's own value, a particle under a plist
    // key, a sprite in the first child's value.
    DisplayData* readDisplay(const Tree& tree) {
        const Tree kind = tree.child(1);
        if (!kind.is("displayType")) return nullptr;
        const int type = kind.asInt();
        DisplayData* display = nullptr;
        if (type == CS_DISPLAY_ARMATURE) {
            display = new ArmatureDisplayData();
            display->displayName = tree.value();
        } else if (type == CS_DISPLAY_PARTICLE) {
            display = new ParticleDisplayData();
            tree.forChildren([&](const Tree& key) {
                if (key.is("plist")) DataReaderHelper::setParticleFile(display, key.value(), _context);
            });
        } else {
            // Any other type number also becomes sprite data, but without a name or skin.
            auto* sprite = new SpriteDisplayData();
            display = sprite;
            if (type == CS_DISPLAY_SPRITE) {
                sprite->displayName = tree.child(0).value();
                // The skin placement lies two levels down, in the first child of child 2. If
                // either level is absent the loop runs zero times and skinData keeps its defaults.
                tree.child(2).child(0).forChildren(
                    [&](const Tree& key) { readPlacement(sprite->skinData, key); });
            }
        }
        // Set last, so the number from the data stands over whatever the constructor chose.
        display->displayType = type;
        return display;
    }

    AnimationData* readAnimation(const Tree& tree) {
        auto* animation = new AnimationData();
        tree.forChildren([&](const Tree& key) {
            if (key.is("name"))
                animation->name = key.value();
            else if (key.is("mov_data"))
                key.forChildren([&](const Tree& e) {
                    adoptRecord(animation, &AnimationData::addMovement, readMovement(e));
                });
        });
        return animation;
    }

    MovementData* readMovement(const Tree& tree) {
        auto* movement = new MovementData();
        // A movement without an sc key plays at scale 1.
        movement->scale = 1.0f;
        // Keys may come in any order and unknown ones are passed over. The loop flag is true only
        // for the exact text 1, so a word such as true leaves it off.
        tree.forChildren([&](const Tree& key) {
            if (key.is("name"))
                movement->name = key.value();
            else if (key.is("lp"))
                movement->loop = std::strcmp(key.value(), "1") == 0;
            else if (key.is("dr"))
                movement->duration = key.asInt();
            else if (key.is("to"))
                movement->durationTo = key.asInt();
            else if (key.is("drTW"))
                movement->durationTween = key.asInt();
            else if (key.is("sc"))
                movement->scale = key.asFloat();
            else if (key.is("twE"))
                movement->tweenEasing = key.asInt();
            else if (key.is("mov_bone_data"))
                key.forChildren([&](const Tree& e) {
                    adoptRecord(movement, &MovementData::addMovementBoneData, readMovementBone(e));
                });
        });
        return movement;
    }

    MovementBoneData* readMovementBone(const Tree& tree) {
        auto* track = new MovementBoneData();
        tree.forChildren([&](const Tree& key) {
            if (key.is("name"))
                track->name = key.value();
            else if (key.is("dl"))
                track->delay = key.asFloat();
            else if (key.is("frame_data"))
                key.forChildren(
                    [&](const Tree& e) { DataReaderHelper::addFrame(track, readFrame(e), _context); });
        });
        // Waits until the whole key loop is done, so the track has all its frames, whichever place
        // frame_data had among the keys.
        DataReaderHelper::finishTrack(track, _context);
        return track;
    }

    // Timing depends on the data version: below 0.3 a frame carries its own duration in dr, from
    // 0.3 on its position in fi. The key that does not belong to the version is ignored, leaving
    // that field at its default.
    FrameData* readFrame(const Tree& tree) {
        auto* frame = new FrameData();
        readTransform(*frame, tree);
        tree.forChildren([&](const Tree& key) {
            if (key.is("twE"))
                frame->tweenEasing = key.asInt();
            else if (key.is("dI"))
                frame->displayIndex = key.asInt();
            else if (key.is("bd_src"))
                frame->blendFunc.src = static_cast<GLenum>(key.asInt());
            else if (key.is("bd_dst"))
                frame->blendFunc.dst = static_cast<GLenum>(key.asInt());
            else if (key.is("tweenFrame"))
                frame->isTween = std::strcmp(key.value(), "1") == 0;
            else if (key.is("evt"))
                frame->eventName = key.value();
            else if (key.is("dr") && _context->dataVersion < 0.3f)
                frame->duration = key.asInt();
            else if (key.is("fi") && _context->dataVersion >= 0.3f)
                frame->frameIndex = key.asInt();
            else if (key.is("twEP")) {
                // Gathered first because setEasingParams takes one contiguous array and its
                // length. With no children that length is 0.
                std::vector<float> params;
                key.forChildren([&](const Tree& p) { params.push_back(p.asFloat()); });
                frame->setEasingParams(params.data(), static_cast<int>(params.size()));
            }
        });
        return frame;
    }

    // Sizes and pivots are stored as written; unlike the positions in readPlacement they do not
    // take the content scale.
    TextureData* readTexture(const Tree& tree) {
        auto* texture = new TextureData();
        tree.forChildren([&](const Tree& key) {
            if (key.is("name"))
                texture->name = key.value();
            else if (key.is("width"))
                texture->width = key.asFloat();
            else if (key.is("height"))
                texture->height = key.asFloat();
            else if (key.is("pX"))
                texture->pivotX = key.asFloat();
            else if (key.is("pY"))
                texture->pivotY = key.asFloat();
            else if (key.is("contour_data"))
                key.forChildren([&](const Tree& e) {
                    auto* contour = new ContourData();
                    const Tree vertices = e.child(0);
                    if (vertices.is("vertex"))
                        for (int i = vertices.count(); i-- > 0;) {
                            const Tree vertex = vertices.child(i);
                            contour->addVertex(
                                kite::Vec2(vertex.child(0).asFloat(), vertex.child(1).asFloat()));
                        }
                    // Runs whether or not the first child was a vertex list, so a contour can be
                    // added with no vertices.
                    adoptRecord(texture, &TextureData::addContourData, contour);
                });
        });
        return texture;
    }

    ParseContext* _context;
};

} // namespace

// Failure is reported only through the context's failed flag: bytes that do not load, a missing
// root or a root of another type all stop before any record is inserted. The loader is a local
// that the tree views point into, so reading has to finish within this call.
void DataReaderHelper::parseBinaryData(const std::string& bytes, ParseContext* context) {
    RecordArena arena;
    StudioBinaryLoader loader;
    if (!loader.loadBinaryBuffer(bytes.data(), bytes.size()) || !loader.getRootNode()) {
        context->failed = true;
        return;
    }
    const Tree root(loader.getRootNode(), &loader);
    if (root.type() != 3) {
        context->failed = true;
        return;
    }
    BinaryReader(context).read(root);
}

} // namespace kite::studio
