#pragma once

#include "base/Ref.h"
#include "base/Value.h"
#include "builder/KBNodeProperty.h"
#include "builder/KBOwnerProtocols.h"
#include "extension/Control.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"

#include <array>
#include <memory>
#include <string>

namespace kite {
class Animation;
class Node;
class SpriteFrame;
class Texture2D;
} // namespace kite

namespace kite::builder {

class KBReader;

// The value of a BLOCK property: the resolved menu handler and its target.
struct BlockData {
    KBMenuHandler selMenuHandler = nullptr;
    Ref* target = nullptr;
};

// The value of a BLOCK_CONTROL property: the resolved control handler, its target and the
// control events it listens to.
struct BlockControlData {
    extension::Control::Handler selControlHandler = nullptr;
    Ref* target = nullptr;
    int controlEvents = 0;
};

// Reads one node record's properties and applies them by type and name. One shared instance
// serves every node of its class; its only state is the custom properties of the node being
// read. Parse operations read a value from the reader; handle operations apply it. Names a
// handler does not claim go to the base class's handler of the same type.
class NodeLoader : public Ref {
public:
    // A new autoreleased loader of plain nodes.
    static NodeLoader* create();

    NodeLoader() = default;
    ~NodeLoader() override = default;

    // createNode, then the custom properties are emptied.
    virtual Node* loadNode(Node* parent, KBReader* reader);
    // Reads the record's regular and extra properties.
    virtual void parseProperties(Node* node, Node* parent, KBReader* reader);
    virtual ValueMap& getCustomProperties();

protected:
    // The base makes a plain node.
    virtual Node* createNode(Node* parent, KBReader* reader);

    virtual Vec2 parsePropTypePosition(Node* node, Node* parent, KBReader* reader, const char* propertyName);
    virtual Vec2 parsePropTypePoint(Node* node, Node* parent, KBReader* reader);
    virtual Vec2 parsePropTypePointLock(Node* node, Node* parent, KBReader* reader);
    virtual Size parsePropTypeSize(Node* node, Node* parent, KBReader* reader);
    virtual std::array<float, 2> parsePropTypeScaleLock(Node* node, Node* parent, KBReader* reader,
                                                        const char* propertyName);
    virtual float parsePropTypeFloat(Node* node, Node* parent, KBReader* reader);
    virtual float parsePropTypeDegrees(Node* node, Node* parent, KBReader* reader, const char* propertyName);
    virtual float parsePropTypeFloatScale(Node* node, Node* parent, KBReader* reader);
    virtual int parsePropTypeInteger(Node* node, Node* parent, KBReader* reader);
    virtual int parsePropTypeIntegerLabeled(Node* node, Node* parent, KBReader* reader);
    virtual std::array<float, 2> parsePropTypeFloatVar(Node* node, Node* parent, KBReader* reader);
    virtual bool parsePropTypeCheck(Node* node, Node* parent, KBReader* reader, const char* propertyName);
    virtual SpriteFrame* parsePropTypeSpriteFrame(Node* node, Node* parent, KBReader* reader,
                                                  const char* propertyName);
    virtual Animation* parsePropTypeAnimation(Node* node, Node* parent, KBReader* reader);
    virtual Texture2D* parsePropTypeTexture(Node* node, Node* parent, KBReader* reader);
    virtual unsigned char parsePropTypeByte(Node* node, Node* parent, KBReader* reader,
                                            const char* propertyName);
    virtual Color3B parsePropTypeColor3(Node* node, Node* parent, KBReader* reader, const char* propertyName);
    virtual std::array<Color4F, 2> parsePropTypeColor4FVar(Node* node, Node* parent, KBReader* reader);
    virtual std::array<bool, 2> parsePropTypeFlip(Node* node, Node* parent, KBReader* reader);
    virtual BlendFunc parsePropTypeBlendFunc(Node* node, Node* parent, KBReader* reader);
    virtual std::string parsePropTypeFntFile(Node* node, Node* parent, KBReader* reader);
    virtual std::string parsePropTypeString(Node* node, Node* parent, KBReader* reader);
    virtual std::string parsePropTypeText(Node* node, Node* parent, KBReader* reader);
    virtual std::string parsePropTypeFontTTF(Node* node, Node* parent, KBReader* reader);
    virtual std::unique_ptr<BlockData> parsePropTypeBlock(Node* node, Node* parent, KBReader* reader);
    virtual std::unique_ptr<BlockControlData> parsePropTypeBlockControl(Node* node, Node* parent,
                                                                        KBReader* reader);
    virtual Node* parsePropTypeKBFile(Node* node, Node* parent, KBReader* reader);
    virtual std::array<float, 2> parsePropTypeFloatXY(Node* node, Node* parent, KBReader* reader);

