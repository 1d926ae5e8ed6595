// Widgets in a 1136 x 640 headless target: a VBox of 1,000 buttons (a picture and a title each)
// resized every frame, so that it lays its buttons out again, then visited and drawn, beside the
// same sprites (each button's picture and its two hidden ones) and 1,000 labels placed by a plain
// loop, visited and drawn. Both sides are
// measured in interleaved rounds by the process's CPU time, GPU work waited for (PairedRounds.h).
// Target: at most 1.5 times.
#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"
#include "floors/WidgetFrames.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "ui/Boxes.h"
#include "ui/Button.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace widget_layout_bench {

constexpr int kButtons = 1000;
constexpr float kButtonWidth = 40;
constexpr float kButtonHeight = 12;
constexpr float kColumnWidth = 200;

// A 40 x 12 grey picture written once.
const std::string& pictureFile() {
    static const std::string path = kite::bench::greyPicture(
        "kite-bench-button.png", static_cast<int>(kButtonWidth), static_cast<int>(kButtonHeight), 128);
    return path;
}

std::string title(int index) {
    return "Button " + std::to_string(index);
}

double frame(kite::Node* root) {
    return kite::bench::timedFrame(root);
}

// The buttons in a VBox whose height changes every frame.
struct ButtonColumn {
    ButtonColumn() {
        box = kite::ui::VBox::create();
        box->retain();
        box->setAnchorPoint(kite::Vec2::ZERO);
        box->setContentSize(kite::Size(kColumnWidth, kButtons * kButtonHeight));
        for (int i = 0; i < kButtons; ++i) {
            kite::ui::Button* button = kite::ui::Button::create(pictureFile());
            button->setTitleText(title(i));
            box->addChild(button);
        }
        box->onEnter();
    }
    ~ButtonColumn() {
        box->onExit();
        box->release();
    }
    double step() {
        grow = !grow;
        box->setContentSize(kite::Size(kColumnWidth, kButtons * kButtonHeight + (grow ? 1.0f : 0.0f)));
        return frame(box);
    }

    kite::ui::VBox* box = nullptr;
    bool grow = false;
};

// The same pictures and titles as plain sprites and labels, placed by a loop every frame.
struct PlacedByLoop {
    PlacedByLoop() {
        root = kite::Node::create();
        root->retain();
        for (int i = 0; i < kButtons; ++i) {
            kite::Sprite* sprite = kite::Sprite::create(pictureFile());
            kite::Label* label = kite::Label::create(); // the buttons' title label
            label->setString(title(i));
            root->addChild(sprite);
            root->addChild(label);
            // A button's hidden pressed and disabled pictures.
            for (int hidden = 0; hidden < 2; ++hidden) {
                kite::Sprite* picture = kite::Sprite::create();
                picture->setVisible(false);
                root->addChild(picture);
            }
            sprites.push_back(sprite);
            labels.push_back(label);
        }
        root->onEnter();
    }
    ~PlacedByLoop() {
        root->onExit();
        root->release();
    }
    double step() {
        grow = !grow;
        float top = kButtons * kButtonHeight + (grow ? 1.0f : 0.0f);
        for (int i = 0; i < kButtons; ++i) {
            kite::Vec2 centre(kButtonWidth / 2,
                              top - kButtonHeight * static_cast<float>(i) - kButtonHeight / 2);
            sprites[static_cast<size_t>(i)]->setPosition(centre);
            labels[static_cast<size_t>(i)]->setPosition(centre);
        }
        return frame(root);
    }

    kite::Node* root = nullptr;
    std::vector<kite::Sprite*> sprites;
    std::vector<kite::Label*> labels;
    bool grow = false;
};

void BM_VBoxOfButtonsResizedVsPlacedByLoop(benchmark::State& state) {
    if (!kite::bench::frameTarget().use()) return state.SkipWithError("no headless GL context");
    if (pictureFile().empty()) return state.SkipWithError("cannot write the button picture");
    ButtonColumn column;
    PlacedByLoop loop;
    column.step();
    loop.step();
    kite::bench::PairedRounds rounds([&] { return column.step(); }, [&] { return loop.step(); });
    rounds.run(state, kButtons);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_VBoxOfButtonsResizedVsPlacedByLoop)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool kWidgetLayoutTargets = kite::bench::addRatioTarget(
    {"BM_VBoxOfButtonsResizedVsPlacedByLoop/iterations:30/manual_time", "", 1.5, 0, true});

} // namespace widget_layout_bench
