/*
 * Checks the components that a scene file attaches to nodes: attributes, audio, controllers and
 * rendered nodes. An entry is written once as JSON text, and serializeFrom hands it to the
 * component either as parsed JSON or after conversion to the binary form, so that most parsing
 * tests run through both readers. Files go into the fixture's folder, and calls to the audio
 * engine are collected as text in audio.calls. The tests at the end follow the references between
 * a component, its node and its owner, where the order of release and pool clearing matters.
 */
#include "scene/SceneFixture.h"

#include "2d/particles/ParticleSystemQuad.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "2d/tilemaps/TMXTiledMap.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "base/AutoreleasePool.h"
#include "base/ObjectFactory.h"
#include "document/Json.h"
#include "document/StudioBinaryLoader.h"
#include "renderer/TextureCache.h"
#include "scene/ComAttribute.h"
#include "scene/ComAudio.h"
#include "scene/ComController.h"
#include "scene/ComRegistration.h"
#include "scene/ComRender.h"
#include "scene/ComponentSerialData.h"
#include "support/LogCapture.h"
#include "ui/Widget.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kite::test {
namespace {

using studio::ComAttribute;
using studio::ComAudio;
using studio::ComController;
using studio::ComponentSerialData;
using studio::ComRender;

// Omits "resourceType" from an entry's file data.
constexpr int kNoType = -2;

std::string fileData(const std::string& path, const std::string& plist, int type) {
    std::string text = R"({"path": ")" + path + R"(", "plistFile": ")" + plist + "\"";
    // A missing member is a different input from any number, so the sentinel drops the key
    // altogether. The type comes last, so leaving it out moves no other child in the binary form.
    if (type != kNoType) text += ", \"resourceType\": " + std::to_string(type);
    return text + "}";
}

// Entries with their members in the order of the binary form's positional children.
std::string attributeEntry(const std::string& path, int type, const std::string& name = "attrs") {
    // The file data is child 3 here, counting from 0, while entry puts "enabled" before it and so
    // has it at child 4. The binary reader goes by position, so keys must not be reordered or
    // inserted.
    return R"({"__type": "ComAttribute", "classname": "CCComAttribute", "name": ")" + name +
           R"(", "fileData": )" + fileData(path, "", type) + "}";
}

std::string entry(const std::string& className, const std::string& path, const std::string& plist, int type,
                  int loop = 0, const std::string& action = "") {
    return R"({"__type": "Component", "classname": ")" + className +
           R"(", "name": "com", "enabled": 1, "fileData": )" + fileData(path, plist, type) +
           ", \"loop\": " + std::to_string(loop) + R"(, "selectedactionname": ")" + action + "\"}";
}

// Serializes the component from the JSON text of its entry, or from that text's binary form.
bool serializeFrom(Component* com, bool binary, const std::string& json) {
    if (!binary) {
        rapidjson::Document document;
        // Broken test input is reported as a failure of its own; otherwise a test that expects
        // false would pass for the wrong reason.
        if (!studio::parseJson(document, json)) ADD_FAILURE() << "not JSON: " << json;
        ComponentSerialData data(&document);
        return com->serialize(&data);
    }
    const std::vector<unsigned char> image = studioBinaryFromJson(json);
    studio::StudioBinaryLoader loader;
    if (!loader.loadBinaryBuffer(image.data(), image.size())) {
        ADD_FAILURE() << loader.getError();
        return false;
    }
    const studio::stExpStudioNode* root = loader.getRootNode();
    // The children belong to the loader, so the image and the loader stay in scope until serialize
    // has returned.
    ComponentSerialData data(root->getChildArray(&loader), root->getChildNum(&loader), &loader);
    return com->serialize(&data);
}

