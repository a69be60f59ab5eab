/*
 * Turns result rows and JSON objects into typed field values by a table's column definitions, and
 * turns field values back into JSON, text and SQL statements. Reading finds each column's position
 * in the row through a cached plan, then converts column by column and throws a mapping error that
 * names the column. Writing checks the values first, binds them in table order and reuses
 * statement text cached by the columns written. Methods that take field lists rely on one entry
 * per column, in table order. The caches are shared between threads under one mutex, which is
 * released before a statement runs; a thread-local copy of the last read plan avoids that lock for
 * consecutive rows.
 */
#include "shared/sql/table.h"

#include "shared/async/clock.h"
#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"
#include "shared/sql/connection.h"
#include "shared/sql/database.h"
#include "shared/sql/sql_error.h"

#include <QLocale>

#include <atomic>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pdv::sql {

// A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
QString quoteIdentifier(const QString &name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

// Used in readJson's type errors. The switch has no default, so a compiler can warn when a new
// kind is not handled; the "?" is left for a value outside the enumeration.
const char *kindName(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Text:
        return "text";
    case ColumnKind::Integer:
        return "integer";
    case ColumnKind::Real:
        return "real";
    case ColumnKind::Boolean:
        return "boolean";
    case ColumnKind::DateTime:
        return "date-time";
    case ColumnKind::JsonMap:
        return "JSON map";
    }
    return "?";
}

/// A field as stored in its column.
SqlValue storage(const FieldValue &field) {
    // Dates lose precision on the way in: 1500 ms is stored as 1, which readFields turns back into
    // 1000 ms.
    return std::visit(
        [](const auto &v) -> SqlValue {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<V, QDateTime>) {
                // Whole seconds: the fraction is dropped (truncated, as integer division does).
                return SqlValue(qint64(v.toMSecsSinceEpoch() / 1000));
            } else if constexpr (std::is_same_v<V, JsonMap>) {
                return SqlValue(v.toText());
            } else {
                // The field's own type picks the SqlValue constructor, so a bool is stored as the
                // integer 1 or 0.
                return SqlValue(v);
            }
        },
        field);
}

// The shortest digits that read back as the same double, with ".0" added where nothing else marks
// a real: 5.0 gives "5.0", not "5". Infinity and NaN are left as they come.
QString realText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

/// An integer column's value: an integer as is, a real truncated toward zero, a text only when it is a
/// decimal integer (synced tables keep what the sync layer wrote, which may be text).
qint64 readInteger(const SqlValue &value, const QString &table, const QString &column) {
    if (value.isReal()) {
        const double real = value.toReal();
        // Checked before toInt, which would quietly saturate. The negated form also refuses NaN,
        // for which both comparisons are false, and the upper bound is exclusive because 2^63 does
        // not fit.
        if (!(real >= -9223372036854775808.0 && real < 9223372036854775808.0)) {
            throw RowMappingError(QStringLiteral("Valor fora do intervalo inteiro na coluna %1.%2: %3")
                                      .arg(table, column, value.toText()),
                                  table, column, QStringLiteral("valor fora do intervalo inteiro"));
        }
    }
    // A real that gets here is in range, so toInt only truncates it: -2.7 gives -2.
    if (!value.isText()) return value.toInt();
    const QString text = value.toText();
    bool ok = false;
    // The ok flag tells a real "0" from a failure, which toInt reports as 0 too: "12.5" and an
    // empty text throw here. The fixed base refuses "0x10".
    const qint64 parsed = text.toLongLong(&ok, 10);
    if (!ok) {
        throw RowMappingError(QStringLiteral("Valor não inteiro na coluna %1.%2: \"%3\"").arg(table, column, text), table,
                              column, QStringLiteral("valor não inteiro"));
    }
    return parsed;
}

/// A real column's value: a number as is, a text only when it is a number in plain or exponent notation
/// ("12.5", "1e3"); "12,50" or "abc" fail rather than read as 0.
double readReal(const SqlValue &value, const QString &table, const QString &column) {
    if (!value.isText()) return value.toReal();
    const QString text = value.toText();
    bool ok = false;
    // Parsed here rather than through toReal, which gives 0 both for "0" and for a text that is no
    // number.
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok) {
        throw RowMappingError(QStringLiteral("Valor não numérico na coluna %1.%2: \"%3\"").arg(table, column, text),
                              table, column, QStringLiteral("valor não numérico"));
    }
    return parsed;
}

/// A peer's flag that is a whole 0 or 1 in neither storage class.
[[noreturn]] void refusePeerFlag(const SqlValue &value, const QString &table, const QString &column) {
    throw RowMappingError(QStringLiteral("Valor fora do contrato na coluna %1.%2: %3").arg(table, column, value.debugText()),
                          table, column, QStringLiteral("valor fora do contrato"));
}

