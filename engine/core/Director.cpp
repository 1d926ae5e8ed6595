/*
 * Runs the engine's frame loop and owns the objects it needs: scheduler, action manager, event
 * dispatcher, renderer, texture cache, console and GL view. mainLoop either tears everything down
 * after end or calls drawScene, which measures the time step, updates, switches scenes, visits the
 * node tree, renders and swaps buffers. The scene calls only change the stack and note the next
 * scene; setNextScene makes the switch inside a frame. Each stack entry holds a reference, the
 * running scene has one more, and the next scene has none of its own. Setting a GL view prepares
 * the GL state, projection and statistics labels.
 */
#include "core/Director.h"

#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/EventCustom.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/StringUtils.h"
#include "base/Touch.h"
#include "base/UserDefault.h"
#include "core/ActionManager.h"
#include "core/Application.h"
#include "core/Console.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "core/LabelProtocol.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "core/StatsGlyphs.h"
#include "platform/EngineHooks.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <sys/time.h>

namespace kite {

const char* const Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* const Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* const Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* const Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* const Director::EVENT_RESET = "director_reset";

Director* Director::s_sharedDirector = nullptr;

namespace {

// "kite.texture.pixel_format_for_png": other text leaves the default format as it is.
void setDefaultTexturePixelFormat(const std::string& name) {
    if (name == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    else if (name == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (name == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
}
void setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    Texture2D::PVRImagesHavePremultipliedAlpha(premultiplied);
}
// The application object reprograms the frame driver; without one nothing drives frames.
void programAnimationInterval(double interval) {
    if (Application* application = Application::getInstance()) application->setAnimationInterval(interval);
}

bool readWallClock(FrameTime* now) {
    // On failure the output is left unwritten, so callers must test the result.
    timeval tv;
    if (gettimeofday(&tv, nullptr) != 0) return false;
    now->seconds = tv.tv_sec;
    now->microseconds = tv.tv_usec;
    return true;
}

float secondsBetween(const FrameTime& from, const FrameTime& to) {
    // Whole seconds are subtracted as integers first, because a float could not hold a present-day
    // clock value precisely. From 10 s 900000 us to 11 s 100000 us gives 1 - 0.8 = 0.2.
    return static_cast<float>(to.seconds - from.seconds) +
           static_cast<float>(to.microseconds - from.microseconds) / 1000000.0f;
}

Director::TransitionSceneTest s_transitionSceneTest = nullptr;

// The Director sends the enter and exit calls itself unless a transition scene drives them.
bool isTransitionScene(const Scene* scene) {
    // Without an installed test, every scene counts as an ordinary one.
    return scene && s_transitionSceneTest && s_transitionSceneTest(scene);
}

template <class T>
void retainIfSet(T* object) {
    if (object) object->retain();
}

template <class T>
void releaseAndNull(T*& object) {
    // The pointer is taken by reference and nulled, so a later call on the same member does
    // nothing.
    if (object) object->release();
    object = nullptr;
}

// The statistics labels.
template <class T>
void dropGraphicsObject(T*& object) {
    releaseAndNull(object);
}

std::vector<Director::CacheHandler>& cacheHandlers() {
    // A local static is built on first use, so handlers can be added while other translation units
    // are still being initialized.
    static std::vector<Director::CacheHandler> handlers;
    return handlers;
}

Director::StatsLabelFactory s_statsLabelFactory = nullptr;

void setStatsText(Node* label, const std::string& text) {
    // The factory returns plain nodes; a label that does not implement LabelProtocol keeps its
    // first text.
    if (auto* protocol = dynamic_cast<LabelProtocol*>(label)) protocol->setString(text);
}

// The Director serves the lower layers through their hooks: the renderer's host, the touch
// conversion, and the device layer's view client, scheduler, dispatcher and application notices.
RenderHost* directorAsHost(bool make) {
    // With make false the caller only asks for an existing host, and the question must not create
    // a Director.
    if (!make && !Director::hasInstance()) return nullptr;
    return Director::getInstance();
}

Vec2 directorViewToGL(const Vec2& point) {
    return Director::getInstance()->convertToGL(point);
}

// Puts the Director behind the function pointers the lower layers call. The view, scheduler and
// event hooks test hasInstance first, so a platform notice that comes before the first use or
// after the teardown does not create a Director.
bool installLowerLayerHooks() {
    RenderHost::setProvider(&directorAsHost);
    Touch::setViewToGL(&directorViewToGL);
    platform::EngineHooks hooks;
    hooks.viewClient = []() -> PlatformViewClient* {
        return Director::hasInstance() ? Director::getInstance()->getOpenGLView() : nullptr;
    };
    hooks.scheduler = []() -> Scheduler* {
        return Director::hasInstance() ? Director::getInstance()->getScheduler() : nullptr;
    };
    hooks.dispatchEvent = [](Event* event) {
        if (!Director::hasInstance()) return;
        if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
            dispatcher->dispatchEvent(event);
    };
    hooks.didEnterBackground = []() {
        if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    };
    hooks.willEnterForeground = []() {
        if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
    };
    platform::setEngineHooks(hooks);
    return true;
}

// The variable exists for the call that initializes it: the hooks are installed during static
// initialization, without making a Director.
[[maybe_unused]] const bool s_lowerLayerHooksInstalled = installLowerLayerHooks();

// Texture-cache key of the statistics glyphs.
const char* const kStatsTextureKey = "/cc_fps_images";
// The counts the draw-call and vertex labels show; the labels are made showing 0.
unsigned long s_shownDrawnBatches = 0;
unsigned long s_shownDrawnVertices = 0;

} // namespace

Director* Director::getInstance() {
    if (!s_sharedDirector) {
        // The pointer is stored before init runs, so code reached from init that asks for the
        // instance gets this object and does not make a second one.
        s_sharedDirector = new DisplayLinkDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

bool Director::hasInstance() {
    return s_sharedDirector != nullptr;
}

bool Director::addCacheHandler(const CacheHandler& handler) {
    cacheHandlers().push_back(handler);
    // The constant result lets the call initialize a namespace-scope variable, as the hook
    // installation above does.
    return true;
}

bool Director::setStatsLabelFactory(StatsLabelFactory factory) {
    s_statsLabelFactory = factory;
    return true;
}

Director::Director() = default;

// Creates the owned objects and holds the first reference to each counted one. The GL view is
// missing until setOpenGLView, so nothing here may need a GL context.
bool Director::init() {
    setDefaultValues();

    _notificationNode = nullptr;
    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.reserve(15);
    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _FPSLabel = nullptr;
    _drawnBatchesLabel = nullptr;
    _drawnVerticesLabel = nullptr;
    _totalFrames = 0;
    _frames = 0;
    _lastUpdate = new FrameTime();
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _winSizeInPoints = Size::ZERO;
    _openGLView = nullptr;
    _contentScaleFactor = 1.0f;

    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // Actions step before every other per-frame update.
    _scheduler->scheduleUpdate(_actionManager, INT_MIN, false);

    _eventDispatcher = new EventDispatcher();
    // The events are made once and dispatched again each time, which spares an allocation per
    // frame.
    _eventProjectionChanged = new EventCustom(EVENT_PROJECTION_CHANGED);
    _eventProjectionChanged->setUserData(this);
    _eventAfterDraw = new EventCustom(EVENT_AFTER_DRAW);
    _eventAfterDraw->setUserData(this);
    _eventAfterVisit = new EventCustom(EVENT_AFTER_VISIT);
    _eventAfterVisit->setUserData(this);
    _eventAfterUpdate = new EventCustom(EVENT_AFTER_UPDATE);
    _eventAfterUpdate->setUserData(this);
    _eventResetDirector = new EventCustom(EVENT_RESET);

    _textureCache = new TextureCache();
    // Each stack needs its first matrix, since pushMatrix, loadMatrix and multiplyMatrix do
    // nothing on an empty stack.
    resetMatrixStack();
    _renderer = new Renderer();
    _console = new Console();
    return true;
}

Director::~Director() {
    // After purgeDirector many of these members are null already, and the helpers pass over them.
    dropGraphicsObject(_FPSLabel);
    dropGraphicsObject(_drawnBatchesLabel);
    dropGraphicsObject(_drawnVerticesLabel);
    releaseAndNull(_runningScene);
    releaseAndNull(_notificationNode);
    releaseAndNull(_scheduler);
    releaseAndNull(_actionManager);

    releaseAndNull(_eventAfterUpdate);
    releaseAndNull(_eventAfterDraw);
    releaseAndNull(_eventAfterVisit);
    releaseAndNull(_eventProjectionChanged);
    releaseAndNull(_eventResetDirector);

    // Without a purge the loader thread may still run.
    if (_textureCache) _textureCache->waitForQuit();
    releaseAndNull(_textureCache);

    delete _renderer;
    _renderer = nullptr;
    releaseAndNull(_console);
    releaseAndNull(_openGLView);
    releaseAndNull(_eventDispatcher);

    delete _lastUpdate;
    _lastUpdate = nullptr;

    Configuration::destroyInstance();
    // Cleared after the releases above, so a destructor among them that asks for the instance
    // finds this object and does not create another.
    if (s_sharedDirector == this) s_sharedDirector = nullptr;

    for (Scene* scene : _scenesStack) scene->release();
    _scenesStack.clear();
}

void Director::setDefaultValues() {
    Configuration* config = Configuration::getInstance();

    const double fps = config->getValue("kite.fps", Value(60)).asInt();
    // The setting is in frames per second, the interval in seconds: the default of 60 gives about
    // 0.0167.
    _oldAnimationInterval = _animationInterval = 1.0 / fps;

    _displayStats = config->getValue("kite.display_fps", Value(false)).asBool();

    const std::string projection = config->getValue("kite.gl.projection", Value("3d")).asString();
    // Other text matches no branch and leaves the projection as it was.
    if (projection == "3d")
        _projection = Projection::THREE_D;
    else if (projection == "2d")
        _projection = Projection::TWO_D;
    else if (projection == "custom")
        _projection = Projection::CUSTOM;

    setDefaultTexturePixelFormat(
        config->getValue("kite.texture.pixel_format_for_png", Value("rgba8888")).asString());
    setPVRImagesHavePremultipliedAlpha(
        config->getValue("kite.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

void Director::setScheduler(Scheduler* scheduler) {
    if (_scheduler == scheduler) return;
    // The new object is retained before the old one is released, because the old one may hold the
    // only reference to it. The next two setters follow the same order.
    retainIfSet(scheduler);
    releaseAndNull(_scheduler);
    _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager) {
    if (_actionManager == actionManager) return;
    retainIfSet(actionManager);
    releaseAndNull(_actionManager);
    _actionManager = actionManager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    if (_eventDispatcher == dispatcher) return;
    retainIfSet(dispatcher);
    releaseAndNull(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Director::setFrameClock(FrameClock clock) {
    _clock = std::move(clock);
    // A new clock starts a new time base.
    FrameTime now;
    // Otherwise the next frame would subtract a time of the old clock from one of the new clock.
    // Before init there is no time to restart.
    if (_lastUpdate && readClock(&now)) *_lastUpdate = now;
}

bool Director::readClock(FrameTime* now) const {
    // An empty clock function means the wall clock.
    return _clock ? _clock(now) : readWallClock(now);
}

void Director::dispatchDirectorEvent(EventCustom* event) {
    if (_eventDispatcher) _eventDispatcher->dispatchEvent(event);
}

// Scenes

void Director::runWithScene(Scene* scene) {
    // The scene is only noted here; it enters when the first drawn frame reaches setNextScene.
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    // The running scene stays in the stack under the new one and will come back, so it must keep
    // its actions and scheduled calls.
    _sendCleanupToScene = false;
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (scene == _nextScene) return;

    // A scene still waiting here loses its place before setNextScene has seen it, so its cleanup
    // has to happen now.
    if (_nextScene) {
        if (_nextScene->isRunning()) _nextScene->onExit();
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    _sendCleanupToScene = true;
    // Retained before the old top is released, which matters when the same scene is on top
    // already.
    scene->retain();
    if (_scenesStack.empty()) {
        _scenesStack.push_back(scene);
    } else {
        // Only the stack's reference goes. If this is the running scene, _runningScene keeps it
        // alive until the switch sends its exit and cleanup.
        _scenesStack.back()->release();
        _scenesStack.back() = scene;
    }
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty()) return;

    _scenesStack.back()->release();
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        // Without a scene to go back to, the Director shuts down.
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.back();
    }
}

void Director::popToRootScene() {
    popToSceneStackLevel(1);
}

// Level is the number of scenes to keep. With root, A and B in the stack, B running and level 1, B
// leaves the stack and exits at the switch, A is cleaned up here, and root becomes the next scene.
void Director::popToSceneStackLevel(int level) {
    if (level == 0) {
        end();
        return;
    }
    auto count = static_cast<int>(_scenesStack.size());
    // A level equal to the count has nothing to remove: popToRootScene with a single scene ends
    // here.
    if (level < 0 || level >= count) return;

    // The running scene gets no exit or cleanup here, since setNextScene sends both while
    // _runningScene still holds it.
    if (_scenesStack.back() == _runningScene) {
        _scenesStack.back()->release();
        _scenesStack.pop_back();
        --count;
    }

    while (count > level) {
        Scene* current = _scenesStack.back();
        // The running scene (under a scene pushed this frame) exits at the switch, once.
        if (current != _runningScene) {
            if (current->isRunning()) current->onExit();
            current->cleanup();
        }
        // Removed from the stack before the release, so the stack holds no pointer to a scene that
        // is being destroyed.
        _scenesStack.pop_back();
        current->release();
        --count;
    }

    _nextScene = _scenesStack.back();
    _sendCleanupToScene = true;
}

bool Director::isSceneInStack(const Scene* scene) const {
    return std::find(_scenesStack.begin(), _scenesStack.end(), scene) != _scenesStack.end();
}

void Director::replaceSceneUnderTop(Scene* scene, Scene* replacement) {
    // With fewer than two scenes nothing lies under the top. The test also keeps end() - 1 below
    // from being formed on an empty stack.
    if (_scenesStack.size() < 2 || scene == replacement) return;
    for (auto it = _scenesStack.begin(); it != _scenesStack.end() - 1; ++it) {
        if (*it != scene) continue;
        // Each replaced entry takes a reference of its own, because the same scene may be in the
        // stack more than once.
        replacement->retain();
        *it = replacement;
        scene->release();
    }
}

void Director::setTransitionSceneTest(TransitionSceneTest test) {
    s_transitionSceneTest = test;
}

// Makes the noted scene the running one. drawScene calls it after the update and before the visit,
// so no scene changes while its tree is being drawn. When the new scene is a transition, the
// outgoing scene gets no exit or cleanup here, as the transition still shows it.
void Director::setNextScene() {
    const bool runningIsTransition = isTransitionScene(_runningScene);
    const bool newIsTransition = isTransitionScene(_nextScene);

    if (!newIsTransition) {
        if (_runningScene) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        // Cleanup follows the exit, and only for a scene that was replaced or popped; pushScene
        // turns the flag off.
        if (_sendCleanupToScene && _runningScene) _runningScene->cleanup();
    } else if (runningIsTransition) {
        // A transition started while another runs: the running one ends its own change now. The
        // new one exits it when it shows it as its outgoing scene; otherwise it exits itself.
        _runningScene->onExitTransitionDidStart();
    }

    releaseAndNull(_runningScene);
    _runningScene = _nextScene;
    retainIfSet(_runningScene);
    // Cleared before the enter calls: a scene change requested from onEnter sets it again and is
    // carried out in the next drawn frame.
    _nextScene = nullptr;

    // A scene that a transition has already entered is running and must not enter a second time.
    if (_runningScene && !_runningScene->isRunning()) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::setNotificationNode(Node* node) {
    // Retain first: the node may be the one already held, by its last reference.
    retainIfSet(node);
    releaseAndNull(_notificationNode);
    _notificationNode = node;
}

void Director::end() {
    // Only a flag, since the caller may be inside an update or a visit. mainLoop does the teardown
    // between frames.
    _purgeDirectorInNextLoop = true;
}

// Frame loop

void Director::calculateDeltaTime() {
    FrameTime now;
    if (!readClock(&now)) {
        // The zero step makes drawScene skip the frame. _lastUpdate stays, so the next good
        // reading also covers the time lost here.
        _deltaTime = 0.0f;
        return;
    }

    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = secondsBetween(*_lastUpdate, now);
        // A clock that was set back gives a negative step. It counts as 0, and the new time
        // becomes the base for the next frame.
        if (_deltaTime < 0.0f) _deltaTime = 0.0f;
    }
    *_lastUpdate = now;
}

void Director::drawScene() {
    calculateDeltaTime();
    // FLT_EPSILON is about 0.00000012, less than one microsecond, so a step of a single
    // microsecond still draws. A zero step, as in the first frame after a start or resume, ends
    // the frame before input, update and drawing.
    if (_deltaTime < FLT_EPSILON) return;

    if (_openGLView) _openGLView->pollInputEvents();

    // A pause stops the scheduler, and the actions with it. Input, scene switches and drawing go
    // on.
    if (!_paused) {
        _scheduler->update(_deltaTime);
        dispatchDirectorEvent(_eventAfterUpdate);
    }

    if (_openGLView) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Placed after the update, so that a switch requested there is visible in the same frame.
    if (_nextScene) setNextScene();

    // The matching pop below takes off this copy, so the frame's changes to the top matrix do not
    // carry over to the next one.
    pushMatrix(MatrixStackType::MODELVIEW);

    if (_runningScene) {
        _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
        dispatchDirectorEvent(_eventAfterVisit);
    }
    if (_notificationNode) _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);

    // Before the render call, so that the labels are drawn with this frame. The counts they show
    // were therefore read before this frame was rendered.
    if (_displayStats) showStats();

    _renderer->render();

    dispatchDirectorEvent(_eventAfterDraw);
    if (_frameRenderedHook) {
        // A copy: the hook may replace or remove itself.
        const FrameRenderedHook hook = _frameRenderedHook;
        hook();
    }

    popMatrix(MatrixStackType::MODELVIEW);

    ++_totalFrames;

    if (_openGLView) _openGLView->swapBuffers();

    if (_displayStats) {
        FrameTime now;
        // _lastUpdate holds the start of this frame, so this is the time from there to the end of
        // the buffer swap. The statistics show it at their next refresh.
        if (readClock(&now)) _secondsPerFrame = secondsBetween(*_lastUpdate, now);
    }
}

void Director::showStats() {
    ++_frames;
    // The rate is an average over a bit more than a tenth of a second. With steps of 0.03 s the
    // fourth frame brings the sum to 0.12, and the label shows 4 / 0.12 = 33.3.
    _accumDt += _deltaTime;

    if (!(_displayStats && _FPSLabel && _drawnBatchesLabel && _drawnVerticesLabel)) return;
    if (_accumDt > 0.1f) {
        _frameRate = static_cast<float>(_frames) / _accumDt;
        _frames = 0;
        _accumDt = 0.0f;
        setStatsText(_FPSLabel, StringUtils::format("%.1f / %.3f", _frameRate, _secondsPerFrame));
    }

    const auto batches = static_cast<unsigned long>(_renderer->getDrawnBatches());
    const auto vertices = static_cast<unsigned long>(_renderer->getDrawnVertices());
    // The text is formatted and set only when the number has changed.
    if (batches != s_shownDrawnBatches) {
        setStatsText(_drawnBatchesLabel, StringUtils::format("GL calls:%6lu", batches));
        s_shownDrawnBatches = batches;
    }
    if (vertices != s_shownDrawnVertices) {
        setStatsText(_drawnVerticesLabel, StringUtils::format("GL verts:%6lu", vertices));
        s_shownDrawnVertices = vertices;
    }

    _drawnVerticesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _drawnBatchesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _FPSLabel->visit(_renderer, Mat4::IDENTITY, 0);
}

void Director::pause() {
    // A second pause would store the slow interval as the one to return to.
    if (_paused) return;
    _oldAnimationInterval = _animationInterval;
    // A quarter of a second per frame gives the 4 frames a second that the console help promises.
    setAnimationInterval(0.25);
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    // The time spent paused must not reach the scheduler as one large step.
    setNextDeltaTimeZero(true);
}

// Projection and matrices

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;

    Configuration* configuration = Configuration::getInstance();
    if (view) {
        configuration->setGLInfoProvider(DriverGLInfo::getInstance());
        configuration->gatherGPUInfo();
    }

    retainIfSet(view);
    releaseAndNull(_openGLView);
    _openGLView = view;
    // Removing the view only drops the reference; the window size and the matrices keep their last
    // values.
    if (!view) return;

    // Read before the calls below, because the viewport and projection are worked out from it.
    _winSizeInPoints = view->getDesignResolutionSize();
    // The view's context is current: what the state cache knew of another context is void here.
    GL::followCurrentContext();
    createStatsLabel();
    setGLDefaultValues();
    _renderer->initGLView();
    if (_eventDispatcher) _eventDispatcher->setEnabled(true);
}

void Director::setViewport() {
    if (_openGLView) _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

void Director::setGLDefaultValues() {
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::setAlphaBlending(bool on) {
    if (on)
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        GL::blendFunc(GL_ONE, GL_ZERO);
}

void Director::setDepthTest(bool on) {
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // With GL_LEQUAL a fragment at the same depth as an earlier one still passes, so drawing
        // order decides between nodes at equal depth.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Director::setProjection(Projection projection) {
    const Size& size = _winSizeInPoints;
    setViewport();

    switch (projection) {
    case Projection::THREE_D: {
        // The camera stands in front of the window's centre and looks straight at the plane z = 0.
        // The far plane lies half a window height behind it: for a height of 640 the eye is at
        // about 553 and the far distance about 873.
        const float zEye = getZEye();
        Mat4 perspective, lookAt;
        Mat4::createPerspective(60.0f, size.width / size.height, 10.0f, zEye + size.height / 2.0f,
                                &perspective);
        Vec3 eye(size.width / 2.0f, size.height / 2.0f, zEye);
        Vec3 center(size.width / 2.0f, size.height / 2.0f, 0.0f);
        Vec3 up(0.0f, 1.0f, 0.0f);
        Mat4::createLookAt(eye, center, up, &lookAt);
        loadIdentityMatrix(MatrixStackType::PROJECTION);
        multiplyMatrix(MatrixStackType::PROJECTION, perspective);
        multiplyMatrix(MatrixStackType::PROJECTION, lookAt);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    case Projection::TWO_D: {
        Mat4 orthographic;
        // One unit is one point, with the origin at the lower left corner.
        Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f,
                                          &orthographic);
        loadIdentityMatrix(MatrixStackType::PROJECTION);
        multiplyMatrix(MatrixStackType::PROJECTION, orthographic);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    // The matrices stay as they are. A listener of the event sent below can load its own.
    case Projection::CUSTOM:
        break;
    }

    _projection = projection;
    // Marked and announced after the matrices are in place, so listeners read the new projection.
    GL::setProjectionMatrixDirty();
    dispatchDirectorEvent(_eventProjectionChanged);
}

namespace {

std::vector<Mat4>* stackFor(MatrixStackType type, std::vector<Mat4>& modelView, std::vector<Mat4>& projection,
                            std::vector<Mat4>& texture) {
    switch (type) {
    case MatrixStackType::MODELVIEW:
        return &modelView;
    case MatrixStackType::PROJECTION:
        return &projection;
    case MatrixStackType::TEXTURE:
        return &texture;
    }
    // Reached for a value outside the enum; callers test for null and then do nothing.
    return nullptr;
}

} // namespace

void Director::pushMatrix(MatrixStackType type) {
    auto* stack = stackFor(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack);
    // The new top starts as a copy of the old one. push_back copes with an argument from the same
    // vector, even when it has to reallocate.
    if (stack && !stack->empty()) stack->push_back(stack->back());
}

void Director::popMatrix(MatrixStackType type) {
    auto* stack = stackFor(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack);
    // The last matrix stays: the frame draws with the top.
    if (stack && stack->size() > 1) stack->pop_back();
}

void Director::loadIdentityMatrix(MatrixStackType type) {
    loadMatrix(type, Mat4::IDENTITY);
}

void Director::loadMatrix(MatrixStackType type, const Mat4& mat) {
    auto* stack = stackFor(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack);
    if (stack && !stack->empty()) stack->back() = mat;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& mat) {
    auto* stack = stackFor(type, _modelViewMatrixStack, _projectionMatrixStack, _textureMatrixStack);
    if (stack && !stack->empty()) stack->back().multiply(mat);
}

Mat4 Director::getMatrix(MatrixStackType type) const {
    const std::vector<Mat4>* stack = &_modelViewMatrixStack;
    if (type == MatrixStackType::PROJECTION) stack = &_projectionMatrixStack;
    if (type == MatrixStackType::TEXTURE) stack = &_textureMatrixStack;
    // Returns a copy, so changes to it do not reach the stack. Other types than the two tested
    // above read the model-view stack.
    return stack->empty() ? Mat4::IDENTITY : stack->back();
}

void Director::resetMatrixStack() {
    for (auto* stack : {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        stack->clear();
        stack->push_back(Mat4::IDENTITY);
    }
}

// Window geometry

float Director::getZEye() const {
    // With the 60 degree field of view of setProjection, the plane z = 0 then fills the window
    // almost exactly: for a height of 640 the eye is at 553.3, and 2 * 553.3 * tan(30) is about
    // 639.
    return _winSizeInPoints.height / 1.1566f;
}

Size Director::getWinSizeInPixels() const {
    // A window of 480 points at a scale factor of 2 has 960 pixels.
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
    // The window size is the GL view's design resolution size.
    const Size& design = _winSizeInPoints;
    // Before a view has given a size, the divisions below would be by zero, so the point is
    // returned unchanged.
    if (design.width == 0.0f || design.height == 0.0f) return uiPoint;

    const Mat4 transform = getMatrix(MatrixStackType::PROJECTION) * getMatrix(MatrixStackType::MODELVIEW);
    // The clip depth of the point (0, 0, 0). The inverse needs a depth to come back to the plane z
    // = 0, on which the nodes normally lie.
    const float zClip = transform.m[14] / transform.m[15];
    // Maps the window to -1 to 1 and turns y over, as UI points count down from the top. With 960
    // x 640, (0, 0) becomes (-1, 1) and (480, 320) becomes (0, 0).
    const Vec4 clip(2.0f * uiPoint.x / design.width - 1.0f, 1.0f - 2.0f * uiPoint.y / design.height, zClip,
                    1.0f);
    const Vec4 glPoint = transform.getInversed() * clip;
    return Vec2(glPoint.x / glPoint.w, glPoint.y / glPoint.w);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    const Size& design = _winSizeInPoints;
    if (design.width == 0.0f || design.height == 0.0f) return glPoint;

    const Mat4 transform = getMatrix(MatrixStackType::PROJECTION) * getMatrix(MatrixStackType::MODELVIEW);
    Vec4 clip = transform * Vec4(glPoint.x, glPoint.y, 0.0f, 1.0f);
    // The perspective divide has to come before the mapping to the window, which expects values
    // from -1 to 1.
    clip.x /= clip.w;
    clip.y /= clip.w;
    clip.z /= clip.w;
    // With a height of 640, a clip y of 1 gives 0, the top edge, and -1 gives 640.
    return Vec2(design.width * (clip.x * 0.5f + 0.5f), design.height * (0.5f - clip.y * 0.5f));
}

void Director::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor == _contentScaleFactor) return;
    _contentScaleFactor = scaleFactor;
    // The scale and spacing of the labels depend on the factor, so they are built again.
    createStatsLabel();
}

void Director::createStatsLabel() {
    // The glyph texture needs the GL view's context; setOpenGLView builds the labels.
    if (!_textureCache || !_openGLView) return;
    if (!s_statsLabelFactory) {
        static bool told = false;
        if (_displayStats && !told) {
            log("Director: no statistics labels: nothing linked makes them (the 2d library does)");
            told = true;
        }
        return;
    }
    // The three labels exist together or not at all, so testing one is enough. The old texture
    // leaves the cache, because the new image is added under the same key.
    if (_FPSLabel) {
        dropGraphicsObject(_FPSLabel);
        dropGraphicsObject(_drawnBatchesLabel);
        dropGraphicsObject(_drawnVerticesLabel);
        _textureCache->removeTextureForKey(kStatsTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }

    const Texture2D::PixelFormat previousFormat = Texture2D::getDefaultAlphaPixelFormat();
    // The glyph texture takes 16 bits per pixel. The default format is shared, so each way out
    // from here puts the previous one back.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Image* image = createStatsGlyphImage();
    Texture2D* texture = image ? _textureCache->addImage(image, kStatsTextureKey) : nullptr;
    // The call that made the image handed over a reference, which ends here whether or not a
    // texture came out of it.
    if (image) image->release();
    if (!texture) {
        Texture2D::setDefaultAlphaPixelFormat(previousFormat);
        return;
    }

    // Fresh labels show 0 for both counts.
    s_shownDrawnBatches = 0;
    s_shownDrawnVertices = 0;
    const float scale = 1.0f / _contentScaleFactor;
    auto makeLabel = [&](const char* text) {
        // The label is not retained here but is released by dropGraphicsObject later, so the
        // factory must hand over a reference.
        Node* label = s_statsLabelFactory(text, texture);
        if (label) label->setScale(scale);
        return label;
    };
    _FPSLabel = makeLabel("00.0");
    _drawnBatchesLabel = makeLabel("000");
    _drawnVerticesLabel = makeLabel("00000");
    Texture2D::setDefaultAlphaPixelFormat(previousFormat);
    // showStats needs all three, so a partial set is dropped.
    if (!(_FPSLabel && _drawnBatchesLabel && _drawnVerticesLabel)) {
        dropGraphicsObject(_FPSLabel);
        dropGraphicsObject(_drawnBatchesLabel);
        dropGraphicsObject(_drawnVerticesLabel);
        return;
    }

    // The rows are 22 points apart at factor 1, 11 at factor 2 and 5 at factor 4, where 5.5 is
    // rounded down. The frame rate is at the bottom, draw calls above it and vertices on top.
    const float step = std::floor(22.0f / _contentScaleFactor);
    const Vec2 origin = getVisibleOrigin();
    _drawnVerticesLabel->setPosition(origin + Vec2(0.0f, step * 2.0f));
    _drawnBatchesLabel->setPosition(origin + Vec2(0.0f, step));
    _FPSLabel->setPosition(origin);
}

// Teardown

void Director::purgeCachedData() {
    // The handlers go first, so that textures they let go of count as unused below.
    for (const CacheHandler& handler : cacheHandlers())
        if (handler.purge) handler.purge(this);
    if (_openGLView && _textureCache) {
        _textureCache->removeUnusedTextures();
        log("%s\n", _textureCache->getCachedTextureInfo().c_str());
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::purgeDirector() {
    // Takes the engine apart in dependency order: no more scheduled calls, then scenes, labels,
    // caches and shared instances, and last the view. mainLoop calls it between frames.
    _scheduler->unscheduleAll();
    // Scenes waiting under the top go without cleanup: the actions of their nodes would keep them
    // alive, the action manager with them.
    if (_actionManager) _actionManager->removeAllActions();
    if (_eventDispatcher) _eventDispatcher->setEnabled(false);

    if (_runningScene) {
        // The running scene gets its exit and cleanup while the scheduler, action manager and
        // dispatcher still exist.
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    // These are the stack's own references. The running scene normally has one here besides the
    // one released above.
    for (Scene* scene : _scenesStack) scene->release();
    _scenesStack.clear();

    stopAnimation();

    dropGraphicsObject(_FPSLabel);
    dropGraphicsObject(_drawnBatchesLabel);
    dropGraphicsObject(_drawnVerticesLabel);

    // The loader thread reads files: it ends before the file utilities go.
    if (_textureCache) _textureCache->waitForQuit();

    for (const CacheHandler& handler : cacheHandlers())
        if (handler.release) handler.release();
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    UserDefault::destroyInstance();
    GL::invalidateStateCache();

    releaseAndNull(_textureCache);

    if (_openGLView) {
        _openGLView->end();
        releaseAndNull(_openGLView);
    }

    // Gives up the reference held since creation. If it was the last, the destructor runs here and
    // clears the shared pointer, so no member may be used after this line.
    release();
}

// DisplayLinkDirector

void DisplayLinkDirector::startAnimation() {
    FrameTime now;
    // Time that passed while stopped is left out of the next measurement.
    if (readClock(&now)) *_lastUpdate = now;
    _invalid = false;
    programAnimationInterval(_animationInterval);
    setNextDeltaTimeZero(true);
}

void DisplayLinkDirector::stopAnimation() {
    // The application's frame driver is not told. mainLoop keeps being called but draws nothing
    // until the next start.
    _invalid = true;
}

void DisplayLinkDirector::setAnimationInterval(double interval) {
    _animationInterval = interval;
    // A running animation is restarted to pass the new interval to the application. A stopped one
    // only stores it, and startAnimation uses it later.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::mainLoop() {
    // Tested before the stopped flag, so end also works while the animation is stopped.
    if (_purgeDirectorInNextLoop) {
        // Reset first, because the Director may no longer exist when purgeDirector returns.
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (!_invalid) {
        drawScene();
        // Objects autoreleased during the frame stay alive until it has been drawn and lose the
        // pool's reference here.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

} // namespace kite
