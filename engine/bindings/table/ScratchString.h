#pragma once

#include <string>
#include <utility>
#include <vector>

// The text of one string argument while its row runs. Its buffer comes from a small pool of the
// thread's and goes back to it afterwards, so reading a path or a name allocates nothing once the
// pool is warm; nested calls each take their own. Buffers past kLongest bytes are not kept.
namespace kite::bind {

class ScratchString {
public:
    static constexpr std::size_t kKept = 32;
    static constexpr std::size_t kLongest = 4096;

    ScratchString() : _text(take()) {}
    ~ScratchString() { give(std::move(_text)); }
    ScratchString(const ScratchString&) = delete;
    ScratchString& operator=(const ScratchString&) = delete;

    ScratchString& operator=(const char* text) {
        _text.assign(text ? text : "");
        return *this;
    }
    ScratchString& operator=(const std::string& text) {
        _text.assign(text);
        return *this;
    }

    std::string& text() { return _text; }
    const std::string& text() const { return _text; }

private:
    static std::vector<std::string>& pool() {
        thread_local std::vector<std::string> kept;
        return kept;
    }
    static std::string take() {
        std::vector<std::string>& kept = pool();
        if (kept.empty()) return {};
        std::string text = std::move(kept.back());
        kept.pop_back();
        return text;
    }
    static void give(std::string&& text) {
        std::vector<std::string>& kept = pool();
        if (text.capacity() > kLongest || kept.size() >= kKept) return;
        text.clear();
        kept.push_back(std::move(text));
    }

    std::string _text;
};

} // namespace kite::bind
