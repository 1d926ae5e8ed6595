#pragma once

#include "base/Ref.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/select.h>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace kite {

class Node;

// Formats like printf and sends the text (at most 16385 bytes, without the terminating zero) to
// the socket. Send errors are ignored; a closed peer never raises SIGPIPE.
void consolePrintf(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Sends exactly count bytes of data; errors are ignored.
void consoleSend(int fd, const void* data, size_t count);

// The Director's debug console. While it lives it is the log sink, so every log line is
// offered to it; it keeps the lines only when debug-string forwarding is on.
//
// It holds a table of named text commands that answer on an already connected client socket.
// The console opens no transport of its own: it never listens, accepts clients or reads command
// lines, so it stays idle unless a caller hands a socket and an argument text to a command.
// Commands may be called from a thread other than the main thread: work on engine state is
// queued to the main thread through the Director's scheduler.
class Console : public Ref {
public:
    // The client socket and the argument text (the rest of the command line).
    using Callback = std::function<void(int fd, const std::string& args)>;

    struct Command {
        std::string name;
        std::string help;
        Callback callback;
    };

    // The longest swipe, in steps of one point along its longer axis; longer ones are refused.
    static constexpr int kMaxSwipeSteps = 65536;

    Console();
    ~Console() override;

    // Keeps a copy of the text when forwarding is on; any thread.
    void log(const char* text);

    void setSendDebugStrings(bool send) { _sendDebugStrings = send; }
    bool isSendDebugStrings() const { return _sendDebugStrings; }
    // A copy of the lines waiting to be forwarded.
    std::vector<std::string> getDebugStrings() const;

    bool isRunning() const { return _running; }
    const std::string& getWritablePath() const { return _writablePath; }

    // The commands by name.
    const std::map<std::string, Command>& getCommands() const { return _commands; }
    // The client sockets a transport keeps ("exit" removes its own socket).
    const std::vector<int>& getClientSockets() const { return _fds; }
    // The id of the touches the last "tap" or "swipe" simulated.
    intptr_t getTouchId() const { return _touchId; }

    // "> " and a zero byte.
    static void sendPrompt(int fd);
    // Pieces between single spaces: consecutive spaces give empty pieces, a trailing space none.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    // Whether the whole text is one floating-point number, with no white space around it.
    static bool isFloat(const std::string& text);
    // Receives one byte at a time into buffer, for at most count receive attempts. A line feed
    // is stored and ends the read: the result counts the bytes before it. An orderly close
    // gives 0, another error -1 (more false both times); count attempts without a line feed
    // give count with more true.
    static ssize_t readLine(int fd, char* buffer, size_t count, bool* more);

    // Main thread. A line feed, the running scene's tree, "Total Nodes: N\n" and the prompt.
    void printSceneGraphBoot(int fd);
    // Main thread. The node's line at that depth and its subtree's; returns the nodes printed.
    int printSceneGraph(int fd, Node* node, int depth);
    // Main thread. Search paths, resolution order, writable path, full-path cache and the prompt.
    void printFileUtils(int fd);

private:
    static void receiveLogLine(void* context, const char* text);

    void addCommand(const char* name, const char* help, Callback callback);
    // The command table, one function per command.
    void commandConfig(int fd, const std::string& args);
    void commandDebugMsg(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTexture(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    void commandUpload(int fd, const std::string& args);
    void commandVersion(int fd, const std::string& args);

    int _listenfd = -1;
    int _maxfd = -1;
    std::vector<int> _fds;
    std::thread _thread;
    fd_set _readSet{};
    bool _running = false;
    std::atomic<bool> _endThread{false};
    std::string _writablePath;
    std::map<std::string, Command> _commands;
    std::atomic<bool> _sendDebugStrings{false};
    mutable std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
    intptr_t _touchId = 0;
};

} // namespace kite