/// A flag of a peer's row: 0 or 1 as SQLite stores them; anything else is outside what the contract allows.
/// Read from the value's own storage: every synced flag of every row comes through here.
bool readPeerFlag(const SqlValue &value, const QString &table, const QString &column) {
    // A 2 or a text "1" matches neither test and is refused, whereas a table not fed by peers
    // takes them as true in readFields.
    if (const auto *whole = std::get_if<qint64>(&value.raw()); whole && (*whole == 0 || *whole == 1)) return *whole == 1;
    if (const auto *real = std::get_if<double>(&value.raw()); real && (*real == 0.0 || *real == 1.0)) return *real == 1.0;
    // Declared noreturn, so the function may end here without a value.
    refusePeerFlag(value, table, column);
}

/// The running total counted exactly and the row refused once it passes 1 MiB.
void countPeerBytesNearTheLimit(qsizetype &total, QStringView text, const QString &table, const QString &column) {
    // Only a text that could pass the limit by itself is measured in UTF-8. With 1 MiB as
    // 1,048,576 bytes, 400,000 units could take 1,200,000 and are measured; 300,000 could take at
    // most 900,000 and add just 300,000.
    total += text.size() * 3 > kLimiteRegistroBytes ? utf8Size(text) : text.size();
    if (total > kLimiteRegistroBytes) {
        throw RowMappingError(QStringLiteral("Registro maior que 1 MiB na tabela %1").arg(table), table, column,
                              QStringLiteral("registro maior que 1 MiB"));
    }
}

/// Adds a text's UTF-8 size to a row's running total and refuses the row once it passes 1 MiB. Counted
/// exactly only when the row could pass it: a UTF-16 unit is at most three bytes, so below that no row can.
void countPeerBytes(qsizetype &total, QStringView text, const QString &table, const QString &column) {
    if (text.size() * 3 > kLimiteRegistroBytes || total + text.size() * 3 > kLimiteRegistroBytes) {
        countPeerBytesNearTheLimit(total, text, table, column);
    } else {
        // One per UTF-16 unit is the least the text can take in UTF-8, and it is known without
        // scanning the text.
        total += text.size();
    }
}

} // namespace

// Meant for reading, not for parsing back: texts are not quoted, so the text "null" looks like a
// null field, and a date shows no time zone.
QString fieldText(const FieldValue &value) {
    return std::visit(
        [](const auto &v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return QStringLiteral("null");
            } else if constexpr (std::is_same_v<V, QString>) {
                return v;
            } else if constexpr (std::is_same_v<V, qint64>) {
                return QString::number(v);
            } else if constexpr (std::is_same_v<V, double>) {
                return realText(v);
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<V, QDateTime>) {
                return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            } else {
                return v.toText();
            }
        },
        value);
}

QString ColumnDef::sqlType() const {
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::JsonMap:
        return QStringLiteral("TEXT");
    case ColumnKind::Real:
        return QStringLiteral("REAL");
    // Integers, flags and dates share this type, in step with storage(), which writes flags as 0
    // or 1 and dates as whole seconds.
    default:
        return QStringLiteral("INTEGER");
    }
}

