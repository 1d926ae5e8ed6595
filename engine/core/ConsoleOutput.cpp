/*
 * Writes console text to a client socket and prints two larger reports, the scene tree and the
 * file utilities' state. All output ends in consoleSend, with consolePrintf formatting into a
 * fixed buffer before it. Both reports finish with the prompt, which tells the client that the
 * answer is complete.
 */
#include "base/FileUtils.h"
#include "core/Console.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"

#include <cstdarg>
#include <cstdio>
#include <sys/socket.h>

namespace kite {

namespace {
// The formatted text and its terminating zero.
constexpr size_t kPrintfBufferSize = 16386;
} // namespace

void consoleSend(int fd, const void* data, size_t count) {
    // MSG_NOSIGNAL: a peer that has gone away must not end the process.
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
        // A result of 0 or less drops the rest of the data. A smaller positive result is a partial
        // send, and the loop goes on behind the bytes taken.
        if (sent <= 0) return;
        bytes += sent;
        count -= static_cast<size_t>(sent);
    }
}

void consolePrintf(int fd, const char* format, ...) {
    char buffer[kPrintfBufferSize];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length <= 0) return;
    // vsnprintf returns the length the full text would have had. A text of 20000 characters leaves
    // 16385 in the buffer, so the smaller number is sent.
    consoleSend(fd, buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
}

void Console::sendPrompt(int fd) {
    static const char prompt[] = "> ";
    consoleSend(fd, prompt, sizeof prompt);
}

void Console::printSceneGraphBoot(int fd) {
    consoleSend(fd, "\n", 1);
    Scene* scene = Director::getInstance()->getRunningScene();
    int total = scene ? printSceneGraph(fd, scene, 0) : 0;
    consolePrintf(fd, "Total Nodes: %d\n", total);
    sendPrompt(fd);
}

int Console::printSceneGraph(int fd, Node* node, int depth) {
    for (int i = 0; i < depth; ++i) consoleSend(fd, "-", 1);
    // One dash per level, then a space: a grandchild of the scene starts with "-- ", the scene
    // itself with the space alone.
    consolePrintf(fd, " %s\n", node->getDescription().c_str());
    int total = 1;
    // Parents print before their children. A scene with two children, one of which has a child,
    // returns 1 + 1 + 2 = 4.
    for (Node* child : node->getChildren()) total += printSceneGraph(fd, child, depth + 1);
    return total;
}

void Console::printFileUtils(int fd) {
    FileUtils* fileUtils = FileUtils::getInstance();
    consolePrintf(fd, "\nSearch Paths:\n");
    for (const std::string& path : fileUtils->getSearchPaths()) consolePrintf(fd, "%s\n", path.c_str());
    consolePrintf(fd, "\nResolution Order:\n");
    for (const std::string& order : fileUtils->getSearchResolutionsOrder())
        consolePrintf(fd, "%s\n", order.c_str());
    consolePrintf(fd, "\nWriteble Path:\n");
    // This path is the console's own copy from its construction; the other lists are read from the
    // file utilities now.
    consolePrintf(fd, "%s\n", _writablePath.c_str());
    consolePrintf(fd, "\nFull Path Cache:\n");
    for (const auto& entry : fileUtils->getFullPathCache())
        consolePrintf(fd, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
    sendPrompt(fd);
}

} // namespace kite
