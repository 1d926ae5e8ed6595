#include "bindings/modules/core/CoreModule.h"
#include "bindings/modules/ui/UiModule.h"

#include "ui/Boxes.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/RichText.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/UIHelper.h"

namespace kite::bind {

const ModulePolicy kUiPolicy = {"ccui",
                                NamespaceRule::Reuse,
                                "js_kite_ui_",
                                "frameworks/js-bindings/bindings/auto/jsb_kite_ui_auto",
                                MessageStyle::Family,
                                LinkKind::Proxy,
                                ""};

namespace {

// The module order: every class after its parent.
const ClassRegistration kUiClasses[] = {
    KITE_REGISTER(UiModule, ui::Widget, declareWidget),
    KITE_REGISTER(UiModule, ui::Layout, declareLayout),
    KITE_REGISTER(UiModule, ui::RelativeBox, declareRelativeBox),
    KITE_REGISTER(UiModule, ui::CheckBox, declareCheckBox),
    KITE_REGISTER(UiModule, ui::TextAtlas, declareTextAtlas),
    KITE_REGISTER(UiModule, ui::TextBMFont, declareTextBMFont),
    KITE_REGISTER(UiModule, ui::LoadingBar, declareLoadingBar),
    KITE_REGISTER(UiModule, ui::TextField, declareTextField),
    KITE_REGISTER(UiModule, ui::VBox, declareVBox),
    KITE_REGISTER(UiModule, ui::RichElement, declareRichElement),
    KITE_REGISTER(UiModule, ui::RichElementCustomNode, declareRichElementCustomNode),
    KITE_REGISTER(UiModule, ui::Slider, declareSlider),
    KITE_REGISTER(UiModule, ui::ScrollView, declareScrollView),
    KITE_REGISTER(UiModule, ui::ListView, declareListView),
    KITE_REGISTER(UiModule, ui::Button, declareButton),
    KITE_REGISTER(UiModule, ui::LayoutParameter, declareLayoutParameter),
    KITE_REGISTER(UiModule, ui::LinearLayoutParameter, declareLinearLayoutParameter),
    KITE_REGISTER(UiModule, ui::ImageView, declareImageView),
    KITE_REGISTER(UiModule, ui::HBox, declareHBox),
    KITE_REGISTER(UiModule, ui::RichElementText, declareRichElementText),
    KITE_REGISTER(UiModule, ui::PageView, declarePageView),
    KITE_REGISTER(UiModule, ui::Helper, declareHelper),
    KITE_REGISTER(UiModule, ui::Text, declareText),
    KITE_REGISTER(UiModule, ui::RichText, declareRichText),
    KITE_REGISTER(UiModule, ui::RichElementImage, declareRichElementImage),
    KITE_REGISTER(UiModule, ui::RelativeLayoutParameter, declareRelativeLayoutParameter),
};

// The focus event's widgets: engine objects that are widgets.
ui::Widget* uiWidgetOf(Ref* object) {
    return object ? refCast<ui::Widget>(object) : nullptr;
}

} // namespace

} // namespace kite::bind

void register_all_kite_ui(JSContext* cx, JS::HandleObject global) {
    kite::bind::setWidgetCast(&kite::bind::uiWidgetOf);
    kite::bind::registerModule(cx, global, kite::bind::kUiPolicy, kite::bind::kUiClasses,
                               std::size(kite::bind::kUiClasses));
}
