#pragma once

#include "base/Ref.h"

#include <vector>

namespace kite::test {

// A Ref that records its destruction, so tests can see exactly when the last release happens.
class CountedRef : public Ref {
public:
    explicit CountedRef(std::vector<int>* deaths = nullptr, int tag = 0) : _deaths(deaths), _tag(tag) {}
    ~CountedRef() override {
        if (_deaths) _deaths->push_back(_tag);
    }

private:
    std::vector<int>* _deaths;
    int _tag;
};

} // namespace kite::test
