/*
 * Feeds atlas text held in memory to spAtlas::read and checks the pages, regions and texture
 * coordinates that come out, or that malformed text gives null. The fixture clears the glue hooks
 * before each test, so a page gets its size from the text alone unless a test installs a texture
 * hook. The texture test does so, and its hooks report back through the namespace-scope created
 * and disposed, which it resets by hand between its parts.
 */
#include "RuntimeFixture.h"

#include <string>
#include <vector>

namespace spine::test {
namespace {

// The length is passed explicitly, so the reader gets the bytes of the string and not a
// null-terminated pointer.
std::unique_ptr<spAtlas> readText(const std::string& text, const std::string& folder = "") {
    return spAtlas::read(text.data(), text.size(), folder);
}

// Covers the layout rules as well as the values: leading blank lines are skipped, and the blank
// line after the region "turned" closes the first page, so the next line is read as a new page
// name. Region "b" has no rotate, orig, offset or index line, which shows that these are optional.
TEST_F(RuntimeTest, AtlasReadsPagesAndRegions) {
    const std::string text = "\n\npage-one.png\n"
                             "size: 32,16\n"
                             "format: RGBA4444\n"
                             "filter: Nearest,Linear\n"
                             "repeat: xy\n"
                             "pma: true\n" // unknown keys are skipped
                             "a\n"
                             "  rotate: false\n"
                             "  xy: 8, 4\n"
                             "  size: 8, 4\n"
                             "  orig: 10, 6\n"
                             "  offset: 1, 2\n"
                             "  index: 3\n"
                             "turned\n"
                             "  rotate: true\n"
                             "  xy: 16, 0\n"
                             "  size: 8, 4\n"
                             "\n"
                             "page-two.png\n"
                             "size: 8,8\n"
                             "b\n"
                             "  xy: 0, 0\n"
                             "  size: 8, 8\n";
    auto read = readText(text);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->pages.size(), 2u);
    // Bound to the page object inside the atlas, so the later comparison with a->page checks
    // identity and not equal contents.
    const spAtlasPage& first = *read->pages[0];
    EXPECT_EQ(first.name, "page-one.png");
    EXPECT_EQ(first.width, 32);
    EXPECT_EQ(first.height, 16);
    EXPECT_EQ(first.format, "RGBA4444");
    EXPECT_EQ(first.minFilter, "Nearest");
    EXPECT_EQ(first.magFilter, "Linear");
    EXPECT_TRUE(first.repeatX && first.repeatY);

