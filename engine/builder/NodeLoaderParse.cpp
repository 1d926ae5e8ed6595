/*
 * Reads the property records of one node and applies them to it. parseProperties walks the
 * records, sends plain node properties among the regular ones to applyNodeProperty and the rest to
 * parsePropertyValue, which picks a parse operation by type and hands the result to the matching
 * handler. All of them move the reader's one cursor, so a value has to be consumed in full, wanted
 * or not, or the next record is read from the wrong place. Some parse operations also set the node
 * or record animation base values. A failure of the reader ends the walk.
 */
#include "2d/sprites/AnimationCache.h"
#include "base/LegacyArray.h"
#include "base/LegacyString.h"
#include "base/Log.h"
#include "builder/KBFile.h"
#include "builder/KBPropertyType.h"
#include "builder/KBReader.h"
#include "builder/KBUnits.h"
#include "builder/NodeLoader.h"
#include "core/Director.h"
#include "core/Node.h"
#include "renderer/TextureCache.h"

namespace kite::builder {

namespace {

bool isAnimated(KBReader* reader, const char* propertyName) {
    const std::set<std::string>* animated = reader->getAnimatedProperties();
    // Most nodes have no animated property: the look-up is skipped for them.
    return animated && !animated->empty() && animated->count(propertyName) != 0;
}

// The value is made only for animated properties.
template <class MakeValue>
void setBaseValue(KBReader* reader, Node* node, const char* propertyName, MakeValue&& makeValue) {
    // The failure check keeps a value that was not really read away from the animation manager.
    // Parse operations such as parsePropTypeDegrees call this straight after the read and rely on
    // it.
    if (isAnimated(reader, propertyName) && !reader->hasFailed()) {
        reader->getAnimationManager()->setBaseValue(makeValue(), node, propertyName);
    }
}

Size containerSize(KBReader* reader, Node* parent) {
    return reader->getAnimationManager()->getContainerSize(parent);
}

// Two floats and their type: how positions, scales and sizes are stored.
struct TypedPair {
    float x;
    float y;
    // Stands for a PositionType with positions and a scale type with scales. It stays an int
    // because the document may hold a number outside either.
    int type;
};

// Leaves the failure check to the caller, who must not use the fields after a failed read. The
// reads are separate statements to keep the stored order x, y, type.
TypedPair readTypedPair(KBCursor& in) {
    TypedPair pair{};
    pair.x = in.readFloat();
    pair.y = in.readFloat();
    pair.type = in.readInt(false);
    return pair;
}

// Positions and scales animate from [x, y, type].
void setTypedPairBase(KBReader* reader, Node* node, const char* propertyName, const TypedPair& pair) {
    setBaseValue(reader, node, propertyName, [&] {
        return Value(ValueVector{Value(pair.x), Value(pair.y), Value(pair.type)});
    });
}

// Sets the node, records the base value from the same pair and returns the resolved position for
// the handler. A pair (10, 20) of the bottom-left type gives (10, 20) itself; for another type
// getAbsolutePosition works the point out from the container.
Vec2 setTypedPosition(Node* node, Node* parent, KBReader* reader, const TypedPair& pair,
                      const char* propertyName) {
    const Vec2 point(pair.x, pair.y);
    // The bottom-left corner is the common case, without the container.
    const Vec2 position =
        pair.type == static_cast<int>(PositionType::RELATIVE_BOTTOM_LEFT)
            ? point
            : getAbsolutePosition(point, pair.type, containerSize(reader, parent), propertyName);
    node->setPosition(position);
    setTypedPairBase(reader, node, propertyName, pair);
    return position;
}

// The node is scaled here whatever the record's platform says, since the parse operation that
// calls this is not told about apply.
void setTypedScale(Node* node, KBReader* reader, const TypedPair& pair, const char* propertyName) {
    setRelativeScale(node, pair.x, pair.y, pair.type, propertyName);
    setTypedPairBase(reader, node, propertyName, pair);
}

// True when the embedded root lists the name among its own extra properties.
bool exposes(Node* embeddedRoot, const std::string& propertyName) {
    // The user object is where recordExposed put the names while the embedded document was read.
    // Anything else there, or nothing, exposes no property.
    auto* names = dynamic_cast<__Array*>(embeddedRoot->getUserObject());
    if (names == nullptr) return false;
    for (ssize_t i = 0; i < names->count(); ++i) {
        Ref* element = names->objectAtIndex(i);
        // A null element ends the search, while an element that is not a string is only passed
        // over.
        if (element == nullptr) break;
        auto* text = dynamic_cast<__String*>(element);
        if (text && text->getCString() == propertyName) return true;
    }
    return false;
}

// Adds a name to the list that exposes() searches. Duplicates are not looked for, and the search
// does not mind them.
void recordExposed(Node* node, const std::string& propertyName) {
    auto* names = dynamic_cast<__Array*>(node->getUserObject());
    if (names == nullptr) {
        names = __Array::create();
        node->setUserObject(names);
    }
    names->addObject(__String::create(propertyName));
}

// Reads the value of a common node property and applies it as the base parse operation and
// handler do, the latter only when `apply`.
void applyNodeProperty(Node* node, Node* parent, KBReader* reader, KBNodeProperty property,
                       const std::string& name, bool apply) {
    KBCursor& in = reader->getCursor();
    switch (property) {
    // The parse operations of position and scale set the node's; their handlers set the same again.
    case KBNodeProperty::POSITION: {
        const TypedPair pair = readTypedPair(in);
        if (!in.failed()) setTypedPosition(node, parent, reader, pair, name.c_str());
        return;
    }
    case KBNodeProperty::SCALE: {
        const TypedPair pair = readTypedPair(in);
        if (!in.failed()) setTypedScale(node, reader, pair, name.c_str());
        return;
    }
    case KBNodeProperty::CONTENT_SIZE: {
        const float width = in.readFloat();
        const float height = in.readFloat();
        const int type = in.readInt(false);
        if (in.failed()) return;
        // An unknown type is logged whether the size applies or not.
        const Size size = type == static_cast<int>(SizeType::ABSOLUTE)
                              ? Size(width, height)
                              : getAbsoluteSize(Size(width, height), type, containerSize(reader, parent));
        if (apply) node->setContentSize(size);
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
        setBaseValue(reader, node, name.c_str(), [&] { return Value(degrees); });
        if (apply) node->setRotation(degrees);
        return;
    }
    case KBNodeProperty::TAG: {
        const int tag = in.readInt(true);
        if (!in.failed() && apply) node->setTag(tag);
        return;
    }
    case KBNodeProperty::VISIBLE: {
        const bool visible = in.readBool();
        if (in.failed()) return;
        setBaseValue(reader, node, name.c_str(), [&] { return Value(visible); });
        if (apply) node->setVisible(visible);
        return;
    }
    case KBNodeProperty::COLOR: {
        const unsigned char r = in.readByte();
        const unsigned char g = in.readByte();
        const unsigned char b = in.readByte();
        if (in.failed()) return;
        setBaseValue(reader, node, name.c_str(), [&] {
            return Value(ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}});
        });
        if (apply) node->setColor(Color3B(r, g, b));
        return;
    }
    case KBNodeProperty::OPACITY: {
        const unsigned char opacity = in.readByte();
        if (in.failed()) return;
        setBaseValue(reader, node, name.c_str(), [&] { return Value(opacity); });
        if (apply) node->setOpacity(opacity);
        return;
    }
    case KBNodeProperty::NONE:
        return;
    }
}

} // namespace

