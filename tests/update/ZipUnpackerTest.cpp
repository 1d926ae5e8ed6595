/*
 * Runs ZipUnpacker on archives written to a scratch folder and judges it by what ends up on disk.
 * The fixture gives each test a new root with storage/pack inside and removes it afterwards.
 * Entries are expected beside the zip, in pack, while storage is passed as the second argument.
 * Listing the whole root, not just pack, also shows files that landed one level too high.
 */
#include "update/ZipUnpacker.h"

#include "UpdateFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using kite::extension::ZipUnpacker;
namespace fs = std::filesystem;

namespace kite::test {
namespace {

using Entry = ZipEntry;

class ZipUnpackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeScratchFolder("kite-zip");
        // With an empty root, storage would become the relative path "storage" and the folders
        // would be made in the working directory.
        ASSERT_FALSE(root.empty());
        storage = root / "storage";
        fs::create_directories(storage / "pack");
    }
    void TearDown() override { fs::remove_all(root); }
    // Everything under the root but the zip itself.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().extension() != ".zip")
                names.push_back(fs::relative(entry.path(), root).string());
        // Directory iteration has no set order, so the names are sorted to compare with a literal
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root, storage;
};

TEST_F(ZipUnpackerTest, FolderEntriesThenFilesUnpackInPlace) {
    const std::string zip = (storage / "pack" / "a.zip").string();
    // The entry "dir/" comes before "dir/a.txt" because a file entry does not get its folder made
    // for it, as the next test shows.
    writeZip(zip, {{"dir/", ""}, {"dir/a.txt", "alpha"}, {"b.txt", std::string(20000, 'b')}});
    std::string error;
    ASSERT_TRUE(ZipUnpacker::unpack(zip, storage.string(), ZipUnpacker::kDefaultMaxTotalBytes, &error))
        << error;
    EXPECT_EQ(readFile(storage / "pack" / "dir" / "a.txt"), "alpha");
    EXPECT_EQ(readFile(storage / "pack" / "b.txt"), std::string(20000, 'b'));
    EXPECT_EQ(listing(), (std::vector<std::string>{"storage", "storage/pack", "storage/pack/b.txt",
                                                   "storage/pack/dir", "storage/pack/dir/a.txt"}));
}

TEST_F(ZipUnpackerTest, AFileNeedsItsFolderFromAnEntryOrOnDisk) {
    const std::string zip = (storage / "pack" / "a.zip").string();
    writeZip(zip, {{"sub/x.txt", "x"}});
    EXPECT_FALSE(ZipUnpacker::unpack(zip, storage.string()));
    // Only the folder changes between the two calls, so the first failure can be put down to its
    // absence.
    fs::create_directories(storage / "pack" / "sub");
    EXPECT_TRUE(ZipUnpacker::unpack(zip, storage.string()));
    EXPECT_EQ(readFile(storage / "pack" / "sub" / "x.txt"), "x");
}

TEST_F(ZipUnpackerTest, HostileArchivesFailAndLeaveNothing) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        uint64_t cap;
    } cases[] = {
        {"parent", {{"ok.txt", "fine"}, {"../evil.txt", "evil"}}, ZipUnpacker::kDefaultMaxTotalBytes},
        {"deep parent", {{"d/", ""}, {"d/../../evil.txt", "evil"}}, ZipUnpacker::kDefaultMaxTotalBytes},
        {"backslashes", {{"a\\..\\..\\evil.txt", "evil"}}, ZipUnpacker::kDefaultMaxTotalBytes},
        {"absolute", {{"/tmp/evil.txt", "evil"}}, ZipUnpacker::kDefaultMaxTotalBytes},
        {"drive", {{"C:/evil.txt", "evil"}}, ZipUnpacker::kDefaultMaxTotalBytes},
        {"long name", {{std::string(600, 'n'), "long"}}, ZipUnpacker::kDefaultMaxTotalBytes},
        {"symbolic link", {{"link", "/etc/passwd", 0120777}}, ZipUnpacker::kDefaultMaxTotalBytes},
        {"over the cap", {{"one.txt", std::string(600, 'a')}, {"two.txt", std::string(600, 'b')}}, 1000},
    };
    // The listing must hold no trace of entries that were fine by themselves: "ok.txt" comes
    // before the refused one, and in the cap case 600 bytes fit under 1000 but the sum of 1200
    // does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string zip = (storage / "pack" / "hostile.zip").string();
        fs::remove(zip);
        writeZip(zip, c.entries);
        std::string error;
        EXPECT_FALSE(ZipUnpacker::unpack(zip, storage.string(), c.cap, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(listing(), (std::vector<std::string>{"storage", "storage/pack"}));
        // The listing cannot see outside the root. The content is compared too, so that an
        // unrelated /tmp/evil.txt does not fail the test.
        EXPECT_FALSE(fs::exists("/tmp/evil.txt") && readFile("/tmp/evil.txt") == "evil");
    }
}

TEST_F(ZipUnpackerTest, UnreadableInputFails) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is unpacked.
    std::ofstream(storage / "pack" / "bad.zip") << "not a zip";
    EXPECT_FALSE(ZipUnpacker::unpack((storage / "pack" / "bad.zip").string(), storage.string()));
    EXPECT_FALSE(ZipUnpacker::unpack("no-folder.zip", storage.string()));
    EXPECT_FALSE(ZipUnpacker::unpack((storage / "missing.zip").string(), storage.string()));
}

} // namespace
} // namespace kite::test
