#pragma once

#include "app/ResVersionInfo.h"
#include "base/Ref.h"
#include "base/Vector.h"

#include <string>
#include <vector>

namespace kite::app {

// One hall server of the version reply; lower quality is better.
class HallServer : public Ref {
public:
    static HallServer* create();

    std::string serverIp;
    int serverPort = 0;
    int webSocketPort = 0;
    int quality = 0;
};

// The parsed version reply.
class VersionData : public Ref {
public:
    static VersionData* create();

    int state = 0;
    std::string clientVersion;
    std::string resVersion;
    std::string msg;
    Vector<ResVersionInfo*> res;
    std::vector<std::string> portalUrl;
    std::string uploadUrl;
    std::string uploadVersion;
    std::string forceUploadVersion;
    std::string uploadMsg;
    int uploadSize = 0;
};

} // namespace kite::app