// Reads two counts and then that many records, the regular ones first. With counts 4 and 2,
// records 0 to 3 are regular and 4 and 5 are extra. The node pointer is this method's own copy, so
// when parsePropertyValue redirects it, the change lasts for the rest of this loop and does not
// reach the caller.
void NodeLoader::parseProperties(Node* node, Node* parent, KBReader* reader) {
    uint32_t regular = static_cast<uint32_t>(reader->readInt(false));
    uint32_t extra = static_cast<uint32_t>(reader->readInt(false));
    // Widened before the addition, because two 32-bit counts can add up to more than 32 bits hold:
    // 4294967295 + 1 would wrap to 0 and pass as an empty list.
    uint64_t total = static_cast<uint64_t>(regular) + extra;
    // Each record has at least its type, name and platform bytes.
    if (!reader->getCursor().checkCount(static_cast<int64_t>(total), 3)) return;
    // The same member that applyDirect fills, so whichever runs first on this loader works it out
    // and the other reuses it.
    if (_direct == KBDirectProperties::UNKNOWN) _direct = directProperties();
    for (uint64_t i = 0; i < total; ++i) {
        int type = reader->readInt(false);
        int nameIndex = reader->readStringIndex();
        unsigned char platform = reader->readByte();
        // Has to come before the name look-up, which indexes the string cache with no range check
        // of its own.
        if (reader->hasFailed()) return;
        // With any other platform byte, such as 2, the value is still read to get past it but is
        // not handed on.
        bool apply = platform == 0 || platform == 1;
        const std::string& name = reader->getStringCache()[static_cast<size_t>(nameIndex)];
        const KBNodeProperty property = reader->nodePropertyAt(nameIndex);
        // Extra records take the general route even for plain node properties, because
        // parsePropertyValue may have to send them to an embedded root.
        if (i < regular && appliesDirectly(property, type))
            applyNodeProperty(node, parent, reader, property, name, apply);
        else
            parsePropertyValue(node, parent, reader, type, name, apply, i >= regular);
        // After a failure the cursor may stand inside a value, so the remaining records are not
        // tried.
        if (reader->hasFailed()) return;
    }
}

