#pragma once

#include "core/Node.h"

#include <sys/types.h>

namespace kite::extension {

// A cell of a table view: a node that carries its index (-1 when it holds none).
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    // A bare cell (create also inits it as a node).
    TableViewCell() = default;

    std::string getDescription() const override { return "TableViewCell"; }

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    void reset() { _idx = -1; }

protected:
    ssize_t _idx = -1;
};

} // namespace kite::extension
