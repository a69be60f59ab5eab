#pragma once

#include "shared/errors/errors.h"

namespace pdv::sql {

/// SQLite refused a statement or an open; carries SQLite's result code and its text. The message says in
/// Portuguese what failed and why (from the code); SQLite's own English text and the statement go to
/// detail(), for the log. A text of the program's own (a user function's or a trigger's) is the reason.
class SqlError : public PdvError {
public:
    SqlError(int code, QString sqliteText, QString context, QString statement = {}, bool ownText = false);
    /// The extended result code (SQLITE_CONSTRAINT_PRIMARYKEY and the like).
    [[nodiscard]] int code() const noexcept { return m_code; }
    /// The primary result code (SQLITE_CONSTRAINT and the like).
    [[nodiscard]] int primaryCode() const noexcept { return m_code & 0xff; }
    [[nodiscard]] const QString &sqliteText() const noexcept { return m_sqliteText; }
    /// The system's error number behind an I/O failure (sqlite3_system_errno), 0 when none.
    [[nodiscard]] int systemError() const noexcept { return m_systemError; }
    void setSystemError(int error) noexcept { m_systemError = error; }
    /// The disk had no room for the write: SQLITE_FULL, or an I/O error whose cause was a full disk.
    [[nodiscard]] bool isDiskFull() const noexcept;
    /// The file is not (or no longer) a sound database.
    [[nodiscard]] bool isCorrupt() const noexcept;

private:
    int m_code;
    int m_systemError = 0;
    QString m_sqliteText;
};

/// Why SQLite refused, in Portuguese, from its primary result code: "sem espaço em disco" and the like.
[[nodiscard]] QString describeSqliteCode(int code);

/// An insert or update refused by a table's integrity check; nothing was written.
class InvalidDataException : public PdvError {
public:
    explicit InvalidDataException(QString message);
};

/// A stored or received value that can't become a row field: NULL in a NOT NULL column, a wrong JSON type.
class RowMappingError : public PdvError {
public:
    using PdvError::PdvError;
    /// A value of a known column: its table and column, and why it can't be read, for the omission log.
    RowMappingError(QString message, QString table, QString column, QString reason);
    /// Empty when the error names no table or column.
    [[nodiscard]] const QString &table() const noexcept { return m_table; }
    [[nodiscard]] const QString &column() const noexcept { return m_column; }
    /// Why the value can't be read; the message when none was given.
    [[nodiscard]] QString reason() const { return m_reason.isEmpty() ? message() : m_reason; }

private:
    QString m_table;
    QString m_column;
    QString m_reason;
};

/// One record read on its own (a product by its code, a complement group by its id) that can't be read.
/// The message names what it is for the operator; the table, row, column and reason go to the log.
class UnreadableRecordError : public PdvError {
public:
    UnreadableRecordError(QString message, QString detail);
};

} // namespace pdv::sql
