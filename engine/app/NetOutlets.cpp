/*
 * Passes the results of requests and downloads to whoever should receive them. Each function first
 * tries its callback in the one shared set, then falls back to the GameLogic or CallJS that Global
 * holds at that moment. When neither is there, the result is dropped without a log line. Nothing
 * is queued, so a receiver that appears later does not get earlier results.
 */
#include "app/NetOutlets.h"

#include "app/CallJS.h"
#include "app/GameLogic.h"
#include "app/Global.h"

namespace kite::app {

// Returned by reference so that a caller can set one outlet or assign the whole set; the change
// holds until it is overwritten.
NetOutlets& netOutlets() {
    static NetOutlets outlets;
    return outlets;
}

namespace outlet {

namespace {

// Looked up on each call and not cached, so a replaced or cleared pointer in Global takes effect
// with the next result.
GameLogic* gameLogic() {
    return Global::getInstance()->mGameLogic;
}

CallJS* callJS() {
    return Global::getInstance()->mCallJS;
}

} // namespace

void httpVisitFail(const std::string& tag) {
    if (netOutlets().httpVisitFail)
        netOutlets().httpVisitFail(tag);
    else if (GameLogic* logic = gameLogic())
        logic->httpVisitFail(tag);
}

void httpSignResult(const std::string& body) {
    if (netOutlets().httpSignResult)
        netOutlets().httpSignResult(body);
    else if (GameLogic* logic = gameLogic())
        logic->getHttpSignResult(body);
}

void httpResultForjs(const std::string& tag, const std::string& body) {
    if (netOutlets().httpResultForjs)
        netOutlets().httpResultForjs(tag, body);
    else if (CallJS* call = callJS())
        call->httpResultForjs(tag, body);
}

void loadPicEnd(const std::string& key, const std::string& name, int code) {
    if (netOutlets().loadPicEnd)
        netOutlets().loadPicEnd(key, name, code);
    else if (CallJS* call = callJS())
        call->loadPicEnd(key, name, code);
}

void doDownGameResEnd(int gameId, const std::string& gameInfo, int state) {
    if (netOutlets().doDownGameResEnd)
        netOutlets().doDownGameResEnd(gameId, gameInfo, state);
    else if (CallJS* call = callJS())
        call->doDownGameResEnd(gameId, gameInfo, state);
}

void doDownTestResEnd(int result) {
    if (netOutlets().doDownTestResEnd)
        netOutlets().doDownTestResEnd(result);
    else if (CallJS* call = callJS())
        call->doDownTestResEnd(result);
}

void showSysNotice(const std::string& text) {
    if (netOutlets().showSysNotice)
        netOutlets().showSysNotice(text);
    else if (GameLogic* logic = gameLogic())
        logic->showSysNotice(text);
}

} // namespace outlet

} // namespace kite::app
