/*
 * Entry points that show each call to an optional observer and then hand it to the payment or
 * avatar code. The observer runs first, with numbers turned into decimal text, and cannot stop the
 * call. All entry points share one observer slot.
 */
#include "app/ChannelSeams.h"

#include "app/AvatarPicker.h"
#include "app/PayChannels.h"
#include "app/StoreChannel.h"
#include "app/UnionPayChannel.h"
#include "base/Log.h"

#include <utility>

namespace kite::app {

namespace {

// The slot is built on first use, so it does not depend on the order in which static objects are
// initialised.
ChannelObserver& channelObserver() {
    static ChannelObserver observer;
    return observer;
}

} // namespace

void iosBuyProduct(const std::string& productId) {
    // The observer is copied before it runs, so it may replace or clear itself through
    // setChannelObserver without destroying the function being executed.
    if (ChannelObserver observer = channelObserver()) observer("iosBuyProduct", {productId});
    storeBuyProduct(productId);
}

void iosGotoPayByType(const std::string& type, const std::string& orderNo, const std::string& eInfo,
                      int money, const std::string& extra) {
    if (ChannelObserver observer = channelObserver())
        observer("iosGotoPayByType", {type, orderNo, eInfo, std::to_string(money), extra});
    payByType(type, orderNo, eInfo, money);
}

void iosGotoPaynew(int kind, const std::string& info, const std::string& orderNo,
                   const std::string& payData) {
    if (ChannelObserver observer = channelObserver())
        observer("iosGotoPaynew", {std::to_string(kind), info, orderNo, payData});
    gotoPaynew(kind, info, orderNo, payData);
}

// The platform side of the "sign" reply does nothing.
void iosHttpSignResult(const std::string& text) {
    if (ChannelObserver observer = channelObserver()) observer("iosHttpSignResult", {text});
}

void iosSetAvatarImg(int showType, int source) {
    if (ChannelObserver observer = channelObserver())
        observer("iosSetAvatarImg", {std::to_string(showType), std::to_string(source)});
    startAvatarPicker(showType, source);
}

// An empty function turns observation off.
void setChannelObserver(ChannelObserver observer) {
    channelObserver() = std::move(observer);
}

} // namespace kite::app
