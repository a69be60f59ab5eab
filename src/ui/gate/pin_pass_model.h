#pragma once

#include "app_kit/nav/route_pages.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>

namespace pdv {

/// The password prompt, as a page ("PinPass") or as a modal dialog. The typed password goes to
/// authorizeByPassword; its failure's text is shown and the prompt stays.
class PinPassModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router or the password prompt")
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    /// The page: after the password, onSuccess runs with the user and this model as the context.
    explicit PinPassModel(PinPassParams params, QObject *parent = nullptr);
    /// The dialog: it closes with the user, or with none when cancelled.
    PinPassModel(AuthorizeByPassword authorizeByPassword, PinPassOnCancel onCancel, QObject *parent = nullptr);
    ~PinPassModel() override;

    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool busy() const { return m_busy; }
    /// The dialog's outcome; none when it was cancelled or went away.
    [[nodiscard]] QFuture<std::optional<UsuarioPdvEntity>> result() { return m_result.future(); }

    Q_INVOKABLE void submit(const QString &password);
    Q_INVOKABLE void cancel();
    [[nodiscard]] QCoro::Task<> submitAsync(QString password);
    [[nodiscard]] QCoro::Task<> cancelAsync();

signals:
    void errorTextChanged();
    void busyChanged();
    /// The dialog should close.
    void closeRequested();

private:
    void finish(std::optional<UsuarioPdvEntity> user);
    void setBusy(bool busy);
    void setErrorText(const QString &text);

    PinPassParams m_params;
    bool m_isPage = false;
    bool m_finished = false;
    bool m_busy = false;
    QString m_errorText;
    QPromise<std::optional<UsuarioPdvEntity>> m_result;
};

} // namespace pdv
