// The common node properties of the default loaders: each value read as its parse operation
// reads it and applied as that operation and the base handler apply it, without the virtual
// calls and name comparisons per property.
#include "base/Value.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBReader.h"
#include "builder/KBUnits.h"
#include "builder/NodeLoader.h"
#include "core/Node.h"

namespace kite::builder {

namespace {

// The base value of an animated property; made only for those.
template <class MakeValue>
void setBaseValue(KBReader* reader, Node* node, const std::string& name, const MakeValue& makeValue) {
    // A null set and an empty one both mean that nothing is animated. There is no failure check
    // here: the callers return on in.failed() before they get this far.
    const std::set<std::string>* animated = reader->getAnimatedProperties();
    if (animated && !animated->empty() && animated->count(name) != 0)
        reader->getAnimationManager()->setBaseValue(makeValue(), node, name);
}

// Asked for the parent, since relative values are measured against the node's container; the
// bottom-left and absolute types do without it.
Size containerSize(KBReader* reader, Node* parent) {
    return reader->getAnimationManager()->getContainerSize(parent);
}

} // namespace

// Each value is read whole before apply is looked at, so the cursor ends at the next record even
// when the value is not wanted. A failed read returns before anything is set on the node or
// recorded as a base value.
void NodeLoader::applyNodeProperty(Node* node, Node* parent, KBReader* reader, KBNodeProperty property,
                                   const std::string& name, bool apply) {
    KBCursor& in = reader->getCursor();
    switch (property) {
    // The parse operations of position and scale set the node's; their handlers set the same again.
    case KBNodeProperty::POSITION: {
        // Separate statements fix the order x, y, type; as arguments of one call the reads could
        // run in any order.
        const float x = in.readFloat();
        const float y = in.readFloat();
        const int type = in.readInt(false);
        if (in.failed()) return;
        // The bottom-left corner is the common case, without the container.
        if (type == static_cast<int>(PositionType::RELATIVE_BOTTOM_LEFT))
            node->setPosition(Vec2(x, y));
        else
            node->setPosition(getAbsolutePosition(Vec2(x, y), type, containerSize(reader, parent), name));
        // Records the pair as stored, not the resolved position. With 50, 20 and a type other than
        // bottom-left, the node gets the converted point while the base value stays [50, 20,
        // type].
        setBaseValue(reader, node, name, [&] { return Value(ValueVector{Value(x), Value(y), Value(type)}); });
        return;
    }
    case KBNodeProperty::SCALE: {
        const float x = in.readFloat();
        const float y = in.readFloat();
        const int type = in.readInt(false);
        if (in.failed()) return;
        setRelativeScale(node, x, y, type, name);
        setBaseValue(reader, node, name, [&] { return Value(ValueVector{Value(x), Value(y), Value(type)}); });
        return;
    }
    case KBNodeProperty::CONTENT_SIZE: {
        const float width = in.readFloat();
        const float height = in.readFloat();
        const int type = in.readInt(false);
        // The handler alone sets the size, so with apply false the node stays as it was and the
        // container is not asked.
        if (in.failed() || !apply) return;
        if (type == static_cast<int>(SizeType::ABSOLUTE))
            node->setContentSize(Size(width, height));
        else
            node->setContentSize(getAbsoluteSize(Size(width, height), type, containerSize(reader, parent)));
        return;
    }
    case KBNodeProperty::ANCHOR_POINT: {
        const float x = in.readFloat();
        const float y = in.readFloat();
        if (!in.failed() && apply) node->setAnchorPoint(Vec2(x, y));
        return;
    }
    case KBNodeProperty::ROTATION: {
        const float degrees = in.readFloat();
        if (in.failed()) return;
        // Recorded even with apply false: the base value belongs to the parse operation, the
        // setter below to the handler.
        setBaseValue(reader, node, name, [&] { return Value(degrees); });
        if (apply) node->setRotation(degrees);
        return;
    }
    case KBNodeProperty::TAG: {
        // Read with the same flag as in parsePropTypeInteger, so that both routes give the same
        // tag.
        const int tag = in.readInt(true);
        if (!in.failed() && apply) node->setTag(tag);
        return;
    }
    case KBNodeProperty::VISIBLE: {
        const bool visible = in.readBool();
        if (in.failed()) return;
        setBaseValue(reader, node, name, [&] { return Value(visible); });
        if (apply) node->setVisible(visible);
        return;
    }
    case KBNodeProperty::COLOR: {
        const unsigned char r = in.readByte();
        const unsigned char g = in.readByte();
        const unsigned char b = in.readByte();
        if (in.failed()) return;
        setBaseValue(reader, node, name, [&] {
            return Value(ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}});
        });
        if (apply) node->setColor(Color3B(r, g, b));
        return;
    }
    case KBNodeProperty::OPACITY: {
        const unsigned char opacity = in.readByte();
        if (in.failed()) return;
        setBaseValue(reader, node, name, [&] { return Value(opacity); });
        if (apply) node->setOpacity(opacity);
        return;
    }
    // Nothing is read here, so the value of such a record would still lie ahead of the cursor.
    case KBNodeProperty::NONE:
        return;
    }
}

} // namespace kite::builder
