/*
 * Decodes the animation data of a document: its sequences with their callback and sound channels,
 * then the keyframe tracks of each node, all handed to the animation manager. Fields follow each
 * other without markers, so every branch must consume exactly the bytes its record holds, or all
 * later fields shift. Counts are checked against a minimum record size before their loops start.
 * Failure is sticky, and the loops test it so that records filled with zeros are not stored.
 */
#include "2d/sprites/SpriteFrame.h"
#include "builder/KBPropertyType.h"
#include "builder/KBReader.h"
#include "core/Node.h"

#include <vector>

namespace kite::builder {

namespace {

// The fewest bytes a record can take: every field is at least one byte.
constexpr size_t kMinSequenceBytes = 6;
// Time and easing type; a property type without a case in readKeyframe adds no value bytes.
constexpr size_t kMinKeyframeBytes = 2;
// Name, type and keyframe count, since a track may have no keyframes.
constexpr size_t kMinAnimatedPropertyBytes = 3;

// The creator's reference goes to the autorelease pool, so an early return needs no cleanup, and
// whatever keeps the object has to retain it.
template <class T>
T* created() {
    auto* object = new T();
    object->autorelease();
    return object;
}

} // namespace

bool KBReader::readSequences() {
    int count = _cursor.readInt(false);
    // The six bytes are duration, name, id, chained id and the two channel counts, which are
    // present even when zero.
    if (!_cursor.checkCount(static_cast<uint32_t>(count), kMinSequenceBytes)) return false;
    Vector<KBSequence*>& sequences = _animationManager->getSequences();
    for (uint32_t i = 0; i < static_cast<uint32_t>(count) && !hasFailed(); ++i) {
        auto* sequence = created<KBSequence>();
        sequence->setDuration(_cursor.readFloat());
        sequence->setName(readCachedString().c_str());
        sequence->setSequenceId(_cursor.readInt(false));
        sequence->setChainedSequenceId(_cursor.readInt(true));
        if (!readCallbackKeyframesForSeq(sequence) || !readSoundKeyframesForSeq(sequence)) return false;
        sequences.pushBack(sequence);
    }
    // Read as signed because -1 stands for no automatic sequence.
    _animationManager->setAutoPlaySequenceId(_cursor.readInt(true));
    return !hasFailed();
}

bool KBReader::readCallbackKeyframesForSeq(KBSequence* sequence) {
    int count = _cursor.readInt(false);
    // At least three bytes: time, name and target type.
    if (!_cursor.checkCount(static_cast<uint32_t>(count), 3)) return false;
    // The sequence gets no channel object at all when there are no callbacks.
    if (count == 0) return true;
    auto* channel = created<KBSequenceProperty>();
    for (int i = 0; i < count && !hasFailed(); ++i) {
        float time = _cursor.readFloat();
        std::string name = readCachedString();
        int targetType = _cursor.readInt(false);
        // Checked before the keyframe is built, so a half-read record never enters the channel.
        if (hasFailed()) return false;
        auto* keyframe = created<KBKeyframe>();
        keyframe->setTime(time);
        keyframe->setValue(Value(ValueVector{Value(name), Value(targetType)}));
        if (_jsControlled) {
            // The target type goes first here, unlike in the value above: type 1 with the name
            // "done" gives "1:done".
            _animationManager->getKeyframeCallbacks().emplace_back(std::to_string(targetType) + ":" + name);
        }
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setCallbackChannel(channel);
    return !hasFailed();
}

bool KBReader::readSoundKeyframesForSeq(KBSequence* sequence) {
    int count = _cursor.readInt(false);
    // At least five bytes: time, file, pitch, pan and gain. The value below keeps the last four in
    // that order.
    if (!_cursor.checkCount(static_cast<uint32_t>(count), 5)) return false;
    if (count == 0) return true;
    auto* channel = created<KBSequenceProperty>();
    for (int i = 0; i < count && !hasFailed(); ++i) {
        float time = _cursor.readFloat();
        std::string file = readCachedString();
        float pitch = _cursor.readFloat();
        float pan = _cursor.readFloat();
        float gain = _cursor.readFloat();
        if (hasFailed()) return false;
        auto* keyframe = created<KBKeyframe>();
        keyframe->setTime(time);
        keyframe->setValue(Value(ValueVector{Value(file), Value(pitch), Value(pan), Value(gain)}));
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setSoundChannel(channel);
    return !hasFailed();
}

// Returns an object even when the read fails partway, so the caller must test hasFailed before
// storing it.
KBKeyframe* KBReader::readKeyframe(int propertyType) {
    auto* keyframe = created<KBKeyframe>();
    keyframe->setTime(_cursor.readFloat());
    int easingType = _cursor.readInt(false);
    // The option is in the data only for types 2 to 7. Type 3 reads one float, while type 1 reads
    // none and the next bytes already belong to the value.
    float easingOption = easingType >= 2 && easingType <= 7 ? _cursor.readFloat() : 0.0f;
    keyframe->setEasingType(easingType);
    keyframe->setEasingOption(easingOption);

    Value value;
    switch (static_cast<PropertyType>(propertyType)) {
    case PropertyType::POSITION:
    case PropertyType::SCALE_LOCK:
    case PropertyType::FLOAT_XY: {
        float x = _cursor.readFloat();
        float y = _cursor.readFloat();
        value = Value(ValueVector{Value(x), Value(y)});
        break;
    }
    case PropertyType::DEGREES:
        value = Value(_cursor.readFloat());
        break;
    case PropertyType::CHECK:
        value = Value(_cursor.readBool());
        break;
    case PropertyType::SPRITEFRAME: {
        std::string sheet = readCachedString();
        std::string file = readCachedString();
        // The frame is kept as an object and `value` stays null, so setValue is skipped below.
        // After a failure the names are empty and nothing is loaded.
        if (!hasFailed()) keyframe->setObject(loadSpriteFrame(sheet, file));
        break;
    }
    case PropertyType::BYTE:
        value = Value(_cursor.readByte());
        break;
    case PropertyType::COLOR3: {
        unsigned char r = _cursor.readByte();
        unsigned char g = _cursor.readByte();
        unsigned char b = _cursor.readByte();
        value = Value(ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}});
        break;
    }
    default:
        break;
    }
    if (!value.isNull()) keyframe->setValue(value);
    return keyframe;
}

// Needs _animatedProperties to be set, which holds only while a node record is read.
void KBReader::readAnimatedProperties(Node* node) {
    // A failed read also gives 0, so the shortcut below tests the cursor as well and does not take
    // a failure for an empty list.
    int sequenceCount = _cursor.readInt(false);
    // Most nodes have none.
    if (sequenceCount == 0 && !_cursor.failed()) return;
    // Two bytes at least: the sequence id and its property count.
    if (!_cursor.checkCount(static_cast<uint32_t>(sequenceCount), 2)) return;
    KBNodeSequenceTable sequences;
    for (int i = 0; i < sequenceCount && !hasFailed(); ++i) {
        int sequenceId = _cursor.readInt(false);
        int propertyCount = _cursor.readInt(false);
        if (!_cursor.checkCount(static_cast<uint32_t>(propertyCount), kMinAnimatedPropertyBytes)) return;
        Map<std::string, KBSequenceProperty*> tracks;
        for (int j = 0; j < propertyCount && !hasFailed(); ++j) {
            auto* track = created<KBSequenceProperty>();
            std::string name = readCachedString();
            int type = _cursor.readInt(false);
            track->setName(name.c_str());
            track->setType(type);
            // One set for all sequences of the node: a property animated in two of them appears
            // once.
            _animatedProperties->insert(name);
            int keyframeCount = _cursor.readInt(false);
            if (!_cursor.checkCount(static_cast<uint32_t>(keyframeCount), kMinKeyframeBytes)) return;
            for (int k = 0; k < keyframeCount && !hasFailed(); ++k) {
                KBKeyframe* keyframe = readKeyframe(type);
                if (!hasFailed()) track->getKeyframes().pushBack(keyframe);
            }
            tracks.insert(name, track);
        }
        sequences[sequenceId] = std::move(tracks);
    }
    // The node is registered only after the whole section was read, so a failure leaves no partial
    // tracks with the manager.
    if (!hasFailed() && !sequences.empty()) _animationManager->addNode(node, sequences);
}

} // namespace kite::builder
