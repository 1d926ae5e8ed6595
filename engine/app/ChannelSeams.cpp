#include "app/ChannelSeams.h"

#include "app/AvatarPicker.h"
#include "base/Log.h"

#include <utility>

namespace kite::app {

namespace {

ChannelObserver& channelObserver() {
    static ChannelObserver observer;
    return observer;
}

void notAvailable(const char* name, const std::vector<std::string>& args) {
    log("%s: not available", name);
    // A copy: the observer may replace itself.
    if (ChannelObserver observer = channelObserver()) observer(name, args);
}

} // namespace

void iosBuyProduct(const std::string& productId) {
    notAvailable("iosBuyProduct", {productId});
}

void iosGotoPayByType(const std::string& type, const std::string& orderNo, const std::string& eInfo,
                      int money, const std::string& extra) {
    notAvailable("iosGotoPayByType", {type, orderNo, eInfo, std::to_string(money), extra});
}

void iosGotoPaynew(int kind, const std::string& info, const std::string& orderNo,
                   const std::string& payData) {
    notAvailable("iosGotoPaynew", {std::to_string(kind), info, orderNo, payData});
}

void iosHttpSignResult(const std::string& text) {
    notAvailable("iosHttpSignResult", {text});
}

void iosSetAvatarImg(int showType, int source) {
    if (ChannelObserver observer = channelObserver())
        observer("iosSetAvatarImg", {std::to_string(showType), std::to_string(source)});
    startAvatarPicker(showType, source);
}

void setChannelObserver(ChannelObserver observer) {
    channelObserver() = std::move(observer);
}

} // namespace kite::app
