/*
 * Builds small documents in memory, reads them through the shared loader library and checks the
 * nodes that come out, the log lines written on the way and the pixels drawn. A test describes its
 * root with record(), and load() turns that into bytes and runs a reader over them; PropertyTable
 * does this for whole tables of cases. Images and fonts have to be written to the temporary
 * folder, and embedded documents put in the map, before load() runs. The library and its loaders
 * are shared between tests, so the custom properties seen through them belong to the latest read.
 * Drawing tests add the node to the running scene, step a frame and read pixels back.
 */
#include "2d/layers/Layer.h"
#include "2d/nodes/Scale9Sprite.h"
#include "2d/particles/ParticleSystemQuad.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "2d/text/Label.h"
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItemSprite.h"
#include "builder/ControlLoader.h"
#include "builder/KBFile.h"
#include "builder/KBFileLoader.h"
#include "builder/KBReader.h"
#include "builder/LabelBMFontLoader.h"
#include "builder/LabelTTFLoader.h"
#include "builder/LayerLoader.h"
#include "builder/MenuItemLoader.h"
#include "builder/MenuLoader.h"
#include "builder/NodeLoaderLibrary.h"
#include "builder/NodeLoaderLibraryDefaults.h"
#include "builder/ParticleSystemQuadLoader.h"
#include "builder/Scale9SpriteLoader.h"
#include "builder/ScrollViewLoader.h"
#include "builder/SpriteLoader.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "extension/ControlButton.h"
#include "extension/ScrollView.h"
#include "kit/KbiWriter.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/HeadlessScene.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kite::test {
namespace {

using builder::KBReader;
using builder::NodeLoaderLibrary;
using extension::Control;
using extension::ControlButton;
using extension::Scale9Sprite;
using extension::ScrollView;
using Pixel = std::array<uint8_t, 4>;

// Bytes in red, green, blue, alpha order: image() fills its pictures with them, and the drawing
// tests compare them exactly with what readPixel returns.
constexpr Pixel kGreen = {0, 255, 0, 255};
constexpr Pixel kRed = {255, 0, 0, 255};
// What the tests expect where nothing was drawn: the background of a frame is opaque black.
constexpr Pixel kBlack = {0, 0, 0, 255};

// Children and extra properties start empty; a test that needs them sets them on the returned
// record before load().
KbiNode record(const std::string& className, std::vector<KbiProperty> properties = {}) {
    KbiNode node;
    node.className = className;
    node.properties = std::move(properties);
    return node;
}

// On a mismatch, or a null node, the failure is recorded without leaving the test, since gtest's
// fatal assertions cannot be used in a function that returns a value, and the caller gets null.
// The dynamic cast also works sideways, as in as<BlendProtocol>(node), where the target is an
// interface and not a subclass of Node.
template <class T>
T* as(Node* node) {
    auto* typed = dynamic_cast<T*>(node);
    if (!typed) ADD_FAILURE() << "the node is not of the expected class";
    return typed;
}

// The log lines that name unexpected properties.
std::vector<std::string> unexpectedLines(const std::vector<std::string>& lines) {
    // rfind with a start of 0 can match at index 0 alone, so the test below is a prefix check. The
    // order of the lines is kept, because callers compare the result with an ordered list.
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind("Unexpected property", 0) == 0) found.push_back(line);
    return found;
}

// A document's owner that resolves "onPressed" and "onControl" to its own members.
class SelectorOwner : public Ref, public builder::KBSelectorResolver {
public:
    // The sender is kept as a bare pointer for later comparison and is not retained.
    void onPressed(Ref* sender) { pressed.push_back(sender); }
    void onControl(Ref* sender, Control::EventType event) {
        controlSenders.push_back(sender);
        controlEvents.push_back(static_cast<int>(event));
    }

    // The name is compared by content and goes into a std::string, so it must not be null. A null
    // result tells the loader that the owner has no such handler; UnresolvedBlocksGiveNoCallback
    // covers what follows from that.
    builder::KBMenuHandler onResolveMenuItemSelector(Ref*, const char* name) override {
        return std::string(name) == "onPressed"
                   ? static_cast<builder::KBMenuHandler>(&SelectorOwner::onPressed)
                   : nullptr;
    }
    // Works like the resolver for menu items, but with the handler type of controls, which also
    // carries the event.
    Control::Handler onResolveControlSelector(Ref*, const char* name) override {
        return std::string(name) == "onControl" ? extension::controlHandler(&SelectorOwner::onControl)
                                                : nullptr;
    }

    std::vector<Ref*> pressed;
    std::vector<Ref*> controlSenders;
    // Events are stored as ints so that whole sequences can be compared with a plain vector, in
    // the order they arrived.
    std::vector<int> controlEvents;
};

// A running kSize x kSize scene (one point per pixel, origin bottom left) and a folder for the
// images the documents name; documents are read with the shared library, the folder as root path.
class DefaultLoadersTest : public ::testing::Test {
protected:
    // One number for the GL surface, the scene and the container size handed to the reader, which
    // is what makes document coordinates and pixel coordinates the same in the drawing tests.
    static constexpr int kSize = 128;

    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, so the
        // clean-up has to cope with a set-up that stopped halfway.
        ASSERT_TRUE(context.isReady());
        scene = runHeadlessScene(context, stepper, kSize, kSize);
        ASSERT_NE(scene, nullptr);
        // The pixel checks count on the flat projection: a node placed at (40, 80) has to be found
        // at pixel (40, 80).
        stepper.director()->setProjection(Projection::TWO_D);
        folder = makeTempFolder("kite-loaders");
        ASSERT_FALSE(folder.empty());
    }

    void TearDown() override {
        // All of this happens before the fixture's members are destroyed, so the GL context still
        // exists while the caches and the director let go of their GL objects. Dropping the caches
        // also keeps frames and textures of one test out of the next, whose folder holds other
        // files.
        SpriteFrameCache::destroyInstance();
        stepper.purge();
        DrawPrimitives::free();
        GLProgramCache::destroyInstance();
        // With an error code remove_all does not throw, and a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A width x height PNG of one colour in the folder; returns its name there.
    std::string image(const std::string& name, const Pixel& colour, int width = 16, int height = 16) {
        // Four bytes per pixel, row after row: the default 16 x 16 gives 256 pixels and 1024
        // bytes. As the colour is uniform, the row order does not matter.
        std::vector<unsigned char> rgba;
        for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), colour.begin(), colour.end());
        Image png;
        if (!png.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8) ||
            !png.saveToFile(folder + name, false))
            ADD_FAILURE() << "cannot write " << name;
        // The bare name is returned because documents name images relative to the root path;
        // textureOf() puts the folder in front again.
        return name;
    }

    // Binary mode keeps the line ends as given. The stream is a temporary, so the file is flushed
    // and closed at the end of the statement and can be read by the next load().
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder + name, std::ios::binary) << text;
    }

    // Tests compare the returned pointer with a node's texture. That rests on the texture cache
    // giving back the same object for the same full path, so equal pointers mean the loader asked
    // for exactly this file.
    Texture2D* textureOf(const std::string& name) {
        return stepper.director()->getTextureCache()->addImage(folder + name);
    }

    // Reads the document whose root is `root` with the shared library; embedded documents come
    // from `embedded` by name (without the root path and ".kbi").
    Node* load(const KbiNode& root, Ref* owner = nullptr) {
        // The description is encoded to bytes first, so each test goes through the real decoding
        // and not just through the loaders.
        KbiDocument document;
        document.root = root;
        auto* reader = new KBReader(NodeLoaderLibrary::getInstance());
        reader->setKBRootPath(folder.c_str());
        // The reader asks for an embedded document by its full name: "inner" is looked up as the
        // folder followed by "inner.kbi". When no entry matches, the data stays empty, which is
        // how a missing document is reported to the reader.
        reader->setDocumentSource([this](const std::string& fileName) {
            builder::KBDocument found;
            found.fullPath = fileName;
            for (const auto& [name, document] : embedded)
                if (fileName == folder + name + ".kbi") found.data = document.data();
            return found;
        });
        // The owner may be null; it is the object whose handlers the document's blocks are
        // resolved against. The reader is released right after the read, so whatever the node
        // needs later must not depend on it.
        Node* node = reader->readNodeGraphFromData(document.data(), owner, Size(kSize, kSize));
        reader->release();
        // Callers do not release the node. A test that goes on using it across frames adds it to
        // the scene, and one that must keep it alive by itself retains it.
        return node;
    }

    // The custom properties the loader of the class kept for the node read last.
    ValueMap& customProperties(const char* className) {
        // The map belongs to the shared loader and not to the node, so look at it before the next
        // node of that class is read. The class has to be registered, as the loader pointer is
        // used unchecked.
        return NodeLoaderLibrary::getInstance()->getNodeLoader(className)->getCustomProperties();
    }

    // Steps a frame before reading. To look at further pixels of the same frame, tests call
    // context.readPixel directly and save the extra step.
    Pixel drawnPixel(int x, int y) {
        stepper.step();
        return context.readPixel(x, y);
    }

    // Declared first and therefore destroyed last: the stepper, which follows it, goes while the
    // context is still there.
    GLTestContext context{kSize, kSize};
    FrameStepper stepper;
    Scene* scene = nullptr;
    // Paths are made by putting a name straight after this string, so it has to end with a
    // separator.
    std::string folder;
    // Keyed by the document's name alone. load() looks here while the reader runs, so a test fills
    // it beforehand; the map is empty again for each test, as gtest makes a new fixture.
    std::map<std::string, KbiDocument> embedded;
};

