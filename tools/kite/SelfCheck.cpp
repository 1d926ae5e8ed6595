/*
 * Exercises several engine parts without a window, logging one ok or FAIL line per check. Each
 * check function returns its number of failures and runSelfCheck adds them up, so one failure does
 * not stop the rest. The checks work on process-wide objects such as the autorelease pool,
 * FileUtils and the Director; the file check destroys its FileUtils and the frame loop check ends
 * the Director when done.
 */
#include "SelfCheck.h"

#include "kite.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kite::cli {

namespace {

// Counts its living instances, so a check can tell what was freed without touching memory that may
// be gone.
struct Counted : Ref {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

int check(bool ok, const char* what) {
    kite::log("%s %s", ok ? "ok  " : "FAIL", what);
    return ok ? 0 : 1;
}

int checkObjects() {
    int failures = 0;
    {
        auto* kept = new Counted();
        // The pool takes over the reference from new, and pushBack adds a second. Clearing the
        // pool then brings this object from 2 to 1, while the 100 others drop from 1 to 0 and are
        // deleted.
        kept->autorelease();
        Vector<Counted*> owners;
        owners.pushBack(kept);
        for (int i = 0; i < 100; ++i) (new Counted())->autorelease();
        PoolManager::getInstance()->getCurrentPool()->clear();
        failures += check(Counted::alive == 1 && kept->getReferenceCount() == 1,
                          "autorelease pool: 100 unowned objects freed, the owned one kept");
    }
    // The vector went out of scope with the block and dropped the last reference.
    failures += check(Counted::alive == 0, "kite::Vector released its element");
    return failures;
}

int checkValues() {
    ValueMap map;
    map["name"] = Value("kite");
    map["frames"] = Value(ValueVector{Value(1), Value(2.5f)});
    Value value(map);
    Value copy = value;
    // A shallow copy would let this change show through in value as well.
    copy.asValueMap()["name"] = Value("changed");
    return check(value.asValueMap()["name"].asString() == "kite" &&
                     value.asValueMap()["frames"].asValueVector()[1].asString() == "2.5000000",
                 "values: deep copies and conversions");
}

int checkGeometry() {
    Rect rect = RectFromString("{{1,2},{3,4}}");
    Mat4 m;
    Mat4::createTranslation(5, 6, 0, &m);
    // The inverse of a move by (5, 6) must bring the point (5, 6) back to the origin.
    Mat4 inverse = m.getInversed();
    Vec3 p(5, 6, 0);
    inverse.transformPoint(&p);
    return check(rect.equals(Rect(1, 2, 3, 4)) && p.equals(Vec3::ZERO),
                 "geometry: rect text parsed, matrix inverted");
}

int checkText() {
    std::u16string utf16;
    std::string back;
    // The text holds a two-byte character and a four-byte one; the latter needs a surrogate pair
    // in UTF-16, so the round trip covers both forms.
    bool utf = StringUtils::UTF8ToUTF16("k\xC3\xAFte \xF0\x9F\x98\x80", utf16) &&
               StringUtils::UTF16ToUTF8(utf16, back);
    unsigned char* decoded = nullptr;
    // Eight characters, two of them padding, hold 4 bytes. The length is compared first, so the
    // buffer is not read after a failed decode.
    int length = base64Decode(reinterpret_cast<const unsigned char*>("a2l0ZQ=="), 8, &decoded);
    bool base64 = length == 4 && std::string(reinterpret_cast<char*>(decoded), 4) == "kite";
    // The buffer belongs to the caller, and free accepts null.
    free(decoded);
    return check(utf && back == "k\xC3\xAFte \xF0\x9F\x98\x80" && base64,
                 "text: UTF-8/UTF-16 round trip, Base64");
}

// Counts the frames it is stepped through and remembers the last normalised time.
class CountingAction : public ActionInterval {
public:
    static CountingAction* create(float duration) {
        auto* action = new CountingAction();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    // A clone takes only the duration; its counters start from zero.
    CountingAction* clone() const override { return create(_duration); }
    CountingAction* reverse() const override { return create(_duration); }
    void update(float time) override {
        ++updates;
        lastTime = time;
    }

    int updates = 0;
    float lastTime = 0.0f;
};

class TickingNode : public Node {
public:
    void update(float delta) override {
        ++updates;
        Node::update(delta);
    }
    int updates = 0;
};

// A scene with a node that schedules its update and runs an action, stepped through frames
// of 1/60 s on a clock that only the loop moves.
// Works in a scratch data root, so the user's own sandbox is never touched.
int checkFiles() {
    namespace fs = std::filesystem;
    std::string scratch = (fs::temp_directory_path() / "kite-self-check-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence the writable data(), and scratch then holds the
    // real folder name.
    if (mkdtemp(scratch.data()) == nullptr) return check(false, "files: scratch folder");
    platform::setFolders(scratch + "/data", scratch + "/bundle");
    FileUtils* files = FileUtils::getInstance();

    ValueMap saved;
    saved["level"] = Value(3);
    std::string path = files->getWritablePath() + "save.plist";
    // The read is skipped when the write failed.
    bool plist = files->writeToFile(saved, path) && files->getValueMapFromFile(path)["level"].asInt() == 3;

    localStorageInit(files->getWritablePath() + "jsb.sqlite");
    localStorageSetItem("best", "42");
    bool store = localStorageGetItem("best") == "42";
    localStorageFree();

    // Dropped so that a later getInstance does not return the object used with the scratch root.
    FileUtils::destroyInstance();
    fs::remove_all(scratch);
    return check(plist && store, "files: property list written and read back, local store round trip");
}

int checkFrameLoop() {
    constexpr int kTicks = 10;
    constexpr long kFrameMicroseconds = 16667;
    long clock = 0;
    Director* director = Director::getInstance();
    // The lambda refers to a local variable, so the Director must be gone before this function
    // returns; the end and last tick below see to that.
    director->setFrameClock([&clock](FrameTime* now) {
        now->seconds = clock / 1000000;
        now->microseconds = clock % 1000000;
        return true;
    });

    Scene* scene = Scene::create();
    auto* node = new TickingNode();
    node->autorelease();
    scene->addChild(node);
    node->scheduleUpdate();
    CountingAction* action = CountingAction::create(0.05f);
    // Keeps the action readable after the action manager lets go of it; the matching release
    // follows the last read.
    action->retain();
    node->runAction(action);

    director->runWithScene(scene);
    for (int i = 0; i < kTicks; ++i) {
        // Ten ticks move the clock by about 0.17 s, well past the action's 0.05 s.
        clock += kFrameMicroseconds;
        director->mainLoop();
    }
    const bool entered = director->getRunningScene() == scene && node->isRunning();
    // With 10 ticks, the checks below expect 9 frames and 8 node updates.
    const unsigned frames = director->getTotalFrames();
    const bool actionDone =
        action->isDone() && director->getActionManager()->getNumberOfRunningActionsInTarget(node) == 0;
    kite::log("frame loop: %d ticks, %u frames drawn, node updated %d times, action stepped %d times "
              "(last time %.2f)",
              kTicks, frames, node->updates, action->updates, static_cast<double>(action->lastTime));
    // The first tick after the start has no time step; the scene enters after the second
    // tick's scheduler update.
    int failures = check(entered && frames == kTicks - 1 && node->updates == kTicks - 2,
                         "frame loop: the scene runs and its node updates once per drawn frame");
    failures += check(actionDone && action->updates > 1 && action->lastTime == 1.0f,
                      "frame loop: the action ran to its end and left the action manager");
    action->release();

    director->end();
    director->mainLoop();
    PoolManager::getInstance()->getCurrentPool()->clear();
    failures += check(!Director::hasInstance(), "frame loop: end purges the Director at the next tick");
    return failures;
}

} // namespace

int runSelfCheck() {
    kite::log("%s self-check", engineVersion());
    // C++ leaves the order of these calls open, so no check may rely on another having run before
    // it.
    int failures =
        checkObjects() + checkValues() + checkGeometry() + checkText() + checkFiles() + checkFrameLoop();
    kite::log("self-check done: %d failure(s)", failures);
    return failures;
}

} // namespace kite::cli