    ASSERT_EQ(read->regions.size(), 3u);
    const spAtlasRegion* a = read->findRegion("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->page, &first);
    // The orig line (10, 6) differs from the packed size (8, 4), so these checks show that orig
    // wins where it is given. "turned" has no orig line and falls back to its size, hence its
    // originalWidth of 8.
    EXPECT_EQ(a->originalWidth, 10);
    EXPECT_EQ(a->originalHeight, 6);
    EXPECT_EQ(a->offsetX, 1);
    EXPECT_EQ(a->offsetY, 2);
    EXPECT_EQ(a->index, 3);
    // Texture coordinates are texels divided by the page size: u = 8/32, v = 4/16, u2 = (8 + 8)/32
    // and v2 = (4 + 4)/16.
    EXPECT_FLOAT_EQ(a->u, 0.25f);
    EXPECT_FLOAT_EQ(a->v, 0.25f);
    EXPECT_FLOAT_EQ(a->u2, 0.5f);
    EXPECT_FLOAT_EQ(a->v2, 0.5f);

    // A turned region covers height x width texels of its page.
    const spAtlasRegion* turned = read->findRegion("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->rotate);
    EXPECT_EQ(turned->originalWidth, 8);
    // The 8 x 4 region takes 4 texels across and 8 down once turned, so u2 is (16 + 4)/32 and v2
    // is (0 + 8)/16. Without the swap u2 would be 24/32.
    EXPECT_FLOAT_EQ(turned->u2, 20.0f / 32);
    EXPECT_FLOAT_EQ(turned->v2, 0.5f);

    // The lookup by name covers the regions of both pages, and the region points back at the page
    // it was listed under.
    EXPECT_EQ(read->findRegion("b")->page, read->pages[1].get());
    EXPECT_EQ(read->findRegion("missing"), nullptr);
}

TEST_F(RuntimeTest, AtlasRefusesMalformedText) {
    // A valid 16 x 16 page put before the region cases, so that what gets refused there is the
    // region and not the page.
    const std::string page = "page.png\nsize: 16,16\n";
    // The bounds cases depend on their numbers. The plain region ends at 12 + 8 = 20, past the
    // page's 16. The turned one is 8 x 2 at y 12: unturned it would end at 14 and fit, but turned
    // it is 8 tall and ends at 20. In "art/../../page.png" the first ".." only cancels "art", and
    // the second one leaves the folder.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"only blank lines", "\n\n"},
        {"key before any page", "size: 4,4\npage.png\n"},
        {"absolute page name", "/etc/page.png\nsize: 4,4\n"},
        {"page name leaving the folder", "../page.png\nsize: 4,4\n"},
        {"page name with a nested ..", "art/../../page.png\nsize: 4,4\n"},
        {"page size not numbers", "page.png\nsize: a,b\n"},
        {"page size with one value", "page.png\nsize: 4\nr\n  xy: 0,0\n  size: 1,1\n"},
        {"negative region size", page + "r\n  xy: 0, 0\n  size: -1, 4\n"},
        {"region outside its page", page + "r\n  xy: 12, 0\n  size: 8, 4\n"},
        {"turned region outside its page", page + "r\n  rotate: true\n  xy: 0, 12\n  size: 8, 2\n"},
        {"bad rotate", page + "r\n  rotate: maybe\n"},
        {"huge number", page + "r\n  xy: 99999999999, 0\n"},
        {"trailing junk in a number", page + "r\n  xy: 1x, 0\n"},
        {"region on a page without size", "page.png\nr\n  xy: 0, 0\n  size: 1, 1\n"},
        // Without a texture nothing gives such a page a size, regions or not.
        {"page without size or regions", "page.png\n"},
        {"page of zero size without regions", "page.png\nsize: 0,0\n"},
        {"page of zero width", "page.png\nsize: 0,16\n"},
        {"second page of zero height", page + "\nother.png\nsize: 16,0\n"},
    };
    // The case name is streamed into the message, since the comparison with null alone would not
    // tell which text was accepted.
    for (const auto& [name, text] : cases) EXPECT_EQ(readText(text), nullptr) << name;
}

// The glue makes each page's texture from the page path in the atlas's folder, may set its
// size, and disposes exactly the textures it made.
std::vector<std::string> created;
// Counts the disposals, and its address doubles as the texture handle that the dispose hook
// expects to get back.
int disposed = 0;

TEST_F(RuntimeTest, AtlasPageTexturesGoThroughTheGlue) {
    created.clear();
    disposed = 0;
    // The path is recorded before the failure check, so a page whose texture fails still shows up
    // in created. On success the hook overwrites the declared page size with 64 x 32.
    glueHooks().createAtlasPageTexture = [](spAtlasPage& page, const std::string& path) {
        created.push_back(path);
        if (page.name == "bad.png") return false;
        page.width = 64;
        page.height = 32;
        page.rendererObject = &disposed;
        return true;
    };
    glueHooks().disposeAtlasPageTexture = [](spAtlasPage& page) {
        EXPECT_EQ(page.rendererObject, &disposed);
        ++disposed;
    };
    {
        // The region ends at 32 + 32 = 64 and 16 + 16 = 32, exactly on the page's edges, which is
        // allowed. Against the declared 4 x 4 it would lie outside.
        auto read = readText("one.png\nsize: 4,4\nr\n  xy: 32, 16\n  size: 32, 16\n", "art/");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(created, std::vector<std::string>{"art/one.png"});
        // The texture's size counts: the region fits a 64 x 32 page.
        EXPECT_FLOAT_EQ(read->findRegion("r")->u, 0.5f);
        EXPECT_EQ(disposed, 0);
    }
    // The atlas went out of scope with the block above, and its destruction is what disposes the
    // texture.
    EXPECT_EQ(disposed, 1);

    // A declared size of 0, or none, is fine: the texture gives the size.
    for (const char* declared : {"size: 0,0\n", ""}) {
        auto read =
            readText(std::string("one.png\n") + declared + "r\n  xy: 32, 16\n  size: 32, 16\n", "art/");
        ASSERT_NE(read, nullptr) << declared;
        EXPECT_EQ(read->pages[0]->width, 64);
        EXPECT_EQ(read->pages[0]->height, 32);
        EXPECT_FLOAT_EQ(read->findRegion("r")->v2, 1.0f);
    }

    // The loop above made and disposed textures of its own, so both records start again from
    // nothing.
    created.clear();
    disposed = 0;
    // The failing second page makes the whole read fail: "three.png" is not attempted, the texture
    // of "one.png" is disposed once, and "bad.png" gets no dispose call because it made no
    // texture.
    EXPECT_EQ(readText("one.png\nsize: 4,4\n\nbad.png\nsize: 4,4\n\nthree.png\n", "art/"), nullptr);
    EXPECT_EQ(created, (std::vector<std::string>{"art/one.png", "art/bad.png"}));
    EXPECT_EQ(disposed, 1);
    // The hooks are shared by the whole process, so they are put back for whatever runs next.
    glueHooks() = spGlueHooks{};
}

// SetUp leaves the hooks at their defaults, so there is nothing to read a file with and the result
// is null, not a crash or an empty atlas.
TEST_F(RuntimeTest, AtlasFileWithoutReadHookIsNull) {
    EXPECT_EQ(spAtlas::readFile("any.atlas"), nullptr);
}

} // namespace
} // namespace spine::test
