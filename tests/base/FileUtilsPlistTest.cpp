/*
 * Checks that maps written as plist files read back equal, and that files which cannot be used
 * give empty containers. Files come from writeToFile, or from the fixture's raw writeFile where
 * the text must be broken, very deep or have an array at its root. The reader that is called
 * decides which root is accepted: a dictionary for maps, an array for vectors. The last test
 * passes such files to the lookup dictionary loader and sees through fullPathForFilename whether
 * they took effect.
 */
#include "FileUtilsFixture.h"

#include "base/SAXParser.h"

namespace kite::filetest {
namespace {

class FileUtilsPlist : public FileUtilsFixture {
protected:
    // Lists direct children without recursing. The iterator's order is unspecified, which does no
    // harm while callers expect a single entry.
    std::vector<std::string> documentsEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fu->getWritablePath()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(FileUtilsPlist, MapsRoundTripThroughAFileReplacedAtomically) {
    const std::string path = fu->getWritablePath() + "save.plist";
    ValueMap level{{"name", Value("one")}, {"stars", Value(3)}};
    ValueMap save{{"levels", Value(ValueVector{Value(level), Value(level)})},
                  {"sound", Value(true)},
                  {"volume", Value(0.25f)},
                  {"skipped", Value((unsigned char)1)}};
    ASSERT_TRUE(fu->writeToFile(save, path));
    // The expected map differs from the written one in two ways: the float comes back as a double
    // (0.25 is exact in both, so the number is equal), and the unsigned char entry is not in the
    // file at all.
    save["volume"] = Value(0.25);
    save.erase("skipped");

    // Needed for the relative name save.plist, which would otherwise be looked for in the bundle.
    fu->addSearchPath(fu->getWritablePath(), true);
    EXPECT_EQ(Value(fu->getValueMapFromFile("save.plist")), Value(save));

    // The second write replaces the whole file, so levels and volume from the first one must be
    // gone.
    ASSERT_TRUE(fu->writeToFile({{"sound", Value(false)}}, path));
    EXPECT_EQ(Value(fu->getValueMapFromFile(path)), Value(ValueMap{{"sound", Value(false)}}));
    EXPECT_EQ(documentsEntries(), std::vector<std::string>{"save.plist"}) << "no temp file is left";
}

TEST_F(FileUtilsPlist, WrongRootsAndUnreadableFilesGiveEmptyContainers) {
    const std::string dict = fu->getWritablePath() + "dict.plist";
    const std::string array = fu->getWritablePath() + "array.plist";
    ASSERT_TRUE(fu->writeToFile({{"k", Value(1)}}, dict));
    writeFile(array, R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)"
                     "<array><integer>1</integer><string>two</string></array></plist>");
    // The text ends after a key, with neither a value nor the closing tags.
    writeFile(bundleRoot + "broken.plist", "<plist><dict><key>k</key>");

