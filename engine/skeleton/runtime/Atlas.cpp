/*
 * Turns atlas text into pages and regions with texture coordinates. The text is parsed first, then
 * the host's hook makes the page textures, and only then are coordinates worked out, because the
 * hook may change a page's size. A failure at any step makes the whole read return null, and
 * destroying the half-built atlas disposes the textures already made.
 */
#include "skeleton/runtime/Atlas.h"

#include "skeleton/runtime/Glue.h"
#include "skeleton/runtime/Names.h"

#include <charconv>
#include <string_view>

namespace spine {
namespace {

constexpr int kMaxDimension = 1 << 16;

// Carriage returns are stripped too, so text with CRLF line ends parses like text with LF alone.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Up to count comma-separated values; false unless exactly count are there.
bool splitValues(std::string_view value, std::string_view* out, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t comma = value.find(',');
        // A missing comma must coincide with the last part. For count 2, "4,8" passes, "4" fails
        // at the first part and "4,8,2" at the second.
        if ((comma == std::string_view::npos) != (i == count - 1)) return false;
        out[i] = trim(value.substr(0, comma));
        if (comma != std::string_view::npos) value.remove_prefix(comma + 1);
    }
    return true;
}

bool parseInts(std::string_view value, int* out, int count, int low, int high) {
    std::string_view parts[4];
    if (count > 4 || !splitValues(value, parts, count)) return false;
    for (int i = 0; i < count; ++i) {
        const char* end = parts[i].data() + parts[i].size();
        auto [ptr, error] = std::from_chars(parts[i].data(), end, out[i]);
        // The number must fill the whole part: "12px" fails because from_chars stops before the
        // end, and an empty part gives an error. Both limits are inclusive. Earlier values may
        // already be in out when this returns false.
        if (error != std::errc() || ptr != end || out[i] < low || out[i] > high) return false;
    }
    return true;
}

// Works as a state machine on _page and _region. With neither set, a bare line names a page; with
// a page set, each further bare line names a region on it. Fields go to the region if there is
// one, else to the page, so page fields must come before the first region name.
class AtlasParser {
public:
    explicit AtlasParser(spAtlas& atlas) : _atlas(atlas) {}