// Parses one value and passes it to its handler. The node is taken by reference because an extra
// property can move on to the root of an embedded document, and the caller has to keep that node
// for the records that follow.
void NodeLoader::parsePropertyValue(Node*& node, Node* parent, KBReader* reader, int type,
                                    const std::string& name, bool apply, bool extra) {
    if (extra) {
        auto* placeholder = dynamic_cast<KBFile*>(node);
        if (placeholder && placeholder->getKBFileNode()) {
            node = placeholder->getKBFileNode();
            // If the embedded root does not list the name, the value is read but not handed on.
            apply = apply && exposes(node, name);
        }
        // When the node is the root of the document being read, the names of its extra properties
        // are kept, so that a document embedding this one can look them up through exposes(). This
        // happens whether the value applies or not.
        if (dynamic_cast<KBFile*>(node) == nullptr && node == reader->getAnimationManager()->getRootNode()) {
            recordExposed(node, name);
        }
    }

    // An unknown type has a value of unknown length, so the next record could not be found and the
    // whole read fails. The check also keeps the cast to PropertyType below within the known
    // types.
    if (type < 0 || type > kLastPropertyType) {
        reader->fail("Unexpected property type: '" + std::to_string(type) + "'!\n");
        return;
    }

    const char* propertyName = name.c_str();
    // A value that failed to read is never handed on.
    auto handled = [&] { return apply && !reader->hasFailed(); };
    // Each case parses even with apply false, because the parse operation is what moves the cursor
    // past the value. The arrays, strings and blocks that handlers receive by pointer belong to
    // locals of the case, so a handler that wants to keep them has to copy them.
    switch (static_cast<PropertyType>(type)) {
    case PropertyType::POSITION: {
        // The node already has this position when the handler gets it, because the parse operation
        // set it.
        Vec2 position = parsePropTypePosition(node, parent, reader, propertyName);
        if (handled()) onHandlePropTypePosition(node, parent, propertyName, position, reader);
        break;
    }
    case PropertyType::POINT: {
        Vec2 point = parsePropTypePoint(node, parent, reader);
        if (handled()) onHandlePropTypePoint(node, parent, propertyName, point, reader);
        break;
    }
    case PropertyType::POINT_LOCK: {
        Vec2 point = parsePropTypePointLock(node, parent, reader);
        if (handled()) onHandlePropTypePointLock(node, parent, propertyName, point, reader);
        break;
    }
    case PropertyType::SIZE: {
        Size size = parsePropTypeSize(node, parent, reader);
        if (handled()) onHandlePropTypeSize(node, parent, propertyName, size, reader);
        break;
    }
    case PropertyType::SCALE_LOCK: {
        std::array<float, 2> scale = parsePropTypeScaleLock(node, parent, reader, propertyName);
        if (handled()) onHandlePropTypeScaleLock(node, parent, propertyName, scale.data(), reader);
        break;
    }
    case PropertyType::FLOAT: {
        float value = parsePropTypeFloat(node, parent, reader);
        if (handled()) onHandlePropTypeFloat(node, parent, propertyName, value, reader);
        break;
    }
    case PropertyType::DEGREES: {
        float value = parsePropTypeDegrees(node, parent, reader, propertyName);
        if (handled()) onHandlePropTypeDegrees(node, parent, propertyName, value, reader);
        break;
    }
    case PropertyType::FLOAT_SCALE: {
        float value = parsePropTypeFloatScale(node, parent, reader);
        if (handled()) onHandlePropTypeFloatScale(node, parent, propertyName, value, reader);
        break;
    }
    case PropertyType::INTEGER: {
        int value = parsePropTypeInteger(node, parent, reader);
        if (handled()) onHandlePropTypeInteger(node, parent, propertyName, value, reader);
        break;
    }
    case PropertyType::INTEGER_LABELED: {
        int value = parsePropTypeIntegerLabeled(node, parent, reader);
        if (handled()) onHandlePropTypeIntegerLabeled(node, parent, propertyName, value, reader);
        break;
    }
    case PropertyType::FLOAT_VAR: {
        std::array<float, 2> value = parsePropTypeFloatVar(node, parent, reader);
        if (handled()) onHandlePropTypeFloatVar(node, parent, propertyName, value.data(), reader);
        break;
    }
    case PropertyType::CHECK: {
        bool value = parsePropTypeCheck(node, parent, reader, propertyName);
        if (handled()) onHandlePropTypeCheck(node, parent, propertyName, value, reader);
        break;
    }
    case PropertyType::SPRITEFRAME: {
        // Null without a failure when the document names no file; the handler is then called with
        // null.
        SpriteFrame* frame = parsePropTypeSpriteFrame(node, parent, reader, propertyName);
        if (handled()) onHandlePropTypeSpriteFrame(node, parent, propertyName, frame, reader);
        break;
    }
    case PropertyType::ANIMATION: {
        Animation* animation = parsePropTypeAnimation(node, parent, reader);
        if (handled()) onHandlePropTypeAnimation(node, parent, propertyName, animation, reader);
        break;
    }
    case PropertyType::TEXTURE: {
        Texture2D* texture = parsePropTypeTexture(node, parent, reader);
        if (handled()) onHandlePropTypeTexture(node, parent, propertyName, texture, reader);
        break;
    }
    case PropertyType::BYTE: {
        unsigned char value = parsePropTypeByte(node, parent, reader, propertyName);
        if (handled()) onHandlePropTypeByte(node, parent, propertyName, value, reader);
        break;
    }
    case PropertyType::COLOR3: {
        Color3B color = parsePropTypeColor3(node, parent, reader, propertyName);
        if (handled()) onHandlePropTypeColor3(node, parent, propertyName, color, reader);
        break;
    }
    case PropertyType::COLOR4F_VAR: {
        std::array<Color4F, 2> colors = parsePropTypeColor4FVar(node, parent, reader);
        if (handled()) onHandlePropTypeColor4FVar(node, parent, propertyName, colors.data(), reader);
        break;
    }
    case PropertyType::FLIP: {
        std::array<bool, 2> flip = parsePropTypeFlip(node, parent, reader);
        if (handled()) onHandlePropTypeFlip(node, parent, propertyName, flip.data(), reader);
        break;
    }
    case PropertyType::BLEND_FUNC: {
        BlendFunc blend = parsePropTypeBlendFunc(node, parent, reader);
        if (handled()) onHandlePropTypeBlendFunc(node, parent, propertyName, blend, reader);
        break;
    }
    case PropertyType::FNT_FILE: {
        std::string file = parsePropTypeFntFile(node, parent, reader);
        // A refused name is not handed on.
        if (handled() && reader->acceptDocumentName(file)) {
            // The parse operation returns the bare name; the root path is put before it only once
            // the name is accepted.
            std::string path = reader->getKBRootPath() + file;
            onHandlePropTypeFntFile(node, parent, propertyName, path.c_str(), reader);
        }
        break;
    }
    case PropertyType::STRING: {
        std::string text = parsePropTypeString(node, parent, reader);
        if (handled()) onHandlePropTypeString(node, parent, propertyName, text.c_str(), reader);
        break;
    }
    case PropertyType::TEXT: {
        std::string text = parsePropTypeText(node, parent, reader);
        if (handled()) onHandlePropTypeText(node, parent, propertyName, text.c_str(), reader);
        break;
    }
    case PropertyType::FONT_TTF: {
        std::string font = parsePropTypeFontTTF(node, parent, reader);
        if (handled()) onHandlePropTypeFontTTF(node, parent, propertyName, font.c_str(), reader);
        break;
    }
    case PropertyType::BLOCK: {
        // Null when no target or callback was found or the document is script-controlled. The
        // handler is still called then, whereas the case for BLOCK_CONTROL skips a null block.
        std::unique_ptr<BlockData> block = parsePropTypeBlock(node, parent, reader);
        if (handled()) onHandlePropTypeBlock(node, parent, propertyName, block.get(), reader);
        break;
    }
    case PropertyType::BLOCK_CONTROL: {
        std::unique_ptr<BlockControlData> block = parsePropTypeBlockControl(node, parent, reader);
        if (handled() && block) onHandlePropTypeBlockControl(node, parent, propertyName, block.get(), reader);
        break;
    }
    case PropertyType::KB_FILE: {
        Node* root = parsePropTypeKBFile(node, parent, reader);
        if (handled()) onHandlePropTypeKBFile(node, parent, propertyName, root, reader);
        break;
    }
    case PropertyType::FLOAT_XY: {
        std::array<float, 2> xy = parsePropTypeFloatXY(node, parent, reader);
        if (handled()) onHandlePropTypeFloatXY(node, parent, propertyName, xy.data(), reader);
        break;
    }
    }
}

