/*
 * Reads the whole payment log table through a read-only SQLite connection of its own and flattens
 * it to one string that a test can compare.
 */
#pragma once

#include "base/Folders.h"

#include <sqlite3.h>

#include <string>

namespace kite::apptest {

// The payment log's rows as "zoneid:uid:pid:orderno:msg:state" joined by spaces, read with
// bare SQLite.
inline std::string paylogRows() {
    const std::string file = platform::folders().documents() + "zkgame_wc.db";
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT zoneid, uid, pid, orderno, msg, state FROM paylog ORDER BY id", -1,
                           &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            if (!out.empty()) out += " ";
            // The 6 matches the column count of the SELECT. A NULL column becomes empty text, so
            // its colons stay and later fields keep their place, as in "4:9::W1::2".
            for (int i = 0; i < 6; ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                out += (i ? ":" : "") + std::string(text ? text : "");
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

} // namespace kite::apptest
