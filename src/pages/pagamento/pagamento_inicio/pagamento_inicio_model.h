#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "app_kit/barcode_hid_input.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/meio_pagamento_structs.h"
#include "backend/schema/structs/screen_input_structs.h"
#include "components/fiscal_options_modal/fiscal_options_modal_model.h"
#include "components/nfe_cpf_cnpj_modal/nfe_cpf_cnpj_modal_model.h"
#include "core/fiscal/domain/vos/fiscal_payload.h"
#include "pages/pagamento/pagamento_inicio/components/pagamentos_list_model.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_dialogs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class Clock;
class DialogHost;
class NavBarPaymentModel;
class Notifier;
class PasswordPrompter;
class Router;
class Scheduler;
class VendaDialogOpeners;

/// The fiscal options dialog and the NF-e client dialog as the finishing steps open them.
class FinalizaVendaDialogs {
public:
    virtual ~FinalizaVendaDialogs() = default;
    /// Completes once the dialog has closed; the option callback closes it before it goes on.
    [[nodiscard]] virtual QCoro::Task<> openFiscalOptions(FiscalOptionsModalModel::Options options) = 0;
    /// Completes once the dialog has closed; the confirmation closes it before it goes on.
    [[nodiscard]] virtual QCoro::Task<> openNfeCpfCnpj(VendaEntityStruct venda,
                                                       NfeCpfCnpjModalModel::OnConfirm onConfirm) = 0;
};

/// What the payment screen reaches beyond itself.
struct PagamentoInicioCalls {
    /// The table-operation guard; anything but true stops the operation.
    std::function<QCoro::Task<std::optional<bool>>(TipoVenda)> guard;
    std::function<QCoro::Task<TryModifyVendaOutputStruct>(VendaEntityStruct, UsuarioPdvEntityStruct,
                                                          MeioPagamentoEntityStruct, double)>
        novoPagamento;
    /// Throws the ValidationDomainError of an invalid document.
    std::function<QCoro::Task<TryModifyVendaOutputStruct>(VendaEntityStruct, QString)> persistDocumento;
    std::function<QCoro::Task<TryBaseOutputStruct>(VendaEntityStruct, FiscalPayload)> finalizaVenda;
    /// Throws the ValidationDomainError that says why the sale can't be finished.
    std::function<void(const VendaEntityStruct &)> canFinalize;
};

/// The real calls over the sale actions; the dialogs and the context's clock must outlive what is returned.
/// `mesas` is what the table-operation guard reads.
[[nodiscard]] PagamentoInicioCalls pagamentoInicioCalls(DialogHost &dialogs, VendaActionsContext context,
                                                        TableOperationState mesas);

struct PagamentoInicioServices {
    DialogHost &dialogs;
    Notifier &notifier;
    PasswordPrompter &prompter;
    const Clock &clock;
    std::shared_ptr<PagamentoInicioDialogs> vendaDialogs;
    std::shared_ptr<FinalizaVendaDialogs> finalizaDialogs;
    std::shared_ptr<VendaDialogOpeners> navBarOpeners;
    PagamentoInicioCalls calls;
    PagamentosListCalls pagamentosCalls;
    /// Where the keyboard-wedge scanner's reader times its keys; none: the screen reads no scanner.
    Scheduler *scheduler = nullptr;
};

/// The money texts of the screen: "1.234,50", "0,00" for what formats to nothing.
[[nodiscard]] QString pagamentoInicioMoney(double value);
/// The operator's means, those of the "dinheiro" form first, each group in the profile's order.
[[nodiscard]] std::vector<MeioPagamentoEntityStruct> orderedMeiosPagamento(const VendaEntityStruct &venda);

/// The payment start screen: it takes payments for a sale and finishes it.
class PagamentoInicioModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route")
    Q_PROPERTY(bool hasVenda READ hasVenda NOTIFY vendaChanged)
    Q_PROPERTY(QString titulo READ titulo NOTIFY vendaChanged)
    Q_PROPERTY(QString identificacao READ identificacao NOTIFY vendaChanged)
    Q_PROPERTY(QString clienteLabel READ clienteLabel NOTIFY vendaChanged)
    Q_PROPERTY(bool clienteDestacado READ clienteDestacado NOTIFY vendaChanged)
    Q_PROPERTY(QString operadorNome READ operadorNome NOTIFY vendaChanged)
    Q_PROPERTY(QVariantMap totais READ totais NOTIFY vendaChanged)
    Q_PROPERTY(QString primeiroCardTitulo READ primeiroCardTitulo NOTIFY vendaChanged)
    Q_PROPERTY(QString primeiroCardValor READ primeiroCardValor NOTIFY vendaChanged)
    Q_PROPERTY(QString totalPagoText READ totalPagoText NOTIFY vendaChanged)
    Q_PROPERTY(QString valorDigitadoText READ valorDigitadoText NOTIFY valorDigitadoChanged)
    Q_PROPERTY(QVariantList meios READ meios NOTIFY meiosChanged)
    Q_PROPERTY(pdv::NavBarPaymentModel *navBar READ navBar CONSTANT)
    Q_PROPERTY(pdv::PagamentosListModel *pagamentosList READ pagamentosList CONSTANT)
