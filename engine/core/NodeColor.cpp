// The node's colour and opacity, and their cascade down the tree.
#include "core/Node.h"

namespace kite {

namespace {

// Multiplies two channel values as fractions of 255. The product is at most 65025, which int
// holds, and the cast drops the fraction: 200 under a parent of 128 gives 100.39, stored as 100. A
// parent value of 255 leaves the value unchanged.
inline uint8_t scaled(uint8_t value, uint8_t parentValue) {
    return static_cast<uint8_t>(value * parentValue / 255.0);
}

} // namespace

uint8_t Node::getOpacity() const {
    return _realOpacity;
}

uint8_t Node::getDisplayedOpacity() const {
    return _displayedOpacity;
}

void Node::setOpacity(uint8_t opacity) {
    // The displayed value set here is provisional: updateCascadeOpacity recomputes it from
    // _realOpacity and the parent.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

// Starts from _realOpacity rather than the last displayed value, so repeated calls do not darken
// the node further. Children receive the already scaled result, which is how opacity multiplies
// down through several levels.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaled(_realOpacity, parentOpacity);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updateDisplayedOpacity(_displayedOpacity);
}

bool Node::isCascadeOpacityEnabled() const {
    return _cascadeOpacityEnabled;
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) return;
    // The flag must change before the calls below, because updateDisplayedOpacity reads it to
    // decide whether to descend.
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // The parent's displayed opacity already includes its own ancestors, so one level up is
    // enough. A root, or a child of a non-cascading parent, uses 255.
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Passing 255 removes this node's share from the children; each child still cascades to its
    // own children if its flag is set.
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updateDisplayedOpacity(255);
}

const Color3B& Node::getColor() const {
    return _realColor;
}

const Color3B& Node::getDisplayedColor() const {
    return _displayedColor;
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately, so a white parent leaves the colour as it is.
    _displayedColor.r = scaled(_realColor.r, parentColor.r);
    _displayedColor.g = scaled(_realColor.g, parentColor.g);
    _displayedColor.b = scaled(_realColor.b, parentColor.b);
    updateColor();
    if (_cascadeColorEnabled)
        for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updateDisplayedColor(_displayedColor);
}

bool Node::isCascadeColorEnabled() const {
    return _cascadeColorEnabled;
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
    if (_cascadeColorEnabled == cascadeColorEnabled) return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent != nullptr && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updateDisplayedColor(Color3B::WHITE);
}

void Node::setOpacityModifyRGB(bool /*value*/) {}

bool Node::isOpacityModifyRGB() const {
    return false;
}

// Does nothing here. It is called after a displayed colour or opacity is stored and before the
// children are updated.
void Node::updateColor() {}

} // namespace kite
