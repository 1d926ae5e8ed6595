/*
 * Checks reading single members out of a zip archive through getFileDataFromZip. Each test starts
 * from an archive that SetUp writes with minizip, holding stored and deflated members. Tests that
 * need damage patch header fields or data in a copy of its bytes, so the original stays intact.
 * Reads go through one helper that turns the returned buffer into a string, checks the reported
 * size and frees the buffer. The allocation test also shares an atomic maximum with the
 * sanitizers' hook.
 */
#include "FileUtilsFixture.h"

#include <minizip/zip.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

// The sanitizers' allocation hook; absent (null) in a build without them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*))
    __attribute__((weak));

namespace kite::filetest {
namespace {

// The largest block allocated since the last reset, as the sanitizers' hook sees it.
std::atomic<size_t> s_largestAllocation{0};
// Raises the maximum with a compare-exchange loop, since allocations can come from several
// threads. A failed exchange reloads `largest`, so the loop ends once this size is stored or
// another thread has stored one at least as large.
void noteAllocation(const volatile void*, size_t size) {
    size_t largest = s_largestAllocation.load();
    while (size > largest && !s_largestAllocation.compare_exchange_weak(largest, size)) {
    }
}
// The hooks are installed as a pair, but frees do not matter to the maximum.
void noteFree(const volatile void*) {}

const std::string kStored = "stored member, kept as it is";
const std::string kDeflated(4000, 'z');

// `bytes` is a reference, so the strings must outlive the table. They are defined above it in this
// file and are therefore constructed first.
struct Member {
    const char* name;
    const std::string& bytes;
    int method;
};
// Method 0 keeps the bytes raw, so a test can damage a data byte in place. The third name has
// mixed case, which lets a lower-case lookup be seen to miss.
const Member kMembers[] = {
    {"stored.txt", kStored, 0},
    {"deflated.txt", kDeflated, Z_DEFLATED},
    {"Dir/Member.txt", kStored, Z_DEFLATED},
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Zip header fields are little-endian and need not be aligned, so they are put together byte by
// byte. Each byte goes through uint8_t first, because a char of 0x80 or more may be negative and
// would spread its sign over the higher bits.
uint32_t read32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
// Overwrites four bytes in place, lowest first, so no offset in the archive moves: 0xFFFFFF00
// becomes 00 FF FF FF.
void write32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}
uint16_t read16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Offset of the local ("PK\3\4", name at 30) or central ("PK\1\2", name at 46) header of a member.
size_t headerOf(const std::string& zip, const std::string& name, bool central) {
    const std::string signature = central ? std::string("PK\1\2", 4) : std::string("PK\3\4", 4);
    const size_t nameAt = central ? 46 : 30, lengthAt = central ? 28 : 26;
    // The signature can also turn up by chance in other bytes, so a hit counts only if the name
    // length and the name match too. Otherwise the search goes on one byte further.
    for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1))
        if (read16(zip, at + lengthAt) == name.size() && zip.compare(at + nameAt, name.size(), name) == 0)
            return at;
    // The failure is non-fatal, because the ASSERT macros cannot be used in a function that
    // returns a value. The caller goes on with offset 0.
    ADD_FAILURE() << "no header for " << name;
    return 0;
}

