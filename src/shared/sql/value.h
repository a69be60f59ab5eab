#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace pdv::sql {

/// A companion's value for one column: absent (the column is left out of the statement) or present.
/// For a nullable column T is std::optional<…>, and a present std::nullopt writes NULL.
template <class T>
class Value {
public:
    /// Absent.
    Value() = default;
    template <class U>
    requires std::constructible_from<T, U &&> &&(!std::same_as<std::remove_cvref_t<U>, Value>)Value(U &&value)
        : m_value(T(std::forward<U>(value))) {}

    [[nodiscard]] static Value absent() { return {}; }
    [[nodiscard]] bool present() const { return m_value.has_value(); }
    /// The value; only when present.
    [[nodiscard]] const T &value() const { return *m_value; }

    bool operator==(const Value &other) const = default;

private:
    std::optional<T> m_value;
};

} // namespace pdv::sql
