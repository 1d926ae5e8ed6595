/*
 * Animates one widget from keyframes kept in a separate list for each kind of value. The init
 * methods read frames from JSON or the binary tree, then bind the widget by its action tag. From
 * there two paths lead on: rebuildAction chains each list into a sequence, and play runs them
 * together, while updateToFrameByTime places the widget at a single moment without running
 * anything. Frames must be added before setUnitTime or rebuildAction, and in rising index order
 * within a kind, as nothing here sorts them.
 */
#include "editor/ActionNode.h"

#include "actions/RetainedSlot.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "core/Node.h"
#include "editor/DocumentPath.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetReader.h"
#include "ui/UIHelper.h"
#include "ui/Widget.h"

#include <climits>

namespace kite::studio {

namespace {

// Makes a frame with the fields shared by every kind. It is autoreleased, so it lives on only if
// addFrame retains it.
template <typename T>
T* newFrame(int index, int tweenType, const std::vector<float>& parameters) {
    T* frame = new T();
    frame->autorelease();
    frame->setFrameIndex(index);
    frame->setTweenType(tweenType);
    frame->setTweenParameters(parameters);
    return frame;
}

} // namespace

ActionNode::ActionNode() = default;

ActionNode::~ActionNode() {
    dropActions();
    for (auto& list : _frames)
        for (ActionFrame* frame : list) frame->release();
}

// Lets go of the built actions without stopping them. Since stop() finds the running action
// through _played, a playing animation has to be stopped before this is called.
void ActionNode::dropActions() {
    assignRetained(_played, static_cast<FiniteTimeAction*>(nullptr));
    assignRetained(_timeline, static_cast<FiniteTimeAction*>(nullptr));
    assignRetained(_spawn, static_cast<Spawn*>(nullptr));
}

// Retains the frame until the destructor releases it, and appends it to the list of its kind. The
// order of the calls becomes the order of the steps.
void ActionNode::addFrame(ActionFrame* frame) {
    if (frame == nullptr) return;
    frame->retain();
    _frames[static_cast<size_t>(frame->getFrameType())].push_back(frame);
}

// Durations are worked out when the actions are built, so a new unit time has no effect on
// playback until they are rebuilt.
void ActionNode::setUnitTime(float time) {
    _unitTime = time;
    rebuildAction();
}

// Looks only at the first frame of each kind, relying on the rising order. With move frames 5 to
// 20 and fade frames 0 to 30, the start is 0 and getEndFrameIndex gives 30. Without frames both
// give 0.
int ActionNode::getStartFrameIndex() const {
    int start = INT_MAX;
    bool any = false;
    for (const auto& list : _frames) {
        if (list.empty()) continue;
        any = true;
        start = std::min(start, list.front()->getFrameIndex());
    }
    return any ? start : 0;
}

int ActionNode::getEndFrameIndex() const {
    int end = -1;
    bool any = false;
    for (const auto& list : _frames) {
        if (list.empty()) continue;
        any = true;
        end = std::max(end, list.back()->getFrameIndex());
    }
    return any ? end : 0;
}

// One JSON entry may yield several frames, one for each kind whose first key is present:
// "positionx" and "opacity" together give a move frame and a fade frame with the same index. An
// entry with "positiony" but no "positionx" gives no move frame.
void ActionNode::initWithDictionary(const rapidjson::Value& dictionary, Ref* root) {
    DictionaryHelper* d = dict();
    _actionTag = d->getIntValue(dictionary, "ActionTag", 0);
    int count = d->getArrayCount(dictionary, "actionframelist", 0);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& f =
            d->getDictionaryFromArray(dictionary, "actionframelist", static_cast<unsigned>(i));
        int index = d->getIntValue(f, "frameid", 0);
        int tweenType = d->getIntValue(f, "tweenType", 0);
        std::vector<float> parameters;
        int parameterCount = d->getArrayCount(f, "tweenParameter", 0);
        for (int k = 0; k < parameterCount; ++k)
            parameters.push_back(
                d->getFloatValueFromArray(f, "tweenParameter", static_cast<unsigned>(k), 0.0f));
        if (d->checkObjectExist(f, "positionx")) {
            auto* frame = newFrame<ActionMoveFrame>(index, tweenType, parameters);
            frame->setPosition(Vec2(d->getFloatValue(f, "positionx"), d->getFloatValue(f, "positiony")));
            addFrame(frame);
        }
        if (d->checkObjectExist(f, "scalex")) {
            auto* frame = newFrame<ActionScaleFrame>(index, tweenType, parameters);
            frame->setScaleX(d->getFloatValue(f, "scalex"));
            frame->setScaleY(d->getFloatValue(f, "scaley"));
            addFrame(frame);
        }
        if (d->checkObjectExist(f, "rotation")) {
            auto* frame = newFrame<ActionRotationFrame>(index, tweenType, parameters);
            frame->setRotation(d->getFloatValue(f, "rotation"));
            addFrame(frame);
        }
        if (d->checkObjectExist(f, "opacity")) {
            auto* frame = newFrame<ActionFadeFrame>(index, tweenType, parameters);
            frame->setOpacity(d->getIntValue(f, "opacity"));
            addFrame(frame);
        }
        if (d->checkObjectExist(f, "colorr")) {
            auto* frame = newFrame<ActionTintFrame>(index, tweenType, parameters);
            frame->setColor(Color3B(low8(d->getIntValue(f, "colorr")), low8(d->getIntValue(f, "colorg")),
                                    low8(d->getIntValue(f, "colorb"))));
            addFrame(frame);
        }
    }
    // Comes after the tag was read, because the widget is looked up by it.
    bindToRoot(root);
}

