#pragma once

#include "app_kit/nav/session_services.h"
#include "app_kit/page_model.h"

#include <QObject>
#include <QTimer>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class DialogHost;
class Router;

/// The title of the dialog that explains a failed first access, by the step that failed.
[[nodiscard]] QString onboardingFailureTitle(std::optional<FirstAccessFailureStep> step);

/// State and actions of OnboardingWidget.qml: the login form, the optional binding to an existing terminal
/// and the first access.
class OnboardingModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString codigoTerminal READ codigoTerminal WRITE setCodigoTerminal NOTIFY formChanged)
    Q_PROPERTY(bool passwordVisibility READ passwordVisibility WRITE setPasswordVisibility NOTIFY formChanged)
    Q_PROPERTY(bool codigoAberto READ codigoAberto WRITE setCodigoAberto NOTIFY formChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// The loading layer's line: "Sincronizando dados..." until the download announces its rows, then
    /// "Sincronizando dados: 120.340 de 215.116".
    Q_PROPERTY(QString mensagemCarregando READ mensagemCarregando NOTIFY syncProgressChanged)
    /// The download's share received, 0 to 1; -1 while unknown (no bar).
    Q_PROPERTY(double progressoSync READ progressoSync NOTIFY syncProgressChanged)
    /// "Versão " and the version once read; empty before.
    Q_PROPERTY(QString versaoTexto READ versaoTexto NOTIFY versaoTextoChanged)
public:
    struct Services {
        Router &router;
        DialogHost &dialogs;
        SessionServices session;
    };

    explicit OnboardingModel(Services services, QObject *parent = nullptr);

    [[nodiscard]] QString username() const { return m_username; }
    [[nodiscard]] QString password() const { return m_password; }
    [[nodiscard]] QString codigoTerminal() const { return m_codigoTerminal; }
    [[nodiscard]] bool passwordVisibility() const { return m_passwordVisibility; }
    [[nodiscard]] bool codigoAberto() const { return m_codigoAberto; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString versaoTexto() const { return m_versaoTexto; }
    [[nodiscard]] QString mensagemCarregando() const;
    [[nodiscard]] double progressoSync() const;
    void setUsername(const QString &value);
    void setPassword(const QString &value);
    void setCodigoTerminal(const QString &value);
    void setPasswordVisibility(bool value);
    void setCodigoAberto(bool value);

    /// After the first frame: reads the version once.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> readVersion();
    /// "Acessar" and the password's "done".
    Q_INVOKABLE void acessar();
    [[nodiscard]] QCoro::Task<> onAccess();
    /// Reads the sync's progress again; a timer does it while the access runs.
    void refreshSyncProgress();

signals:
    void formChanged();
    void loadingChanged();
    void versaoTextoChanged();
    void syncProgressChanged();

private:
    void setLoading(bool loading);
    [[nodiscard]] QCoro::Task<bool> confirmExistingTerminal(QString codigo);
    [[nodiscard]] QCoro::Task<> showDialog(QString title, QString line);

    Services m_services;
    QString m_username;
    QString m_password;
    QString m_codigoTerminal;
    bool m_passwordVisibility = false;
    bool m_codigoAberto = false;
    bool m_loading = false;
    bool m_started = false;
    QString m_versaoTexto;
    SyncProgress m_progress;
    QTimer *m_progressTimer = nullptr;
};

} // namespace pdv
