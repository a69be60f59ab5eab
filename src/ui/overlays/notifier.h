#pragma once

#include "app_kit/qml_action.h"
#include "backend/schema/enums/enums.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <optional>

class QQmlEngine;

namespace pdv {

class AppRouter;
class Scheduler;

/// The banner's colour by kind: #E7F4E8 success, #EAF2FF info, #FFF4E4 warn, #FFE2E5 error, #003366 none.
[[nodiscard]] QColor notifyColor(std::optional<schema::TiposDeNotificacao> type);
/// The title shown: the given one, or the connection notice when it is empty.
[[nodiscard]] QString notifyTitle(const QString &title);

/// The banner's badge: a disc of its colour with a white glyph of the icon font.
struct NotifyBadge {
    QColor color;
    QString glyph;
};
/// #3AC0A0 check for success, #006FFD "i" for info and for no kind, #FFB37C "!" for warn, #FF616D "!" for error.
[[nodiscard]] NotifyBadge notifyBadge(std::optional<schema::TiposDeNotificacao> type);

/// The notification sheet: the short message after an action, at the bottom of the root window. It also
/// shows the failures that escape the controls' actions.
class Notifier : public QObject, public ActionFailureReporter {
    Q_OBJECT
public:
    static constexpr double defaultHeight = 130;
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    Notifier(QQmlEngine &engine, AppRouter &router, Scheduler &scheduler, QObject *parent = nullptr);

    /// Opens the sheet and returns at once; the sheet closes itself after the duration if still shown.
    /// Without a window the message is only logged.
    void notify(const QString &message, const QString &title, std::optional<schema::TiposDeNotificacao> type,
                std::optional<std::chrono::milliseconds> duration = std::nullopt,
                std::optional<double> height = std::nullopt);
    /// The same sheet, awaited: completes once it has closed, by its time, its cross or a tap outside it
    /// (at once without a window).
    [[nodiscard]] virtual QCoro::Task<> notifyUntilClosed(QString message, QString title,
                                                          std::optional<schema::TiposDeNotificacao> type,
                                                          std::optional<std::chrono::milliseconds> duration = std::nullopt,
                                                          std::optional<double> height = std::nullopt);
    /// The same sheet for the notice that answers a back press ("Pressione mais 4 vezes para sair"): the
    /// presses after it pass it by and keep counting, so that five in a row leave as the notice says.
    void notifyPassingBack(const QString &message, const QString &title, schema::TiposDeNotificacao type,
                           std::chrono::milliseconds duration, double height);
    /// The error sheet: title "Erro", kind error.
    void showError(const QString &message);
    void reportActionFailure(const QString &message) override { showError(message); }

private:
    /// The open sheet, or null (logged) without a window.
    QObject *openSheet(const QString &message, const QString &title, std::optional<schema::TiposDeNotificacao> type,
                       std::optional<std::chrono::milliseconds> duration, std::optional<double> height,
                       bool passesBack = false);

    QQmlEngine &m_engine;
    AppRouter &m_router;
    Scheduler &m_scheduler;
};

} // namespace pdv
