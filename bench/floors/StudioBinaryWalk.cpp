/*
 * Counts the node records reachable from the root of a binary image and checks each offset before
 * following it. The header places four areas in the body: objects at offset 0, then attributes,
 * nodes and strings. An explicit stack of sibling ranges replaces recursion, so nesting depth uses
 * heap memory, not the call stack.
 */
#include "floors/StudioBinaryWalk.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kite::bench {
namespace {

// Header size, then the record sizes of the object, attribute and node areas.
constexpr size_t kHeader = 88;
constexpr uint32_t kObject = 12, kAttribute = 8, kNode = 16;

uint32_t u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int16_t i16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

} // namespace

long walkStudioBinary(const unsigned char* image, size_t size) {
    if (image == nullptr || size < kHeader || u32(image + 68) != 0) return -1;
    // The size check above keeps the subtraction from wrapping, and the ordered offsets do the
    // same for later ones. The last condition guarantees a root record.
    const uint32_t bodySize = u32(image + 64), attributes = u32(image + 76), nodes = u32(image + 80),
                   strings = u32(image + 84);
    if (bodySize > size - kHeader || attributes > nodes || nodes > strings || strings > bodySize ||
        strings - nodes < kNode)
        return -1;
    const unsigned char* body = image + kHeader;
    // A text starts at or before the area's last terminator.
    int64_t lastEnd = -1;
    // String bytes a, b, 0, c give 2: offsets 0 to 2 pass and 3 fails. Without a terminator it
    // stays -1 and every text fails.
    for (uint32_t i = bodySize; i > strings && lastEnd < 0; --i)
        if (body[i - 1] == 0) lastEnd = int64_t(i - 1 - strings);
    auto text = [&](const unsigned char* field) { return int64_t(u32(field)) <= lastEnd; };

    const long records = long((strings - nodes) / kNode);
    long visited = 0;
    // Child ranges still to visit: first offset and count.
    std::vector<std::pair<uint32_t, uint32_t>> pending{{0, 1}};
    while (!pending.empty()) {
        // Bounds the walk when child ranges overlap or form a cycle: with 3 records, a fourth
        // visit ends it.
        if (++visited > records) return -1;
        auto& [at, left] = pending.back();
        const unsigned char* node = body + nodes + at;
        // Both names refer into the vector, so they are used up before the pop here or the push
        // below can invalidate them.
        at += kNode;
        if (--left == 0) pending.pop_back();
        const int16_t o = i16(node), a = i16(node + 2);
        if (!text(node + 8)) return -1;
        bool parent = true;
        if (o >= 0) {
            // Index 2 needs 36 bytes of objects; the 64-bit arithmetic can't wrap.
            if ((uint64_t(o) + 1) * kObject > attributes) return -1;
            const unsigned char* object = body + uint64_t(o) * kObject;
            if (!text(object + 4)) return -1;
            if (a >= 0) {
                const uint64_t at = uint64_t(attributes) + u32(object + 8) + uint64_t(a) * kAttribute;
                if (at + kAttribute > nodes || !text(body + at + 4)) return -1;
                // 'N' + 3 and 'N' + 4: an object or an array member.
                parent = body[at] == 'Q' || body[at] == 'R';
            }
        } else if (a >= 0) {
            // Here the field holds a text offset instead of a child offset, so the node is a leaf.
            if (!text(node + 12)) return -1;
            parent = false;
        }
        const uint32_t count = node[4];
        if (!parent || count == 0) continue;
        const uint64_t first = u32(node + 12);
        if (first + uint64_t(count) * kNode > strings - nodes) return -1;
        pending.emplace_back(uint32_t(first), count);
    }
    return visited;
}

} // namespace kite::bench