// --- The shared library.

TEST_F(DefaultLoadersTest, SharedLibraryHoldsTheFourteenDefaultLoaders) {
    NodeLoaderLibrary* library = NodeLoaderLibrary::getInstance();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(NodeLoaderLibrary::getInstance(), library);
    // Together with the table of 14 different names below, the size shows that nothing else is
    // registered.
    EXPECT_EQ(library->size(), 14u);

    struct Registration {
        const char* className;
        std::function<bool(builder::NodeLoader*)> isExpected;
    };
    // Compares the dynamic type exactly: a LayerColorLoader registered for "CCLayer" would pass a
    // dynamic_cast to LayerLoader but fails here. The null check comes first because typeid of a
    // dereferenced null pointer throws. Capturing the type by reference is sound, since type_info
    // objects live as long as the program.
    auto exactly = [](const std::type_info& type) {
        return [&type](builder::NodeLoader* loader) { return loader && typeid(*loader) == type; };
    };
    const std::vector<Registration> registrations = {
        {"CCNode", exactly(typeid(builder::NodeLoader))},
        {"CCLayer", exactly(typeid(builder::LayerLoader))},
        {"CCLayerColor", exactly(typeid(builder::LayerColorLoader))},
        {"CCLayerGradient", exactly(typeid(builder::LayerGradientLoader))},
        {"CCSprite", exactly(typeid(builder::SpriteLoader))},
        {"CCLabelBMFont", exactly(typeid(builder::LabelBMFontLoader))},
        {"CCLabelTTF", exactly(typeid(builder::LabelTTFLoader))},
        {"CCScale9Sprite", exactly(typeid(builder::Scale9SpriteLoader))},
        {"CCScrollView", exactly(typeid(builder::ScrollViewLoader))},
        {"KBFile", exactly(typeid(builder::KBFileLoader))},
        {"CCMenu", exactly(typeid(builder::MenuLoader))},
        {"CCMenuItemImage", exactly(typeid(builder::MenuItemImageLoader))},
        {"CCControlButton", exactly(typeid(builder::ControlButtonLoader))},
        {"CCParticleSystemQuad", exactly(typeid(builder::ParticleSystemQuadLoader))},
    };
    for (const Registration& registration : registrations) {
        SCOPED_TRACE(registration.className);
        EXPECT_TRUE(registration.isExpected(library->getNodeLoader(registration.className)));
    }
    // The loaders are bases of one another where the documents' classes are.
    EXPECT_NE(dynamic_cast<builder::LayerLoader*>(library->getNodeLoader("CCMenu")), nullptr);
    EXPECT_NE(dynamic_cast<builder::ControlLoader*>(library->getNodeLoader("CCControlButton")), nullptr);
    EXPECT_NE(dynamic_cast<builder::MenuItemLoader*>(library->getNodeLoader("CCMenuItemImage")), nullptr);
    // These two names have no loader of their own, even though a ControlLoader class exists as a
    // base; an unknown name gives null and no fallback.
    EXPECT_EQ(library->getNodeLoader("CCLabel"), nullptr);
    EXPECT_EQ(library->getNodeLoader("CCControl"), nullptr);
}

TEST_F(DefaultLoadersTest, ALaterRegistrationUnderADefaultNameLeavesTheDefault) {
    NodeLoaderLibrary* library = NodeLoaderLibrary::getInstance();
    builder::NodeLoader* sprites = library->getNodeLoader("CCSprite");
    builder::NodeLoader* other = builder::NodeLoader::create();
    // The first registration of a name wins; this call has to leave the library as it is.
    library->registerNodeLoader("CCSprite", other);
    EXPECT_EQ(library->getNodeLoader("CCSprite"), sprites);
    // A count of 1 shows that the library did not retain the loader it turned down.
    EXPECT_EQ(other->getReferenceCount(), 1u);
    EXPECT_EQ(library->size(), 14u);
    // Reads a document as well, so that the kept loader is shown to be the one the reader uses.
    EXPECT_NE(dynamic_cast<Sprite*>(load(record("CCSprite"))), nullptr);
}

TEST_F(DefaultLoadersTest, ADestroyedSharedLibraryIsMadeAgainWhileReadersKeepTheOldOne) {
    NodeLoaderLibrary* first = NodeLoaderLibrary::getInstance();
    // The reader takes its own hold on the library, and that is what keeps the loaders usable
    // after the shared instance is gone.
    auto* reader = new KBReader(first);
    builder::destroySharedNodeLoaderLibrary();
    // The reader still holds the old library with its loaders.
    EXPECT_EQ(first->size(), 14u);
    KbiDocument document;
    document.root = record("CCLayerColor", {kbi::color3("color", 1, 2, 3)});
    // A read through the old library has to work in full: the loader is found, makes the layer and
    // applies its colour.
    Node* node = reader->readNodeGraphFromData(document.data(), nullptr, Size(kSize, kSize));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getColor(), Color3B(1, 2, 3));
    reader->release();

    // Asking again builds a new library with all defaults. Its address is not compared with the
    // old one, because freed memory may be used again.
    NodeLoaderLibrary* second = NodeLoaderLibrary::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), 14u);
    EXPECT_EQ(NodeLoaderLibrary::getInstance(), second);
    // Twice in a row: the second call finds no shared library and must do nothing. Later tests are
    // not affected, as getInstance makes the library anew on demand.
    builder::destroySharedNodeLoaderLibrary();
    builder::destroySharedNodeLoaderLibrary();
}

// --- The nodes the loaders make.

TEST_F(DefaultLoadersTest, EachDefaultClassMakesItsNode) {
    // The checks below compare typeid and not a cast, so a loader that made a subclass, such as a
    // LayerColor for "CCLayer", would fail.
    struct Made {
        const char* className;
        std::function<void(Node*)> check;
    };
    const std::vector<Made> cases = {
        {"CCNode", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(Node)); }},
        {"CCLayer", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(Layer)); }},
        {"CCLayerColor", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(LayerColor)); }},
        {"CCLayerGradient", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(LayerGradient)); }},
        {"CCSprite", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(Sprite)); }},
        {"CCLabelBMFont", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(Label)); }},
        {"CCLabelTTF", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(Label)); }},
        {"CCScale9Sprite",
         [](Node* n) {
             EXPECT_EQ(typeid(*n), typeid(Scale9Sprite));
             // The loader puts the anchor at the lower left corner;
             // NineSliceSpriteDrawsAtItsPreferredSize relies on this for its pixel positions.
             EXPECT_EQ(n->getAnchorPoint(), Vec2::ZERO);
         }},
        {"CCScrollView", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(ScrollView)); }},
        {"CCMenu",
         [](Node* n) {
             EXPECT_EQ(typeid(*n), typeid(Menu));
             // The menu starts empty and without a size of its own; it does not take over the 128
             // x 128 given to the reader.
             EXPECT_EQ(n->getContentSize(), Size::ZERO);
             EXPECT_TRUE(n->getChildren().empty());
         }},
        {"CCMenuItemImage", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(MenuItemImage)); }},
        {"CCControlButton", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(ControlButton)); }},
        {"CCParticleSystemQuad", [](Node* n) { EXPECT_EQ(typeid(*n), typeid(ParticleSystemQuad)); }},
        // A placeholder without a document stays in its place.
        {"KBFile", [](Node* n) { EXPECT_EQ(as<builder::KBFile>(n)->getKBFileNode(), nullptr); }},
    };
    for (const Made& made : cases) {
        SCOPED_TRACE(made.className);
        // Started before the read, so that it sees whatever the loaders log. A record without
        // properties must be read in silence.
        LogCapture capture;
        Node* node = load(record(made.className));
        EXPECT_TRUE(capture.logLines().empty());
        ASSERT_NE(node, nullptr);
        made.check(node);
    }
}

