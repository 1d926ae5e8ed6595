/*
 * Runs the built-in console commands and compares their replies byte for byte. Each command is
 * called straight from the console's command table with one end of a socket pair, and the reply is
 * read from the other end. Some commands answer at once, while others queue work for the main
 * thread that runs in the stepper's next step, so many tests look both before and after a step.
 * Queued replies end with a prompt of three bytes whose last is a NUL.
 */
#include "ConsoleSocket.h"
#include "base/Configuration.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Console.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/TextureCache.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::ConsoleSocket;
using test::FrameStepper;

class ConsoleCommandsTest : public ::testing::Test {
protected:
    void run(const std::string& name, const std::string& args = "") { socket.run(console(), name, args); }
    Console* console() const { return stepper.director()->getConsole(); }

    // Declared before the socket, so at the end of a test the socket closes first and the director
    // with its console goes afterwards.
    FrameStepper stepper;
    ConsoleSocket socket;
};

TEST_F(ConsoleCommandsTest, HelpListsTheCommandsInNameOrderWithAlignedHelp) {
    run("help");
    const std::string out = socket.received();
    // The text has 21 characters, and the given length of 22 takes in the terminating NUL, which
    // the console sends too. Without the length the string would stop before it.
    const std::string title("\nAvailable commands:\n", 22);
    ASSERT_EQ(out.compare(0, 22, title), 0);
    std::vector<std::string> names;
    std::istringstream lines(out.substr(22));
    for (std::string line; std::getline(lines, line);) {
        ASSERT_EQ(line[0], '\t') << line;
        // The search starts at 1 to skip the tab that opens the line, so this finds the first tab
        // after the name.
        const size_t nameEnd = line.find('\t', 1);
        const std::string name = line.substr(1, nameEnd - 1);
        const size_t helpStart = line.find_first_not_of('\t', nameEnd);
        // Tabs bring all help texts to column 32 with tab stops of 8. A name starts at column 8:
        // fps ends at 11 and needs three tabs (16, 24, 32), while debugmsg ends at 16 and needs
        // two (24, 32).
        EXPECT_EQ(helpStart - nameEnd, name.size() <= 7 ? 3u : 2u) << name;
        EXPECT_EQ(line.substr(helpStart), console()->getCommands().at(name).help);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"config", "debugmsg", "director", "exit", "fileutils", "fps",
                                               "help", "projection", "resolution", "scenegraph", "texture",
                                               "touch", "upload", "version"}));
}

// One command and the whole reply expected from it before any step. An empty reply means the
// command must write nothing.
struct ImmediateReply {
    const char* name;
    const char* command;
    const char* args;
    std::string reply;
};

class ConsoleImmediateReplyTest : public ConsoleCommandsTest,
                                  public ::testing::WithParamInterface<ImmediateReply> {};

TEST_P(ConsoleImmediateReplyTest, AnswersAtOnce) {
    run(GetParam().command, GetParam().args);
    EXPECT_EQ(socket.received(), GetParam().reply);
    // Nothing was queued for the main thread.
    stepper.step();
    EXPECT_EQ(socket.received(), "");
}

// Compared byte for byte with the console's reply. Adjacent literals join with nothing between
// them, so the line breaks here add nothing to the text.
const std::string kDirectorHelp =
    "available director directives:\n\tpause, pause all scheduled timers, the draw rate will be 4 FPS to "
    "reduce "
    "CPU consumption\n\tend, exit this app.\n\tresume, resume all scheduled timers\n\tstop, Stops the "
    "animation. Nothing will be drawn.\n\tstart, Restart the animation again, Call this function only if "
    "[director stop] was called earlier\n";
const std::string kTouchHelp =
    "available touch directives:\n\ttap x y: simulate touch tap at (x,y)\n\tswipe x1 y1 "
    "x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";

const char kInvalidTouch[] = "touch: invalid arguments.\n";

