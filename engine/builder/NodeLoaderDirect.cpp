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

namespace kite::builder {

namespace {

// The base value of an animated property; made only for those.
template <class MakeValue>
void setBaseValue(KBReader* reader, Node* node, const std::string& name, MakeValue&& makeValue) {
    std::set<std::string>* animated = reader->getAnimatedProperties();
    if (animated && !animated->empty() && animated->count(name) != 0) {
        reader->getAnimationManager()->setBaseValue(makeValue(), node, name);
    }
}

// Whether the property with this name takes this type.
bool takesType(KBNodeProperty property, int type) {
    static constexpr PropertyType kTypes[] = {
        PropertyType::POSITION,   PropertyType::POSITION, PropertyType::SIZE,    PropertyType::POINT,
        PropertyType::SCALE_LOCK, PropertyType::DEGREES,  PropertyType::INTEGER, PropertyType::CHECK,
        PropertyType::COLOR3,     PropertyType::BYTE,
    };
    return static_cast<int>(kTypes[static_cast<size_t>(property)]) == type;
}

} // namespace

bool NodeLoader::applyDirect(Node* node, Node* parent, KBReader* reader) {
    if (_direct == KBDirectProperties::UNKNOWN) _direct = directProperties();
    if (_direct == KBDirectProperties::NONE) return false;
    KBCursor& cursor = reader->getCursor();
    // Room for the longest record read here: a header and three values of 9 bytes at most,
    // and the 9 bytes the last read may look at.
    constexpr size_t kRecordBytes = 64;
    if (reader->hasFailed() || cursor.currentBit() != 0 || cursor.remaining() < kRecordBytes) return false;
    KBUncheckedReads in(cursor.position());
    int type = 0;
    int nameIndex = 0;
    if (!in.readInt(false, type) || !in.readInt(false, nameIndex)) return false;
    unsigned char platform = in.readByte();
    if (platform > 1 || nameIndex < 0 || static_cast<size_t>(nameIndex) >= reader->getStringCache().size())
        return false;
    KBNodeProperty property = reader->nodePropertyAt(nameIndex);
    if (property == KBNodeProperty::NONE || !takesType(property, type)) return false;
    if ((property == KBNodeProperty::COLOR || property == KBNodeProperty::OPACITY) &&
        _direct != KBDirectProperties::COLOURED) {
        return false;
    }
    const std::string& name = reader->getStringCache()[static_cast<size_t>(nameIndex)];
    // Every value is read before the record is taken from the cursor and applied.
    auto take = [&] { cursor.skip(static_cast<size_t>(in.at() - cursor.position())); };
    switch (property) {
    case KBNodeProperty::POSITION: {
        float x = 0, y = 0;
        int positionType = 0;
        if (!in.readFloat(x) || !in.readFloat(y) || !in.readInt(false, positionType)) return false;
        take();
        Size container = reader->getAnimationManager()->getContainerSize(parent);
        node->setPosition(getAbsolutePosition(Vec2(x, y), positionType, container, name));
        setBaseValue(reader, node, name, [&] {
            return Value(ValueVector{Value(x), Value(y), Value(positionType)});
        });
        break;
    }
    case KBNodeProperty::CONTENT_SIZE: {
        float width = 0, height = 0;
        int sizeType = 0;
        if (!in.readFloat(width) || !in.readFloat(height) || !in.readInt(false, sizeType)) return false;
        take();
        Size container = reader->getAnimationManager()->getContainerSize(parent);
        node->setContentSize(getAbsoluteSize(Size(width, height), sizeType, container));
        break;
    }
    case KBNodeProperty::ANCHOR_POINT: {
        float x = 0, y = 0;
        if (!in.readFloat(x) || !in.readFloat(y)) return false;
        take();
        node->setAnchorPoint(Vec2(x, y));
        break;
    }
    case KBNodeProperty::SCALE: {
        float x = 0, y = 0;
        int scaleType = 0;
        if (!in.readFloat(x) || !in.readFloat(y) || !in.readInt(false, scaleType)) return false;
        take();
        setRelativeScale(node, x, y, scaleType, name);
        setBaseValue(reader, node, name, [&] {
            return Value(ValueVector{Value(x), Value(y), Value(scaleType)});
        });
        break;
    }
    case KBNodeProperty::ROTATION: {
        float degrees = 0;
        if (!in.readFloat(degrees)) return false;
        take();
        setBaseValue(reader, node, name, [&] { return Value(degrees); });
        node->setRotation(degrees);
        break;
    }
    case KBNodeProperty::TAG: {
        int tag = 0;
        if (!in.readInt(true, tag)) return false;
        take();
        node->setTag(tag);
        break;
    }
    case KBNodeProperty::VISIBLE: {
        bool visible = in.readByte() != 0;
        take();
        setBaseValue(reader, node, name, [&] { return Value(visible); });
        node->setVisible(visible);
        break;
    }
    case KBNodeProperty::COLOR: {
        unsigned char r = in.readByte();
        unsigned char g = in.readByte();
        unsigned char b = in.readByte();
        take();
        setBaseValue(reader, node, name, [&] {
            return Value(ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}});
        });
        node->setColor(Color3B(r, g, b));
        break;
    }
    case KBNodeProperty::OPACITY: {
        unsigned char opacity = in.readByte();
        take();
        setBaseValue(reader, node, name, [&] { return Value(opacity); });
        node->setOpacity(opacity);
        break;
    }
    case KBNodeProperty::NONE:
        return false;
    }
    return true;
}

} // namespace kite::builder