// Parse operations.

Vec2 NodeLoader::parsePropTypePosition(Node* node, Node* parent, KBReader* reader, const char* propertyName) {
    const TypedPair pair = readTypedPair(reader->getCursor());
    if (reader->hasFailed()) return Vec2::ZERO;
    return setTypedPosition(node, parent, reader, pair, propertyName);
}

Vec2 NodeLoader::parsePropTypePoint(Node*, Node*, KBReader* reader) {
    // Locals keep the reads in the stored order; the arguments of one call may be evaluated in any
    // order.
    float x = reader->readFloat();
    float y = reader->readFloat();
    return Vec2(x, y);
}

Vec2 NodeLoader::parsePropTypePointLock(Node*, Node*, KBReader* reader) {
    float x = reader->readFloat();
    float y = reader->readFloat();
    return Vec2(x, y);
}

Size NodeLoader::parsePropTypeSize(Node*, Node* parent, KBReader* reader) {
    float width = reader->readFloat();
    float height = reader->readFloat();
    int type = reader->readInt(false);
    if (reader->hasFailed()) return Size();
    return getAbsoluteSize(Size(width, height), type, containerSize(reader, parent));
}

std::array<float, 2> NodeLoader::parsePropTypeScaleLock(Node* node, Node*, KBReader* reader,
                                                        const char* propertyName) {
    const TypedPair pair = readTypedPair(reader->getCursor());
    if (reader->hasFailed()) return {0, 0};
    // Scales the node and records the pair with its type. The factors returned below are for the
    // handler, each axis converted by itself.
    setTypedScale(node, reader, pair, propertyName);
    return {getAbsoluteScale(pair.x, pair.type), getAbsoluteScale(pair.y, pair.type)};
}

