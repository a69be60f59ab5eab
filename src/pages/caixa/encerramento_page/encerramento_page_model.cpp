#include "pages/caixa/encerramento_page/encerramento_page_model.h"

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "backend/schema/util/param_serialization.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/caixa/application/current_operacao/encerra_current_operacao_use_case.h"
#include "core/caixa/application/fechamento_pendente_store.h"
#include "pages/caixa/caixa_shared/espera_picker.h"
#include "pages/caixa/caixa_shared/valor_digitado.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

#include <utility>

namespace pdv {

const QString EncerramentoPageModel::tag = QStringLiteral("ENCERRAMENTO");

namespace {

QCoro::Task<> encerramentoNada() { co_return; }

// The report has been printed or declined, or the closing did not happen: nothing left to offer at the
// next start. A failure here only means the offer comes once more.
QCoro::Task<> concluirPendente(std::shared_ptr<FechamentoPendenteStore> pendente) {
    if (!pendente) co_return;
    try {
        QCoro::Task<> concluindo = pendente->concluir();
        co_await std::move(concluindo);
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(ENCERRAMENTO): o fechamento a imprimir não foi baixado"), e);
    }
}

QCoro::Task<> anotarEncerrado(std::shared_ptr<FechamentoPendenteStore> pendente, QString operacaoId) {
    if (!pendente) co_return;
    try {
        QCoro::Task<> anotando = pendente->encerrado(std::move(operacaoId));
        co_await std::move(anotando);
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(ENCERRAMENTO): a operação do fechamento a imprimir não foi anotada"), e);
    }
}

// The offer's "Cancelar" only closes it: the flow sees no yes and leaves for the home page, as after a
// tap outside the offer.
QCoro::Task<> fecharOferta(DialogCloser close) {
    close();
    co_return;
}

} // namespace

EncerramentoPageModel::EncerramentoPageModel(EncerramentoPageServices services, ResponsavelParams params,
                                             QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_responsavel(std::move(params.responsavel)) {}

EncerramentoPageModel::~EncerramentoPageModel() {
    // A flow still waiting on the picker is let go now, and stops: from a later turn of the event loop it
    // would resume into this model, and answer a button whose page or engine may be gone by then.
    m_saindo = true;
    if (m_pickerAberto) std::exchange(m_pickerAberto, {})->fechar();
}

void EncerramentoPageModel::setValorTexto(const QString &texto) {
    if (m_valorTexto == texto) return;
    m_valorTexto = texto;
    Q_EMIT valorTextoChanged();
    setValorErro({});
}

void EncerramentoPageModel::setValorErro(const QString &erro) {
    if (m_valorErro == erro) return;
    m_valorErro = erro;
    Q_EMIT valorErroChanged();
}

QCoro::QmlTask EncerramentoPageModel::confirmar() { return qmlAction(confirmarAsync(), tag, &m_services.notifier); }

QCoro::QmlTask EncerramentoPageModel::confirmarComPergunta() {
    return qmlAction(confirmarComPerguntaAsync(), tag, &m_services.notifier);
}

std::optional<double> EncerramentoPageModel::valorLido() {
    // An amount that can't be read never closes the register as 0.
    std::optional<double> valor = lerValorDigitado(m_valorTexto);
    if (!valor) setValorErro(valorDigitadoInvalido());
    return valor;
}

QCoro::Task<> EncerramentoPageModel::confirmarComPerguntaAsync() {
    if (m_emAndamento) co_return;
    const std::optional<double> valor = valorLido();
    if (!valor) co_return;
    QPointer<EncerramentoPageModel> self(this);
    QCoro::Task<std::optional<bool>> pergunta = m_services.dialogs.confirm(
        QStringLiteral("Encerrar o caixa?"), QStringLiteral("Encerrar"), QStringLiteral("Cancelar"),
        QStringLiteral("Dinheiro no caixa: %1").arg(formatMoney(*valor, true)));
    const std::optional<bool> sim = co_await std::move(pergunta);
    if (!self || m_saindo || sim != true) co_return;
    QCoro::Task<> encerra = confirmarAsync();
    co_await std::move(encerra);
}

QCoro::Task<> EncerramentoPageModel::confirmarAsync() {
    if (m_emAndamento) co_return;
    const std::optional<double> valor = valorLido();
    if (!valor) co_return;
    QPointer<EncerramentoPageModel> self(this);
    Notifier *notifier = &m_services.notifier;
    m_emAndamento = true;

    // Held here too: the use case must outlive its request even if the page goes first.
    const std::shared_ptr<EncerraCurrentOperacaoUseCase> encerra = m_services.encerra;
    const std::shared_ptr<FechamentoPendenteStore> pendente = m_services.pendente;
    std::optional<EncerraOperacaoRes> encerrada;
    QString falha;
    try {
        if (!m_responsavel) {
            throw ValidationDomainError(QStringLiteral("Nenhum responsável pelo fechamento foi informado."));
        }
        if (!encerra) throw InternalError(QStringLiteral("Encerramento indisponível"));
        // Copied before the first wait: the page (and who it names) may change or go meanwhile.
        const QString responsavelId = m_responsavel->id();
        // Kept before the back office closes anything, so that a stop in between still leads to the report.
        if (pendente) {
            QCoro::Task<> registrando = pendente->registrar(responsavelId);
            co_await std::move(registrando);
        }
        QCoro::Task<EncerraOperacaoRes> fechando = encerra->execute(responsavelId, *valor);
        encerrada = co_await std::move(fechando);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    {
        QCoro::Task<> anotando =
            encerrada ? anotarEncerrado(pendente, encerrada->operacaoCaixaTerminalId) : concluirPendente(pendente);
        co_await std::move(anotando);
    }
    if (!self) co_return;
    if (!encerrada) {
        LogService::e(QStringLiteral("(%1): falha ao encerrar o caixa: %2").arg(tag, falha));
        QCoro::Task<> sheet = notifier->notifyUntilClosed(falha, QStringLiteral("Erro ao realizar fechamento"),
                                                          schema::TiposDeNotificacao::error);
        co_await std::move(sheet);
        if (self) m_emAndamento = false;
        co_return;
    }
    m_operacaoId = encerrada->operacaoCaixaTerminalId;

    QCoro::Task<std::optional<bool>> oferta =
        m_services.dialogs.success(QStringLiteral("Encerramento Concluido. Deseja imprimir?"), true,
                                   QStringLiteral("Selecionar impressora"), QStringLiteral("Cancelar"), &fecharOferta);
    const std::optional<bool> resposta = co_await std::move(oferta);
    if (resposta != true) {
        QCoro::Task<> concluindo = concluirPendente(pendente);
        co_await std::move(concluindo);
    }
    if (!self) co_return;
    if (resposta == true) {
        QCoro::Task<> escolhendo = escolherImpressora();
        co_await std::move(escolhendo);
        if (!self || m_saindo) co_return;
    }
    // The register is closed whatever happened to the report: this page has nothing left to do.
    irParaHome();
    m_emAndamento = false;
}

QCoro::Task<> EncerramentoPageModel::escolherImpressora() {
    QPointer<EncerramentoPageModel> self(this);
    SelectPrinterFromListModel::Options options;
    options.onPrinterSelected = [self](ImpressoraEntityStruct impressora) -> QCoro::Task<> {
        if (!self) return encerramentoNada();
        return self->imprimirEm(std::move(impressora));
    };
    if (m_picker) m_picker->deleteLater();
    m_picker = new SelectPrinterFromListModel(m_services.databases, m_services.notifier, std::move(options), this);
    connect(m_picker, &SelectPrinterFromListModel::closeRequested, this, &EncerramentoPageModel::fecharPicker);
    if (m_pickerAberto) std::exchange(m_pickerAberto, {})->fechar();
    m_pickerAberto = std::make_shared<EsperaPicker>();
    std::shared_ptr<EsperaPicker> espera = m_pickerAberto;
    Q_EMIT pickerChanged();
    QCoro::Task<> fechado = esperarFechado(std::move(espera));
    co_await std::move(fechado);
}

QCoro::Task<> EncerramentoPageModel::imprimirEm(ImpressoraEntityStruct impressora) {
    QPointer<EncerramentoPageModel> self(this);
    Notifier *notifier = &m_services.notifier;
    const QString operacaoId = m_operacaoId.value_or(QString());
    const ImprimirEncerramento imprimir = m_services.imprimir;
    const std::shared_ptr<FechamentoPendenteStore> pendente = m_services.pendente;
    bool impresso = false;
    QString falha;
    try {
        if (!imprimir) throw InternalError(QStringLiteral("Impressão indisponível"));
        QCoro::Task<> imprimindo = imprimir(operacaoId, std::move(impressora));
        co_await std::move(imprimindo);
        impresso = true;
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (impresso) {
        QCoro::Task<> concluindo = concluirPendente(pendente);
        co_await std::move(concluindo);
        QCoro::Task<> sheet = notifier->notifyUntilClosed(QStringLiteral("Fechamento impresso com sucesso"),
                                                          QStringLiteral("Sucesso"), schema::TiposDeNotificacao::success);
        co_await std::move(sheet);
        if (self) self->fecharPicker();
        co_return;
    }
    // The picker stays, so that another printer can be tried.
    LogService::e(QStringLiteral("(%1): falha ao imprimir o fechamento: %2").arg(tag, falha));
    QCoro::Task<> sheet = notifier->notifyUntilClosed(falha, QStringLiteral("Erro ao imprimir fechamento"),
                                                      schema::TiposDeNotificacao::error);
    co_await std::move(sheet);
}

void EncerramentoPageModel::fecharPicker() {
    if (m_picker) {
        // The picker may be the one asking, from inside its own handler: let it unwind first.
        m_picker->deleteLater();
        m_picker = nullptr;
        Q_EMIT pickerChanged();
    }
    // Last: the flow resumes from here, and may leave the page.
    if (m_pickerAberto) std::exchange(m_pickerAberto, {})->fechar();
}

void EncerramentoPageModel::voltar() {
    Router::QueryParameters query;
    if (const std::optional<QString> usuario = usuarioParam(m_responsavel)) {
        query.insert(QStringLiteral("usuarioPdv"), *usuario);
    }
    navigateLater(m_services.router, [query](Router &r) { r.replaceNamed(QStringLiteral("MeuCaixa"), query); });
}

void EncerramentoPageModel::irParaHome() {
    navigateLater(m_services.router, [](Router &r) {
        r.replaceNamed(QStringLiteral("HomePage"), {{QStringLiteral("fromLogin"), boolToText(false)}});
    });
}

} // namespace pdv
