/*
 * Lays out a list of text, image and custom-node elements as nodes in one container. Edits to the
 * list set _formatTextDirty, and the next visit rebuilds everything through formatText. That
 * collects renderers into the rows of _elementRenders, either one unbroken row when the widget
 * follows its content's size, or rows wrapped at the custom width with _leftSpaceWidth as the room
 * left. formatRenderers then positions the rows, hands the nodes to the container and clears the
 * row lists.
 */
#include "ui/RichText.h"

#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "base/CreateAutoreleased.h"
#include "base/FileUtils.h"
#include "ui/Utf8Text.h"

#include <algorithm>

namespace kite::ui {

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                         const std::string& text, const std::string& fontName,
                                         float fontSize) {
    return createAutoreleased<RichElementText>([&](RichElementText* element) {
        return element->init(tag, color, opacity, text, fontName, fontSize);
    });
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize) {
    if (!RichElement::init(tag, color, opacity)) return false;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath) {
    return createAutoreleased<RichElementImage>(
        [&](RichElementImage* element) { return element->init(tag, color, opacity, filePath); });
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath) {
    if (!RichElement::init(tag, color, opacity)) return false;
    _filePath = filePath;
    return true;
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode) {
    return createAutoreleased<RichElementCustomNode>(
        [&](RichElementCustomNode* element) { return element->init(tag, color, opacity, customNode); });
}

RichElementCustomNode::~RichElementCustomNode() {
    // Balances the retain in init.
    if (_customNode) _customNode->release();
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    if (!RichElement::init(tag, color, opacity)) return false;
    // The new node is retained before the old one is released, so passing the node already held
    // does not destroy it.
    if (customNode) customNode->retain();
    if (_customNode) _customNode->release();
    _customNode = customNode;
    return true;
}

RichText* RichText::create() {
    return createAutoreleased<RichText>([](RichText* text) { return text->init(); });
}

RichText::RichText() = default;

RichText::~RichText() = default;

bool RichText::init() {
    return Widget::init();
}

void RichText::initRenderer() {
    _elementRenderersContainer = Node::create();
    _elementRenderersContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_elementRenderersContainer, 0, -1);
}

