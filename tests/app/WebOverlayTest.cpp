/*
 * Drives the in-app web overlay through GameLogic and the iOS-style calls and checks what can be
 * observed of it: the overlay view tree, the list of live bridges, the logged lines and the alerts
 * shown. The fixture puts a log sink and an alert observer in place before a test body and takes
 * them out afterwards. Showing an overlay builds its views at once, while the page's result
 * arrives later as frames are stepped, so the tests check the loading state first and then wait
 * for a finish line or an alert. Lines and alerts pile up within a test, so loops clear them
 * between cases.
 */
#include "AppTestFixture.h"
#include "NetAppFixture.h"

#include "app/DeviceServices.h"
#include "app/WebOverlay.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "update/UpdateFiles.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kite::test {
namespace {

using app::OverlayView;

const char* const kLoadErrorLine =
    "[alert] Network Error | Unable to load the page. Please keep network connection. | OK";

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    // The port in the zeroed address is 0, which makes the kernel pick a free one at bind;
    // getsockname then tells which. The socket is closed without listen having been called, so a
    // later connect to that port is refused at once instead of timing out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // getsockname reads this as the room available and writes back the size used, so it must be
    // set before the call.
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The app's services with a GameLogic, the test server, log lines and alerts recorded.
class WebOverlayTest : public NetAppFixture {
protected:
    // The base fixture goes first, since the services and folders come from it. The search paths
    // are saved because PagesAndFilesAreProbed replaces them for the whole process.
    void SetUp() override {
        NetAppFixture::SetUp();
        savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        apptest::AppLogLines::get().lines.clear();
        setLogSink(&apptest::AppLogLines::sink, nullptr);
        // The observer captures this fixture by pointer, which is why TearDown must unset it
        // before the object goes away.
        app::setAlertObserver([this](const app::AlertRecord& record) { alerts.push_back(record); });
    }
    void TearDown() override {
        // Overlays go before the base fixture is torn down, so no bridge is left waiting for a
        // result once the services are gone.
        app::releaseWebOverlays();
        app::setAlertObserver(nullptr);
        setLogSink(nullptr, nullptr);
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        NetAppFixture::TearDown();
    }

    static void setScreen(const std::string& screen, const std::string& scale) {
        // Works on a copy and installs it as the last step, so a value that the profile rejects
        // leaves the current profile unchanged.
        platform::DeviceProfile profile = platform::deviceProfile();
        ASSERT_TRUE(profile.set("screen", screen));
        ASSERT_TRUE(profile.set("scale", scale));
        platform::setDeviceProfile(profile);
    }
    static std::vector<std::string> lines() {
        // Copies the lines under the sink's mutex, so callers can walk the result without holding
        // the lock.
        std::lock_guard<std::mutex> lock(apptest::AppLogLines::get().mutex);
        return apptest::AppLogLines::get().lines;
    }
    // Compares whole lines, not parts: "url==" would not match "url==(null)".
    static int countLine(const std::string& line) {
        const std::vector<std::string> all = lines();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }
    static std::shared_ptr<OverlayView> container() {
        return app::glViewOverlays().viewWithTag(OverlayView::kContainerTag);
    }
    // Looks up the page inside the container, so it gives null both when no overlay is open and
    // when the page was taken out of an open one.
    static std::shared_ptr<OverlayView> webView() {
        auto outer = container();
        return outer ? outer->viewWithTag(OverlayView::kWebViewTag) : nullptr;
    }
    // Steps until the page loaded or failed.
    bool waitForLoad() {
        // Either outcome ends the wait, and both are totals since the last clear. A finish line or
        // alert left over from an earlier page would end it at once.
        return waitFor([&] { return countLine("webViewDidFinishLoad") > 0 || !alerts.empty(); });
    }