// --- The properties each loader claims, and the names that fall through.

struct PropertyCase {
    // Shown in the trace of a failure, to tell the rows of a table apart.
    const char* label;
    std::string className;
    // Written to the document in this order and applied in the same order, which some cases depend
    // on, such as a content size that follows a preferred size.
    std::vector<KbiProperty> properties;
    std::function<void(Node*)> check;
    // Unexpected-property lines, in order.
    std::vector<std::string> unexpected;
};

// Adds a runner for tables of cases to the fixture. Each row is a class, its properties, a check
// of the resulting node and the names expected to be reported as unexpected.
class PropertyTable : public DefaultLoadersTest {
protected:
    void run(const std::vector<PropertyCase>& cases) {
        for (const PropertyCase& c : cases) {
            SCOPED_TRACE(c.label);
            LogCapture capture;
            Node* node = load(record(c.className, c.properties));
            // Taken before the check runs: some checks create nodes or load textures themselves,
            // and what those log must not count against the loader.
            const std::vector<std::string> lines = capture.logLines();
            // A fatal assertion leaves run(), so the remaining rows of the table are skipped after
            // a null node.
            ASSERT_NE(node, nullptr);
            c.check(node);
            // Compares the whole list in order, so an empty expectation means that each name was
            // accepted. Other log lines are not looked at here.
            EXPECT_EQ(unexpectedLines(lines), c.unexpected);
        }
    }
};

// The rows follow a property down the chain of loaders: a name the class's own loader does not
// claim goes to its base, and at the end it is either kept as a custom property or logged as
// unexpected, depending on the property's type.
TEST_F(PropertyTable, Layers) {
    // Source and destination factors differ, so a loader that swapped them would be noticed.
    const BlendFunc additive{GL_SRC_ALPHA, GL_ONE};
    // Returns a check for use inside other checks. The expected value is captured by copy, because
    // the returned function outlives the parameter.
    auto blendIs = [](const BlendFunc& expected) {
        return [expected](Node* n) {
            const BlendFunc actual = as<BlendProtocol>(n)->getBlendFunc();
            EXPECT_EQ(actual.src, expected.src);
            EXPECT_EQ(actual.dst, expected.dst);
        };
    };
    run({
        {"touch",
         "CCLayer",
         {kbi::check("isTouchEnabled", true)},
         [](Node* n) { EXPECT_TRUE(as<Layer>(n)->isTouchEnabled()); },
         {}},
        {"accelerometer",
         "CCLayer",
         {kbi::check("isAccelerometerEnabled", true)},
         [](Node* n) { EXPECT_TRUE(as<Layer>(n)->isAccelerometerEnabled()); },
         {}},
        {"mouse and keyboard are accepted and change nothing",
         "CCLayer",
         {kbi::check("isMouseEnabled", true), kbi::check("isKeyboardEnabled", true)},
         [this](Node* n) {
             EXPECT_FALSE(as<Layer>(n)->isKeyboardEnabled());
             // Being absent from the custom properties shows that the layer's loader claimed both
             // names itself; unclaimed checks end up there, as the "enabled" row for image items
             // shows.
             EXPECT_TRUE(customProperties("CCLayer").empty());
         },
         {}},
        {"other checks reach the base",
         "CCLayer",
         {kbi::check("visible", false), kbi::check("isTouchEnabled", false)},
         [](Node* n) {
             EXPECT_FALSE(n->isVisible());
             EXPECT_FALSE(as<Layer>(n)->isTouchEnabled());
         },
         {}},
        {"layer colour",
         "CCLayerColor",
         {kbi::color3("color", 255, 0, 0), kbi::byteValue("opacity", 128),
          kbi::blendFunc("blendFunc", additive.src, additive.dst)},
         [&](Node* n) {
             EXPECT_EQ(n->getColor(), Color3B(255, 0, 0));
             EXPECT_EQ(n->getOpacity(), 128);
             blendIs(additive)(n);
         },
         {}},
        {"a colour of another name is unexpected",
         "CCLayerColor",
         {kbi::color3("tint", 255, 0, 0), kbi::byteValue("alpha", 3)},
         [](Node* n) {
             // Compared with a newly created layer instead of a fixed colour, so the row holds
             // whatever the defaults are.
             EXPECT_EQ(n->getColor(), LayerColor::create()->getColor());
             EXPECT_EQ(n->getOpacity(), LayerColor::create()->getOpacity());
         },
         {"Unexpected property: 'tint'!", "Unexpected property: 'alpha'!"}},
        {"a colour layer is a layer",
         "CCLayerColor",
         {kbi::check("isTouchEnabled", true), kbi::size("contentSize", 30, 20)},
         [](Node* n) {
             // The two properties are claimed at different depths: the touch flag by the layer
             // loader, the content size by the base loader.
             EXPECT_TRUE(as<Layer>(n)->isTouchEnabled());
             EXPECT_EQ(n->getContentSize(), Size(30, 20));
         },
         {}},
        {"gradient",
         "CCLayerGradient",
         {kbi::color3("startColor", 10, 20, 30), kbi::color3("endColor", 40, 50, 60),
          kbi::byteValue("startOpacity", 70), kbi::byteValue("endOpacity", 80), kbi::point("vector", 1, 0),
          kbi::blendFunc("blendFunc", additive.src, additive.dst)},
         [&](Node* n) {
             auto* gradient = as<LayerGradient>(n);
             // The start colour doubles as the layer's plain colour, so both getters must give
             // (10, 20, 30).
             EXPECT_EQ(gradient->getColor(), Color3B(10, 20, 30));
             EXPECT_EQ(gradient->getStartColor(), Color3B(10, 20, 30));
             EXPECT_EQ(gradient->getEndColor(), Color3B(40, 50, 60));
             EXPECT_EQ(gradient->getStartOpacity(), 70);
             EXPECT_EQ(gradient->getEndOpacity(), 80);
             EXPECT_EQ(gradient->getVector(), Vec2(1, 0));
             blendIs(additive)(n);
         },
         {}},
        {"a gradient takes no plain colour or opacity",
         "CCLayerGradient",
         {kbi::color3("color", 1, 2, 3), kbi::byteValue("opacity", 9),
          kbi::point("anchorPoint", 0.25f, 0.75f)},
         [](Node* n) {
             // The values from the document must not have got through: the opacity stays at 255
             // and does not become 9. The anchor point next to them is still applied by the base.
             EXPECT_NE(n->getColor(), Color3B(1, 2, 3));
             EXPECT_EQ(n->getOpacity(), 255);
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0.25f, 0.75f));
         },
         {"Unexpected property: 'color'!", "Unexpected property: 'opacity'!"}},
        {"menu: the layer's properties",
         "CCMenu",
         {kbi::check("isTouchEnabled", true), kbi::check("isMouseEnabled", true),
          kbi::color3("color", 1, 2, 3)},
         [](Node* n) { EXPECT_TRUE(as<Menu>(n)->isTouchEnabled()); },
         {"Unexpected property: 'color'!"}},
    });
}

