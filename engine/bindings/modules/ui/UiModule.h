#pragma once

#include "bindings/table/CallbackTraits.h"
#include "bindings/table/Module.h"
#include "bindings/table/StrictArg.h"

#include "ui/Widget.h"

#include <type_traits>

namespace kite::ui {
class Layout;
class LinearLayoutParameter;
class RelativeLayoutParameter;
class Button;
class CheckBox;
class ImageView;
class Text;
class TextAtlas;
class TextBMFont;
class LoadingBar;
class Slider;
class ScrollView;
class ListView;
class PageView;
class TextField;
class RichElement;
class RichElementText;
class RichElementImage;
class RichElementCustomNode;
class RichText;
class HBox;
class VBox;
class RelativeBox;
class Helper;
} // namespace kite::ui

// The ui module: "ccui", js_kite_ui_ names, the family's messages, proxy links.
namespace kite::bind {

extern const ModulePolicy kUiPolicy;

// A native of another class is never taken for the parameter's; widgets built bare by scripts do
// nothing in their rows until their init made the renderers.
struct UiModule : StrictProxyModule {};

KITE_CLASS_DECL(UiModule, ui::Widget, declareWidget);
KITE_CLASS_DECL(UiModule, ui::Layout, declareLayout);
KITE_CLASS_DECL(UiModule, ui::LayoutParameter, declareLayoutParameter);
KITE_CLASS_DECL(UiModule, ui::LinearLayoutParameter, declareLinearLayoutParameter);
KITE_CLASS_DECL(UiModule, ui::RelativeLayoutParameter, declareRelativeLayoutParameter);
KITE_CLASS_DECL(UiModule, ui::Button, declareButton);
KITE_CLASS_DECL(UiModule, ui::CheckBox, declareCheckBox);
KITE_CLASS_DECL(UiModule, ui::ImageView, declareImageView);
KITE_CLASS_DECL(UiModule, ui::Text, declareText);
KITE_CLASS_DECL(UiModule, ui::TextAtlas, declareTextAtlas);
KITE_CLASS_DECL(UiModule, ui::TextBMFont, declareTextBMFont);
KITE_CLASS_DECL(UiModule, ui::LoadingBar, declareLoadingBar);
KITE_CLASS_DECL(UiModule, ui::Slider, declareSlider);
KITE_CLASS_DECL(UiModule, ui::ScrollView, declareScrollView);
KITE_CLASS_DECL(UiModule, ui::ListView, declareListView);
KITE_CLASS_DECL(UiModule, ui::PageView, declarePageView);
KITE_CLASS_DECL(UiModule, ui::TextField, declareTextField);
KITE_CLASS_DECL(UiModule, ui::RichElement, declareRichElement);
KITE_CLASS_DECL(UiModule, ui::RichElementText, declareRichElementText);
KITE_CLASS_DECL(UiModule, ui::RichElementImage, declareRichElementImage);
KITE_CLASS_DECL(UiModule, ui::RichElementCustomNode, declareRichElementCustomNode);
KITE_CLASS_DECL(UiModule, ui::RichText, declareRichText);
KITE_CLASS_DECL(UiModule, ui::HBox, declareHBox);
KITE_CLASS_DECL(UiModule, ui::VBox, declareVBox);
KITE_CLASS_DECL(UiModule, ui::RelativeBox, declareRelativeBox);
KITE_CLASS_DECL(UiModule, ui::Helper, declareHelper);

} // namespace kite::bind

// The generated ui module: 26 classes in "ccui", after the core classes.
void register_all_kite_ui(JSContext* cx, JS::HandleObject global);
