#include "platform/FontTable.h"

#include "base/FileUtils.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace kite::platform {
namespace {

// Platform font names and the installed family that stands in for each.
struct StandIn {
    const char* name;
    const char* family;
    bool bold;
    bool italic;
};

// Matched without regard to case against a name already stripped of directory and extension, so
// "fonts/courier-bold.ttf" reaches the Courier-Bold row and asks for DejaVu Sans Mono in bold.
constexpr StandIn kStandIns[] = {
    {"Helvetica", "DejaVu Sans", false, false},
    {"Helvetica-Bold", "DejaVu Sans", true, false},
    {"Helvetica-Oblique", "DejaVu Sans", false, true},
    {"Helvetica-BoldOblique", "DejaVu Sans", true, true},
    {"Helvetica Neue", "DejaVu Sans", false, false},
    {"HelveticaNeue", "DejaVu Sans", false, false},
    {"HelveticaNeue-Bold", "DejaVu Sans", true, false},
    {"Arial", "DejaVu Sans", false, false},
    {"ArialMT", "DejaVu Sans", false, false},
    {"Arial-BoldMT", "DejaVu Sans", true, false},
    {"Arial-ItalicMT", "DejaVu Sans", false, true},
    {"Verdana", "DejaVu Sans", false, false},
    {"Verdana-Bold", "DejaVu Sans", true, false},
    {"Thonburi", "DejaVu Sans", false, false},
    {"Marker Felt", "DejaVu Sans", false, false},
    {"MarkerFelt-Thin", "DejaVu Sans", false, false},
    {"MarkerFelt-Wide", "DejaVu Sans", true, false},
    {"Chalkboard SE", "DejaVu Sans", false, false},
    {"Trebuchet MS", "DejaVu Sans", false, false},
    {"Courier", "DejaVu Sans Mono", false, false},
    {"Courier-Bold", "DejaVu Sans Mono", true, false},
    {"Courier New", "DejaVu Sans Mono", false, false},
    {"CourierNewPSMT", "DejaVu Sans Mono", false, false},
    {"CourierNewPS-BoldMT", "DejaVu Sans Mono", true, false},
    {"American Typewriter", "DejaVu Sans Mono", false, false},
    {"Menlo", "DejaVu Sans Mono", false, false},
    {"Times", "DejaVu Serif", false, false},
    {"Times New Roman", "DejaVu Serif", false, false},
    {"TimesNewRomanPSMT", "DejaVu Serif", false, false},
    {"TimesNewRomanPS-BoldMT", "DejaVu Serif", true, false},
    {"Georgia", "DejaVu Serif", false, false},
    {"Georgia-Bold", "DejaVu Serif", true, false},
    {"Palatino", "DejaVu Serif", false, false},
};

// Families tried, in order, for the characters a font lacks.
constexpr const char* kFallbackFamilies[] = {"Droid Sans Fallback"};

constexpr const char* kSystemFamily = "DejaVu Sans";
// Used when fontconfig has no answer for kSystemFamily, for example when its configuration cannot
// be loaded.
constexpr const char* kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The size test must come first: this form of std::equal reads as many characters from b as a has.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// ASCII names are the target; the cast to unsigned char is needed because tolower is undefined for
// negative values, which UTF-8 bytes can give.
std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool hasFontFileExtension(const std::string& name) {
    const std::string extension = lowerCase(std::filesystem::path(name).extension().string());
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

// fontconfig's configuration, loaded on first use and destroyed at exit.
FcConfig* fontConfig() {
    struct Holder {
        FcConfig* config = FcInitLoadConfigAndFonts();
        ~Holder() {
            if (config != nullptr) FcConfigDestroy(config);
        }
    };
    // A function-local static, so loading happens once even when it fails; a null result then
    // stays, and callers have to test for it.
    static Holder holder;
    return holder.config;
}

// Cached answers of findInstalledFamily, keyed by family and style.
std::map<std::string, std::string>& familyCache() {
    static std::map<std::string, std::string> cache;
    return cache;
}

// Asks fontconfig for its best match and accepts it by family name only. Weight and slant steer
// the match but are not checked, so a family without a bold face can still answer a bold request
// with another of its faces.
std::string queryFamily(const std::string& family, bool bold, bool italic) {
    FcConfig* config = fontConfig();
    if (config == nullptr || family.empty()) return {};
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return {};

    // fontconfig always answers with something; only a font of the family itself counts.
    std::string file;
    bool sameFamily = false;
    FcChar8* value = nullptr;
    // A font can carry several family names, such as localised ones, so each is compared until one
    // fits.
    for (int i = 0; !sameFamily && FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        sameFamily = equalsIgnoringCase(reinterpret_cast<const char*>(value), family);
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        file = reinterpret_cast<const char*>(value);
    // The strings read from the match belong to it, so the path is copied into file before this.
    FcPatternDestroy(match);
    return file;
}

// The file of the first font in fontconfig's order for the character that has it as an
// outline glyph.
std::string queryCovering(char32_t code) {
    FcConfig* config = fontConfig();
    if (config == nullptr) return {};
    FcCharSet* wanted = FcCharSetCreate();
    FcPattern* pattern = FcPatternCreate();
    FcFontSet* fonts = nullptr;
    if (wanted != nullptr && pattern != nullptr && FcCharSetAddChar(wanted, code) &&
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted) && FcPatternAddBool(pattern, FC_OUTLINE, FcTrue)) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // No trimming is asked for, so the sorted list also holds fonts that add no new
        // characters. The order is by closeness to the pattern, not a promise of coverage, which
        // is why the loop below tests each font's own character set.
        fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    }
    if (pattern != nullptr) FcPatternDestroy(pattern);
    if (wanted != nullptr) FcCharSetDestroy(wanted);
    if (fonts == nullptr) return {};

    std::string file;
    for (int i = 0; file.empty() && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcCharSet* charset = nullptr;
        FcBool outline = FcFalse;
        FcChar8* value = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetHasChar(charset, code) &&
            FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline &&
            FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
    }
    // Frees the patterns too, and with them the string that value pointed at; file holds its own
    // copy.
    FcFontSetDestroy(fonts);
    return file;
}

} // namespace

