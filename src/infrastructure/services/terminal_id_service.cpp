/*
 * Keeps the terminal's id in the preferences store, making a random one on the first read if none
 * was saved. Both methods write the same key, so a saved id replaces a generated one.
 */
#include "infrastructure/services/terminal_id_service.h"

#include "infrastructure/platform/key_value_store.h"

#include <QUuid>

namespace pdv {

namespace {
const QString terminalIdKey = QStringLiteral("terminal_id");
}

TerminalIdService::TerminalIdService(KeyValueStore &preferences) : m_preferences(preferences) {}

QCoro::Task<QString> TerminalIdService::ensureTerminalIdExists() {
    const std::optional<QString> stored = m_preferences.getString(terminalIdKey);
    if (!stored || stored->isEmpty()) {
        co_await m_preferences.setString(terminalIdKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
    // Read back rather than remembered, so the caller gets what the store really holds.
    co_return m_preferences.getString(terminalIdKey).value_or(QString());
}

QCoro::Task<> TerminalIdService::saveTerminalId(QString id) {
    co_await m_preferences.setString(terminalIdKey, std::move(id));
}

} // namespace pdv