// Gives, for example, "qty" INTEGER NOT NULL DEFAULT 0. The default and the constraint are spliced
// in as they stand, so they must already be valid SQL. TableInfo's constructor may still fill in
// or replace the constraint, so the text is final only for a column taken from a table.
QString ColumnDef::definitionSql() const {
    QString sql =
        quoteIdentifier(sqlName) + u' ' + sqlType() + (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    if (!defaultLiteral.isEmpty()) sql += QStringLiteral(" DEFAULT ") + defaultLiteral;
    if (!constraint.isEmpty()) sql += u' ' + constraint;
    return sql;
}

// What a table works out once and reuses. The mutex guards the containers and nextPlan; identity
// is constant and is read without it.
struct TableInfo::Caches {
    /// Where each column sits in the rows of one statement run read under one prefix.
    struct ReadPlan {
        // Compared by address. Holding the list keeps that address from being reused by another
        // run, so an equal pointer means the same columns.
        std::shared_ptr<const QStringList> names;
        QString prefix;
        // One index per table column, in table order, with -1 where the row has no such column.
        // Shared with the threads' last plans, so overwriting an entry here does not free
        // positions still being read.
        std::shared_ptr<const std::vector<int>> positions;
    };

    /// Which table a thread's last plan was for: unlike the address, never taken by a later table.
    const std::uint64_t identity = nextIdentity.fetch_add(1, std::memory_order_relaxed);
    // Starts at 1, which leaves 0 to mean "no table yet" in a thread's last plan.
    static inline std::atomic<std::uint64_t> nextIdentity{1};

    std::mutex mutex;
    /// The last few plans: a table is read from a handful of statements at a time.
    std::vector<ReadPlan> plans;
    // The entry to overwrite next once the plans are full, going round from 0.
    size_t nextPlan = 0;
    // The select list made for each name passed to prefixedColumnsSql, kept as long as the table.
    std::vector<std::pair<QString, QString>> prefixedColumns;
    /// Insert statements by verb and the columns written.
    std::unordered_map<std::string, Statement> inserts;
    /// Update statements by the columns set and the condition; delete statements by the condition. Keyed
    /// by text compared in order, not hashed: a condition is a short text of the program.
    std::map<std::pair<std::string, QString>, Statement> updates;
    // The key is the text after WHERE; an empty key is the delete of every row.
    std::map<QString, Statement> deletes;
};

namespace {

/// Past this many texts a table's conditions are not kept: a caller that splices changing text (an IN list
/// of every length) would otherwise grow the cache without end.
constexpr size_t kKeptConditions = 64;

} // namespace

// Completes the column definitions before they are used, so that the readers and SQL builders can
// rely on them without checking again. The name index stores positions, so the columns must keep
// their order from here on.
TableInfo::TableInfo(QString name, QString rowClass, QString companionClass, std::vector<ColumnDef> columns,
                     QStringList primaryKey, bool fromPeers)
    : m_name(std::move(name)), m_rowClass(std::move(rowClass)), m_companionClass(std::move(companionClass)),
      m_columns(std::move(columns)), m_primaryKey(std::move(primaryKey)), m_fromPeers(fromPeers),
      m_caches(std::make_unique<Caches>()) {
    for (int i = 0; i < int(m_columns.size()); ++i) {
        ColumnDef &column = m_columns[size_t(i)];
        m_byName.insert(column.sqlName, i);
        // Set on every column because readFields and readJson dereference it unchecked. A limit
        // given in the definition wins; otherwise only a text column of a peers' table gets one
        // from its name, and the others get 0.
        if (!column.readLimit) column.readLimit = m_fromPeers && column.kind == ColumnKind::Text ? outsideTextLimit(column.sqlName) : 0;
        // A definition's own constraint is kept instead of this one. A null in a nullable flag
        // still passes, since SQLite fails a CHECK only when its result is false.
        if (column.kind == ColumnKind::Boolean && column.constraint.isEmpty()) {
            column.constraint = QStringLiteral("CHECK (%1 IN (0, 1))").arg(quoteIdentifier(column.sqlName));
        }
        // This replaces any constraint set so far. The key is now declared on the column itself,
        // and clearing m_hasRowid keeps createTableSql from adding a second PRIMARY KEY clause,
        // which SQLite would refuse.
        if (column.autoIncrement) {
            column.constraint = QStringLiteral("PRIMARY KEY AUTOINCREMENT");
            m_hasRowid = false;
        }
    }
}

// Defined here because the unique_ptr needs the complete Caches type to destroy it.
TableInfo::~TableInfo() = default;

// The pointer leads into the table's own columns and lives as long as the table. An unknown name
// gives null, which addColumnSql turns into an error.
const ColumnDef *TableInfo::column(const QString &sqlName) const {
    const int index = indexOf(sqlName);
    return index < 0 ? nullptr : &m_columns[size_t(index)];
}

QString TableInfo::createTableSql() const {
    QStringList definitions;
    for (const auto &column : m_columns) definitions << column.definitionSql();
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(m_name) + QStringLiteral(" (") +
                  definitions.join(QStringLiteral(", "));
    // The key goes into a table clause only when no column declares it itself. Keys a and b give
    // PRIMARY KEY ("a", "b"), in the order of m_primaryKey.
    if (m_hasRowid && !m_primaryKey.isEmpty()) {
        QStringList keys;
        for (const auto &key : m_primaryKey) keys << quoteIdentifier(key);
        sql += QStringLiteral(", PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + u')';
    }
    return sql + QStringLiteral(");");
}

// Uses the same definition as createTableSql, so a column added later matches one created with the
// table. SQLite sets limits on what can be added: no PRIMARY KEY column, and no NOT NULL column
// without a non-null default once the table has rows.
QString TableInfo::addColumnSql(const QString &sqlName) const {
    const ColumnDef *def = column(sqlName);
    if (!def) throw InternalError(QStringLiteral("Coluna desconhecida: %1.%2").arg(m_name, sqlName));
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(m_name) + QStringLiteral(" ADD COLUMN ") + def->definitionSql() +
           u';';
}

// For the name p and the column id this writes "p"."id" AS "p.id". The alias is the name
// positionsIn looks for under the prefix p, so both places must build it alike. This lets a join
// carry several tables with equal column names in one row.
QString TableInfo::prefixedColumnsSql(const QString &tableName) const {
    const std::lock_guard lock(m_caches->mutex);
    for (const auto &[name, sql] : m_caches->prefixedColumns) {
        if (name == tableName) return sql;
    }
    QStringList parts;
    for (const auto &column : m_columns) {
        parts << quoteIdentifier(tableName) + u'.' + quoteIdentifier(column.sqlName) + QStringLiteral(" AS ") +
                     quoteIdentifier(tableName + u'.' + column.sqlName);
    }
    QString sql = parts.join(QStringLiteral(", "));
    m_caches->prefixedColumns.emplace_back(tableName, sql);
    return sql;
}

// Leaves absent values out but keeps an explicit null as a null value, so a caller can tell "not
// given" from "set to null". The insertable must hold one slot per column, in table order.
ColumnMap TableInfo::columnMap(const Insertable &insertable) const {
    ColumnMap map;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (insertable.values[i]) map.emplace_back(m_columns[i].sqlName, storage(*insertable.values[i]));
    }
    if (insertable.rowid) map.emplace_back(QStringLiteral("rowid"), SqlValue(*insertable.rowid));
    return map;
}

// Gathers every problem instead of stopping at the first, so that checkIntegrity can report them
// together.
std::vector<IntegrityIssue> TableInfo::validate(const Insertable &insertable, bool inserting) const {
    std::vector<IntegrityIssue> issues;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const ColumnDef &column = m_columns[i];
        // A converted column is left to SQLite's NOT NULL.
        if (column.kind == ColumnKind::JsonMap) continue;
        const auto &value = insertable.values[i];
        // Two levels: an empty optional means the field was not given, while a monostate inside it
        // means it was given as null.
        if (value) {
            const bool isNull = std::holds_alternative<std::monostate>(*value);
            if (isNull && !column.nullable) {
                issues.push_back(
                    {column.fieldName, QStringLiteral("This column is not nullable and doesn't have a default value. "
                                                      "Null fields thus can't be inserted.")});
            } else if (!isNull && column.maxLength > 0) {
                // Lengths are in UTF-16 units, and a maximum also forbids the empty text: with
                // maxLength 5, sizes 1 to 5 pass. A maxLength of 0 switches off both checks.
                if (const auto *text = std::get_if<QString>(&*value)) {
                    if (text->size() < 1) {
                        issues.push_back({column.fieldName, QStringLiteral("Must at least be 1 characters long.")});
                    } else if (text->size() > column.maxLength) {
                        issues.push_back({column.fieldName,
                                          QStringLiteral("Must at most be %1 characters long.").arg(column.maxLength)});
                    }
                }
            }
        } else if (inserting && column.requiredOnInsert()) {
            // An absent field matters only to an insert; an update leaves that column as it was.
            issues.push_back({column.fieldName, QStringLiteral("This value was required, but isn't present")});
        }
    }
    return issues;
}

