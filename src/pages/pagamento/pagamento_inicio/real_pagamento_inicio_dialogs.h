#pragma once

#include "components/cpf_cnpj_modal/cpf_cnpj_modal_model.h"
#include "components/search_client/search_client_model.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_dialogs.h"

namespace pdv {

/// The payment screen's dialogs as the app shows them: the client search and the consumer-document dialog
/// over the window. The services must outlive it.
class RealPagamentoInicioDialogs final : public PagamentoInicioDialogs {
public:
    RealPagamentoInicioDialogs(SearchClientServices clientes, CpfCnpjModalServices documento)
        : m_clientes(std::move(clientes)), m_documento(documento) {}

    [[nodiscard]] QCoro::Task<std::optional<SalesActionReturnStruct>> openClienteSearch(VendaEntityStruct venda) override {
        return openSearchClient(m_clientes, std::move(venda));
    }
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openDocumentoCupom(VendaEntityStruct venda) override {
        return openCpfCnpjModal(m_documento, std::move(venda));
    }

private:
    SearchClientServices m_clientes;
    CpfCnpjModalServices m_documento;
};

} // namespace pdv
