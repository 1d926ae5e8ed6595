/*
 * Turns the text commands tap and swipe into simulated touches on the GL view. commandTouch splits
 * the line, checks the number of pieces and each coordinate, picks a touch id and queues the
 * touches for the main thread. A tap is one queued function; a swipe is a begin, a move about
 * every point along its longer axis, and an end at the exact target.
 */
#include "base/Scheduler.h"
#include "core/Console.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "math/DecimalText.h"

#include <cmath>
#include <ctime>
#include <random>
#include <sstream>

namespace kite {

namespace {

// Chooses which handler of the GL view queueTouch calls.
enum class TouchPhase { BEGIN, MOVE, END };

// Queues one touch of the phase at (x, y) for the main thread; nothing happens without a GL view.
void queueTouch(TouchPhase phase, intptr_t id, float x, float y) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread([phase, id, x, y] {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (view == nullptr) return;
        // The view's handlers take parallel arrays, here with one entry each.
        const intptr_t ids[] = {id};
        const float xs[] = {x};
        const float ys[] = {y};
        switch (phase) {
        case TouchPhase::BEGIN:
            view->handleTouchesBegin(1, ids, xs, ys);
            break;
        case TouchPhase::MOVE:
            view->handleTouchesMove(1, ids, xs, ys);
            break;
        case TouchPhase::END:
            view->handleTouchesEnd(1, ids, xs, ys);
            break;
        }
    });
}

intptr_t newTouchId() {
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    // minstd_rand yields 1 to 2147483646, so an id is never 0, the value _touchId has before the
    // first simulated touch.
    return static_cast<intptr_t>(generator());
}

float coordinate(const std::string& text) {
    // Callers check the text with isFloat first.
    return static_cast<float>(utils::atof(text.c_str()));
}

void sendInvalidArguments(int fd) {
    static const char message[] = "touch: invalid arguments.\n";
    consoleSend(fd, message, sizeof message - 1);
}

// One step of `step` towards `to` when the axis moves at all.
float stepTowards(float value, float from, float to, float step) {
    // When both ends are equal on an axis neither test holds, and the value stays exactly where it
    // is.
    if (from < to) return value + step;
    if (from > to) return value - step;
    return value;
}

} // namespace

std::vector<std::string> Console::split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::string piece;
    // "tap  1 2" with two spaces gives "tap", "", "1" and "2"; an empty text gives no pieces at
    // all.
    std::istringstream stream(text);
    while (std::getline(stream, piece, delimiter)) pieces.push_back(piece);
    return pieces;
}

bool Console::isFloat(const std::string& text) {
    std::istringstream stream(text);
    float value = 0.0f;
    // With noskipws a leading space fails the read. "1.5" is read up to the end of the text and
    // passes, while "1.5x" stops before the x and leaves the end flag unset.
    stream >> std::noskipws >> value;
    // Whole text consumed and parsed; overflow, "inf" and "nan" fail the extraction.
    return !stream.fail() && stream.eof();
}

void Console::commandTouch(int fd, const std::string& args) {
    if (args == "help" || args == "-h") {
        static const char help[] = "available touch directives:\n"
                                   "\ttap x y: simulate touch tap at (x,y)\n"
                                   "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
        consoleSend(fd, help, sizeof help - 1);
        return;
    }
    const std::vector<std::string> pieces = split(args, ' ');
    if (pieces.empty()) return;

    if (pieces[0] == "tap") {
        // An extra space between the values adds an empty piece, so the count no longer fits and
        // the tap is refused.
        if (pieces.size() != 3 || !isFloat(pieces[1]) || !isFloat(pieces[2])) {
            sendInvalidArguments(fd);
            return;
        }
        const float x = coordinate(pieces[1]);
        const float y = coordinate(pieces[2]);
        _touchId = newTouchId();
        // The queued function gets its own copy of the id, because a later command may change
        // _touchId before it runs.
        const intptr_t id = _touchId;
        Director::getInstance()->getScheduler()->performFunctionInMainThread([id, x, y] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (view == nullptr) return;
            const intptr_t ids[] = {id};
            const float xs[] = {x};
            const float ys[] = {y};
            // Begin and end share one queued function, so no other queued work comes between them.
            view->handleTouchesBegin(1, ids, xs, ys);
            view->handleTouchesEnd(1, ids, xs, ys);
        });
        return;
    }

    if (pieces[0] == "swipe") {
        if (pieces.size() != 5 || !isFloat(pieces[1]) || !isFloat(pieces[2]) || !isFloat(pieces[3]) ||
            !isFloat(pieces[4])) {
            sendInvalidArguments(fd);
            return;
        }
        const float x1 = coordinate(pieces[1]);
        const float y1 = coordinate(pieces[2]);
        const float x2 = coordinate(pieces[3]);
        const float y2 = coordinate(pieces[4]);
        const float dx = std::fabs(x1 - x2);
        const float dy = std::fabs(y1 - y2);
        // One queued move per point: a swipe longer than any screen would flood the queue, and
        // past 2^24 the float count-down would never end.
        if (!(std::max(dx, dy) <= static_cast<float>(kMaxSwipeSteps))) {
            sendInvalidArguments(fd);
            return;
        }
        _touchId = newTouchId();
        const intptr_t id = _touchId;
        queueTouch(TouchPhase::BEGIN, id, x1, y1);
        float x = x1;
        float y = y1;
        // The longer axis moves a full point per step and the other its share. From (0,0) to
        // (3,1), dx is 3 and dy / dx a third: the moves go to about (1,0.33) and (2,0.67).
        if (dx > dy) {
            for (float remaining = dx; remaining > 1; remaining -= 1) {
                x = stepTowards(x, x1, x2, 1.0f);
                y = stepTowards(y, y1, y2, dy / dx);
                queueTouch(TouchPhase::MOVE, id, x, y);
            }
        } else {
            // Equal distances come here with dx / dy = 1. When both are 0 the loop body does not
            // run, so nothing is divided by zero.
            for (float remaining = dy; remaining > 1; remaining -= 1) {
                y = stepTowards(y, y1, y2, 1.0f);
                x = stepTowards(x, x1, x2, dx / dy);
                queueTouch(TouchPhase::MOVE, id, x, y);
            }
        }
        // The loops stop at 1 or less remaining, and this touch covers the rest. It uses the given
        // target, so rounding collected over the steps does not shift the end point.
        queueTouch(TouchPhase::END, id, x2, y2);
    }
}

} // namespace kite
