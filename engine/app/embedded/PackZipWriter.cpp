/*
 * Turns a folder into a zip archive in two steps: the tree is read into a sorted list of names and
 * bytes, and the list is then written through minizip. The whole content is held in memory between
 * the steps. Sorting, the fixed date and the fixed mode bits keep the order of the disk listing
 * and the files' own times and permissions out of the archive. The first failure ends the work,
 * and a partly written archive is removed.
 */
#include "app/embedded/PackZipWriter.h"

#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kite::app {

namespace {

// False when the file cannot be opened; an empty file gives true and empty bytes.
bool readWholeFile(const std::filesystem::path& path, std::string* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream out;
    out << file.rdbuf();
    *bytes = out.str();
    return static_cast<bool>(file) || file.eof();
}

void setPackError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

} // namespace

// The root gets no entry of its own, so an empty folder gives an empty list without an error. A
// caller must look at the error text to tell that from a failure.
std::vector<PackZipWriter::Entry> PackZipWriter::entriesOfFolder(const std::string& folder,
                                                                 std::string* error) {
    namespace fs = std::filesystem;
    std::vector<Entry> entries;
    std::error_code code;
    const fs::path root(folder);
    if (!fs::is_directory(root, code)) {
        setPackError(error, "no folder " + folder);
        return {};
    }
    fs::recursive_directory_iterator it(root, fs::directory_options::none, code);
    // Each increment overwrites code, so the test after the loop sees a failure to open or walk
    // the tree, not one from a query about a single item.
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        const fs::directory_entry& item = *it;
        const std::string name = fs::relative(item.path(), root, code).generic_string();
        // Links are tested first because is_directory and is_regular_file follow them and would
        // take the target for a real folder or file.
        if (item.is_symlink(code)) {
            it.disable_recursion_pending();
            continue;
        }
        // The closing slash is what makes writeEntries treat the entry as a folder.
        if (item.is_directory(code)) {
            entries.emplace_back(name + "/", std::string());
        } else if (item.is_regular_file(code)) {
            std::string bytes;
            if (!readWholeFile(item.path(), &bytes)) {
                setPackError(error, "cannot read " + item.path().string());
                return {};
            }
            entries.emplace_back(name, std::move(bytes));
        }
    }
    if (code) {
        setPackError(error, "cannot read " + folder + ": " + code.message());
        return {};
    }
    // A folder's name is a prefix of everything in it, so name order puts it first.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return entries;
}

bool PackZipWriter::writeEntries(const std::string& zipPath, const std::vector<Entry>& entries,
                                 std::string* error) {
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        setPackError(error, "cannot create " + zipPath);
        return false;
    }
    bool ok = true;
    for (const Entry& entry : entries) {
        // The entries are opened without the zip64 extension, so their sizes must fit 32 bits; the
        // write call also takes its length as an unsigned int.
        if (entry.second.size() >= 0xffffffffu) {
            setPackError(error, entry.first + " is too large for a pack");
            ok = false;
            break;
        }
        zip_fileinfo info{};
        // The month stays 0, which is January, so each entry is dated 1 January 2020 at midnight.
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mday = 1;
        const bool folder = !entry.first.empty() && entry.first.back() == '/';
        // Unix mode bits in the high half of the external attributes; 0x10 marks a folder for DOS.
        info.external_fa = folder ? ((040755u << 16) | 0x10u) : (0100644u << 16);
        // Folders are stored without compression; files are deflated at level 9. The chain below
        // opens, writes and closes the entry in that order and stops at the first call that fails.
        const int method = folder ? 0 : Z_DEFLATED;
        if (zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                  folder ? 0 : 9, 0) != ZIP_OK ||
            (!entry.second.empty() &&
             zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())) !=
                 ZIP_OK) ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            setPackError(error, "cannot write " + entry.first + " into " + zipPath);
            ok = false;
            break;
        }
    }
    // Closing writes the central directory and frees the handle, so it also runs after a failure.
    // Testing ok second keeps the earlier error text.
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        setPackError(error, "cannot finish " + zipPath);
        ok = false;
    }
    if (!ok) std::filesystem::remove(zipPath);
    return ok;
}

bool PackZipWriter::writeFolder(const std::string& folder, const std::string& zipPath, std::string* error) {
    // A local text is used because the caller's error may be null, and an empty entry list alone
    // does not mean failure.
    std::string readError;
    const std::vector<Entry> entries = entriesOfFolder(folder, &readError);
    if (!readError.empty()) {
        setPackError(error, readError);
        return false;
    }
    return writeEntries(zipPath, entries, error);
}

} // namespace kite::app
