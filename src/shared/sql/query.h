#pragma once

#include "shared/sql/sql_value.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pdv::sql {

class Connection;
class Statement;
class TableInfo;

/// A boolean SQL expression: the program's own text with a ? for each bound value, never a spliced one.
class Condition {
public:
    explicit Condition(QString sql, SqlParams params = {}) : m_sql(std::move(sql)), m_params(std::move(params)) {}

    [[nodiscard]] const QString &sql() const { return m_sql; }
    [[nodiscard]] const SqlParams &params() const { return m_params; }

    [[nodiscard]] Condition operator&&(const Condition &other) const;
    [[nodiscard]] Condition operator||(const Condition &other) const;
    [[nodiscard]] Condition operator!() const;
    /// The conditions joined with OR; none gives a condition that never holds.
    [[nodiscard]] static Condition anyOf(const std::vector<Condition> &conditions);

private:
    QString m_sql;
    SqlParams m_params;
};

/// One term of an ORDER BY.
struct Ordering {
    QString sql;
};

/// A column of a table under the name a query gives that table (its alias, or its own name).
class ColumnRef {
public:
    ColumnRef(QString table, QString column) : m_table(std::move(table)), m_column(std::move(column)) {}

    [[nodiscard]] const QString &table() const { return m_table; }
    [[nodiscard]] const QString &column() const { return m_column; }
    /// "table"."column"
    [[nodiscard]] QString sql() const;

    /// column = value, or column IS NULL for a null value.
    [[nodiscard]] Condition equals(const SqlValue &value) const;
    /// column = value, also for a null value (which then matches nothing, as in SQL).
    [[nodiscard]] Condition sqlEquals(const SqlValue &value) const;
    /// column IN (values); no values give a condition that never holds.
    [[nodiscard]] Condition isIn(const SqlParams &values) const;
    [[nodiscard]] Condition isNull() const;
    [[nodiscard]] Ordering asc() const;
    [[nodiscard]] Ordering desc() const;

    bool operator==(const ColumnRef &) const = default;

private:
    QString m_table;
    QString m_column;
};

/// A LEFT OUTER JOIN of a table under an alias, on the linking column = the joined table's column.
struct Join {
    const TableInfo *table = nullptr;
    QString alias;
    ColumnRef from;
    QString toColumn;
    /// Whether the joined table's columns are read, keyed "alias.column".
    bool readColumns = false;
};

/// Adds a join, replacing one already present between the same two columns.
void addJoin(std::vector<Join> &joins, Join join);

/// The statements of one query whose text differs only by the number of values in one IN list: text is
/// head + "?, ?, …" + tail, each made once and kept, so a query over a few ids rebuilds nothing.
class StatementsByCount {
public:
    StatementsByCount(QString head, QString tail);
    ~StatementsByCount();
    StatementsByCount(const StatementsByCount &) = delete;
    StatementsByCount &operator=(const StatementsByCount &) = delete;

    /// The statement for count values (at least 1).
    [[nodiscard]] Statement forCount(int count) const;

private:
    struct Made;
    QString m_head;
    QString m_tail;
    std::unique_ptr<Made> m_made;
};

/// A SELECT over one table with left joins, a condition and an order. The table's columns, and those of
/// each join that reads them, come keyed "<name in the query>.<column>", as TableInfo::read expects with
/// that name as prefix.
struct SelectQuery {
    const TableInfo *table = nullptr;
    /// The table's name in the query; its own name when empty.
    QString alias;
    std::vector<Join> joins;
    std::optional<Condition> where;
    std::vector<Ordering> orderBy;
    bool distinct = true;

    [[nodiscard]] QString nameInQuery() const;
    [[nodiscard]] QString sql() const;
    [[nodiscard]] SqlParams params() const;
    [[nodiscard]] std::vector<SqlRow> run(Connection &c) const;
};

} // namespace pdv::sql
