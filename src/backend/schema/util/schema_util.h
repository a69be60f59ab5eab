#pragma once

// Reading nested records back from a serializable map or a route parameter.

#include "backend/schema/structs/base_struct.h"
#include "shared/helpers/json_fwd.h"

#include <QString>

#include <optional>
#include <vector>

namespace pdv {

namespace schema_detail {
/// Single mode: fills the record from a decoded map, or from JSON text (JSON null reads as an empty map).
/// False, with the deserializing message, for text that is not a JSON object or that the record can't read.
/// A decoded map that the record can't read throws.
bool readStructParam(const Json &value, BaseStruct &out);
/// List mode: a decoded array, or JSON text of one (text that is not an array gives false silently); each
/// element read as in single mode. False when an element can't be read, with the deserializing message.
bool readStructListParam(const Json &value, void *list, BaseStruct &(*append)(void *list));
/// The JSON text as a JSON string value, so that text and decoded values go through one reader.
bool readStructParamText(const QString &text, BaseStruct &out);
bool readStructListParamText(const QString &text, void *list, BaseStruct &(*append)(void *list));
} // namespace schema_detail

/// A record from a decoded map or its JSON text; nothing for a null value or text that is not a JSON object.
template <std::derived_from<BaseStruct> T>
[[nodiscard]] std::optional<T> deserializeStructParam(const Json &value) {
    T out;
    if (!schema_detail::readStructParam(value, out)) return std::nullopt;
    return out;
}

template <std::derived_from<BaseStruct> T>
[[nodiscard]] std::optional<T> deserializeStructParam(const QString &text) {
    T out;
    if (!schema_detail::readStructParamText(text, out)) return std::nullopt;
    return out;
}

/// List mode: records from a decoded array or its JSON text, in order.
template <std::derived_from<BaseStruct> T>
[[nodiscard]] std::optional<std::vector<T>> deserializeStructListParam(const Json &value) {
    std::vector<T> out;
    const auto append = [](void *list) -> BaseStruct & { return static_cast<std::vector<T> *>(list)->emplace_back(); };
    if (!schema_detail::readStructListParam(value, &out, append)) return std::nullopt;
    return out;
}

template <std::derived_from<BaseStruct> T>
[[nodiscard]] std::optional<std::vector<T>> deserializeStructListParam(const QString &text) {
    std::vector<T> out;
    const auto append = [](void *list) -> BaseStruct & { return static_cast<std::vector<T> *>(list)->emplace_back(); };
    if (!schema_detail::readStructListParamText(text, &out, append)) return std::nullopt;
    return out;
}

} // namespace pdv
