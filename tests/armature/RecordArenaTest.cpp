// Records cut from a load's arena, freed in every order and on another thread: the sanitizers
// catch a block freed while a record in it lives, a record used after its release, and a leak.
#include "armature/RecordArena.h"
#include "armature/ArmatureData.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>
#include <vector>

namespace kite::studio::test {
namespace {

// Enough records to fill several blocks.
constexpr int kRecords = 2000;

std::vector<FrameData*> makeFrames(int count) {
    std::vector<FrameData*> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(new FrameData());
        frames.back()->frameIndex = i;
        frames.back()->eventName = "event " + std::to_string(i);
    }
    return frames;
}

void expectIntact(const std::vector<FrameData*>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i]->frameIndex, static_cast<int>(i));
        ASSERT_EQ(frames[i]->eventName, "event " + std::to_string(i));
    }
}

void releaseAll(const std::vector<FrameData*>& frames) {
    for (FrameData* frame : frames) frame->release();
}

TEST(RecordArenaTest, RecordsOutliveTheirArena) {
    std::vector<FrameData*> frames;
    {
        RecordArena arena;
        frames = makeFrames(kRecords);
    }
    expectIntact(frames);
    // Every other record first: each block lives until its last record goes.
    for (size_t i = 0; i < frames.size(); i += 2) frames[i]->release();
    for (size_t i = 1; i < frames.size(); i += 2) ASSERT_EQ(frames[i]->frameIndex, static_cast<int>(i));
    for (size_t i = 1; i < frames.size(); i += 2) frames[i]->release();
}

TEST(RecordArenaTest, RecordsFreedWhileTheArenaCutsKeepTheirBlock) {
    RecordArena arena;
    // Released at once: the count of the block drops before its other records are made.
    for (int i = 0; i < kRecords; ++i) (new FrameData())->release();
    auto* track = new MovementBoneData();
    const std::vector<FrameData*> frames = makeFrames(10);
    for (FrameData* frame : frames) track->addFrameData(frame);
    releaseAll(frames);
    track->name = "kept";
    EXPECT_EQ(track->frameList.size(), 10u);
    track->release();
}

TEST(RecordArenaTest, RecordsMadeOnTheLoaderThreadAreFreedOnAnother) {
    std::vector<FrameData*> frames;
    std::thread loader([&] {
        RecordArena arena;
        frames = makeFrames(kRecords);
    });
    loader.join();
    expectIntact(frames);
    // Freed from two threads at once, half each.
    std::thread other([&] {
        for (size_t i = 0; i < frames.size(); i += 2) frames[i]->release();
    });
    for (size_t i = 1; i < frames.size(); i += 2) frames[i]->release();
    other.join();
}

TEST(RecordArenaTest, NestedArenasAndTheHeapServeInTurn) {
    std::vector<FrameData*> frames = makeFrames(3);
    {
        RecordArena outer;
        std::vector<FrameData*> more = makeFrames(3);
        {
            RecordArena inner;
            const std::vector<FrameData*> innermost = makeFrames(3);
            frames.insert(frames.end(), innermost.begin(), innermost.end());
        }
        frames.insert(frames.end(), more.begin(), more.end());
        // The factories' allocation, which returns null rather than throw.
        frames.push_back(new (std::nothrow) FrameData());
    }
    frames.push_back(new FrameData());
    for (FrameData* frame : frames) frame->copy(frames.front());
    releaseAll(frames);
}

} // namespace
} // namespace kite::studio::test
