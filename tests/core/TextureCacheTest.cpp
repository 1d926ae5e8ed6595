/*
 * Exercises the texture cache: loading from files and images, asynchronous requests, removal,
 * reloading, the debug dump and the cache owned by the Director. The fixture writes image files
 * into a folder and provides the cache under test. Asynchronous tests queue requests and then run
 * frames with stepUntilAnswered, because loaded results reach their callbacks frame by frame;
 * waitForResults first makes sure the loader has finished where timing matters. Files are cached
 * under their full path, so a short name and a full path lead to one texture. Reference counts
 * show who holds it: the cache keeps one reference, and a test that needs a texture after removal
 * must retain it.
 */
#include "renderer/TextureCache.h"

#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include "TextureCacheTestFixture.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::TextureCacheTest;

TEST_F(TextureCacheTest, SynchronousLoadsShareOneTexturePerFullPath) {
    const std::string full = writeImage("a.png", 2, 3);
    Texture2D* texture = cache->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the cache's reference only";
    // The short name was resolved to this same full path, so the entry is found and no second
    // texture is made.
    EXPECT_EQ(cache->addImage(full), texture);
    EXPECT_EQ(cache->getTextureForKey("a.png"), texture) << "retried with the full path";
    EXPECT_EQ(cache->getTextureForKey(full), texture);
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 1>");

    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    std::filesystem::path junk = folder / "junk.png";
    {
        // The inner scope closes the stream, so the bytes are written out before the cache opens
        // the file.
        std::ofstream out(junk);
        out << "not an image";
    }
    EXPECT_EQ(cache->addImage("junk.png"), nullptr);
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 1>");

    // Removal resolves the short name too, which is why the lookup by full path below finds
    // nothing.
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey(full), nullptr);
}

TEST_F(TextureCacheTest, AFullPathIsTheKeyAsItStands) {
    const std::string full = writeImage("b.png", 3, 1);
    Texture2D* texture = cache->addImageAtFullPath(full);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    // addImage resolves the short name to the key that addImageAtFullPath used, so both ways of
    // loading share the entry.
    EXPECT_EQ(cache->addImage("b.png"), texture);
    EXPECT_EQ(cache->addImageAtFullPath(full), texture);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the cache's reference only";
    // Nothing to find, nothing cached.
    const struct {
        const char* label;
        std::string path;
    } misses[] = {{"empty", ""}, {"missing", (folder / "missing.png").string()}};
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.label);
        EXPECT_EQ(cache->addImageAtFullPath(miss.path), nullptr);
    }
    // Still only b.png: neither miss left an entry behind.
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 1>");
}

