#pragma once

#include "core/Director.h"
#include "support/GLTestContext.h"

#include <cstdint>
#include <vector>

namespace kite::test {

// Reaches the Director's statistics labels through pointers to its members, as plain nodes.
struct StatsLabelNodes : DisplayLinkDirector {
    static Node* fps(Director* director) { return director->*(&StatsLabelNodes::_FPSLabel); }
    static Node* calls(Director* director) { return director->*(&StatsLabelNodes::_drawnBatchesLabel); }
    static Node* verts(Director* director) { return director->*(&StatsLabelNodes::_drawnVerticesLabel); }
};

// Lit pixels (red above half) of the context's frame in the rectangle.
inline int litPixels(const GLTestContext& context, int x, int y, int width, int height) {
    const std::vector<uint8_t> rgba = context.readPixels(x, y, width, height);
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] > 128 ? 1 : 0;
    return lit;
}

} // namespace kite::test
