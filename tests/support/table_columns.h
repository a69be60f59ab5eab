#pragma once

// What the tests read from a table's description instead of restating its columns, so that a column
// added to the description needs no edit here.

#include "shared/helpers/json.h"
#include "shared/sql/table.h"

#include <QStringList>

#include <vector>

namespace pdv::test {

/// The field names of the columns, in column order: the keys of the row's JSON form.
inline QStringList fieldNames(const std::vector<sql::ColumnDef> &columns) {
    QStringList names;
    for (const sql::ColumnDef &column : columns) names << column.fieldName;
    return names;
}

/// A value of the column's kind and format that reads back as written, for a column a test gives no
/// value of its own.
inline Json sampleValue(const sql::ColumnDef &column) {
    switch (column.format) {
    case sql::ColumnFormat::Money: return 2.5;
    case sql::ColumnFormat::UtcTime: return "2026-01-01T09:30:00.000Z";
    case sql::ColumnFormat::NewId: return "6f1d2c3b-4a5e-4f60-9718-293a4b5c6d7e";
    case sql::ColumnFormat::Plain: break;
    }
    switch (column.kind) {
    case sql::ColumnKind::Text: return column.fieldName.toStdString() + " de teste";
    case sql::ColumnKind::Integer: return 7;
    case sql::ColumnKind::Real: return 2.5;
    case sql::ColumnKind::Boolean: return true;
    case sql::ColumnKind::DateTime: return "2026-01-01T09:30:00.000Z";
    case sql::ColumnKind::JsonMap: return Json::object({{"chave", "valor"}});
    }
    return nullptr;
}

/// Gives every column of `row` that holds nothing a value of its kind, through the row's JSON form: a
/// round trip that must carry every column then covers a column added after the test was written.
template <class Table, class Row>
void giveEveryColumnAValue(const Table &table, Row &row) {
    Json json;
    table.toJson(row, json);
    for (const sql::ColumnDef &column : table.columns()) {
        Json &value = json[column.fieldName.toStdString()];
        if (value.is_null()) value = sampleValue(column);
    }
    row = table.fromJson(json);
}

} // namespace pdv::test
