#pragma once

// The script engine's public headers, in one place. Never define DEBUG before this: the
// engine's headers change their object layouts under it.
#ifdef DEBUG
#error "DEBUG must not be defined where the script engine's headers are included"
#endif

#include <jsapi.h>
#include <jsfriendapi.h>

#include <js/Array.h>
#include <js/BuildId.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertyDescriptor.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <js/Transcoding.h>
#include <js/experimental/JSStencil.h>
#include <js/experimental/TypedData.h>
