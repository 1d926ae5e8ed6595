/*
 * Destroys the script engine manager, then the autorelease pools, along with the application
 * object.
 */
#include "platform/ApplicationProtocol.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptEngineManager.h"

namespace kite {

ApplicationProtocol::~ApplicationProtocol() {
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

} // namespace kite
