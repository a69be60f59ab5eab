/*
 * Builds the notification sheet from QML and picks its colours, badge and title by kind. All the
 * public ways to notify end in openSheet(), which creates the sheet on the router's overlay, opens
 * it and schedules its closing. The sheet belongs to the overlay and deletes itself after closing,
 * and that deletion is what ends the wait in notifyUntilClosed(). Several sheets can be open
 * together, each with its own timer.
 */
#include "ui/overlays/notifier.h"

#include "app_kit/app_router.h"
#include "shared/async/scheduler.h"
#include "shared/log/log_service.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <QCoro/QCoroFuture>

#include <memory>

namespace pdv {

QColor notifyColor(std::optional<schema::TiposDeNotificacao> type) {
    using enum schema::TiposDeNotificacao;
    // Having no kind is a case of its own, with the same dark blue as the ending below, and it
    // must be handled before the optional is read.
    if (!type) return QColor(0x00, 0x33, 0x66);
    switch (*type) {
    case success: return QColor(0xE7, 0xF4, 0xE8);
    case info: return QColor(0xEA, 0xF2, 0xFF);
    case warn: return QColor(0xFF, 0xF4, 0xE4);
    case error: return QColor(0xFF, 0xE2, 0xE5);
    }
    return QColor(0x00, 0x33, 0x66);
}

QString notifyTitle(const QString &title) {
    return title.isEmpty() ? QStringLiteral("Erro de conexão agora você precisa verificar sua conexão") : title;
}

NotifyBadge notifyBadge(std::optional<schema::TiposDeNotificacao> type) {
    using enum schema::TiposDeNotificacao;
    // Shared by the info kind, a missing kind and any value outside the enum, so the badge always
    // has a colour and a glyph.
    const NotifyBadge information{QColor(0x00, 0x6F, 0xFD), QStringLiteral("information-variant")};
    if (!type) return information;
    switch (*type) {
    case success: return {QColor(0x3A, 0xC0, 0xA0), QStringLiteral("check-bold")};
    case info: return information;
    case warn: return {QColor(0xFF, 0xB3, 0x7C), QStringLiteral("exclamation-thick")};
    case error: return {QColor(0xFF, 0x61, 0x6D), QStringLiteral("exclamation-thick")};
    }
    return information;
}

Notifier::Notifier(QQmlEngine &engine, AppRouter &router, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_engine(engine), m_router(router), m_scheduler(scheduler) {}

void Notifier::notify(const QString &message, const QString &title, std::optional<schema::TiposDeNotificacao> type,
                      std::optional<std::chrono::milliseconds> duration, std::optional<double> height) {
    (void)openSheet(message, title, type, duration, height);
}

void Notifier::notifyPassingBack(const QString &message, const QString &title, schema::TiposDeNotificacao type,
                                 std::chrono::milliseconds duration, double height) {
    (void)openSheet(message, title, type, duration, height, true);
}

// The texts are taken by value because the coroutine outlives the call that started it, and
// references to the caller's strings might not last.
QCoro::Task<> Notifier::notifyUntilClosed(QString message, QString title,
                                          std::optional<schema::TiposDeNotificacao> type,
                                          std::optional<std::chrono::milliseconds> duration,
                                          std::optional<double> height) {
    QObject *sheet = openSheet(message, title, type, duration, height);
    if (!sheet) co_return;
    // The sheet deletes itself once closed, and goes with its window too: either way the wait ends.
    auto closed = std::make_shared<QPromise<void>>();
    closed->start();
    // The lambda shares the promise, so it stays valid until the sheet is destroyed. Connecting
    // after the sheet has opened misses nothing: the deletion that follows closing is deferred to
    // the event loop, which has not run in between.
    QObject::connect(sheet, &QObject::destroyed, [closed] { closed->finish(); });
    QFuture<void> ending = closed->future();
    co_await ending;
}

QObject *Notifier::openSheet(const QString &message, const QString &title,
                             std::optional<schema::TiposDeNotificacao> type,
                             std::optional<std::chrono::milliseconds> duration, std::optional<double> height,
                             bool passesBack) {
    // The overlay is the sheet's parent, so without one there is nowhere to show it. The message
    // goes to the log and callers get null, which makes notifyUntilClosed() finish at once.
    QQuickItem *overlay = m_router.overlayOrNull();
    if (!overlay) {
        LogService::w(QStringLiteral("(NOTIFICACAO): sem janela para o aviso: ") + message);
        return nullptr;
    }
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Pdv/ui/overlays/NotifySheet.qml")));
    if (!component.isReady()) {
        LogService::e(QStringLiteral("(NOTIFICACAO): o aviso não abriu: ") + component.errorString());
        return nullptr;
    }
    const NotifyBadge badge = notifyBadge(type);
    // Passed at creation so that the sheet's bindings see the final values from the start. A call
    // without a height gets 130, and one without a kind sends an empty "kind" with the default
    // colours.
    const QVariantMap properties{
        {QStringLiteral("parent"), QVariant::fromValue<QObject *>(overlay)},
        {QStringLiteral("sheetHeight"), height.value_or(defaultHeight)},
        {QStringLiteral("title"), notifyTitle(title)},
        {QStringLiteral("message"), message},
        {QStringLiteral("kind"), type ? enumName(*type) : QString()},
        {QStringLiteral("bannerColor"), notifyColor(type)},
        {QStringLiteral("badgeColor"), badge.color},
        {QStringLiteral("badgeGlyph"), badge.glyph},
        {QStringLiteral("passesBack"), passesBack},
    };
    QObject *sheet = component.createWithInitialProperties(properties);
    if (!sheet) {
        LogService::e(QStringLiteral("(NOTIFICACAO): o aviso não abriu: ") + component.errorString());
        return nullptr;
    }
    // Gives the sheet an owner, so it is deleted with the overlay even if it never closes.
    sheet->setParent(overlay);
    // closed() is declared on the QML side and has no C++ member to point to, hence the connection
    // by name. It is made before opening so that no close is missed.
    connect(sheet, SIGNAL(closed()), sheet, SLOT(deleteLater()));
    QMetaObject::invokeMethod(sheet, "open");
    // Closes this very sheet, whatever was opened above it since.
    m_scheduler.schedule(duration.value_or(defaultDuration), [sheet = QPointer<QObject>(sheet)] {
        if (sheet && sheet->property("visible").toBool()) QMetaObject::invokeMethod(sheet, "close");
    });
    return sheet;
}

void Notifier::showError(const QString &message) {
    notify(message, QStringLiteral("Erro"), schema::TiposDeNotificacao::error);
}

} // namespace pdv