// Endings matter: the fileutils and texture refusals have no newline, while the projection one
// does. An unknown director or touch directive gets no answer at all, and an unknown debugmsg
// argument just prints the state. Coordinates must be whole numbers in full, split by single
// spaces, so 20px and a double space are both refused. A swipe sends about one move per unit of
// its longer axis, so a length of 1e30 must be refused instead of carried out.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConsoleImmediateReplyTest,
    ::testing::Values(ImmediateReply{"Version", "version", "", "kite 3.2\n"},
                      ImmediateReply{"DebugMsgState", "debugmsg", "", "Debug message is: off\n"},
                      ImmediateReply{"DebugMsgOther", "debugmsg", "yes", "Debug message is: off\n"},
                      ImmediateReply{"FpsState", "fps", "", "FPS is: off\n"},
                      ImmediateReply{"Projection4d", "projection", "4d",
                                     "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
                      ImmediateReply{"FileUtilsOther", "fileutils", "x",
                                     "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing"},
                      ImmediateReply{"TextureOther", "texture", "all",
                                     "Unsupported argument: 'all'. Supported arguments: 'flush' or nothing"},
                      ImmediateReply{"DirectorHelp", "director", "help", kDirectorHelp},
                      ImmediateReply{"DirectorDashH", "director", "-h", kDirectorHelp},
                      ImmediateReply{"DirectorOther", "director", "bogus", ""},
                      ImmediateReply{"DirectorEmpty", "director", "", ""},
                      ImmediateReply{"TouchHelp", "touch", "-h", kTouchHelp},
                      ImmediateReply{"TouchOther", "touch", "poke 1 2", ""},
                      ImmediateReply{"TouchEmpty", "touch", "", ""},
                      ImmediateReply{"TapOneCoordinate", "touch", "tap 10", kInvalidTouch},
                      ImmediateReply{"TapNotANumber", "touch", "tap 10 x", kInvalidTouch},
                      ImmediateReply{"TapTrailingText", "touch", "tap 10 20px", kInvalidTouch},
                      ImmediateReply{"TapDoubleSpace", "touch", "tap  10 20", kInvalidTouch},
                      ImmediateReply{"SwipeThreeCoordinates", "touch", "swipe 1 2 3", kInvalidTouch},
                      ImmediateReply{"SwipeLongerThanAnyScreen", "touch", "swipe 0 0 1e30 0", kInvalidTouch}),
    [](const ::testing::TestParamInfo<ImmediateReply>& info) { return std::string(info.param.name); });

// Fixes the lengths on their own, so an edit to either text must also change its count here.
TEST_F(ConsoleCommandsTest, HelpTextsHaveTheirByteCounts) {
    EXPECT_EQ(kDirectorHelp.size(), 329u);
    EXPECT_EQ(kTouchHelp.size(), 132u);
}

TEST_F(ConsoleCommandsTest, MainThreadRepliesWaitForTheNextUpdate) {
    run("config");
    run("texture");
    EXPECT_EQ(socket.received(), "");
    stepper.step();
    // Length 3 keeps the NUL after the two visible characters.
    const std::string prompt("> ", 3);
    // A single step serves both queued commands, in the order they were given, each followed by
    // its own prompt.
    EXPECT_EQ(socket.received(), Configuration::getInstance()->getInfo() + prompt +
                                     stepper.director()->getTextureCache()->getCachedTextureInfo() + prompt);
}

TEST_F(ConsoleCommandsTest, ProjectionChangesOnTheMainThreadAndIsPrinted) {
    run("projection", "2d");
    // Still the old projection: the command has only queued the change.
    EXPECT_EQ(stepper.director()->getProjection(), Projection::THREE_D);
    stepper.step();
    EXPECT_EQ(stepper.director()->getProjection(), Projection::TWO_D);
    run("projection");
    // Without an argument the command only reads the projection, so it answers with no step in
    // between and with no prompt.
    EXPECT_EQ(socket.received(), "Current projection: 2d\n");
    // Set through the director, because the command itself accepts only 2d and 3d. The printing
    // side still has to know the third value.
    stepper.director()->setProjection(Projection::CUSTOM);
    run("projection");
    EXPECT_EQ(socket.received(), "Current projection: custom\n");
}

TEST_F(ConsoleCommandsTest, DirectorPauseIsQueuedWhileResumeActsAtOnce) {
    run("director", "pause");
    EXPECT_FALSE(stepper.director()->isPaused());
    stepper.step();
    EXPECT_TRUE(stepper.director()->isPaused());
    // No step follows, unlike after pause: resume must take hold during the call itself.
    run("director", "resume");
    EXPECT_FALSE(stepper.director()->isPaused());
}

TEST_F(ConsoleCommandsTest, DebugMsgSwitchesForwardingOfLogLines) {
    kite::log("before");
    EXPECT_TRUE(console()->getDebugStrings().empty());
    run("debugmsg", "on");
    kite::log("kept %d", 1);
    run("debugmsg");
    run("debugmsg", "off");
    kite::log("after");
    // Only the line logged while forwarding was on is kept, with a newline added. Switching it off
    // does not drop lines already waiting, and no step has run to send them.
    EXPECT_EQ(console()->getDebugStrings(), std::vector<std::string>{"kept 1\n"});
    // The switches on and off reply with nothing, so the one line received comes from the call
    // without an argument.
    EXPECT_EQ(socket.received(), "Debug message is: on\n");
}

