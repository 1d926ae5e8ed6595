#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace kite::app {

// What was saved of a damaged payment log.
struct PaylogSalvage {
    int64_t saved = 0;
    // Rows the damaged log held that were not saved; none when it cannot be told.
    std::optional<int64_t> lost;
    // Why rows were lost ("" when none were).
    std::string why;

    // Nothing of the log could be read, so its pending orders are unknown.
    bool nothingRead() const { return saved == 0 && lost != 0; }
};

// Copies every paylog row SQLite can still read of the damaged database at `damagedPath`
// (opened read-only) into the paylog table of `into`, ids kept, in one transaction. Rows on a
// damaged page are skipped and the rows after them read on. Logs one line with the figures.
PaylogSalvage salvagePaylogRows(const std::string& damagedPath, sqlite3* into);

} // namespace kite::app
