#pragma once

#include "pages/pagamento/pagamento_inicio/pagamento_inicio_dialogs.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_model.h"

#include <memory>

namespace pdv {

class Clock;
class DialogHost;
class Notifier;
class Router;
struct ScreenServices;

/// Until the client search and the consumer-document dialog exist: each closes at once with nothing.
class PlaceholderPagamentoInicioDialogs final : public PagamentoInicioDialogs {
public:
    [[nodiscard]] QCoro::Task<std::optional<SalesActionReturnStruct>> openClienteSearch(VendaEntityStruct venda) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openDocumentoCupom(VendaEntityStruct venda) override;
};

/// The fiscal dialogs over the root window. A choice closes its dialog and then goes on by itself, so the
/// dialog's model is never left behind a running finish. The host, the notifier and the clock must outlive
/// it; the client search is the NF-e dialog's picker.
class QmlFinalizaVendaDialogs final : public FinalizaVendaDialogs {
public:
    /// The client form in return mode, for the NF-e dialog's client edit.
    using EditarCliente = std::function<QCoro::Task<std::optional<ClienteEntityStruct>>(ClienteEntityStruct)>;

    QmlFinalizaVendaDialogs(DialogHost &dialogs, Notifier &notifier, const Clock &clock,
                            std::shared_ptr<PagamentoInicioDialogs> clientes, EditarCliente editarCliente = {});

    [[nodiscard]] QCoro::Task<> openFiscalOptions(FiscalOptionsModalModel::Options options) override;
    [[nodiscard]] QCoro::Task<> openNfeCpfCnpj(VendaEntityStruct venda, NfeCpfCnpjModalModel::OnConfirm onConfirm) override;

private:
    DialogHost &m_dialogs;
    Notifier &m_notifier;
    const Clock &m_clock;
    std::shared_ptr<PagamentoInicioDialogs> m_clientes;
    EditarCliente m_editarCliente;
};

/// The payment screen over the app's services, with the real actions and dialogs. RouteBuildError where
/// no dialog host or database is wired.
[[nodiscard]] std::unique_ptr<PagamentoInicioModel> makePagamentoInicioModel(Router &router, const ScreenServices &s,
                                                                             PagamentoInicioParams params);

} // namespace pdv