float NodeLoader::parsePropTypeFloat(Node*, Node*, KBReader* reader) {
    return reader->readFloat();
}

float NodeLoader::parsePropTypeDegrees(Node* node, Node*, KBReader* reader, const char* propertyName) {
    float degrees = reader->readFloat();
    setBaseValue(reader, node, propertyName, [&] { return Value(degrees); });
    return degrees;
}

float NodeLoader::parsePropTypeFloatScale(Node*, Node*, KBReader* reader) {
    float value = reader->readFloat();
    int type = reader->readInt(false);
    // Type 1 alone is scaled; with any other type the stored number is returned as it is. A value
    // of 12 stays 12 with type 0 and becomes getAbsoluteScale(12, 1) with type 1.
    return type == 1 ? getAbsoluteScale(value, 1) : value;
}

int NodeLoader::parsePropTypeInteger(Node*, Node*, KBReader* reader) {
    return reader->readInt(true);
}

int NodeLoader::parsePropTypeIntegerLabeled(Node*, Node*, KBReader* reader) {
    return reader->readInt(true);
}

std::array<float, 2> NodeLoader::parsePropTypeFloatVar(Node*, Node*, KBReader* reader) {
    float value = reader->readFloat();
    float variance = reader->readFloat();
    return {value, variance};
}

