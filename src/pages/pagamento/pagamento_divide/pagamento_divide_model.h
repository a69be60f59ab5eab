#pragma once

#include "app_kit/page_model.h"
#include "app_kit/qml_action.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"

#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The split-payment page: fixed content, reached by no screen; only its back arrow acts. Its payment bar
/// has no sale to show and its check finishes nothing.
class PagamentoDivideModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::NavBarPaymentModel *barra READ barra CONSTANT)
public:
    explicit PagamentoDivideModel(Router &router, QObject *parent = nullptr);

    /// The back arrow.
    Q_INVOKABLE void voltar();
    /// "Cancelar divisão": it only says it was pressed.
    Q_INVOKABLE static void cancelarDivisao();

    [[nodiscard]] NavBarPaymentModel *barra() { return &m_barra; }

private:
    // The router makes this page with nothing but itself: a failure of the bar goes where the window's
    // error sheet is, or only to the log before there is one.
    class DefaultReporter final : public ActionFailureReporter {
    public:
        void reportActionFailure(const QString &message) override;
    };

    Router &m_router;
    PlaceholderVendaDialogOpeners m_openers;
    DefaultReporter m_reporter;
    NavBarPaymentModel m_barra{m_openers, m_reporter};
};

} // namespace pdv
