#include "scene/ComRegistration.h"

#include "base/ObjectFactory.h"
#include "scene/ComAttribute.h"
#include "scene/ComAudio.h"
#include "scene/ComController.h"
#include "scene/ComRender.h"

namespace kite::studio {

void registerComponentClasses() {
    // A registration entry registers itself as it is made.
    ObjectFactory::TInfo attribute(ComAttribute::kClassName, &ComAttribute::createInstance);
    ObjectFactory::TInfo render(ComRender::kClassName, &ComRender::createInstance);
    ObjectFactory::TInfo audio(ComAudio::kClassName, &ComAudio::createInstance);
    ObjectFactory::TInfo controller(ComController::kClassName, &ComController::createInstance);
}

} // namespace kite::studio

// Linked into every program that links the library (see engine/scene/CMakeLists.txt).
extern "C" {
int kite_scene_registration_anchor = 0;
}

namespace {
const bool s_registered = (kite::studio::registerComponentClasses(), true);
} // namespace
