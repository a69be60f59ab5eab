#pragma once

#include "components/desconto_acrescimo_venda/venda_ajuste_services.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"

#include <functional>

namespace pdv {

/// The payment bar's sale dialogs over the root window: the bill, the fee dialog and the discount and
/// increase dialog. The services must outlive it.
class RealVendaDialogOpeners final : public VendaDialogOpeners {
public:
    /// The bill lives with the sale screens, so its opener is handed in; without one the bill does nothing.
    using ContaOpener = std::function<QCoro::Task<>(VendaEntityStruct venda)>;
    explicit RealVendaDialogOpeners(VendaAjusteServices services, ContaOpener conta = {})
        : m_services(services), m_conta(std::move(conta)) {}

    [[nodiscard]] QCoro::Task<> openConta(VendaEntityStruct venda) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openTaxas(VendaEntityStruct venda) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openDescontoAcrescimo(VendaEntityStruct venda) override;

private:
    VendaAjusteServices m_services;
    ContaOpener m_conta;
};

} // namespace pdv
