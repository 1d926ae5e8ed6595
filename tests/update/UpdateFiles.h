/*
 * Helpers that create and read the files the update tests work on: plain files, a scratch folder,
 * zip archives, and digests for comparing contents. The functions are inline so that several test
 * sources can include them.
 */
#pragma once

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kite::test {

// Files the update tests write and read back.

inline std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, with no error.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // A bare file name has an empty parent path and so no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A new empty folder under /tmp named after the prefix; empty when none could be made.
inline std::filesystem::path makeScratchFolder(const std::string& prefix) {
    // mkdtemp writes the final name into this string, so pattern holds the real path when it is
    // returned.
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

inline std::string hexDigest(const std::string& bytes, const EVP_MD* kind) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
    std::string hex;
    static const char* digits = "0123456789abcdef";
    // High four bits first: the byte 0xAB becomes "ab".
    for (unsigned int i = 0; i < length; ++i) hex += {digits[digest[i] >> 4], digits[digest[i] & 15]};
    return hex;
}

struct ZipEntry {
    std::string name;
    std::string data;
    // Octal mode of a regular file with permissions rw-r--r--.
    unsigned long unixMode = 0100644;
};

inline void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info = {};
        // The Unix mode belongs in the upper 16 bits of the external attributes.
        info.external_fa = entry.unixMode << 16;
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        // Entries without data, such as folders, are just opened and closed.
        if (!entry.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())),
                      ZIP_OK);
        }
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, without which the archive cannot be read.
    zipClose(zip, nullptr);
}

} // namespace kite::test
