#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace pdv {

/// A date-time column of a synced registry row, stored as ISO-8601 text ("2024-05-01T13:45:00.250Z"; a
/// space for the "T" is read too). Text that is no date-time throws sql::RowMappingError naming the
/// column, e.g. "produto.data_criacao", so that a bad row fails the read that maps it.
[[nodiscard]] QDateTime parseStoredDate(const QString &text, QStringView column);
/// The same for a nullable column: nothing stays nothing.
[[nodiscard]] std::optional<QDateTime> parseStoredDate(const std::optional<QString> &text, QStringView column);

} // namespace pdv