bool NodeLoader::parsePropTypeCheck(Node* node, Node*, KBReader* reader, const char* propertyName) {
    bool check = reader->readBool();
    setBaseValue(reader, node, propertyName, [&] { return Value(check); });
    return check;
}

SpriteFrame* NodeLoader::parsePropTypeSpriteFrame(Node* node, Node*, KBReader* reader,
                                                  const char* propertyName) {
    std::string sheet = reader->readCachedString();
    std::string file = reader->readCachedString();
    // Both strings are read before this test, so an empty file name still leaves the cursor after
    // the value.
    if (reader->hasFailed() || file.empty()) return nullptr;
    SpriteFrame* frame = reader->loadSpriteFrame(sheet, file);
    // A frame is an object and not a Value, so it is recorded through setObject instead of
    // setBaseValue. A frame that could not be loaded is not recorded.
    if (frame && isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setObject(frame, node, propertyName);
    }
    return frame;
}

Animation* NodeLoader::parsePropTypeAnimation(Node*, Node*, KBReader* reader) {
    std::string file = reader->getKBRootPath() + reader->readCachedString();
    std::string name = reader->readCachedString();
    if (reader->hasFailed()) return nullptr;
    file = KBReader::lastPathComponent(file.c_str());
    name = KBReader::lastPathComponent(name.c_str());
    // Tested before the file is added to the cache, so that no file is loaded when there is no
    // animation name to look up in it.
    if (name.empty()) return nullptr;
    AnimationCache* cache = AnimationCache::getInstance();
    cache->addAnimationsWithFile(file);
    return cache->getAnimation(name);
}

