#pragma once

#include "shared/helpers/json_fwd.h"
#include "shared/sql/json_map.h"
#include "shared/sql/sql_value.h"
#include "shared/sql/value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pdv {
class Clock;
}

namespace pdv::sql {

class Connection;
class Database;
class Statement;

/// A table or column name as SQL text: in double quotes, inner quotes doubled.
[[nodiscard]] QString quoteIdentifier(const QString &name);

/// How a column is stored and how its field and JSON look.
enum class ColumnKind { Text, Integer, Real, Boolean, DateTime, JsonMap };

/// What a column holds beyond its kind, for a peer that checks it: whole centavos, a UTC time as the
/// terminal writes one, or an id the terminal makes (a version-4 UUID).
enum class ColumnFormat { Plain, Money, UtcTime, NewId };

/// A row field between a row struct and its SQL or JSON form: nothing, or the field's value.
using FieldValue = std::variant<std::monostate, QString, qint64, double, bool, QDateTime, JsonMap>;

/// One column of a table: its names, kind, nullability, default and constraint.
struct ColumnDef {
    QString sqlName;
    QString fieldName;
    ColumnKind kind = ColumnKind::Text;
    ColumnFormat format = ColumnFormat::Plain;
    bool nullable = false;
    /// A constant default as written into the SQL after DEFAULT; empty when there is none.
    QString defaultLiteral;
    /// The current local date-time, taken when an insert leaves the column out.
    bool clientDefaultNow = false;
    /// A value the client writes when an insert leaves the column out; never written into the SQL.
    std::optional<FieldValue> clientDefault;
    /// What a null read from a row or a missing JSON value gives in a non-null column, instead of failing
    /// the whole row: for flags the back office may leave out and the terminal never acts on.
    std::optional<FieldValue> readNullAs;
    /// Written after the type, as in "REFERENCES venda (id)".
    QString constraint;
    bool autoIncrement = false;
    /// A length check of 1 to maxLength characters (integrity check only); 0 when none.
    int maxLength = 0;
    /// A secret (a password): left out of the row's and the companion's text forms, and so out of every
    /// message and log line that quotes them. The JSON form keeps it.
    bool hiddenInText = false;
    /// A text a peer writes: read cut to this many characters, with "…" (0: read whole, as a JSON text that
    /// its own reader checks). Unset, a table of the peers' (TableDescription::fromPeers) sets it from the
    /// column's name (outsideTextLimit).
    std::optional<qsizetype> readLimit;
    /// A 0/1 flag the back office reads as a JSON boolean: the upload sends it as true or false. Every other
    /// column goes up as it is stored, a flag as the number the back office takes it as.
    bool booleanOnUpload = false;

    ColumnDef &as(ColumnFormat f) {
        format = f;
        return *this;
    }
    ColumnDef &asBooleanOnUpload() {
        booleanOnUpload = true;
        return *this;
    }
    [[nodiscard]] bool requiredOnInsert() const {
        return !nullable && defaultLiteral.isEmpty() && !clientDefaultNow && !clientDefault && !autoIncrement;
    }
    [[nodiscard]] QString sqlType() const;
    /// "\"name\" TYPE NOT NULL DEFAULT x CONSTRAINT", as in CREATE TABLE and ADD COLUMN.
    [[nodiscard]] QString definitionSql() const;
};

/// A column refused by an integrity check, under its field name.
struct IntegrityIssue {
    QString field;
    QString message;
    bool operator==(const IntegrityIssue &) const = default;
};

/// The companion of a table that the program never writes: it has no values.
struct NoCompanion {
    bool operator==(const NoCompanion &) const = default;
};

/// A row or companion as the statements see it: one value per column, absent or present.
struct Insertable {
    std::vector<std::optional<FieldValue>> values;
    std::optional<qint64> rowid;
    /// A row record: its absent values are nulls, and its text form is the row's.
    bool isRow = false;
};

/// The part of a table description that needs no row type: names, columns, key, and everything built
/// from them (SQL text, checks, reading, JSON, text forms). Built once per table and shared.
class TableInfo {
public:
    /// fromPeers: its rows come from the back office or another terminal (see TableDescription::fromPeers).
    TableInfo(QString name, QString rowClass, QString companionClass, std::vector<ColumnDef> columns,
              QStringList primaryKey, bool fromPeers = false);
    ~TableInfo();
    TableInfo(const TableInfo &) = delete;
    TableInfo &operator=(const TableInfo &) = delete;

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &rowClass() const { return m_rowClass; }
    [[nodiscard]] const QString &companionClass() const { return m_companionClass; }
    [[nodiscard]] const std::vector<ColumnDef> &columns() const { return m_columns; }
    [[nodiscard]] const QStringList &primaryKey() const { return m_primaryKey; }
    /// Whether the companion carries `rowid` (every table whose key is not an autoincrement integer).
    [[nodiscard]] bool hasRowid() const { return m_hasRowid; }
    [[nodiscard]] bool fromPeers() const { return m_fromPeers; }
    [[nodiscard]] int indexOf(const QString &sqlName) const { return m_byName.value(sqlName, -1); }
    [[nodiscard]] const ColumnDef *column(const QString &sqlName) const;