std::string readText(const std::string& path) {
    // Binary mode keeps each byte as it is, since images are copied through this function too. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A node that clears a flag when it is deleted.
class WatchedNode : public Node {
public:
    // The flag is held by reference and must outlive the node, because the destructor writes to
    // it.
    explicit WatchedNode(bool& alive) : _alive(alive) { _alive = true; }
    ~WatchedNode() override { _alive = false; }

private:
    bool& _alive;
};

void drainPool() {
    // Releases what the create functions left in the autorelease pool. After this an object lives
    // only through references that someone else holds, which the ownership tests rely on.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

class ComponentsTest : public SceneTest {
protected:
    // The 2d tests' data file copied into the folder under name.
    std::string copyData(const std::string& source, const std::string& name) const {
        return write(name, readText(std::string(KITE_2D_TEST_DATA) + "/" + source));
    }
    std::string full(const std::string& name) const { return folder + name; }
};

// The parameter selects the form of the entry: false for JSON, true for binary.
class BothFormsTest : public ComponentsTest, public ::testing::WithParamInterface<bool> {
protected:
    bool binary() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Forms, BothFormsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Json"; });

// Registrations

TEST(ComponentRegistration, TheFourClassesAreInTheFactoryFromProgramStart) {
    const struct {
        const char* className;
        const char* componentName;
    } cases[] = {{"ComAttribute", "CCComAttribute"},
                 {"ComAudio", "CCComAudio"},
                 {"ComController", "CCComController"},
                 {"ComRender", "CCComRender"}};
    ObjectFactory* factory = ObjectFactory::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        // Nothing in this test registers the classes, so they must already have been registered
        // before main reached the tests.
        ASSERT_TRUE(factory->isRegistered(c.className));
        Ref* made = factory->createObject(c.className);
        auto* com = dynamic_cast<Component*>(made);
        ASSERT_NE(com, nullptr);
        EXPECT_EQ(com->getName(), c.componentName);
        EXPECT_EQ(com->getReferenceCount(), 1u); // autoreleased, not yet released
    }
    EXPECT_NE(dynamic_cast<ComRender*>(factory->createObject("ComRender")), nullptr);
    // The factory returns a Ref, so the cast goes to ComController first and from there to its
    // InputDelegate side. If the first cast fails, the second receives null and the check fails as
    // well.
    EXPECT_NE(dynamic_cast<studio::InputDelegate*>(
                  dynamic_cast<ComController*>(factory->createObject("ComController"))),
              nullptr);
    drainPool();
}

TEST(ComponentRegistration, RegisteringAgainKeepsTheFirstCreators) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    // Constructing the TInfo is itself an attempt to register, with a creator that makes the wrong
    // class. Neither this nor the repeated registration below may replace the first creator for
    // "ComRender".
    ObjectFactory::TInfo other("ComRender", [] { return static_cast<Ref*>(ComAudio::create()); });
    studio::registerComponentClasses();
    EXPECT_NE(dynamic_cast<ComRender*>(factory->createObject("ComRender")), nullptr);
    drainPool();
}

// The common start

TEST_P(BothFormsTest, EntriesWithoutDataClassOrFileDataFail) {
    const std::string noClass =
        R"({"__type": "C", "name": "com", "enabled": 1, "fileData": {"path": "a.json", "resourceType": 0}})";
    const std::string noFileData = R"({"__type": "C", "classname": "CCComAttribute", "name": "com"})";
    auto* attribute = ComAttribute::create();
    EXPECT_FALSE(attribute->serialize(nullptr));
    EXPECT_FALSE(serializeFrom(attribute, binary(), noClass));
    EXPECT_FALSE(serializeFrom(attribute, binary(), noFileData));
    EXPECT_FALSE(serializeFrom(ComRender::create(), binary(), noClass));
    EXPECT_FALSE(serializeFrom(ComAudio::create(), binary(), noFileData));
    // Data that exists but points to no entry has to fail in the same way as a null pointer.
    ComponentSerialData empty;
    EXPECT_FALSE(ComRender::create()->serialize(&empty));
}

TEST_P(BothFormsTest, NamesThatLeaveTheSearchPathsAreRefusedWithALogLine) {
    // The file exists, so the case with an absolute path can fail only because of the name itself
    // and not because nothing was found.
    write("ok.json", R"({"hp": 3})");
    write("sub/pic.png", "");
    const struct {
        const char* label;
        Component* com;
        std::string json;
    } cases[] = {
        {"attribute parent", ComAttribute::create(), attributeEntry("../ok.json", 0)},
        {"attribute absolute", ComAttribute::create(), attributeEntry(full("ok.json"), 0)},
        {"audio parent", ComAudio::create(), entry("CCBackgroundAudio", "sub/../../music.ogg", "", 0)},
        {"render path", ComRender::create(), entry("CCSprite", "/etc/passwd.png", "", 0)},
        {"render plist", ComRender::create(), entry("CCSprite", "a.png", "../sheet.plist", 1)},
        {"render backslash", ComRender::create(), entry("CCSprite", "..\\\\pic.png", "", 0)},
    };
    // The backslash case passes two levels of escaping: the C++ literal yields two backslashes in
    // the JSON text, and the parser makes one of them, so the component sees ..\pic.png.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture capture;
        EXPECT_FALSE(serializeFrom(c.com, binary(), c.json));
        // Exactly one line is expected, so a refused name must not go on to a file lookup that
        // would log again.
        const std::vector<std::string> lines = capture.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
    }
    // The audio entry was refused before anything reached the engine.
    EXPECT_TRUE(audio.calls.empty());
}

TEST_P(BothFormsTest, NamesWithTwoDotsInsideAPartAreKept) {
    // Only a part that consists of exactly two dots leads upwards. Dots inside a longer part, as
    // in "d.." or "g...png", belong to an ordinary name.
    for (const char* path : {"a..b.png", "..c.png", "d../e.png", "f/g...png"}) {
        SCOPED_TRACE(path);
        writeImage(path, 4, 2);
        LogCapture capture;
        auto* com = ComRender::create();
        ASSERT_TRUE(serializeFrom(com, binary(), entry("CCSprite", path, "", 0)));
        EXPECT_TRUE(capture.logLines().empty());
        EXPECT_EQ(com->getName(), "com");
        auto* sprite = dynamic_cast<Sprite*>(com->getNode());
        ASSERT_NE(sprite, nullptr);
        // The size of the image written above proves that this very file was loaded.
        EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    }
}

