// kite app's command line, and a run of the app from a small bundle of its own.
#include "AppRun.h"
#include "RunOptions.h"

#include "base/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::test {
namespace {

// Parses a command line given as words after the program's name.
bool parseAppWords(std::vector<std::string> words, cli::RunOptions* options, std::string* error) {
    // The parser gets the words as main would, with the program's name at index 0. The pointers in
    // argv lead into this function's own copy of words, so the insertion has to come before they
    // are taken.
    words.insert(words.begin(), "kite");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return cli::parseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// Help is asked for in four places: with no command, right after one, after a script's name, and
// after an option that took a value. Each must parse successfully with mode HELP, not fail as an
// unknown argument.
TEST(AppRunOptions, HelpAfterACommandShowsTheUsage) {
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--help"}, {"app", "--help"}, {"run", "main.js", "-h"}, {"demo", "--frames", "2", "--help"}}) {
        cli::RunOptions options;
        std::string error;
        ASSERT_TRUE(parseAppWords(words, &options, &error)) << words.front() << ": " << error;
        EXPECT_EQ(options.mode, cli::RunOptions::Mode::HELP) << words.front();
    }
}

// A bare "app" is parsed first to pin the mode and the frame count without flags; then one long
// line sets the rest. The three folders get different values, so a flag stored in the wrong field
// shows up.
TEST(AppRunOptions, AppTakesItsFoldersAddressesAndTheAppSettings) {
    cli::RunOptions options;
    std::string error;
    ASSERT_TRUE(parseAppWords({"app"}, &options, &error)) << error;
    EXPECT_EQ(options.mode, cli::RunOptions::Mode::APP);
    EXPECT_EQ(options.frames, 0);
    ASSERT_TRUE(parseAppWords({"app",
                               "--frames",
                               "300",
                               "--data",
                               "/d",
                               "--bundle",
                               "/b",
                               "--packs",
                               "/p",
                               "--open-url",
                               "kitehall://h/?a=1",
                               "--url-host",
                               "h",
                               "--model",
                               "Box",
                               "--version-service",
                               "https://v/",
                               "--auto-answer",
                               "cancel",
                               "--network",
                               "cellular",
                               "--wechat-app-id",
                               "wx1",
                               "--pack-max-bytes",
                               "1024",
                               "--pack-stall-seconds",
                               "5",
                               "--reply-max-bytes",
                               "2048",
                               "--open-urls",
                               "yes",
                               "--keychain-service",
                               "svc",
                               "--keychain-account",
                               "acct",
                               "--battery",
                               "unknown",
                               "--stats-every",
                               "10"},
                              &options, &error))
        << error;
    EXPECT_EQ(options.frames, 300);
    EXPECT_EQ(options.dataRoot, "/d");
    EXPECT_EQ(options.bundle, "/b");
    EXPECT_EQ(options.packs, "/p");
    EXPECT_EQ(options.openUrl, "kitehall://h/?a=1");
    EXPECT_EQ(options.profile.urlHost, "h");
    EXPECT_EQ(options.profile.model, "Box");
    EXPECT_EQ(options.profile.versionService, "https://v/");
    EXPECT_EQ(options.profile.autoAnswer, "cancel");
    // One word sets two fields: "cellular" means the network is up and also that it is cellular.
    EXPECT_TRUE(options.profile.networkUp);
    EXPECT_TRUE(options.profile.networkCellular);
    EXPECT_EQ(options.profile.wechatAppId, "wx1");
    EXPECT_EQ(options.profile.packMaxBytes, 1024u);
    EXPECT_EQ(options.profile.packStallSeconds, 5);
    EXPECT_EQ(options.profile.replyMaxBytes, 2048u);
    EXPECT_TRUE(options.profile.openUrls);
    EXPECT_EQ(options.profile.keychainService, "svc");
    EXPECT_EQ(options.profile.keychainAccount, "acct");
    // "unknown" is stored as the level -1 and not in a field of its own. Comparing floats exactly
    // is fine here, since -1 has an exact representation.
    EXPECT_EQ(options.profile.batteryLevel, -1.0f);
    EXPECT_EQ(options.statsEvery, 10);
}

// Covers how the answers are split: "-2|cancelled" becomes the code -2 and the text "cancelled",
// and "0|{}" becomes 0 and "{}". The status 6001 stays text. The order service and the app id are
// checked to be empty before any flag sets them.
TEST(AppRunOptions, AppTakesTheOrderServiceAndThePaymentClientsAnswers) {
    cli::RunOptions options;
    std::string error;
    ASSERT_TRUE(parseAppWords({"app"}, &options, &error)) << error;
    EXPECT_EQ(options.profile.orderService, "");
    EXPECT_EQ(options.profile.wechatAppId, "");
    ASSERT_TRUE(parseAppWords({"app", "--order-service", "https://pay/", "--alipay-status", "6001",
                               "--heepay-result", "0|{}", "--wechat-result", "-2|cancelled",
                               "--alipay-installed", "no", "--wechat-installed", "no"},
                              &options, &error))
        << error;
    EXPECT_EQ(options.profile.orderService, "https://pay/");
    EXPECT_EQ(options.profile.alipayStatus, "6001");
    EXPECT_EQ(options.profile.heepayCode, 0);
    EXPECT_EQ(options.profile.heepayMessage, "{}");
    EXPECT_EQ(options.profile.wechatErrCode, -2);
    EXPECT_EQ(options.profile.wechatErrStr, "cancelled");
    EXPECT_FALSE(options.profile.alipayInstalled);
    EXPECT_FALSE(options.profile.wechatInstalled);
    // The address is checked while parsing, so a file: address fails here and not when an order is
    // made. The error has to begin with the flag's name, which rfind at position 0 tests.
    EXPECT_FALSE(parseAppWords({"app", "--order-service", "file:///x/"}, &options, &error));
    EXPECT_EQ(error.rfind("--order-service: ", 0), 0u) << error;
}

// The list "deferred,failed" is kept as one string, yet its words are checked during parsing:
// "paid" is refused.
TEST(AppRunOptions, AppTakesTheStoreAndUnionPayAnswers) {
    cli::RunOptions options;
    std::string error;
    ASSERT_TRUE(parseAppWords(
        {"app", "--store-result", "deferred,failed", "--store-receipt", "r1", "--unionpay-result", "cancel"},
        &options, &error))
        << error;
    EXPECT_EQ(options.profile.storeResult, "deferred,failed");
    EXPECT_EQ(options.profile.storeReceipt, "r1");
    EXPECT_EQ(options.profile.unionpayResult, "cancel");
    EXPECT_FALSE(parseAppWords({"app", "--store-result", "paid"}, &options, &error));
}

TEST(AppRunOptions, PickerFlagsSetTheProfileAndTheSaltIsNoFlag) {
    cli::RunOptions options;
    std::string error;
    ASSERT_TRUE(parseAppWords(
        {"app", "--picker-image", "/p/face.png", "--camera", "yes", "--picker-max-side", "4096"}, &options,
        &error))
        << error;
    EXPECT_EQ(options.profile.pickerImage, "/p/face.png");
    EXPECT_TRUE(options.profile.camera);
    EXPECT_EQ(options.profile.pickerMaxSide, 4096);
    // A command line is seen by every user of the machine.
    EXPECT_FALSE(parseAppWords({"app", "--avatar-salt", "s"}, &options, &error));
    // The message must name the flag but not repeat the value, which would put the salt into the
    // output. The search is for the quoted 's', because a bare s already occurs in "--avatar-salt"
    // itself.
    EXPECT_NE(error.find("--avatar-salt"), std::string::npos) << error;
    EXPECT_EQ(error.find("'s'"), std::string::npos) << error;
}

TEST(AppRunOptions, BadCommandLinesAreRefused) {
    // Each message is a part of the expected error, so entries ending in ": " leave the
    // explanation after the flag open. The cases include an empty value counting as a missing one,
    // app flags refused after "run", and an option standing where the command belongs.
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"app", "--screenshot", "x.png"}, "--screenshot needs --frames"},
        {{"app", "--data"}, "--data needs a value"},
        {{"app", "--data", ""}, "--data needs a value"},
        {{"app", "--auto-answer", "maybe"}, "--auto-answer: "},
        {{"app", "--keychain-service", "../k"}, "--keychain-service: "},
        {{"run", "main.js", "--data", "/d"}, "unknown argument '--data'"},
        {{"app", "--stats-every", "0"}, "bad value '0' for --stats-every"},
        {{"run", "main.js", "--stats-every", "10"}, "unknown argument '--stats-every'"},
        {{"--frames", "3"}, "unknown command '--frames'"},
        {{"hall"}, "unknown command 'hall'"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so an error left by the previous one cannot satisfy the search.
        cli::RunOptions options;
        std::string error;
        EXPECT_FALSE(parseAppWords(c.words, &options, &error)) << c.words.front();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The counterpart of the "--frames" case above: the same option is accepted once a command
    // comes before it.
    cli::RunOptions options;
    std::string error;
    ASSERT_TRUE(parseAppWords({"demo", "--frames", "3"}, &options, &error)) << error;
    EXPECT_EQ(options.mode, cli::RunOptions::Mode::DEMO);
    EXPECT_EQ(options.frames, 3);
}

