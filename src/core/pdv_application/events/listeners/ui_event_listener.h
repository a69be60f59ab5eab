#pragma once

#include "shared/async/subscription.h"

#include <QMap>
#include <QString>

#include <memory>

namespace pdv {

class Scheduler;

/// What the payment navigation needs of the app frame: the global router and the notification sheet.
class PaymentScreenNavigator {
public:
    virtual ~PaymentScreenNavigator() = default;
    /// The shown page's path without its query. Without a router: ValidationDomainError "Router global
    /// está indefinido, chame o método init antes de utiliza-lo", as replaceNamed.
    [[nodiscard]] virtual QString currentBaseRoute() const = 0;
    virtual void replaceNamed(const QString &name, const QMap<QString, QString> &queryParameters) = 0;
    /// The error notification sheet over the shown page.
    virtual void showErrorSheet(const QString &message, const QString &title) = 0;
};

/// Leads the screen to the payment page once a card payment was confirmed or refused.
class UIEventListener {
public:
    /// The scheduler must outlive the listener.
    UIEventListener(std::shared_ptr<PaymentScreenNavigator> navigator, Scheduler &scheduler);
    /// Subscribes to both navigation events on the first call; later calls do nothing.
    void listen();

private:
    std::shared_ptr<PaymentScreenNavigator> m_navigator;
    Scheduler &m_scheduler;
    Subscription m_success;
    Subscription m_fail;
};

} // namespace pdv
