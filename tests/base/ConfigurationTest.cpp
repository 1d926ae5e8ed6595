/*
 * Tests the Configuration singleton: its built-in settings, the facts it gathers from a GL driver,
 * and the property lists it loads. A fake provider stands in for the driver, so gathering runs
 * without a GL context; a test sets the provider first and then calls gatherGPUInfo(). Results are
 * read back twice, as keyed values and through typed getters, since both must agree with the
 * driver's answers. The file tests write small property lists to a temporary directory and compare
 * the settings before and after loading.
 */
#include "base/Configuration.h"
#include "base/GLInfoProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kite {
namespace {

using GL = GLInfoProvider;

// Answers from tables and records what was asked, in order.
class FakeGLInfo : public GLInfoProvider {
public:
    explicit FakeGLInfo(std::string extensions) : extensions(std::move(extensions)) {}

    // Logs the query before answering, so unknown names show up in asked too. The extension text
    // is returned as a pointer into the fake's own string, which lets a test change the buffer
    // behind it later.
    const char* getString(unsigned name) override {
        asked.push_back(name);
        if (name == GL::EXTENSIONS) return nullExtensions ? nullptr : extensions.c_str();
        auto found = strings.find(name);
        return found != strings.end() ? found->second : nullptr;
    }
    // A limit that is not in the table reads as 0.
    int getInteger(unsigned name) override {
        asked.push_back(name);
        return integers.count(name) ? integers.at(name) : 0;
    }

    std::string extensions;
    // Makes the extension query return null, which is a different case from an empty text.
    bool nullExtensions = false;
    std::map<unsigned, const char*> strings{
        {GL::VENDOR, "Fake Vendor"}, {GL::RENDERER, "Fake Renderer"}, {GL::VERSION, "OpenGL ES 2.0 Fake"}};
    std::map<unsigned, int> integers{
        {GL::MAX_TEXTURE_SIZE, 4096}, {GL::MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16}, {GL::MAX_SAMPLES, 4}};
    std::vector<unsigned> asked;
};

// Every test starts from a fresh singleton.
class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override {
        // Drops whatever instance may still exist, so no setting carries over from one test to the
        // next.
        Configuration::destroyInstance();
        config = Configuration::getInstance();
    }
    void TearDown() override { Configuration::destroyInstance(); }

    // Points at the singleton and dangles after destroyInstance(); a test that destroys the
    // instance has to fetch it again.
    Configuration* config = nullptr;
};

// The order is a contract: ExtensionCase lists its flags, and the extension test builds its
// expected array, in this same order.
const char* const kFlagKeys[] = {"gl.supports_ETC1",
                                 "gl.supports_S3TC",
                                 "gl.supports_ATITC",
                                 "gl.supports_PVRTC",
                                 "gl.supports_BGRA8888",
                                 "gl.supports_discard_framebuffer",
                                 "gl.supports_vertex_array_object"};

// Before any gathering the build facts are there, the driver keys are missing, and limits and
// flags read as 0 and false.
TEST_F(ConfigurationTest, FreshInstanceHoldsOnlyTheBuildFacts) {
    EXPECT_EQ(config->getValue("kite.version"), Value("kite 3.2"));
    EXPECT_EQ(config->getValue("kite.compiled_with_profiler"), Value(false));
    EXPECT_EQ(config->getValue("kite.compiled_with_gl_state_cache"), Value(true));
    EXPECT_EQ(config->getValue("kite.build_type"), Value("RELEASE"));
    EXPECT_TRUE(config->getValue("gl.vendor").isNull());

    EXPECT_EQ(config->getMaxTextureSize(), 0);
    EXPECT_EQ(config->getMaxTextureUnits(), 0);
    EXPECT_EQ(config->getMaxModelviewStackDepth(), 0);
    EXPECT_FALSE(config->supportsNPOT() || config->supportsPVRTC() || config->supportsS3TC() ||
                 config->supportsATITC() || config->supportsBGRA8888() ||
                 config->supportsDiscardFramebuffer() || config->supportsShareableVAO());
    // An empty name is contained in every string, so a plain search would say true; with no
    // extension text gathered the answer must still be false.
    EXPECT_FALSE(config->checkForGLExtension(""));
    EXPECT_FALSE(config->checkForGLExtension("GL_OES_vertex_array_object"));
}