    [[nodiscard]] QString createTableSql() const;
    [[nodiscard]] QString addColumnSql(const QString &sqlName) const;
    /// The select list of a joined read: each column as "table"."column" AS "table.column".
    [[nodiscard]] QString prefixedColumnsSql(const QString &tableName) const;

    // Values of fields, in column order.
    [[nodiscard]] ColumnMap columnMap(const Insertable &insertable) const;
    [[nodiscard]] std::vector<IntegrityIssue> validate(const Insertable &insertable, bool inserting) const;
    /// Throws InvalidDataException with one line per refused column.
    void checkIntegrity(const Insertable &insertable, bool inserting) const;
    [[nodiscard]] std::vector<FieldValue> read(const SqlRow &row, const QString &prefix) const;
    /// The same, taking the row's texts over: for a row that is dropped once read.
    [[nodiscard]] std::vector<FieldValue> read(SqlRow &&row, const QString &prefix) const;
    /// The same into a list the caller keeps between rows (emptied first).
    void readInto(SqlRow &&row, const QString &prefix, std::vector<FieldValue> &fields) const;
    [[nodiscard]] std::vector<FieldValue> readJson(const Json &json) const;
    void writeJson(const std::vector<FieldValue> &fields, Json &out) const;
    [[nodiscard]] QString rowText(const std::vector<FieldValue> &fields) const;
    [[nodiscard]] QString companionText(const Insertable &insertable) const;
    /// The text form of the row or companion (made only for messages).
    [[nodiscard]] QString text(const Insertable &insertable) const;
    [[nodiscard]] static std::size_t hash(const std::vector<FieldValue> &fields);

    // Statements. `tail` is SQL text of the program (WHERE, ORDER BY, LIMIT) with ? for each value.
    qint64 insert(Connection &c, const Insertable &values, const Clock &clock, const QString &verb) const;
    qint64 upsert(Connection &c, const Insertable &values, const Clock &clock) const;
    qint64 update(Connection &c, const Insertable &values, const QString &where, const SqlParams &params) const;
    [[nodiscard]] std::vector<SqlRow> select(Connection &c, const QString &tail, const SqlParams &params) const;
    qint64 deleteWhere(Connection &c, const QString &where, const SqlParams &params) const;

private:
    /// Valid until this thread's next call.
    [[nodiscard]] const std::vector<int> &positionsIn(const SqlRow &row, const QString &prefix) const;
    template <class Row_>
    void readFields(Row_ &row, const QString &prefix, std::vector<FieldValue> &fields) const;
    [[nodiscard]] Statement insertStatement(const QString &verb, bool upsert, const std::string &written) const;
    [[nodiscard]] QString upsertTail(const ColumnMap &map) const;

