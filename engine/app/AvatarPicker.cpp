/*
 * Runs the choice of an avatar picture, with responders or the device profile standing for the
 * user's answers. startAvatarPicker lists a picker, which stops the engine and presents a
 * controller; the answer arrives through the run loop. With show type 0 the picture goes on to the
 * crop screen and comes back through passImage for the upload. With another type it is shrunk and
 * given to the callback as Base64 text at once. The static list owns the pickers, while delegates
 * and queued steps hold weak references.
 */
#include "app/AvatarPicker.h"

#include "app/AppHelpers.h"
#include "app/Global.h"
#include "base/Log.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "platform/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

namespace kite::app {

namespace {

PickerResponder& pickerResponder() {
    static PickerResponder responder;
    return responder;
}

CropResponder& cropResponder() {
    static CropResponder responder;
    return responder;
}

std::vector<std::shared_ptr<AvatarPicker>>& pickers() {
    static std::vector<std::shared_ptr<AvatarPicker>> list;
    return list;
}

// The engine neither draws nor runs while the picker is up. A Director gone meanwhile is not
// made anew.
void setEngineAnimation(bool running) {
    if (!Director::hasInstance()) return;
    Director* director = Director::getInstance();
    running ? director->startAnimation() : director->stopAnimation();
}

const char* sourceName(ImagePickerController::Source source) {
    return source == ImagePickerController::Source::kCamera ? "camera" : "photo library";
}

bool readWholeFile(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The picture in the file, or why it is not taken.
bool loadPickedFile(const std::string& path, Picture* picture, std::string* why) {
    std::string bytes;
    if (!readWholeFile(path, &bytes)) {
        *why = "cannot be read";
        return false;
    }
    const int maxSide = platform::deviceProfile().pickerMaxSide;
    int width = 0;
    int height = 0;
    auto tooLarge = [&](int w, int h) {
        if (w <= maxSide && h <= maxSide) return false;
        *why = std::to_string(w) + "x" + std::to_string(h) + " pixels, over " + std::to_string(maxSide) +
               " a side";
        return true;
    };
    // Sized from the header before anything is decoded.
    if (probePictureSize(bytes, &width, &height) && tooLarge(width, height)) return false;
    if (!decodePicture(bytes, picture)) {
        *why = "is not a picture";
        return false;
    }
    // A format whose header was not probed has its size checked only here.
    return !tooLarge(picture->width, picture->height);
}

} // namespace

bool ImagePickerController::isCameraAvailable() {
    return platform::deviceProfile().camera;
}

void ImagePickerController::present() {
    presented = true;
    // The queued step holds a weak reference, so it neither keeps a released controller alive nor
    // calls into it.
    const std::weak_ptr<ImagePickerController> self = weak_from_this();
    platform::performOnRunLoop([self] {
        if (auto picker = self.lock()) picker->answer();
    });
}

void ImagePickerController::dismiss() {
    presented = false;
    // A crop step that is still queued looks at this flag and does nothing once the picker is
    // gone.
    for (const auto& controller : pushed) controller->shown = false;
    pushed.clear();
}

void ImagePickerController::pushViewController(const std::shared_ptr<CaptureViewController>& controller) {
    pushed.push_back(controller);
    // Set before viewDidLoad, because the step queued there returns early when the flag is off.
    controller->shown = true;
    controller->viewDidLoad();
}

void ImagePickerController::answer() {
    // The picker may have been dismissed between present and this call.
    if (!presented) return;
    const int source = static_cast<int>(sourceType);
    // A copy, so a responder that installs another one does not destroy the function being run.
    const PickerResponder responder = pickerResponder();
    const std::string file = responder ? responder(source) : platform::deviceProfile().pickerImage;
    log("[picker] %s | %s", sourceName(sourceType), file.empty() ? "cancel" : file.c_str());
    auto owner = delegate.lock();
    if (!owner) return;
    Picture picture;
    std::string why;
    if (file.empty()) {
        owner->imagePickerControllerDidCancel();
    } else if (!loadPickedFile(file, &picture, &why)) {
        log("[picker] %s %s: cancel", file.c_str(), why.c_str());
        owner->imagePickerControllerDidCancel();
    } else {
        owner->imagePickerControllerDidFinishPicking("public.image", picture);
    }
}

void ImageCropView::setCropFrame(const Rect& rect) {
    const float w = std::max(0.0f, rect.size.width);
    const float h = std::max(0.0f, rect.size.height);
    const float r = ratio > 0 ? ratio : 1.0f;
    // The ratio is width over height. For a rectangle of 300 by 200 at ratio 1 on an image of 120
    // by 90, side is 200, the image cuts the width to 120 and the height to 90, and the width then
    // follows to 90.
    float side = std::min(w, h * r);
    float width = std::floor(std::min(side, static_cast<float>(image.width)));
    float height = std::floor(std::min(width / r, static_cast<float>(image.height)));
    // Taken again from the height, which the image may have cut; otherwise the frame would lose
    // its ratio.
    width = std::floor(height * r);
    width = std::max(width, 1.0f);
    height = std::max(height, 1.0f);
    float x = std::round(rect.origin.x + (w - width) / 2);
    float y = std::round(rect.origin.y + (h - height) / 2);
    // The frame is centred in the rectangle, then moved back inside the image. With the rectangle
    // above at the origin, x goes from 105 to 30 and y from 55 to 0.
    x = std::clamp(x, 0.0f, std::max(0.0f, image.width - width));
    y = std::clamp(y, 0.0f, std::max(0.0f, image.height - height));
    cropFrame = Rect(x, y, width, height);
}

Picture ImageCropView::output() const {
    // setCropFrame leaves whole numbers, so these casts drop no fraction.
    return cropPicture(image, static_cast<int>(cropFrame.origin.x), static_cast<int>(cropFrame.origin.y),
                       static_cast<int>(cropFrame.size.width), static_cast<int>(cropFrame.size.height));
}

void CaptureViewController::viewDidLoad() {
    // The main screen in points.
    const platform::DeviceProfile& profile = platform::deviceProfile();
    const float w = static_cast<float>(profile.screenWidth) / profile.contentScale;
    const float h = static_cast<float>(profile.screenHeight) / profile.contentScale;
    const float shortSide = std::min(w, h);
    const float longSide = std::max(w, h);
    navigationBar = Rect(0, 0, shortSide, 44);
    title = "图片裁剪";
    rightButton = "完成";
    editorView.image = image;
    editorView.frame = Rect(0, 0, shortSide, longSide - 44);
    // The bar takes the top 44 points, so the centre sits 22 below the middle of the screen. On a
    // long side of 568 the editor is 524 high around 306 and covers 44 to 568.
    editorView.center = Vec2(shortSide / 2, longSide / 2 + 22);
    editorView.borderWidth = 1;
    editorView.borderColor = Color3B::BLACK;
    editorView.cropBorderWidth = 5;
    editorView.cropBorderColor = Color3B::ORANGE;
    editorView.ratio = 1;
    // Needs the image and the ratio set above. The whole picture at ratio 1 gives its largest
    // centred square: 120 by 90 becomes 90 by 90 at 15, 0.
    editorView.setCropFrame(Rect(0, 0, static_cast<float>(image.width), static_cast<float>(image.height)));

    const std::weak_ptr<CaptureViewController> self = weak_from_this();
    platform::performOnRunLoop([self] {
        auto screen = self.lock();
        if (!screen || !screen->shown) return;
        if (const CropResponder responder = cropResponder())
            screen->editorView.setCropFrame(responder(screen->image));
        const Rect& crop = screen->editorView.cropFrame;
        log("[crop] %s | %s | %dx%d at %d,%d", screen->title.c_str(), screen->rightButton.c_str(),
            static_cast<int>(crop.size.width), static_cast<int>(crop.size.height),
            static_cast<int>(crop.origin.x), static_cast<int>(crop.origin.y));
        screen->saveButton();
    });
}

void CaptureViewController::saveButton() {
    // Kept alive through the delegate's call, which dismisses the picker under it.
    const auto self = shared_from_this();
    const Picture cropped = editorView.output();
    if (auto owner = delegate.lock()) owner->passImage(cropped);
    shown = false;
}

void AvatarPicker::imgPicker(int source, int64_t showType, const std::string& url, const std::string& uid) {
    mUpUrl = url;
    mUid = uid;
    mShowType = showType;
    // Leaves before the engine is stopped, so there is nothing to start again.
    if (source != 0 && source != 1) {
        finish();
        return;
    }
    setEngineAnimation(false);
    mPicker = std::make_shared<ImagePickerController>();
    mPicker->delegate = weak_from_this();
    if (source == 0) {
        mPicker->sourceType = ImagePickerController::Source::kPhotoLibrary;
    } else if (ImagePickerController::isCameraAvailable()) {
        mPicker->sourceType = ImagePickerController::Source::kCamera;
    } else {
        // The picker is still presented, with the source type it was created with.
        log("模拟器无法打开相机");
    }
    mPicker->present();
}

void AvatarPicker::dismissPicker() {
    if (!mPicker) return;
    mPicker->dismiss();
    setEngineAnimation(true);
}

void AvatarPicker::imagePickerControllerDidCancel() {
    const auto self = shared_from_this();
    dismissPicker();
    finish();
}

void AvatarPicker::imagePickerControllerDidFinishPicking(const std::string& mediaType,
                                                         const Picture& picture) {
    if (mediaType != "public.image" || picture.empty()) return;
    const auto self = shared_from_this();
    if (mShowType == 0) {
        // The crop screen works on a picture 120 wide: 600 by 400 is scaled by 0.2 to 120 by 80,
        // and a narrower one is enlarged.
        const Picture scaled = scaleImage(picture, 120.0 / picture.width);
        std::string encoded = encodePicturePng(scaled);
        // PNG comes first because it keeps the alpha; JPEG is used when that yields nothing. If
        // the bytes cannot be decoded again, the scaled picture itself is shown.
        if (encoded.empty()) encoded = encodePictureJpeg(scaled, 100);
        auto screen = std::make_shared<CaptureViewController>();
        if (encoded.empty() || !decodePicture(encoded, &screen->image)) screen->image = scaled;
        screen->delegate = weak_from_this();
        mPicker->navigationBarHidden = true;
        mPicker->pushViewController(screen);
        // The picker stays in the list: the crop screen has only a weak reference to it and still
        // has to call passImage.
        return;
    }
    const double w = picture.width;
    const double h = picture.height;
    // Fits the picture into 640 by 640, and the 1.0 keeps small ones from being enlarged: 1280 by
    // 960 gives 0.5 and so 640 by 480.
    const double factor = std::min({1.0, 640.0 / w, 640.0 / h});
    log("scale------%f,w=%f,h=%f", factor, w, h);
    const std::string jpeg = encodePictureJpeg(scaleImage(picture, factor), 45);
    IAvatarCallBack().objectiveFunc_loadPicSuc(200, base64Text(jpeg));
    dismissPicker();
    finish();
}

void AvatarPicker::passImage(const Picture& picture) {
    const auto self = shared_from_this();
    dismissPicker();
    uploadImg(picture);
}

Picture AvatarPicker::scaleImage(const Picture& picture, double factor) {
    return scalePicture(picture, factor);
}

void AvatarPicker::finish() {
    auto& list = pickers();
    // Erasing may drop the last reference to this object. Callers therefore hold a shared pointer
    // across the call, and no member may be touched after it.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::shared_ptr<AvatarPicker>& p) { return p.get() == this; }),
               list.end());
}

void startAvatarPicker(int showType, int source) {
    Global* global = Global::getInstance();
    auto picker = std::make_shared<AvatarPicker>();
    // Listed before it starts, so that finish can find it when the source is refused, and so that
    // it still has an owner when this function returns.
    pickers().push_back(picker);
    picker->imgPicker(source, showType, global->mUpAvatarUrl, std::to_string(global->mAvatarUid));
}

void setPickerResponder(PickerResponder responder) {
    pickerResponder() = std::move(responder);
}

void setCropResponder(CropResponder responder) {
    cropResponder() = std::move(responder);
}

const std::vector<std::shared_ptr<AvatarPicker>>& avatarPickers() {
    return pickers();
}

void releaseAvatarPickers() {
    std::vector<std::shared_ptr<AvatarPicker>> dropped;
    // Emptying the list first means that code run by a dismissal or a destructor cannot change the
    // vector being walked.
    dropped.swap(pickers());
    // Dismissed on the controller directly, not through dismissPicker, so the engine's animation
    // is not started again.
    for (const auto& picker : dropped)
        if (picker->mPicker) picker->mPicker->dismiss();
}

} // namespace kite::app