TEST_F(ConfigurationTest, GetValueGivesTheDefaultForAMissingKeyAndSetValueReplaces) {
    // A nested map as the default shows that any kind of Value comes back whole, not just a
    // number.
    ValueMap fallback{{"nested", Value(ValueVector{Value(1)})}};
    EXPECT_EQ(config->getValue("kite.fps", Value(fallback)), Value(fallback));
    config->setValue("kite.fps", Value(30));
    config->setValue("kite.fps", Value(24));
    EXPECT_EQ(config->getValue("kite.fps", Value(60)), Value(24));
    // Built-in keys are not protected from setValue(), unlike with loadConfigFile(), which leaves
    // existing keys alone.
    config->setValue("kite.version", Value("other"));
    EXPECT_EQ(config->getValue("kite.version"), Value("other"));
}

TEST_F(ConfigurationTest, DestroyInstanceDropsSettings) {
    config->setValue("kite.fps", Value(30));
    // The new instance sets up the build facts again but knows nothing of kite.fps.
    Configuration::destroyInstance();
    config = Configuration::getInstance();
    EXPECT_TRUE(config->getValue("kite.fps").isNull());
    EXPECT_EQ(config->getValue("kite.version"), Value("kite 3.2"));
}

// The text is a brace block with one line per setting: a tab, the key, a colon and the value. Head
// and tail are checked exactly.
TEST_F(ConfigurationTest, GetInfoDescribesEverySetting) {
    config->setValue("kite.fps", Value(30));
    std::string info = config->getInfo();
    const std::string head = "\n{\n";
    const std::string tail = "}\n";
    // Guards the substr calls below: on a shorter text the subtraction of sizes would wrap around.
    ASSERT_GE(info.size(), head.size() + tail.size());
    EXPECT_EQ(info.substr(0, head.size()), head);
    EXPECT_EQ(info.substr(info.size() - tail.size()), tail);

    // The entries come in the map's order; compare them as a set of lines.
    std::istringstream body(info.substr(head.size(), info.size() - head.size() - tail.size()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(body, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"\tkite.build_type: RELEASE",
                                               "\tkite.compiled_with_gl_state_cache: true",
                                               "\tkite.compiled_with_profiler: false", "\tkite.fps: 30",
                                               "\tkite.version: kite 3.2"}));
}

// Without a provider the call must return quietly, leaving the keys missing rather than storing
// empty ones.
TEST_F(ConfigurationTest, GatherWithoutProviderChangesNothing) {
    config->gatherGPUInfo();
    EXPECT_TRUE(config->getValue("gl.vendor").isNull());
    EXPECT_FALSE(config->supportsNPOT());
    EXPECT_FALSE(config->checkForGLExtension(""));
}

TEST_F(ConfigurationTest, GatherStoresDriverFactsInOrder) {
    FakeGLInfo gl("GL_EXT_discard_framebuffer GL_OES_rgb8_rgba8");
    // The configuration gets a plain pointer to a local. The fake dies at the end of the test
    // body, before TearDown destroys the configuration, so destruction must not touch the
    // provider.
    config->setGLInfoProvider(&gl);
    config->gatherGPUInfo();

    // Pins the exact sequence of queries, so an added, repeated or reordered one fails here.
    EXPECT_EQ(gl.asked, (std::vector<unsigned>{GL::VENDOR, GL::RENDERER, GL::VERSION, GL::EXTENSIONS,
                                               GL::MAX_TEXTURE_SIZE, GL::MAX_COMBINED_TEXTURE_IMAGE_UNITS,
                                               GL::MAX_SAMPLES}));
    EXPECT_EQ(config->getValue("gl.vendor"), Value("Fake Vendor"));
    EXPECT_EQ(config->getValue("gl.renderer"), Value("Fake Renderer"));
    EXPECT_EQ(config->getValue("gl.version"), Value("OpenGL ES 2.0 Fake"));
    EXPECT_EQ(config->getValue("gl.max_texture_size"), Value(4096));
    EXPECT_EQ(config->getValue("gl.max_texture_units"), Value(16));
    EXPECT_EQ(config->getValue("gl.max_samples_allowed"), Value(4));
    EXPECT_EQ(config->getMaxTextureSize(), 4096);
    EXPECT_EQ(config->getMaxTextureUnits(), 16);
    // No query asks for this limit, so it keeps its initial 0.
    EXPECT_EQ(config->getMaxModelviewStackDepth(), 0);
    // No extension in the fake's text mentions NPOT; gathering alone turns it on.
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_EQ(config->getValue("gl.supports_NPOT"), Value(true));
    // Matching is by substring: the text only holds "GL_OES_rgb8_rgba8", and its front part is
    // enough.
    EXPECT_TRUE(config->checkForGLExtension("GL_OES_rgb8"));
    EXPECT_FALSE(config->checkForGLExtension("GL_OES_depth24"));
}