TEST_F(ComponentsTest, BinaryEntriesShortOfAPositionalChildReadItAsAbsent) {
    write("music.ogg", "");
    write("attrs.json", R"({"hp": 3})");
    // Up to the file data, without loop and animation name.
    const std::string shortAudio =
        R"({"__type": "C", "classname": "CCBackgroundAudio", "name": "bg", "enabled": 1,
      "fileData": {"path": "music.ogg", "plistFile": "", "resourceType": 0}})";
    auto* com = ComAudio::create();
    ASSERT_TRUE(serializeFrom(com, true, shortAudio));
    // Child 5 is missing and reads as no loop, which is also the 0 at the end of the recorded
    // call.
    EXPECT_FALSE(com->isLoop());
    EXPECT_EQ(audio.calls.back(), "playBackgroundMusic " + full("music.ogg") + " 0");
    // File data one place early for the audio and render components: their child 4 is missing.
    const std::string early = R"({"__type": "C", "classname": "CCComAudio", "name": "fx",
      "fileData": {"path": "music.ogg", "plistFile": "", "resourceType": 0}})";
    EXPECT_FALSE(serializeFrom(ComAudio::create(), true, early));
    EXPECT_FALSE(serializeFrom(ComRender::create(), true, early));
    // A file data without the resource type, and one without children at all.
    EXPECT_FALSE(serializeFrom(ComAttribute::create(), true,
                               R"({"__type": "C", "classname": "CCComAttribute", "name": "a",
                                   "fileData": {"path": "attrs.json", "plistFile": ""}})"));
    EXPECT_FALSE(
        serializeFrom(ComAttribute::create(), true,
                      R"({"__type": "C", "classname": "CCComAttribute", "name": "a", "fileData": 0})"));
    EXPECT_FALSE(
        serializeFrom(ComAttribute::create(), true, R"({"__type": "C", "classname": "CCComAttribute"})"));
    EXPECT_FALSE(serializeFrom(ComAttribute::create(), true, R"({"__type": "C"})"));
}

// Attributes

TEST_P(BothFormsTest, AttributesNeedAPathOfResourceTypeZero) {
    write("attrs.json", R"({"hp": 3})");
    const struct {
        const char* label;
        std::string json;
        bool ok;
    } cases[] = {
        {"type 0", attributeEntry("attrs.json", 0), true},
        {"no type", attributeEntry("attrs.json", kNoType), false},
        {"type 1", attributeEntry("attrs.json", 1), false},
        {"no path", attributeEntry("", 0), false},
        {"not JSON", attributeEntry("bad.json", 0), false},
    };
    // The table above holds only entry text, so the file has to exist only by the time the loop
    // reads it.
    write("bad.json", "{hp:");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto* com = ComAttribute::create();
        EXPECT_EQ(serializeFrom(com, binary(), c.json), c.ok);
        // The name is taken over even when the entry fails, so it is set whatever becomes of the
        // file data.
        EXPECT_EQ(com->getName(), "attrs");
        // After a failure no attribute is known, so the caller's default of -1 comes back.
        EXPECT_EQ(com->getInt("hp", -1), c.ok ? 3 : -1);
    }
}

TEST_P(BothFormsTest, AComponentWithoutANameTakesItsClassName) {
    write("attrs.json", "{}");
    auto* com = ComAttribute::create();
    // The JSON form can leave the name out. In the binary form that would shift the following
    // children, so an empty name stands for the missing one there.
    const std::string json = binary() ? attributeEntry("attrs.json", 0, "")
                                      : R"({"classname": "CCComAttribute", "fileData": {"path": "attrs.json",
                                           "resourceType": 0}})";
    ASSERT_TRUE(serializeFrom(com, binary(), json));
    EXPECT_EQ(com->getName(), "CCComAttribute");
}

TEST_F(ComponentsTest, AttributeValuesComeFromTheMapThenTheFileThenTheDefault) {
    write("attrs.json", R"({"hp": 7.9, "speed": 1.5, "alive": true, "title": "hero", "none": null, "n": 4})");
    auto* com = ComAttribute::create();
    ASSERT_TRUE(com->parse(full("attrs.json")));
    com->setFloat("f", 2.7f);
    com->setInt("i", 5);
    com->setBool("b", true);
    com->setString("s", "12");
    // The file also has "n", with the value 4. The stored text must hide it.
    com->setString("n", "stored");

    // Stored values are converted to the type asked for: 2.7 is cut to 2, the text "12" becomes 12
    // and the integer 5 becomes "5".
    EXPECT_EQ(com->getInt("f"), 2);
    EXPECT_FLOAT_EQ(com->getFloat("i"), 5.0f);
    EXPECT_TRUE(com->getBool("b"));
    EXPECT_EQ(com->getInt("s"), 12);
    EXPECT_EQ(com->getString("i"), "5");
    EXPECT_EQ(com->getString("n"), "stored"); // the map before the file

    // Numbers from the file are cut and not rounded, so 7.9 gives 7.
    EXPECT_EQ(com->getInt("hp"), 7);
    EXPECT_FLOAT_EQ(com->getFloat("speed"), 1.5f);
    EXPECT_TRUE(com->getBool("alive"));
    EXPECT_EQ(com->getString("title"), "hero");
    // A member of another type takes the accessor's own default, not the caller's.
    EXPECT_EQ(com->getString("none", "dflt"), "");
    // The name exists but holds text, so the result is 0 and not the 9 passed in. The caller's
    // default counts only for names found neither in the map nor in the file, as with "missing"
    // below.
    EXPECT_EQ(com->getInt("title", 9), 0);
    EXPECT_FALSE(com->getBool("hp", true));

    EXPECT_EQ(com->getInt("missing", 42), 42);
    EXPECT_FLOAT_EQ(com->getFloat("missing", 0.5f), 0.5f);
    EXPECT_TRUE(com->getBool("missing", true));
    EXPECT_EQ(com->getString("missing", "x"), "x");
}

