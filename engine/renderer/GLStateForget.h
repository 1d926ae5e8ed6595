#pragma once

namespace kite::GL {

// Marks what GL calls made outside the state cache may have changed (program, textures, active
// unit, blending, vertex attributes) as unknown; the matrix stack stays.
void forgetScriptChangedState();

} // namespace kite::GL