FontTable& FontTable::getInstance() {
    static FontTable table;
    return table;
}

// Drops the directory and the last extension: "fonts/Marker Felt.ttf" gives "Marker Felt". A name
// such as ".ttf" gives an empty string, which lookup turns down.
std::string FontTable::baseNameOf(const std::string& fontName) {
    std::string name = fontName;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string FontTable::findInstalledFamily(const std::string& family, bool bold, bool italic) {
    // The style is part of the key: "Georgia|" is plain, "Georgia|b" bold, "Georgia|i" italic and
    // "Georgia|bi" both. Case is kept, so two spellings of a family take two entries.
    const std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
    auto& cache = familyCache();
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    std::string file = queryFamily(family, bold, italic);
    cache.emplace(key, file);
    return file;
}

// Families that are not installed are left out, so the list may be empty. It is built on the first
// call and stays the same afterwards.
const std::vector<std::string>& FontTable::fallbackFontFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> found;
        for (const char* family : kFallbackFamilies) {
            std::string file = findInstalledFamily(family);
            if (!file.empty()) found.push_back(std::move(file));
        }
        return found;
    }();
    return files;
}

std::string FontTable::findFontCovering(char32_t code) {
    static std::map<char32_t, std::string> cache;
    auto found = cache.find(code);
    if (found != cache.end()) return found->second;
    std::string file = queryCovering(code);
    // An empty answer is stored as well, so a character no font covers costs one search, not one
    // per use.
    cache.emplace(code, file);
    return file;
}

std::string FontTable::lookup(const std::string& fontName) const {
    const std::string name = baseNameOf(fontName);
    if (name.empty()) return {};

    // Registered names come before files and installed fonts, so a registration can override
    // either of them.
    auto registered = _registered.find(lowerCase(name));
    if (registered != _registered.end()) return registered->second;

    // Tests fontName, not name, because baseNameOf has already removed the extension.
    if (hasFontFileExtension(fontName)) {
        FileUtils* files = FileUtils::getInstance();
        if (files->isFileExist(fontName)) {
            std::string path = files->fullPathForFilename(fontName);
            if (!path.empty()) return path;
        }
    }

    for (const StandIn& standIn : kStandIns) {
        if (!equalsIgnoringCase(standIn.name, name)) continue;
        std::string file = findInstalledFamily(standIn.family, standIn.bold, standIn.italic);
        if (!file.empty()) return file;
        break;
    }
    return findInstalledFamily(name);
}

std::string FontTable::systemFontFile() const {
    // The flag, not an empty path, marks the search as done, so a failed search is not repeated.
    if (!_systemFontSearched) {
        _systemFontSearched = true;
        _systemFontFile = findInstalledFamily(kSystemFamily);
        // With an error code, exists reports a failure as false instead of throwing.
        std::error_code error;
        if (_systemFontFile.empty() && std::filesystem::exists(kSystemFontPath, error))
            _systemFontFile = kSystemFontPath;
    }
    return _systemFontFile;
}

void FontTable::registerFont(const std::string& name, const std::string& path) {
    // Built the same way as the key in lookup; the two must stay alike or registered fonts are not
    // found. An empty path removes the entry.
    const std::string key = lowerCase(baseNameOf(name));
    if (path.empty())
        _registered.erase(key);
    else
        _registered[key] = path;
}

} // namespace kite::platform
