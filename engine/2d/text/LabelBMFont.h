#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "2d/text/Label.h"
#include "core/LabelProtocol.h"
#include "core/Node.h"
#include "math/Vec2.h"
#include "platform/FontDefinition.h"
#include "renderer/BlendFunc.h"

#include <string>

namespace kite {

class Sprite;

// The older bitmap-font label: a plain node that owns one Label of the bitmap-font kind as its
// child and forwards to it. The node's content size follows the inner label's.
class LabelBMFont : public Node, public LabelProtocol, public BlendProtocol {
public:
    // An empty label without a font.
    static LabelBMFont* create();
    // Null when the descriptor cannot be loaded.
    static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT,
                               const Vec2& imageOffset = Vec2::ZERO);

    LabelBMFont();
    ~LabelBMFont() override;

    // False when the descriptor cannot be loaded. The width is the maximum line width.
    bool initWithString(const std::string& str, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT,
                        const Vec2& imageOffset = Vec2::ZERO);

    // "<LabelBMFont | Tag = %d, Label = '%s'>".
    std::string getDescription() const override;
    // The inner label's, copied into this node first.
    const Size& getContentSize() const override;
    // The inner label's letter of that index, not a child.
    Node* getChildByTag(int tag) const override;
    Rect getBoundingBox() const override;
    using Node::setColor;
    void setColor(const Color3B& color) override;
    // The inner label and every child.
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override;

    // These four refresh the content size at once.
    void setString(const std::string& newString) override;
    const std::string& getString() const override;
    // Horizontal; the vertical alignment stays.
    virtual void setAlignment(TextHAlignment alignment);
    // Cut to an unsigned integer: the maximum line width.
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    // Null past the laid-out letters.
    virtual Sprite* getLetter(int index);

    // Only when the file differs from the stored one; the content size is not refreshed.
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }

    Label* getInnerLabel() const { return _label; }

protected:
    // The inner label's size becomes this node's.
    void refreshContentSize() const;

    std::string _fntFile;
    Label* _label = nullptr;
};

} // namespace kite
