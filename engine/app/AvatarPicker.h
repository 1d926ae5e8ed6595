#pragma once

#include "app/AvatarImage.h"
#include "math/Color.h"
#include "math/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kite::app {

class AvatarPicker;
class CaptureViewController;

// The platform's image picker as the Linux stand-in keeps it. Presented, it answers on the run
// loop (the engine's animation is stopped meanwhile): it logs "[picker] <source> | <file>" and
// picks the file the picker responder names (else the device profile's picker-image), or
// cancels for an empty name. A file it cannot read or decode, or one over the profile's
// picker-max-side pixels a side, is a cancel with a log line.
class ImagePickerController : public std::enable_shared_from_this<ImagePickerController> {
public:
    enum class Source { kPhotoLibrary = 0, kCamera = 1 };
    // The device profile's camera.
    static bool isCameraAvailable();

    void present();
    void dismiss();
    // The crop screen goes on top of the picker's own.
    void pushViewController(const std::shared_ptr<CaptureViewController>& controller);

    Source sourceType = Source::kPhotoLibrary;
    std::weak_ptr<AvatarPicker> delegate;
    bool presented = false;
    bool navigationBarHidden = false;
    std::vector<std::shared_ptr<CaptureViewController>> pushed;

private:
    void answer();
};

// The image-cropping view: the picture, a crop frame in its pixels held at the width-to-height
// ratio, and the looks it was given.
struct ImageCropView {
    Rect frame;
    Vec2 center;
    float borderWidth = 0;
    Color3B borderColor;
    float cropBorderWidth = 0;
    Color3B cropBorderColor;
    float ratio = 1;
    Picture image;
    Rect cropFrame;

    // The largest frame at the ratio inside the rectangle, centred in it and kept inside the
    // picture; at least one pixel.
    void setCropFrame(const Rect& rect);
    Picture output() const;
};

// The crop screen. Shown, it answers on the run loop as if "完成" were tapped on the crop frame
// the crop responder gives (else the centred square).
class CaptureViewController : public std::enable_shared_from_this<CaptureViewController> {
public:
    void viewDidLoad();
    void saveButton();

    Picture image;
    // The PassImageDelegate.
    std::weak_ptr<AvatarPicker> delegate;
    Rect navigationBar;
    std::string title;
    std::string rightButton;
    ImageCropView editorView;
    bool shown = false;
};

// The avatar flow of one iosSetAvatarImg call: picker, crop screen and upload (show type 0), or
// picker and the chosen picture returned (show type 1). Main thread only.
class AvatarPicker : public std::enable_shared_from_this<AvatarPicker> {
public:
    void imgPicker(int source, int64_t showType, const std::string& url, const std::string& uid);
    void imagePickerControllerDidCancel();
    void imagePickerControllerDidFinishPicking(const std::string& mediaType, const Picture& picture);
    // PassImageDelegate: the cropped picture.
    void passImage(const Picture& picture);
    // A form POST of userId, sign and file on a thread of the HTTP client; the reply comes back
    // through the Scheduler's queue. A 2xx reply reports 1, anything else 2.
    void uploadImg(const Picture& picture);
    // 32 lower-case hex digits.
    static std::string md5(const std::string& text);
    static Picture scaleImage(const Picture& picture, double factor);
    void headPortraitSuccess();
    void headPortraitFail();

    std::string mUpUrl;
    std::string mUid;
    std::shared_ptr<ImagePickerController> mPicker;
    int64_t mShowType = 0;

private:
    void dismissPicker();
    void finish();
};

// The app-side peer of a report: 200 gives the chosen picture to GameLogic::choosePicEnd, other
// codes go to CallJS::upAvatarEnd.
class AvatarCallBackCPP {
public:
    void loadPicSuc(int code, const std::string& data);
};

// The platform-side object of one report, made for it.
class IAvatarCallBack {
public:
    IAvatarCallBack() : callObj(std::make_unique<AvatarCallBackCPP>()) {}
    void objectiveFunc_loadPicSuc(int code, const std::string& data) { callObj->loadPicSuc(code, data); }

    std::unique_ptr<AvatarCallBackCPP> callObj;
};

// The flow iosSetAvatarImg starts, with Global's upload address and avatar uid.
void startAvatarPicker(int showType, int source);

// The file the picker picks for a source kind; "" cancels. Tests set it; none reads the profile.
using PickerResponder = std::function<std::string(int source)>;
void setPickerResponder(PickerResponder responder);
// The crop frame chosen on a picture, in its pixels. None gives the centred square.
using CropResponder = std::function<Rect(const Picture& picture)>;
void setCropResponder(CropResponder responder);

// The form body of the upload, each value percent-encoded.
std::string avatarUploadBody(const std::string& uid, const std::string& sign, const std::string& file);

// The flows under way (until their report or cancel), oldest first.
const std::vector<std::shared_ptr<AvatarPicker>>& avatarPickers();
// Drops them: the end of a run or a test. Answers still queued then do nothing.
void releaseAvatarPickers();

} // namespace kite::app
