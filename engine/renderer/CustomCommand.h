#pragma once

#include "renderer/RenderCommand.h"

#include <functional>

namespace kite {

// A node's own drawing routine, run in its place in the sorted queue.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override;

    void init(float globalOrder);
    // Calls func when it is set.
    void execute();

    std::function<void()> func;
};

} // namespace kite
