#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "renderer/RenderHost.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kite {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class Texture2D;
class TextureCache;

// A wall-clock reading.
struct FrameTime {
    long seconds = 0;
    long microseconds = 0;
};

// Reads the current time into the record; false when the clock cannot be read.
using FrameClock = std::function<bool(FrameTime* now)>;

// The process-wide owner of the scene stack, the frame loop, the matrix stacks and the engine
// services that nodes reach through it. Scene-stack operations only name the next scene; the
// switch happens in the next drawn frame, after the scheduler tick and before the visit.
// Main thread only.
class Director : public Ref, public RenderHost {
public:
    // Names of the custom events the Director dispatches (the reset event is never dispatched
    // by the Director; listeners may subscribe to it).
    static const char* const EVENT_PROJECTION_CHANGED;
    static const char* const EVENT_AFTER_DRAW;
    static const char* const EVENT_AFTER_VISIT;
    static const char* const EVENT_AFTER_UPDATE;
    static const char* const EVENT_RESET;

    // Creates the Director (a DisplayLinkDirector) and runs init on first use.
    static Director* getInstance();
    // Whether a Director exists now; never creates one.
    static bool hasInstance();

    // Tells the scenes that drive the enter and exit calls of a scene change themselves (the
    // transitions, whose library registers the test); without one no scene does.
    using TransitionSceneTest = bool (*)(const Scene* scene);
    static void setTransitionSceneTest(TransitionSceneTest test);

    ~Director() override;

    virtual bool init();
    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One tick of the display link.
    virtual void mainLoop() = 0;

    // One frame: time step, scheduler tick, scene switch, visit, render.
    void drawScene();