// Builds the same frames as the JSON reader, but takes the entries in the order they are stored
// instead of looking them up by key.
void ActionNode::initWithBinary(const StudioBinaryLoader* loader, const stExpStudioNode* node, Ref* root) {
    const stExpStudioNode* frameList = nullptr;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (e.key == "ActionTag") {
            _actionTag = binaryInt(e.value.c_str());
        } else if (e.key == "actionframelist") {
            // Only remembered here and walked after the loop; if the key is repeated, the last
            // list is used.
            frameList = e.node;
        }
    });
    // Values wait in these locals until the key that completes a frame arrives, so the stored
    // order matters. "frameid", "tweenType" and "tweenParameter" must precede the values they
    // apply to, "positionx" must precede "positiony", "scalex" must precede "scaley", and blue and
    // green must precede red. The locals start afresh for each entry, so nothing carries over from
    // the frame before.
    forEachBinaryEntry(loader, frameList, [&](const BinaryEntry& entry) {
        int index = 0;
        int tweenType = 0;
        std::vector<float> parameters;
        float x = 0.0f;
        float scaleX = 0.0f;
        int green = 255;
        int blue = 255;
        forEachBinaryEntry(loader, entry.node, [&](const BinaryEntry& e) {
            const std::string_view key = e.key;
            if (key == "frameid") {
                index = binaryInt(e.value.c_str());
            } else if (key == "tweenType") {
                tweenType = binaryInt(e.value.c_str());
            } else if (key == "tweenParameter") {
                // A repeated key replaces the earlier parameters rather than adding to them.
                parameters.clear();
                forEachBinaryEntry(loader, e.node, [&](const BinaryEntry& p) {
                    parameters.push_back(binaryFloat(p.value.c_str()));
                });
            } else if (key == "positionx") {
                x = binaryFloat(e.value.c_str());
            } else if (key == "positiony") {
                // The y value completes the move frame; an "x" not seen by now counts as 0.
                auto* frame = newFrame<ActionMoveFrame>(index, tweenType, parameters);
                frame->setPosition(Vec2(x, binaryFloat(e.value.c_str())));
                addFrame(frame);
            } else if (key == "scalex") {
                scaleX = binaryFloat(e.value.c_str());
            } else if (key == "scaley") {
                auto* frame = newFrame<ActionScaleFrame>(index, tweenType, parameters);
                frame->setScaleX(scaleX);
                frame->setScaleY(binaryFloat(e.value.c_str()));
                addFrame(frame);
            } else if (key == "rotation") {
                auto* frame = newFrame<ActionRotationFrame>(index, tweenType, parameters);
                frame->setRotation(binaryFloat(e.value.c_str()));
                addFrame(frame);
            } else if (key == "opacity") {
                auto* frame = newFrame<ActionFadeFrame>(index, tweenType, parameters);
                frame->setOpacity(binaryInt(e.value.c_str()));
                addFrame(frame);
            } else if (key == "colorb") {
                blue = binaryInt(e.value.c_str());
            } else if (key == "colorg") {
                green = binaryInt(e.value.c_str());
            } else if (key == "colorr") {
                // Red comes last and completes the tint; green or blue that was not given stays at
                // 255.
                auto* frame = newFrame<ActionTintFrame>(index, tweenType, parameters);
                frame->setColor(Color3B(low8(binaryInt(e.value.c_str())), low8(green), low8(blue)));
                addFrame(frame);
            }
        });
    });
    bindToRoot(root);
}

// If the root is no widget or no widget carries the tag, the target is left as it was. Without a
// target, the methods that build, play or apply actions do nothing.
void ActionNode::bindToRoot(Ref* root) {
    auto* widget = dynamic_cast<ui::Widget*>(root);
    if (widget == nullptr) return;
    if (ui::Widget* target = ui::Helper::seekActionWidgetByActionTag(widget, _actionTag))
        _target.reset(target);
}

