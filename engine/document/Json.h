#pragma once

// RapidJSON as the editor readers use it: a failed internal check never aborts (the readers
// test every type before reading a value), and documents are parsed iteratively, so deep
// nesting cannot exhaust the stack.
#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) static_cast<void>(0)
#endif
#ifndef RAPIDJSON_HAS_STDSTRING
#define RAPIDJSON_HAS_STDSTRING 1
#endif
#include <rapidjson/document.h>

#include <string>

namespace kite::studio {

// The parse flags of every editor document.
constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;

// Parses text into document; false (and a document holding the error) when it is not JSON.
inline bool parseJson(rapidjson::Document& document, const char* text, size_t length) {
    document.Parse<kJsonParseFlags>(text, length);
    return !document.HasParseError();
}
inline bool parseJson(rapidjson::Document& document, const std::string& text) {
    return parseJson(document, text.data(), text.size());
}

} // namespace kite::studio
