#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kite::app {

// The entry points of the payment channels and the avatar picker, each handing over to its
// channel. Main thread only.
void iosBuyProduct(const std::string& productId);
void iosGotoPayByType(const std::string& type, const std::string& orderNo, const std::string& eInfo,
                      int money, const std::string& extra);
// 1 Alipay, 2 WeChat Pay, 4 the store, 5 Heepay (PayChannels.h).
void iosGotoPaynew(int kind, const std::string& info, const std::string& orderNo, const std::string& payData);
// Does nothing.
void iosHttpSignResult(const std::string& text);
// Starts the avatar flow (see AvatarPicker.h).
void iosSetAvatarImg(int showType, int source);

// Sees every call of the entry points above with its arguments as texts (tests).
using ChannelObserver = std::function<void(const std::string& name, const std::vector<std::string>& args)>;
void setChannelObserver(ChannelObserver observer);

} // namespace kite::app
