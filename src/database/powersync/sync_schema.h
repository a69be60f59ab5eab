#pragma once

#include <QString>

#include <vector>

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
};

/// The tables the sync service keeps in step with the back office, in its own order. The sync service
/// creates them before the database class opens the file.
[[nodiscard]] const std::vector<SyncTable> &syncSchema();

} // namespace pdv
