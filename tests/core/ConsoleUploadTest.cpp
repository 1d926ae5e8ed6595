/*
 * Sends byte streams to the console's upload command over a test socket, then compares the reply
 * and the file left in the writable folder with what each case expects. The fixture sets up its
 * private folders first, then the stepper that supplies the Director, then the socket; the shared
 * test body sends the stream, runs the command and inspects the folder. Rejected names have to
 * leave that folder empty. A separate test calls the console's line reader directly with a
 * four-byte buffer.
 */
#include "ConsoleSocket.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "core/Console.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kite::test {
namespace {

namespace fs = std::filesystem;

// A data root of its own, set before the Director (and so its console) is made.
class PrivateFolders {
public:
    // The process id keeps test processes running side by side out of each other's folder, and
    // remove_all drops what an earlier process with the same id may have left.
    PrivateFolders() : _saved(platform::folders()) {
        root = fs::temp_directory_path() / ("kite-console-upload-" + std::to_string(getpid()));
        fs::remove_all(root);
        platform::setFolders((root / "data").string(), "");
        // This comes after setFolders because documents() is asked for under the data root just
        // set.
        fs::create_directories(platform::folders().documents());
    }
    // The saved folders go back before the tree is deleted, so the platform never points at a
    // removed root.
    ~PrivateFolders() {
        platform::setFolders(_saved.dataRoot, _saved.bundleRoot);
        fs::remove_all(root);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

    fs::path root;

private:
    platform::Folders _saved;
};

struct UploadCase {
    const char* name;
    std::string stream;
    bool closeAfter;
    std::string reply;
    const char* file; // null: the writable folder stays empty
    std::string content;
};

class ConsoleUploadTest : public ::testing::TestWithParam<UploadCase> {
protected:
    // Order matters: members are destroyed in reverse, so the socket and stepper are gone before
    // the folders are restored and deleted.
    PrivateFolders folders;
    FrameStepper stepper;
    ConsoleSocket socket;
};

TEST_P(ConsoleUploadTest, WritesTheDecodedGroupsToTheNamedFile) {
    const UploadCase& c = GetParam();
    Console* console = stepper.director()->getConsole();
    ASSERT_EQ(console->getWritablePath(), platform::folders().documents());
    socket.send(c.stream, c.closeAfter);
    socket.run(console, "upload", "ignored");
    EXPECT_EQ(socket.received(), c.reply);

    const fs::path folder = console->getWritablePath();
    if (c.file == nullptr) {
        EXPECT_TRUE(fs::is_empty(folder));
        return;
    }
    // Exactly one entry, so a leftover temporary file or a second name would fail as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    std::ifstream in(folder / c.file, std::ios::binary);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
}

// The text has 27 characters; the length 28 takes in the terminating zero, which the console sends
// too. The "can't create file!" reply below has 19 characters and is built with 20 for the same
// reason.
const std::string kInvalidName("upload: invalid file name!\n", 28);

// The content is base64: "YWJj" decodes to "abc" and "ZA==" to "d". The first space ends the name
// and a line feed or the end of the stream ends the data. ZeroByte gives its length, 9, because a
// plain literal would be cut at the zero.
INSTANTIATE_TEST_SUITE_P(
    Streams, ConsoleUploadTest,
    ::testing::Values(UploadCase{"OneGroup", "f.txt YWJj\n", false, "", "f.txt", "abc"},
                      UploadCase{"PaddedLastGroup", "f.txt YWJjZA==\n", false, "", "f.txt", "abcd"},
                      UploadCase{"NoGroup", "f.txt \n", false, "", "f.txt", ""},
                      UploadCase{"NameEndsWithTheStream", "g.bin", true, "", "g.bin", ""},
                      UploadCase{"StreamEndsAfterAGroup", "f.txt YWJj", true, "", "f.txt", "abc"},
                      // The group cut by the line feed is not decoded.
                      UploadCase{"ShortGroupBeforeLineFeed", "f.txt YWJjZA\n", false, "", "f.txt", "abc"},
                      UploadCase{"Slash", "a/b YWJj\n", false, kInvalidName, nullptr, ""},
                      UploadCase{"ClimbsOut", "..\\x YWJj\n", false, kInvalidName, nullptr, ""},
                      UploadCase{"Tab", "a\tb YWJj\n", false, kInvalidName, nullptr, ""},
                      UploadCase{"ZeroByte", std::string("a\0b YWJj\n", 9), false, kInvalidName, nullptr, ""},
                      UploadCase{"EmptyName", " YWJj\n", false, std::string("can't create file!\n", 20),
                                 nullptr, ""}),
    [](const ::testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });

// With four bytes of room, "ab\ncd" returns 2, so the line feed is not counted; "abcdef" fills the
// buffer, returns 4 and reports more to come; "a" followed by the end of the stream returns 0
// although one byte had arrived.
TEST(ConsoleReadLine, StopsAtTheLineFeedTheCountOrTheEnd) {
    struct Case {
        std::string stream;
        bool closeAfter;
        ssize_t result;
        bool more;
    };
    const Case cases[] = {
        {"ab\ncd", false, 2, false},
        {"abcdef", false, 4, true},
        {"a", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        ConsoleSocket socket;
        socket.send(c.stream, c.closeAfter);
        char buffer[4] = {};
        // Starts at the opposite of the expected value, so the check fails if readLine leaves the
        // flag unwritten.
        bool more = !c.more;
        EXPECT_EQ(Console::readLine(socket.consoleEnd, buffer, sizeof buffer, &more), c.result);
        EXPECT_EQ(more, c.more);
    }
}

} // namespace
} // namespace kite::test