class FileUtilsZip : public FileUtilsFixture {
protected:
    void SetUp() override {
        FileUtilsFixture::SetUp();
        archive = (root / "pack.zip").string();
        zipFile zip = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        for (const Member& m : kMembers) {
            // minizip needs open, write and close in this order for each member. The null
            // arguments leave out the file information, the extra fields and the comment.
            ASSERT_EQ(zipOpenNewFileInZip(zip, m.name, nullptr, nullptr, 0, nullptr, 0, nullptr, m.method,
                                          Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zip, m.bytes.data(), unsigned(m.bytes.size())), ZIP_OK);
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        // Closing writes the central directory, without which the archive could not be read.
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }

    // Reads a member; the buffer, if any, is freed here.
    std::pair<bool, std::string> read(const std::string& path, const std::string& member) {
        // Starts at a value that no result should have, so the check below notices a failure that
        // leaves the size untouched.
        ssize_t size = -1;
        unsigned char* buffer = fu->getFileDataFromZip(path, member, &size);
        std::pair<bool, std::string> result{buffer != nullptr,
                                            buffer ? std::string(reinterpret_cast<char*>(buffer), size) : ""};
        EXPECT_TRUE(buffer != nullptr || size == 0) << member << ": a failure leaves the size 0";
        // The buffer has to come from malloc for this to be right. After a failure it is null, and
        // free does nothing.
        std::free(buffer);
        return result;
    }

    // A copy of the archive changed by `patch`.
    template <class Patch>
    std::string corruptedCopy(const char* fileName, Patch patch) {
        std::string bytes = readAll(archive);
        patch(bytes);
        std::string path = (root / fileName).string();
        writeFile(path, bytes);
        return path;
    }

    std::string archive;
};

TEST_F(FileUtilsZip, MembersAreFoundByExactName) {
    for (const Member& m : kMembers)
        EXPECT_EQ(read(archive, m.name), std::make_pair(true, m.bytes)) << m.name;

    // The misses are a name that differs only in case, a name not in the archive, an empty archive
    // path and an archive that does not exist.
    struct Case {
        std::string path;
        const char* member;
    } misses[] = {
        {archive, "dir/member.txt"},
        {archive, "missing.txt"},
        {"", "stored.txt"},
        {(root / "none.zip").string(), "stored.txt"},
    };
    for (const Case& c : misses) EXPECT_FALSE(read(c.path, c.member).first) << c.path << " " << c.member;
}

TEST_F(FileUtilsZip, AnArchiveInTheKeychainIsNotRead) {
    const std::string item = dataRoot + "Keychain/pack.zip";
    writeFile(item, readAll(archive));
    // The second path reaches the same file through `..`, so looking for the folder only at the
    // start of the unresolved path would not be enough to refuse it.
    for (const std::string& path : {item, dataRoot + "Documents/../Keychain/pack.zip"})
        EXPECT_FALSE(read(path, "stored.txt").first) << path;
}

// A member that cannot be read whole and intact gives nothing, not a buffer of unset bytes.
TEST_F(FileUtilsZip, DamagedMembersGiveNull) {
    std::string badCrc = corruptedCopy("bad-crc.zip", [](std::string& zip) {
        size_t local = headerOf(zip, "stored.txt", false);
        // The data begins after the 30 fixed bytes, the name and the extra field: for the 10-byte
        // name stored.txt, at local + 40 plus the extra length. Changing the fourth data byte
        // leaves the sizes right, so only the checksum can tell.
        zip[local + 30 + read16(zip, local + 26) + read16(zip, local + 28) + 3] ^= 0x55;
    });
    // Both headers claim more bytes than the compressed stream holds: the read comes up short.
    std::string longer = corruptedCopy("longer.zip", [](std::string& zip) {
        size_t local = headerOf(zip, "deflated.txt", false), central = headerOf(zip, "deflated.txt", true);
        // The uncompressed size is at 22 in the local header and at 24 in the central one. Both go
        // from 4000 to 4100, so the headers still agree with each other.
        write32(zip, local + 22, read32(zip, local + 22) + 100);
        write32(zip, central + 24, read32(zip, central + 24) + 100);
    });

    EXPECT_FALSE(read(badCrc, "stored.txt").first);
    EXPECT_FALSE(read(longer, "deflated.txt").first);
    EXPECT_EQ(read(badCrc, "deflated.txt"), std::make_pair(true, kDeflated)) << "other members still read";
}

// A member that claims 4 GB in a 300-byte archive is refused without a 4 GB allocation.
TEST_F(FileUtilsZip, AClaimedSizeIsNotAllocatedUpFront) {
    // A static initializer runs once, so the hooks are not installed again if the test is
    // repeated. The null check comes first because a weak symbol that is absent must not be
    // called.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                               __sanitizer_install_malloc_and_free_hooks(&noteAllocation, &noteFree) != 0;
    if (!hooked) GTEST_SKIP() << "needs the sanitizers' allocation hook";
    for (const char* member : {"stored.txt", "deflated.txt"}) {
        std::string huge = corruptedCopy("huge.zip", [member](std::string& zip) {
            write32(zip, headerOf(zip, member, false) + 22, 0xFFFFFF00u);
            write32(zip, headerOf(zip, member, true) + 24, 0xFFFFFF00u);
        });
        // Reset after the patched copy is made, so that building the copy does not count towards
        // the maximum.
        s_largestAllocation = 0;
        EXPECT_FALSE(read(huge, member).first) << member;
        EXPECT_LT(s_largestAllocation.load(), size_t(1) << 20) << member;
    }
}

} // namespace
} // namespace kite::filetest