    QString m_name;
    QString m_rowClass;
    QString m_companionClass;
    std::vector<ColumnDef> m_columns;
    QStringList m_primaryKey;
    QHash<QString, int> m_byName;
    bool m_hasRowid = true;
    bool m_fromPeers = false;
    /// What is worked out once and reused: column positions per result, SQL texts per column set.
    struct Caches;
    std::unique_ptr<Caches> m_caches;
};

[[nodiscard]] QString fieldText(const FieldValue &value);

namespace detail {
template <class T>
struct FieldTraits;
template <>
struct FieldTraits<QString> {
    static constexpr ColumnKind kind = ColumnKind::Text;
};
template <>
struct FieldTraits<qint64> {
    static constexpr ColumnKind kind = ColumnKind::Integer;
};
template <>
struct FieldTraits<double> {
    static constexpr ColumnKind kind = ColumnKind::Real;
};
template <>
struct FieldTraits<bool> {
    static constexpr ColumnKind kind = ColumnKind::Boolean;
};
template <>
struct FieldTraits<QDateTime> {
    static constexpr ColumnKind kind = ColumnKind::DateTime;
};
template <>
struct FieldTraits<JsonMap> {
    static constexpr ColumnKind kind = ColumnKind::JsonMap;
};
template <class T>
struct Nullable {
    using type = T;
    static constexpr bool value = false;
};
template <class T>
struct Nullable<std::optional<T>> {
    using type = T;
    static constexpr bool value = true;
};

template <class T>
FieldValue toField(const T &value) {
    if constexpr (std::is_same_v<T, QDateTime>) {
        if (!value.isValid()) return {};
    }
    return FieldValue(value);
}
template <class T>
FieldValue toField(const std::optional<T> &value) {
    return value ? toField(*value) : FieldValue();
}
template <class T>
void fromField(FieldValue &&field, T &out) {
    out = std::get<T>(std::move(field));
}
template <class T>
void fromField(FieldValue &&field, std::optional<T> &out) {
    if (std::holds_alternative<std::monostate>(field)) {
        out.reset();
    } else {
        out = std::get<T>(std::move(field));
    }
}
} // namespace detail

/// One table's description: its TableInfo and, per column, the row struct's member and the companion's.
template <class Row, class Companion>
class TableDescription {
public:
    struct Binding {
        std::function<FieldValue(const Row &)> get;
        /// Takes the value over: a row read is assembled without copying its texts again.
        std::function<void(Row &, FieldValue &&)> set;
        std::function<std::optional<FieldValue>(const Companion &)> getValue;
    };

    /// Declares one column: its SQL and field names and the two members; kind and nullability come
    /// from the member's type. Returns the definition to add a default or constraint to.
    template <class T>
    ColumnDef &column(QString sqlName, QString fieldName, T Row::*rowMember, Value<T> Companion::*companionMember) {
        return add(std::move(sqlName), std::move(fieldName), rowMember,
                   [companionMember](const Companion &companion) -> std::optional<FieldValue> {
                       const Value<T> &value = companion.*companionMember;
                       if (!value.present()) return std::nullopt;
                       return detail::toField(value.value());
                   });
    }
    /// Declares a column of a table without a companion (one the program only reads).
    template <class T>
    ColumnDef &column(QString sqlName, QString fieldName, T Row::*rowMember) {
        return add(std::move(sqlName), std::move(fieldName), rowMember,
                   [](const Companion &) -> std::optional<FieldValue> { return std::nullopt; });
    }
    void rowid(Value<qint64> Companion::*member) { m_rowid = member; }
    /// The rows come from a peer (the sync stream, another terminal's document): each text is read cut to
    /// its column's limit, a flag must be 0 or 1, and a row of more than 1 MiB is refused whole.
    void fromPeers() { m_fromPeers = true; }

    /// Ends the declaration.
    [[nodiscard]] std::shared_ptr<const TableDescription> build(QString name, QString rowClass, QString companionClass,
                                                                QStringList primaryKey) {
        m_info = std::make_shared<TableInfo>(std::move(name), std::move(rowClass), std::move(companionClass),
                                             std::move(m_columns), std::move(primaryKey), m_fromPeers);
        return std::make_shared<const TableDescription>(std::move(*this));
    }