TEST_F(PropertyTable, SpritesAndLabels) {
    const std::string green = image("green.png", kGreen);
    // A font with a single 8 x 8 glyph, character 65, which is "A". It is cut from the green
    // picture, so the picture has to exist in the same folder, and its 16 x 16 size matches scaleW
    // and scaleH. Tests that use this font can write nothing but the letter A.
    write("font.fnt",
          "info face=\"t\" size=8 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 "
          "padding=0,0,0,0 spacing=0,0\n"
          "common lineHeight=8 base=8 scaleW=16 scaleH=16 pages=1 packed=0\n"
          "page id=0 file=\"green.png\"\n"
          "chars count=1\n"
          "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n");
    const BlendFunc additive{GL_SRC_ALPHA, GL_ONE};
    run({
        {"sprite",
         "CCSprite",
         {kbi::spriteFrame("displayFrame", "", green), kbi::flip("flip", true, false),
          kbi::color3("color", 1, 2, 3), kbi::byteValue("opacity", 4),
          kbi::blendFunc("blendFunc", additive.src, additive.dst)},
         [&](Node* n) {
             auto* sprite = as<Sprite>(n);
             EXPECT_EQ(sprite->getTexture(), textureOf(green));
             EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
             // The document flips x and not y, so exchanged axes would show up here.
             EXPECT_TRUE(sprite->isFlippedX());
             EXPECT_FALSE(sprite->isFlippedY());
             EXPECT_EQ(sprite->getColor(), Color3B(1, 2, 3));
             EXPECT_EQ(sprite->getOpacity(), 4);
             EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
         },
         {}},
        {"sprite: common properties reach the base",
         "CCSprite",
         {kbi::position("position", 5, 6), kbi::scaleLock("scale", 2, 3), kbi::degrees("rotation", 30),
          kbi::integer("tag", 7), kbi::floatValue("speed", 1.5f), kbi::spriteFrame("frame", "", green)},
         [](Node* n) {
             // "speed" and "frame" are both unknown to the sprite, but they end differently: an
             // unclaimed float is kept as a custom property without a log line, while an unclaimed
             // sprite frame is reported as unexpected.
             EXPECT_EQ(n->getPosition(), Vec2(5, 6));
             EXPECT_EQ(n->getScaleX(), 2);
             EXPECT_EQ(n->getScaleY(), 3);
             EXPECT_EQ(n->getRotation(), 30);
             EXPECT_EQ(n->getTag(), 7);
         },
         {"Unexpected property: 'frame'!"}},
        {"bitmap-font label",
         "CCLabelBMFont",
         {kbi::fntFile("fntFile", "font.fnt"), kbi::text("string", "AA"), kbi::color3("color", 9, 8, 7),
          kbi::byteValue("opacity", 6), kbi::blendFunc("blendFunc", additive.src, additive.dst)},
         [&](Node* n) {
             auto* label = as<Label>(n);
             // The root path goes in front once.
             EXPECT_EQ(label->getBMFontFilePath(), folder + "font.fnt");
             EXPECT_EQ(label->getString(), "AA");
             EXPECT_EQ(label->getColor(), Color3B(9, 8, 7));
             EXPECT_EQ(label->getOpacity(), 6);
             EXPECT_EQ(label->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
         },
         {}},
        {"bitmap-font label takes no system font",
         "CCLabelBMFont",
         {kbi::fontTTF("fontName", "Arial"), kbi::floatScale("fontSize", 30)},
         [](Node* n) { EXPECT_NE(as<Label>(n)->getSystemFontName(), "Arial"); },
         {"Unexpected property: 'fontName'!", "Unexpected property: 'fontSize'!"}},
        {"system-font label",
         "CCLabelTTF",
         {kbi::fontTTF("fontName", "Arial"), kbi::text("string", "Hello"), kbi::floatScale("fontSize", 30),
          kbi::color3("color", 3, 2, 1), kbi::byteValue("opacity", 5),
          kbi::blendFunc("blendFunc", additive.src, additive.dst)},
         [](Node* n) {
             auto* label = as<Label>(n);
             EXPECT_EQ(label->getSystemFontName(), "Arial");
             EXPECT_EQ(label->getString(), "Hello");
             EXPECT_EQ(label->getSystemFontSize(), 30);
             EXPECT_EQ(label->getColor(), Color3B(3, 2, 1));
             EXPECT_EQ(label->getOpacity(), 5);
             EXPECT_EQ(label->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
         },
         {}},
        {"each alignment keeps the other",
         "CCLabelTTF",
         {kbi::integerLabeled("verticalAlignment", 2), kbi::integerLabeled("horizontalAlignment", 1)},
         [](Node* n) {
             // The vertical alignment is read first, so setting the horizontal one afterwards must
             // not reset it. The value 1 maps to CENTER and 2 to BOTTOM.
             auto* label = as<Label>(n);
             EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
             EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
         },
         {}},
        {"horizontal alignment alone keeps the vertical one",
         "CCLabelTTF",
         {kbi::integerLabeled("horizontalAlignment", 2)},
         [](Node* n) {
             // With no vertical value in the document, the label's default, TOP, has to survive.
             // The same number 2 means RIGHT on this axis.
             EXPECT_EQ(as<Label>(n)->getHorizontalAlignment(), TextHAlignment::RIGHT);
             EXPECT_EQ(as<Label>(n)->getVerticalAlignment(), TextVAlignment::TOP);
         },
         {}},
        {"dimensions toward zero",
         "CCLabelTTF",
         {kbi::size("dimensions", 100.7f, 20.2f)},
         [](Node* n) { EXPECT_EQ(as<Label>(n)->getDimensions(), Size(100, 20)); },
         {}},
        {"negative dimensions are 0",
         "CCLabelTTF",
         {kbi::size("dimensions", -5.5f, 1e30f)},
         [](Node* n) {
             // A width of -5.5 is held at 0. The height of 1e30 does not fit an integer and has to
             // end as a large value rather than wrap round to a small one; the check asks for more
             // than 4e9 and leaves the exact limit open.
             EXPECT_EQ(as<Label>(n)->getDimensions().width, 0);
             EXPECT_GT(as<Label>(n)->getDimensions().height, 4e9f);
         },
         {}},
        {"system-font label takes no font file",
         "CCLabelTTF",
         {kbi::fntFile("fntFile", "font.fnt"), kbi::size("contentSize", 10, 10)},
         [](Node* n) {
             EXPECT_EQ(as<Label>(n)->getBMFontFilePath(), "");
             // The content size is still applied by the base loader, although the font file next
             // to it was refused.
             EXPECT_EQ(n->getContentSize(), Size(10, 10));
         },
         {"Unexpected property: 'fntFile'!"}},
    });
}

TEST_F(PropertyTable, NineSliceSpritesAndScrollViews) {
    const std::string green = image("green.png", kGreen);
    run({
        {"nine-slice sprite",
         "CCScale9Sprite",
         {kbi::spriteFrame("spriteFrame", "", green), kbi::color3("color", 1, 2, 3),
          kbi::byteValue("opacity", 4), kbi::blendFunc("blendFunc", GL_ONE, GL_ONE),
          kbi::floatValue("insetLeft", 1), kbi::floatValue("insetTop", 2), kbi::floatValue("insetRight", 3),
          kbi::floatValue("insetBottom", 4), kbi::size("preferedSize", 50, 40),
          kbi::size("contentSize", 7, 7)},
         [](Node* n) {
             auto* sprite = as<Scale9Sprite>(n);
             // The preferred size decides. The content size of 7 x 7 comes later in the document
             // and still must not replace 50 x 40.
             EXPECT_EQ(sprite->getPreferredSize(), Size(50, 40));
             EXPECT_EQ(sprite->getContentSize(), Size(50, 40));
             // Four different inset values, so that no two sides can be mixed up unnoticed.
             EXPECT_EQ(sprite->getInsetLeft(), 1);
             EXPECT_EQ(sprite->getInsetTop(), 2);
             EXPECT_EQ(sprite->getInsetRight(), 3);
             EXPECT_EQ(sprite->getInsetBottom(), 4);
             EXPECT_EQ(sprite->getColor(), Color3B(1, 2, 3));
             EXPECT_EQ(sprite->getOpacity(), 4);
         },
         {}},
        {"nine-slice sprite: content size alone changes nothing",
         "CCScale9Sprite",
         {kbi::size("contentSize", 30, 30), kbi::floatValue("inset", 5)},
         [](Node* n) {
             // The content size is claimed and dropped: it is not logged as unexpected, yet the
             // sprite stays at zero size. "inset" is not one of the four inset names, so the left
             // inset keeps its 0.
             EXPECT_EQ(n->getContentSize(), Size::ZERO);
             EXPECT_EQ(as<Scale9Sprite>(n)->getInsetLeft(), 0);
         },
         {}},
        {"scroll view",
         "CCScrollView",
         {kbi::size("contentSize", 60, 50), kbi::check("clipsToBounds", false), kbi::check("bounces", false),
          kbi::floatValue("scale", 1.5f), kbi::integerLabeled("direction", 1)},
         [](Node* n) {
             auto* view = as<ScrollView>(n);
             // For a scroll view the document's content size means the visible area and not the
             // size of the container.
             EXPECT_EQ(view->getViewSize(), Size(60, 50));
             EXPECT_FALSE(view->isClippingToBounds());
             EXPECT_FALSE(view->isBounceable());
             // A single float scales both axes.
             EXPECT_EQ(view->getScaleX(), 1.5f);
             EXPECT_EQ(view->getScaleY(), 1.5f);
             EXPECT_EQ(view->getDirection(), ScrollView::Direction::VERTICAL);
         },
         {}},
        {"scroll view: other names reach the base",
         "CCScrollView",
         {kbi::floatValue("zoom", 2), kbi::check("visible", false), kbi::integerLabeled("mode", 1)},
         [this](Node* n) {
             EXPECT_FALSE(n->isVisible());
             EXPECT_EQ(n->getScaleX(), 1);
             // "zoom" is not taken for the scale, which stays at 1; as a float it is kept as a
             // custom property, whereas the labelled integer "mode" is logged.
             EXPECT_EQ(customProperties("CCScrollView").at("zoom").asFloat(), 2);
         },
         {"Unexpected property: 'mode'!"}},
    });
}

TEST_F(PropertyTable, MenuItemsControlsAndButtons) {
    const std::string green = image("green.png", kGreen);
    const std::string red = image("red.png", kRed);
    run({
        {"image item",
         "CCMenuItemImage",
         {kbi::spriteFrame("normalSpriteFrame", "", green), kbi::spriteFrame("selectedSpriteFrame", "", red),
          kbi::spriteFrame("disabledSpriteFrame", "", green), kbi::check("isEnabled", false)},
         [&](Node* n) {
             auto* item = as<MenuItemImage>(n);
             EXPECT_FALSE(item->isEnabled());
             // The selected image is red and the other two are green, so a loader that put the
             // selected frame in another slot would fail.
             EXPECT_EQ(as<Sprite>(item->getNormalImage())->getTexture(), textureOf(green));
             EXPECT_EQ(as<Sprite>(item->getSelectedImage())->getTexture(), textureOf(red));
             EXPECT_EQ(as<Sprite>(item->getDisabledImage())->getTexture(), textureOf(green));
         },
         {}},
        {"image item: other names reach the base",
         "CCMenuItemImage",
         {kbi::check("enabled", false), kbi::spriteFrame("displayFrame", "", green)},
         [this](Node* n) {
             // Menu items claim "isEnabled" while controls claim "enabled". Here the control's
             // spelling is a foreign name, so the item stays enabled and the value goes to the
             // custom properties.
             EXPECT_TRUE(as<MenuItem>(n)->isEnabled());
             EXPECT_FALSE(customProperties("CCMenuItemImage").at("enabled").asBool());
         },
         {"Unexpected property: 'displayFrame'!"}},
        {"control states",
         "CCControlButton",
         {kbi::check("enabled", false), kbi::check("selected", true)},
         [](Node* n) {
             EXPECT_FALSE(as<Control>(n)->isEnabled());
             EXPECT_TRUE(as<Control>(n)->isSelected());
         },
         {}},
        {"button",
         "CCControlButton",
         {kbi::check("zoomOnTouchDown", true), kbi::string("title|1", "One"), kbi::string("title|2", "Two"),
          kbi::string("title|3", "Three"), kbi::color3("titleColor|3", 1, 2, 3),
          kbi::color3("titleColor|2", 4, 5, 6), kbi::fontTTF("titleTTF|2", "Courier"),
          kbi::floatScale("titleTTFSize|2", 21), kbi::point("labelAnchorPoint", 0.25f, 0.75f),
          kbi::size("preferedSize", 70, 30)},
         [](Node* n) {
             auto* button = as<ControlButton>(n);
             EXPECT_TRUE(button->getZoomOnTouchDown());
             // The number after the bar selects the state: 1 is normal, 2 highlighted, 3 disabled.
             // "title|2" therefore sets the highlighted title and leaves the others.
             EXPECT_EQ(button->getTitleForState(Control::State::NORMAL), "One");
             EXPECT_EQ(button->getTitleForState(Control::State::HIGHLIGHTED), "Two");
             EXPECT_EQ(button->getTitleForState(Control::State::DISABLED), "Three");
             EXPECT_EQ(button->getTitleColorForState(Control::State::DISABLED), Color3B(1, 2, 3));
             EXPECT_EQ(button->getTitleColorForState(Control::State::HIGHLIGHTED), Color3B(4, 5, 6));
             EXPECT_EQ(button->getTitleTTFForState(Control::State::HIGHLIGHTED), "Courier");
             EXPECT_EQ(button->getTitleTTFSizeForState(Control::State::HIGHLIGHTED), 21);
             // A font given for state 2 must not spread to the normal state.
             EXPECT_NE(button->getTitleTTFForState(Control::State::NORMAL), "Courier");
             EXPECT_EQ(button->getLabelAnchorPoint(), Vec2(0.25f, 0.75f));
             EXPECT_EQ(button->getPreferredSize(), Size(70, 30));
         },
         {}},
        {"button background per state",
         "CCControlButton",
         {kbi::spriteFrame("backgroundSpriteFrame|2", "", red)},
         [](Node* n) {
             auto* button = as<ControlButton>(n);
             // One state gets a background of its own. The disabled state was given none and keeps
             // sharing the normal one.
             EXPECT_NE(button->getBackgroundSpriteForState(Control::State::HIGHLIGHTED),
                       button->getBackgroundSpriteForState(Control::State::NORMAL));
             EXPECT_EQ(button->getBackgroundSpriteForState(Control::State::DISABLED),
                       button->getBackgroundSpriteForState(Control::State::NORMAL));
         },
         {}},
        {"names that are not per-state names reach the base",
         "CCControlButton",
         {kbi::string("title|4", "a"), kbi::string("title|", "b"), kbi::string("title|1x", "c"),
          kbi::string("title", "d"), kbi::string("note", "e"), kbi::check("visible", false),
          kbi::point("anchorPoint", 0.1f, 0.2f), kbi::color3("titleColor|0", 1, 1, 1)},
         [this](Node* n) {
             auto* button = as<ControlButton>(n);
             // The suffix has to be exactly 1, 2 or 3. "title|4", "title|", "title|1x" and a bare
             // "title" set no title at all.
             EXPECT_EQ(button->getTitleForState(Control::State::NORMAL), "");
             EXPECT_FALSE(n->isVisible());
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0.1f, 0.2f));
             const ValueMap& custom = customProperties("CCControlButton");
             for (const char* name : {"title|4", "title|", "title|1x", "title", "note"}) {
                 SCOPED_TRACE(name);
                 // Fatal, because at() below throws when a name is missing. Strings with unclaimed
                 // names are kept here, while the colour "titleColor|0" is logged as unexpected.
                 ASSERT_EQ(custom.count(name), 1u);
             }
             EXPECT_EQ(custom.at("note").asString(), "e");
         },
         {"Unexpected property: 'titleColor|0'!"}},
    });
}

