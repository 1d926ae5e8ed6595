/*
 * Builds the launcher's text record once and returns that instance.
 */
#include "app/LauncherTexts.h"

namespace kite::app {

const LauncherTexts& LauncherTexts::get() {
    static const LauncherTexts texts;
    return texts;
}

} // namespace kite::app
