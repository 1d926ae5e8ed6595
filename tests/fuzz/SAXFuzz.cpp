// XML documents through the SAX parser: every event's arguments read, and elements balanced.
#include "base/SAXParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Traps inside the callbacks on a null name, a missing attribute array or value, null text, a
// negative length, or an end with no element open. The depth carries state from the callbacks to
// the entry point: a start raises it, an end lowers it, and it must be back at zero when the
// parser reports success.
class Checker : public kite::SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        if (!name || !atts) __builtin_trap();
        sum += std::strlen(name);
        // Names and values alternate until a null name, so a step of two moves from pair to pair.
        for (const char** attribute = atts; *attribute; attribute += 2) {
            if (!attribute[1]) __builtin_trap();
            sum += std::strlen(attribute[0]) + std::strlen(attribute[1]);
        }
        ++depth;
    }
    void endElement(void*, const char* name) override {
        if (!name || depth == 0) __builtin_trap();
        sum += std::strlen(name);
        --depth;
    }
    void textHandler(void*, const char* s, int len) override {
        if (!s || len < 0) __builtin_trap();
        for (int i = 0; i < len; ++i) sum += static_cast<unsigned char>(s[i]);
    }

    size_t depth = 0;
    size_t sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Checker checker;
    kite::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&checker);
    const bool ok = parser.parse(reinterpret_cast<const char*>(data), size);
    // A refused document may stop with elements still open, so depth counts only after success.
    if (ok && checker.depth != 0) __builtin_trap();
    return checker.sum == 0x7fffffff ? 1 : 0;
}