TEST_F(PropertyTable, ParticleSystems) {
    const std::string green = image("green.png", kGreen);
    std::vector<KbiProperty> varied;
    const std::vector<std::string> variedNames = {
        "life",  "startSize",       "endSize",     "startSpin",   "endSpin",   "angle",
        "speed", "tangentialAccel", "radialAccel", "startRadius", "endRadius", "rotatePerSecond"};
    // Each name gets its own pair: index 2, "endSize", gets 12 with a variance of 2.5. A property
    // wired to its neighbour's setter, or a value swapped with its variance, would show. The
    // numbers are exact in binary, so plain equality works.
    for (size_t i = 0; i < variedNames.size(); ++i)
        varied.push_back(
            kbi::floatVar(variedNames[i], 10.0f + static_cast<float>(i), 0.5f + static_cast<float>(i)));
    auto variedCheck = [](Node* n) {
        auto* p = as<ParticleSystemQuad>(n);
        // Has to list the getters in the same order as variedNames, since the expected numbers are
        // worked out again from the index.
        const std::vector<std::pair<float, float>> actual = {
            {p->getLife(), p->getLifeVar()},
            {p->getStartSize(), p->getStartSizeVar()},
            {p->getEndSize(), p->getEndSizeVar()},
            {p->getStartSpin(), p->getStartSpinVar()},
            {p->getEndSpin(), p->getEndSpinVar()},
            {p->getAngle(), p->getAngleVar()},
            {p->getSpeed(), p->getSpeedVar()},
            {p->getTangentialAccel(), p->getTangentialAccelVar()},
            {p->getRadialAccel(), p->getRadialAccelVar()},
            {p->getStartRadius(), p->getStartRadiusVar()},
            {p->getEndRadius(), p->getEndRadiusVar()},
            {p->getRotatePerSecond(), p->getRotatePerSecondVar()},
        };
        for (size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual[i].first, 10.0f + static_cast<float>(i));
            EXPECT_EQ(actual[i].second, 0.5f + static_cast<float>(i));
        }
    };
    run({
        {"value and variance pairs", "CCParticleSystemQuad", varied, variedCheck, {}},
        {"emitter",
         "CCParticleSystemQuad",
         {kbi::integerLabeled("emitterMode", 1), kbi::point("posVar", 3, 4), kbi::point("gravity", 5, 6),
          kbi::floatValue("emissionRate", 7), kbi::floatValue("duration", 8),
          kbi::integer("totalParticles", 40),
          kbi::color4FVar("startColor", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}),
          kbi::color4FVar("endColor", {0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}),
          kbi::blendFunc("blendFunc", GL_SRC_ALPHA, GL_ONE)},
         [](Node* n) {
             auto* p = as<ParticleSystemQuad>(n);
             EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
             EXPECT_EQ(p->getPosVar(), Vec2(3, 4));
             EXPECT_EQ(p->getGravity(), Vec2(5, 6));
             EXPECT_EQ(p->getEmissionRate(), 7);
             EXPECT_EQ(p->getDuration(), 8);
             EXPECT_EQ(p->getTotalParticles(), 40);
             // The eight numbers are the four channels followed by their four variances: index 1
             // is the green value, 0.2, and index 7 the alpha variance, 0.8. For the end colour,
             // index 6 is the blue variance, 0.2.
             EXPECT_EQ(p->getStartColor().g, 0.2f);
             EXPECT_EQ(p->getStartColorVar().a, 0.8f);
             EXPECT_EQ(p->getEndColor().r, 0.8f);
             EXPECT_EQ(p->getEndColorVar().b, 0.2f);
             EXPECT_EQ(p->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
         },
         {}},
        {"texture",
         "CCParticleSystemQuad",
         {kbi::texture("texture", green)},
         [&](Node* n) {
             auto* p = as<ParticleSystemQuad>(n);
             EXPECT_EQ(p->getTexture(), textureOf(green));
             // Setting a texture that loaded also turns additive blending on;
             // MissingImagesLeaveTheNodesAsTheyWere checks that a missing one does not.
             EXPECT_TRUE(p->isBlendAdditive());
         },
         {}},
        {"names of other setters reach the base",
         "CCParticleSystemQuad",
         {kbi::floatVar("size", 1, 2), kbi::integer("count", 3), kbi::texture("image", green)},
         [this](Node* n) {
             // Compared with a newly created system, so the row does not depend on the default
             // number. "count" is an integer and is kept as a custom property without a log line.
             EXPECT_EQ(as<ParticleSystemQuad>(n)->getTotalParticles(),
                       ParticleSystemQuad::create()->getTotalParticles());
             EXPECT_EQ(customProperties("CCParticleSystemQuad").at("count").asInt(), 3);
         },
         {"Unexpected property: 'size'!", "Unexpected property: 'image'!"}},
    });
}

