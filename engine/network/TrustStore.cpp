#include "network/TrustStore.h"

#include <openssl/crypto.h>
#include <openssl/x509_vfy.h>

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>

namespace kite::network {

namespace {

// What tells one file at a path from another, or from itself before a change.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileIdentity> identify(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

struct LoadedBundle {
    FileIdentity file;
    std::shared_ptr<x509_store_st> store;
};

// The bundles read so far, by path: a process uses one or two.
struct LoadedBundles {
    std::mutex lock;
    std::map<std::string, LoadedBundle> byPath;
};

LoadedBundles& loadedBundles() {
    // OpenSSL starts first, so that its clean-up at exit runs after the stores are freed.
    static const bool started = OPENSSL_init_crypto(0, nullptr) == 1;
    static LoadedBundles loaded;
    (void)started;
    return loaded;
}

} // namespace

std::shared_ptr<x509_store_st> sharedTrustStore(const std::string& path) {
    const std::optional<FileIdentity> file = identify(path);
    if (!file) return nullptr;
    LoadedBundles& loaded = loadedBundles();
    std::lock_guard<std::mutex> guard(loaded.lock);
    auto found = loaded.byPath.find(path);
    if (found != loaded.byPath.end() && found->second.file == *file) return found->second.store;
    std::shared_ptr<x509_store_st> store(X509_STORE_new(), X509_STORE_free);
    if (!store || X509_STORE_load_file(store.get(), path.c_str()) != 1) return nullptr;
    loaded.byPath[path] = {*file, store};
    return store;
}

} // namespace kite::network
