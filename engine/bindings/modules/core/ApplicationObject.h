#pragma once

#include "base/Ref.h"

namespace kite {
class Application;
}

namespace kite::script {

// The native that scripts hold as the cc.Application object: the application object has no
// reference count of its own, so this stands for it. Rows reach the application in force, and
// answer as the device profile does while there is none.
class ApplicationObject : public Ref {
public:
    // The stand-in, or null when there is no application.
    static ApplicationObject* instance();

    int targetPlatform() const;
    int currentLanguage() const;
};

} // namespace kite::script