// A count the quads cannot index is refused rather than allocated.
TEST_F(DefaultLoadersTest, ParticleCountsOutsideTheQuadsRangeAreNotApplied) {
    // One below the range, one above it, and the largest int. The limit is 16384 because a quad
    // has 4 vertices: 16384 x 4 = 65536, the number of vertices that 16-bit indices can address.
    for (int count : {-1, builder::ParticleSystemQuadLoader::kMaxTotalParticles + 1, 2147483647}) {
        SCOPED_TRACE(count);
        LogCapture capture;
        auto* system = as<ParticleSystemQuad>(
            load(record("CCParticleSystemQuad", {kbi::integer("totalParticles", count)})));
        const std::vector<std::string> lines = capture.logLines();
        ASSERT_NE(system, nullptr);
        EXPECT_NE(system->getTotalParticles(), count);
        // One line per refused count, so the value is reported once and nothing else is logged.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "totalParticles " + std::to_string(count) + " is out of range (0 to 16384)");
    }
    // The limit itself is still allowed: the upper end of the range is inclusive.
    auto* largest = as<ParticleSystemQuad>(load(
        record("CCParticleSystemQuad",
               {kbi::integer("totalParticles", builder::ParticleSystemQuadLoader::kMaxTotalParticles)})));
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->getTotalParticles(), builder::ParticleSystemQuadLoader::kMaxTotalParticles);
}

// Font sizes go to the text renderer as ints: sizes an int cannot hold are refused.
TEST_F(DefaultLoadersTest, FontSizesBeyondTheTextRenderersAreNotApplied) {
    // One capture spans both reads, so the two messages are expected in the order of the loads.
    LogCapture capture;
    auto* label = as<Label>(load(record("CCLabelTTF", {kbi::floatScale("fontSize", 1e30f)})));
    // -3e9 lies below the smallest 32-bit int, -2147483648, so the negative side is covered here
    // and the positive one by the label's 1e30.
    auto* button = as<ControlButton>(
        load(record("CCControlButton", {kbi::string("title|1", "OK"), kbi::fontTTF("titleTTF|1", "Arial"),
                                        kbi::floatScale("titleTTFSize|1", -3e9f)})));
    const std::vector<std::string> lines = capture.logLines();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    // A refused size leaves the label at its default, which is read from a new label instead of
    // being written out.
    EXPECT_EQ(label->getSystemFontSize(), Label::create()->getSystemFontSize());
    EXPECT_EQ(button->getTitleTTFSizeForState(Control::State::NORMAL), 12);
    EXPECT_EQ(lines, (std::vector<std::string>{"fontSize 1e+30 is out of range",
                                               "titleTTFSize|1 -3e+09 is out of range"}));
    // Drawing a frame makes the text renderer work with the sizes that were kept.
    scene->addChild(label);
    scene->addChild(button);
    stepper.step();
}

// A label takes no children: a document's child records under a label are read and dropped
// (they went into the batch of a label that has none).
TEST_F(DefaultLoadersTest, LabelsDropTheirChildRecords) {
    const std::string green = image("green.png", kGreen);
    for (const char* className : {"CCLabelTTF", "CCLabelBMFont"}) {
        SCOPED_TRACE(className);
        KbiNode label = record(className, {kbi::text("string", "A")});
        label.children = {record("CCSprite", {kbi::spriteFrame("displayFrame", "", green)}),
                          record("CCNode")};
        // The sprite after the label is the real test of reading: the label's child records must
        // be consumed in full, or the reader would lose its place and the sibling would not arrive
        // as the root's second child.
        KbiNode root = record("CCNode");
        root.children = {label, record("CCSprite")};
        Node* node = load(root);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->getChildrenCount(), 2);
        auto* loaded = as<Label>(node->getChildren().at(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getString(), "A");
        // A label may have children of its own making, so the test does not ask for an empty list.
        // It looks for the document's sprite by its green texture.
        for (Node* child : loaded->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            EXPECT_FALSE(sprite && sprite->getTexture() == textureOf(green));
        }
        scene->addChild(node);
        stepper.step();
    }
}

// --- Values that did not load.