TEST_F(ComponentsTest, AnAttributeFileThatIsNotAnObjectGivesDefaults) {
    write("list.json", "[1, 2]");
    auto* com = ComAttribute::create();
    // Valid JSON is enough for parse to succeed, even when the root is an array. Lookups then find
    // no members, and "0" is not taken as an array index.
    EXPECT_TRUE(com->parse(full("list.json")));
    EXPECT_EQ(com->getInt("0", 8), 8);
    EXPECT_FALSE(com->parse(full("missing.json")));
}

// Audio

TEST_P(BothFormsTest, BackgroundAudioPreloadsAndPlaysAtOnce) {
    // An empty file will do: the name only has to be found on the search path, as the engine here
    // just records its calls.
    write("music.ogg", "");
    auto* com = ComAudio::create();
    ASSERT_TRUE(serializeFrom(com, binary(), entry("CCBackgroundAudio", "music.ogg", "", 0, 1)));
    // The order matters: the music is preloaded first and then played. The final 1 is the loop
    // flag from the entry.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"preloadBackgroundMusic " + full("music.ogg"),
                                                     "playBackgroundMusic " + full("music.ogg") + " 1"}));
    EXPECT_EQ(com->getName(), "com");
    EXPECT_EQ(std::string(com->getFile()), full("music.ogg"));
    EXPECT_TRUE(com->isLoop());
}

TEST_P(BothFormsTest, EffectAudioPreloadsOnly) {
    write("hit.wav", "");
    auto* com = ComAudio::create();
    ASSERT_TRUE(serializeFrom(com, binary(), entry("CCComAudio", "hit.wav", "", 0, 1)));
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"preloadEffect " + full("hit.wav")}));
    // The entry asks for a loop, but only background audio takes it over.
    EXPECT_FALSE(com->isLoop());
    // Drops the recorded preload, so the next comparison sees the effect's playback alone.
    audio.calls.clear();
    EXPECT_EQ(com->playEffect(), 1u);
    EXPECT_EQ(audio.calls,
              (std::vector<std::string>{"playEffect " + full("hit.wav") + " 0 1.000000 0.000000 1.000000"}));
}

