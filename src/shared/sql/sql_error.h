#pragma once

#include "shared/errors/errors.h"

namespace pdv::sql {

/// SQLite refused a statement or an open; carries SQLite's result code and its text.
class SqlError : public PdvError {
public:
    SqlError(int code, QString sqliteText, QString context);
    /// The extended result code (SQLITE_CONSTRAINT_PRIMARYKEY and the like).
    [[nodiscard]] int code() const noexcept { return m_code; }
    /// The primary result code (SQLITE_CONSTRAINT and the like).
    [[nodiscard]] int primaryCode() const noexcept { return m_code & 0xff; }
    [[nodiscard]] const QString &sqliteText() const noexcept { return m_sqliteText; }

private:
    int m_code;
    QString m_sqliteText;
};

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

} // namespace pdv::sql
