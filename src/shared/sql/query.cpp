/*
 * Builds SQL text together with the values bound to it: conditions combine into larger ones, and a
 * SelectQuery turns its table, joins, condition and order into one SELECT. Parameters must stand
 * in the order of the ? marks in the text, so the operators that combine two conditions append
 * text and values in the same sequence. StatementsByCount instead keeps finished statements, one
 * per list length, for reuse under a lock.
 */
#include "shared/sql/query.h"

#include "shared/sql/connection.h"
#include "shared/sql/table.h"

#include <QStringList>

#include <algorithm>
#include <mutex>

namespace pdv::sql {

namespace {

SqlParams joined(const SqlParams &a, const SqlParams &b) {
    SqlParams out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace

Condition Condition::operator&&(const Condition &other) const {
    // Each side gets its own parentheses so its inner grouping survives: "a OR b" combined with
    // "c" gives "(a OR b) AND (c)".
    return Condition(u'(' + m_sql + QStringLiteral(") AND (") + other.m_sql + u')', joined(m_params, other.m_params));
}

Condition Condition::operator||(const Condition &other) const {
    return Condition(u'(' + m_sql + QStringLiteral(") OR (") + other.m_sql + u')', joined(m_params, other.m_params));
}

Condition Condition::operator!() const { return Condition(QStringLiteral("NOT (") + m_sql + u')', m_params); }

Condition Condition::anyOf(const std::vector<Condition> &conditions) {
    // 0 is false in SQL, so an empty list matches no row.
    if (conditions.empty()) return Condition(QStringLiteral("0"));
    Condition out = conditions.front();
    // Folds from the left: a, b and c give "((a) OR (b)) OR (c)", one level of nesting more for
    // each further condition.
    for (size_t i = 1; i < conditions.size(); ++i) out = out || conditions[i];
    return out;
}

QString ColumnRef::sql() const { return quoteIdentifier(m_table) + u'.' + quoteIdentifier(m_column); }

Condition ColumnRef::equals(const SqlValue &value) const {
    // In SQL "= NULL" is never true, so null needs IS NULL, which binds no value.
    if (value.isNull()) return isNull();
    return sqlEquals(value);
}

Condition ColumnRef::sqlEquals(const SqlValue &value) const {
    return Condition(sql() + QStringLiteral(" = ?"), {value});
}

Condition ColumnRef::isIn(const SqlParams &values) const {
    if (values.empty()) return Condition(QStringLiteral("0"));
    QStringList marks;
    for (size_t i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return Condition(sql() + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')', values);
}

Condition ColumnRef::isNull() const { return Condition(sql() + QStringLiteral(" IS NULL")); }

Ordering ColumnRef::asc() const { return {sql() + QStringLiteral(" ASC")}; }

Ordering ColumnRef::desc() const { return {sql() + QStringLiteral(" DESC")}; }

void addJoin(std::vector<Join> &joins, Join join) {
    for (auto &present : joins) {
        // The alias is not compared: a join over the same link under another alias replaces the
        // earlier one and keeps its place in the list. Tables are compared by pointer.
        if (present.from == join.from && present.table == join.table && present.toColumn == join.toColumn) {
            present = std::move(join);
            return;
        }
    }
    joins.push_back(std::move(join));
}

// The index in byCount is the number of values, so slot 0 stays empty; mutex guards the vector and
// the filling of its slots.
struct StatementsByCount::Made {
    std::mutex mutex;
    std::vector<std::optional<Statement>> byCount;
};

StatementsByCount::StatementsByCount(QString head, QString tail)
    : m_head(std::move(head)), m_tail(std::move(tail)), m_made(std::make_unique<Made>()) {}

StatementsByCount::~StatementsByCount() = default;

Statement StatementsByCount::forCount(int count) const {
    // A count below 1 gets the statement with one mark, which still has one value to bind.
    const size_t at = size_t(std::max(count, 1));
    const std::lock_guard lock(m_made->mutex);
    auto &made = m_made->byCount;
    if (made.size() <= at) made.resize(at + 1);
    if (!made[at]) {
        QString text = m_head;
        // The first mark takes one character and each further one three, so this is enough: three
        // values need 7 characters of the 9 reserved for them.
        text.reserve(m_head.size() + qsizetype(at) * 3 + m_tail.size());
        for (size_t i = 0; i < at; ++i) text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        made[at].emplace(text + m_tail);
    }
    // Returned by value, because a later resize can move the stored elements once the lock is
    // released.
    return *made[at];
}

QString SelectQuery::nameInQuery() const { return alias.isEmpty() ? table->name() : alias; }

QString SelectQuery::sql() const {
    const QString name = nameInQuery();
    QString text = distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    text += table->prefixedColumnsSql(name);
    for (const auto &join : joins) {
        if (join.readColumns) text += QStringLiteral(", ") + join.table->prefixedColumnsSql(join.alias);
    }
    text += QStringLiteral(" FROM ") + quoteIdentifier(table->name());
    if (name != table->name()) text += QStringLiteral(" AS ") + quoteIdentifier(name);
    // Each join is written even when its columns are not read, since the condition or the order
    // may name its alias.
    for (const auto &join : joins) {
        text += QStringLiteral(" LEFT OUTER JOIN ") + quoteIdentifier(join.table->name()) + QStringLiteral(" AS ") +
                quoteIdentifier(join.alias) + QStringLiteral(" ON ") + join.from.sql() + QStringLiteral(" = ") +
                ColumnRef(join.alias, join.toColumn).sql();
    }
    if (where) text += QStringLiteral(" WHERE ") + where->sql();
    if (!orderBy.empty()) {
        QStringList terms;
        for (const auto &term : orderBy) terms << term.sql;
        text += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    return text;
}

// Joins compare column with column, so only the WHERE condition binds values.
SqlParams SelectQuery::params() const { return where ? where->params() : SqlParams{}; }

std::vector<SqlRow> SelectQuery::run(Connection &c) const { return c.select(sql(), params()); }

} // namespace pdv::sql