    // Pairs arrive as pointers to two elements, valid only during the call.
    virtual void onHandlePropTypePosition(Node* node, Node* parent, const char* propertyName,
                                          const Vec2& position, KBReader* reader);
    virtual void onHandlePropTypePoint(Node* node, Node* parent, const char* propertyName, const Vec2& point,
                                       KBReader* reader);
    virtual void onHandlePropTypePointLock(Node* node, Node* parent, const char* propertyName,
                                           const Vec2& pointLock, KBReader* reader);
    virtual void onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName, const Size& size,
                                      KBReader* reader);
    virtual void onHandlePropTypeScaleLock(Node* node, Node* parent, const char* propertyName,
                                           const float* scaleLock, KBReader* reader);
    virtual void onHandlePropTypeFloat(Node* node, Node* parent, const char* propertyName, float value,
                                       KBReader* reader);
    virtual void onHandlePropTypeDegrees(Node* node, Node* parent, const char* propertyName, float degrees,
                                         KBReader* reader);
    virtual void onHandlePropTypeFloatScale(Node* node, Node* parent, const char* propertyName,
                                            float floatScale, KBReader* reader);
    virtual void onHandlePropTypeInteger(Node* node, Node* parent, const char* propertyName, int integer,
                                         KBReader* reader);
    virtual void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const char* propertyName,
                                                int integerLabeled, KBReader* reader);
    virtual void onHandlePropTypeFloatVar(Node* node, Node* parent, const char* propertyName,
                                          const float* floatVar, KBReader* reader);
    virtual void onHandlePropTypeFloatXY(Node* node, Node* parent, const char* propertyName,
                                         const float* floatXY, KBReader* reader);
    virtual void onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                                       KBReader* reader);
    virtual void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                             SpriteFrame* spriteFrame, KBReader* reader);
    virtual void onHandlePropTypeAnimation(Node* node, Node* parent, const char* propertyName,
                                           Animation* animation, KBReader* reader);
    virtual void onHandlePropTypeTexture(Node* node, Node* parent, const char* propertyName,
                                         Texture2D* texture, KBReader* reader);
    virtual void onHandlePropTypeByte(Node* node, Node* parent, const char* propertyName, unsigned char byte,
                                      KBReader* reader);
    virtual void onHandlePropTypeColor3(Node* node, Node* parent, const char* propertyName,
                                        const Color3B& color, KBReader* reader);
    virtual void onHandlePropTypeColor4FVar(Node* node, Node* parent, const char* propertyName,
                                            const Color4F* colorVar, KBReader* reader);
    virtual void onHandlePropTypeFlip(Node* node, Node* parent, const char* propertyName, const bool* flip,
                                      KBReader* reader);
    virtual void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                           const BlendFunc& blendFunc, KBReader* reader);
    virtual void onHandlePropTypeFntFile(Node* node, Node* parent, const char* propertyName,
                                         const char* fntFile, KBReader* reader);
    virtual void onHandlePropTypeString(Node* node, Node* parent, const char* propertyName, const char* text,
                                        KBReader* reader);
    virtual void onHandlePropTypeText(Node* node, Node* parent, const char* propertyName, const char* text,
                                      KBReader* reader);
    virtual void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* propertyName,
                                         const char* fontTTF, KBReader* reader);
    // Null when the selector did not resolve.
    virtual void onHandlePropTypeBlock(Node* node, Node* parent, const char* propertyName,
                                       BlockData* blockData, KBReader* reader);
    // Called only with data.
    virtual void onHandlePropTypeBlockControl(Node* node, Node* parent, const char* propertyName,
                                              BlockControlData* blockControlData, KBReader* reader);
    // The embedded document's root, null when it did not load.
    virtual void onHandlePropTypeKBFile(Node* node, Node* parent, const char* propertyName, Node* kbFileNode,
                                        KBReader* reader);

    // The base handlers' message for a name nobody claims.
    static void logUnexpectedProperty(const char* propertyName);

    // The common node properties that loaders of exactly this class handle as the base
    // operations do, so that their regular records are read and applied by those operations
    // without the virtual calls and name comparisons; a subclass may handle them otherwise, so
    // gets NONE unless it says so for itself.
    virtual KBDirectProperties directProperties() const;

    ValueMap _customProperties;

private:
    // The value of a property record of `type` through the parse and handle operations; an
    // extra property of a placeholder goes to its embedded root, which becomes `node`.
    void parsePropertyValue(Node*& node, Node* parent, KBReader* reader, int type, const std::string& name,
                            bool apply, bool extra);
    // True when a regular record of `type` naming `property` is read and applied as the base
    // parse and handle operations do, without calling them.
    bool appliesDirectly(KBNodeProperty property, int type) const {
        return property != KBNodeProperty::NONE && _direct != KBDirectProperties::NONE &&
               nodePropertyType(property) == type &&
               (_direct == KBDirectProperties::COLOURED || !isColourProperty(property));
    }

    KBDirectProperties _direct = KBDirectProperties::UNKNOWN;
};

} // namespace kite::builder
