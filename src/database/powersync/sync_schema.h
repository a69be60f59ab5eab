#pragma once

#include <QString>

#include <vector>

namespace pdv::sql {
class TableInfo;
}

namespace pdv {

/// The type of a column as the sync layer declares it.
enum class SyncColumnType { Text, Integer, Real };

/// One column of a synced table.
struct SyncColumn {
    QString name;
    SyncColumnType type = SyncColumnType::Text;
};

/// One synced table: its name and columns. Each also has an implicit text "id", not listed here.
struct SyncTable {
    QString name;
    std::vector<SyncColumn> columns;
    /// The terminal's description of its rows, which the columns come from (null for a table made up
    /// by a test).
    const sql::TableInfo *rows = nullptr;
};

/// The 30 tables the sync service keeps in step with the back office, in its own order: the registry
/// tables and the sale tables. The sync client lays them out before the database class opens the file;
/// every other table of the file is local and never uploaded.
[[nodiscard]] const std::vector<SyncTable> &syncSchema();

} // namespace pdv