    EXPECT_EQ(Value(fu->getValueVectorFromFile(array)), Value(ValueVector{Value(1), Value("two")}));
    EXPECT_TRUE(fu->getValueVectorFromFile(dict).empty());
    EXPECT_TRUE(fu->getValueMapFromFile(array).empty());
    EXPECT_TRUE(fu->getValueMapFromFile("missing.plist").empty());
    EXPECT_TRUE(fu->getValueMapFromFile("broken.plist").empty());
}

// Nesting as deep as a file likes stays bounded: the XML reader refuses documents nested far
// deeper than any written value (those are cut at 64 levels) before anything recurses over them.
TEST_F(FileUtilsPlist, DeeplyNestedFilesReadAsEmptyContainers) {
    // Wraps one integer in the given number of levels: with array tags and 2 levels, two arrays
    // open, the integer follows and two arrays close.
    auto nested = [](const char* open, const char* close, int levels) {
        std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
        for (int i = 0; i < levels; ++i) text += open;
        text += "<integer>1</integer>";
        for (int i = 0; i < levels; ++i) text += close;
        return text + "</plist>";
    };
    const std::string deepArrays = fu->getWritablePath() + "arrays.plist";
    const std::string deepDicts = fu->getWritablePath() + "dicts.plist";
    const std::string shallow = fu->getWritablePath() + "shallow.plist";
    writeFile(deepArrays, nested("<array>", "</array>", 50000));
    // The key sits in the opening text, so that each inner dictionary is the value of k in the one
    // around it.
    writeFile(deepDicts, nested("<dict><key>k</key>", "</dict>", 50000));
    // 90 levels is more than the writer's 64 but still accepted, so the reader's limit is a
    // separate and higher one.
    writeFile(shallow, nested("<array>", "</array>", 90));

    EXPECT_TRUE(fu->getValueVectorFromFile(deepArrays).empty());
    EXPECT_TRUE(fu->getValueMapFromFile(deepDicts).empty());
    int levels = 0;
    // Steps into the first element until it meets the integer. The new Value is built as a copy
    // before the assignment drops the container it came from.
    for (Value value(fu->getValueVectorFromFile(shallow)); value.getType() == Value::Type::VECTOR;
         value = Value(value.asValueVector().front()))
        ++levels;
    EXPECT_EQ(levels, 90);

    struct CountingDelegate : SAXDelegator {
        void startElement(void*, const char*, const char**) override { ++events; }
        void endElement(void*, const char*) override { ++events; }
        void textHandler(void*, const char*, int) override { ++events; }
        int events = 0;
    } counter;
    SAXParser parser;
    parser.setDelegator(&counter);
    EXPECT_FALSE(parser.parse(deepDicts));
    // Zero events show that the document is refused before the first callback, not abandoned
    // halfway through.
    EXPECT_EQ(counter.events, 0);
}

TEST_F(FileUtilsPlist, FailedWritesReportFalseAndLeaveNothing) {
    // writeToFile does not create missing parent folders.
    EXPECT_FALSE(fu->writeToFile({{"k", Value(1)}}, fu->getWritablePath() + "no/such/folder/x.plist"));
    // A directory that holds the target name makes the write fail, and it has to survive the
    // attempt.
    std::filesystem::create_directory(fu->getWritablePath() + "taken.plist");
    EXPECT_FALSE(fu->writeToFile({{"k", Value(1)}}, fu->getWritablePath() + "taken.plist"));
    EXPECT_EQ(documentsEntries(), std::vector<std::string>{"taken.plist"});
}

TEST_F(FileUtilsPlist, OnlyAVersionOneLookupDictionaryIsInstalled) {
    writeFile(bundleRoot + "a.png", "a");
    writeFile(bundleRoot + "b.png", "b");
    const Value filenames(ValueMap{{"a.png", Value("b.png")}});
    struct Case {
        const char* what;
        ValueMap file;
        bool installed;
    } cases[] = {
        {"version 1", {{"metadata", Value(ValueMap{{"version", Value(1)}})}, {"filenames", filenames}}, true},
        {"version 2",
         {{"metadata", Value(ValueMap{{"version", Value(2)}})}, {"filenames", filenames}},
         false},
        {"no metadata", {{"filenames", filenames}}, false},
        {"metadata not a dictionary", {{"metadata", Value(1)}, {"filenames", filenames}}, false},
        {"version 1 without filenames", {{"metadata", Value(ValueMap{{"version", Value(1)}})}}, false},
    };
    for (const Case& c : cases) {
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        fu->addSearchPath(fu->getWritablePath(), true);
        ASSERT_TRUE(fu->writeToFile(c.file, fu->getWritablePath() + "lookup.plist"));
        // Caches the plain answer first, so the b.png result further down needs both an installed
        // dictionary and a dropped cache entry. For a rejected file the lookup must still give
        // a.png.
        ASSERT_EQ(fu->fullPathForFilename("a.png"), bundleRoot + "a.png");

        fu->loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(fu->fullPathForFilename("a.png"), bundleRoot + (c.installed ? "b.png" : "a.png")) << c.what;
    }
}

} // namespace
} // namespace kite::filetest
