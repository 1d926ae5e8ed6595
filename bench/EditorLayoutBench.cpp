// A 500-widget layout (nested layouts, buttons, images, texts) read from JSON and from binary,
// each beside the same tree built by code with the same setters (the floor); the JSON parse
// alone is printed too. Then 100 animated tracks per frame beside the same eased moves run as
// actions of their own (the floor); each side's frames are timed with the other side's 100 moving
// widgets paused, the pause left out of the time. The former figure (WithPauses, no target) timed
// in the pause and resume of the other side's whole tree: 500 widgets for the candidate, 100 for
// the floor.
#include "HeadlessTarget.h"
#include "PairedRounds.h"
#include "Targets.h"
#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "document/Json.h"
#include "editor/ActionManagerEx.h"
#include "editor/ActionObject.h"
#include "editor/GUIReader.h"
#include "support/StudioBinaryWriter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 20;
constexpr int kPerKind = 8;
constexpr int kWidgets = kGroups * (1 + 3 * kPerKind);

std::string widgetJson(const char* classname, int tag, const std::string& extra) {
    return std::string(R"({"classname": ")") + classname + R"(", "options": {"name": "w)" +
           std::to_string(tag) + R"(", "tag": )" + std::to_string(tag) + R"(, "actiontag": )" +
           std::to_string(tag) + R"(, "x": 5, "y": 6, "width": 40, "height": 20, "ignoreSize": false)" +
           extra + "}}";
}

std::string layoutJson() {
    std::string json = R"({"version": "1.2.0.0", "designWidth": 480, "designHeight": 320, "widgetTree": {)"
                       R"("classname": "Panel", "options": {"width": 480, "height": 320}, "children": [)";
    int tag = 1;
    for (int g = 0; g < kGroups; ++g) {
        if (g) json += ",";
        json +=
            R"({"classname": "Panel", "options": {"name": "group", "width": 200, "height": 100}, "children": [)";
        for (int i = 0; i < kPerKind; ++i) {
            if (i) json += ",";
            json += widgetJson("Button", tag++, R"(, "text": "OK")") + ",";
            json += widgetJson("ImageView", tag++, "") + ",";
            json += widgetJson("Text", tag++, R"(, "text": "label")");
        }
        json += "]}";
    }
    return json + "]}}";
}

void setCommon(kite::ui::Widget* w, int tag) {
    w->ignoreContentAdaptWithSize(false);
    w->setName("w" + std::to_string(tag));
    w->setTag(tag);
    w->setActionTag(tag);
    w->setContentSize(kite::Size(40, 20));
    w->setPosition(kite::Vec2(5, 6));
    w->setScaleX(1);
    w->setScaleY(1);
    w->setColor(kite::Color3B(255, 255, 255));
}

kite::ui::Widget* layoutByCode() {
    auto* root = kite::ui::Layout::create();
    root->setContentSize(kite::Size(480, 320));
    int tag = 1;
    for (int g = 0; g < kGroups; ++g) {
        auto* group = kite::ui::Layout::create();
        group->setName("group");
        group->setContentSize(kite::Size(200, 100));
        for (int i = 0; i < kPerKind; ++i) {
            auto* button = kite::ui::Button::create();
            setCommon(button, tag++);
            button->setTitleText("OK");
            button->setTitleFontSize(14);
            button->setTitleFontName("微软雅黑");
            group->addChild(button);
            auto* image = kite::ui::ImageView::create();
            setCommon(image, tag++);
            group->addChild(image);
            auto* text = kite::ui::Text::create();
            setCommon(text, tag++);
            text->setString("label");
            text->setFontSize(20);
            text->setFontName("微软雅黑");
            group->addChild(text);
        }
        root->addChild(group);
    }
    return root;
}

std::string writeFile(const std::string& name, const std::string& text) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Nodes under and including `node`.
int treeSize(const kite::Node* node) {
    int size = 1;
    for (const kite::Node* child : node->getChildren()) size += treeSize(child);
    return size;
}