    [[nodiscard]] const TableInfo &info() const { return *m_info; }
    [[nodiscard]] const std::vector<Binding> &bindings() const { return m_bindings; }
    [[nodiscard]] Value<qint64> Companion::*rowidMember() const { return m_rowid; }

private:
    template <class T>
    ColumnDef &add(QString sqlName, QString fieldName, T Row::*rowMember,
                   std::function<std::optional<FieldValue>(const Companion &)> getValue) {
        using Base = typename detail::Nullable<T>::type;
        ColumnDef def;
        def.sqlName = std::move(sqlName);
        def.fieldName = std::move(fieldName);
        def.kind = detail::FieldTraits<Base>::kind;
        def.nullable = detail::Nullable<T>::value;
        m_columns.push_back(std::move(def));
        m_bindings.push_back(
            Binding{[rowMember](const Row &row) { return detail::toField(row.*rowMember); },
                    [rowMember](Row &row, FieldValue &&field) { detail::fromField(std::move(field), row.*rowMember); },
                    std::move(getValue)});
        return m_columns.back();
    }

    std::vector<ColumnDef> m_columns;
    std::vector<Binding> m_bindings;
    Value<qint64> Companion::*m_rowid = nullptr;
    bool m_fromPeers = false;
    std::shared_ptr<TableInfo> m_info;
};

/// A table object: one table's description attached to a database, under its name or an alias.
/// Gives the row and companion forms (column maps, integrity check, reading, JSON, text) and the
/// statements over them. The statements taking a Connection run inside a run or transaction body.
template <class Row, class Companion>
class Table {
public:
    using Description = TableDescription<Row, Companion>;

    Table(Database *database, std::shared_ptr<const Description> description, QString alias = {})
        : m_database(database), m_description(std::move(description)), m_alias(std::move(alias)) {}

    [[nodiscard]] const TableInfo &info() const { return m_description->info(); }
    [[nodiscard]] const QString &actualTableName() const { return info().name(); }
    [[nodiscard]] const QString &aliasedName() const { return m_alias.isEmpty() ? info().name() : m_alias; }
    [[nodiscard]] const std::vector<ColumnDef> &columns() const { return info().columns(); }
    [[nodiscard]] const QStringList &primaryKey() const { return info().primaryKey(); }
    [[nodiscard]] const ColumnDef *column(const QString &sqlName) const { return info().column(sqlName); }
    [[nodiscard]] Table createAlias(QString alias) const { return Table(m_database, m_description, std::move(alias)); }
    bool operator==(const Table &other) const {
        return aliasedName() == other.aliasedName() && actualTableName() == other.actualTableName();
    }

