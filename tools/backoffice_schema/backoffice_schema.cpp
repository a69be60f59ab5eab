/*
 * Renders the synced tables as two JSON texts, one with each column's sync type and one with its
 * contract kind and flags. Both walk syncSchema() in order and join strings, so the order of the
 * descriptions is the order of the output. Names go through quoted() and the other values are
 * fixed words, so nothing needs escaping. A failure throws before any text is returned.
 */
#include "backoffice_schema.h"

#include "database/powersync/sync_schema.h"
#include "shared/sql/table.h"

#include <QStringList>

#include <stdexcept>

namespace pdv::tools {

namespace {

// Written by hand rather than through QJsonObject, which sorts keys: the back office keeps each table's
// columns, and the contract each record's keys, in this order.
QString quoted(const QString &name) {
    for (const QChar c : name) {
        // isLetterOrNumber() accepts letters of any script, so the 127 limit is what turns away an
        // accented one such as "ç".
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127) {
            throw std::runtime_error("nome fora do esperado: " + name.toStdString());
        }
    }
    return u'"' + name + u'"';
}

QString syncTypeName(SyncColumnType type) {
    // There is no default, so compilers that check enum switches can point out a new type; until
    // it gets a case it is written as "text".
    switch (type) {
    case SyncColumnType::Integer: return QStringLiteral("integer");
    case SyncColumnType::Real: return QStringLiteral("real");
    case SyncColumnType::Text: break;
    }
    return QStringLiteral("text");
}

QString contractKind(const sql::ColumnDef &column) {
    // The format wins over the kind: a Money column is "money" whatever it is stored as, and only
    // Plain goes on to the second switch.
    switch (column.format) {
    case sql::ColumnFormat::Money: return QStringLiteral("money");
    case sql::ColumnFormat::UtcTime: return QStringLiteral("date");
    case sql::ColumnFormat::NewId: return QStringLiteral("uuid4");
    case sql::ColumnFormat::Plain: break;
    }
    switch (column.kind) {
    case sql::ColumnKind::Integer: return QStringLiteral("integer");
    case sql::ColumnKind::Real: return QStringLiteral("number");
    case sql::ColumnKind::Boolean: return QStringLiteral("bool");
    case sql::ColumnKind::DateTime: return QStringLiteral("date");
    case sql::ColumnKind::JsonMap: return QStringLiteral("any");
    case sql::ColumnKind::Text: break;
    }
    return QStringLiteral("text");
}

} // namespace

QByteArray backOfficeSyncSchema() {
    QStringList tables;
    for (const SyncTable &table : syncSchema()) {
        QStringList columns;
        for (const SyncColumn &column : table.columns) {
            columns << quoted(column.name) + QStringLiteral(": \"") + syncTypeName(column.type) + u'"';
        }
        // One arg() call with both strings fills the places in a single pass, so inserted text is
        // never searched for markers.
        tables << QStringLiteral("    {\"name\": %1, \"columns\": {%2}}")
                      .arg(quoted(table.name), columns.join(QStringLiteral(", ")));
    }
    return (QStringLiteral("{\n  \"tables\": [\n") + tables.join(QStringLiteral(",\n")) + QStringLiteral("\n  ]\n}\n"))
        .toUtf8();
}

QByteArray backOfficeContractColumns() {
    QStringList tables;
    for (const SyncTable &table : syncSchema()) {
        // Must come before rows is dereferenced below. The sync schema above never reads rows, so
        // it can succeed where this throws.
        if (!table.rows) throw std::runtime_error("tabela sem descrição: " + table.name.toStdString());
        QStringList columns;
        // These columns come from the row description, not from table.columns, so a column added
        // to only one of them shows up in only one of the two texts.
        for (const sql::ColumnDef &column : table.rows->columns()) {
            columns << QStringLiteral("{\"key\": %1, \"column\": %2, \"kind\": \"%3\", \"nullable\": %4, "
                                      "\"booleanOnUpload\": %5}")
                           .arg(quoted(column.fieldName), quoted(column.sqlName), contractKind(column),
                                column.nullable ? QStringLiteral("true") : QStringLiteral("false"),
                                column.booleanOnUpload ? QStringLiteral("true") : QStringLiteral("false"));
        }
        // Here the table name is a key of one object, not a field of an array entry, so names must
        // be unique.
        tables << QStringLiteral("    %1: [\n      %2\n    ]")
                      .arg(quoted(table.name), columns.join(QStringLiteral(",\n      ")));
    }
    return (QStringLiteral("{\n  \"tables\": {\n") + tables.join(QStringLiteral(",\n")) + QStringLiteral("\n  }\n}\n"))
        .toUtf8();
}

} // namespace pdv::tools
