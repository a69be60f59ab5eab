#pragma once

#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// Reads the members of one JSON object of the table-sharing server strictly: a missing required member or
/// a member of another type throws sql::RowMappingError naming the record and the key ("LockRegister.
/// usuarioId: valor obrigatório ausente"; the key is its column()). Texts are read cut to their key's limit
/// (outsideTextLimit: 500 characters for names, 2,000 for the rest).
class JsonObjectReader {
public:
    /// Fails unless `json` is an object.
    JsonObjectReader(const Json &json, QString record);

    [[nodiscard]] QString text(const char *key) const;
    /// Absent or null: nothing.
    [[nodiscard]] std::optional<QString> optionalText(const char *key) const;
    [[nodiscard]] bool boolean(const char *key) const;
    /// An ISO-8601 text.
    [[nodiscard]] QDateTime date(const char *key) const;
    /// The member, or null when absent.
    [[nodiscard]] const Json *find(const char *key) const;
    /// The array under the key; absent or null gives nothing when `nullIsEmpty`, else fails.
    [[nodiscard]] const Json *array(const char *key, bool nullIsEmpty) const;

    [[nodiscard]] QString where(const char *key) const;
    [[noreturn]] void wrongType(const char *key, const char *kind) const;
    [[noreturn]] void missing(const char *key) const;

private:
    const Json &m_json;
    QString m_record;
};

/// The text, or JSON null for nothing.
[[nodiscard]] Json jsonTextOrNull(const std::optional<QString> &value);

} // namespace pdv
