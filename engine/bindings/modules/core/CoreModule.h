#pragma once

#include "bindings/table/CallbackTraits.h"
#include "bindings/table/Module.h"
#include "bindings/table/ValueTraits.h"

// The classes of the module's list (CoreClasses.inc), declared ahead.
#define KITE_BOUND_CLASS(Namespace, Type, Declare)                                                           \
    namespace Namespace {                                                                                    \
    class Type;                                                                                              \
    }
#include "bindings/modules/core/CoreClasses.inc"
#undef KITE_BOUND_CLASS

namespace kite::ui {
class Widget;
}

// The core module: "cc", js_kite_ names, the family's messages, proxy links.
namespace kite::bind {

extern const ModulePolicy kCorePolicy;

// The widget behind an engine object, or null: set by a program that links the widgets, so that
// scripts can make focus events; without it every object fails the conversion.
using WidgetCast = ui::Widget* (*)(Ref* object);
void setWidgetCast(WidgetCast cast);

struct CoreModule : ProxyModule {};

// One table per class of the list.
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_CLASS_DECL(CoreModule, ::Namespace::Type, Declare);
#include "bindings/modules/core/CoreClasses.inc"
#undef KITE_BOUND_CLASS

// Method rows of three classes, kept in their own tables and applied by the class's table.
KITE_CLASS_DECL(CoreModule, Node, declareNodeMethods);
KITE_CLASS_DECL(CoreModule, Texture2D, declareTexture2DMethods);
KITE_CLASS_DECL(CoreModule, Label, declareLabelMethods);

} // namespace kite::bind

// The core module's registration callback.
void register_all_kite(JSContext* cx, JS::HandleObject global);
