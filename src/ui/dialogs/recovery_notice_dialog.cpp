#include "ui/dialogs/recovery_notice_dialog.h"

#include "infrastructure/services/db_services.h"
#include "shared/async/detach.h"
#include "ui/dialogs/dialog_host.h"

#include <QUrl>
#include <QVariantMap>

namespace pdv {

namespace {

QCoro::Task<> showUntilConfirmed(DialogHost &dialogs, std::weak_ptr<DbServices> weak, std::shared_ptr<bool> showing) {
    const auto databases = weak.lock();
    if (!databases || *showing) co_return;
    const std::optional<RecoveryNotice> notice = databases->recoveryNotice();
    if (!notice) co_return;
    *showing = true;
    const QVariantMap properties{{QStringLiteral("title"), QStringLiteral("Banco de dados refeito")},
                                 {QStringLiteral("summary"), notice->summary},
                                 {QStringLiteral("toCheck"), notice->toCheck},
                                 {QStringLiteral("recovered"), notice->recovered}};
    const QUrl file(QStringLiteral("qrc:/Pdv/ui/dialogs/RecoveryNoticeDialog.qml"));
    QCoro::Task<QVariant> shown = dialogs.custom(file, properties);
    const QVariant confirmed = co_await std::move(shown);
    *showing = false;
    // Nothing when there was no window to show it in: it waits for the next start.
    if (confirmed.toBool()) databases->confirmRecoveryNotice();
}

} // namespace

void showRecoveryNoticeWhenReady(DialogHost &dialogs, const std::shared_ptr<DbServices> &databases) {
    const auto showing = std::make_shared<bool>(false);
    const std::weak_ptr<DbServices> weak = databases;
    const auto show = [&dialogs, weak, showing] {
        detach(showUntilConfirmed(dialogs, weak, showing), QStringLiteral("BANCO REFEITO"));
    };
    databases->setRecoveryNoticeListener(show);
    show();
}

} // namespace pdv
