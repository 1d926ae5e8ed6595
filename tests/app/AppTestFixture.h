#pragma once

#include "app/AppServices.h"
#include "app/DeviceServices.h"
#include "app/GameJSB.h"
#include "app/Global.h"
#include "app/StoreChannel.h"
#include "app/UnionPayPlugin.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/LocalStorage.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "platform/DeviceProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace kite::apptest {

// The log lines written while a fixture runs.
struct AppLogLines {
    std::mutex mutex;
    std::vector<std::string> lines;

    static AppLogLines& get() {
        static AppLogLines lines;
        return lines;
    }
    static void sink(void*, const char* text) {
        AppLogLines& state = get();
        std::lock_guard<std::mutex> lock(state.mutex);
        std::string line(text);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        state.lines.push_back(line);
    }
};

// A fresh data root and bundle per case, the app state, the user defaults and the local store
// made anew; the alert and URL observers record what they see. The service objects made during
// the case are released at its end.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int s_counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("kite-app-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "bundle");
        platform::setFolders((root / "data").string() + "/", (root / "bundle").string() + "/");
        platform::ensureFolders();
        platform::resetDeviceProfile();
        FileUtils::destroyInstance();
        UserDefault::destroyInstance();
        localStorageFree();
        localStorageInit(platform::folders().documents() + "jsb.sqlite");
        app::Global::resetForTest();
        GameJSB::setService(nullptr);
        resetPaymentStandIns();
        {
            std::lock_guard<std::mutex> lock(AppLogLines::get().mutex);
            AppLogLines::get().lines.clear();
        }
        captureLog();
        app::setAlertObserver([this](const app::AlertRecord& record) { alerts.push_back(record); });
        app::setUrlObserver([this](const std::string& url) { urls.push_back(url); });
    }

    void TearDown() override {
        app::setAlertObserver(nullptr);
        app::setUrlObserver(nullptr);
        setLogSink(nullptr, nullptr);
        app::releaseAppServices();
        resetPaymentStandIns();
        app::Global::resetForTest();
        PoolManager::getInstance()->getCurrentPool()->clear();
        localStorageFree();
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        platform::resetDeviceProfile();
        std::filesystem::remove_all(root);
    }

    // The store and UnionPay as at a new start, answering from the device profile.
    static void resetPaymentStandIns() {
        app::resetStoreChannelForTest();
        app::setStoreResponder(nullptr);
        app::UPPayPlugin::resetForTest();
        app::setUnionPayResponder(nullptr);
    }

    // Takes the log sink (again: a Director's console takes it when it is made).
    static void captureLog() { setLogSink(&AppLogLines::sink, nullptr); }

    std::string caches() const { return platform::folders().caches(); }
    std::string bundle() const { return platform::folders().bundleRoot; }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The bundle's Info.plist with these string keys.
    void writeInfoPlist(const std::vector<std::pair<std::string, std::string>>& keys) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        for (const auto& [key, value] : keys)
            text += "<key>" + key + "</key><string>" + value + "</string>\n";
        text += "</dict></plist>\n";
        writeFile(bundle() + "Info.plist", text);
    }

    static std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(AppLogLines::get().mutex);
        return AppLogLines::get().lines;
    }
    static void clearLog() {
        std::lock_guard<std::mutex> lock(AppLogLines::get().mutex);
        AppLogLines::get().lines.clear();
    }
    static int countLine(const std::string& line) {
        const std::vector<std::string> lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    static bool hasLine(const std::string& line) { return countLine(line) > 0; }
    // The position of the first line equal to `line`, or -1.
    static int lineIndex(const std::string& line) {
        const std::vector<std::string> lines = logLines();
        const auto found = std::find(lines.begin(), lines.end(), line);
        return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
    }

    std::filesystem::path root;
    std::vector<app::AlertRecord> alerts;
    std::vector<std::string> urls;
};

} // namespace kite::apptest
