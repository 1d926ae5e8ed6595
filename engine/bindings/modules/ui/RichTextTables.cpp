// Rich text: the elements (text, image, custom node; a plain one is skipped when formatting)
// and the widget that lays them out in lines.
#include "bindings/modules/ui/UiModule.h"

#include "base/Log.h"
#include "ui/RichText.h"

namespace kite::bind {

using ui::RichElement;
using ui::RichElementCustomNode;
using ui::RichElementImage;
using ui::RichElementText;
using ui::RichText;

namespace {

// Indexes outside the element list are refused with a log line (the list does not grow holes).
bool richTextIndexFits(const RichText& text, int index, bool inserting) {
    const auto count = static_cast<int>(text.getElementCount());
    if (index >= 0 && (inserting ? index <= count : index < count)) return true;
    log("RichText: %s refused: index %d outside the %d elements",
        inserting ? "insertElement" : "removeElement", index, count);
    return false;
}

// The three kinds: their own init and a create of the same arguments.
template <class Kind>
void declareElementKindRows(ClassBuilder<UiModule, Kind>& c) {
    c.template parent<RichElement>();
    c.template constructor<>();
    c.method("init", KITE_FN(&Kind::init));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Kind::create));
}

} // namespace

KITE_CLASS(UiModule, RichElement, declareRichElement) {
    c.constructor<>();
    c.method("init", KITE_FN(&RichElement::init));
    c.ctor();
}

KITE_CLASS(UiModule, RichElementText, declareRichElementText) {
    declareElementKindRows(c);
}

KITE_CLASS(UiModule, RichElementImage, declareRichElementImage) {
    declareElementKindRows(c);
}

KITE_CLASS(UiModule, RichElementCustomNode, declareRichElementCustomNode) {
    declareElementKindRows(c);
}

KITE_CLASS(UiModule, RichText, declareRichText) {
    c.parent<ui::Widget>();
    c.constructor<>();
    c.method("insertElement", [](RichText& text, RichElement* element, int index) {
        if (richTextIndexFits(text, index, true)) text.insertElement(element, index);
    });
    c.method("setAnchorPoint", KITE_FN(&Self::setAnchorPoint));
    c.method("pushBackElement", KITE_FN(&Self::pushBackElement));
    c.method("ignoreContentAdaptWithSize", KITE_FN(&Self::ignoreContentAdaptWithSize));
    c.method("setVerticalSpace", KITE_FN(&Self::setVerticalSpace));
    c.method("formatText", KITE_FN(&Self::formatText));
    // An object is the element (one without a native ends the call); anything else an index.
    c.method("removeElement", "removeElement",
             overloads(KITE_SELECT(void(RichText::*)(RichElement*), &RichText::removeElement),
                       [](RichText& text, int index) {
                           if (richTextIndexFits(text, index, false)) text.removeElement(index);
                       }));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
