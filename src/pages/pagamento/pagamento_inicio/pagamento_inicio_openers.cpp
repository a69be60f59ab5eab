/*
 * Builds the payment screen's model from the app's services and runs the two fiscal dialogs it
 * opens while finishing a sale. The factory checks its preconditions, then wires one client search
 * into both the screen and the NF-e dialog. Each fiscal dialog wraps the caller's callback,
 * creates a parentless model and hands it to a shared helper that shows the QML and later deletes
 * the model. A choice closes the dialog first and then runs detached, so awaiting a dialog waits
 * for its closing and not for the work the choice started.
 */
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_openers.h"

#include "app_kit/nav/ff_parameters.h"
#include "app_kit/nav/screen_services.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_opener.h"
#include "components/conta_venda/conta_venda_model.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"
#include "components/nav_bar_payment/real_venda_dialog_openers.h"
#include "core/pagamento/domain/ports/i_payment_service.h"
#include "infrastructure/services/payment_service.h"
#include "pages/pagamento/pagamento_inicio/real_pagamento_inicio_dialogs.h"
#include "shared/async/detach.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

namespace pdv {

namespace {

const QString kTag = QStringLiteral("PAGAMENTO");

// Takes over the model's lifetime: callers create it without a parent and must not delete it. The
// QPointer and the file name are taken by value so that they live in the coroutine frame across
// the wait; the host is only referenced and must outlast it.
template <class Model>
QCoro::Task<> showModal(DialogHost &dialogs, QPointer<Model> model, QString file) {
    // Keeps the QML engine from garbage-collecting a parentless object that C++ still uses and
    // deletes itself.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    QCoro::Task<QVariant> shown = dialogs.custom(QUrl(file), properties);
    (void)co_await std::move(shown);
    // The dialog's view lets go of the model when it is deleted, which is queued as well.
    if (model) model->deleteLater();
}

} // namespace

QCoro::Task<std::optional<SalesActionReturnStruct>> PlaceholderPagamentoInicioDialogs::openClienteSearch(VendaEntityStruct) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<VendaEntityStruct>> PlaceholderPagamentoInicioDialogs::openDocumentoCupom(VendaEntityStruct) {
    co_return std::nullopt;
}

QmlFinalizaVendaDialogs::QmlFinalizaVendaDialogs(DialogHost &dialogs, Notifier &notifier, const Clock &clock,
                                                 std::shared_ptr<PagamentoInicioDialogs> clientes,
                                                 EditarCliente editarCliente)
    : m_dialogs(dialogs), m_notifier(notifier), m_clock(clock), m_clientes(std::move(clientes)),
      m_editarCliente(std::move(editarCliente)) {}

QCoro::Task<> QmlFinalizaVendaDialogs::openFiscalOptions(FiscalOptionsModalModel::Options options) {
    // The callback must exist before the model it closes, so both share this pointer, which is
    // empty now and filled right after construction. Being a QPointer, it reads as null once the
    // model is deleted.
    auto holder = std::make_shared<QPointer<FiscalOptionsModalModel>>();
    // Copied before the member is overwritten below, or the caller's callback would be lost.
    const auto escolha = options.onOptionSelected;
    // Without a co_await the body runs to its end within the call. The captures belong to the
    // lambda and not to the coroutine frame, so a suspension added here could resume after they
    // are gone.
    options.onOptionSelected = [holder, escolha](FiscalOption option) -> QCoro::Task<> {
        if (*holder) (*holder)->fechar();
        if (escolha) detach(escolha(option), kTag);
        co_return;
    };
    auto *model = new FiscalOptionsModalModel(std::move(options), m_notifier, m_notifier);
    *holder = model;
    QCoro::Task<> shown = showModal(m_dialogs, QPointer<FiscalOptionsModalModel>(model),
                                    QStringLiteral("qrc:/Pdv/pages/pagamento/pagamento_inicio/FiscalOptionsDialog.qml"));
    co_await std::move(shown);
}

QCoro::Task<> QmlFinalizaVendaDialogs::openNfeCpfCnpj(VendaEntityStruct venda, NfeCpfCnpjModalModel::OnConfirm onConfirm) {
    auto holder = std::make_shared<QPointer<NfeCpfCnpjModalModel>>();
    NfeCpfCnpjModalModel::Options options;
    options.venda = std::move(venda);
    // Same order as for the fiscal options: close, then start the confirmation detached. An empty
    // callback just closes the dialog.
    options.onConfirm = [holder, onConfirm](QString digitos, ClienteEntityStruct cliente,
                                            std::optional<VendaEntityStruct> comCliente) -> QCoro::Task<> {
        if (*holder) (*holder)->fechar();
        if (onConfirm) detach(onConfirm(std::move(digitos), std::move(cliente), std::move(comCliente)), kTag);
        co_return;
    };
    // The callback holds its own share of the client search instead of reaching through this
    // object.
    const std::shared_ptr<PagamentoInicioDialogs> clientes = m_clientes;
    // With no sale to pass on, the search gets a default-constructed one.
    options.clientes.pesquisar = [clientes](std::optional<VendaEntityStruct> v) {
        return clientes->openClienteSearch(v ? *v : VendaEntityStruct());
    };
    options.clientes.editar = m_editarCliente;
    options.setCliente = NfeCpfCnpjModalModel::vendaSetCliente(m_clock);
    auto *model = new NfeCpfCnpjModalModel(std::move(options), m_notifier);
    *holder = model;
    QCoro::Task<> shown = showModal(m_dialogs, QPointer<NfeCpfCnpjModalModel>(model),
                                    QStringLiteral("qrc:/Pdv/pages/pagamento/pagamento_inicio/NfeCpfCnpjDialog.qml"));
    co_await std::move(shown);
}

std::unique_ptr<PagamentoInicioModel> makePagamentoInicioModel(Router &router, const ScreenServices &s,
                                                               PagamentoInicioParams params) {
    // Checked before anything is built, because both pointers are dereferenced below.
    if (!s.dialogs || !s.databaseSource) {
        throw RouteBuildError(QStringLiteral("a tela de pagamento precisa das caixas de diálogo e do banco de dados"));
    }
    if (!s.terminal.compartilharMesas) {
        throw RouteBuildError(QStringLiteral("a tela de pagamento precisa do contexto do terminal"));
    }
    DialogHost &dialogs = *s.dialogs;
    VendaActionsContext context{s.databaseSource, s.clock};
    const TableOperationState mesas{.connectivity = s.connectivity,
                                    .compartilharMesas = s.terminal.compartilharMesas};
    // A configured factory supplies the payment service; without one the default service is
    // created.
    context.payments = s.payments ? s.payments() : std::shared_ptr<IPaymentService>(makePaymentService());
    // The client form opens over the dialog that asks for it and hands the saved client back.
    const auto novoCliente = [&router, s]() { return abrirCadastroClienteRetorno(router, s, std::nullopt); };
    // Copies the services, since the callback is kept after this function returns; the router is
    // only referenced and must outlive the screen.
    const auto editarCliente = [&router, s](ClienteEntityStruct cliente) {
        return abrirCadastroClienteRetorno(router, s, std::move(cliente));
    };
    auto vendaDialogs = std::make_shared<RealPagamentoInicioDialogs>(
        SearchClientServices{s.clock, s.scheduler, *s.databaseSource, dialogs, s.notifier, novoCliente},
        CpfCnpjModalServices{s.clock, dialogs, s.notifier});
    // Filled by position, so the order must follow the struct's fields. The scheduler comes last
    // and turns on the scanner's reader.
    PagamentoInicioServices services{dialogs,
                                     s.notifier,
                                     s.prompter,
                                     s.clock,
                                     vendaDialogs,
                                     std::make_shared<QmlFinalizaVendaDialogs>(dialogs, s.notifier, s.clock, vendaDialogs,
                                                                               editarCliente),
                                     std::make_shared<RealVendaDialogOpeners>(
                                         VendaAjusteServices{s.clock, dialogs, s.notifier, s.prompter, s.usuarios, s.databases},
                                         [&dialogs, conta = contaVendaServices(s)](VendaEntityStruct venda) {
                                             return openContaVenda(dialogs, conta, std::move(venda));
                                         }),
                                     pagamentoInicioCalls(dialogs, context, mesas),
                                     pagamentosListCalls(dialogs, s.databaseSource, s.clock, mesas),
                                     &s.scheduler};
    return std::make_unique<PagamentoInicioModel>(router, std::move(services), std::move(params));
}

} // namespace pdv