void RichText::pushBackElement(RichElement* element) {
    if (!element) return;
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::insertElement(RichElement* element, int index) {
    // An index equal to the count is allowed and appends, whereas removeElement needs an existing
    // index.
    if (!element || index < 0 || index > static_cast<int>(_richElements.size())) return;
    _richElements.insert(static_cast<size_t>(index), element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || index >= static_cast<int>(_richElements.size())) return;
    _richElements.erase(_richElements.begin() + index);
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element) {
    if (!_richElements.contains(element)) return;
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::setAnchorPoint(const Vec2& pt) {
    Widget::setAnchorPoint(pt);
    // The container is null until initRenderer has run; before that only the widget's own anchor
    // is set.
    if (!_elementRenderersContainer) return;
    _elementRenderersContainer->setAnchorPoint(pt);
    placeRenderersContainer();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    // Compared before the base call changes the flag. The flag decides between one row and
    // wrapping, so a switch needs a full rebuild.
    if (isIgnoreContentAdaptWithSize() != ignore) _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

Size RichText::getVirtualRendererSize() const {
    return _elementRenderersContainer ? _elementRenderersContainer->getContentSize() : Size();
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isEnabled() || !_initialised) return;
    // Formatting comes before the base visit, so this frame draws the current elements. A disabled
    // widget is neither formatted nor drawn, and its edits stay pending.
    formatText();
    Widget::visit(renderer, parentTransform, parentFlags);
}

bool RichText::isFontFile(const std::string& fontName) {
    auto found = _fontFiles.find(fontName);
    if (found != _fontFiles.end()) return found->second;
    bool exists = FileUtils::getInstance()->isFileExist(fontName);
    // Misses are remembered as well as hits, so several pieces of text in one font cost a single
    // file lookup. formatText empties the cache, so a font file added later is noticed at the next
    // rebuild.
    _fontFiles.emplace(fontName, exists);
    return exists;
}

Node* RichText::makeTextRenderer(const std::string& text, const std::string& fontName, float fontSize) {
    Label* label = nullptr;
    if (isFontFile(fontName)) {
        label = Label::createWithTTF(text, fontName, fontSize, Size::ZERO, TextHAlignment::LEFT,
                                     TextVAlignment::TOP);
    }
    // Reached both for names that are not files and for font files from which no label could be
    // made.
    if (!label) {
        label = Label::createWithSystemFont(text, fontName, fontSize, Size::ZERO, TextHAlignment::LEFT,
                                            TextVAlignment::TOP);
    }
    return label;
}

void RichText::formatText() {
    if (!_formatTextDirty || !_elementRenderersContainer) return;
    // Custom nodes leave the container here but live on, because their elements retain them; the
    // same nodes are added again below.
    _elementRenderersContainer->removeAllChildren();
    _elementRenders.clear();
    _fontFiles.clear();
    // Opens the first row even if there are no elements, because the code below uses back() and
    // front() without checking for an empty list.
    addNewLine();
    const bool oneLine = isIgnoreContentAdaptWithSize();
    for (RichElement* element : _richElements) {
        Node* renderer = nullptr;
        switch (element->getType()) {
        case RichElement::Type::TEXT: {
            auto* text = static_cast<RichElementText*>(element);
            if (!oneLine) {
                handleTextRenderer(text->getText(), text->getFontName(), text->getFontSize(),
                                   text->getColor(), text->getOpacity());
                // Wrapped text may become several renderers and stores them itself, so the shared
                // handling after the switch is skipped.
                continue;
            }
            renderer = makeTextRenderer(text->getText(), text->getFontName(), text->getFontSize());
            break;
        }
        case RichElement::Type::IMAGE:
            renderer = Sprite::create(static_cast<RichElementImage*>(element)->getFilePath());
            break;
        case RichElement::Type::CUSTOM:
            renderer = static_cast<RichElementCustomNode*>(element)->getCustomNode();
            break;
        case RichElement::Type::NONE:
            break;
        }
        // Elements that yield no node, such as an image that could not be created or a custom
        // element holding null, take no space.
        if (!renderer) continue;
        if (oneLine) {
            renderer->setColor(element->getColor());
            renderer->setOpacity(element->getOpacity());
            _elementRenders.back().pushBack(renderer);
        } else {
            handleNodeRenderer(renderer);
        }
    }
    formatRenderers();
    _formatTextDirty = false;
}

void RichText::addNewLine() {
    _leftSpaceWidth = getCustomSize().width;
    _elementRenders.emplace_back();
}

void RichText::handleNodeRenderer(Node* renderer) {
    float width = renderer->getContentSize().width;
    _leftSpaceWidth -= width;
    if (_leftSpaceWidth < 0.0f) {
        // A node cannot be split, so it moves whole to a new row. With rows 100 wide and 30 left,
        // a node of 50 starts a row and leaves 50. One of 120 is placed all the same and leaves
        // -20, which sends the next element to another row.
        addNewLine();
        _elementRenders.back().pushBack(renderer);
        _leftSpaceWidth -= width;
        return;
    }
    _elementRenders.back().pushBack(renderer);
}

void RichText::handleTextRenderer(const std::string& text, const std::string& fontName, float fontSize,
                                  const Color3B& color, uint8_t opacity) {
    // Measures the full text first; this label is used only if it fits in the remaining room.
    Node* whole = makeTextRenderer(text, fontName, fontSize);
    float width = whole->getContentSize().width;
    float roomBefore = _leftSpaceWidth;
    _leftSpaceWidth -= width;
    if (_leftSpaceWidth >= 0.0f) {
        whole->setColor(color);
        whole->setOpacity(opacity);
        _elementRenders.back().pushBack(whole);
        return;
    }
    // A row already overfull (after a node wider than the line): the text starts the next row.
    if (roomBefore < 0.0f) {
        addNewLine();
        handleTextRenderer(text, fontName, fontSize, color, opacity);
        return;
    }
    // The split point is estimated from the average character width. Ten characters 150 wide with
    // 100 left overstep by a third, so 6 stay here and 4 go on. The width cannot be 0 here: the
    // room was not negative before the subtraction and is negative after it.
    float overstep = -_leftSpaceWidth / width;
    int characters = utf8::count(text);
    int head = std::max(0, static_cast<int>(static_cast<float>(characters) * (1.0f - overstep)));
    // A fresh row holds at least one character, so that every row makes progress.
    if (head <= 0 && _elementRenders.back().empty()) head = 1;
    // Splits by character count as utf8::count gives it, not by bytes, so a multi-byte character
    // is not cut apart.
    std::string headText = utf8::substring(text, 0, head);
    std::string tailText = utf8::substring(text, head);
    // With 5 left of those 150, the estimate rounds down to 0; if the row already holds something,
    // the whole text moves to the next one.
    if (head > 0 && !headText.empty()) {
        Node* headRenderer = makeTextRenderer(headText, fontName, fontSize);
        headRenderer->setColor(color);
        headRenderer->setOpacity(opacity);
        _elementRenders.back().pushBack(headRenderer);
    }
    // A lone character wider than the row ends here with _leftSpaceWidth negative, so the next
    // element opens a new row.
    if (tailText.empty()) return;
    addNewLine();
    // The tail is measured afresh against a full row and split again if needed. Each round takes
    // at least one character off, which ends the recursion.
    handleTextRenderer(tailText, fontName, fontSize, color, opacity);
}

void RichText::formatRenderers() {
    if (isIgnoreContentAdaptWithSize()) {
        float width = 0.0f;
        float height = 0.0f;
        // In this mode all renderers are in the first row; they stand on a common bottom line, and
        // the tallest sets the height.
        for (Node* renderer : _elementRenders.front()) {
            renderer->setAnchorPoint(Vec2::ZERO);
            renderer->setPosition(width, 0.0f);
            _elementRenderersContainer->addChild(renderer, 1);
            const Size& size = renderer->getContentSize();
            width += size.width;
            height = std::max(height, size.height);
        }
        _elementRenderersContainer->setContentSize(Size(width, height));
    } else {
        float y = getCustomSize().height;
        for (const auto& row : _elementRenders) {
            float rowHeight = 0.0f;
            for (Node* renderer : row) rowHeight = std::max(rowHeight, renderer->getContentSize().height);
            // y grows upwards, so rows are placed from the top down, each by its tallest node plus
            // the spacing. From a height of 100 with spacing 5, rows 20 and 30 high stand at y 75
            // and 40. Rows beyond the custom height continue below 0.
            y -= rowHeight + _verticalSpace;
            float x = 0.0f;
            for (Node* renderer : row) {
                renderer->setAnchorPoint(Vec2::ZERO);
                renderer->setPosition(x, y);
                _elementRenderersContainer->addChild(renderer, 1);
                x += renderer->getContentSize().width;
            }
        }
        _elementRenderersContainer->setContentSize(getContentSize());
    }
    // The container now holds the nodes as children, so the row lists are no longer needed.
    _elementRenders.clear();
    Size size =
        isIgnoreContentAdaptWithSize() ? _elementRenderersContainer->getContentSize() : getCustomSize();
    updateContentSizeWithTextureSize(size);
    // Must follow the size update, because the position is computed from the widget's content
    // size.
    placeRenderersContainer();
}

// The container shares the widget's anchor: its anchor point sits on the widget's.
void RichText::placeRenderersContainer() {
    const Size& shown = getContentSize();
    const Vec2& anchor = getAnchorPoint();
    // For a widget of 200 by 50 anchored at its middle, this is (100, 25).
    _elementRenderersContainer->setPosition(shown.width * anchor.x, shown.height * anchor.y);
}

} // namespace kite::ui