TEST_P(BothFormsTest, AudioWithoutAFileFailsInJsonAndPassesInBinary) {
    const struct {
        const char* label;
        std::string json;
        bool jsonResult;
        bool binaryResult;
    } cases[] = {
        {"empty path", entry("CCComAudio", "", "", 0), false, true},
        {"empty background path", entry("CCBackgroundAudio", "", "", 0, 1), false, true},
        {"other class", entry("CCAudioThing", "hit.wav", "", 0), false, true},
        {"no type", entry("CCComAudio", "hit.wav", "", kNoType), false, false},
        {"type 1", entry("CCComAudio", "hit.wav", "", 1), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The two readers differ on purpose in this table: an empty path or an unknown class fails
        // in JSON and passes in binary, while a missing or non-zero resource type fails in both.
        // Changing one reader to match the other breaks these rows.
        EXPECT_EQ(serializeFrom(ComAudio::create(), binary(), c.json),
                  binary() ? c.binaryResult : c.jsonResult);
    }
    // Even the binary entries that passed must not have made the engine do anything.
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(ComponentsTest, AudioForwardsToTheEngineWithTheStoredFileAndLoop) {
    auto* com = ComAudio::create();
    // A name set directly goes to the engine as it is, without a search path in front.
    com->setFile("theme.ogg");
    com->setLoop(true);
    com->playBackgroundMusic();
    // A file given in the call plays without looping, although the stored flag is true; the flag
    // counts only for the call without arguments.
    com->playBackgroundMusic("other.ogg");
    com->stopBackgroundMusic();
    com->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(com->getBackgroundMusicVolume(), 0.25f);
    // Preloading is more than a forwarded call: it replaces the stored file and resets the loop
    // flag, as the next two checks show.
    com->preloadBackgroundMusic("pre.ogg");
    EXPECT_STREQ(com->getFile(), "pre.ogg");
    EXPECT_FALSE(com->isLoop());
    com->pauseEffect(3);
    com->unloadEffect("hit.wav");
    EXPECT_EQ(audio.calls,
              (std::vector<std::string>{"playBackgroundMusic theme.ogg 1", "playBackgroundMusic other.ogg 0",
                                        "stopBackgroundMusic 0", "setBackgroundMusicVolume 0.250000",
                                        "getBackgroundMusicVolume", "preloadBackgroundMusic pre.ogg",
                                        "pauseEffect 3", "unloadEffect hit.wav"}));
}

TEST_F(ComponentsTest, LeavingTheNodeStopsMusicAndEffects) {
    Node* owner = Node::create();
    scene->addChild(owner);
    auto* com = ComAudio::create();
    ASSERT_TRUE(owner->addComponent(com));
    // Adding a component that has no file must be silent, so the two calls checked below come from
    // the removal alone.
    EXPECT_TRUE(audio.calls.empty());
    owner->removeComponent(com->getName());
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stopBackgroundMusic 1", "stopAllEffects"}));
}

// Controller

class CountingController : public ComController {
public:
    static CountingController* create() {
        // The object starts with one reference, which autorelease hands to the pool; a node that
        // takes the component keeps its own.
        auto* com = new CountingController();
        com->autorelease();
        return com;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(ComponentsTest, AControllerSchedulesItsOwnersUpdate) {
    Node* owner = Node::create();
    scene->addChild(owner);
    auto* com = CountingController::create();
    ComponentSerialData data;
    // A controller reads nothing from its entry, so both empty data and a null pointer count as
    // success, unlike with the other components.
    EXPECT_TRUE(com->serialize(&data));
    EXPECT_TRUE(com->serialize(nullptr));
    com->onEnter(); // no owner: nothing to schedule
    ASSERT_TRUE(owner->addComponent(com));
    // The owner is in the running scene, so adding the component schedules it at once and each
    // step gives one update.
    stepper.steps(3);
    EXPECT_EQ(com->updates, 3);
}

// Render

TEST_P(BothFormsTest, SpritesFromFilesByTheTextInTheirName) {
    writeImage("hero.png", 4, 2);
    // The copies have identical content, so only the name decides. The text ".png" may stand
    // anywhere in it, which admits "hero.png.bak", while "hero.jpg" fails although it holds a
    // valid image.
    std::filesystem::copy_file(full("hero.png"), full("hero.png.bak"));
    std::filesystem::copy_file(full("hero.png"), full("hero.jpg"));
    const struct {
        const char* path;
        bool ok;
    } cases[] = {{"hero.png", true}, {"hero.png.bak", true}, {"hero.jpg", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto* com = ComRender::create();
        EXPECT_EQ(serializeFrom(com, binary(), entry("CCSprite", c.path, "", 0)), c.ok);
        auto* sprite = dynamic_cast<Sprite*>(com->getNode());
        EXPECT_EQ(sprite != nullptr, c.ok);
        if (sprite) {
            EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
        }
    }
}

TEST_P(BothFormsTest, SpritesFromOneFileShareTheTextureCachedUnderItsFullPath) {
    writeImage("hero.png", 4, 2);
    TextureCache* cache = stepper.director()->getTextureCache();
    auto* first = ComRender::create();
    auto* second = ComRender::create();
    ASSERT_TRUE(serializeFrom(first, binary(), entry("CCSprite", "hero.png", "", 0)));
    ASSERT_TRUE(serializeFrom(second, binary(), entry("CCSprite", "hero.png", "", 0)));
    // The cache key is the full path and not the name written in the entry.
    Texture2D* texture = cache->getTextureForKey(full("hero.png"));
    ASSERT_NE(texture, nullptr);
    for (ComRender* com : {first, second}) {
        auto* sprite = dynamic_cast<Sprite*>(com->getNode());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), texture);
        EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 4, 2));
    }
    // Creating a sprite from the short name must lead to the same cached texture and not load the
    // file again.
    EXPECT_EQ(Sprite::create("hero.png")->getTexture(), texture);
    // A name found on no search path stays as written and makes nothing.
    auto* missing = ComRender::create();
    EXPECT_FALSE(serializeFrom(missing, binary(), entry("CCSprite", "ghost.png", "", 0)));
    EXPECT_EQ(missing->getNode(), nullptr);
    // A failed load must leave nothing in the cache under the unresolved name.
    EXPECT_EQ(cache->getTextureForKey("ghost.png"), nullptr);
    drainPool();
}

TEST_P(BothFormsTest, ASheetSpriteTakesItsTextureFromThePlistName) {
    const std::string plist = writeSheet("ui/sheet", {"star.png"});
    // The sheet's own texture name points elsewhere: the component's choice wins.
    std::string text = readText(plist);
    // The 26 characters replaced are exactly the length of "<string>sheet.png</string>". With the
    // sheet now naming a file that does not exist, the sprite can get its texture only from the
    // plist's own name, where ui/sheet.plist becomes ui/sheet.png.
    text.replace(text.find("<string>sheet.png</string>"), 26, "<string>missing.png</string>");
    write("ui/sheet.plist", text);
    auto* com = ComRender::create();
    ASSERT_TRUE(serializeFrom(com, binary(), entry("CCSprite", "star.png", "ui/sheet.plist", 1)));
    auto* sprite = dynamic_cast<Sprite*>(com->getNode());
    ASSERT_NE(sprite, nullptr);
    Texture2D* texture = stepper.director()->getTextureCache()->getTextureForKey(full("ui/sheet.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(sprite->getTexture(), texture);
    // Loading the sheet also puts its frames into the shared cache, where other code can find them
    // by name.
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("star.png"), nullptr);
}

TEST_P(BothFormsTest, RenderEntriesThatNameNothingMakeableFail) {
    // The sheet and the image exist, so an entry that uses them fails because of its class, type
    // or extension and not because a file is absent.
    writeSheet("sheet", {"star.png"});
    writeImage("hero.png", 2, 2);
    const struct {
        const char* label;
        std::string json;
    } cases[] = {
        {"no path, no plist", entry("CCSprite", "", "", 0)},
        {"sheet of a tile map", entry("CCTMXTiledMap", "star.png", "sheet.plist", 1)},
        {"sheet without .plist", entry("CCSprite", "star.png", "sheet.xml", 1)},
        {"type 2", entry("CCSprite", "hero.png", "", 2)},
        {"no type", entry("CCSprite", "hero.png", "", kNoType)},
        {"unknown class", entry("CCLabel", "hero.png", "", 0)},
        {"map without .tmx", entry("CCTMXTiledMap", "hero.png", "", 0)},
        {"particles without .plist", entry("CCParticleSystemQuad", "hero.png", "", 0)},
        {"armature of another extension", entry("CCArmature", "hero.png", "", 0)},
        {"layout of another extension", entry("GUIComponent", "hero.png", "", 0)},
        {"missing layout", entry("GUIComponent", "none.json", "", 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto* com = ComRender::create();
        EXPECT_FALSE(serializeFrom(com, binary(), c.json));
        EXPECT_EQ(com->getNode(), nullptr);
    }
}

TEST_P(BothFormsTest, TileMapsAndParticleSystems) {
    // The map and its tile images go into the same folder, so that the map can find the images
    // beside itself.
    copyData("tmx/map-ortho.tmx", "maps/map.tmx");
    copyData("tmx/map-tiles.png", "maps/map-tiles.png");
    copyData("tmx/map-tiles-yellow.png", "maps/map-tiles-yellow.png");
    copyData("particles/embedded.plist", "fire.plist");

    auto* map = ComRender::create();
    ASSERT_TRUE(serializeFrom(map, binary(), entry("CCTMXTiledMap", "maps/map.tmx", "", 0)));
    auto* tiled = dynamic_cast<TMXTiledMap*>(map->getNode());
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->getContentSize(), Size(32, 32));

    auto* fire = ComRender::create();
    ASSERT_TRUE(serializeFrom(fire, binary(), entry("CCParticleSystemQuad", "fire.plist", "", 0)));
    auto* particles = dynamic_cast<ParticleSystemQuad*>(fire->getNode());
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getPosition(), Vec2(0, 0));
}

// One armature "duo" with the bone "body", whose display is the frame red.png, and two movements,
// "idle" and "walk". The test must register that frame before it loads the armature.
const char* kArmatureJson =
    R"({"armature_data": [{"name": "duo", "bone_data": [
    {"name": "body", "z": 0, "display_data": [{"displayType": 0, "name": "red.png"}]}]}],
  "animation_data": [{"name": "duo", "mov_data": [
    {"name": "idle", "dr": 2, "to": 0, "drTW": 2, "lp": true,
     "mov_bone_data": [{"name": "body", "frame_data": [{"x": 0, "y": 0, "dr": 2}]}]},
    {"name": "walk", "dr": 11, "to": 0, "drTW": 10, "lp": true,
     "mov_bone_data": [{"name": "body", "frame_data": [{"x": 16, "y": 24, "dr": 10}, {"x": 36, "y": 24, "dr": 1}]}]}]}]})";

