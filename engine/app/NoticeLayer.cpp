#include "app/NoticeLayer.h"

namespace kite::app {

NoticeLayer* NoticeLayer::create(int) {
    return nullptr;
}
bool NoticeLayer::init() {
    return Node::init();
}
void NoticeLayer::setTexts(const std::string& title, const std::string& text, int type, int subValue) {
    mTitle = title;
    mText = text;
    mType = type;
    mSubValue = subValue;
}
void NoticeLayer::layoutButtons() {}
void NoticeLayer::onButton(Ref*) {}

} // namespace kite::app
