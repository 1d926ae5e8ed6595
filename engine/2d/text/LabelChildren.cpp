// The label's own children (text sprite, shadow, pages) removed by a caller: the label forgets
// them and builds its content again at the next visit.
#include "2d/text/Label.h"

#include "2d/sprites/Sprite.h"

#include <algorithm>

namespace kite {

void Label::forgetChild(const Node* child) {
    if (child == _textSprite) {
        _textSprite = nullptr;
        _contentDirty = true;
        if (_shadowNode) {
            Node::removeChild(_shadowNode, true);
            _shadowNode = nullptr;
        }
    }
    if (child == _shadowNode) _shadowNode = nullptr;
    auto page = std::find(_batchNodes.begin(), _batchNodes.end(), child);
    if (page != _batchNodes.end() && *page != this) {
        _batchNodes.erase(page);
        _contentDirty = true;
    }
}

void Label::removeChild(Node* child, bool cleanup) {
    if (!child || _children.getIndex(child) < 0) return;
    forgetChild(child);
    SpriteBatchNode::removeChild(child, cleanup);
}

void Label::removeAllChildrenWithCleanup(bool cleanup) {
    _textSprite = nullptr;
    _shadowNode = nullptr;
    _contentDirty = true;
    _batchNodes.clear();
    _batchNodes.push_back(this);
    SpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
}

} // namespace kite
