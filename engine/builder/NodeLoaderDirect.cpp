// The common node properties of the default loaders, applied as their parse and handle
// operations would, without the virtual calls, name comparisons and checked reads per property.
#include "base/Value.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBPropertyType.h"
#include "builder/KBReader.h"
#include "builder/KBUncheckedReads.h"
#include "builder/KBUnits.h"
#include "builder/NodeLoader.h"
#include "core/Node.h"

#include <cstring>
#include <utility>

namespace kite::builder {

namespace {

// Room for the longest record read in place: a header and three values of 9 bytes at most, and
// the 9 bytes the last read may look at.
constexpr size_t kRecordBytes = 64;

// The property type each name is applied with.
constexpr PropertyType kTypes[] = {
    PropertyType::POSITION,   PropertyType::POSITION, PropertyType::SIZE,    PropertyType::POINT,
    PropertyType::SCALE_LOCK, PropertyType::DEGREES,  PropertyType::INTEGER, PropertyType::CHECK,
    PropertyType::COLOR3,     PropertyType::BYTE,
};

// What stays the same through the records of one node.
struct Records {
    Node* node;
    Node* parent;
    KBReader* reader;
    const std::vector<std::string>& strings;
    // Null unless the node has animated properties.
    const std::set<std::string>* animated;
    bool coloured;
    // The end of the bytes the records are read from.
    const unsigned char* end;

    // The base value of an animated property; made only for those, out of the way of the rest.
    template <class MakeValue>
    void setBaseValue(const std::string& name, const MakeValue& makeValue) const {
        if (animated) [[unlikely]]
            setAnimatedBaseValue(name, makeValue);
    }
    template <class MakeValue>
    [[gnu::noinline, gnu::cold]] void setAnimatedBaseValue(const std::string& name,
                                                           const MakeValue& makeValue) const {
        if (animated->count(name) != 0) reader->getAnimationManager()->setBaseValue(makeValue(), node, name);
    }
    // Values relative to the container.
    [[gnu::noinline]] Vec2 position(float x, float y, int positionType, const std::string& name) const {
        return getAbsolutePosition(Vec2(x, y), positionType, containerSize(), name);
    }
    [[gnu::noinline]] Size size(float width, float height, int sizeType) const {
        return getAbsoluteSize(Size(width, height), sizeType, containerSize());
    }
    Size containerSize() const { return reader->getAnimationManager()->getContainerSize(parent); }

    // Reads and applies one record; false, `in` where it was left, for one left to the parse
    // and handle operations. Every value is read before any is applied. Near the end of the
    // bytes (`nearEnd`) a record whose values run past it is left to them too.
    template <bool nearEnd>
    bool apply(KBUncheckedReads& in) const;
    template <bool nearEnd>
    bool fits(const KBUncheckedReads& in) const {
        return !nearEnd || in.at() <= end;
    }
};

template <bool nearEnd>
bool Records::apply(KBUncheckedReads& in) const {
    int type = 0;
    int nameIndex = 0;
    if (!in.readInt(false, type) || !in.readInt(false, nameIndex)) return false;
    unsigned char platform = in.readByte();
    if (platform > 1 || nameIndex < 0 || static_cast<size_t>(nameIndex) >= strings.size()) return false;
    KBNodeProperty property = reader->nodePropertyAt(nameIndex);
    if (property == KBNodeProperty::NONE || static_cast<int>(kTypes[static_cast<size_t>(property)]) != type)
        return false;
    const std::string& name = strings[static_cast<size_t>(nameIndex)];
    switch (property) {
    case KBNodeProperty::POSITION: {
        float x = 0, y = 0;
        int positionType = 0;
        if (!in.readFloat(x) || !in.readFloat(y) || !in.readInt(false, positionType) || !fits<nearEnd>(in))
            return false;
        // The bottom-left corner is the common case, without the container.
        if (positionType == static_cast<int>(PositionType::RELATIVE_BOTTOM_LEFT)) [[likely]]
            node->setPosition(Vec2(x, y));
        else
            node->setPosition(position(x, y, positionType, name));
        setBaseValue(name, [&] { return Value(ValueVector{Value(x), Value(y), Value(positionType)}); });
        return true;
    }
    case KBNodeProperty::CONTENT_SIZE: {
        float width = 0, height = 0;
        int sizeType = 0;
        if (!in.readFloat(width) || !in.readFloat(height) || !in.readInt(false, sizeType) ||
            !fits<nearEnd>(in))
            return false;
        if (sizeType == static_cast<int>(SizeType::ABSOLUTE)) [[likely]]
            node->setContentSize(Size(width, height));
        else
            node->setContentSize(size(width, height, sizeType));
        return true;
    }
    case KBNodeProperty::ANCHOR_POINT: {
        float x = 0, y = 0;
        if (!in.readFloat(x) || !in.readFloat(y) || !fits<nearEnd>(in)) return false;
        node->setAnchorPoint(Vec2(x, y));
        return true;
    }
    case KBNodeProperty::SCALE: {
        float x = 0, y = 0;
        int scaleType = 0;
        if (!in.readFloat(x) || !in.readFloat(y) || !in.readInt(false, scaleType) || !fits<nearEnd>(in))
            return false;
        if (scaleType == static_cast<int>(ScaleType::MULTIPLY_RESOLUTION)) {
            setRelativeScale(node, x, y, scaleType, name);
        } else {
            node->setScaleX(x);
            node->setScaleY(y);
        }
        setBaseValue(name, [&] { return Value(ValueVector{Value(x), Value(y), Value(scaleType)}); });
        return true;
    }
    case KBNodeProperty::ROTATION: {
        float degrees = 0;
        if (!in.readFloat(degrees) || !fits<nearEnd>(in)) return false;
        setBaseValue(name, [&] { return Value(degrees); });
        node->setRotation(degrees);
        return true;
    }
    case KBNodeProperty::TAG: {
        int tag = 0;
        if (!in.readInt(true, tag) || !fits<nearEnd>(in)) return false;
        node->setTag(tag);
        return true;
    }
    case KBNodeProperty::VISIBLE: {
        bool visible = in.readByte() != 0;
        if (!fits<nearEnd>(in)) return false;
        setBaseValue(name, [&] { return Value(visible); });
        node->setVisible(visible);
        return true;
    }
    case KBNodeProperty::COLOR: {
        if (!coloured) return false;
        unsigned char r = in.readByte();
        unsigned char g = in.readByte();
        unsigned char b = in.readByte();
        if (!fits<nearEnd>(in)) return false;
        setBaseValue(name, [&] {
            return Value(ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}});
        });
        node->setColor(Color3B(r, g, b));
        return true;
    }
    case KBNodeProperty::OPACITY: {
        if (!coloured) return false;
        unsigned char opacity = in.readByte();
        if (!fits<nearEnd>(in)) return false;
        setBaseValue(name, [&] { return Value(opacity); });
        node->setOpacity(opacity);
        return true;
    }
    case KBNodeProperty::NONE:
        break;
    }
    return false;
}

