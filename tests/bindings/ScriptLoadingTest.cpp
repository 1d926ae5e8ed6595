/*
 * Each test writes small script files, runs them through the host and reads a script global back
 * with text() to learn which file ran and how often. The tests cover the choice between source and
 * bytecode, the cache of compiled scripts, and what is left behind by scripts that throw, do not
 * compile or may not be read. Compiled scripts outlive a change of the file on disk, so a test
 * that rewrites a file has to clean that path before running it again. Log checks first drain
 * older lines with takeLogLines, so that they see one run only.
 */
#include "HostFixture.h"

#include "bindings/Bytecode.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kite::test {
namespace {

using ScriptLoading = HostFixture;

TEST(BytecodePath, ReplacesTheLastExtension) {
    // The text after the last dot is replaced even when that dot is in a folder name, so
    // "lib.old/app" becomes "lib.jsc". A dot that starts the whole path does not count as an
    // extension: ".js" gets ".jsc" appended.
    const std::pair<const char*, const char*> cases[] = {
        {"main.js", "main.jsc"}, {"src/app", "src/app.jsc"}, {".js", ".js.jsc"}, {"lib.old/app", "lib.jsc"}};
    for (const auto& [path, expected] : cases) EXPECT_EQ(script::bytecodePathFor(path), expected) << path;
}

// A source that sets `where`, and bytecode of another source that says it came from bytecode.
class Bytecode : public HostFixture {
protected:
    // The two sources give `where` different values, so the value alone tells which one ran. Only
    // makeBytecode reads compiled.js.
    void SetUp() override {
        HostFixture::SetUp();
        writeFile(bundleRoot + "main.js", "var where = 'source';\n");
        writeFile(root.string() + "/compiled.js", "var where = 'bytecode';\n");
    }
    // A failed ASSERT leaves this helper only; the failure is recorded and the calling test goes
    // on.
    void makeBytecode(const std::string& path) {
        std::string error;
        ASSERT_TRUE(script::writeBytecodeFile(cx(), root.string() + "/compiled.js", path, &error)) << error;
    }
    std::string run(const char* path = "main.js") {
        // Both the compiled script and the remembered file lookups are dropped, so files added,
        // changed or removed since the last run take effect. A failed run gets its own result
        // because `where` may still hold the value of an earlier run.
        host()->cleanScript(path);
        fu->purgeCachedEntries();
        if (!host()->runScript(path)) return "<failed>";
        return text("where");
    }
};

TEST_F(Bytecode, ShippedBytecodeComesFirst) {
    makeBytecode(bundleRoot + "main.jsc");
    EXPECT_EQ(run(), "bytecode");
}

TEST_F(Bytecode, RunsWithoutItsSource) {
    // No lib.js is written: the script is asked for by its source name and found through the .jsc
    // alone.
    makeBytecode(bundleRoot + "lib.jsc");
    EXPECT_EQ(run("lib.js"), "bytecode");
}

TEST_F(Bytecode, BrokenFilesFallBackToTheSourceSilently) {
    makeBytecode(bundleRoot + "main.jsc");
    const std::string good = readFile(bundleRoot + "main.jsc");
    std::string otherFormat = good;
    otherFormat[4] = 2;
    // The first 8 bytes stay intact and only what follows them is replaced, so this case gets past
    // the checks that the damaged headers fail.
    std::string garbage = good.substr(0, 8) + std::string(64, 'x');
    const std::pair<const char*, std::string> cases[] = {{"empty", ""},
                                                         {"short", good.substr(0, 6)},
                                                         {"header only", good.substr(0, 8)},
                                                         {"other magic", "x" + good.substr(1)},
                                                         {"other format", otherFormat},
                                                         {"undecodable", garbage},
                                                         {"cut", good.substr(0, good.size() / 2)}};
    for (const auto& [name, bytes] : cases) {
        // Each case overwrites the same main.jsc while main.js stays in place. A fallback must
        // leave no log line and no pending exception, or the script would run with an error that
        // is not its own.
        writeFile(bundleRoot + "main.jsc", bytes);
        harness->takeLogLines();
        EXPECT_EQ(run(), "source") << name;
        EXPECT_TRUE(harness->takeLogLines().empty()) << name;
        EXPECT_FALSE(JS_IsExceptionPending(cx())) << name;
    }
}

TEST_F(Bytecode, OtherBuildsAreRefused) {
    // The other build id is in force only while the file is written. Without the reset before
    // run(), the writer and the reader would agree and the bytecode would be accepted.
    script::setScriptBuildIdForTesting("another build");
    makeBytecode(bundleRoot + "main.jsc");
    script::setScriptBuildIdForTesting(nullptr);
    EXPECT_EQ(run(), "source");
}

// Downloaded packs come first in the search paths; their bytecode is not run unchecked, and stale
// shipped bytecode does not shadow an updated source.
TEST_F(Bytecode, OnlyTheBundleShipsBytecode) {
    // First stage: the update folder holds only bytecode, and the source in the bundle is still
    // found although the search paths name just the update folder.
    fu->setSearchPaths({outside});
    makeBytecode(outside + "main.jsc");
    EXPECT_EQ(run(), "source") << "bytecode in an update folder";

    std::filesystem::remove(outside + "main.jsc");
    makeBytecode(bundleRoot + "main.jsc");
    writeFile(outside + "main.js", "var where = 'updated source';\n");
    EXPECT_EQ(run(), "updated source") << "shipped bytecode under an updated source";

    // Last stage: with the updated source gone, the bundle's main.jsc is used again, which shows
    // that the source above had displaced it and that it was not broken.
    std::filesystem::remove(outside + "main.js");
    EXPECT_EQ(run(), "bytecode");
}

TEST_F(Bytecode, TheUpdaterMayAdmitVerifiedBytecode) {
    fu->setSearchPaths({outside});
    makeBytecode(outside + "main.jsc");
    std::string asked;
    // The callback is static state of the host and captures the local `asked` by reference, so it
    // has to be removed before the test returns. The check in between is an EXPECT, which does not
    // return early and skip the removal.
    ScriptingCore::setBytecodeAdmission([&](const std::string& path) {
        asked = path;
        return true;
    });
    EXPECT_EQ(run(), "bytecode");
    ScriptingCore::setBytecodeAdmission(nullptr);
    EXPECT_EQ(asked, outside + "main.jsc");
}

// Reports of errors thrown in bytecode name the bundle file it was loaded from, in the error line
// and in the stack, not the path its source had when compiled.
TEST_F(Bytecode, ErrorsNameTheFileTheBytecodeWasLoadedFrom) {
    const std::string compiledAt = root.string() + "/work/lib/thrower.js";
    std::filesystem::create_directories(bundleRoot + "lib");
    writeFile(compiledAt, "function fail(why) {\n  throw new Error(why);\n}\n");
    std::string error;
    ASSERT_TRUE(script::writeBytecodeFile(cx(), compiledAt, bundleRoot + "lib/thrower.jsc", &error)) << error;
    writeFile(bundleRoot + "main.js", "require('lib/thrower.js');\nfail('from bytecode');\n");
    const std::string loadedFrom = bundleRoot + "lib/thrower.jsc";

    const std::string sink = root.string() + "/script.log";
    setenv("KITE_JS_LOG", sink.c_str(), 1);
    // The variable takes effect when the sink is configured, so it is set first. The second
    // configure, after unsetenv, lets go of the file before it is read below.
    script::configureScriptLogSink(nullptr);
    EXPECT_EQ(run(), "<failed>");
    unsetenv("KITE_JS_LOG");
    script::configureScriptLogSink(nullptr);

    // The last log text is the error line alone; the stack frames are looked for in the sink's
    // file.
    EXPECT_EQ(std::string(script::lastScriptLogText()), loadedFrom + ":2:Error: from bytecode\n");
    const std::string written = readFile(sink);
    EXPECT_NE(written.find("fail@" + loadedFrom + ":2:"), std::string::npos) << written;
    EXPECT_NE(written.find("@" + bundleRoot + "main.js:2:"), std::string::npos) << written;
    EXPECT_EQ(written.find(compiledAt), std::string::npos) << written;
}

TEST_F(ScriptLoading, CompilesOncePerPathUntilCleaned) {
    writeFile(bundleRoot + "count.js", "var runs = (typeof runs === 'number' ? runs : 0) + 1;\n");
    ASSERT_TRUE(host()->runScript("count.js"));
    // The rewritten file is not noticed: the first source runs again and counts to 2. Only after
    // cleanScript is the new text compiled, giving 100. Cleaning a path that was never run has to
    // be harmless.
    writeFile(bundleRoot + "count.js", "var runs = 100;\n");
    ASSERT_TRUE(host()->runScript("count.js"));
    EXPECT_EQ(text("runs"), "2") << "the cached script ran again";
    host()->cleanScript("count.js");
    host()->cleanScript("never.js");
    ASSERT_TRUE(host()->runScript("count.js"));
    EXPECT_EQ(text("runs"), "100");
    // Keyed by the path as passed.
    ASSERT_TRUE(host()->runScript("./count.js"));
    EXPECT_TRUE(host()->isScriptCached("count.js"));
    EXPECT_TRUE(host()->isScriptCached("./count.js"));
}

TEST_F(ScriptLoading, RequireRunsTwiceAndCompilesOnce) {
    writeFile(bundleRoot + "lib.js", "counter = (typeof counter === 'number' ? counter : 0) + 1;\n");
    // require keeps no record of modules already run, so the second call runs the file again and
    // the counter reaches 2.
    writeFile(bundleRoot + "main.js", "require('lib.js'); require('lib.js');\n");
    ASSERT_TRUE(host()->runScript("main.js"));
    EXPECT_EQ(text("counter"), "2");
    EXPECT_TRUE(host()->isScriptCached("lib.js"));
}

TEST_F(ScriptLoading, AThrowingScriptIsReportedAndCleared) {
    writeFile(bundleRoot + "throws.js", "var before = 1;\nthrow new Error('boom');\n");
    harness->takeLogLines();
    EXPECT_FALSE(host()->runScript("throws.js"));
    EXPECT_EQ(harness->takeLogLines(), std::vector<std::string>{"(evaluatedOK == JS_FALSE)"});
    EXPECT_FALSE(JS_IsExceptionPending(cx()));
    EXPECT_EQ(std::string(script::lastScriptLogText()), bundleRoot + "throws.js:2:Error: boom\n");
    // The script compiled before it threw, so it stays cached, unlike one with a compile error.
    EXPECT_TRUE(host()->isScriptCached("throws.js"));
}

TEST_F(ScriptLoading, ACompileErrorCachesNothing) {
    writeFile(bundleRoot + "bad.js", "var = ;\n");
    harness->takeLogLines();
    EXPECT_FALSE(host()->runScript("bad.js"));
    // Nothing was evaluated, so the failed-evaluation line that a throwing script leaves does not
    // appear.
    EXPECT_TRUE(harness->takeLogLines().empty());
    EXPECT_FALSE(JS_IsExceptionPending(cx()));
    EXPECT_FALSE(host()->isScriptCached("bad.js"));
    EXPECT_FALSE(host()->runScript("missing.js"));
    EXPECT_FALSE(JS_IsExceptionPending(cx()));
}

TEST_F(ScriptLoading, ACompileErrorUnderRequireReachesTheCaller) {
    writeFile(bundleRoot + "bad.js", "var = ;\n");
    writeFile(bundleRoot + "main.js",
              "var caught = 'nothing';\ntry { require('bad.js'); } catch (e) { caught = e.name; }\n");
    // The outer script succeeds because the error arrives as an ordinary exception that its catch
    // block handles.
    ASSERT_TRUE(host()->runScript("main.js"));
    EXPECT_EQ(text("caught"), "SyntaxError");
}

// A host's own run of a script in the keychain opens nothing: the refused-read line is all it
// leaves, whether the path names the item, escapes to it or finds it through a search path.
TEST_F(ScriptLoading, AScriptInTheKeychainIsNotRun) {
    writeFile(dataRoot + "Keychain/item.js", "var where = 'keychain';\n");
    writeFile(dataRoot + "Keychain/item.jsc", "");
    fu->addSearchPath(dataRoot + "Keychain/", true);
    // Each pair is the path passed and the path the refusal names. The ".." is reported as
    // written, while the bare name is reported as the file the search path led to.
    const std::pair<std::string, std::string> cases[] = {
        {dataRoot + "Keychain/item.js", dataRoot + "Keychain/item.js"},
        {dataRoot + "Documents/../Keychain/item.js", dataRoot + "Documents/../Keychain/item.js"},
        {"item.js", dataRoot + "Keychain/item.js"}};
    for (const auto& [path, judged] : cases) {
        harness->takeLogLines();
        EXPECT_FALSE(host()->runScript(path.c_str())) << path;
        EXPECT_EQ(harness->takeLogLines(),
                  std::vector<std::string>{"runScript: refused, '" + judged + "' is in the keychain"})
            << path;
        EXPECT_FALSE(JS_IsExceptionPending(cx())) << path;
        EXPECT_FALSE(host()->isScriptCached(path)) << path;
        // `where` must not even be declared, which shows that the script did not run at all.
        EXPECT_EQ(text("typeof where"), "undefined") << path;
    }
}

TEST_F(ScriptLoading, ThrowingScriptUnderRequireStopsTheCaller) {
    writeFile(bundleRoot + "throws.js", "throw new Error('inner');\n");
    writeFile(bundleRoot + "main.js", "var after = 'no';\nrequire('throws.js');\nafter = 'yes';\n");
    harness->takeLogLines();
    EXPECT_FALSE(host()->runScript("main.js"));
    EXPECT_EQ(text("after"), "no");
    const std::vector<std::string> lines = harness->takeLogLines();
    // An ASSERT, since lines[0] below needs at least one element.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "(evaluatedOK == JS_FALSE)");
}

} // namespace
} // namespace kite::test
