#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// "2024-01-05 08:03:09.007Z": the moment in UTC, as the sales history compares creation-date texts.
/// The year has at least 4 digits. An invalid date-time gives the empty text.
[[nodiscard]] QString formatDbDate(const QDateTime &moment);

/// "2024-05-01T13:45:00.250Z": the moment in UTC as ISO-8601 with milliseconds, the form the synced sale
/// tables store. Nothing (or an invalid date-time) gives nothing.
[[nodiscard]] std::optional<QString> formatDateToPersist(const std::optional<QDateTime> &moment);

} // namespace pdv
