#include "FileUtilsFixture.h"

#include <cstdlib>
#include <cstring>

namespace kite::filetest {
namespace {

class FileUtilsRead : public FileUtilsFixture {};

TEST_F(FileUtilsRead, TextStopsAtAZeroByteDataKeepsEveryByte) {
    const std::string bytes("ab\0cd", 5);
    writeFile(bundleRoot + "mixed.bin", bytes);
    writeFile(bundleRoot + "empty.txt", "");
    writeFile(bundleRoot + "plain.txt", "hello");

    EXPECT_EQ(fu->getStringFromFile("mixed.bin"), "ab");
    EXPECT_EQ(fu->getStringFromFile("plain.txt"), "hello");
    Data data = fu->getDataFromFile("mixed.bin");
    ASSERT_EQ(data.getSize(), 5);
    EXPECT_EQ(std::memcmp(data.getBytes(), bytes.data(), 5), 0);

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
    std::free(buffer);

    size = -1;
    EXPECT_EQ(fu->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsRead, FileSizeIsZeroForUnresolvedNamesAndMinusOneForMissingPaths) {
    writeFile(bundleRoot + "five.bin", "12345");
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
    std::filesystem::create_symlink("../Library", dataRoot + "Documents/lib");
    for (const std::string& path :
         {dataRoot + "Keychain/item", dataRoot + "Documents/../Keychain/item",
          dataRoot + "Documents/key/item", dataRoot + "Documents/lib/../Keychain/item"}) {
        EXPECT_TRUE(fu->getDataFromFile(path).isNull()) << path;
        ssize_t size = -1;
        EXPECT_EQ(fu->getFileData(path, "rb", &size), nullptr) << path;
        EXPECT_EQ(size, 0) << path;
    }
    EXPECT_EQ(contents(dataRoot + "Keychain/item"), "secret");
}

} // namespace
} // namespace kite::filetest
