#pragma once

#include <optional>

namespace pdv {

/// A value given on purpose to a copy operation, so that "set to nothing" differs from "left out".
/// Copy operations take std::optional<Optional<T>>: nullopt keeps the field, present(nullopt) clears it.
template <class T>
class Optional {
public:
    [[nodiscard]] static Optional present(std::optional<T> value) { return Optional(std::move(value)); }

    [[nodiscard]] bool isPresent() const noexcept { return m_present; }
    [[nodiscard]] const std::optional<T> &value() const noexcept { return m_value; }

private:
    explicit Optional(std::optional<T> value) : m_present(true), m_value(std::move(value)) {}
    bool m_present;
    std::optional<T> m_value;
};

/// The given value, even when it is nothing; the fallback only when no Optional was given.
template <class T>
[[nodiscard]] std::optional<T> orElse(const std::optional<Optional<T>> &given, std::optional<T> fallback) {
    return given ? given->value() : std::move(fallback);
}

} // namespace pdv
