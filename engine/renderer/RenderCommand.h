#pragma once

#include <cstdint>

namespace kite {

// The unit of work a node queues for the renderer. The node owns it; it must stay alive and
// unchanged from addCommand until the end of that frame's render.
class RenderCommand {
public:
    enum class Type : int32_t {
        UNKNOWN = 0,
        QUAD = 1,
        CUSTOM = 2,
        BATCH = 3,
        GROUP = 4,
        MESH = 5,
    };

    RenderCommand() = default;
    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }
    // The sort key: negative orders run first, then zero in the order added, then positive.
    float getGlobalOrder() const { return _globalOrder; }

protected:
    Type _type = Type::UNKNOWN;
    float _globalOrder = 0.0f;
};

} // namespace kite
