/*
 * Feeds XML strings, and one temporary file, to a SAXParser and compares the callbacks it makes
 * with expected ones. The fixture initialises the parser and registers a delegator that turns each
 * callback into a line of text, so a whole parse is checked as one vector. That vector keeps
 * growing from parse to parse, so it has to be cleared before a parser is used again.
 */
#include "base/SAXParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

// Records every event as one line of text and checks the context is the parser.
class RecordingDelegator : public SAXDelegator {
public:
    explicit RecordingDelegator(SAXParser* parser) : _parser(parser) {}

    void startElement(void* ctx, const char* name, const char** atts) override {
        EXPECT_EQ(ctx, _parser);
        std::string line = std::string("start ") + name + " [";
        // Names and values alternate up to a null entry, hence the step of two: x, 1, y, 2, null
        // becomes "x=1 y=2". An element without attributes gives "[]".
        for (const char** a = atts; *a; a += 2) line += std::string(a == atts ? "" : " ") + a[0] + "=" + a[1];
        events.push_back(line + "]");
    }
    void endElement(void* ctx, const char* name) override {
        EXPECT_EQ(ctx, _parser);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override {
        EXPECT_EQ(ctx, _parser);
        // The text is read by its length, not up to a terminator. The length counts bytes, so the
        // two-byte \xC3\xA9 is recorded as 2.
        events.push_back("text '" + std::string(s, static_cast<size_t>(len)) + "' " + std::to_string(len));
    }

    std::vector<std::string> events;

private:
    SAXParser* _parser;
};

class SAXParserTest : public testing::Test {
protected:
    bool parse(const std::string& xml) { return parser.parse(xml.data(), xml.size()); }

    SAXParser parser;
    RecordingDelegator delegator{&parser};

    void SetUp() override {
        EXPECT_TRUE(parser.init("UTF-8"));
        parser.setDelegator(&delegator);
    }
};

TEST_F(SAXParserTest, ReportsElementsAndTextInDocumentOrder) {
    using Events = std::vector<std::string>;
    // One parser handles the whole table in turn, so a case also fails if state left by the
    // previous document leaks into it.
    struct Case {
        const char* xml;
        Events events;
    } cases[] = {
        {R"(<a x="1" y="2">hi</a>)", {"start a [x=1 y=2]", "text 'hi' 2", "end a"}},
        {R"(<r><b/><c k="v">t<d/>u</c></r>)",
         {"start r []", "start b []", "end b", "start c [k=v]", "text 't' 1", "start d []", "end d",
          "text 'u' 1", "end c", "end r"}},
        {R"(<?xml version="1.0"?><!-- note --><a q="&amp;">&lt;&#65;</a>)",
         {"start a [q=&]", "text '<A' 2", "end a"}},
        {"<a> x\n</a>", {"start a []", "text ' x\n' 3", "end a"}},
        {"<a>\xC3\xA9</a>", {"start a []", "text '\xC3\xA9' 2", "end a"}},
        {"<a><![CDATA[<b>]]></a>", {"start a []", "text '<b>' 3", "end a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        delegator.events.clear();
        EXPECT_TRUE(parse(c.xml));
        EXPECT_EQ(delegator.events, c.events);
    }
}

// The array is valid during the call only: its entries are copied there, up to the null entry.
TEST_F(SAXParserTest, AttributeArrayIsNullTerminated) {
    struct Capture : SAXDelegator {
        std::vector<std::vector<std::string>> arrays;
        void startElement(void*, const char*, const char** atts) override {
            std::vector<std::string> entries;
            // Steps entry by entry rather than by pairs, so a null in the wrong place changes the
            // captured list.
            for (; *atts; ++atts) entries.push_back(*atts);
            arrays.push_back(entries);
        }
        void endElement(void*, const char*) override {}
        void textHandler(void*, const char*, int) override {}
    } capture;
    parser.setDelegator(&capture);
    ASSERT_TRUE(parse(R"(<a x="1" y="2"><b/><c z=""/></a>)"));
    using Entries = std::vector<std::string>;
    // For <b/> the array itself must exist, because the loop reads its first entry. An empty value
    // is an empty string, not null, so z="" still gives two entries.
    EXPECT_EQ(capture.arrays, (std::vector<Entries>{{"x", "1", "y", "2"}, {}, {"z", ""}}));
}

// Some of these inputs begin with valid tags, such as "<a><b></a>", and still no callback may
// arrive: the error has to be known before the first event is delivered.
TEST_F(SAXParserTest, MalformedDocumentsFailWithoutEvents) {
    for (const char* xml : {"<a><b></a>", "<a x=1/>", "<a>", "<a></a><", "", "just text"}) {
        SCOPED_TRACE(xml);
        delegator.events.clear();
        EXPECT_FALSE(parse(xml));
        EXPECT_TRUE(delegator.events.empty());
    }
}

TEST_F(SAXParserTest, NoDelegatorFails) {
    // A separate parser is needed because SetUp has already given the fixture's one a delegator.
    SAXParser bare;
    EXPECT_FALSE(bare.parse("<a/>", 4));
}

TEST_F(SAXParserTest, ParsesAFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from sharing a file.
    const fs::path path = fs::temp_directory_path() / ("kite-saxparser-" + std::to_string(getpid()) + ".xml");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs(R"(<a x="1">hi</a>)", file);
    fclose(file);
    EXPECT_TRUE(parser.parse(path.string()));
    // Removed before the events are compared; the second parse below relies on the path no longer
    // existing.
    fs::remove(path);
    EXPECT_EQ(delegator.events, (std::vector<std::string>{"start a [x=1]", "text 'hi' 2", "end a"}));

    delegator.events.clear();
    EXPECT_FALSE(parser.parse(path.string()));
    EXPECT_TRUE(delegator.events.empty());
}

} // namespace
} // namespace kite
