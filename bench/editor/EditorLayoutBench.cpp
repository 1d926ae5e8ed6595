// A 500-widget layout (nested layouts, buttons, images, texts) read from JSON and from binary,
// each beside the same tree built by code with the same setters (the floor); the JSON parse
// alone is printed too. Then 100 animated tracks per frame beside the same eased moves run as
// actions of their own (the floor); each side's frames are timed with the other side's 100 moving
// widgets paused, the pause left out of the time. The former figure (WithPauses, no target) timed
// in the pause and resume of the other side's whole tree: 500 widgets for the candidate, 100 for
// the floor.
// The JSON reader gives a button or text whose options name no font the editor's font and size
// (and an unnamed widget the name "default"); the binary reader sets only what the file carries,
// so its buttons and texts keep their own fonts. The binary floor builds that tree: the JSON tree built by
// code re-renders every title and text twice more for fonts the binary tree never gets. Both readers' trees
// are checked against their floors' widget by widget; the binary read's time against the JSON tree's floor is
// still printed (json_tree_floor_ns_per_item, ratio_to_json_tree_floor), without a target.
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
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "kit/StudioBinaryWriter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace editor_layout_bench {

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

// The layout's tree; `jsonDefaults`: what the options leave out takes the JSON reader's values
// (the editor's fonts, the name "default", the tag 0).
kite::ui::Widget* layoutByCode(bool jsonDefaults = true) {
    auto* root = kite::ui::Layout::create();
    root->setContentSize(kite::Size(480, 320));
    if (jsonDefaults) {
        root->setName("default");
        root->setTag(0);
    }
    int tag = 1;
    for (int g = 0; g < kGroups; ++g) {
        auto* group = kite::ui::Layout::create();
        group->setName("group");
        group->setContentSize(kite::Size(200, 100));
        if (jsonDefaults) group->setTag(0);
        for (int i = 0; i < kPerKind; ++i) {
            auto* button = kite::ui::Button::create();
            setCommon(button, tag++);
            button->setTitleText("OK");
            if (jsonDefaults) {
                button->setTitleFontSize(14);
                button->setTitleFontName("微软雅黑");
            }
            group->addChild(button);
            auto* image = kite::ui::ImageView::create();
            setCommon(image, tag++);
            group->addChild(image);
            auto* text = kite::ui::Text::create();
            setCommon(text, tag++);
            text->setString("label");
            if (jsonDefaults) {
                text->setFontSize(20);
                text->setFontName("微软雅黑");
            }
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

// The first property in which the trees under `read` and `built` differ, or "" when none does.
std::string treeDifference(const kite::Node* read, const kite::Node* built, const std::string& at = "root") {
    const auto* a = dynamic_cast<const kite::ui::Widget*>(read);
    const auto* b = dynamic_cast<const kite::ui::Widget*>(built);
    if (!a || !b || typeid(*a) != typeid(*b)) return at + ": another class";
    std::string difference;
    const auto check = [&](const char* what, bool same) {
        if (!same && difference.empty()) difference = at + " (" + b->getName() + "): " + what;
    };
    check("name", a->getName() == b->getName());
    check("tag", a->getTag() == b->getTag());
    check("action tag", a->getActionTag() == b->getActionTag());
    check("position", a->getPosition() == b->getPosition());
    check("size", a->getContentSize().equals(b->getContentSize()));
    check("children", a->getChildrenCount() == b->getChildrenCount());
    if (const auto* button = dynamic_cast<const kite::ui::Button*>(b)) {
        const auto* other = static_cast<const kite::ui::Button*>(a);
        check("title", other->getTitleText() == button->getTitleText());
        check("title font", other->getTitleFontName() == button->getTitleFontName());
        check("title size", other->getTitleFontSize() == button->getTitleFontSize());
    }
    if (const auto* text = dynamic_cast<const kite::ui::Text*>(b)) {
        const auto* other = static_cast<const kite::ui::Text*>(a);
        check("text", other->getString() == text->getString());
        check("font", other->getFontName() == text->getFontName());
        check("font size", other->getFontSize() == text->getFontSize());
    }
    for (ssize_t i = 0; i < b->getChildrenCount() && difference.empty(); ++i)
        difference =
            treeDifference(a->getChildren().at(i), b->getChildren().at(i), at + "/" + std::to_string(i));
    return difference;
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
    const auto read = [&] {
        return binary ? reader->widgetFromBinaryFile(path.c_str()) : reader->widgetFromJsonFile(path.c_str());
    };
    // The binary reader leaves the widgets' own fonts (see the top of the file).
    const bool jsonDefaults = !binary;
    // The reader must build the tree the code builds, or the figure times other work.
    {
        kite::AutoreleasePool pool;
        const kite::ui::Widget* widget = read();
        const std::string difference =
            widget ? treeDifference(widget, layoutByCode(jsonDefaults)) : "no widget was read";
        if (!difference.empty()) {
            const std::string error = "the layout read differs from the code's: " + difference;
            return state.SkipWithError(error.c_str());
        }
    }
    kite::bench::PairedRounds rounds(
        [&] { return kite::bench::threadCpuSecondsInPool([&] { benchmark::DoNotOptimize(read()); }); },
        [&] {
            return kite::bench::threadCpuSecondsInPool(
                [&] { benchmark::DoNotOptimize(layoutByCode(jsonDefaults)); });
        });
    rounds.run(state, kWidgets);
    if (binary && !state.error_occurred()) {
        // The floor the binary read had before: the JSON reader's tree, fonts and all.
        std::vector<double> floors;
        for (int i = 0; i < 10; ++i)
            floors.push_back(
                kite::bench::threadCpuSecondsInPool([&] { benchmark::DoNotOptimize(layoutByCode()); }));
        const double floor = kite::bench::median(floors) * 1e9 / kWidgets;
        state.counters["json_tree_floor_ns_per_item"] = floor;
        state.counters["ratio_to_json_tree_floor"] = state.counters["ns_per_item"] / floor;
    }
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

const bool kEditorLayoutTargets =
    kite::bench::addRatioTarget({"BM_EditorLayoutFromJson/iterations:10/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget({"BM_EditorLayoutFromBinary/iterations:10/manual_time", "", 1.2, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_EditorAnimationTracksPerFrame/iterations:20/manual_time", "", 1.2, 0, true});

} // namespace editor_layout_bench
