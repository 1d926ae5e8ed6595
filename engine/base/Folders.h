#pragma once

#include <string>

namespace kite::platform {

// The app's sandbox: one data root per app, and a read-only bundle root of shipped
// resources. Every folder path ends with "/".
struct Folders {
    std::string dataRoot;
    std::string bundleRoot;

    std::string documents() const { return dataRoot + "Documents/"; }
    std::string caches() const { return dataRoot + "Library/Caches/"; }
    std::string preferences() const { return dataRoot + "Library/Preferences/"; }
    std::string keychain() const { return dataRoot + "Keychain/"; }
};

// The folders in force. Until setFolders is called they come from the environment:
// data root = $KITE_DATA_DIR, else $XDG_DATA_HOME/kite/<app id> (XDG_DATA_HOME defaults to
// ~/.local/share; the app id to $KITE_APP_ID, else "kite"); bundle root = $KITE_BUNDLE_DIR,
// else the working directory.
const Folders& folders();
// Replaces the folders (runner flags, tests); empty arguments keep the current value.
void setFolders(const std::string& dataRoot, const std::string& bundleRoot);
// Creates the data root and its folders, the user's only (mode 0700; the sandbox folders are
// set to it when they exist with another). Something else in place of a sandbox folder is kept
// aside (keepAside) and the folder made. False when one cannot be made.
bool ensureFolders();

// Lexically normalised absolute form of a path: relative paths are taken from the working
// directory, "." and ".." are resolved, repeated "/" folded. A trailing "/" is kept.
std::string absolutePath(const std::string& path);

// The path with one "/" at its end (an empty path stays empty).
std::string withSlash(std::string path);

} // namespace kite::platform
