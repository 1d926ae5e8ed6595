#pragma once

namespace kite::studio {

// Registers the four scene components with the object factory under "ComAttribute", "ComRender",
// "ComAudio" and "ComController". The library runs it at start-up (a static library drops
// unreferenced static registrations); run it again after ObjectFactory::destroyInstance.
// Registering twice keeps the first creators.
void registerComponentClasses();

} // namespace kite::studio
