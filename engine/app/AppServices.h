#pragma once

namespace kite::app {

// Releases the service objects Global keeps (GameLogic, CallJS, the HTTP clients, the picture
// downloader and its list), closes the web page overlays and clears GameJSB's service pointer: the end of a
// run, or of a test. Main thread only.
void releaseAppServices();

} // namespace kite::app
