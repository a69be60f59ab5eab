/*
 * Forwards the payment bar's requests: the bill to the opener given at construction, the fee and
 * discount dialogs to their open functions with the shared m_services. The dialogs' answers come
 * back unchanged, an empty one included.
 */
#include "components/nav_bar_payment/real_venda_dialog_openers.h"

#include "components/desconto_acrescimo_venda/desconto_acrescimo_venda_model.h"
#include "components/taxas_venda/taxas_venda_model.h"

namespace pdv {

QCoro::Task<> RealVendaDialogOpeners::openConta(VendaEntityStruct venda) {
    // Calling an empty std::function would throw std::bad_function_call, so a missing opener ends
    // here.
    if (!m_conta) co_return;
    QCoro::Task<> opening = m_conta(std::move(venda));
    co_await std::move(opening);
}

QCoro::Task<std::optional<VendaEntityStruct>> RealVendaDialogOpeners::openTaxas(VendaEntityStruct venda) {
    QCoro::Task<std::optional<VendaEntityStruct>> opening = openTaxasVenda(m_services, std::move(venda));
    std::optional<VendaEntityStruct> result = co_await std::move(opening);
    co_return result;
}

QCoro::Task<std::optional<VendaEntityStruct>> RealVendaDialogOpeners::openDescontoAcrescimo(VendaEntityStruct venda) {
    QCoro::Task<std::optional<VendaEntityStruct>> opening = openDescontoAcrescimoVenda(m_services, std::move(venda));
    std::optional<VendaEntityStruct> result = co_await std::move(opening);
    co_return result;
}

} // namespace pdv