// The same in the binary armature file's order of children.
const char* kArmatureBinaryJson = R"({
  "armature_data": [{"__type": "ArmatureData", "version": 0.1, "name": "duo", "bone_data": [
    {"name": "body", "parent": "", "z": 0, "display_data": [{"name": "red.png", "displayType": 0, "skin_data": [{"x": 0}]}]}]}],
  "animation_data": [{"name": "duo", "mov_data": [
    {"name": "idle", "dr": 2, "to": 0, "drTW": 2, "lp": true,
     "mov_bone_data": [{"name": "body", "frame_data": [{"x": 0, "y": 0, "dr": 2}]}]},
    {"name": "walk", "dr": 11, "to": 0, "drTW": 10, "lp": true,
     "mov_bone_data": [{"name": "body", "frame_data": [{"x": 16, "y": 24, "dr": 10}, {"x": 36, "y": 24, "dr": 1}]}]}]}]})";

TEST_P(BothFormsTest, ArmaturesPlayTheSelectedAnimationAtOnce) {
    writeSheet("parts", {"red.png"});
    // The bone's display names the frame red.png, so the sheet goes into the frame cache before
    // any armature is made.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(full("parts.plist"));
    const struct {
        const char* label;
        std::string file;
        std::string action;
    } cases[] = {
        {"ExportJson", "anim/duo.ExportJson", "walk"},
        {"json", "anim/duo2.json", ""},
        {"binary", "anim/duo3.csb", "walk"},
    };
    write("anim/duo.ExportJson", kArmatureJson);
    write("anim/duo2.json", kArmatureJson);
    // The form of this file has nothing to do with the form of the entry: each entry form is
    // tested with text files and with the binary file.
    write("anim/duo3.csb", studioBinaryFromJson(kArmatureBinaryJson));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto* com = ComRender::create();
        ASSERT_TRUE(serializeFrom(com, binary(), entry("CCArmature", c.file, "", 0, 0, c.action)));
        auto* armature = dynamic_cast<studio::Armature*>(com->getNode());
        ASSERT_NE(armature, nullptr);
        // The armature's name comes from its data file and not from the file name or the
        // component, which is called "com".
        EXPECT_EQ(armature->getName(), "duo");
        EXPECT_NE(armature->getBone("body"), nullptr);
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), c.action);
        // Without a selected action nothing starts: the movement name is empty and the animation
        // stands still.
        EXPECT_EQ(armature->getAnimation()->isPlaying(), !c.action.empty());
    }
}

