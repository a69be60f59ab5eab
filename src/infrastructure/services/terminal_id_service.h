#pragma once

#include <QString>
#include <qcorotask.h>

namespace pdv {

class KeyValueStore;

/// Keeps the terminal's id under "terminal_id": the back office's id once first access saved it, or a
/// random UUID made when it is read before that.
class TerminalIdService {
public:
    explicit TerminalIdService(KeyValueStore &preferences);

    /// The stored id, created first when missing or empty.
    [[nodiscard]] QCoro::Task<QString> ensureTerminalIdExists();
    /// Stores id, replacing any earlier one.
    [[nodiscard]] QCoro::Task<> saveTerminalId(QString id);

private:
    KeyValueStore &m_preferences;
};

} // namespace pdv
