/*
 * Gives QML read access to the one FFAppState that C++ registers through install. When the engine
 * asks for the singleton, create wraps the registered state in a new view, and the getters read
 * that state afresh on each call. The state is borrowed, so it has to outlive the views made from
 * it.
 */
#include "app_kit/app_state_view.h"

#include "app_kit/app_state.h"
#include "shared/log/log_service.h"

#include <QQmlEngine>

namespace pdv {

namespace {
FFAppState *installedState = nullptr;
} // namespace

FFAppStateView::FFAppStateView(FFAppState &state, QObject *parent) : QObject(parent), m_state(state) {}

// Views that already exist keep the state they were made with; only later calls of create see the
// new one.
void FFAppStateView::install(FFAppState *state) { installedState = state; }

FFAppStateView *FFAppStateView::create(QQmlEngine *engine, QJSEngine *) {
    Q_UNUSED(engine);
    if (!installedState) {
        LogService::w(QStringLiteral("(FFAppState) lido pelo QML antes de ser restaurado"));
        return nullptr;
    }
    // The engine owns its singletons and deletes them with itself.
    return new FFAppStateView(*installedState);
}

QString FFAppStateView::empresaId() const { return m_state.empresaId(); }
QString FFAppStateView::physicalIdentifier() const { return m_state.physicalIdentifier(); }
QString FFAppStateView::username() const { return m_state.username(); }
QDateTime FFAppStateView::lastLogin() const { return m_state.lastLogin().value_or(QDateTime()); }
QDateTime FFAppStateView::lastCheckin() const { return m_state.lastCheckin().value_or(QDateTime()); }
bool FFAppStateView::hasSession() const { return !m_state.authToken().isEmpty(); }

} // namespace pdv
