#pragma once

#include <QString>

#include <optional>

namespace pdv {

/// A reference to another entity by its id, carrying the entity itself when it was loaded with it.
template <class T>
struct EntityRef {
    std::optional<T> entity;
    QString id;

    bool operator==(const EntityRef &) const = default;
};

} // namespace pdv
