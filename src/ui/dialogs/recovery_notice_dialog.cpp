/*
 * Shows pending database notices in a dialog and drops each one only once it is confirmed. A
 * rebuilt and a lost database share one coroutine and differ only in title and in the member
 * functions that read and confirm the notice. The check runs at once and again whenever the
 * listener fires.
 */
#include "ui/dialogs/recovery_notice_dialog.h"

#include "infrastructure/services/db_services.h"
#include "shared/async/detach.h"
#include "ui/dialogs/dialog_host.h"

#include <QUrl>
#include <QVariantMap>

namespace pdv {

namespace {

// One account the manager must read and confirm: its title, how it is read and how it is dropped.
struct Account {
    QString title;
    std::optional<RecoveryNotice> (DbServices::*read)() const;
    void (DbServices::*confirm)();
    // Shared by every copy of the account, so a later run sees that an earlier one still has its
    // dialog open and leaves.
    std::shared_ptr<bool> showing = std::make_shared<bool>(false);
};

QCoro::Task<> showUntilConfirmed(DialogHost &dialogs, std::weak_ptr<DbServices> weak, Account account) {
    const auto databases = weak.lock();
    if (!databases || *account.showing) co_return;
    const std::optional<RecoveryNotice> notice = ((*databases).*account.read)();
    if (!notice) co_return;
    *account.showing = true;
    const QVariantMap properties{{QStringLiteral("title"), account.title},
                                 {QStringLiteral("summary"), notice->summary},
                                 {QStringLiteral("toCheck"), notice->toCheck},
                                 {QStringLiteral("recovered"), notice->recovered}};
    const QUrl file(QStringLiteral("qrc:/Pdv/ui/dialogs/RecoveryNoticeDialog.qml"));
    QCoro::Task<QVariant> shown = dialogs.custom(file, properties);
    const QVariant confirmed = co_await std::move(shown);
    *account.showing = false;
    // Nothing when there was no window to show it in: it waits for the next start.
    const auto still = weak.lock();
    // An invalid QVariant converts to false, so a dialog closed without a value leaves the notice
    // unconfirmed.
    if (still && confirmed.toBool()) ((*still).*account.confirm)();
}

} // namespace

void showRecoveryNoticeWhenReady(DialogHost &dialogs, const std::shared_ptr<DbServices> &databases) {
    // The service is handed the listener, so a strong capture there could make it keep itself
    // alive.
    const std::weak_ptr<DbServices> weak = databases;
    const std::vector<Account> accounts{
        {QStringLiteral("Banco de dados refeito"), &DbServices::recoveryNotice, &DbServices::confirmRecoveryNotice},
        {QStringLiteral("Banco de dados perdido"), &DbServices::lostDatabaseNotice, &DbServices::confirmLostDatabaseNotice},
    };
    const auto show = [&dialogs, weak, accounts] {
        for (const Account &account : accounts) detach(showUntilConfirmed(dialogs, weak, account), QStringLiteral("BANCO REFEITO"));
    };
    // Registered before the first check, so a notice completed in between is not missed.
    databases->setRecoveryNoticeListener(show);
    show();
}

} // namespace pdv