// Called by insert, upsert and update before they build or run any SQL, so refused values never
// reach the database.
void TableInfo::checkIntegrity(const Insertable &insertable, bool inserting) const {
    const auto issues = validate(insertable, inserting);
    if (issues.empty()) return;
    QString message =
        QStringLiteral("Sorry, ") + text(insertable) + QStringLiteral(" cannot be used for that because: \n");
    for (const auto &issue : issues)
        message += QStringLiteral("• ") + issue.field + QStringLiteral(": ") + issue.message + u'\n';
    throw InvalidDataException(message);
}

// Looks in this thread's last plan, then in the table's shared plans, and only then searches the
// row's names. The reference returned points into the thread's last plan, so it holds only until
// this thread calls the method again, for this or another table.
const std::vector<int> &TableInfo::positionsIn(const SqlRow &row, const QString &prefix) const {
    const auto locate = [&] {
        auto positions = std::make_shared<std::vector<int>>();
        positions->reserve(m_columns.size());
        for (const auto &column : m_columns) {
            // Under the prefix p, the column id is looked up as p.id. A column the statement did
            // not select gives -1, which readFields reads as null.
            positions->push_back(row.indexOf(prefix.isEmpty() ? column.sqlName : prefix + u'.' + column.sqlName));
        }
        return positions;
    };
    const auto &names = row.sharedNames();
    // This thread's last plan, looked at without the lock: a whole table is read row after row from one run,
    // and a lock and a shared count per row were a tenth of a menu read past SQLite's own work. It holds the
    // names list, so no later run's list can take its address.
    struct LastPlan {
        // Matches no table, since identities start at 1.
        std::uint64_t table = 0;
        std::shared_ptr<const QStringList> names;
        QString prefix;
        std::shared_ptr<const std::vector<int>> positions;
    };
    thread_local LastPlan last;
    // One last plan serves all tables on the thread, so the table's identity is part of the test.
    // The lists are compared by address, not by content.
    if (names && last.table == m_caches->identity && last.names == names && last.prefix == prefix) {
        return *last.positions;
    }
    // Stores the positions in the thread's plan before returning them, so the reference does not
    // depend on the caller's shared pointer. It touches only thread-local data and may run with or
    // without the lock.
    const auto remember = [&](std::shared_ptr<const std::vector<int>> positions) -> const std::vector<int> & {
        last = LastPlan{m_caches->identity, names, prefix, std::move(positions)};
        return *last.positions;
    };
    // Without a names list there is nothing to recognise the run by: such a row is worked out on
    // each call, with -1 for every column, and is not put in the shared plans.
    if (!names) return remember(locate());
    // Every row of one run shares its names list: the columns are looked up by name once per run.
    const std::lock_guard lock(m_caches->mutex);
    for (const auto &plan : m_caches->plans) {
        if (plan.names == names && plan.prefix == prefix) return remember(plan.positions);
    }
    // Done under the lock, so another thread reading the same run waits and then finds the
    // finished plan.
    Caches::ReadPlan plan{names, prefix, locate()};
    // Taken before the plan is moved into the cache below.
    auto positions = plan.positions;
    constexpr size_t kept = 8;
    if (m_caches->plans.size() < kept) {
        m_caches->plans.push_back(std::move(plan));
    } else {
        // With eight plans kept, the ninth overwrites entry 0 and the tenth entry 1. A thread
        // still reading by an overwritten plan has its own hold on the positions.
        m_caches->plans[m_caches->nextPlan] = std::move(plan);
        m_caches->nextPlan = (m_caches->nextPlan + 1) % kept;
    }
    return remember(std::move(positions));
}

