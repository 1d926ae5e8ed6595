#pragma once

#include "core/Node.h"

#include <string>

namespace kite::app {

// The launcher's one dialog: title, text, OK and (for an offered client update) cancel.
class NoticeLayer : public Node {
public:
    enum Type { kDownload = 2, kCellular = 3, kNoNetwork = 4, kUpdateOffered = 5, kUpdateForced = 6 };
    static constexpr int kTitleTag = 8001, kTextTag = 8002, kMenuTag = 2, kOkTag = 0, kCancelTag = 1;

    // The type is set before init, so the first layout fits it. Null when a part cannot be made.
    static NoticeLayer* create(int type);

    bool init() override;
    void setTexts(const std::string& title, const std::string& text, int type, int subValue);
    void layoutButtons();
    void onButton(Ref* sender);

    std::string mTitle;
    std::string mText;
    int mType = 0;
    int mSubValue = 0;
};

} // namespace kite::app
