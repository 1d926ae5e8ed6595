#pragma once

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"

#include <functional>
#include <string>

namespace kite::extension {

class AssetsManager;

// The custom-event name of one assets manager: "__cc_assets_manager_" and its address.
std::string assetsManagerEventName(const AssetsManager* manager);

// One step of a manager's check or update, dispatched at once through the event dispatcher.
class EventAssetsManager : public EventCustom {
public:
    enum class EventCode : int32_t {
        NO_LOCAL_MANIFEST = 0,
        MANIFEST_DOWNLOAD_ERROR = 1,
        MANIFEST_PARSE_ERROR = 2,
        NEW_VERSION_FOUND = 3,
        ALREADY_UP_TO_DATE = 4,
        UPDATE_PROGRESSION = 5,
        ASSET_UPDATED = 6,
        ASSET_UPDATE_ERROR = 7,
        UPDATE_FINISHED = 8,
        UPDATE_FAILED = 9,
        DECOMPRESS_ERROR = 10,
    };

    EventAssetsManager(const std::string& eventName, AssetsManager* manager, EventCode code,
                       float percent = 0, float percentByFile = 0, const std::string& assetId = "",
                       const std::string& message = "", int curleCode = 0, int curlmCode = 0);

    EventCode getEventCode() const { return _code; }
    AssetsManager* getAssetsManager() const { return _manager; }
    const std::string& getAssetId() const { return _assetId; }
    const std::string& getMessage() const { return _message; }
    int getCURLECode() const { return _curleCode; }
    int getCURLMCode() const { return _curlmCode; }
    float getPercent() const { return _percent; }
    float getPercentByFile() const { return _percentByFile; }

private:
    EventCode _code;
    AssetsManager* _manager; // not retained
    std::string _message;
    std::string _assetId;
    int _curleCode;
    int _curlmCode;
    float _percent;
    float _percentByFile;
};

// Hears one manager's events, typed.
class EventListenerAssetsManager : public EventListenerCustom {
public:
    using Callback = std::function<void(EventAssetsManager*)>;

    // Null when init fails; autoreleased otherwise.
    static EventListenerAssetsManager* create(const AssetsManager* manager, const Callback& callback);

    // Available only with a manager and a callback.
    bool checkAvailable() override;
    EventListenerAssetsManager* clone() override;

    bool init(const AssetsManager* manager, const Callback& callback);

protected:
    Callback _onAssetsManagerEvent;
    const AssetsManager* _assetsManager = nullptr; // not retained
};

} // namespace kite::extension
