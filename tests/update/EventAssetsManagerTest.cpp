/*
 * Checks that update events reach only the listeners made for the manager they were sent for,
 * using a real dispatcher. The fixture sends hand-built events under a name derived from a manager
 * pointer, and the listeners write down what they hear. The managers are addresses of plain ints,
 * so nothing here may call through them.
 */
#include "update/EventAssetsManager.h"

#include "core/EventDispatcher.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kite::extension::AssetsManager;
using kite::extension::EventAssetsManager;
using kite::extension::EventListenerAssetsManager;

namespace kite::test {
namespace {

// Stand-ins for two managers: only their addresses matter to events and listeners.
AssetsManager* fakeManager(int* storage) {
    return reinterpret_cast<AssetsManager*>(storage);
}

class EventAssetsManagerTest : public ::testing::Test {
protected:
    EventDispatcher* dispatcher() { return stepper.director()->getEventDispatcher(); }
    void dispatch(AssetsManager* manager, EventAssetsManager::EventCode code, const std::string& id = "",
                  const std::string& message = "", int curle = 0, int curlm = 0) {
        // The event lives on the stack and is gone once this returns, so a listener has to copy
        // what it wants to keep, as the recording lambda does. The two percentages are fixed here
        // so that lambda can check them on each event.
        EventAssetsManager event(kite::extension::assetsManagerEventName(manager), manager, code, 42.5f,
                                 25.0f, id, message, curle, curlm);
        dispatcher()->dispatchEvent(&event);
    }
    FrameStepper stepper;
    int first = 0, second = 0;
};

TEST_F(EventAssetsManagerTest, EachListenerHearsOnlyItsManager) {
    std::vector<std::string> heard;
    auto record = [&heard](const char* who) {
        // who is captured by value because it is a parameter of the outer lambda, which has
        // returned long before an event arrives.
        return [&heard, who](EventAssetsManager* event) {
            heard.push_back(std::string(who) + " " + std::to_string(static_cast<int>(event->getEventCode())) +
                            " " + event->getAssetId() + " " + event->getMessage() + " " +
                            std::to_string(event->getCURLECode()) + " " +
                            std::to_string(event->getCURLMCode()));
            EXPECT_EQ(event->getPercent(), 42.5f);
            EXPECT_EQ(event->getPercentByFile(), 25.0f);
        };
    };
    EventListenerAssetsManager* a = EventListenerAssetsManager::create(fakeManager(&first), record("a"));
    EventListenerAssetsManager* b = EventListenerAssetsManager::create(fakeManager(&second), record("b"));
    ASSERT_NE(a, nullptr);
    dispatcher()->addEventListenerWithFixedPriority(a, 1);
    dispatcher()->addEventListenerWithFixedPriority(b, 1);
    // The clone keeps the manager and the callback, so it records as "a" too and the first event
    // is heard twice.
    EventListenerAssetsManager* copy = a->clone();
    dispatcher()->addEventListenerWithFixedPriority(copy, 2);
    dispatch(fakeManager(&first), EventAssetsManager::EventCode::MANIFEST_DOWNLOAD_ERROR, "@manifest",
             "refused", 7, 0);
    // The empty id and message leave three spaces in a row in the recorded text, "b 8   0 0".
    dispatch(fakeManager(&second), EventAssetsManager::EventCode::UPDATE_FINISHED);
    EXPECT_EQ(heard, (std::vector<std::string>{"a 1 @manifest refused 7 0", "a 1 @manifest refused 7 0",
                                               "b 8   0 0"}));
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(kite::extension::assetsManagerEventName(fakeManager(&first)).rfind("__cc_assets_manager_0x", 0),
              0u);
}

TEST_F(EventAssetsManagerTest, ListenersWithoutManagerOrCallbackAreNotRegistered) {
    int calls = 0;
    EventListenerAssetsManager* noManager =
        EventListenerAssetsManager::create(nullptr, [&calls](EventAssetsManager*) { ++calls; });
    EventListenerAssetsManager* noCallback = EventListenerAssetsManager::create(fakeManager(&first), nullptr);
    ASSERT_NE(noManager, nullptr);
    ASSERT_NE(noCallback, nullptr);
    EXPECT_FALSE(noManager->checkAvailable());
    EXPECT_FALSE(noCallback->checkAvailable());
    dispatcher()->addEventListenerWithFixedPriority(noManager, 1);
    dispatcher()->addEventListenerWithFixedPriority(noCallback, 1);
    EXPECT_FALSE(noManager->isRegistered());
    EXPECT_FALSE(noCallback->isRegistered());
    // This event is sent for the same null manager that noManager was made with, so a count above
    // zero would mean it had been registered after all.
    dispatch(nullptr, EventAssetsManager::EventCode::UPDATE_FAILED);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace kite::test
