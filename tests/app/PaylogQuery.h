#pragma once

#include "app/sql/SqliteManager.h"
#include "base/linux/Folders.h"

#include <sqlite3.h>

#include <string>

namespace kite::apptest {

// The rows of a query on the payment log file, read with bare SQLite: the columns joined by
// ":", the rows by spaces.
inline std::string paylogQuery(const std::string& sql) {
    const std::string file = platform::folders().documents() + app::SqliteManager::kFileName;
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            if (!out.empty()) out += " ";
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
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