    // Row and companion forms.
    [[nodiscard]] std::vector<FieldValue> fields(const Row &row) const {
        std::vector<FieldValue> out;
        out.reserve(m_description->bindings().size());
        for (const auto &b : m_description->bindings()) out.push_back(b.get(row));
        return out;
    }
    [[nodiscard]] Insertable insertable(const Row &row) const {
        Insertable out{{}, std::nullopt, true};
        const auto &cols = columns();
        for (size_t i = 0; i < cols.size(); ++i) {
            FieldValue value = m_description->bindings()[i].get(row);
            // A row's null in a nullable column is left out (nullToAbsent).
            if (cols[i].nullable && std::holds_alternative<std::monostate>(value)) {
                out.values.emplace_back();
            } else {
                out.values.emplace_back(std::move(value));
            }
        }
        return out;
    }
    [[nodiscard]] Insertable insertable(const Companion &companion) const {
        Insertable out;
        for (const auto &b : m_description->bindings()) out.values.push_back(b.getValue(companion));
        if (auto member = m_description->rowidMember(); member && (companion.*member).present()) {
            out.rowid = (companion.*member).value();
        }
        return out;
    }
    [[nodiscard]] ColumnMap toColumns(const Row &row) const { return info().columnMap(insertable(row)); }
    [[nodiscard]] ColumnMap toColumns(const Companion &companion) const {
        return info().columnMap(insertable(companion));
    }
    [[nodiscard]] QString toText(const Row &row) const { return info().rowText(fields(row)); }
    [[nodiscard]] QString toText(const Companion &companion) const {
        return info().companionText(insertable(companion));
    }
    [[nodiscard]] std::size_t hash(const Row &row) const { return TableInfo::hash(fields(row)); }
    /// The JSON object of a row: field names in column order, null for nothing.
    void toJson(const Row &row, Json &out) const { info().writeJson(fields(row), out); }
    /// Reads a row from JSON; throws RowMappingError on a wrong type or a missing required member.
    [[nodiscard]] Row fromJson(const Json &json) const { return assemble(info().readJson(json)); }
    template <class Insertable_>
    [[nodiscard]] std::vector<IntegrityIssue> validateIntegrity(const Insertable_ &value,
                                                                bool inserting = false) const {
        return info().validate(insertable(value), inserting);
    }
    /// This table's part of a joined select list, keyed as aliasedName.column; `map` reads it back with
    /// aliasedName as prefix.
    [[nodiscard]] QString joinColumnsSql() const { return info().prefixedColumnsSql(aliasedName()); }
    /// Reads a result row; with a prefix, the columns are read as prefix.column (joins).
    [[nodiscard]] Row map(const SqlRow &row, const QString &prefix = {}) const {
        return assemble(info().read(row, prefix));
    }
    /// Reads a result row that is dropped afterwards, taking its texts over rather than sharing them.
    [[nodiscard]] Row map(SqlRow &&row, const QString &prefix = {}) const {
        // Kept per thread between rows: a whole table read one row at a time makes no field list per row.
        thread_local std::vector<FieldValue> fields;
        info().readInto(std::move(row), prefix, fields);
        return assemble(std::move(fields));
    }

    // Statements inside a body.
    /// Returns the new row id.
    template <class I>
    qint64 insert(Connection &c, const I &value) const {
        return info().insert(c, insertable(value), clock(), QStringLiteral("INSERT"));
    }
    template <class I>
    qint64 insertOrReplace(Connection &c, const I &value) const {
        return info().insert(c, insertable(value), clock(), QStringLiteral("INSERT OR REPLACE"));
    }
    /// Inserts, or on a conflict of the primary key updates that row with the present values.
    template <class I>
    qint64 insertOnConflictUpdate(Connection &c, const I &value) const {
        return info().upsert(c, insertable(value), clock());
    }
    /// Sets the present values on the rows that match; returns the number of rows changed.
    template <class I>
    qint64 update(Connection &c, const I &value, const QString &where, const SqlParams &params = {}) const {
        return info().update(c, insertable(value), where, params);
    }
    [[nodiscard]] std::vector<Row> select(Connection &c, const QString &tail = {}, const SqlParams &params = {}) const {
        std::vector<Row> rows;
        for (const auto &row : info().select(c, tail, params)) rows.push_back(map(row));
        return rows;
    }
    qint64 deleteWhere(Connection &c, const QString &where, const SqlParams &params = {}) const {
        return info().deleteWhere(c, where, params);
    }

    [[nodiscard]] Database *database() const { return m_database; }

private:
    Row assemble(std::vector<FieldValue> &&values) const {
        Row row{};
        const auto &bindings = m_description->bindings();
        for (size_t i = 0; i < bindings.size(); ++i) bindings[i].set(row, std::move(values[i]));
        return row;
    }
    [[nodiscard]] const Clock &clock() const;

    Database *m_database;
    std::shared_ptr<const Description> m_description;
    QString m_alias;
};

/// The clock of the database, or the system clock for a table with none.
[[nodiscard]] const Clock &clockOf(const Database *database);

template <class Row, class Companion>
const Clock &Table<Row, Companion>::clock() const {
    return clockOf(m_database);
}

} // namespace pdv::sql