// One row of the extension table; name becomes the end of the test's name, so it must be unique
// and made of letters and digits.
struct ExtensionCase {
    const char* name;
    const char* extensions;
    // In the order of kFlagKeys.
    bool etc1, s3tc, atitc, pvrtc, bgra8888, discard, vao;
};

class ConfigurationExtensions : public ConfigurationTest,
                                public testing::WithParamInterface<ExtensionCase> {};

// Feeds one extension text through a gather and checks each flag by its key and, where a getter
// matches, by the getter.
TEST_P(ConfigurationExtensions, SetFlagsAndKeysFromTheExtensionText) {
    const ExtensionCase& c = GetParam();
    FakeGLInfo gl(c.extensions);
    config->setGLInfoProvider(&gl);
    config->gatherGPUInfo();

    const bool expected[] = {c.etc1, c.s3tc, c.atitc, c.pvrtc, c.bgra8888, c.discard, c.vao};
    // Pairs keys and flags by index; a new key needs an entry at the same position in both arrays.
    for (size_t i = 0; i < std::size(kFlagKeys); ++i) {
        EXPECT_EQ(config->getValue(kFlagKeys[i]), Value(expected[i])) << kFlagKeys[i];
    }
    // False in every row, also where the gl.supports_ETC1 key is true: the getter and that key are
    // separate answers.
    EXPECT_FALSE(config->supportsETC());
    EXPECT_EQ(config->supportsS3TC(), c.s3tc);
    EXPECT_EQ(config->supportsATITC(), c.atitc);
    EXPECT_EQ(config->supportsPVRTC(), c.pvrtc);
    EXPECT_EQ(config->supportsBGRA8888(), c.bgra8888);
    EXPECT_EQ(config->supportsDiscardFramebuffer(), c.discard);
    EXPECT_EQ(config->supportsShareableVAO(), c.vao);
}

// The odd rows mark how loosely names match. "GL_IMG_texture_format_BGRA888" with three eights is
// enough, and the four-eights name contains it, while the GL_EXT_ spelling does not match. For
// vertex array objects the vendor part does not count, so the GL_APPLE_ name sets the flag.
INSTANTIATE_TEST_SUITE_P(
    Configuration, ConfigurationExtensions,
    testing::Values(
        ExtensionCase{"None", "", false, false, false, false, false, false, false},
        ExtensionCase{"All",
                      "GL_OES_compressed_ETC1_RGB8_texture GL_EXT_texture_compression_s3tc "
                      "GL_AMD_compressed_ATC_texture GL_IMG_texture_compression_pvrtc "
                      "GL_IMG_texture_format_BGRA8888 GL_EXT_discard_framebuffer GL_OES_vertex_array_object",
                      true, true, true, true, true, true, true},
        ExtensionCase{"ThreeEightsPrefix", "GL_IMG_texture_format_BGRA888", false, false, false, false, true,
                      false, false},
        ExtensionCase{"OtherBGRAName", "GL_EXT_texture_format_BGRA8888", false, false, false, false, false,
                      false, false},
        ExtensionCase{"AnyVendorsVAO", "GL_APPLE_vertex_array_object", false, false, false, false, false,
                      false, true},
        ExtensionCase{"EtcOnly", "GL_OES_compressed_ETC1_RGB8_texture", true, false, false, false, false,
                      false, false}),
    [](const testing::TestParamInfo<ExtensionCase>& info) { return info.param.name; });

TEST_F(ConfigurationTest, ExtensionTextIsKeptAfterTheDriverBufferChanges) {
    FakeGLInfo gl("GL_EXT_discard_framebuffer");
    config->setGLInfoProvider(&gl);
    config->gatherGPUInfo();
    // Overwrites the characters in place, so a pointer kept from getString() would now read only
    // x's. The lookup succeeds only if the text was copied.
    std::fill(gl.extensions.begin(), gl.extensions.end(), 'x');
    EXPECT_TRUE(config->checkForGLExtension("GL_EXT_discard_framebuffer"));
}

// The first gather turns two flags on, so the second one has to clear them and not just leave them
// unset.
TEST_F(ConfigurationTest, GatherAgainOverwritesAndNullExtensionsClearTheFlags) {
    FakeGLInfo first("GL_EXT_discard_framebuffer GL_OES_vertex_array_object");
    config->setGLInfoProvider(&first);
    config->gatherGPUInfo();
    ASSERT_TRUE(config->supportsShareableVAO());

    FakeGLInfo second("");
    second.nullExtensions = true;
    // The vendor query now returns null, which is stored as an empty string and replaces the
    // earlier name.
    second.strings.erase(GL::VENDOR);
    second.integers[GL::MAX_TEXTURE_SIZE] = 2048;
    config->setGLInfoProvider(&second);
    config->gatherGPUInfo();
    EXPECT_EQ(config->getValue("gl.vendor"), Value(""));
    EXPECT_EQ(config->getMaxTextureSize(), 2048);
    EXPECT_FALSE(config->supportsDiscardFramebuffer());
    EXPECT_EQ(config->getValue("gl.supports_vertex_array_object"), Value(false));
    EXPECT_FALSE(config->checkForGLExtension(""));
}

