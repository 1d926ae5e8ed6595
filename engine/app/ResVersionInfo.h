#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <string>

namespace kite::app {

// One resource pack to download: from the version reply (type 0), a game pack the scripts asked
// for (type 1) or a test pack (type 9).
class ResVersionInfo : public Ref {
public:
    enum State {
        kNew = 0,
        kDownloading = 1,
        kDownloaded = 2,
        kDownloadFailed = 3,
        kUnpackFailed = 4,
        kUnpacked = 5
    };
    enum Type { kLauncherPack = 0, kGamePack = 1, kTestPack = 9 };

    // Autoreleased, with the defaults below.
    static ResVersionInfo* create();

    int currVersion = 0;
    std::string url;
    std::string unZipPath;
    // Bytes, as the reply states them.
    int64_t size = 0;
    int gameResVersion = 0;
    int state = kNew;
    std::string savePath;
    int index = 0;
    int type = kLauncherPack;
    int gameId = 0;
    std::string gameInfo;
    // Lower-case hex digests the reply may give; the archive is checked against the one given.
    std::string sha256;
    std::string md5;
};

} // namespace kite::app
