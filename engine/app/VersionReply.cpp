/*
 * Turns the JSON text of a version reply into VersionData and a list of hall servers, stopping at
 * the first field that does not fit. readVersionReply parses and walks the document, ReplyFields
 * does the typed reads by key, and small helpers read one hall, one pack or the portal list.
 * Failure travels up as false, with the reason written where it was found. Results are filled in
 * place, so a failed call can leave earlier fields and entries set.
 */
#include "app/VersionReply.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kite::app {

namespace {

using JsonValue = rapidjson::Value;

// A field of one object; every read says whether the type fits.
class ReplyFields {
public:
    // Keeps a reference to object and the caller's why pointer, so both must outlive this reader;
    // why may be null.
    ReplyFields(const JsonValue& object, std::string* why) : _object(object), _why(why) {}

    // Null when the key is missing or null.
    const JsonValue* find(const char* key) const {
        auto member = _object.FindMember(key);
        if (member == _object.MemberEnd() || member->value.IsNull()) return nullptr;
        return &member->value;
    }

    // The || chain stops at the first success: an absent key passes, then a fitting value, and
    // only after both does wrong write the reason and give false.
    bool text(const char* key, std::string* out) const {
        out->clear();
        const JsonValue* value = find(key);
        return !value || textOf(*value, out) || wrong(key, "a string");
    }

    template <class Int>
    bool number(const char* key, Int* out) const {
        *out = 0;
        const JsonValue* value = find(key);
        return !value || numberOf(*value, out) || wrong(key, "a number that fits");
    }

    // Null array (missing or null) or the array; false when the key holds something else.
    bool array(const char* key, const JsonValue** out) const {
        *out = find(key);
        // An empty array passes and stays distinct from an absent one, which is how portalCount
        // can tell 0 from -1.
        return !*out || (*out)->IsArray() || wrong(key, "an array");
    }

    // Static because readPortals uses it on elements that have no key. Numbers are refused: 12
    // does not become "12".
    static bool textOf(const JsonValue& value, std::string* out) {
        if (value.IsString()) {
            // The explicit length keeps zero bytes that a JSON string can carry as an escape.
            out->assign(value.GetString(), value.GetStringLength());
            return true;
        }
        if (value.IsBool()) {
            *out = value.GetBool() ? "true" : "false";
            return true;
        }
        return false;
    }

    template <class Int>
    static bool numberOf(const JsonValue& value, Int* out) {
        if (value.IsBool()) {
            *out = value.GetBool() ? 1 : 0;
            return true;
        }
        if (!value.IsNumber()) return false;
        constexpr auto low = std::numeric_limits<Int>::min();
        constexpr auto high = std::numeric_limits<Int>::max();
        // Integers take this path without passing through a double, which would lose digits above
        // 2^53. For a 32-bit field 2147483648 is refused here.
        if (value.IsInt64()) {
            const int64_t n = value.GetInt64();
            if (n < low || n > high) return false;
            *out = static_cast<Int>(n);
            return true;
        }
        if (value.IsUint64()) return false; // above every signed range used here
        // A written-out fraction or exponent: only whole numbers inside the range.
        const double d = value.GetDouble();
        // The upper bound is written as -low because that power of two is exact in a double, while
        // the 64-bit maximum would round up to it. For a 32-bit field 1e3 gives 1000, 2147483647.0
        // passes, and 2147483648.0 and 3.5 fail.
        if (!(d == std::floor(d)) || d < static_cast<double>(low) || d >= -static_cast<double>(low))
            return false;
        *out = static_cast<Int>(d);
        return true;
    }

private:
    // Returns false in every case so that it can end the || chains above.
    bool wrong(const char* key, const char* expected) const {
        if (_why) *_why = std::string("\"") + key + "\" is not " + expected;
        return false;
    }