// ---------------------------------------------------------------------------------------------
// Configuration files

class ConfigurationFileTest : public ConfigurationTest {
protected:
    // mkdtemp() fills in the X's within the array itself, so the pattern must be writable and is
    // read only afterwards.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/kite-config-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_dir = std::string(pattern) + "/";
    }
    static void TearDownTestSuite() {
        // Files go first, because a directory can only be removed once it is empty.
        for (const std::string& path : s_files) std::remove(path.c_str());
        std::remove(s_dir.c_str());
    }

    // Loads a property list with the given root dictionary body.
    void load(const std::string& dictBody) {
        // Numbered by the files written so far, so each load gets a path of its own.
        std::string path = s_dir + "config" + std::to_string(s_files.size()) + ".plist";
        s_files.push_back(path);
        // The stream is a temporary that closes at the end of this statement. That flushes the
        // text to disk before loadConfigFile() reads it; a named stream would still be open then.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            << dictBody << "</dict></plist>\n";
        config->loadConfigFile(path);
    }

    // Static, so one directory serves all tests of a suite.
    static inline std::string s_dir;
    static inline std::vector<std::string> s_files;
};

// A valid data section: if a file carrying it were accepted, kite.fps would appear in the
// settings.
const std::string kFpsData = "<key>data</key><dict><key>kite.fps</key><integer>30</integer></dict>";

// Two of the four entries clash with existing keys, one built in and one set by the test. Both
// keep their old values, and only the two new keys are added.
TEST_F(ConfigurationFileTest, FormatOneAddsMissingKeysOnly) {
    config->setValue("kite.display_fps", Value(true));
    load("<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
         "<key>data</key><dict>"
         "<key>kite.fps</key><integer>30</integer>"
         "<key>kite.version</key><string>forged</string>"
         "<key>kite.display_fps</key><false/>"
         "<key>kite.gl.projection</key><string>2d</string>"
         "</dict>");
    EXPECT_EQ(config->getValue("kite.fps"), Value(30));
    EXPECT_EQ(config->getValue("kite.gl.projection"), Value("2d"));
    EXPECT_EQ(config->getValue("kite.version"), Value("kite 3.2"));
    EXPECT_EQ(config->getValue("kite.display_fps"), Value(true));
}

struct IgnoredFileCase {
    const char* name;
    std::string body;
};

class ConfigurationIgnoredFile : public ConfigurationFileTest,
                                 public testing::WithParamInterface<IgnoredFileCase> {};

// getInfo() lists every setting, so comparing it before and after catches any added or changed
// key.
TEST_P(ConfigurationIgnoredFile, ChangesNothing) {
    std::string before = config->getInfo();
    load(GetParam().body);
    EXPECT_EQ(config->getInfo(), before);
}

// Each body breaks one condition for loading: another format number, no format key, no metadata,
// metadata or data of the wrong type. In the malformed one the metadata dictionary is never
// closed, so the tags no longer balance.
INSTANTIATE_TEST_SUITE_P(
    Configuration, ConfigurationIgnoredFile,
    testing::Values(
        IgnoredFileCase{"FormatTwo",
                        "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>" + kFpsData},
        IgnoredFileCase{"NoFormat",
                        "<key>metadata</key><dict><key>version</key><integer>1</integer></dict>" + kFpsData},
        IgnoredFileCase{"NoMetadata", kFpsData},
        IgnoredFileCase{"MetadataNotAMap", "<key>metadata</key><integer>1</integer>" + kFpsData},
        IgnoredFileCase{"DataNotAMap", "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
                                       "<key>data</key><array><integer>30</integer></array>"},
        IgnoredFileCase{"Malformed",
                        "<key>metadata</key><dict><key>format</key><integer>1</integer>" + kFpsData}),
    [](const testing::TestParamInfo<IgnoredFileCase>& info) { return info.param.name; });

TEST_F(ConfigurationFileTest, MissingFileChangesNothing) {
    std::string before = config->getInfo();
    // load() only writes names that start with "config", so this path does not exist.
    config->loadConfigFile(s_dir + "missing.plist");
    EXPECT_EQ(config->getInfo(), before);
}

} // namespace
} // namespace kite
