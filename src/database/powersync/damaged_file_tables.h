#pragma once

#include "shared/sql/sql_value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

/// A table as this terminal lays it out in its file: its columns in order, each with what it stores.
struct TableLayout {
    enum class Kind { Text, Integer, Real };
    struct Column {
        QString name;
        Kind kind = Kind::Text;
        bool nullable = true;
        /// An INTEGER PRIMARY KEY: the row's rowid, stored as null in the record.
        bool rowid = false;
        /// The table whose id it holds, when it names a parent row.
        QString references;
    };
    QString name;
    std::vector<Column> columns;

    [[nodiscard]] int indexOf(const QString &column) const;
};

/// The layouts of the tables a recovery reads, and of the others a page of the file may hold (so that
/// a page is taken for one table only when no other fits it): every synced table and the terminal's local
/// ones. Nothing for a table this terminal doesn't describe.
[[nodiscard]] const TableLayout *terminalLayoutOf(const QString &table);

/// One row of a damaged file's table: its rowid and its values, in the order of the layout it was read
/// with.
struct FileRow {
    qint64 rowid = 0;
    sql::SqlParams values;
};

/// The tables of a damaged file, each read through SQLite while SQLite reads it to its end, else from the
/// file's pages (see FilePages): from the tree under its root, and from the trees whose upper pages were
/// lost that only its rows fit. A table read whole that way is as good as SQLite's: every page under its
/// root read; or, its root's record lost, every lost page accounted for and only one tree of its rows
/// left; or one of its indexes read whole and each row that index lists found. A table read otherwise
/// still tells, through an index read far enough, whether every row with a given value of a column was
/// found (allRowsWith).
///
/// The file is hostile: nothing in it is executed, SQL names only come from the layouts.
class DamagedFileTables {
public:
    explicit DamagedFileTables(QString path);
    ~DamagedFileTables();
    DamagedFileTables(const DamagedFileTables &) = delete;
    DamagedFileTables &operator=(const DamagedFileTables &) = delete;

    /// The rows of the table that `keep` takes (all of them without it), in rowid order for SQLite's read;
    /// whether the table was read whole. Every read of a table reads the file again.
    struct Read {
        /// The layout the values follow: the file's own columns when SQLite still reads its schema.
        TableLayout layout;
        std::vector<FileRow> rows;
        bool whole = false;
    };
    using Keep = std::function<bool(const FileRow &, const TableLayout &)>;
    [[nodiscard]] Read read(const QString &table, const Keep &keep = {});

    /// Whether every row of `read` (of `table`) whose `column` holds `key` is among its rows: the table was
    /// read whole, or an index on that column lost none of the key's entries and each entry's row was found
    /// with that key, and no other row with it was.
    [[nodiscard]] bool allRowsWith(const QString &table, const Read &read, const QString &column, const QString &key);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace pdv
