#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

class QJSEngine;
class QQmlEngine;

namespace pdv {

class FFAppState;

/// What QML may read of the persisted app state. Read-only: the session and first-access logic write it
/// from C++. The secrets (token, password) are not offered; `hasSession` says whether a token is held.
/// Nothing notifies, as the state itself doesn't: screens read the values when they need them.
class FFAppStateView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FFAppState)
    QML_SINGLETON
public:
    explicit FFAppStateView(FFAppState &state, QObject *parent = nullptr);

    /// The state main restored; QML's singleton reads it. Before that QML gets no singleton (and a warning).
    static void install(FFAppState *state);
    static FFAppStateView *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    Q_INVOKABLE QString empresaId() const;
    Q_INVOKABLE QString physicalIdentifier() const;
    Q_INVOKABLE QString username() const;
    /// Invalid when never logged in / checked in.
    Q_INVOKABLE QDateTime lastLogin() const;
    Q_INVOKABLE QDateTime lastCheckin() const;
    Q_INVOKABLE bool hasSession() const;

private:
    FFAppState &m_state;
};

} // namespace pdv
