#pragma once

#include <functional>
#include <string>

namespace kite::app {

// Where the text requests and the downloads hand their results on: GameLogic, the scripts
// (through Global's CallJS) and the system alert. An outlet that is set replaces its default
// (tests watch the results there). Main thread only.
struct NetOutlets {
    std::function<void(const std::string& tag)> httpVisitFail;
    std::function<void(const std::string& body)> httpSignResult;
    std::function<void(const std::string& tag, const std::string& body)> httpResultForjs;
    std::function<void(const std::string& key, const std::string& name, int code)> loadPicEnd;
    std::function<void(int gameId, const std::string& gameInfo, int state)> doDownGameResEnd;
    std::function<void(int result)> doDownTestResEnd;
    std::function<void(const std::string& text)> showSysNotice;
};

// The outlets in force; assign an empty NetOutlets to go back to the defaults.
NetOutlets& netOutlets();

// Each hands its result to the outlet when set, else to its default receiver when that exists.
namespace outlet {
void httpVisitFail(const std::string& tag);
void httpSignResult(const std::string& body);
void httpResultForjs(const std::string& tag, const std::string& body);
void loadPicEnd(const std::string& key, const std::string& name, int code);
void doDownGameResEnd(int gameId, const std::string& gameInfo, int state);
void doDownTestResEnd(int result);
void showSysNotice(const std::string& text);
} // namespace outlet

} // namespace kite::app