TEST_F(DefaultLoadersTest, MissingImagesLeaveTheNodesAsTheyWere) {
    struct Missing {
        const char* label;
        KbiNode node;
        std::function<void(Node*)> check;
    };
    const std::string green = image("green.png", kGreen);
    // The texture a particle system has without a document. The checks capture this variable by
    // reference, and the loop sets it before each read.
    Texture2D* builtin = nullptr;
    const std::vector<Missing> cases = {
        {"sprite", record("CCSprite", {kbi::spriteFrame("displayFrame", "", "missing.png")}),
         [](Node* n) { EXPECT_EQ(as<Sprite>(n)->getContentSize(), Size::ZERO); }},
        {"sprite from a missing sheet",
         record("CCSprite", {kbi::spriteFrame("displayFrame", "none.plist", "x.png")}),
         [](Node* n) { EXPECT_EQ(as<Sprite>(n)->getContentSize(), Size::ZERO); }},
        {"nine-slice sprite", record("CCScale9Sprite", {kbi::spriteFrame("spriteFrame", "", "missing.png")}),
         [](Node* n) { EXPECT_EQ(n->getContentSize(), Size::ZERO); }},
        {"image item",
         record("CCMenuItemImage", {kbi::spriteFrame("normalSpriteFrame", "", "missing.png"),
                                    kbi::spriteFrame("selectedSpriteFrame", "", "missing.png"),
                                    kbi::spriteFrame("disabledSpriteFrame", "", "missing.png")}),
         [](Node* n) {
             // An image that did not load leaves its slot null; no empty sprite is put in its
             // place.
             auto* item = as<MenuItemImage>(n);
             EXPECT_EQ(item->getNormalImage(), nullptr);
             EXPECT_EQ(item->getSelectedImage(), nullptr);
             EXPECT_EQ(item->getDisabledImage(), nullptr);
         }},
        {"button background",
         record("CCControlButton", {kbi::spriteFrame("backgroundSpriteFrame|2", "", "missing.png")}),
         [](Node* n) {
             auto* button = as<ControlButton>(n);
             // With no background of its own the highlighted state falls back to the normal one,
             // as if the property had not been given.
             EXPECT_EQ(button->getBackgroundSpriteForState(Control::State::HIGHLIGHTED),
                       button->getBackgroundSpriteForState(Control::State::NORMAL));
         }},
        {"particle texture", record("CCParticleSystemQuad", {kbi::texture("texture", "missing.png")}),
         [&](Node* n) {
             auto* p = as<ParticleSystemQuad>(n);
             // The default texture stays, and so does the blending: additive mode is tied to a
             // texture that really loaded.
             EXPECT_EQ(p->getTexture(), builtin);
             EXPECT_FALSE(p->isBlendAdditive());
         }},
        {"bitmap font",
         record("CCLabelBMFont", {kbi::fntFile("fntFile", "missing.fnt"), kbi::text("string", "A")}),
         [](Node* n) { EXPECT_EQ(as<Label>(n)->getString(), "A"); }},
        {"sprite frame that is a folder",
         record("CCSprite", {kbi::spriteFrame("displayFrame", "", "folder")}),
         [](Node* n) { EXPECT_EQ(n->getContentSize(), Size::ZERO); }},
        {"particle texture that is a folder",
         record("CCParticleSystemQuad", {kbi::texture("texture", "folder")}),
         [&](Node* n) { EXPECT_EQ(as<ParticleSystemQuad>(n)->getTexture(), builtin); }},
        {"refused names", record("CCSprite", {kbi::spriteFrame("displayFrame", "", folder + green)}),
         [](Node* n) { EXPECT_EQ(n->getContentSize(), Size::ZERO); }},
        {"scroll view container", record("CCScrollView", {kbi::kbFile("container", "missing")}),
         [](Node* n) {
             auto* view = as<ScrollView>(n);
             // Without a usable document the view keeps the container it was made with, so it can
             // still be scrolled and drawn.
             ASSERT_NE(view->getContainer(), nullptr);
             EXPECT_EQ(view->getContainer()->getParent(), view);
         }},
    };
    // Gives two of the cases a path that exists but is not a file; an existence check alone would
    // let it through. It has to be there before the loop reads those documents.
    std::filesystem::create_directory(folder + "folder");
    for (const Missing& missing : cases) {
        SCOPED_TRACE(missing.label);
        builtin = ParticleSystemQuad::create()->getTexture();
        LogCapture capture;
        Node* node = load(missing.node);
        const std::vector<std::string> lines = capture.logLines();
        ASSERT_NE(node, nullptr);
        missing.check(node);
        // The property names are claimed even though their values did not load. Other log lines,
        // about the missing files for instance, are allowed.
        EXPECT_TRUE(unexpectedLines(lines).empty());
    }
}

// --- Embedded documents.

TEST_F(DefaultLoadersTest, ScrollViewContainerComesFromAnEmbeddedDocument) {
    KbiDocument inner;
    // Larger than the 60 x 50 view in both directions, so the lowest offset is (60 - 200, 50 -
    // 300) = (-140, -250).
    inner.root =
        record("CCLayerColor", {kbi::size("contentSize", 200, 300), kbi::color3("color", 0, 0, 255)});
    embedded["inner"] = inner;
    // The container is named with its extension here and without it in other tests; both forms
    // have to lead to the same entry of the map.
    auto* view = as<ScrollView>(load(
        record("CCScrollView", {kbi::size("contentSize", 60, 50), kbi::kbFile("container", "inner.kbi")})));
    ASSERT_NE(view, nullptr);
    auto* container = as<LayerColor>(view->getContainer());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getParent(), view);
    EXPECT_EQ(container->getColor(), Color3B(0, 0, 255));
    EXPECT_EQ(view->getViewSize(), Size(60, 50));
    EXPECT_EQ(container->getAnchorPoint(), Vec2::ZERO);
    // The offsets span the container beyond the view.
    EXPECT_EQ(view->minContainerOffset(), Vec2(60 - 200, 50 - 300));
    scene->addChild(view);
    stepper.step();
}

TEST_F(DefaultLoadersTest, PlaceholderTakesItsDocumentAndOnlyAPlaceholderTakesOne) {
    const std::string green = image("green.png", kGreen);
    KbiDocument inner;
    inner.root = record("CCSprite", {kbi::spriteFrame("displayFrame", "", green)});
    embedded["inner"] = inner;

    // The root that comes back is the embedded sprite and not the placeholder, and the position
    // written on the placeholder has been carried over to it.
    Node* sprite =
        load(record("KBFile", {kbi::position("position", 12, 34), kbi::kbFile("kbFile", "inner")}));
    ASSERT_NE(dynamic_cast<Sprite*>(sprite), nullptr);
    EXPECT_EQ(sprite->getPosition(), Vec2(12, 34));
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));

    // After the first extra property the placeholder's properties meet the embedded root: a
    // second document there is unexpected.
    KbiNode placeholder = record("KBFile", {kbi::kbFile("kbFile", "inner")});
    placeholder.extraProperties = {kbi::check("visible", true), kbi::kbFile("kbFile", "inner")};
    LogCapture capture;
    Node* root = load(placeholder);
    const std::vector<std::string> lines = capture.logLines();
    ASSERT_NE(dynamic_cast<Sprite*>(root), nullptr);
    EXPECT_EQ(unexpectedLines(lines), std::vector<std::string>{"Unexpected property: 'kbFile'!"});
    EXPECT_EQ(root->getContentSize(), Size(16, 16));

    // A missing document leaves the placeholder.
    auto* kept = as<builder::KBFile>(load(record("KBFile", {kbi::kbFile("kbFile", "missing")})));
    // The placeholder itself is the root here, so a missing document does not turn the whole read
    // into null.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getKBFileNode(), nullptr);
}

// --- Kept pointers whose other side dies first.

TEST_F(DefaultLoadersTest, MenuItemCallbackCallsItsOwnerOnlyWhileTheOwnerLives) {
    // Made with new and not autoreleased, so the test holds the single reference and can end the
    // owner's life at a chosen point.
    auto* owner = new SelectorOwner();
    auto* item = as<MenuItem>(load(record("CCMenuItemImage", {kbi::block("block", "onPressed", 2)}), owner));
    ASSERT_NE(item, nullptr);
    // Keeps the item alive on its own, as it is not added to a scene and is used again after the
    // owner is gone.
    item->retain();
    // The item does not keep its target alive.
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    item->activate();
    EXPECT_EQ(owner->pressed, std::vector<Ref*>{item});

    // Drops the last reference and destroys the owner. The next activation must find its target
    // gone and call nothing; there is no result to compare, so the test passes by getting through
    // the call.
    owner->release();
    item->activate();
    item->release();
}

TEST_F(DefaultLoadersTest, UnresolvedBlocksGiveNoCallback) {
    auto* owner = new SelectorOwner();
    // Four ways to end up without a callback: a name the owner does not know, a target number of 0
    // instead of 2, an empty name, and a known handler under a property that is not "block". The
    // owner is shared, so a call from any round would remain in its list.
    for (const KbiProperty& block : {kbi::block("block", "onUnknown", 2), kbi::block("block", "onPressed", 0),
                                     kbi::block("block", "", 2), kbi::block("other", "onPressed", 2)}) {
        SCOPED_TRACE(block.name);
        auto* item = as<MenuItem>(load(record("CCMenuItemImage", {block}), owner));
        ASSERT_NE(item, nullptr);
        item->activate();
        EXPECT_TRUE(owner->pressed.empty());
    }
    owner->release();
}

