#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "2d/text/Label.h"
#include "core/LabelProtocol.h"
#include "core/Node.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "platform/FontDefinition.h"
#include "renderer/BlendFunc.h"

#include <cstdint>
#include <string>

namespace kite {

class Renderer;

// The older system-font label: a plain node that owns one Label of the system-font kind as its
// child and forwards the font name, size, stroke, shadow and fill colour to it. The node's
// content size follows the inner label's at the next visit or content-size query.
//
// The update flags of the stroke, shadow and fill-colour operations have no effect: the inner
// label always updates lazily.
class LabelTTF : public Node, public LabelProtocol, public BlendProtocol {
public:
    // An empty label.
    static LabelTTF* create();
    // Never null.
    static LabelTTF* create(const std::string& string, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO,
                            TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& string,
                                              const FontDefinition& textDefinition);

    LabelTTF();
    ~LabelTTF() override;

    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO,
                        TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& string, const FontDefinition& textDefinition);

    void setTextDefinition(const FontDefinition& theDefinition);
    const FontDefinition& getTextDefinition() const;

    // Black at alpha (int)(opacity * 255); the blur is cut to an integer.
    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur,
                      bool mustUpdateTexture = true);
    // Both end the shadow and the stroke alike.
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture = true);

    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const;
    void setVerticalAlignment(TextVAlignment verticalAlignment);
    TextVAlignment getVerticalAlignment() const;
    // Cut to unsigned integers.
    void setDimensions(const Size& dim);
    const Size& getDimensions() const;
    void setFontSize(float fontSize);
    float getFontSize() const;
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const;

    // "<LabelTTF | FontName = %s, FontSize = %f, Label = '%s'>".
    std::string getDescription() const override;
    // The inner label's, copied into this node first.
    const Size& getContentSize() const override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    Rect getBoundingBox() const override;

    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    // The inner label's X (Y) scale becomes -1 when flipped, else 1.
    virtual void setFlippedX(bool flippedX);
    virtual void setFlippedY(bool flippedY);

    Label* getInnerLabel() const { return _renderLabel; }

protected:
    Label* _renderLabel = nullptr;
    bool _contentDirty = false;
};

} // namespace kite
