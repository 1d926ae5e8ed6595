#pragma once

// The public engine headers.

// base
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Map.h"
#include "base/ObjectFactory.h"
#include "base/Ref.h"
#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "base/Utils.h"
#include "base/Vector.h"
#include "base/Version.h"