TEST_F(DefaultLoadersTest, ControlTargetActionReachesItsOwnerOnlyWhileTheOwnerLives) {
    auto* owner = new SelectorOwner();
    const int upInside = static_cast<int>(Control::EventType::TOUCH_UP_INSIDE);
    const int down = static_cast<int>(Control::EventType::TOUCH_DOWN);
    // The event types are bit flags, so one property subscribes to both events. The second
    // property names a handler the owner does not have and must neither add an action nor remove
    // the first.
    auto* button = as<ControlButton>(
        load(record("CCControlButton", {kbi::blockControl("ccControl", "onControl", 2, upInside | down),
                                        kbi::blockControl("ccControl", "onUnknown", 2, upInside)}),
             owner));
    ASSERT_NE(button, nullptr);
    button->retain();
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    button->sendActionsForControlEvents(Control::EventType::TOUCH_UP_INSIDE);
    // Exactly one entry: the unresolved second property for the same event has not led to a second
    // call.
    EXPECT_EQ(owner->controlEvents, std::vector<int>{upInside});
    EXPECT_EQ(owner->controlSenders, std::vector<Ref*>{button});
    // The handler gets the event that was sent and not the whole mask it was registered with.
    button->sendActionsForControlEvents(Control::EventType::TOUCH_DOWN);
    EXPECT_EQ(owner->controlEvents, (std::vector<int>{upInside, down}));

    // Destroys the owner while the button lives on. Sending both events then covers each
    // registration with the target gone.
    owner->release();
    button->sendActionsForControlEvents(Control::EventType::TOUCH_UP_INSIDE | Control::EventType::TOUCH_DOWN);
    button->release();
}

// --- What the loaders draw.

TEST_F(DefaultLoadersTest, ColourLayerDrawsItsColour) {
    Node* layer =
        load(record("CCLayerColor", {kbi::color3("color", 255, 0, 0), kbi::byteValue("opacity", 255),
                                     kbi::size("contentSize", 64, 64)}));
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    // The layer covers 64 x 64 from the origin, so (32, 32) lies inside it and (96, 96) outside.
    EXPECT_EQ(drawnPixel(32, 32), kRed);
    EXPECT_EQ(drawnPixel(96, 96), kBlack);
}

TEST_F(DefaultLoadersTest, GradientLayerRunsFromStartToEndColour) {
    // The vector (0, -1) runs downwards, which puts the red start colour at the top and the blue
    // end colour at the bottom.
    Node* layer = load(
        record("CCLayerGradient", {kbi::color3("startColor", 255, 0, 0), kbi::color3("endColor", 0, 0, 255),
                                   kbi::point("vector", 0, -1), kbi::size("contentSize", 128, 128)}));
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    const Pixel top = drawnPixel(64, 124);
    // Read from the frame drawn for the pixel above. Both points lie about 3.5 of 128 pixels from
    // an edge, where a linear run still has about 248 of 255, so the bounds of 200 and 55 leave
    // room for rounding.
    const Pixel bottom = context.readPixel(64, 3);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 55);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 55);
}

TEST_F(DefaultLoadersTest, SpriteDrawsItsDisplayFrame) {
    const std::string green = image("green.png", kGreen);
    Node* sprite = load(
        record("CCSprite", {kbi::spriteFrame("displayFrame", "", green), kbi::position("position", 40, 80)}));
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    // The 16 x 16 sprite is centred on (40, 80) and covers 32 to 48 by 72 to 88. (34, 74) is just
    // inside its lower left corner, and (50, 80) is just past its right edge.
    EXPECT_EQ(drawnPixel(40, 80), kGreen);
    EXPECT_EQ(context.readPixel(34, 74), kGreen);
    EXPECT_EQ(context.readPixel(50, 80), kBlack);
}

TEST_F(DefaultLoadersTest, NineSliceSpriteDrawsAtItsPreferredSize) {
    const std::string green = image("green.png", kGreen);
    Node* sprite = load(record("CCScale9Sprite",
                               {kbi::spriteFrame("spriteFrame", "", green), kbi::size("preferedSize", 48, 24),
                                kbi::position("position", 70, 10), kbi::size("contentSize", 4, 4)}));
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    // Anchored at its lower left corner, 48 x 24 from (70, 10).
    EXPECT_EQ(drawnPixel(72, 12), kGreen);
    // The far corner is at (118, 34), so (115, 31) is inside, while x = 122 and y = 38 lie beyond
    // it. With the content size of 4 x 4 in force this pixel would be black.
    EXPECT_EQ(context.readPixel(115, 31), kGreen);
    EXPECT_EQ(context.readPixel(122, 20), kBlack);
    EXPECT_EQ(context.readPixel(80, 38), kBlack);
}

TEST_F(DefaultLoadersTest, ClaimedPropertiesShowInWhatIsDrawn) {
    const std::string green = image("green.png", kGreen);
    // The same one-glyph font in a shorter form: "A" is an 8 x 8 piece of the green picture.
    write("font.fnt", "info face=\"t\" size=8\n"
                      "common lineHeight=8 base=8 scaleW=16 scaleH=16 pages=1 packed=0\n"
                      "page id=0 file=\"green.png\"\n"
                      "chars count=1\n"
                      "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n");
    KbiDocument red;
    red.root = record("CCLayerColor", {kbi::color3("color", 255, 0, 0), kbi::byteValue("opacity", 255),
                                       kbi::size("contentSize", 100, 100)});
    embedded["red"] = red;
    // With the menu at the origin, the item's own position is also its position in the scene.
    KbiNode menu = record("CCMenu", {kbi::position("position", 0, 0)});
    menu.children = {record("CCMenuItemImage", {kbi::spriteFrame("normalSpriteFrame", "", green),
                                                kbi::position("position", 60, 100)})};
    // The view covers 10 to 50 on both axes and its red container 10 to 110. The point (70, 30) is
    // therefore black when the view clips and red when it does not.
    auto scrollView = [](bool clips) {
        return record("CCScrollView", {kbi::position("position", 10, 10), kbi::size("contentSize", 40, 40),
                                       kbi::kbFile("container", "red"), kbi::check("clipsToBounds", clips)});
    };
    struct Drawn {
        const char* label;
        KbiNode node;
        std::vector<std::pair<Vec2, Pixel>> pixels;
    };
    // Each case pairs points inside the node with points just outside. The glyph centred on (20,
    // 100) spans 16 to 24, so x = 30 is black; the item at (60, 100) spans 52 to 68, so x = 72 is
    // black; the 40 x 20 button at (100, 30) spans 80 to 120 by 20 to 40.
    const std::vector<Drawn> cases = {
        {"bitmap-font label",
         record("CCLabelBMFont", {kbi::fntFile("fntFile", "font.fnt"), kbi::text("string", "A"),
                                  kbi::position("position", 20, 100)}),
         {{Vec2(20, 100), kGreen}, {Vec2(30, 100), kBlack}}},
        {"image item in a menu", menu, {{Vec2(60, 100), kGreen}, {Vec2(72, 100), kBlack}}},
        {"button background at the preferred size",
         record("CCControlButton", {kbi::spriteFrame("backgroundSpriteFrame|1", "", green),
                                    kbi::size("preferedSize", 40, 20), kbi::position("position", 100, 30)}),
         {{Vec2(83, 23), kGreen}, {Vec2(117, 37), kGreen}, {Vec2(100, 45), kBlack}, {Vec2(76, 30), kBlack}}},
        {"scroll view clipping its container",
         scrollView(true),
         {{Vec2(30, 30), kRed}, {Vec2(70, 30), kBlack}, {Vec2(30, 70), kBlack}}},
        {"scroll view showing all of its container",
         scrollView(false),
         {{Vec2(30, 30), kRed}, {Vec2(70, 30), kRed}}},
    };
    for (const Drawn& drawn : cases) {
        SCOPED_TRACE(drawn.label);
        Node* node = load(drawn.node);
        ASSERT_NE(node, nullptr);
        scene->addChild(node);
        stepper.step();
        for (const auto& [at, colour] : drawn.pixels) {
            SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
            EXPECT_EQ(context.readPixel(static_cast<int>(at.x), static_cast<int>(at.y)), colour);
        }
        // The cases share one scene and expect black around their node, so each node has to go
        // before the next one is drawn.
        node->removeFromParent();
    }
}

} // namespace
} // namespace kite::test