    Scheduler* getScheduler() const override { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    TextureCache* getTextureCache() const override { return _textureCache; }
    Renderer* getRenderer() const override { return _renderer; }
    Console* getConsole() const { return _console; }
    GLView* getOpenGLView() const { return _openGLView; }
    // Retains the view, reads the driver's facts, sets the GL defaults and the window size
    // (the view's design resolution) and makes the renderer's GL objects.
    void setOpenGLView(GLView* view);

    // Where the time step comes from; an empty clock restores the wall clock. The new clock's
    // present time becomes the last update.
    void setFrameClock(FrameClock clock);

    // Runs in every drawn frame after the render, before the swap, while the frame is still in
    // the buffer (a screenshot reads it here). It does not go through the event dispatcher, so
    // it runs while a transition has the dispatcher disabled. An empty hook removes it; the hook
    // may replace or remove itself.
    using FrameRenderedHook = std::function<void()>;
    void setFrameRenderedHook(FrameRenderedHook hook) { _frameRenderedHook = std::move(hook); }

    // Scenes.
    // For the first scene only: pushScene, then startAnimation.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Removes the top scene; popping the last one ends the Director.
    void popScene();
    void popToRootScene();
    // Level 0 ends the Director; a level at or above the stack depth does nothing.
    void popToSceneStackLevel(int level);
    Scene* getRunningScene() const { return _runningScene; }
    // True while the scene stack holds a scene: one was run, pushed or put in place (drawn from
    // the next frame on) and not all were popped.
    bool hasScenes() const { return !_scenesStack.empty(); }
    // The scene the next frame switches to; null when none is pending.
    Scene* getNextScene() const { return _nextScene; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    // Whether the stack holds the scene (running, pending or waiting under the top).
    bool isSceneInStack(const Scene* scene) const;
    // Puts `replacement` (retained) where `scene` waits under the top of the stack, releasing
    // `scene` there: a scene that will not come back leaves one that stands for it.
    void replaceSceneUnderTop(Scene* scene, Scene* replacement);
    // Drawn after the running scene, outside any scene. Retained.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }
    // The next tick purges the Director instead of drawing.
    void end();

    // Timing.
    double getAnimationInterval() const override { return _animationInterval; }
    float getDeltaTime() const { return _deltaTime; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    unsigned int getTotalFrames() const override { return _totalFrames; }
    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    // Keeps drawing at 0.25 s intervals but stops ticking the scheduler.
    void pause();
    // Restores the interval saved by pause; the next time step is 0.
    void resume();
    bool isPaused() const { return _paused; }

    // Projection and matrices.
    void setProjection(Projection projection) override;
    Projection getProjection() const override { return _projection; }
    void setViewport();
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);

    void pushMatrix(MatrixStackType type);
    void popMatrix(MatrixStackType type);
    void loadIdentityMatrix(MatrixStackType type) override;
    void loadMatrix(MatrixStackType type, const Mat4& mat);
    // top = top x mat.
    void multiplyMatrix(MatrixStackType type, const Mat4& mat) override;
    // A copy of the top; an unknown kind gives the modelview top.
    Mat4 getMatrix(MatrixStackType type) const override;
    // Each stack holds only the identity afterwards.
    void resetMatrixStack() override;

    float getZEye() const;
    const Size& getWinSize() const override { return _winSizeInPoints; }
    // The window size in points; the GL view sets it to its design resolution size.
    void setWinSize(const Size& size) { _winSizeInPoints = size; }
    Size getWinSizeInPixels() const override;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Between UI points (origin top left) and GL points, through projection x modelview over
    // the window size; the point as given while the window has no area.
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const override { return _contentScaleFactor; }

    // Statistics.
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    // Builds the statistics labels anew at the visible origin (the GL view runs it when its design
    // resolution changes); nothing without a GL view.
    void createStatsLabel();
    bool isDisplayStats() const { return _displayStats; }

    // Drops what the caches hold that nobody uses.
    void purgeCachedData();

    // A cache of a library above this one: purgeCachedData runs its purge, purgeDirector its
    // release (after the texture loader ended), in the order the handlers were added.
    struct CacheHandler {
        void (*purge)(Director* director) = nullptr;
        void (*release)() = nullptr;
    };
    // Always true, so that a library can add its handler from a static initialiser.
    static bool addCacheHandler(const CacheHandler& handler);

    // Makes one statistics label: a node that is also a LabelProtocol, showing the text in the
    // glyph texture's cells (see core/StatsGlyphs.h), with one reference for the caller; null
    // when it cannot be made. Without a factory (the 2d library adds it) no statistics show.
    using StatsLabelFactory = Node* (*)(const char* text, Texture2D* glyphs);
    // Always true, as addCacheHandler.
    static bool setStatsLabelFactory(StatsLabelFactory factory);

protected:
    Director();

    // Tears everything down and releases the Director; run by the tick after end.
    void purgeDirector();
    // Exits the running scene and enters the next one when it is not running yet (a transition
    // enters the scene it hands over itself).
    void setNextScene();
    void calculateDeltaTime();
    void showStats();
    void setDefaultValues();
    bool readClock(FrameTime* now) const;
    void dispatchDirectorEvent(EventCustom* event);

    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<Mat4> _projectionMatrixStack;
    std::vector<Mat4> _textureMatrixStack;

    bool _purgeDirectorInNextLoop = false;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    EventCustom* _eventResetDirector = nullptr;

    float _deltaTime = 0.0f;
    GLView* _openGLView = nullptr;
    TextureCache* _textureCache = nullptr;
    double _animationInterval = 0.0;
    double _oldAnimationInterval = 0.0;

    bool _displayStats = false;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    Node* _FPSLabel = nullptr;
    Node* _drawnBatchesLabel = nullptr;
    Node* _drawnVerticesLabel = nullptr;

    bool _paused = false;
    unsigned int _totalFrames = 0;
    unsigned int _frames = 0;
    float _secondsPerFrame = 0.0f;

    Scene* _runningScene = nullptr;
    // Held by the stack, not retained separately.
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    // Retained entries; the running scene on top.
    std::vector<Scene*> _scenesStack;

    FrameTime* _lastUpdate = nullptr;
    bool _nextDeltaTimeZero = false;
    Projection _projection = Projection::THREE_D;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Node* _notificationNode = nullptr;
    Renderer* _renderer = nullptr;
    Console* _console = nullptr;

    FrameClock _clock;
    FrameRenderedHook _frameRenderedHook;

    static Director* s_sharedDirector;
};

// The Director the display link ticks once per refresh interval.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;

protected:
    // Set while the animation is stopped: ticks draw nothing.
    bool _invalid = false;
};

} // namespace kite