Node* ActionNode::getTargetNode() const {
    return _target.get();
}

// Each step runs from one frame to the next, so frames 0, 10 and 25 at a unit time of 0.1 give
// steps of 1.0 and 1.5 seconds. The first frame only marks where the first step begins: its value
// is not set, and a kind with a single frame adds nothing to the timeline. Rotation steps use the
// absolute form here, as no start frame is passed.
Spawn* ActionNode::rebuildAction() {
    // Returns before the old actions are dropped, so without a target they stay as they are.
    if (getTargetNode() == nullptr) return nullptr;
    Vector<FiniteTimeAction*> sequences;
    for (const auto& list : _frames) {
        Vector<FiniteTimeAction*> steps;
        for (size_t i = 1; i < list.size(); ++i) {
            float duration =
                static_cast<float>(list[i]->getFrameIndex() - list[i - 1]->getFrameIndex()) * _unitTime;
            if (ActionInterval* action = list[i]->getAction(duration)) steps.pushBack(action);
        }
        if (!steps.empty()) sequences.pushBack(Sequence::create(steps));
    }
    // Done before the empty check, so that play() can't run an outdated timeline when no steps are
    // left.
    dropActions();
    if (sequences.empty()) return nullptr;
    assignRetained(_spawn, Spawn::create(sequences));
    // A lone kind's sequence runs alone: the spawn would only pair it with an empty action.
    assignRetained(_timeline, sequences.size() == 1 ? sequences.at(0) : _spawn);
    // The spawn is returned even when the lone sequence is what will be played.
    return _spawn;
}

void ActionNode::play() {
    if (getTargetNode() == nullptr || _timeline == nullptr) return;
    // Run as it is, at once: the kinds' sequences start their steps at their first update, not
    // when they start, so nothing moves before the first frame.
    assignRetained(_played, _timeline);
    runOnTarget();
}

void ActionNode::runOnTarget() {
    Node* node = getTargetNode();
    if (node != nullptr && _played != nullptr) node->runAction(_played);
}

// Keeps _played, so isDone can still ask it afterwards.
void ActionNode::stop() {
    Node* node = getTargetNode();
    if (node != nullptr && _played != nullptr) node->stopAction(_played);
}

// Having nothing played, or no target, counts as done, so that a caller waiting for the end isn't
// held up.
bool ActionNode::isDone() const {
    if (_played == nullptr || getTargetNode() == nullptr) return true;
    return _played->isDone();
}

// Handles each kind by itself, taking its first frame at or after the time. Before its first
// frame, a kind shows that frame's value; after its last one, it is left untouched.
bool ActionNode::updateToFrameByTime(float time) {
    bool found = false;
    for (const auto& list : _frames) {
        for (size_t i = 0; i < list.size(); ++i) {
            ActionFrame* frame = list[i];
            float frameTime = static_cast<float>(frame->getFrameIndex()) * _unitTime;
            // An exact match holds for times computed the same way, as index times unit time. One
            // that is slightly off falls between two frames below and gives nearly the same
            // picture.
            if (frameTime == time) {
                applyFrame(1.0f, 1.0f, nullptr, frame);
                found = true;
                break;
            }
            if (frameTime > time) {
                if (i == 0) {
                    applyFrame(1.0f, 1.0f, nullptr, frame);
                    found = false;
                } else {
                    ActionFrame* previous = list[i - 1];
                    float duration =
                        static_cast<float>(frame->getFrameIndex() - previous->getFrameIndex()) * _unitTime;
                    float elapsed = time - static_cast<float>(previous->getFrameIndex()) * _unitTime;
                    // The earlier frame is put fully in place first, because the next action
                    // starts from whatever the node shows at that moment. Without it the result
                    // would depend on where the node was left by the last call.
                    applyFrame(duration, 1.0f, nullptr, previous);
                    // With frames 0 and 10, a unit time of 0.1 and a time of 0.25, the duration is
                    // 1.0 and the progress 0.25. The earlier frame is passed along so that
                    // rotation turns by the difference from it.
                    applyFrame(duration, duration > 0.0f ? elapsed / duration : 1.0f, previous, frame);
                    found = true;
                }
                break;
            }
        }
    }
    return found;
}

// Starts the action on the node and updates it once by hand; the node never runs it, so nothing
// goes on moving afterwards. A progress of 1 gives the frame's end state and makes the duration
// irrelevant, while values in between pass through the frame's ease.
void ActionNode::applyFrame(float duration, float progress, ActionFrame* from, ActionFrame* to) {
    if (to == nullptr) return;
    ActionInterval* action = to->getAction(duration, from);
    Node* node = getTargetNode();
    if (action == nullptr || node == nullptr) return;
    action->startWithTarget(node);
    action->update(progress);
}

} // namespace kite::studio
