#pragma once

#include "shared/async/stream.h"

namespace pdv {

/// A value that tells its listeners, at once, each time it changes to a different value.
template <class T>
class ValueNotifier {
public:
    explicit ValueNotifier(T initial = T{}) : m_value(std::move(initial)), m_changes(Delivery::Sync) {}

    [[nodiscard]] const T &value() const { return m_value; }

    void setValue(T value) {
        if (value == m_value) return;
        m_value = std::move(value);
        m_changes.add(m_value);
    }

    /// The later values, not the current one.
    [[nodiscard]] Stream<T> changes() const { return m_changes.stream(); }

private:
    T m_value;
    StreamController<T> m_changes;
};

} // namespace pdv
