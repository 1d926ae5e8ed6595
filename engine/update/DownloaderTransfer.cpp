/*
 * Sets up curl handles and checks downloaded bytes against an expected digest. A digest can be
 * checked in two ways: digestMatches reads a finished file back from disk, while WrittenDigest is
 * fed each block through add and compares once in matches. Both prefer sha256 to md5, ignore
 * letter case and accept anything when neither is given.
 */
#include "update/DownloaderTransfer.h"

#include "base/StringUtils.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <vector>

namespace kite::extension {

bool configureTransfer(CURL* curl, const std::string& url, const TransferSettings& settings) {
    // The same list goes to the redirect option, so an https address cannot redirect to plain http
    // unless http is allowed.
    const char* protocols = settings.allowHttp ? "http,https" : "https";
    // The chain stops at the first option curl refuses, and the caller gets false. The low-speed
    // pair ends a transfer that stays below 1 byte per second for 5 seconds.
    bool ok = curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 5L) == CURLE_OK;
    // An empty bundle path leaves curl's own certificate store in use.
    if (ok && !settings.caBundle.empty())
        ok = curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caBundle.c_str()) == CURLE_OK;
    // Zero or less keeps curl's default connection time-out.
    if (ok && settings.connectionTimeout > 0)
        ok = curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectionTimeout)) ==
             CURLE_OK;
    return ok;
}

// The separator stays with the folder: "a/b/c.zip" gives "a/b/" and "c.zip", and "a/" gives an
// empty name. On false neither output is touched.
bool splitStoragePath(const std::string& storagePath, std::string* folder, std::string* name) {
    const size_t separator = storagePath.find_last_of("/\\");
    if (separator == std::string::npos) return false;
    *folder = storagePath.substr(0, separator + 1);
    *name = storagePath.substr(separator + 1);
    return true;
}

namespace {

std::string lowerCase(const std::string& text) {
    std::string lower = text;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool isHex(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The hex digest a context has taken, or "" when it fails.
std::string finalHex(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) return "";
    return StringUtils::lowerHex(digest, length);
}

// Hex digest of a file, or "" when it cannot be read.
std::string fileDigest(const std::string& path, const EVP_MD* kind) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "";
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1) return "";
    std::vector<char> block(64 * 1024);
    while (file) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last read usually comes up short and sets the fail state, yet gcount still holds the
        // bytes it got.
        if (file.gcount() > 0)
            EVP_DigestUpdate(context.get(), block.data(), static_cast<size_t>(file.gcount()));
    }
    return finalHex(context.get());
}

} // namespace

bool digestMatches(const std::string& path, const std::string& md5, const std::string& sha256) {
    // A malformed sha256 is a mismatch and does not fall back to md5. The length check also keeps
    // the "" of an unreadable file from equalling the expected text.
    if (!sha256.empty()) return isHex(sha256, 64) && fileDigest(path, EVP_sha256()) == lowerCase(sha256);
    if (!md5.empty()) return isHex(md5, 32) && fileDigest(path, EVP_md5()) == lowerCase(md5);
    return true;
}

WrittenDigest::WrittenDigest(const std::string& md5, const std::string& sha256)
    : _context(nullptr, EVP_MD_CTX_free) {
    const bool sha = !sha256.empty();
    const std::string& given = sha ? sha256 : md5;
    if (given.empty()) return;
    // Set before the format check, so that matches sees a malformed digest as a failure and not as
    // nothing to check.
    _expected = lowerCase(given);
    if (!isHex(given, sha ? 64 : 32)) {
        _failed = true;
        return;
    }
    _context.reset(EVP_MD_CTX_new());
    _failed = !_context || EVP_DigestInit_ex(_context.get(), sha ? EVP_sha256() : EVP_md5(), nullptr) != 1;
}

void WrittenDigest::add(const void* bytes, size_t size) {
    // The first failed update sticks: later bytes are skipped and matches returns false.
    if (_context && !_failed && size > 0) _failed = EVP_DigestUpdate(_context.get(), bytes, size) != 1;
}

bool WrittenDigest::matches() {
    if (_expected.empty()) return true;
    return !_failed && _context && finalHex(_context.get()) == _expected;
}

} // namespace kite::extension