TEST_F(TextureCacheTest, ImageKeysAreLiteral) {
    auto* image = new Image();
    const std::vector<unsigned char> rgba(4, 9);
    // One RGBA pixel, 1 x 1 at 8 bits per channel, is exactly the 4 bytes given.
    ASSERT_TRUE(image->initWithRawData(rgba.data(), 4, 1, 1, 8));
    Texture2D* texture = cache->addImage(image, "/made/in/memory");
    ASSERT_NE(texture, nullptr);
    // A key already in the cache returns its texture instead of making another from the image.
    EXPECT_EQ(cache->addImage(image, "/made/in/memory"), texture);
    EXPECT_EQ(cache->getTextureForKey("/made/in/memory"), texture);

    // An image whose pixels cannot be uploaded leaves nothing in the cache.
    auto* empty = new Image();
    EXPECT_EQ(cache->addImage(empty, "empty"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("empty"), nullptr);
    empty->release();
    image->release();
}

TEST_F(TextureCacheTest, TwoRequestsForANewFileAnswerOnConsecutiveFrames) {
    writeImage("b.png", 4, 4);
    // What a callback received and in which frame. The called flag tells an answer of null from no
    // answer at all.
    struct Answer {
        Texture2D* texture = nullptr;
        unsigned frame = 0;
        bool called = false;
    };
    Answer first;
    Answer second;
    auto record = [this](Answer& answer) {
        // The callback writes through a reference, so the Answer must outlive the request.
        return [this, &answer](Texture2D* texture) {
            answer = {texture, director()->getTotalFrames(), true};
        };
    };
    cache->addImageAsync("b.png", record(first));
    cache->addImageAsync("b.png", record(second));
    // Two requests for the same file count separately; each is owed its own answer.
    EXPECT_EQ(cache->getPendingCount(), 2);
    EXPECT_TRUE(handlerScheduled());
    EXPECT_FALSE(first.called) << "nothing is answered during the call";

    // The second request finds the first one's result queued and is not decoded again.
    ASSERT_TRUE(waitForResults(2));
    // Both results are ready before the first frame runs, so the gap checked below comes from how
    // the cache hands out answers, not from decoding time.
    ASSERT_TRUE(stepUntilAnswered());
    ASSERT_TRUE(first.called);
    ASSERT_TRUE(second.called);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(second.texture, first.texture);
    // One request is answered per frame, so the second callback comes exactly one frame later.
    EXPECT_EQ(second.frame, first.frame + 1);
    EXPECT_EQ(first.texture->getPixelsWide(), 4);
    EXPECT_FALSE(handlerScheduled());

    // Cached now: answered during the call, nothing pending.
    bool third = false;
    cache->addImageAsync("b.png", [&](Texture2D* texture) { third = texture == first.texture; });
    EXPECT_TRUE(third);
    EXPECT_EQ(cache->getPendingCount(), 0);
    EXPECT_FALSE(handlerScheduled());
}

TEST_F(TextureCacheTest, FailedRequestsAnswerNull) {
    std::filesystem::path junk = folder / "junk.png";
    {
        std::ofstream out(junk);
        out << "not an image";
    }
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {{"a missing file", "nowhere.png"}, {"a file that does not decode", "junk.png"}};
    for (const Case& c : cases) {
        bool called = false;
        // A non-null marker that is never dereferenced, so the null checked below can only have
        // come from the callback.
        Texture2D* received = reinterpret_cast<Texture2D*>(1);
        cache->addImageAsync(c.path, [&](Texture2D* texture) {
            called = true;
            received = texture;
        });
        // The callback refers to locals of this loop pass, so the answer has to arrive before the
        // pass ends.
        ASSERT_TRUE(stepUntilAnswered()) << c.name;
        EXPECT_TRUE(called) << c.name;
        EXPECT_EQ(received, nullptr) << c.name;
        // A failed request counts as answered; otherwise the handler would stay scheduled with
        // nothing left to do.
        EXPECT_FALSE(handlerScheduled()) << c.name;
    }
}

TEST_F(TextureCacheTest, UnboundResultsStillMakeTheirTexture) {
    const std::string full = writeImage("c.png", 2, 2);
    writeImage("d.png", 2, 2);
    int calls = 0;
    cache->addImageAsync("c.png", [&](Texture2D*) { ++calls; });
    cache->addImageAsync("d.png", [&](Texture2D*) { ++calls; });
    ASSERT_TRUE(waitForResults(2));
    // Both results are loaded but not yet answered. Unbinding drops only the callback: calls ends
    // at 1, from d.png, while c.png still enters the cache.
    cache->unbindImageAsync("c.png");
    ASSERT_TRUE(stepUntilAnswered());
    EXPECT_EQ(calls, 1);
    EXPECT_NE(cache->getTextureForKey(full), nullptr);

    writeImage("e.png", 2, 2);
    writeImage("f.png", 2, 2);
    cache->addImageAsync("e.png", [&](Texture2D*) { ++calls; });
    cache->addImageAsync("f.png", [&](Texture2D*) { ++calls; });
    ASSERT_TRUE(waitForResults(2));
    // Drops both remaining callbacks, so calls stays at 1 although the textures are made.
    cache->unbindAllImageAsync();
    ASSERT_TRUE(stepUntilAnswered());
    EXPECT_EQ(calls, 1);
    EXPECT_NE(cache->getTextureForKey("f.png"), nullptr);
}

TEST_F(TextureCacheTest, ALoaderThatQuitStartsAgainOnTheNextRequest) {
    writeImage("g.png", 2, 2);
    // A null callback is allowed; the request still counts as pending.
    cache->addImageAsync("g.png", nullptr);
    cache->waitForQuit();
    // The dropped request is never answered, and the handler no longer waits for it.
    EXPECT_EQ(cache->getPendingCount(), 0);
    EXPECT_FALSE(handlerScheduled());

    Texture2D* received = nullptr;
    // The same file again: the stopped loader must start anew, and the dropped request must not
    // block this one.
    cache->addImageAsync("g.png", [&](Texture2D* texture) { received = texture; });
    ASSERT_TRUE(stepUntilAnswered());
    EXPECT_NE(received, nullptr);
}

TEST_F(TextureCacheTest, ALoaderStoppedInsideACallbackStillAnswersLaterRequests) {
    writeImage("q.png", 2, 2);
    writeImage("r.png", 2, 2);
    bool quit = false;
    cache->addImageAsync("q.png", [&](Texture2D*) {
        quit = true;
        // Stops the loader while the cache is in the middle of answering, so the code that called
        // this callback has to carry on with its requests already dropped.
        cache->waitForQuit();
    });
    ASSERT_TRUE(stepUntilAnswered());
    ASSERT_TRUE(quit);
    EXPECT_EQ(cache->getPendingCount(), 0);

    Texture2D* received = nullptr;
    cache->addImageAsync("r.png", [&](Texture2D* texture) { received = texture; });
    // The new request must schedule the handler again; if the cache still believed it scheduled,
    // no frame would deliver the answer.
    EXPECT_TRUE(handlerScheduled());
    ASSERT_TRUE(stepUntilAnswered());
    EXPECT_NE(received, nullptr);
}

TEST_F(TextureCacheTest, RemovesOnlyWhatItAloneHolds) {
    writeImage("kept.png", 1, 1);
    writeImage("dropped.png", 1, 1);
    Texture2D* kept = cache->addImage("kept.png");
    Texture2D* dropped = cache->addImage("dropped.png");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    // Raises the count to 2, which marks the texture as used elsewhere. The other one has only the
    // cache's reference and is destroyed, so its pointer must not be used after the next call.
    kept->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("kept.png"), kept);
    EXPECT_EQ(cache->getTextureForKey("dropped.png"), nullptr);

    cache->removeTexture(nullptr);
    // Unlike removeUnusedTextures, this removes the entry even while others hold the texture; the
    // count drops from 2 to the test's own 1.
    cache->removeTexture(kept);
    EXPECT_EQ(cache->getTextureForKey("kept.png"), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();

    cache->addImage("kept.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, ReloadKeepsTheTextureObject) {
    writeImage("h.png", 2, 2);
    Texture2D* texture = cache->addImage("h.png");
    ASSERT_NE(texture, nullptr);
    // The file is replaced under the same name with another size, so the new width and height
    // prove it was read again.
    writeImage("h.png", 8, 4);
    EXPECT_TRUE(cache->reloadTexture("h.png"));
    // The existing object is refilled in place, so pointers held elsewhere stay valid and see the
    // new image.
    EXPECT_EQ(cache->getTextureForKey("h.png"), texture);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 4);

    writeImage("i.png", 1, 1);
    EXPECT_TRUE(cache->reloadTexture("i.png")) << "not cached yet: added";
    EXPECT_NE(cache->getTextureForKey("i.png"), nullptr);
    // Neither cached nor on disk, so there is nothing to reload or add.
    EXPECT_FALSE(cache->reloadTexture("absent.png"));
}

TEST_F(TextureCacheTest, DumpListsEveryTextureAndTheTotal) {
    EXPECT_EQ(cache->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");

    auto* image = new Image();
    // 1024 * 1024 * 4 bytes is 4096 KB, or 4.00 MB, as the dump must report.
    const std::vector<unsigned char> rgba(1024 * 1024 * 4, 0);
    ASSERT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 1024, 1024, 8));
    Texture2D* texture = cache->addImage(image, "big");
    image->release();
    ASSERT_NE(texture, nullptr);
    stepper.tick(); // the autorelease pool lets go of the creation's reference
    // The texture's GL name is chosen at run time, so it is read from the texture rather than
    // written out.
    const std::string expected = "\"big\" rc=1 id=" + std::to_string(texture->getName()) +
                                 " 1024 x 1024 @ 32 bpp => 4096 KB\n"
                                 "TextureCache dumpDebugInfo: 1 textures, for 4096 KB (4.00 MB)\n";
    EXPECT_EQ(cache->getCachedTextureInfo(), expected);
}

TEST_F(TextureCacheTest, TheDirectorOwnsOneCache) {
    TextureCache* owned = director()->getTextureCache();
    ASSERT_NE(owned, nullptr);
    writeImage("j.png", 1, 1);
    writeImage("k.png", 1, 1);
    Texture2D* held = owned->addImage("j.png");
    ASSERT_NE(held, nullptr);
    // The extra reference lets this texture survive the purge, while the one held only by the
    // cache goes.
    held->retain();
    ASSERT_NE(owned->addImage("k.png"), nullptr);
    director()->purgeCachedData();
    EXPECT_EQ(owned->getTextureForKey("j.png"), held);
    EXPECT_EQ(owned->getTextureForKey("k.png"), nullptr);
    held->release();
    // A request still in flight when the Director goes: the purge stops and joins the loader.
    owned->addImageAsync("k.png", nullptr);
}

} // namespace
} // namespace kite
