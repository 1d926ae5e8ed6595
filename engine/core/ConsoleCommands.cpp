/*
 * Implements the console commands that query or steer the engine, each taking the client socket
 * and the rest of the command line. A command compares its text with the words it knows. It then
 * answers on the socket directly or queues a function through runOnMainThread for work that
 * belongs to the main thread. Queued functions capture plain values such as the socket number,
 * because the argument text may be gone by the time they run.
 */
#include "base/Configuration.h"
#include "base/FileUtils.h"
#include "base/Scheduler.h"
#include "base/Version.h"
#include "core/Console.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "renderer/TextureCache.h"

#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace kite {

namespace {

// The function runs after the calling command may have returned, so it must not capture references
// to the command's arguments or locals.
void runOnMainThread(std::function<void()> function) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(function));
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

void Console::commandConfig(int fd, const std::string&) {
    runOnMainThread([fd] {
        // The text goes through "%s", so a percent sign in it is printed and not read as a format.
        // The prompt is sent from the same queued function to make it follow the answer.
        consolePrintf(fd, "%s", Configuration::getInstance()->getInfo().c_str());
        sendPrompt(fd);
    });
}

void Console::commandDebugMsg(int fd, const std::string& args) {
    if (args == "on" || args == "off") {
        _sendDebugStrings = (args == "on");
    } else {
        // Text other than on and off, the empty text included, changes nothing and reports the
        // present state.
        consolePrintf(fd, "Debug message is: %s\n", onOff(_sendDebugStrings));
    }
}

void Console::commandDirector(int fd, const std::string& args) {
    Director* director = Director::getInstance();
    if (args == "help" || args == "-h") {
        static const char help[] =
            "available director directives:\n"
            "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
            "\tend, exit this app.\n"
            "\tresume, resume all scheduled timers\n"
            "\tstop, Stops the animation. Nothing will be drawn.\n"
            "\tstart, Restart the animation again, Call this function only if [director stop] was "
            "called earlier\n";
        // The size of the array counts its terminating zero, which is left out here.
        consoleSend(fd, help, sizeof help - 1);
    } else if (args == "pause") {
        runOnMainThread([] { Director::getInstance()->pause(); });
    } else if (args == "resume") {
        director->resume();
    } else if (args == "stop") {
        runOnMainThread([] { Director::getInstance()->stopAnimation(); });
    } else if (args == "start") {
        director->startAnimation();
    } else if (args == "end") {
        director->end();
    }
}

void Console::commandExit(int fd, const std::string&) {
    // FD_CLR is defined only for descriptors from 0 up to FD_SETSIZE - 1, hence the range test.
    if (fd >= 0 && fd < FD_SETSIZE) FD_CLR(fd, &_readSet);
    // The number leaves the list before the socket is closed, because the system may give a closed
    // number to the next file or socket opened.
    std::erase(_fds, fd);
    ::close(fd);
}

void Console::commandFileUtils(int fd, const std::string& args) {
    if (args == "flush") {
        FileUtils::getInstance()->purgeCachedEntries();
    } else if (args.empty()) {
        runOnMainThread([this, fd] { printFileUtils(fd); });
    } else {
        consolePrintf(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      args.c_str());
    }
}

void Console::commandFps(int fd, const std::string& args) {
    if (args == "on" || args == "off") {
        // Worked out now, since args is a reference that the queued function could outlive.
        const bool on = (args == "on");
        runOnMainThread([on] { Director::getInstance()->setDisplayStats(on); });
    } else {
        consolePrintf(fd, "FPS is: %s\n", onOff(Director::getInstance()->isDisplayStats()));
    }
}

