#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "base/Log.h"
#include "core/Node.h"
#include "extension/Control.h"
#include "math/Color.h"
#include "renderer/BlendFunc.h"

#include <cmath>
#include <cstring>

namespace kite::builder {

inline bool isPropertyName(const char* propertyName, const char* expected) {
    return std::strcmp(propertyName, expected) == 0;
}

// "color" and "opacity" of any node; false for other names.
inline bool applyNodeColor(Node* node, const char* propertyName, const Color3B& color) {
    if (!isPropertyName(propertyName, "color")) return false;
    node->setColor(color);
    return true;
}
inline bool applyNodeOpacity(Node* node, const char* propertyName, unsigned char opacity) {
    if (!isPropertyName(propertyName, "opacity")) return false;
    node->setOpacity(opacity);
    return true;
}

// "blendFunc" of a node that has a blend function; false for other names and other nodes.
inline bool applyNodeBlendFunc(Node* node, const char* propertyName, const BlendFunc& blendFunc) {
    if (!isPropertyName(propertyName, "blendFunc")) return false;
    auto* blended = dynamic_cast<BlendProtocol*>(node);
    if (!blended) return false;
    blended->setBlendFunc(blendFunc);
    return true;
}

// A system font size the text renderer can take (it converts the size to an int); others are
// logged and not applied.
inline bool isUsableFontSize(const char* propertyName, float size) {
    if (std::isfinite(size) && std::fabs(size) < 2147483648.0f) return true;
    log("%s %g is out of range", propertyName, static_cast<double>(size));
    return false;
}

// A per-state property name: `prefix`, a vertical bar and 1 (NORMAL), 2 (HIGHLIGHTED) or
// 3 (DISABLED). False for any other name.
inline bool controlStateOfName(const char* propertyName, const char* prefix,
                               extension::Control::State& state) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(propertyName, prefix, length) != 0 || propertyName[length] != '|') return false;
    const char digit = propertyName[length + 1];
    if (digit < '1' || digit > '3' || propertyName[length + 2] != '\0') return false;
    static constexpr extension::Control::State kStates[] = {extension::Control::State::NORMAL,
                                                            extension::Control::State::HIGHLIGHTED,
                                                            extension::Control::State::DISABLED};
    state = kStates[digit - '1'];
    return true;
}

} // namespace kite::builder