// Row_ is SqlRow or const SqlRow, and that choice alone decides whether texts are taken or shared.
// On success fields holds one entry per column, in table order; when a value is refused, the
// exception leaves it partly filled.
template <class Row_>
void TableInfo::readFields(Row_ &row, const QString &prefix, std::vector<FieldValue> &fields) const {
    // A row the caller drops is read through a mutable reference: its texts are moved, not shared.
    constexpr bool taking = !std::is_const_v<Row_>;
    // Stays valid through the loop as long as nothing inside it asks positionsIn for another plan.
    const std::vector<int> &positions = positionsIn(row, prefix);
    static const SqlValue none;
    // Clearing keeps the vector's storage, which is what readInto gains from passing the same
    // vector for row after row.
    fields.clear();
    fields.reserve(m_columns.size());
    qsizetype peerBytes = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const ColumnDef &column = m_columns[i];
        const int index = positions[i];
        // A column missing from the row follows the same rules as a null one: the replacement, an
        // error or a null field.
        const SqlValue &value = index < 0 ? none : row.at(index);
        const auto text = [&] {
            if constexpr (taking) {
                // Called only after the null check below, which also catches an index of -1. Once
                // it has run, value refers to a text whose content is gone, so nothing may read
                // value after it.
                return row.at(index).takeText();
            } else {
                return value.toText();
            }
        };
        // Looked at where it lies: a copy of each text would cost two atomic counts per column.
        if (m_fromPeers && value.isText()) {
            // Must come before text() moves the content out. The whole text counts here, even
            // where the read limit cuts it afterwards.
            countPeerBytes(peerBytes, std::get<QString>(value.raw()), m_name, column.sqlName);
        }
        if (value.isNull()) {
            // Tested before nullability, so a required column with a replacement reads null as
            // that replacement instead of failing.
            if (column.readNullAs) {
                fields.push_back(*column.readNullAs);
                continue;
            }
            if (!column.nullable) {
                throw RowMappingError(
                    QStringLiteral("Valor nulo na coluna obrigatória %1.%2").arg(m_name, column.sqlName), m_name,
                    column.sqlName, QStringLiteral("valor nulo em coluna obrigatória"));
            }
            fields.emplace_back();
            continue;
        }
        switch (column.kind) {
        case ColumnKind::Text: {
            QString read = text();
            // The limit is cut silently, without an error, and only after the row's size was
            // counted.
            cutTextInPlace(read, *column.readLimit);
            fields.emplace_back(std::move(read));
            break;
        }
        case ColumnKind::Integer:
            fields.emplace_back(readInteger(value, m_name, column.sqlName));
            break;
        case ColumnKind::Real:
            fields.emplace_back(readReal(value, m_name, column.sqlName));
            break;
        case ColumnKind::Boolean:
            if (m_fromPeers) {
                fields.emplace_back(readPeerFlag(value, m_name, column.sqlName));
            } else {
                // Any nonzero number is true. A real is compared as a real because toInt would
                // truncate 0.5 to 0 and make it false.
                fields.emplace_back(value.isReal() ? value.toReal() != 0.0 : value.toInt() != 0);
            }
            break;
        case ColumnKind::DateTime:
            // Columns hold whole seconds, as storage() writes them: 90 becomes 90000 ms. JSON
            // carries milliseconds instead.
            fields.emplace_back(QDateTime::fromMSecsSinceEpoch(value.toInt() * 1000, Qt::LocalTime));
            break;
        case ColumnKind::JsonMap:
            try {
                fields.emplace_back(JsonMap::fromText(text()));
            } catch (const RowMappingError &e) {
                // fromText is given only the text, so its error is thrown again with the table and
                // the column added.
                throw RowMappingError(e.message(), m_name, column.sqlName, e.message());
            }
            break;
        }
    }
}

// Leaves the row untouched, so it can be read again.
std::vector<FieldValue> TableInfo::read(const SqlRow &row, const QString &prefix) const {
    std::vector<FieldValue> fields;
    readFields(row, prefix, fields);
    return fields;
}

std::vector<FieldValue> TableInfo::read(SqlRow &&row, const QString &prefix) const {
    std::vector<FieldValue> fields;
    // A named rvalue reference is an lvalue, so Row_ is deduced as plain SqlRow and the texts are
    // taken. Only the text and JSON columns found under this prefix are emptied; a joined row's
    // other columns stay readable.
    readFields(row, prefix, fields);
    return fields;
}

void TableInfo::readInto(SqlRow &&row, const QString &prefix, std::vector<FieldValue> &fields) const {
    readFields(row, prefix, fields);
}