public:
    PagamentoInicioModel(Router &router, PagamentoInicioServices services, PagamentoInicioParams params,
                         QObject *parent = nullptr);
    ~PagamentoInicioModel() override;

    [[nodiscard]] const std::optional<VendaEntityStruct> &venda() const { return m_venda; }
    [[nodiscard]] const ValorDigitadoPagamentoStruct &valorDigitado() const { return m_valorDigitado; }
    [[nodiscard]] const QStringList &methodLoadingList() const { return m_methodLoadingList; }
    [[nodiscard]] const std::optional<TryModifyVendaOutputStruct> &novoPagamentoOutput() const {
        return m_novoPagamentoOutput;
    }
    [[nodiscard]] const std::optional<TryBaseOutputStruct> &finalizaVendaOutput() const { return m_finalizaVendaOutput; }

    [[nodiscard]] bool hasVenda() const { return m_venda && !m_venda->id().isEmpty(); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString identificacao() const;
    [[nodiscard]] QString clienteLabel() const;
    [[nodiscard]] bool clienteDestacado() const;
    [[nodiscard]] QString operadorNome() const;
    /// "acrescimo", "taxas", "desconto", "total" and "totalVisivel" (the narrow layout's rule).
    [[nodiscard]] QVariantMap totais() const;
    [[nodiscard]] QString primeiroCardTitulo() const;
    [[nodiscard]] QString primeiroCardValor() const;
    [[nodiscard]] QString totalPagoText() const;
    [[nodiscard]] QString valorDigitadoText() const { return pagamentoInicioMoney(m_valorDigitado.value()); }
    /// Each a map of "id", "nome", "icone", "iconeTamanho" and "loading".
    [[nodiscard]] QVariantList meios() const;
    [[nodiscard]] NavBarPaymentModel *navBar() const { return m_navBar; }
    [[nodiscard]] PagamentosListModel *pagamentosList() const { return m_pagamentos; }

    void addToMethodLoadingList(const QString &id);
    void removeFromMethodLoadingList(const QString &id);

    /// The narrow layout's sizes by the screen's width: "cardMargin", "stripMargin", "totaisHeight",
    /// "valorHeight", "meiosHeight" and "meioWidth".
    Q_INVOKABLE static QVariantMap narrowSizes(double width);

    /// After the first frame: the route's sale, the amount cleared, then the passed notice.
    Q_INVOKABLE QCoro::QmlTask firstFrame();
    [[nodiscard]] QCoro::Task<> firstFrameAsync();
    Q_INVOKABLE void onClickInTecladoButton(const QString &newValue);
    Q_INVOKABLE void onClickInDeleteButton();
    /// The keyboard's decimal comma: the digits typed so far become the reais, and at most two more digits
    /// its cents; deleting the comma reads the digits as cents again.
    Q_INVOKABLE void onClickInVirgula();
    /// A means card's tap, by its place in `meios`.
    Q_INVOKABLE QCoro::QmlTask addPagamento(int index);
    /// Ignored while a payment runs: a second one would start from the sale before the first. What escapes
    /// the guard or the action goes to the error sheet; the typed amount is then kept.
    [[nodiscard]] QCoro::Task<> addPagamentoAsync(MeioPagamentoEntityStruct meio);
    Q_INVOKABLE QCoro::QmlTask showMeioPagamentoInfo(int index);
    [[nodiscard]] QCoro::Task<> showMeioPagamentoInfoAsync(int index);
    Q_INVOKABLE QCoro::QmlTask openClienteModal();
    [[nodiscard]] QCoro::Task<> openClienteModalAsync();
    Q_INVOKABLE QCoro::QmlTask openDocumentoCupomModal();
    [[nodiscard]] QCoro::Task<> openDocumentoCupomModalAsync();
    /// The nav bar's finish: guard, pre-check, fiscal options. Ignored while a finish runs.
    [[nodiscard]] QCoro::Task<> finalizarAsync();
    [[nodiscard]] QCoro::Task<bool> canFinalizeVenda();
    [[nodiscard]] QCoro::Task<bool> persistDocumentoFromFiscalModal(QString documento, bool silent);
    [[nodiscard]] QCoro::Task<> onOptionSelected(FiscalOption option);
    [[nodiscard]] QCoro::Task<bool> finalizarVenda(FiscalPayload payload);
    /// The app bar's back.
    Q_INVOKABLE void voltar();

    void dispose() override;

protected:
    /// A scanner's burst on this screen launches nothing, so its digits and its Enter reach neither the
    /// amount nor the focused control: the cashier is told where products are launched.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void vendaChanged();
    void valorDigitadoChanged();
    void meiosChanged();

private:
    void setVenda(std::optional<VendaEntityStruct> venda);
    void resetValorDigitado();
    void setValorComVirgula();
    [[nodiscard]] QCoro::Task<> showFinalizeWarnMessage(QString message);
    [[nodiscard]] QCoro::Task<> runReported(QCoro::Task<> task);
    [[nodiscard]] QCoro::Task<> pagar(MeioPagamentoEntityStruct meio);
    [[nodiscard]] QCoro::Task<> finalizarSteps();
    [[nodiscard]] QCoro::Task<> tellScanNotLaunched(QString code);

    Router &m_router;
    PagamentoInicioServices m_services;
    PagamentoInicioParams m_params;
    std::optional<VendaEntityStruct> m_venda;
    ValorDigitadoPagamentoStruct m_valorDigitado{0, QStringLiteral("0,00")};
    // The keys since the decimal comma was typed, from the reais on ("50,2"); none without a comma.
    std::optional<QString> m_digitadoAposVirgula;
    QStringList m_methodLoadingList;
    std::optional<TryModifyVendaOutputStruct> m_novoPagamentoOutput;
    std::optional<TryBaseOutputStruct> m_finalizaVendaOutput;
    NavBarPaymentModel *m_navBar = nullptr;
    PagamentosListModel *m_pagamentos = nullptr;
    bool m_pagando = false;
    bool m_finalizando = false;
    bool m_enviando = false;
    bool m_disposed = false;
    std::unique_ptr<BarcodeHidInput> m_reader;
    bool m_scanNoticeShown = false;
};

} // namespace pdv
