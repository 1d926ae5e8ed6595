#pragma once

#include "base/Configuration.h"

#include <algorithm>
#include <vector>

namespace kite::test {

// Forces a GL capability on or off for its lifetime, e.g.
//     CapabilityOverride noVao{GLCapability::VAO, false};
// Overrides nest: when one ends, the ones still alive hold again, and when the last ends the
// capabilities are back to what the driver said.
class CapabilityOverride {
public:
    CapabilityOverride(GLCapability capability, bool on) : _capability(capability), _on(on) {
        live().push_back(this);
        Configuration::getInstance()->overrideCapability(capability, on);
    }
    ~CapabilityOverride() {
        auto& overrides = live();
        overrides.erase(std::remove(overrides.begin(), overrides.end(), this), overrides.end());
        Configuration* configuration = Configuration::getInstance();
        configuration->clearCapabilityOverrides();
        for (const CapabilityOverride* other : overrides)
            configuration->overrideCapability(other->_capability, other->_on);
    }
    CapabilityOverride(const CapabilityOverride&) = delete;
    CapabilityOverride& operator=(const CapabilityOverride&) = delete;

private:
    static std::vector<CapabilityOverride*>& live() {
        static std::vector<CapabilityOverride*> overrides;
        return overrides;
    }

    GLCapability _capability;
    bool _on;
};

} // namespace kite::test