    const JsonValue& _object;
    std::string* _why;
};

bool fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

bool readHall(const JsonValue& element, HallServer* hall, std::string* why) {
    if (!element.IsObject()) return fail(why, "a hall server is not an object");
    ReplyFields fields(element, why);
    return fields.text("serverIp", &hall->serverIp) && fields.number("serverPort", &hall->serverPort) &&
           fields.number("webSocketPort", &hall->webSocketPort) && fields.number("quality", &hall->quality);
}

// Leaves type alone; the caller sets it. The range each number must fit follows from the type of
// the field passed in.
bool readPack(const JsonValue& element, ResVersionInfo* pack, std::string* why) {
    if (!element.IsObject()) return fail(why, "a pack is not an object");
    ReplyFields fields(element, why);
    return fields.number("currVersion", &pack->currVersion) && fields.text("url", &pack->url) &&
           fields.number("size", &pack->size) && fields.text("unZipPath", &pack->unZipPath) &&
           fields.text("sha256", &pack->sha256) && fields.text("md5", &pack->md5);
}

// Drops empty entries and adds a missing final slash, so a path can be appended to each entry as
// it stands: "a", "", "b/" gives "a/" and "b/".
bool readPortals(const JsonValue& array, std::vector<std::string>* urls, std::string* why) {
    for (const JsonValue& element : array.GetArray()) {
        std::string url;
        if (!ReplyFields::textOf(element, &url)) return fail(why, "a portal address is not a string");
        if (url.empty()) continue;
        if (url.back() != '/') url += '/';
        urls->push_back(url);
    }
    return true;
}

} // namespace

// Expects fresh data and halls: the lists are appended to, never cleared.
bool readVersionReply(const std::string& json, VersionData* data, Vector<HallServer*>* halls,
                      VersionReplyShape* shape, std::string* why) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag>(json.data(), json.size());
    if (document.HasParseError()) return fail(why, "not JSON");
    if (!document.IsObject()) return fail(why, "not an object");
    ReplyFields fields(document, why);
    std::string version;
    if (!fields.number("state", &data->state) || !fields.text("version", &version) ||
        !fields.text("msg", &data->msg))
        return false;
    // Splits at the last dot: "1.2.35" gives clientVersion "1.2" and resVersion "35", while "7"
    // gives "7" and an empty resVersion.
    const size_t dot = version.rfind('.');
    data->clientVersion = dot == std::string::npos ? version : version.substr(0, dot);
    data->resVersion = dot == std::string::npos ? "" : version.substr(dot + 1);

    const JsonValue* hallArray = nullptr;
    const JsonValue* packArray = nullptr;
    const JsonValue* portalArray = nullptr;
    // All three types are checked before an element is read, so a wrong one fails with the lists
    // untouched.
    if (!fields.array("hallServer", &hallArray) || !fields.array("res", &packArray) ||
        !fields.array("portalUrl", &portalArray))
        return false;
    if (hallArray) {
        for (const JsonValue& element : hallArray->GetArray()) {
            HallServer* hall = HallServer::create();
            if (!readHall(element, hall, why)) return false;
            // Added only once read whole, so the list holds no half-read hall.
            halls->pushBack(hall);
        }
    }
    if (packArray) {
        for (const JsonValue& element : packArray->GetArray()) {
            ResVersionInfo* pack = ResVersionInfo::create();
            pack->type = ResVersionInfo::kLauncherPack;
            if (!readPack(element, pack, why)) return false;
            data->res.pushBack(pack);
        }
    }
    if (portalArray) {
        // Counts the array as sent, before empty entries are dropped, so it can exceed the size of
        // data->portalUrl.
        shape->portalCount = static_cast<int>(portalArray->Size());
        if (!readPortals(*portalArray, &data->portalUrl, why)) return false;
    }
    if (!fields.text("uploadUrl", &data->uploadUrl)) return false;
    // Presence decides, not content: an empty "uploadUrl" counts, null does not. Without it the
    // other upload fields are neither read nor checked.
    shape->hasUpload = fields.find("uploadUrl") != nullptr;
    if (shape->hasUpload) {
        return fields.text("uploadVersion", &data->uploadVersion) &&
               fields.text("forceUploadVersion", &data->forceUploadVersion) &&
               fields.text("uploadMsg", &data->uploadMsg) && fields.number("uploadSize", &data->uploadSize);
    }
    return true;
}

} // namespace kite::app
