/*
 * Uploads a cropped avatar and reports the outcome to the app. The picture becomes Base64 JPEG
 * text and goes out with the uid and a signature as one form POST; the reply callback ends in
 * headPortraitSuccess or headPortraitFail. Both send a code through loadPicSuc, which routes it to
 * GameLogic or CallJS, and then call finish.
 */
#include "app/AppHelpers.h"
#include "app/AvatarPicker.h"
#include "app/CallJS.h"
#include "app/DownloadPolicy.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "network/HttpClient.h"
#include "platform/DeviceProfile.h"

#include <openssl/evp.h>

#include <cctype>

namespace kite::app {

namespace {

// Report codes of the app, not HTTP statuses: 200 here means a chosen picture, while an upload
// answered with HTTP 200 is reported as 1.
constexpr int kPictureChosen = 200;
constexpr int kUploadDone = 1;
constexpr int kUploadFailed = 2;

// Without "://" find gives npos, so the scheme is the whole text, the sizes match and the result
// is false. Case is ignored: HTTPS passes, ftp does not.
bool isHttpAddress(const std::string& url) {
    std::string scheme = url.substr(0, url.find("://"));
    if (scheme.size() == url.size()) return false;
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

} // namespace

std::string AvatarPicker::md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
    return StringUtils::lowerHex(digest, length);
}

// Base64 text can hold +, / and =, which have meanings of their own in a form body, so the values
// must be encoded before they are joined.
std::string avatarUploadBody(const std::string& uid, const std::string& sign, const std::string& file) {
    return "userId=" + urlEncode(uid) + "&sign=" + urlEncode(sign) + "&file=" + urlEncode(file);
}

void AvatarPicker::uploadImg(const Picture& picture) {
    // The salt comes from the profile and stays out of every log line.
    const std::string sign = md5(mUid + platform::deviceProfile().avatarSalt);
    const std::string file = base64Text(encodePictureJpeg(picture, 60));
    log("[upload] POST %s | userId=%s | file=%s", mUpUrl.c_str(), mUid.c_str(), byteCountText(file).c_str());
    if (!isHttpAddress(mUpUrl)) {
        log("[upload] not an http or https address: %s", mUpUrl.c_str());
        headPortraitFail();
        return;
    }
    const std::string body = avatarUploadBody(mUid, sign, file);
    auto* request = new network::HttpRequest();
    request->setRequestType(network::HttpRequest::Type::POST);
    request->setUrl(mUpUrl);
    request->setHeaders({"Content-Type: application/x-www-form-urlencoded"});
    request->setRequestData(body.data(), body.size());
    request->setTag("upAvatar");
    capWholeReply(request);
    // The callback's strong reference keeps this flow alive until the reply. shared_from_this
    // needs the picker to be owned by a shared_ptr already.
    const auto self = shared_from_this();
    request->setResponseCallback([self](network::HttpClient*, network::HttpResponse* response) {
        // A null response counts as code 0 and so as a failure; 204 can succeed, 302 cannot.
        const int64_t code = response ? response->getResponseCode() : 0;
        if (response && response->isSucceeded() && code >= 200 && code < 300) {
            self->headPortraitSuccess();
            return;
        }
        if (response && !response->getErrorBuffer().empty())
            log("[upload] failed: %s", response->getErrorBuffer().c_str());
        self->headPortraitFail();
    });
    network::HttpClient::getInstance()->sendImmediate(request);
    request->release();
}

void AvatarPicker::headPortraitSuccess() {
    log(" headPortraitSuccess==");
    IAvatarCallBack().objectiveFunc_loadPicSuc(kUploadDone, "");
    finish();
}

void AvatarPicker::headPortraitFail() {
    log(" headPortraitSuccess==");
    IAvatarCallBack().objectiveFunc_loadPicSuc(kUploadFailed, "");
    finish();
}

// Without a GameLogic a chosen picture is dropped; it does not fall through to CallJS.
void AvatarCallBackCPP::loadPicSuc(int code, const std::string& data) {
    log("AvatarCallBackCPP--loadPicSuc");
    Global* global = Global::getInstance();
    if (code == kPictureChosen) {
        if (global->mGameLogic) global->mGameLogic->choosePicEnd(1, data);
    } else if (global->mCallJS) {
        global->mCallJS->upAvatarEnd(code);
    }
}

} // namespace kite::app
