/*
 * Looks the application up again in each call and keeps no pointer to it, so the queries can fall
 * back to the static profile functions when there is none.
 */
#include "bindings/modules/core/ApplicationObject.h"

#include "core/Application.h"

namespace kite::script {

ApplicationObject* ApplicationObject::instance() {
    // Made once and not released here, so scripts get the same object whenever an application
    // exists.
    static ApplicationObject* const object = new ApplicationObject();
    return Application::getInstance() ? object : nullptr;
}

int ApplicationObject::targetPlatform() const {
    Application* application = Application::getInstance();
    return int(application ? application->getTargetPlatform() : Application::profilePlatform());
}

int ApplicationObject::currentLanguage() const {
    Application* application = Application::getInstance();
    return int(application ? application->getCurrentLanguage() : Application::profileLanguage());
}

} // namespace kite::script