void runLayout(benchmark::State& state, bool binary) {
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string json = layoutJson();
    const std::vector<unsigned char> image = kite::test::studioBinaryFromJson(json, false);
    const std::string path = binary
                                 ? writeFile("kite-bench-layout.csb", std::string(image.begin(), image.end()))
                                 : writeFile("kite-bench-layout.json", json);
    auto* reader = kite::studio::GUIReader::getInstance();
    // The reader must build the whole tree the code builds, or the figure times less work.
    {
        kite::AutoreleasePool pool;
        const kite::ui::Widget* read =
            binary ? reader->widgetFromBinaryFile(path.c_str()) : reader->widgetFromJsonFile(path.c_str());
        const int expected = treeSize(layoutByCode());
        if (!read || treeSize(read) != expected) {
            const std::string error = "the layout read has " + std::to_string(read ? treeSize(read) : 0) +
                                      " nodes, the code's " + std::to_string(expected);
            return state.SkipWithError(error.c_str());
        }
    }
    kite::bench::PairedRounds rounds(
        [&] {
            return kite::bench::threadCpuSecondsInPool([&] {
                auto* root = binary ? reader->widgetFromBinaryFile(path.c_str())
                                    : reader->widgetFromJsonFile(path.c_str());
                benchmark::DoNotOptimize(root);
            });
        },
        [&] {
            return kite::bench::threadCpuSecondsInPool([&] { benchmark::DoNotOptimize(layoutByCode()); });
        });
    rounds.run(state, kWidgets);
    if (!binary) {
        std::vector<double> parses;
        for (int i = 0; i < 20; ++i)
            parses.push_back(kite::bench::threadCpuSecondsInPool([&] {
                rapidjson::Document document;
                kite::studio::parseJson(document, json);
            }));
        state.counters["parse_ns_per_item"] = kite::bench::median(parses) * 1e9 / kWidgets;
    }
    kite::studio::ActionManagerEx::destroyInstance();
}

void BM_EditorLayoutFromJson(benchmark::State& state) {
    runLayout(state, false);
}
void BM_EditorLayoutFromBinary(benchmark::State& state) {
    runLayout(state, true);
}
BENCHMARK(BM_EditorLayoutFromJson)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorLayoutFromBinary)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kTracks = 100;
// Frames a step: long enough that a burst of load on the machine lands in few rounds. Each side's
// widgets move only in its own steps: 20 s of the 60 s moves over the 20 rounds.
constexpr int kFramesPerStep = 30;
// The former figure's frames a step.
constexpr int kFramesPerStepWithPauses = 10;

std::string animatedJson() {
    std::string json =
        R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel", "options": {"width": 480,
        "height": 320}, "children": [)";
    for (int i = 1; i <= kTracks; ++i) json += (i > 1 ? "," : "") + widgetJson("ImageView", i, "");
    json +=
        R"(]}, "animation": {"actionlist": [{"name": "all", "loop": true, "unittime": 0.1, "actionnodelist": [)";
    for (int i = 1; i <= kTracks; ++i)
        json += std::string(i > 1 ? "," : "") + R"({"ActionTag": )" + std::to_string(i) +
                R"(, "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0},
                   {"frameid": 600, "positionx": 300, "positiony": 200, "tweenType": 2}]})";
    return json + "]}]}}";
}

// The animated layout playing its animation beside the code-built tree whose first kTracks widgets
// run the same eased moves as actions of their own.
struct AnimatedTracks {
    AnimatedTracks() {
        const std::string path = writeFile("kite-bench-animated.json", animatedJson());
        animated = kite::studio::GUIReader::getInstance()->widgetFromJsonFile(path.c_str());
        direct = layoutByCode();
        animated->retain();
        direct->retain();
        animated->onEnter();
        direct->onEnter();
        kite::studio::ActionManagerEx::getInstance()->playActionByName("kite-bench-animated.json", "all");
        for (kite::Node* widget : animated->getChildren()) animatedWidgets.push_back(widget);
        for (kite::Node* child : direct->getChildren()) {
            for (kite::Node* widget : child->getChildren()) {
                if (movedWidgets.size() == kTracks) break;
                widget->runAction(
                    kite::EaseSineOut::create(kite::MoveTo::create(60.0f, kite::Vec2(300, 200))));
                movedWidgets.push_back(widget);
            }
        }
    }
    ~AnimatedTracks() {
        kite::studio::ActionManagerEx::destroyInstance();
        // The moves would keep their widgets (and the action pass's entries) alive past the run.
        for (kite::Node* widget : movedWidgets) widget->stopAllActions();
        animated->onExit();
        direct->onExit();
        animated->release();
        direct->release();
    }
    AnimatedTracks(const AnimatedTracks&) = delete;
    AnimatedTracks& operator=(const AnimatedTracks&) = delete;