TEST_P(BothFormsTest, AnArmatureFileThatDoesNotParseLogsAndFails) {
    write("broken.json", "{\"armature_data\": [");
    write("nameless.json", R"({"armature_data": [{"bone_data": []}]})");
    // The length is given explicitly because the literal "\0" would convert to an empty string,
    // while the file needs one zero byte.
    write("empty.csb", std::string(1, '\0'));
    for (const char* file : {"broken.json", "nameless.json", "empty.csb", "missing.csb"}) {
        SCOPED_TRACE(file);
        LogCapture capture;
        EXPECT_FALSE(serializeFrom(ComRender::create(), binary(), entry("CCArmature", file, "", 0)));
        const std::vector<std::string> lines = capture.logLines();
        // Three outcomes are told apart: text that is not JSON logs its full path, a file that is
        // not found logs the name as written, and data without a usable armature fails silently.
        if (std::string(file) == "broken.json") {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "read json file[" + full(file) + "] error!");
        } else if (std::string(file) == "missing.csb") {
            EXPECT_EQ(lines, std::vector<std::string>{"file not found: missing.csb"});
        } else {
            // The message is evaluated only when the check fails, and then lines has at least one
            // element, so reading lines[0] is allowed.
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
    }
}

const char* kLayout = R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
  "options": {"name": "root", "width": 40, "height": 30}, "children": [
    {"classname": "Button", "options": {"name": "ok", "tag": 5}}]}})";

TEST_P(BothFormsTest, LayoutsAreReadByTheirExtension) {
    write("ui/menu.ExportJson", kLayout);
    // Both files come from the same text, so the reader chosen by the extension must give the same
    // root widget in either case.
    write("ui/menu.csb", studioBinaryFromJson(kLayout));
    for (const char* file : {"ui/menu.ExportJson", "ui/menu.csb"}) {
        SCOPED_TRACE(file);
        auto* com = ComRender::create();
        ASSERT_TRUE(serializeFrom(com, binary(), entry("GUIComponent", file, "", 0)));
        auto* root = dynamic_cast<ui::Widget*>(com->getNode());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getName(), "root");
        EXPECT_EQ(root->getContentSize(), Size(40, 30));
    }
}

TEST_F(ComponentsTest, TheRenderNodeIsTheOwnersChildWhileAttached) {
    Node* owner = Node::create();
    scene->addChild(owner);
    Node* node = Node::create();
    auto* com = ComRender::create(node, "look");
    EXPECT_EQ(com->getName(), "look");
    // A null node is allowed, and a null name falls back to the component's class name.
    EXPECT_EQ(ComRender::create(nullptr, nullptr)->getName(), "CCComRender");
    // Adding the component also makes the node a child of the owner. As the owner is in the
    // running scene, the node starts running too; the removal below undoes both.
    ASSERT_TRUE(owner->addComponent(com));
    EXPECT_EQ(node->getParent(), owner);
    EXPECT_TRUE(node->isRunning());
    owner->removeComponent("look");
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(node->isRunning());
    // The component can still be read after its removal because the autorelease pool has not been
    // cleared since it was created.
    EXPECT_EQ(com->getOwner(), nullptr);
}

TEST_F(ComponentsTest, ARenderedSpriteIsDrawnWhereItsGameObjectStands) {
    writeImage("grey.png", 8, 8);
    Node* owner = Node::create();
    owner->setPosition(Vec2(50, 60));
    scene->addChild(owner);
    auto* com = ComRender::create();
    ASSERT_TRUE(serializeFrom(com, false, entry("CCSprite", "grey.png", "", 0)));
    // Read before the sprite is attached, as the colour to compare with both while it is shown and
    // after it is gone.
    const auto background = context.readPixel(50, 60);
    ASSERT_TRUE(owner->addComponent(com));
    stepper.step();
    EXPECT_NE(context.readPixel(50, 60), background);
    // This point is 20 pixels to the right of the owner, too far for a sprite 8 pixels wide, so it
    // shows that the drawing stays at the owner's position.
    EXPECT_EQ(context.readPixel(70, 60), background);
    owner->removeComponent(com->getName());
    stepper.step();
    EXPECT_EQ(context.readPixel(50, 60), background);
}

// Ownership edges

