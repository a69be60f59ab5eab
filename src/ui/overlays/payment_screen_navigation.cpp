/*
 * Lets the payment flow change and query the screen by forwarding to two borrowed objects, the
 * router for navigation and the notifier for errors. No state is kept, so the current route is
 * asked afresh on each call.
 */
#include "ui/overlays/payment_screen_navigation.h"

#include "app_kit/app_router.h"
#include "ui/overlays/notifier.h"

namespace pdv {

AppPaymentScreenNavigator::AppPaymentScreenNavigator(AppRouter &router, Notifier &notifier)
    : m_router(router), m_notifier(notifier) {}

QString AppPaymentScreenNavigator::currentBaseRoute() const { return m_router.getCurrentBaseRoute(); }

void AppPaymentScreenNavigator::replaceNamed(const QString &name, const QMap<QString, QString> &queryParameters) {
    m_router.instance().replaceNamed(name, queryParameters);
}

void AppPaymentScreenNavigator::showErrorSheet(const QString &message, const QString &title) {
    m_notifier.notify(message, title, schema::TiposDeNotificacao::error);
}

} // namespace pdv