// Parsing accepts a bundle path that does not exist; it is runApp that refuses it, with status 2.
TEST(AppRun, WithoutABundleTheRunStops) {
    cli::RunOptions options;
    std::string error;
    ASSERT_TRUE(parseAppWords({"app", "--bundle", "/nonexistent/bundle", "--frames", "1"}, &options, &error));
    EXPECT_EQ(cli::runApp(options), 2);
}

TEST(AppRun, TheAppPreparesItsDataRootFromTheBundle) {
    // The process id keeps test processes running at the same time out of each other's folders,
    // and remove_all clears what an earlier process with the same id may have left.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kite-apprun-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "bundle/src");
    std::filesystem::create_directories(root / "bundle/script");
    // The temporary stream closes at the end of the statement, so the script is completely on disk
    // before runApp starts.
    std::ofstream(root / "bundle/script/jsb_boot.js") << "var booted = true;\n";
    std::ofstream(root / "bundle/src/GameConfig.js")
        << "var sGameConfig = { getConfigData: function () {"
           " cc.GameJSB.sharedGJSB().doSomeString(1, '', '1.0|4', '', '', ''); } };\n";
    // These folders are shared by the whole process, so they are saved before the run and put back
    // for the tests that follow.
    const platform::Folders before = platform::folders();
    cli::RunOptions options;
    std::string error;
    ASSERT_TRUE(
        parseAppWords({"app", "--bundle", (root / "bundle").string(), "--data", (root / "data").string(),
                       "--packs", (root / "packs").string(), "--frames", "2"},
                      &options, &error))
        << error;
    const int status = cli::runApp(options);
    // Either status will do, as the folders are what is tested; the 2 of a missing bundle would
    // fail. From here on the checks are EXPECT and not ASSERT, so a failure still reaches the
    // restore and the removal below.
    EXPECT_TRUE(status == 0 || status == 1) << status;
    // The test creates nothing under data, so finding these two folders shows that the run made
    // them.
    EXPECT_TRUE(std::filesystem::is_directory(root / "data/Library/Caches/updatefiles_v10100"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "data/Library/Caches/gameres_v10100"));
    // Put back before the removal, so the process is not left pointing at a deleted folder.
    platform::setFolders(before.dataRoot, before.bundleRoot);
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace kite::test
