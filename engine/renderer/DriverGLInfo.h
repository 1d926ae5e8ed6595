#pragma once

#include "base/GLInfoProvider.h"

namespace kite {

// The driver's facts on the current GL context, for Configuration::gatherGPUInfo.
class DriverGLInfo : public GLInfoProvider {
public:
    // The one instance; it holds no state.
    static DriverGLInfo* getInstance();

    const char* getString(unsigned name) override;
    // 0 for a name the context does not know; the error such a probe leaves is drained, so
    // that it is not taken for a failure of the next GL call.
    int getInteger(unsigned name) override;
};

} // namespace kite
