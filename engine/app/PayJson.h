#pragma once

#include <rapidjson/document.h>

#include <string>

// JSON reading shared by the payment channels.
namespace kite::app {

// The text parsed as a JSON object; false when it is not one.
inline bool parseJsonObject(const std::string& text, rapidjson::Document* document) {
    document->Parse(text.data(), text.size());
    return !document->HasParseError() && document->IsObject();
}

// A member's text; "" when it is absent or not a text.
inline std::string jsonMemberText(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return "";
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

} // namespace kite::app
