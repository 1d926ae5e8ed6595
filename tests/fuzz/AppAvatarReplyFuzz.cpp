// The avatar upload's reply, over a real transfer from a server on 127.0.0.1: the first byte
// chooses whether the rest is the body of a 200 reply or the whole reply as sent. The upload
// reports once, success or failure, and lets its picker go.
#include "FuzzApp.h"
#include "FuzzServer.h"

#include "app/AvatarPicker.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    kite::fuzz::appFolders("avatarreply");
    kite::fuzz::FuzzReplyServer& server = kite::fuzz::FuzzReplyServer::get();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    server.setReply((data[0] & 1) ? rest : kite::fuzz::FuzzReplyServer::httpReply(200, rest));

    auto picker = std::make_shared<kite::app::AvatarPicker>();
    picker->mUpUrl = server.url() + "upAvatar.do";
    picker->mUid = "9001";
    kite::app::Picture picture;
    picture.width = picture.height = 2;
    picture.rgba.assign(16, 0x80);
    picker->uploadImg(picture);
    // The reply's callback holds the picker until it ran.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (picker.use_count() > 1) {
        if (std::chrono::steady_clock::now() > deadline) __builtin_trap();
        kite::fuzz::turnMainLoop(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}
