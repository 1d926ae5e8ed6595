#pragma once

namespace kite::ui {

// Registers every widget class that layout files name with the object factory. The library
// runs it at start-up (a static library drops unreferenced static registrations); run it again
// after ObjectFactory::destroyInstance. Registering twice keeps the first creators.
void registerWidgetClasses();

} // namespace kite::ui