// Up to `count` records from `in`, each starting before `stop`, until the first left to the
// parse and handle operations; `in` is left after the last applied. The records applied.
template <bool nearEnd>
[[gnu::always_inline]] inline uint64_t applyRecords(const Records& records, KBUncheckedReads& in,
                                                    const unsigned char* stop, uint64_t count) {
    uint64_t applied = 0;
    for (; applied < count && in.at() < stop; ++applied) {
        const unsigned char* record = in.at();
        if (!records.apply<nearEnd>(in)) {
            in = KBUncheckedReads(record);
            break;
        }
    }
    return applied;
}

// The same from the last bytes of a document, fewer than the room a record read in place
// needs: read from a copy with that room after them. The records applied, and the bytes.
[[gnu::noinline]] std::pair<uint64_t, size_t> applyNearEnd(Records records, const unsigned char* bytes,
                                                           size_t size, uint64_t count) {
    unsigned char copy[2 * kRecordBytes] = {};
    std::memcpy(copy, bytes, size);
    records.end = copy + size;
    KBUncheckedReads in(copy);
    const uint64_t applied = applyRecords<true>(records, in, records.end, count);
    return {applied, static_cast<size_t>(in.at() - copy)};
}

} // namespace

uint64_t NodeLoader::applyDirect(Node* node, Node* parent, KBReader* reader, uint64_t count) {
    if (_direct == KBDirectProperties::UNKNOWN) _direct = directProperties();
    if (_direct == KBDirectProperties::NONE) return 0;
    KBCursor& cursor = reader->getCursor();
    if (reader->hasFailed() || cursor.currentBit() != 0 || cursor.remaining() == 0) return 0;
    const std::set<std::string>* animated = reader->getAnimatedProperties();
    const Records records{node,
                          parent,
                          reader,
                          reader->getStringCache(),
                          animated && !animated->empty() ? animated : nullptr,
                          _direct == KBDirectProperties::COLOURED,
                          nullptr};
    if (cursor.remaining() < kRecordBytes) [[unlikely]] {
        const auto [applied, bytes] = applyNearEnd(records, cursor.position(), cursor.remaining(), count);
        cursor.skip(bytes);
        return applied;
    }
    const unsigned char* start = cursor.position();
    KBUncheckedReads in(start);
    // Each record read in place starts with the room after it.
    const uint64_t applied =
        applyRecords<false>(records, in, start + (cursor.remaining() - kRecordBytes) + 1, count);
    cursor.skip(static_cast<size_t>(in.at() - start));
    return applied;
}

} // namespace kite::builder