    std::vector<std::string> savedSearchPaths;
    std::vector<app::AlertRecord> alerts;
};

TEST_F(WebOverlayTest, FramesAndCentresByTypeAndScreen) {
    // Sizes are in points, that is pixels over scale: 960x640 at 2 and 480x320 at 1 are the same
    // screen and expect the same frame. The 640x1136 row expects the landscape result of 1136x640,
    // and type 9 gets the frame of type 1. A half-point centre comes from an odd width at a whole
    // origin: 443 wide from x = 19 has its centre at 19 + 221.5 = 240.5.
    const struct {
        const char* screen;
        const char* scale;
        int type;
        Size size;
        Vec2 centre;
    } cases[] = {
        {"960x640", "2", 3, {443, 246}, {240.5f, 154}}, {"1136x640", "2", 3, {524, 246}, {284, 154}},
        {"480x320", "1", 3, {443, 246}, {240.5f, 154}}, {"1136x640", "2", 2, {393, 240}, {284, 150}},
        {"1136x640", "2", 4, {538, 320}, {299, 160}},   {"1136x640", "2", 5, {568, 290}, {284, 175}},
        {"1136x640", "2", 6, {568, 260}, {284, 160}},   {"1136x640", "2", 1, {550, 253}, {284, 184}},
        {"1136x640", "2", 9, {550, 253}, {284, 184}},   {"640x1136", "2", 1, {550, 253}, {284, 184}},
        {"2048x1536", "2", 0, {1006, 253}, {512, 408}}, {"960x640", "2", 4, {450, 320}, {255, 160}},
    };
    const std::string page = root + "/page.html";
    writeFile(page, "<html></html>");
    for (const auto& c : cases) {
        const std::string name = std::string(c.screen) + "@" + c.scale + " type " + std::to_string(c.type);
        setScreen(c.screen, c.scale);
        // The log is compared as a complete list below, so lines from the previous case must be
        // gone.
        apptest::AppLogLines::get().lines.clear();
        logic->showWebView(page, c.type);
        auto outer = container();
        auto web = webView();
        ASSERT_TRUE(outer && web) << name;
        EXPECT_EQ(outer->frame.size, c.size) << name;
        EXPECT_EQ(outer->center(), c.centre) << name;
        EXPECT_EQ(web->frame, Rect(0, 0, c.size.width, c.size.height)) << name;
        const std::vector<std::string> all = lines();
        char size1[96];
        char size[96];
        const platform::DeviceProfile& profile = platform::deviceProfile();
        const float w = profile.screenWidth / profile.contentScale;
        const float h = profile.screenHeight / profile.contentScale;
        // The longer side is expected first whatever the orientation: 640x1136 at scale 2 gives
        // 320 by 568 points and the line "obc size1=568.000000--320.000000".
        std::snprintf(size1, sizeof(size1), "obc size1=%f--%f", std::max(w, h), std::min(w, h));
        std::snprintf(size, sizeof(size), "obc size=%f--%f", c.size.width, c.size.height);
        // Fixes the order and also rules out extra lines. The url is "(null)" because a file path
        // is not a web address.
        EXPECT_EQ(all,
                  (std::vector<std::string>{"showWebView==" + page, size1, size, "local url", "url==(null)"}))
            << name;

        // Loading: a dark cover with a spinning indicator, no touches.
        EXPECT_FALSE(web->touchesEnabled) << name;
        auto cover = web->viewWithTag(OverlayView::kCoverTag);
        ASSERT_TRUE(cover) << name;
        EXPECT_EQ(cover->frame, Rect(0, 0, c.size.width, c.size.height)) << name;
        EXPECT_TRUE(cover->blackBackground);
        EXPECT_EQ(cover->alpha, 0.5f);
        ASSERT_EQ(cover->subviews().size(), 1u);
        EXPECT_EQ(cover->subviews()[0]->frame.size, Size(32, 32));
        // The two centres are in different parents' coordinates and can be compared only because
        // the cover starts at (0, 0) in the page.
        EXPECT_EQ(cover->subviews()[0]->center(), cover->center());
        EXPECT_TRUE(cover->subviews()[0]->animating);

        // The next case needs this close: showing a page while another overlay is open does not
        // build a new one.
        logic->closeWebView();
        EXPECT_FALSE(container()) << name;
        EXPECT_TRUE(app::webViewBridges().empty()) << name;
        EXPECT_EQ(app::glViewOverlays().subviews().size(), 0u) << name;
    }
}

TEST_F(WebOverlayTest, PagesAndFilesAreProbed) {
    writeFile(root + "/pages/help/http_faq.html", "faq");
    writeFile(root + "/local.html", "local");
    // Relative names resolve against this folder alone, so "help/http_faq.html" is found as
    // pages/help/http_faq.html under the root.
    FileUtils::getInstance()->setSearchPaths({root + "/pages/"});
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/page.html";
    // "address" says which branch the text takes, web or local, and "loads" how it ends. They are
    // independent: a refused port is an address that fails, and a relative file name is a local
    // page that loads.
    const struct {
        std::string text;
        bool address;
        bool loads;
    } cases[] = {
        {server()->url("plain", "/status/200"), true, true},
        // A web view shows whatever page the server answers with.
        {server()->url("plain", "/status/404"), true, true},
        {server()->url("good", "/status/200"), true, true},
        {closed, true, false},
        {"HTTPS://127.0.0.1:" + std::to_string(closedPort()) + "/", true, false},
        {root + "/local.html", false, true},
        {root + "/missing.html", false, false},
        {root, false, false},
        // "http" inside a path does not make it an address.
        {"help/http_faq.html", false, true},
        {"help/http_missing.html", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // Both records are emptied, or waitForLoad would return on the previous case's result.
        apptest::AppLogLines::get().lines.clear();
        alerts.clear();
        logic->showWebView(c.text, 1);
        EXPECT_EQ(countLine(c.address ? "web url" : "local url"), 1) << c.text;
        EXPECT_EQ(countLine("url==" + (c.address ? c.text : std::string("(null)"))), 1) << c.text;
        ASSERT_TRUE(waitForLoad()) << c.text;
        // Goes on a few frames past the result, so a second finish line or a second alert would
        // show up in the exact counts below.
        stepper.steps(3);
        auto web = webView();
        ASSERT_TRUE(web) << c.text;
        EXPECT_FALSE(web->viewWithTag(OverlayView::kCoverTag)) << c.text;
        if (c.loads) {
            EXPECT_EQ(countLine("webViewDidFinishLoad"), 1) << c.text;
            EXPECT_TRUE(alerts.empty()) << c.text;
            EXPECT_TRUE(web->touchesEnabled) << c.text;
        } else {
            // A failed page loses its cover just as a loaded one does, but touches stay off.
            EXPECT_EQ(countLine("webViewDidFinishLoad"), 0) << c.text;
            ASSERT_EQ(alerts.size(), 1u) << c.text;
            EXPECT_EQ(countLine(kLoadErrorLine), 1) << c.text;
            EXPECT_FALSE(web->touchesEnabled) << c.text;
        }
        logic->closeWebView();
    }
    // Showing the page cost the server a single request, so probing an address does not fetch it a
    // second time.
    EXPECT_EQ(countInRecord("/status/404"), 1);
}

TEST_F(WebOverlayTest, OneAtATimeAndClosingTwiceIsHarmless) {
    writeFile(root + "/a.html", "a");
    logic->showWebView(root + "/a.html", 1);
    // The second call is logged but changes nothing. The sizes tell the two apart: type 1 gives
    // 550x253, type 3 would have given 524x246.
    logic->showWebView(server()->url("plain", "/status/200"), 3);
    EXPECT_EQ(countLine("showWebView==" + server()->url("plain", "/status/200")), 1);
    EXPECT_EQ(countLine("obc size=550.000000--253.000000"), 1);
    EXPECT_EQ(countLine("obc size=524.000000--246.000000"), 0);
    EXPECT_EQ(app::webViewBridges().size(), 1u);
    EXPECT_EQ(app::glViewOverlays().subviews().size(), 1u);
    EXPECT_TRUE(global()->mWebViewOpen);
    ASSERT_TRUE(waitForLoad());

    // The first round closes the open overlay, the second finds none. Both log their line and
    // leave the same state behind.
    for (int round = 0; round < 2; ++round) {
        logic->closeWebView();
        EXPECT_FALSE(global()->mWebViewOpen);
        EXPECT_FALSE(container());
        EXPECT_TRUE(app::webViewBridges().empty());
    }
    EXPECT_EQ(countLine("closeWebView=="), 2);

    // Open again after closing: a new overlay, a new bridge.
    logic->showWebView(server()->url("plain", "/status/200"), 3);
    EXPECT_EQ(app::webViewBridges().size(), 1u);
    EXPECT_EQ(container()->frame.size, Size(524, 246));
    // The log was not cleared, so the first page's finish line is still there. Waiting for a count
    // of 2 waits for the new page, where waitForLoad would return immediately.
    ASSERT_TRUE(waitFor([&] { return countLine("webViewDidFinishLoad") == 2; }));
    logic->closeWebView();
    logic->closeWebView();
    // The ignored call made no request; the one recorded belongs to the overlay opened after
    // closing.
    EXPECT_EQ(countInRecord("/status/200"), 1);
}

TEST_F(WebOverlayTest, ClosingWhileThePageLoadsFreesTheBridgeFirst) {
    logic->showWebView(server()->url("plain", "/delay/400"), 1);
    // A weak pointer, so the test itself does not keep the bridge alive and expired() shows that
    // the last owner let go during the close.
    const std::weak_ptr<app::FMUIWebViewBridge> bridge = app::webViewBridges().at(0);
    // A view kept beyond its overlay, as a window's toolkit might.
    std::shared_ptr<OverlayView> kept = webView();
    logic->closeWebView();
    EXPECT_TRUE(bridge.expired());
    EXPECT_FALSE(container());
    // The kept view outlives its container, so its link to the parent must have been cleared by
    // the close.
    EXPECT_EQ(kept->superview(), nullptr);
    // The reply comes to nobody.
    ASSERT_TRUE(waitFor([&] { return countInRecord("/delay/400") == 1; }));
    // The request has reached the server by now. Stepping on for 900 ms gives the late reply time
    // to arrive, so the checks after the loop would catch a finish line or alert from it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
    while (std::chrono::steady_clock::now() < until) {
        stepper.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(countLine("webViewDidFinishLoad"), 0);
    EXPECT_TRUE(alerts.empty());

    // A file probe waits for the main loop; the overlay goes first.
    writeFile(root + "/b.html", "b");
    logic->showWebView(root + "/b.html", 2);
    // Releases the overlay without going through GameLogic, before any frame has run. The steps
    // that follow give the pending probe its chance to report.
    app::releaseWebOverlays();
    stepper.steps(3);
    EXPECT_EQ(countLine("webViewDidFinishLoad"), 0);
}

TEST_F(WebOverlayTest, ACancelledLoadShowsNoAlertButTakesTheCoverAway) {
    app::iosShowWebView(root + "/none.html", 5);
    // Holding the bridge lets the test deliver load errors by hand. No frame is stepped, so the
    // missing file's own failure does not get in between.
    const std::shared_ptr<app::FMUIWebViewBridge> bridge = app::webViewBridges().at(0);
    // Code -999 is the cancelled load: the cover goes without an alert. The same call with -1009
    // further down does raise one.
    bridge->didFailLoadWithError(-999);
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(webView()->viewWithTag(OverlayView::kCoverTag));
    EXPECT_FALSE(webView()->touchesEnabled);
    bridge->didFailLoadWithError(-1009);
    EXPECT_EQ(alerts.size(), 1u);
    // The page is taken out alone; closing still finds the container.
    bridge->removeWebView();
    EXPECT_FALSE(webView());
    app::iosCloseWebView();
    EXPECT_FALSE(container());
    EXPECT_TRUE(app::webViewBridges().empty());
    // The test's own pointer is the last one, so neither the bridge list nor the views still hold
    // the bridge after closing.
    EXPECT_EQ(bridge.use_count(), 1);
}

TEST(WebAddressTest, OnlyHttpAndHttpsAtTheStartAreAddresses) {
    const struct {
        const char* text;
        bool address;
    } cases[] = {
        {"http://a/", true},
        {"https://a/", true},
        {"HtTpS://a/", true},
        {"help/http_faq.html", false},
        {"/data/http/page", false},
        {"httpx://a", false},
        {"http:/a", false},
        {" http://a/", false},
        {"", false},
        {"ftp://http.example/", false},
        {"file:///http.html", false},
        {"http", false},
    };
    for (const auto& c : cases) EXPECT_EQ(app::isWebAddress(c.text), c.address) << c.text;
}

} // namespace
} // namespace kite::test
