#pragma once

// The public engine headers.

// base
#include "base/AutoreleasePool.h"
#include "base/Base64.h"
#include "base/CArray.h"
#include "base/Clonable.h"
#include "base/Data.h"
#include "base/DataVisitor.h"
#include "base/LegacyArray.h"
#include "base/LegacyDictionary.h"
#include "base/LegacyString.h"
#include "base/Log.h"
#include "base/Map.h"
#include "base/ObjectFactory.h"
#include "base/Ref.h"
#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "base/StringUtils.h"
#include "base/Utils.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "base/Version.h"

// math
#include "math/AffineTransform.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/GeometryStrings.h"
#include "math/Mat4.h"
#include "math/MathBase.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "math/VertexHelpers.h"
