#pragma once

#include "WidgetSceneFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace kite::test {

// Receives the target-selector form of the events as "selector:CODE".
class SelectorProbe : public Ref {
public:
    explicit SelectorProbe(std::vector<std::string>* log) : _log(log) {}
    void onEvent(Ref*, int code) { _log->push_back("selector:" + std::to_string(code)); }

private:
    std::vector<std::string>* _log;
};

// A widget scene stepped in frames of 1/64 s (exact in binary), with a log of events stamped
// with the frame they came in.
class ScrollingScene : public WidgetScene {
protected:
    static constexpr float kStep = 1.0f / 64.0f;

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            stepper.step(kStep);
        }
    }
    // Frames until the predicate holds (at most `limit`); the number of frames run.
    template <typename Predicate>
    int framesUntil(Predicate done, int limit = 400) {
        int run = 0;
        while (!done() && run < limit) {
            frames(1);
            ++run;
        }
        return run;
    }
    void note(int code) { events.emplace_back(frame, code); }
    // The events of one code, as the frames they came in.
    std::vector<int> framesOf(int code) const {
        std::vector<int> found;
        for (const auto& [at, c] : events)
            if (c == code) found.push_back(at);
        return found;
    }
    std::vector<int> codes() const {
        std::vector<int> found;
        for (const auto& entry : events) found.push_back(entry.second);
        return found;
    }

    int frame = 0;
    std::vector<std::pair<int, int>> events;
};

} // namespace kite::test