// Looks members up by field name, not by SQL name, and ignores members it does not know. It is
// stricter than reading a row: a JSON string "12" is refused for an integer column rather than
// parsed.
std::vector<FieldValue> TableInfo::readJson(const Json &json) const {
    if (!json.is_object()) throw RowMappingError(QStringLiteral("%1: esperado um objeto JSON").arg(m_rowClass));
    std::vector<FieldValue> fields;
    fields.reserve(m_columns.size());
    for (const auto &column : m_columns) {
        const std::string key = column.fieldName.toStdString();
        const auto it = json.find(key);
        // Named by the field, so that a document's reader can say where it was.
        const auto wrongType = [&] {
            return RowMappingError(QStringLiteral("%1.%2: valor JSON não é do tipo %3")
                                       .arg(m_rowClass, column.fieldName, QString::fromLatin1(kindName(column.kind))),
                                   m_name, column.fieldName, QStringLiteral("valor JSON de outro tipo"));
        };
        // A missing member and an explicit null are treated alike.
        if (it == json.end() || it->is_null()) {
            if (column.readNullAs) {
                fields.push_back(*column.readNullAs);
                continue;
            }
            if (!column.nullable) {
                throw RowMappingError(QStringLiteral("%1.%2: valor obrigatório ausente").arg(m_rowClass, column.fieldName),
                                      m_name, column.fieldName, QStringLiteral("valor obrigatório ausente"));
            }
            fields.emplace_back();
            continue;
        }
        const Json &v = *it;
        switch (column.kind) {
        case ColumnKind::Text:
            if (!v.is_string()) throw wrongType();
            fields.emplace_back(cutText(v.get<QString>(), *column.readLimit));
            break;
        case ColumnKind::Integer:
            // An unsigned number beyond the signed range would wrap into a different value.
            if (!v.is_number_integer() ||
                (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())))
                throw wrongType();
            fields.emplace_back(v.get<qint64>());
            break;
        case ColumnKind::Real:
            // A whole number is accepted too: 5 reads as 5.0.
            if (!v.is_number()) throw wrongType();
            fields.emplace_back(v.get<double>());
            break;
        case ColumnKind::Boolean:
            if (!v.is_boolean()) throw wrongType();
            fields.emplace_back(v.get<bool>());
            break;
        case ColumnKind::DateTime:
            if (v.is_number_integer()) {
                // An integer is in milliseconds, as writeJson writes it, not in the seconds a
                // column holds.
                fields.emplace_back(QDateTime::fromMSecsSinceEpoch(v.get<qint64>(), Qt::LocalTime));
            } else if (v.is_string()) {
                const QDateTime parsed = QDateTime::fromString(v.get<QString>(), Qt::ISODateWithMs);
                if (!parsed.isValid()) throw wrongType();
                // Changes the time zone the date is shown in, not the moment it stands for.
                fields.emplace_back(parsed.toLocalTime());
            } else {
                throw wrongType();
            }
            break;
        case ColumnKind::JsonMap:
            if (!v.is_object()) throw wrongType();
            fields.emplace_back(JsonMap(v));
            break;
        }
    }
    return fields;
}

// Writes the form readJson accepts: field names as keys, dates in milliseconds and JSON maps as
// nested objects rather than text. Nulls are written out instead of omitted, and columns hidden in
// text are included, as that flag concerns only rowText and companionText.
void TableInfo::writeJson(const std::vector<FieldValue> &fields, Json &out) const {
    out = Json::object();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Json &member = out[m_columns[i].fieldName.toStdString()];
        std::visit(
            [&](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    member = nullptr;
                } else if constexpr (std::is_same_v<V, QDateTime>) {
                    member = v.toMSecsSinceEpoch();
                } else if constexpr (std::is_same_v<V, JsonMap>) {
                    member = v.json();
                } else {
                    member = v;
                }
            },
            fields[i]);
    }
}

// Gives, for example, Item(id: 1, price: 5.0) for a row class named Item. Hidden columns are
// skipped by index, so each remaining name still meets its own value.
QString TableInfo::rowText(const std::vector<FieldValue> &fields) const {
    QStringList parts;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].hiddenInText) continue;
        parts << m_columns[i].fieldName + QStringLiteral(": ") + fieldText(fields[i]);
    }
    return m_rowClass + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

QString TableInfo::companionText(const Insertable &insertable) const {
    QStringList parts;
    const auto valueText = [](const std::optional<FieldValue> &value) {
        // Keeps the two cases apart: a field set to null reads Value(null), one not given reads
        // Value.absent().
        return value ? QStringLiteral("Value(") + fieldText(*value) + u')' : QStringLiteral("Value.absent()");
    };
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].hiddenInText) continue;
        parts << m_columns[i].fieldName + QStringLiteral(": ") + valueText(insertable.values[i]);
    }
    // A table whose key is an autoincrement column has m_hasRowid cleared, so no separate rowid is
    // shown for it.
    if (m_hasRowid) {
        parts << QStringLiteral("rowid: ") +
                     valueText(insertable.rowid ? std::optional<FieldValue>(*insertable.rowid) : std::nullopt);
    }
    return m_companionClass + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

// An insertable that stands for a whole row is printed as that row, with an absent value shown as
// null.
QString TableInfo::text(const Insertable &insertable) const {
    if (!insertable.isRow) return companionText(insertable);
    std::vector<FieldValue> fields;
    fields.reserve(insertable.values.size());
    for (const auto &value : insertable.values) fields.push_back(value ? *value : FieldValue());
    return rowText(fields);
}