void Console::commandHelp(int fd, const std::string&) {
    static const char title[] = "\nAvailable commands:\n";
    consoleSend(fd, title, sizeof title);
    for (const auto& entry : _commands) {
        const Command& command = entry.second;
        consolePrintf(fd, "\t%s", command.name.c_str());
        // Lines the help texts up at column 32 with tab stops of 8. After the leading tab, "fps"
        // ends at column 11 and takes 3 tabs; "projection" ends at 18 and takes 3 - 10 / 8 = 2.
        const size_t tabs = 3 - command.name.size() / 8;
        for (size_t i = 0; i < tabs && i < 3; ++i) consoleSend(fd, "\t", 1);
        consolePrintf(fd, "%s\n", command.help.c_str());
    }
}

void Console::commandProjection(int fd, const std::string& args) {
    if (args.empty()) {
        const char* name = "unknown";
        // The cast lets a value outside the three known ones reach the default case and print as
        // unknown.
        switch (static_cast<int>(Director::getInstance()->getProjection())) {
        case 0:
            name = "2d";
            break;
        case 1:
            name = "3d";
            break;
        case 2:
            name = "custom";
            break;
        default:
            break;
        }
        consolePrintf(fd, "Current projection: %s\n", name);
    } else if (args == "2d" || args == "3d") {
        const Projection projection = args == "2d" ? Projection::TWO_D : Projection::THREE_D;
        // The projection is captured by value; the matrices are changed only when the main thread
        // runs the function.
        runOnMainThread([projection] { Director::getInstance()->setProjection(projection); });
    } else {
        consolePrintf(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& args) {
    if (args.empty()) {
        Director* director = Director::getInstance();
        GLView* view = director->getOpenGLView();
        // Without a GL view there is no design resolution to print.
        if (view == nullptr) return;
        const Size points = director->getWinSize();
        const Size pixels = director->getWinSizeInPixels();
        const Size design = view->getDesignResolutionSize();
        const Rect visible = view->getVisibleRect();
        consolePrintf(fd,
                      "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                      "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                      static_cast<int>(points.width), static_cast<int>(points.height),
                      static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                      static_cast<int>(design.width), static_cast<int>(design.height),
                      static_cast<int>(view->getResolutionPolicy()), static_cast<int>(visible.origin.x),
                      static_cast<int>(visible.origin.y), static_cast<int>(visible.size.width),
                      static_cast<int>(visible.size.height));
        return;
    }
    // Expects width, height and policy in that order, separated by white space.
    std::istringstream stream(args);
    int width = 0, height = 0, policy = 0;
    // A missing or malformed value counts as 0.
    if (!(stream >> width)) width = 0;
    // A failed read leaves the stream failed, so the values after it become 0 too: "800 x 2" gives
    // 800, 0 and 0. The assignment also matters for a number too large for int, where the read
    // stores the limit before it fails.
    if (!(stream >> height)) height = 0;
    if (!(stream >> policy)) policy = 0;
    runOnMainThread([width, height, policy] {
        // The view is looked up when the function runs, as it may have been set or removed since
        // the command was given.
        GLView* view = Director::getInstance()->getOpenGLView();
        if (view == nullptr) return;
        view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                      static_cast<ResolutionPolicy>(policy));
    });
}

void Console::commandSceneGraph(int fd, const std::string&) {
    // The node tree is walked on the main thread, where the frame loop changes it.
    runOnMainThread([this, fd] { printSceneGraphBoot(fd); });
}

void Console::commandTexture(int fd, const std::string& args) {
    if (args == "flush") {
        runOnMainThread([] { Director::getInstance()->getTextureCache()->removeAllTextures(); });
    } else if (args.empty()) {
        runOnMainThread([fd] {
            consolePrintf(fd, "%s",
                          Director::getInstance()->getTextureCache()->getCachedTextureInfo().c_str());
            // Sent here rather than by the command, so that the prompt comes after the queued
            // text.
            sendPrompt(fd);
        });
    } else {
        consolePrintf(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      args.c_str());
    }
}

void Console::commandVersion(int fd, const std::string&) {
    consolePrintf(fd, "%s\n", engineVersion());
}

} // namespace kite