    // The scheduler's frames: the action pass and the animation's own per-frame check.
    void animationFrames(int frames) const {
        for (int i = 0; i < frames; ++i) scheduler->update(1.0f / 60.0f);
    }
    // The action pass alone.
    void directFrames(int frames) const {
        for (int i = 0; i < frames; ++i) actions->update(1.0f / 60.0f);
    }
    // The first widget of each side has left its start on the way to x = 300.
    bool bothMoved() const {
        return animatedWidgets.front()->getPosition().x > 1 && movedWidgets.front()->getPosition().x > 6;
    }

    kite::ui::Widget* animated = nullptr;
    kite::ui::Widget* direct = nullptr;
    std::vector<kite::Node*> animatedWidgets; // the animation's tracks' widgets
    std::vector<kite::Node*> movedWidgets;    // the code-built widgets with moves of their own
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    kite::ActionManager* actions = kite::Director::getInstance()->getActionManager();
};

// Seconds of `frames` with the actions of `paused` paused; the pause and resume are left out of
// the time, and each side pauses as many widgets as the other.
template <typename Frames>
double framesWithPaused(const AnimatedTracks& tracks, const std::vector<kite::Node*>& paused,
                        Frames&& frames) {
    for (kite::Node* widget : paused) tracks.actions->pauseTarget(widget);
    const double seconds = kite::bench::threadCpuSecondsInPool(frames);
    for (kite::Node* widget : paused) tracks.actions->resumeTarget(widget);
    return seconds;
}

// Paired rounds of the two steps, each given the tracks.
template <typename Candidate, typename Floor>
void runTracks(benchmark::State& state, int frames, Candidate candidate, Floor floor) {
    static kite::bench::HeadlessTarget target{480, 320};
    if (!target.use()) return state.SkipWithError("no GL context");
    kite::AutoreleasePool pool;
    AnimatedTracks tracks;
    kite::bench::PairedRounds rounds([&] { return candidate(tracks); }, [&] { return floor(tracks); });
    rounds.run(state, kTracks * frames);
    if (!state.error_occurred() && !tracks.bothMoved()) state.SkipWithError("a side's widgets did not move");
}

void BM_EditorAnimationTracksPerFrame(benchmark::State& state) {
    runTracks(
        state, kFramesPerStep,
        [](const AnimatedTracks& t) {
            return framesWithPaused(t, t.movedWidgets, [&] { t.animationFrames(kFramesPerStep); });
        },
        [](const AnimatedTracks& t) {
            return framesWithPaused(t, t.animatedWidgets, [&] { t.directFrames(kFramesPerStep); });
        });
}
BENCHMARK(BM_EditorAnimationTracksPerFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The former figure, without a target: each side's time also held the pause and resume of the
// other side's tree, which charged the candidate the 500 widgets of the code-built tree and the
// floor only the 100 of the animated one.
void BM_EditorAnimationTracksPerFrameWithPauses(benchmark::State& state) {
    runTracks(
        state, kFramesPerStepWithPauses,
        [](const AnimatedTracks& t) {
            return kite::bench::threadCpuSecondsInPool([&] {
                t.direct->onExit();
                t.animationFrames(kFramesPerStepWithPauses);
                t.direct->onEnter();
            });
        },
        [](const AnimatedTracks& t) {
            return kite::bench::threadCpuSecondsInPool([&] {
                t.animated->onExit();
                t.directFrames(kFramesPerStepWithPauses);
                t.animated->onEnter();
            });
        });
}
BENCHMARK(BM_EditorAnimationTracksPerFrameWithPauses)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

const bool kTargets =
    kite::bench::addRatioTarget({"BM_EditorLayoutFromJson/iterations:10/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget({"BM_EditorLayoutFromBinary/iterations:10/manual_time", "", 1.2, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_EditorAnimationTracksPerFrame/iterations:20/manual_time", "", 1.2, 0, true});

} // namespace