// Depends on the order of the fields, since each step mixes in the seed left by the ones before.
// Dates hash by their moment, so the same instant in two time zones gives the same hash.
std::size_t TableInfo::hash(const std::vector<FieldValue> &fields) {
    std::size_t seed = 0;
    for (const auto &field : fields) {
        const std::size_t h = std::visit(
            [](const auto &v) -> std::size_t {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    return 0;
                } else if constexpr (std::is_same_v<V, QDateTime>) {
                    return qHash(v.toMSecsSinceEpoch());
                } else if constexpr (std::is_same_v<V, JsonMap>) {
                    return qHash(v.toText());
                } else {
                    return qHash(v);
                }
            },
            field);
        // The added constant makes even a null, whose own hash is 0, change the seed: a list with
        // one null differs from an empty list.
        seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}

namespace {

/// The values an insert writes (the present values, client defaults for the absent ones, then rowid) and
/// which columns they go to: one '1' or '0' per column, then one for rowid.
struct InsertValues {
    std::string written;
    SqlParams params;
};

// The parameters must come out in the order insertStatement rebuilds from written: table columns
// first, then rowid. With three columns, the second absent and without a client default, and no
// rowid, written is "1010" and there are two parameters.
InsertValues insertValues(const TableInfo &info, const Insertable &insertable, const Clock &clock) {
    InsertValues out;
    const auto &columns = info.columns();
    out.written.reserve(columns.size() + 2);
    out.params.reserve(columns.size() + 1);
    for (size_t i = 0; i < columns.size(); ++i) {
        // An explicit null counts as present, so a client default does not replace it.
        if (insertable.values[i]) {
            out.params.push_back(storage(*insertable.values[i]));
        } else if (columns[i].clientDefaultNow) {
            // Takes precedence over clientDefault. The clock is read anew for each such column,
            // and storage() then drops the fraction of a second.
            out.params.push_back(storage(FieldValue(clock.now())));
        } else if (columns[i].clientDefault) {
            out.params.push_back(storage(*columns[i].clientDefault));
        } else {
            // Left out of the statement altogether, so SQLite applies the column's own DEFAULT, or
            // null.
            out.written += '0';
            continue;
        }
        out.written += '1';
    }
    if (insertable.rowid) out.params.emplace_back(*insertable.rowid);
    out.written += insertable.rowid ? '1' : '0';
    return out;
}

QString insertSql(const QString &verb, const QString &table, const ColumnMap &map, SqlParams &params) {
    // SQL has no empty column list, so an insert that names no column needs this form.
    if (map.empty()) return verb + QStringLiteral(" INTO ") + quoteIdentifier(table) + QStringLiteral(" DEFAULT VALUES");
    QStringList names;
    QStringList marks;
    for (const auto &[name, value] : map) {
        names << quoteIdentifier(name);
        marks << QStringLiteral("?");
        params.push_back(value);
    }
    return verb + QStringLiteral(" INTO ") + quoteIdentifier(table) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
}

} // namespace

Statement TableInfo::insertStatement(const QString &verb, bool upsert, const std::string &written) const {
    // The text of an insert depends only on the verb and the columns written: made once for each.
    std::string key = verb.toStdString();
    // Separates the verb from the digits and keeps an upsert apart from a plain insert of the same
    // columns: INSERTU1010 against INSERT-1010.
    key += upsert ? 'U' : '-';
    key += written;
    const std::lock_guard lock(m_caches->mutex);
    // Returned by value, so the caller runs its statement after the lock is gone.
    if (const auto it = m_caches->inserts.find(key); it != m_caches->inserts.end()) return it->second;
    ColumnMap map;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // Only the names matter here. The values are empty because the real ones are bound at each
        // run, in this same column order.
        if (written[i] == '1') map.emplace_back(m_columns[i].sqlName, SqlValue());
    }
    if (written.back() == '1') map.emplace_back(QStringLiteral("rowid"), SqlValue());
    SqlParams unused;
    QString sql = insertSql(verb, m_name, map, unused);
    if (upsert) sql += upsertTail(map);
    return m_caches->inserts.emplace(std::move(key), Statement(std::move(sql))).first->second;
}

// For the key id and a column name this gives ON CONFLICT("id") DO UPDATE SET "name" =
// excluded."name", where excluded is the row that could not be inserted.
QString TableInfo::upsertTail(const ColumnMap &map) const {
    QStringList keys;
    for (const auto &key : m_primaryKey) keys << quoteIdentifier(key);
    QStringList sets;
    for (const auto &[name, value] : map) {
        // The key columns already match the existing row, and its rowid is left as it is.
        if (m_primaryKey.contains(name) || name == QLatin1String("rowid")) continue;
        sets << quoteIdentifier(name) + QStringLiteral(" = excluded.") + quoteIdentifier(name);
    }
    QString sql = QStringLiteral(" ON CONFLICT(") + keys.join(QStringLiteral(", ")) + u')';
    // With nothing but key columns written there is nothing to set, and an empty SET would be a
    // syntax error.
    sql += sets.isEmpty() ? QStringLiteral(" DO NOTHING")
                          : QStringLiteral(" DO UPDATE SET ") + sets.join(QStringLiteral(", "));
    return sql;
}

