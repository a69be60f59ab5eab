#pragma once

#include "components/desconto_acrescimo_venda/venda_ajuste_services.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"

namespace pdv {

/// The payment bar's sale dialogs over the root window: the fee dialog and the discount and increase
/// dialog. The bill does nothing yet. The services must outlive it.
class RealVendaDialogOpeners final : public VendaDialogOpeners {
public:
    explicit RealVendaDialogOpeners(VendaAjusteServices services) : m_services(services) {}

    [[nodiscard]] QCoro::Task<> openConta(VendaEntityStruct venda) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openTaxas(VendaEntityStruct venda) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openDescontoAcrescimo(VendaEntityStruct venda) override;

private:
    VendaAjusteServices m_services;
};

} // namespace pdv
