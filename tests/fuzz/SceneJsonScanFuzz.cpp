// The scene reader's JSON scanner beside the documents' parser on the same text: both refuse it
// or both accept it with the same value. Seeded with the scenejson corpus when run by hand.
#include "scene/JsonScanner.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Scan {
    kite::studio::JsonScanner& scanner;
    bool operator()(rapidjson::Document& document) { return scanner.value(document); }
};

std::string written(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string parsed = text;
    rapidjson::Document expected;
    expected.ParseInsitu<kite::studio::kJsonParseFlags>(parsed.data());
    std::string scanned = text;
    kite::studio::JsonScanner scanner(scanned.data());
    rapidjson::Document actual;
    Scan scan{scanner};
    actual.Populate(scan);
    if (scanner.failed() != expected.HasParseError()) std::abort();
    // Writing recurses: only shallow values are compared.
    if (!expected.HasParseError() && size < 2048 && written(actual) != written(expected)) std::abort();
    return 0;
}