// The verb goes into the SQL as it stands, so it can be a form such as INSERT OR REPLACE. The same
// verb with the same columns reuses one cached statement.
qint64 TableInfo::insert(Connection &c, const Insertable &values, const Clock &clock, const QString &verb) const {
    checkIntegrity(values, true);
    const InsertValues insert = insertValues(*this, values, clock);
    c.execute(insertStatement(verb, false, insert.written), insert.params);
    return c.lastInsertRowId();
}

// Client defaults count as written columns, so on a conflict they overwrite what the existing row
// holds, just like values the caller gave.
qint64 TableInfo::upsert(Connection &c, const Insertable &values, const Clock &clock) const {
    checkIntegrity(values, true);
    const InsertValues insert = insertValues(*this, values, clock);
    c.execute(insertStatement(QStringLiteral("INSERT"), true, insert.written), insert.params);
    return c.lastInsertRowId();
}

// Sets only the values that are present and fills in no client defaults. The condition is the text
// after WHERE, without that word; an empty one updates every row.
qint64 TableInfo::update(Connection &c, const Insertable &values, const QString &where, const SqlParams &params) const {
    checkIntegrity(values, false);
    // The text depends only on the columns set and the condition: made once for each.
    std::string written;
    written.reserve(m_columns.size() + 1);
    SqlParams all;
    all.reserve(m_columns.size() + 1 + params.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        written += values.values[i] ? '1' : '0';
        if (values.values[i]) all.push_back(storage(*values.values[i]));
    }
    written += values.rowid ? '1' : '0';
    if (values.rowid) all.emplace_back(*values.rowid);
    // With no value to set, no SQL is run, as an UPDATE with an empty SET would not parse.
    if (all.empty()) return 0;
    // The marks of SET come before those of WHERE, so the condition's parameters follow: two set
    // values and "id" = ? bind as 1, 2 and then 3. A condition must therefore use plain ? marks,
    // since ?1 would take the first set value.
    all.insert(all.end(), params.begin(), params.end());
    // Goes by values and not by written, which has already been moved into the cache key when this
    // runs. Its order must match the loop that filled the parameters.
    const auto updateSql = [&] {
        QStringList sets;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (values.values[i]) sets << quoteIdentifier(m_columns[i].sqlName) + QStringLiteral(" = ?");
        }
        if (values.rowid) sets << quoteIdentifier(QStringLiteral("rowid")) + QStringLiteral(" = ?");
        QString sql = QStringLiteral("UPDATE ") + quoteIdentifier(m_name) + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", "));
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        return sql;
    };
    // A lambda of its own, so that the lock ends before the statement runs. An empty result means
    // the text is not cached and has to be built for this call.
    const auto statement = [&]() -> std::optional<Statement> {
        const std::lock_guard lock(m_caches->mutex);
        auto key = std::make_pair(std::move(written), where);
        if (const auto it = m_caches->updates.find(key); it != m_caches->updates.end()) return it->second;
        // Counts pairs of column set and condition, so one condition used with three column sets
        // takes three of the 64 places. Pairs already kept are still found once the cache is full.
        if (m_caches->updates.size() >= kKeptConditions) return std::nullopt;
        return m_caches->updates.emplace(std::move(key), Statement(updateSql())).first->second;
    }();
    if (statement) return c.execute(*statement, all);
    return c.execute(updateSql(), all);
}

// The tail is everything after the table name, so unlike the condition of update it must bring its
// own WHERE or ORDER BY. The columns come back under their bare names, which suits a read with an
// empty prefix.
std::vector<SqlRow> TableInfo::select(Connection &c, const QString &tail, const SqlParams &params) const {
    QString sql = QStringLiteral("SELECT * FROM ") + quoteIdentifier(m_name);
    if (!tail.isEmpty()) sql += u' ' + tail;
    return c.select(sql, params);
}

// Caches by condition in the way update does. An empty condition deletes every row of the table.
qint64 TableInfo::deleteWhere(Connection &c, const QString &where, const SqlParams &params) const {
    const auto statement = [&]() -> std::optional<Statement> {
        const std::lock_guard lock(m_caches->mutex);
        if (const auto it = m_caches->deletes.find(where); it != m_caches->deletes.end()) return it->second;
        if (m_caches->deletes.size() >= kKeptConditions) return std::nullopt;
        QString sql = QStringLiteral("DELETE FROM ") + quoteIdentifier(m_name);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        return m_caches->deletes.emplace(where, Statement(std::move(sql))).first->second;
    }();
    if (statement) return c.execute(*statement, params);
    // Reached when 64 conditions are already kept: the same text is built for this call alone,
    // outside the lock.
    QString sql = QStringLiteral("DELETE FROM ") + quoteIdentifier(m_name);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return c.execute(sql, params);
}

// Without a database the system clock is used. It is a static, so the reference stays valid after
// the call; otherwise the clock belongs to the database given.
const Clock &clockOf(const Database *database) {
    static const SystemClock system;
    return database ? database->clock() : system;
}

} // namespace pdv::sql
