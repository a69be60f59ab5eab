#pragma once

#include <QString>

#include <optional>

namespace pdv {

/// The id written for a referenced row. A sale mapped from the screens' record carries placeholder users
/// and clients with empty ids; such a reference is no row at all, so it is written as null, never "".
[[nodiscard]] inline std::optional<QString> storedIdOrNull(const QString &id) {
    if (id.isEmpty()) return std::nullopt;
    return id;
}

/// The same for an optional reference: nothing stays null.
template <class Entity>
[[nodiscard]] std::optional<QString> storedIdOrNull(const std::optional<Entity> &entity) {
    if (!entity) return std::nullopt;
    return storedIdOrNull(entity->id);
}

} // namespace pdv
