#pragma once

#include "math/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace kite::app {

// A platform view of the web page overlay, as the Linux stand-in keeps it: no page is drawn,
// the views only hold what a test or a window would see. Main thread only.
class OverlayView {
public:
    static constexpr int kContainerTag = 990055;
    static constexpr int kWebViewTag = 50055;
    static constexpr int kCoverTag = 108;

    explicit OverlayView(const Rect& frame) : frame(frame) {}
    // Subviews kept elsewhere lose their superview.
    ~OverlayView();
    OverlayView(const OverlayView&) = delete;
    OverlayView& operator=(const OverlayView&) = delete;

    Vec2 center() const {
        return {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    }
    void setCenter(const Vec2& point);
    // The first direct subview with the tag.
    std::shared_ptr<OverlayView> viewWithTag(int viewTag) const;
    void addSubview(const std::shared_ptr<OverlayView>& view);
    void removeFromSuperview();
    OverlayView* superview() const { return _superview; }
    const std::vector<std::shared_ptr<OverlayView>>& subviews() const { return _subviews; }

    Rect frame;
    int tag = 0;
    bool touchesEnabled = true;
    float alpha = 1.0f;
    bool blackBackground = false;
    // The loading indicator's spin.
    bool animating = false;

private:
    OverlayView* _superview = nullptr;
    std::vector<std::shared_ptr<OverlayView>> _subviews;
};

// The views laid over the engine's GL view.
OverlayView& glViewOverlays();

// The bridge of one overlay: its container and web view, the delegate of the page's load. The
// page is probed, not shown: an address is fetched with the HTTP client (any reply loads it),
// a file must exist.
class FMUIWebViewBridge : public std::enable_shared_from_this<FMUIWebViewBridge> {
public:
    ~FMUIWebViewBridge();
    void setLayerWebViewWithURL(const std::string& text, int type);
    void webViewDidStartLoad();
    void webViewDidFinishLoad();
    // -999 is a cancelled load: no alert.
    void didFailLoadWithError(int code);
    void removeWebView();

    const std::shared_ptr<OverlayView>& container() const { return mView; }
    const std::shared_ptr<OverlayView>& webView() const { return mWebView; }

private:
    void startProbe(const std::string& text, bool isAddress);

    std::shared_ptr<OverlayView> mView;
    std::shared_ptr<OverlayView> mWebView;
    std::shared_ptr<OverlayView> activityIndicator;
};

// The size of an overlay's frame, and its centre in the GL view, on a landscape screen whose
// long side is L points and short side S.
Size webOverlaySize(int type, float L);
Vec2 webOverlayCenter(int type, float L, float S, const Size& size);
// Whether the overlay loads the text as an address: "http://" or "https://" at its start, in
// any case; every other text is a file path.
bool isWebAddress(const std::string& text);

// Opens an overlay with a bridge of its own.
void iosShowWebView(const std::string& text, int type);
// Takes the overlay's views out of the GL view and frees its bridge.
void iosCloseWebView();
// The bridges alive, one per open overlay, oldest first.
const std::vector<std::shared_ptr<FMUIWebViewBridge>>& webViewBridges();
// Every overlay closed: the end of a run or a test.
void releaseWebOverlays();

} // namespace kite::app
