#include "core/shared/helpers/parse_stored_date.h"

#include "shared/sql/sql_error.h"

namespace pdv {

QDateTime parseStoredDate(const QString &text, QStringView column) {
    QString iso = text;
    if (iso.size() > 10 && iso.at(10) == u' ') iso[10] = u'T';
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        throw sql::RowMappingError(
            QStringLiteral("Data inválida em %1: \"%2\"").arg(column.toString(), text));
    }
    return parsed;
}

std::optional<QDateTime> parseStoredDate(const std::optional<QString> &text, QStringView column) {
    if (!text) return std::nullopt;
    return parseStoredDate(*text, column);
}

} // namespace pdv