    bool parse(std::string_view text) {
        while (!text.empty()) {
            const size_t newline = text.find('\n');
            const std::string_view line = trim(text.substr(0, newline));
            // The last line may lack a newline; the rest of the text is then consumed so that the
            // loop ends.
            text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
            if (!parseLine(line)) return false;
        }
        return !_atlas.pages.empty();
    }

private:
    bool parseLine(std::string_view line) {
        if (line.empty()) {
            // A blank line ends the page, so the next bare line starts a new one.
            _page = nullptr;
            _region = nullptr;
            return true;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return startBlock(line);
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (_region) return regionField(key, value);
        if (_page) return pageField(key, value);
        return false;
    }

    bool startBlock(std::string_view name) {
        if (!_page) {
            // The page name is appended to the folder and handed to the host as a path, hence the
            // check. Region names serve only as lookup keys and are taken as they are.
            if (!isSafeRelativeName(name)) return false;
            _atlas.pages.push_back(std::make_unique<spAtlasPage>());
            // The vector holds owning pointers, so this address stays valid while more pages are
            // added, and regions can keep it.
            _page = _atlas.pages.back().get();
            _page->name = std::string(name);
            return true;
        }
        _atlas.regions.push_back(std::make_unique<spAtlasRegion>());
        _region = _atlas.regions.back().get();
        _region->name = std::string(name);
        _region->page = _page;
        _hasOrig = false;
        return true;
    }

    // Unknown keys are accepted and ignored, here and in regionField; only a malformed value of a
    // known key fails the parse.
    bool pageField(std::string_view key, std::string_view value) {
        if (key == "size") {
            int size[2];
            if (!parseInts(value, size, 2, 0, kMaxDimension)) return false;
            _page->width = size[0];
            _page->height = size[1];
        } else if (key == "format") {
            _page->format = std::string(value);
        } else if (key == "filter") {
            std::string_view filters[2];
            if (!splitValues(value, filters, 2)) return false;
            _page->minFilter = std::string(filters[0]);
            _page->magFilter = std::string(filters[1]);
        } else if (key == "repeat") {
            // Any other value turns both directions off.
            _page->repeatX = value == "x" || value == "xy";
            _page->repeatY = value == "y" || value == "xy";
        }
        return true;
    }

    bool regionField(std::string_view key, std::string_view value) {
        spAtlasRegion& region = *_region;
        int pair[2];
        if (key == "rotate") {
            if (value == "true" || value == "90")
                region.rotate = true;
            else if (value == "false" || value == "0")
                region.rotate = false;
            else
                return false;
        } else if (key == "xy") {
            if (!parseInts(value, pair, 2, 0, kMaxDimension)) return false;
            region.x = pair[0];
            region.y = pair[1];
        } else if (key == "size") {
            if (!parseInts(value, pair, 2, 0, kMaxDimension)) return false;
            region.width = pair[0];
            region.height = pair[1];
            // Without an "orig" field the untrimmed size equals the stored size. The flag keeps an
            // "orig" that came before "size" from being overwritten.
            if (!_hasOrig) {
                region.originalWidth = pair[0];
                region.originalHeight = pair[1];
            }
        } else if (key == "orig") {
            if (!parseInts(value, pair, 2, 0, kMaxDimension)) return false;
            region.originalWidth = pair[0];
            region.originalHeight = pair[1];
            _hasOrig = true;
        } else if (key == "offset") {
            if (!parseInts(value, pair, 2, -kMaxDimension, kMaxDimension)) return false;
            region.offsetX = pair[0];
            region.offsetY = pair[1];
        } else if (key == "index") {
            if (!parseInts(value, pair, 1, -1, 1 << 30)) return false;
            region.index = pair[0];
        }
        return true;
    }

    spAtlas& _atlas;
    spAtlasPage* _page = nullptr;
    spAtlasRegion* _region = nullptr;
    bool _hasOrig = false;
};

// Keeps the slash so that a page name can be appended directly: "ui/hero.atlas" gives "ui/", and
// "hero.atlas" gives an empty folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::unique_ptr<spAtlas> spAtlas::readFile(const std::string& path) {
    std::string text;
    if (!readWholeFile(path, text)) return nullptr;
    return read(text.data(), text.size(), folderOf(path));
}

std::unique_ptr<spAtlas> spAtlas::read(const char* text, size_t length, const std::string& folder) {
    if (!text) return nullptr;
    auto atlas = std::make_unique<spAtlas>();
    AtlasParser parser(*atlas);
    if (!parser.parse(std::string_view(text, length))) return nullptr;
    if (!atlas->createPageTextures(folder) || !atlas->finishRegions()) return nullptr;
    return atlas;
}

bool spAtlas::createPageTextures(const std::string& folder) {
    const auto create = glueHooks().createAtlasPageTexture;
    // Without a hook the atlas is still usable, with the page sizes declared in the text.
    if (!create) return true;
    _disposePage = glueHooks().disposeAtlasPageTexture;
    for (auto& page : pages) {
        if (!create(*page, folder + page->name)) return false;
        // Listed only after success, so the destructor never disposes a page whose texture was not
        // made.
        _texturedPages.push_back(page.get());
    }
    return true;
}

// Texture coordinates, once the pages have their final sizes (a texture's replaces the declared
// one); every page needs a size and every region must lie on its page.
bool spAtlas::finishRegions() {
    for (const auto& page : pages)
        if (page->width <= 0 || page->height <= 0) return false;
    for (auto& region : regions) {
        const spAtlasPage& page = *region->page;
        // A turned region swaps its sides on the page. One of width 30 and height 50 at (10, 20)
        // on a 100 by 200 page covers 50 by 30, giving u 0.1, u2 0.6, v 0.1 and v2 0.25.
        const int wide = region->rotate ? region->height : region->width;
        const int high = region->rotate ? region->width : region->height;
        if (region->x + wide > page.width || region->y + high > page.height) return false;
        region->u = static_cast<float>(region->x) / static_cast<float>(page.width);
        region->v = static_cast<float>(region->y) / static_cast<float>(page.height);
        region->u2 = static_cast<float>(region->x + wide) / static_cast<float>(page.width);
        region->v2 = static_cast<float>(region->y + high) / static_cast<float>(page.height);
    }
    return true;
}

// The members are destroyed after this body, so the listed pages still exist when the hook sees
// them.
spAtlas::~spAtlas() {
    if (!_disposePage) return;
    for (spAtlasPage* page : _texturedPages) _disposePage(*page);
}

// With duplicate names the first region in the text wins.
spAtlasRegion* spAtlas::findRegion(const std::string& name) const {
    for (const auto& region : regions)
        if (region->name == name) return region.get();
    return nullptr;
}

} // namespace spine
