/*
 * Checks what the FileUtils readers return for text, raw data, malloc'd buffers, sizes and plist
 * containers. A relative name is resolved through the search paths before its file is read, and
 * the tests pin down the result when either step gives nothing: an empty string or container, a
 * null Data, a null pointer with size zero, or a size of 0 or -1. They also cover keychain files,
 * which are refused, and the log line for a missing file, which depends on popup notify.
 */
#include "FileUtilsFixture.h"

#include "support/LogCapture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace kite::filetest {
namespace {

class FileUtilsRead : public FileUtilsFixture {};

TEST_F(FileUtilsRead, TextStopsAtAZeroByteDataKeepsEveryByte) {
    // The length is passed because the constructor from a bare literal would stop at the zero byte
    // and keep 2 of the 5 bytes.
    const std::string bytes("ab\0cd", 5);
    writeFile(bundleRoot + "mixed.bin", bytes);
    writeFile(bundleRoot + "empty.txt", "");
    writeFile(bundleRoot + "plain.txt", "hello");

    EXPECT_EQ(fu->getStringFromFile("mixed.bin"), "ab");
    EXPECT_EQ(fu->getStringFromFile("plain.txt"), "hello");
    Data data = fu->getDataFromFile("mixed.bin");
    ASSERT_EQ(data.getSize(), 5);
    EXPECT_EQ(std::memcmp(data.getBytes(), bytes.data(), 5), 0);

    // An existing empty file, a missing one and an empty name give the same results, so a caller
    // cannot tell them apart this way.
    for (const char* name : {"empty.txt", "missing.txt", ""}) {
        EXPECT_EQ(fu->getStringFromFile(name), "") << name;
        EXPECT_TRUE(fu->getDataFromFile(name).isNull()) << name;
    }
}

TEST_F(FileUtilsRead, FileDataIsAMallocdBufferOrNullWithSizeZero) {
    writeFile(bundleRoot + "five.bin", "12345");
    ssize_t size = -1;
    unsigned char* buffer = fu->getFileData("five.bin", "rb", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(buffer, "12345", 5), 0);
    // The caller owns the buffer and must release it with free, not with delete[].
    std::free(buffer);

    // Reset so that the zero below can come from the failed call alone, not from an earlier value.
    size = -1;
    EXPECT_EQ(fu->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsRead, FileSizeIsZeroForUnresolvedNamesAndMinusOneForMissingPaths) {
    writeFile(bundleRoot + "five.bin", "12345");
    // A relative name that no search path resolves gives 0, the same as an empty file would. An
    // absolute path skips the search, and when nothing is there the answer is -1.
    struct Case {
        std::string path;
        long expected;
    } cases[] = {
        {"five.bin", 5},
        {bundleRoot + "five.bin", 5},
        {"missing.bin", 0},
        {bundleRoot + "missing.bin", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(fu->getFileSize(c.path), c.expected) << c.path;
}

// The keychain is no file to read: named directly, through "..", through a link to it, or
// through a link beside it and back with ".." (where the kernel goes, not the lexical path).
TEST_F(FileUtilsRead, KeychainItemsAreNotRead) {
    writeFile(dataRoot + "Keychain/item", "secret");
    std::filesystem::create_directories(dataRoot + "Library");
    std::filesystem::create_symlink("../Keychain", dataRoot + "Documents/key");
    // Through this link, Documents/lib/../Keychain/item leads the kernel to Library, up to the
    // data root and on to the real item. Folding the ".." as text gives Documents/Keychain/item
    // instead, which does not exist, so a check on the text alone would miss it.
    std::filesystem::create_symlink("../Library", dataRoot + "Documents/lib");
    for (const std::string& path :
         {dataRoot + "Keychain/item", dataRoot + "Documents/../Keychain/item",
          dataRoot + "Documents/key/item", dataRoot + "Documents/lib/../Keychain/item"}) {
        EXPECT_TRUE(fu->getDataFromFile(path).isNull()) << path;
        ssize_t size = -1;
        EXPECT_EQ(fu->getFileData(path, "rb", &size), nullptr) << path;
        EXPECT_EQ(size, 0) << path;
    }
    // Reads with a plain stream: the item is present and readable, so the null results above were
    // refusals and not misses.
    EXPECT_EQ(contents(dataRoot + "Keychain/item"), "secret");
}

// Every reader finds a relative name through the search paths only: a file that lies beside the
// working directory but not in the bundle is not read. Each read of a file found nowhere logs
// one line, none while popup notify is off.
TEST_F(FileUtilsRead, ReadersFindNamesThroughTheSearchPathsOnlyAndLogAMissingFile) {
    const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    struct Reader {
        const char* name;
        std::string contents;
        // Brings the readers' different signs of failure down to one bool, so a single table can
        // drive them.
        std::function<bool(FileUtils*, const std::string&)> reads;
    };
    const Reader readers[] = {
        {"getStringFromFile", "text",
         [](FileUtils* f, const std::string& n) { return !f->getStringFromFile(n).empty(); }},
        {"getDataFromFile", "data",
         [](FileUtils* f, const std::string& n) { return !f->getDataFromFile(n).isNull(); }},
        {"getFileData", "data",
         [](FileUtils* f, const std::string& n) {
             ssize_t size = 0;
             unsigned char* bytes = f->getFileData(n, "rb", &size);
             std::free(bytes);
             return bytes != nullptr;
         }},
        {"getValueMapFromFile", plist + "<dict><key>k</key><true/></dict></plist>",
         [](FileUtils* f, const std::string& n) { return !f->getValueMapFromFile(n).empty(); }},
        {"getValueVectorFromFile", plist + "<array><true/></array></plist>",
         [](FileUtils* f, const std::string& n) { return !f->getValueVectorFromFile(n).empty(); }},
    };
    const std::filesystem::path saved = std::filesystem::current_path();
    // From here a reader that passed an unresolved name straight to an open call would find the
    // file beside.
    std::filesystem::current_path(outside);
    for (const Reader& reader : readers) {
        // Both files are rewritten for each reader, since the plist readers give an empty
        // container for content they cannot parse, which would look like a file not found.
        writeFile(bundleRoot + "bundled", reader.contents);
        writeFile(outside + "beside", reader.contents);
        struct Case {
            std::string name;
            bool read;
            bool popupNotify;
            std::vector<std::string> lines;
        };
        const Case cases[] = {
            {"bundled", true, true, {}},
            {bundleRoot + "bundled", true, true, {}},
            {"beside", false, true, {"file not found: beside"}},
            {"missing", false, true, {"file not found: missing"}},
            {outside + "missing", false, true, {"file not found: " + outside + "missing"}},
            {"missing", false, false, {}},
        };
        for (const Case& c : cases) {
            fu->setPopupNotify(c.popupNotify);
            // Created anew for each case, so that the lines compared belong to this one read.
            test::LogCapture capture;
            EXPECT_EQ(reader.reads(fu, c.name), c.read) << reader.name << " " << c.name;
            EXPECT_EQ(capture.logLines(), c.lines) << reader.name << " " << c.name;
        }
        fu->setPopupNotify(true);
    }
    // The working directory belongs to the whole process, and TearDown is about to delete the
    // folder it points to.
    std::filesystem::current_path(saved);
}

} // namespace
} // namespace kite::filetest