TEST_F(ConsoleCommandsTest, SceneGraphPrintsTheTreeDepthFirstWithTheTotal) {
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setTag(7);
    parent->addChild(Node::create(), 0, 8);
    scene->addChild(parent);
    scene->addChild(Node::create(), 0, 9);
    stepper.runWithScene(scene);
    stepper.step();
    ASSERT_EQ(stepper.director()->getRunningScene(), scene);
    run("scenegraph");
    EXPECT_EQ(socket.received(), "");
    stepper.step();
    // The scene's line starts with a space, and deeper levels get one dash per level: parent one,
    // its child two. The child comes before the parent's sibling, which shows the depth-first
    // order. The total of 4 is the scene, the parent and two leaves.
    const std::string expected = "\n " + scene->getDescription() + "\n- " + parent->getDescription() +
                                 "\n-- " + parent->getChildren().at(0)->getDescription() + "\n- " +
                                 scene->getChildren().at(1)->getDescription() + "\nTotal Nodes: 4\n" +
                                 std::string("> ", 3);
    EXPECT_EQ(socket.received(), expected);
}

TEST_F(ConsoleCommandsTest, SceneGraphWithoutARunningSceneCountsNothing) {
    run("scenegraph");
    stepper.step();
    // No scene is not an error: the total is 0 and the prompt still follows.
    EXPECT_EQ(socket.received(), "\nTotal Nodes: 0\n" + std::string("> ", 3));
}

TEST_F(ConsoleCommandsTest, FileUtilsPrintsPathsAndCacheAndFlushEmptiesTheCache) {
    FileUtils* fileUtils = FileUtils::getInstance();
    // FileUtils is a singleton shared by the whole test program, so its lists are saved here and
    // put back at the end.
    const std::vector<std::string> savedPaths = fileUtils->getSearchPaths();
    const std::vector<std::string> savedOrder = fileUtils->getSearchResolutionsOrder();
    fileUtils->setSearchPaths({"/res/a/", "/res/b/"});
    fileUtils->setSearchResolutionsOrder({"hd/"});
    run("fileutils");
    stepper.step();
    std::string out = socket.received();
    std::string expected = "\nSearch Paths:\n";
    // Built from what FileUtils reports and not from what was set, so entries it adds or alters do
    // not matter. The two searches further down then make sure that the set entries are really
    // there.
    for (const std::string& path : fileUtils->getSearchPaths()) expected += path + "\n";
    expected += "\nResolution Order:\n";
    for (const std::string& order : fileUtils->getSearchResolutionsOrder()) expected += order + "\n";
    // The odd spelling is part of the reply and has to stay as it is for the comparison to hold.
    expected += "\nWriteble Path:\n" + console()->getWritablePath() + "\n\nFull Path Cache:\n";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The cache entries after it depend on earlier lookups and are not compared.
    EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
    EXPECT_NE(expected.find("/res/a/\n/res/b/\n"), std::string::npos);
    EXPECT_NE(expected.find("hd/\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 3), std::string("> ", 3));

    fileUtils->fullPathForFilename("/abs/name.png");
    run("fileutils", "flush");
    // No step is needed here: flush empties the cache during the call.
    EXPECT_TRUE(fileUtils->getFullPathCache().empty());
    fileUtils->setSearchPaths(savedPaths);
    fileUtils->setSearchResolutionsOrder(savedOrder);
}

TEST_F(ConsoleCommandsTest, ExitClosesTheSocket) {
    run("exit");
    char byte = 0;
    // A result of 0 from recv means the other end was closed, as opposed to -1 for an error or for
    // no data.
    EXPECT_EQ(::recv(socket.peerEnd, &byte, 1, 0), 0);
    // The command has closed this descriptor. Without the reset the socket's destructor would
    // close the same number again, which may belong to something else by then.
    socket.consoleEnd = -1;
    EXPECT_TRUE(console()->getClientSockets().empty());
}

TEST_F(ConsoleCommandsTest, RepliesToAClosedPeerDoNotEndTheProcess) {
    ::close(socket.peerEnd);
    // Already closed above, so the destructor must leave it alone.
    socket.peerEnd = -1;
    run("version");
    // By default, writing to a socket whose peer is gone raises SIGPIPE and ends the process.
    // Reaching the line after this one is the whole check.
    run("help");
    SUCCEED();
}

} // namespace
} // namespace kite