Texture2D* NodeLoader::parsePropTypeTexture(Node*, Node*, KBReader* reader) {
    std::string name = reader->readCachedString();
    // The tests run left to right: acceptDocumentName is asked only about a name that was read and
    // is not empty, and addImage gets only names that it accepted.
    if (reader->hasFailed() || name.empty() || !reader->acceptDocumentName(name)) return nullptr;
    return Director::getInstance()->getTextureCache()->addImage(reader->getKBRootPath() + name);
}

unsigned char NodeLoader::parsePropTypeByte(Node* node, Node*, KBReader* reader, const char* propertyName) {
    unsigned char byte = reader->readByte();
    setBaseValue(reader, node, propertyName, [&] { return Value(byte); });
    return byte;
}

Color3B NodeLoader::parsePropTypeColor3(Node* node, Node*, KBReader* reader, const char* propertyName) {
    unsigned char r = reader->readByte();
    unsigned char g = reader->readByte();
    unsigned char b = reader->readByte();
    // The same keys as applyNodeProperty records, so an animated colour has the same base value
    // whichever route read it.
    setBaseValue(reader, node, propertyName, [&] {
        return Value(ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}});
    });
    return Color3B(r, g, b);
}

std::array<Color4F, 2> NodeLoader::parsePropTypeColor4FVar(Node*, Node*, KBReader* reader) {
    std::array<float, 8> v{};
    // The first four floats make the first colour and the last four the second.
    for (float& component : v) component = reader->readFloat();
    return {Color4F(v[0], v[1], v[2], v[3]), Color4F(v[4], v[5], v[6], v[7])};
}

std::array<bool, 2> NodeLoader::parsePropTypeFlip(Node*, Node*, KBReader* reader) {
    bool x = reader->readBool();
    bool y = reader->readBool();
    return {x, y};
}

BlendFunc NodeLoader::parsePropTypeBlendFunc(Node*, Node*, KBReader* reader) {
    BlendFunc blend;
    blend.src = static_cast<GLenum>(reader->readInt(false));
    blend.dst = static_cast<GLenum>(reader->readInt(false));
    return blend;
}

