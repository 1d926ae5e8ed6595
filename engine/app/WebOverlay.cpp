/*
 * Keeps web page overlays as a tree of simple views and finds out by a probe of its own whether
 * each page can be loaded. iosShowWebView makes a bridge, which builds a container with a web view
 * and a loading cover, hangs it under one shared host and starts the probe. The result arrives
 * later as finished or failed and takes the cover away. Views are found again by tag, and a static
 * list owns the bridges until iosCloseWebView or releaseWebOverlays drops them.
 */
#include "app/WebOverlay.h"

#include "app/DeviceServices.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "network/HttpClient.h"
#include "platform/DeviceProfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace kite::app {

namespace {

// What the load probe reads of a page at most.
constexpr uint64_t kPageMaxBytes = 16ull << 20;
constexpr int kCancelledLoad = -999;
constexpr int kCannotLoad = -1004;

// These shares keep a bridge alive while its overlay is open, since the probe callbacks hold only
// weak ones.
std::vector<std::shared_ptr<FMUIWebViewBridge>>& bridges() {
    static std::vector<std::shared_ptr<FMUIWebViewBridge>> list;
    return list;
}

// Only text is lowered, so prefix must be given in lower case. A text shorter than prefix fails
// before it is read past its end.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// A path the page would be read from: absolute as given, relative through the search paths.
bool pageFileExists(const std::string& text) {
    if (text.empty()) return false;
    const std::string path = text[0] == '/' ? text : FileUtils::getInstance()->fullPathForFilename(text);
    struct stat info {};
    // A directory fails the regular file test, and an empty path means the search found nothing.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// A subview can outlive its parent through another share; clearing the plain back pointer keeps
// its removeFromSuperview away from a dead parent.
OverlayView::~OverlayView() {
    for (const auto& view : _subviews) view->_superview = nullptr;
}

// Moves the origin only, so the size must be set first: a 32 by 32 view centered on (100, 50) gets
// the origin (84, 34).
void OverlayView::setCenter(const Vec2& point) {
    frame.origin = {point.x - frame.size.width / 2, point.y - frame.size.height / 2};
}

// Looks at direct subviews only and returns the one added first. This is why a web view has to be
// looked up through its container.
std::shared_ptr<OverlayView> OverlayView::viewWithTag(int viewTag) const {
    for (const auto& view : _subviews)
        if (view->tag == viewTag) return view;
    return nullptr;
}

// Detaching first keeps a view under one parent at a time; a view already here moves to the end of
// the list.
void OverlayView::addSubview(const std::shared_ptr<OverlayView>& view) {
    view->removeFromSuperview();
    view->_superview = this;
    _subviews.push_back(view);
}

// The view may be destroyed when this returns, so a caller without a share of its own must not use
// it afterwards.
void OverlayView::removeFromSuperview() {
    OverlayView* parent = _superview;
    if (!parent) return;
    _superview = nullptr;
    auto& list = parent->_subviews;
    // The parent's share may be the last one: it goes after the list is left in order.
    std::shared_ptr<OverlayView> keep;
    const auto found = std::find_if(
        list.begin(), list.end(), [this](const std::shared_ptr<OverlayView>& v) { return v.get() == this; });
    if (found == list.end()) return;
    keep = std::move(*found);
    list.erase(found);
}

// The root that every container is added to, made on first use and kept until the process ends.
OverlayView& glViewOverlays() {
    static OverlayView host(Rect(0, 0, 0, 0));
    return host;
}

// L is the longer screen side in points. Type 3 is 443 wide at L 480 and 524 at L 568; a type
// outside 2 to 6 takes the default, 462 by 253 at L 480.
Size webOverlaySize(int type, float L) {
    switch (type) {
    case 2:
        return {393, 240};
    case 3:
        return {L == 480 ? 443.0f : L - 44, 246};
    case 4:
        return {L - 30, 320};
    case 5:
        return {L, 290};
    case 6:
        return {L, 260};
    default:
        return {L - 18, 253};
    }
}

// Expects the size webOverlaySize gave for the same type and L. Type 3 is placed from the edges:
// adding half the size puts its left edge at 19 or 22 and its top at 31, so at L 568 the width of
// 524 leaves 22 on both sides. Type 4 starts at 30 and ends flush at L.
Vec2 webOverlayCenter(int type, float L, float S, const Size& size) {
    switch (type) {
    case 2:
        return {L / 2, S / 2 - 10};
    case 3:
        return {size.width / 2 + (L == 480 ? 19.0f : 22.0f), size.height / 2 + 31};
    case 4:
        return {L / 2 + 15, S / 2};
    case 5:
        return {L / 2, S / 2 + 15};
    case 6:
        return {L / 2, S / 2};
    default:
        return {L / 2, S / 2 + 24};
    }
}

bool isWebAddress(const std::string& text) {
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://");
}

// The view tree may still hold the indicator after the bridge is gone, so it is stopped here.
FMUIWebViewBridge::~FMUIWebViewBridge() {
    if (activityIndicator) activityIndicator->animating = false;
}

void FMUIWebViewBridge::setLayerWebViewWithURL(const std::string& text, int type) {
    // The main screen in points.
    const platform::DeviceProfile& profile = platform::deviceProfile();
    // Pixels divided by the scale, which must not be 0: 1136 by 640 at scale 2 gives L 568 and S
    // 320. Taking the larger and the smaller side makes the layout the same whichever way the
    // screen is turned.
    const float width = static_cast<float>(profile.screenWidth) / profile.contentScale;
    const float height = static_cast<float>(profile.screenHeight) / profile.contentScale;
    const float L = std::max(width, height);
    const float S = std::min(width, height);
    const Size size = webOverlaySize(type, L);
    log("obc size1=%f--%f", static_cast<double>(L), static_cast<double>(S));
    log("obc size=%f--%f", static_cast<double>(size.width), static_cast<double>(size.height));
    // No response cache here to clear.
    mView = std::make_shared<OverlayView>(Rect(0, 0, size.width, size.height));
    mWebView = std::make_shared<OverlayView>(Rect(0, 0, size.width, size.height));
    const bool address = isWebAddress(text);
    log("%s", address ? "web url" : "local url");
    log("url==%s", address ? text.c_str() : "(null)");
    mWebView->touchesEnabled = false;
    mWebView->tag = OverlayView::kWebViewTag;
    mView->addSubview(mWebView);
    mView->frame = Rect(0, 0, size.width, size.height);
    mView->setCenter(webOverlayCenter(type, L, S, size));
    mView->tag = OverlayView::kContainerTag;
    glViewOverlays().addSubview(mView);
    // The cover and the indicator must be there before the probe starts, because its result looks
    // for them to clear them away.
    webViewDidStartLoad();
    startProbe(text, address);
}

void FMUIWebViewBridge::startProbe(const std::string& text, bool isAddress) {
    // Works only for a bridge owned by a shared_ptr, as iosShowWebView makes it. Being weak, it
    // lets a closed overlay's bridge go, and a late result is then dropped.
    const std::weak_ptr<FMUIWebViewBridge> self = weak_from_this();
    if (!isAddress) {
        const bool exists = pageFileExists(text);
        // As a web view reports: later, from the main loop.
        Director::getInstance()->getScheduler()->performFunctionInMainThread([self, exists] {
            if (auto bridge = self.lock())
                exists ? bridge->webViewDidFinishLoad() : bridge->didFailLoadWithError(kCannotLoad);
        });
        return;
    }
    auto* request = new network::HttpRequest();
    request->setRequestType(network::HttpRequest::Type::GET);
    request->setUrl(text);
    request->setMaxBodyBytes(kPageMaxBytes);
    request->setResponseCallback([self](network::HttpClient*, network::HttpResponse* response) {
        auto bridge = self.lock();
        if (!bridge) return;
        // Whatever the server answers is the page; no answer is a failed load.
        if (response && response->getResponseCode() > 0)
            bridge->webViewDidFinishLoad();
        else
            bridge->didFailLoadWithError(kCannotLoad);
    });
    network::HttpClient::getInstance()->sendImmediate(request);
    request->release();
}

void FMUIWebViewBridge::webViewDidStartLoad() {
    const Rect& web = mWebView->frame;
    auto cover = std::make_shared<OverlayView>(Rect(0, 0, web.size.width, web.size.height));
    cover->tag = OverlayView::kCoverTag;
    cover->blackBackground = true;
    cover->alpha = 0.5f;
    mWebView->addSubview(cover);
    activityIndicator = std::make_shared<OverlayView>(Rect(0, 0, 32, 32));
    // The cover's origin is zero, so its center is also the right point in its own coordinates,
    // where the indicator sits.
    activityIndicator->setCenter(cover->center());
    cover->addSubview(activityIndicator);
    activityIndicator->animating = true;
}

void FMUIWebViewBridge::webViewDidFinishLoad() {
    // Touches come on only here; a page that failed to load keeps them off.
    mWebView->touchesEnabled = true;
    if (activityIndicator) activityIndicator->animating = false;
    // The lookup gives null when the cover is already gone, so a repeated report finds nothing to
    // remove.
    if (auto cover = mWebView->viewWithTag(OverlayView::kCoverTag)) cover->removeFromSuperview();
    log("webViewDidFinishLoad");
}

// A cancelled load shows no alert, but the cover and the indicator are cleared as for any failure.
void FMUIWebViewBridge::didFailLoadWithError(int code) {
    if (code != kCancelledLoad)
        iosShowAlert({"Network Error", "Unable to load the page. Please keep network connection.", "OK"});
    if (activityIndicator) activityIndicator->animating = false;
    if (auto cover = mWebView->viewWithTag(OverlayView::kCoverTag)) cover->removeFromSuperview();
}

// Takes out the web view alone; the container stays under the host and the bridge in the list
// until iosCloseWebView.
void FMUIWebViewBridge::removeWebView() {
    mWebView->removeFromSuperview();
}

void iosShowWebView(const std::string& text, int type) {
    auto bridge = std::make_shared<FMUIWebViewBridge>();
    // Nothing is closed first, so each call adds one more overlay to those already open.
    bridges().push_back(bridge);
    bridge->setLayerWebViewWithURL(text, type);
}

// Closes one overlay per call, the one opened first, and does nothing when none is open.
void iosCloseWebView() {
    const std::shared_ptr<OverlayView> container = glViewOverlays().viewWithTag(OverlayView::kContainerTag);
    if (!container) return;
    if (auto web = container->viewWithTag(OverlayView::kWebViewTag)) web->removeFromSuperview();
    container->removeFromSuperview();
    auto& list = bridges();
    // The bridge is matched by its container; the local share keeps that alive for the comparison
    // after it has left the host.
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](const std::shared_ptr<FMUIWebViewBridge>& b) { return b->container() == container; }),
               list.end());
}

// Refers to the live list, which changes with every show and close.
const std::vector<std::shared_ptr<FMUIWebViewBridge>>& webViewBridges() {
    return bridges();
}

// The loop ends because each close takes one container from the host. Clearing the list then drops
// bridges whose container had already left by another way.
void releaseWebOverlays() {
    while (glViewOverlays().viewWithTag(OverlayView::kContainerTag)) iosCloseWebView();
    bridges().clear();
}

} // namespace kite::app