TEST_F(ComponentsTest, ARenderNodeOutlivesItsCallersAndDiesWithTheComponent) {
    bool alive = false;
    auto* node = new WatchedNode(alive);
    // Made with new, so the test owns one reference to the component and decides the moment of its
    // death; the component takes its own reference to the node.
    auto* com = new ComRender(node, nullptr);
    node->release(); // the component's reference is the last
    // Clearing the pool shows that no autoreleased reference was keeping the node alive.
    drainPool();
    EXPECT_TRUE(alive);
    EXPECT_EQ(com->getNode(), node);
    com->release();
    EXPECT_FALSE(alive);
}

TEST_F(ComponentsTest, ReplacingOrTakingTheNode) {
    bool firstAlive = false;
    auto* first = new WatchedNode(firstAlive);
    auto* com = new ComRender(first, nullptr);
    first->release();
    // Releasing the old node before retaining the new one would delete the object here, since the
    // component holds its only reference.
    com->setNode(com->getNode()); // the same node: kept
    EXPECT_TRUE(firstAlive);
    Node* second = Node::create();
    com->setNode(second);
    EXPECT_FALSE(firstAlive);

    // The test takes its own reference before takeNode, because the component gives its reference
    // up there and the pool is cleared further down.
    second->retain();
    Node* taken = com->takeNode();
    EXPECT_EQ(taken, second);
    EXPECT_EQ(com->getNode(), nullptr);
    EXPECT_EQ(com->takeNode(), nullptr);
    com->release(); // holds nothing now
    drainPool();
    // Exactly one reference is left, the test's own: the one from create went with the pool, and
    // the component kept none.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    second->release();
}

TEST_F(ComponentsTest, AnOwnerDyingFirstDetachesItsRenderComponent) {
    // Made with new and not with create, so that the release below destroys the owner at once and
    // not when the pool is cleared.
    Node* owner = new Node();
    Node* node = Node::create();
    auto* com = ComRender::create(node, nullptr);
    // Keeps the component readable after its owner is gone.
    com->retain();
    ASSERT_TRUE(owner->addComponent(com));
    ASSERT_EQ(node->getParent(), owner);
    owner->release();
    EXPECT_EQ(com->getOwner(), nullptr);
    EXPECT_EQ(node->getParent(), nullptr);
    // Losing the owner ends only the parent link; the component still holds its node, which lets
    // it be attached again.
    EXPECT_EQ(com->getNode(), node);

    // The component can join another node afterwards.
    Node* next = Node::create();
    scene->addChild(next);
    ASSERT_TRUE(next->addComponent(com));
    EXPECT_EQ(node->getParent(), next);
    // The new owner holds the component from here on, and the step after this runs the scene with
    // it attached.
    com->release();
    stepper.step();
}

TEST_F(ComponentsTest, ARemovedComponentDiesWhileItsOwnerLives) {
    Node* owner = Node::create();
    scene->addChild(owner);
    bool alive = false;
    auto* node = new WatchedNode(alive);
    ASSERT_TRUE(owner->addComponent(ComRender::create(node, nullptr)));
    node->release();
    // The pool's references go, so the owner is the only one left holding the component, and the
    // removal below must delete the component and its node immediately.
    drainPool();
    EXPECT_TRUE(alive);
    owner->removeComponent("CCComRender");
    EXPECT_FALSE(alive);
    EXPECT_TRUE(owner->getChildren().empty());
    stepper.step();
}

TEST_F(ComponentsTest, ARenderNodeTakenFromItsOwnerBeforeTheComponentLeaves) {
    Node* owner = Node::create();
    scene->addChild(owner);
    Node* node = Node::create();
    ASSERT_TRUE(owner->addComponent(ComRender::create(node, nullptr)));
    // The node loses its parent and later its component, so the test keeps a reference that does
    // not depend on either.
    node->retain();
    // Takes the node out while the component stays attached, so that the component's idea of its
    // place no longer holds.
    owner->removeAllChildren();
    Node* other = Node::create();
    other->addChild(node);
    owner->removeComponent("CCComRender"); // not the owner's child any more: left where it is
    EXPECT_EQ(node->getParent(), other);
    node->release();
    stepper.step();
}

TEST_F(ComponentsTest, ANodeWithAnotherParentStaysThere) {
    Node* holder = Node::create();
    Node* node = Node::create();
    holder->addChild(node);
    Node* owner = Node::create();
    // Adding the component succeeds although the node already has a parent; the node is simply not
    // moved, and the removal must not detach it from that parent either.
    ASSERT_TRUE(owner->addComponent(ComRender::create(node, nullptr)));
    EXPECT_EQ(node->getParent(), holder);
    owner->removeAllComponents();
    EXPECT_EQ(node->getParent(), holder);
}

TEST_F(ComponentsTest, InstallingNoEngineBringsTheFacadeBack) {
    // Null does not leave the game without an engine: getInstance must return another object than
    // the recorder.
    sound::SimpleAudioEngine::setInstance(nullptr);
    EXPECT_NE(sound::SimpleAudioEngine::getInstance(), &audio);
    // The recorder goes back in, so that the rest of the fixture sees the engine it expects.
    sound::SimpleAudioEngine::setInstance(&audio);
    EXPECT_EQ(sound::SimpleAudioEngine::getInstance(), &audio);
    sound::SimpleAudioEngine::end();
}

} // namespace
} // namespace kite::test
