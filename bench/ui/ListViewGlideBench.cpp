// A list view of 1,000 items (a picture and a title each) in a 400 x 640 view of a 1136 x 640
// headless target, gliding at constant speed (one update of 1/60 s, then visited and drawn), beside
// the same pictures and titles as plain sprites and labels moved by a loop every frame and drawn
// under one scissor box. Both sides are measured in interleaved rounds by the process's CPU time,
// GPU work waited for (PairedRounds.h). Target: at most 1.5 times.
#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"
#include "floors/WidgetFrames.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace list_view_glide_bench {

constexpr int kItems = 1000;
constexpr float kItemWidth = 400;
constexpr float kItemHeight = 40;
constexpr float kViewHeight = 640;
constexpr float kPictureSize = 32;
// Points a frame: the glide crosses the whole list in about 13 s of frames.
constexpr float kGlideSeconds = 10.0f;

const std::string& pictureFile() {
    static const std::string path = kite::bench::greyPicture(
        "kite-bench-list-item.png", static_cast<int>(kPictureSize), static_cast<int>(kPictureSize), 200);
    return path;
}

std::string title(int index) {
    return "Item " + std::to_string(index);
}

double frame(kite::Node* root, bool scissor) {
    return scissor
               ? kite::bench::timedFrame(root, static_cast<int>(kItemWidth), static_cast<int>(kViewHeight))
               : kite::bench::timedFrame(root);
}

// The list, gliding from the top to the bottom and jumping back to glide again.
struct GlidingList {
    GlidingList() {
        list = kite::ui::ListView::create();
        list->retain();
        list->setClippingType(kite::ui::Layout::ClippingType::SCISSOR);
        list->setContentSize(kite::Size(kItemWidth, kViewHeight));
        for (int i = 0; i < kItems; ++i) {
            kite::ui::Layout* item = kite::ui::Layout::create();
            item->setContentSize(kite::Size(kItemWidth, kItemHeight));
            kite::ui::ImageView* picture = kite::ui::ImageView::create(pictureFile());
            picture->setPosition(kite::Vec2(kPictureSize / 2, kItemHeight / 2));
            kite::ui::Text* text = kite::ui::Text::create(title(i), "", 20);
            text->setPosition(kite::Vec2(kItemWidth / 2, kItemHeight / 2));
            item->addChild(picture);
            item->addChild(text);
            list->pushBackCustomItem(item);
        }
        list->onEnter();
        frame(list, false); // lays the items out
        restart();
    }
    ~GlidingList() {
        list->onExit();
        list->release();
    }
    void restart() {
        list->jumpToTop();
        list->scrollToBottom(kGlideSeconds, false);
    }
    double step() {
        if (!list->isAutoScrolling()) restart();
        const double start = kite::bench::processCpuSeconds();
        list->update(kite::bench::kFrameSeconds);
        const double moved = kite::bench::processCpuSeconds() - start;
        return moved + frame(list, false);
    }

    kite::ui::ListView* list = nullptr;
};

// The same pictures and titles moved by a loop at the glide's speed.
struct MovedByLoop {
    MovedByLoop() {
        root = kite::Node::create();
        root->retain();
        for (int i = 0; i < kItems; ++i) {
            kite::Sprite* sprite = kite::Sprite::create(pictureFile());
            kite::Label* label = kite::Label::createWithSystemFont(title(i), "", 20);
            root->addChild(sprite);
            root->addChild(label);
            sprites.push_back(sprite);
            labels.push_back(label);
        }
        root->onEnter();
    }
    ~MovedByLoop() {
        root->onExit();
        root->release();
    }
    double step() {
        const double start = kite::bench::processCpuSeconds();
        const float travel = kItems * kItemHeight - kViewHeight;
        offset += travel / kGlideSeconds * kite::bench::kFrameSeconds;
        if (offset > travel) offset = 0;
        for (int i = 0; i < kItems; ++i) {
            const float centre = kViewHeight - kItemHeight * (static_cast<float>(i) + 0.5f) + offset;
            sprites[static_cast<size_t>(i)]->setPosition(kite::Vec2(kPictureSize / 2, centre));
            labels[static_cast<size_t>(i)]->setPosition(kite::Vec2(kItemWidth / 2, centre));
        }
        const double moved = kite::bench::processCpuSeconds() - start;
        return moved + frame(root, true);
    }

    kite::Node* root = nullptr;
    std::vector<kite::Sprite*> sprites;
    std::vector<kite::Label*> labels;
    float offset = 0;
};

void BM_ListViewGlideVsMovedByLoop(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    if (pictureFile().empty()) return state.SkipWithError("cannot write the item picture");
    GlidingList list;
    MovedByLoop loop;
    list.step();
    loop.step();
    kite::bench::PairedRounds rounds([&] { return list.step(); }, [&] { return loop.step(); });
    rounds.run(state, kItems);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_ListViewGlideVsMovedByLoop)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kListViewGlideTargets = kite::bench::addRatioTarget(
    {"BM_ListViewGlideVsMovedByLoop/iterations:60/manual_time", "", 1.5, 0, true});

} // namespace list_view_glide_bench
