/*
 * Makes the version reply's objects autoreleased: a caller owns no reference and must retain
 * whatever it keeps.
 */
#include "app/VersionData.h"

namespace kite::app {

ResVersionInfo* ResVersionInfo::create() {
    auto* info = new ResVersionInfo();
    info->autorelease();
    return info;
}

HallServer* HallServer::create() {
    auto* hall = new HallServer();
    hall->autorelease();
    return hall;
}

VersionData* VersionData::create() {
    auto* data = new VersionData();
    data->autorelease();
    return data;
}

} // namespace kite::app
