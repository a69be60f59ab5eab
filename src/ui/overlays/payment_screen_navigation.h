#pragma once

#include "core/pdv_application/events/listeners/ui_event_listener.h"

namespace pdv {

class AppRouter;
class Notifier;

/// The payment loop's way to the screen: the app's global router and its notification sheet.
class AppPaymentScreenNavigator final : public PaymentScreenNavigator {
public:
    /// Both must outlive this object.
    AppPaymentScreenNavigator(AppRouter &router, Notifier &notifier);

    [[nodiscard]] QString currentBaseRoute() const override;
    void replaceNamed(const QString &name, const QMap<QString, QString> &queryParameters) override;
    void showErrorSheet(const QString &message, const QString &title) override;

private:
    AppRouter &m_router;
    Notifier &m_notifier;
};

} // namespace pdv
