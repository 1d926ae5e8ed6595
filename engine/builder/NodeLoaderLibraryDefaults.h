#pragma once

namespace kite::builder {

// Releases the shared library (NodeLoaderLibrary::getInstance); the next getInstance makes a
// new one with the default loaders. Readers that hold the old library keep it until they go.
void destroySharedNodeLoaderLibrary();

} // namespace kite::builder
