#include "base/Base64.h"
#include "base/Log.h"
#include "base/WritableArea.h"
#include "core/Console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>

namespace kite {

namespace {

// Receive attempts for the file name.
constexpr int kMaxNameAttempts = 511;
// Characters that never appear in an uploaded file's name. The zero byte is refused too: the
// file would silently get a shorter name than the one sent.
constexpr char kInvalidNameCharacters[] = ":/\\?%*<>\"|\r\n\t";

bool isValidNameCharacter(char c) {
    return c != '\0' && std::strchr(kInvalidNameCharacters, c) == nullptr;
}

// Reads the name up to the space that ends it; the end of the stream, a receive error or the
// last attempt ends it too. False when the name holds a refused character.
bool readFileName(int fd, std::string* name) {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        char c = 0;
        ssize_t received = ::recv(fd, &c, 1, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0 || c == ' ') return true;
        if (!isValidNameCharacter(c)) return false;
        name->push_back(c);
    }
    return true;
}

void sendWithZero(int fd, const char* message) {
    consoleSend(fd, message, std::strlen(message) + 1);
}

} // namespace

ssize_t Console::readLine(int fd, char* buffer, size_t count, bool* more) {
    *more = false;
    for (size_t attempt = 0, stored = 0; attempt < count; ++attempt) {
        char c = 0;
        ssize_t received = ::recv(fd, &c, 1, 0);
        if (received == 0) return 0;
        if (received < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        buffer[stored++] = c;
        if (c == '\n') return static_cast<ssize_t>(stored - 1);
    }
    *more = true;
    return static_cast<ssize_t>(count);
}

void Console::commandUpload(int fd, const std::string&) {
    std::string name;
    if (!readFileName(fd, &name)) {
        sendWithZero(fd, "upload: invalid file name!\n");
        return;
    }
    const std::string path = _writablePath + name;
    // The name holds no slash, so this only guards a writable path outside the app's folders.
    if (!platform::checkWritablePath(path, "upload")) {
        sendWithZero(fd, "can't create file!\n");
        return;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        sendWithZero(fd, "can't create file!\n");
        return;
    }

    bool written = true;
    for (;;) {
        char group[4] = {'=', '=', '=', '='};
        bool more = false;
        readLine(fd, group, sizeof group, &more);
        if (!more) break;
        unsigned char* decoded = nullptr;
        int length = base64Decode(reinterpret_cast<const unsigned char*>(group), sizeof group, &decoded);
        if (length > 0 &&
            std::fwrite(decoded, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length))
            written = false;
        std::free(decoded);
    }
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        // The file is short: say so rather than let silence pass for success.
        kite::log("upload: failed to write '%s'", path.c_str());
        sendWithZero(fd, "can't write file!\n");
    }
}

} // namespace kite
