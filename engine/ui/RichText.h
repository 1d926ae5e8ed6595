#pragma once

#include "base/Vector.h"
#include "ui/Widget.h"

#include <map>
#include <string>
#include <vector>

namespace kite::ui {

// One run of a rich text: text, an image or any node, with a colour and an opacity.
class RichElement : public Ref {
public:
    // NONE: a plain element (made bare by scripts), which formatting skips.
    enum class Type { TEXT = 0, IMAGE = 1, CUSTOM = 2, NONE = 3 };

    bool init(int tag, const Color3B& color, uint8_t opacity);
    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    Type _type = Type::NONE;
    int _tag = 0;
    Color3B _color;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    RichElementText() { _type = Type::TEXT; }
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
              const std::string& fontName, float fontSize);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }

private:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0.0f;
};

class RichElementImage : public RichElement {
public:
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity,
                                    const std::string& filePath);
    RichElementImage() { _type = Type::IMAGE; }
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);

    const std::string& getFilePath() const { return _filePath; }

private:
    std::string _filePath;
};

class RichElementCustomNode : public RichElement {
public:
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    RichElementCustomNode() { _type = Type::CUSTOM; }
    ~RichElementCustomNode() override;
    // Retains the node.
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    Node* getCustomNode() const { return _customNode; }

private:
    Node* _customNode = nullptr;
};

// Elements flowed into rows: one row of natural size while content adaptation is on (the
// default), else wrapped by characters into rows of the custom width, from the top down.
// Renderers are rebuilt lazily before drawing when the elements or the mode changed.
class RichText : public Widget {
public:
    static RichText* create();

    RichText();
    ~RichText() override;

    std::string getDescription() const override { return "RichText"; }
    bool init() override;

    void pushBackElement(RichElement* element);
    // Before index; an index outside 0..count (or a null element) does nothing.
    void insertElement(RichElement* element, int index);
    // Outside the list: nothing.
    void removeElement(int index);
    void removeElement(RichElement* element);
    ssize_t getElementCount() const { return _richElements.size(); }

    // Takes effect at the next formatting.
    void setVerticalSpace(float space) { _verticalSpace = space; }
    void setAnchorPoint(const Vec2& pt) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    // Rebuilds the renderers when the elements or the mode changed.
    void formatText();

    using Widget::visit;
    // Only while enabled: formats, then draws.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    Node* getElementRenderersContainer() const { return _elementRenderersContainer; }
    bool isFormatDirty() const { return _formatTextDirty; }

protected:
    void initRenderer() override;

    Node* makeTextRenderer(const std::string& text, const std::string& fontName, float fontSize);
    // Whether the font name is a font file; asked of the file system once a formatting.
    bool isFontFile(const std::string& fontName);
    void handleTextRenderer(const std::string& text, const std::string& fontName, float fontSize,
                            const Color3B& color, uint8_t opacity);
    void handleNodeRenderer(Node* renderer);
    void addNewLine();
    void formatRenderers();
    void placeRenderersContainer();

    bool _formatTextDirty = true;
    Vector<RichElement*> _richElements;
    std::vector<Vector<Node*>> _elementRenders;
    float _leftSpaceWidth = 0.0f;
    float _verticalSpace = 0.0f;
    Node* _elementRenderersContainer = nullptr;
    std::map<std::string, bool> _fontFiles;
};

} // namespace kite::ui