std::string NodeLoader::parsePropTypeFntFile(Node*, Node*, KBReader* reader) {
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeString(Node*, Node*, KBReader* reader) {
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeText(Node*, Node*, KBReader* reader) {
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeFontTTF(Node*, Node*, KBReader* reader) {
    return reader->readCachedString();
}

namespace {

// Records a script-controlled document's callback; target type 1 is the document's, any other
// the owner's.
void recordCallback(KBReader* reader, Node* node, const std::string& name, int targetType, int events,
                    bool otherTargetsToOwner) {
    // A type that is neither of the two goes to the owner for control blocks, which pass
    // otherTargetsToOwner as true, and is dropped for plain blocks, which pass false.
    // KBTargetType::NONE does not get here, since both callers return on it.
    if (targetType == static_cast<int>(KBTargetType::DOCUMENT_ROOT)) {
        // Node, name and events describe one callback and are added together; adding only some of
        // them would put them out of step.
        reader->addDocumentCallbackNode(node);
        reader->addDocumentCallbackName(name);
        reader->addDocumentCallbackControlEvents(events);
    } else if (targetType == static_cast<int>(KBTargetType::OWNER) || otherTargetsToOwner) {
        reader->addOwnerCallbackNode(node);
        reader->addOwnerCallbackName(name);
        reader->addOwnerCallbackControlEvents(events);
    }
}

// Null for an unknown type, on which both block operations give up.
Ref* blockTarget(KBReader* reader, int targetType) {
    if (targetType == static_cast<int>(KBTargetType::DOCUMENT_ROOT))
        return reader->getAnimationManager()->getRootNode();
    if (targetType == static_cast<int>(KBTargetType::OWNER)) return reader->getOwner();
    return nullptr;
}

// The control's touch-down event.
constexpr int kTouchDown = 1;

} // namespace

// Turns a name and a target type into a menu callback. Null is returned without failing the read
// when there is nothing to call: no target, no name, or no resolver that knows the name.
std::unique_ptr<BlockData> NodeLoader::parsePropTypeBlock(Node* node, Node*, KBReader* reader) {
    std::string name = reader->readCachedString();
    int targetType = reader->readInt(false);
    if (reader->hasFailed() || targetType == static_cast<int>(KBTargetType::NONE)) return nullptr;
    if (reader->isJSControlled()) {
        // The document stores no events for a block, so the touch-down event is recorded for it.
        recordCallback(reader, node, name, targetType, kTouchDown, false);
        return nullptr;
    }
    Ref* target = blockTarget(reader, targetType);
    if (target == nullptr || name.empty()) return nullptr;
    KBMenuHandler handler = nullptr;
    // The target itself is asked first. The reader's resolver gets its turn only if the target is
    // no resolver or returned no handler.
    if (auto* targetResolver = dynamic_cast<KBSelectorResolver*>(target)) {
        handler = targetResolver->onResolveMenuItemSelector(target, name.c_str());
    }
    KBSelectorResolver* resolver = reader->getKBSelectorResolver();
    if (handler == nullptr && resolver) handler = resolver->onResolveMenuItemSelector(target, name.c_str());
    if (handler == nullptr) return nullptr;
    auto block = std::make_unique<BlockData>();
    block->selMenuHandler = handler;
    block->target = target;
    return block;
}

std::unique_ptr<BlockControlData> NodeLoader::parsePropTypeBlockControl(Node* node, Node*, KBReader* reader) {
    std::string name = reader->readCachedString();
    int targetType = reader->readInt(false);
    int events = reader->readInt(false);
    // All three fields are read before the first return, so the cursor is past the value even when
    // there is no target.
    if (reader->hasFailed() || targetType == static_cast<int>(KBTargetType::NONE)) return nullptr;
    if (reader->isJSControlled()) {
        // The callback is recorded by name and not resolved here. The null returned next makes
        // parsePropertyValue skip the handler, so no native callback is attached.
        recordCallback(reader, node, name, targetType, events, true);
        return nullptr;
    }
    Ref* target = blockTarget(reader, targetType);
    if (target == nullptr || name.empty()) return nullptr;
    extension::Control::Handler handler = nullptr;
    if (auto* targetResolver = dynamic_cast<KBSelectorResolver*>(target)) {
        handler = targetResolver->onResolveControlSelector(target, name.c_str());
    }
    KBSelectorResolver* resolver = reader->getKBSelectorResolver();
    if (handler == nullptr && resolver) handler = resolver->onResolveControlSelector(target, name.c_str());
    if (handler == nullptr) return nullptr;
    auto block = std::make_unique<BlockControlData>();
    block->selControlHandler = handler;
    block->target = target;
    // Unlike with a menu block, the events that trigger the handler come from the document.
    block->controlEvents = events;
    return block;
}

Node* NodeLoader::parsePropTypeKBFile(Node*, Node* parent, KBReader* reader) {
    const std::string& name = reader->readCachedStringRef();
    if (reader->hasFailed() || !reader->acceptDocumentName(name)) return nullptr;
    // The path is a string of its own, made before the embedded document is read, so the reference
    // into the string cache is not needed after this line. Whatever extension the document wrote,
    // the file asked for ends in .kbi.
    std::string path = KBReader::deletePathExtension((reader->getKBRootPath() + name).c_str()) + ".kbi";
    // The embedded document is given the container size of the parent, the same one that relative
    // positions and sizes are worked out from.
    return reader->readEmbeddedDocument(path, containerSize(reader, parent));
}

std::array<float, 2> NodeLoader::parsePropTypeFloatXY(Node*, Node*, KBReader* reader) {
    // Handed on as stored: there is no type to convert by, and no base value is recorded.
    float x = reader->readFloat();
    float y = reader->readFloat();
    return {x, y};
}

} // namespace kite::builder
