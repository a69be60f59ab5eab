/*
 * Lets the user put fees on a copy of a sale and take them off again. start() reads the fee
 * catalogue, and the row builders join it with the fees already launched on m_venda. The three fee
 * actions share run(), which lets one operation through at a time, awaits an authorised user,
 * converts m_venda to a domain entity, applies a use case and stores the converted result. Each
 * stored sale emits taxasChanged, on which rows and totals are read again. salvar() and fechar()
 * settle m_resultado before asking the dialog to close.
 */
#include "components/taxas_venda/taxas_venda_model.h"

#include "app_kit/qml_action.h"
#include "components/desconto_acrescimo_venda/desconto_acrescimo_venda_model.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/taxas/application/use_cases/find_many_taxas_use_case.h"
#include "core/taxas/factories/make_find_many_taxas_use_case.h"
#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/use_cases/add_taxa_use_case.h"
#include "core/venda/application/use_cases/pop_taxa_use_case.h"
#include "core/venda/application/use_cases/toggle_taxa_percentual_use_case.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/decimal.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/gate/remembering_authorizer.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace pdv {

namespace {

const QString kTaxasVendaTag = QStringLiteral("TAXAS VENDA");

std::optional<UsuarioPdvEntityStruct> responsavelDaVenda(const VendaEntityStruct &venda) {
    if (!venda.hasUltimoResponsavel()) return std::nullopt;
    return venda.ultimoResponsavel();
}

} // namespace

QString formatPercentual(double valor) {
    // Through a decimal rounded well past any catalogue's precision: 0.07 × 100 is not 7 in binary.
    const std::optional<Decimal> lido = Decimal::fromDouble(valor, 10);
    if (!lido) return QStringLiteral("0%");
    Decimal percentual = *lido;
    // The limit itself counts as a fraction: 1 gives "100%", while 1.5 is taken as a percentage
    // already and gives "1,5%".
    if (percentual <= Decimal(1)) percentual = percentual * Decimal(100);
    // The scale tells whole results from the others: 0.1 becomes 10 and prints without decimals,
    // 0.125 becomes 12.5 and keeps one. The point is exchanged for a comma only afterwards, on the
    // finished text.
    QString texto = percentual.scale() == 0 ? QString::fromStdString(percentual.toString())
                                            : QString::fromStdString(percentual.toFixed(1));
    return texto.replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char('%');
}

// The two authorizers are separate objects, so a user remembered for launching is not thereby
// remembered for removing. Both are children of the model and are freed with it.
TaxasVendaModel::TaxasVendaModel(VendaAjusteServices services, VendaEntityStruct venda, QObject *parent)
    : PageModel(parent), m_services(services), m_venda(std::move(venda)),
      m_lancar(new RememberingAuthorizer(services.usuarios, services.prompter, this)),
      m_remover(new RememberingAuthorizer(services.usuarios, services.prompter, this)) {}

TaxasVendaModel::~TaxasVendaModel() = default;

// Reads.

std::vector<TaxaEntity> TaxasVendaModel::taxasPercentuaisDisponiveis() const {
    std::vector<TaxaEntity> out;
    for (const TaxaEntity &t : m_taxas) {
        // Inactive fees stay in m_taxas and are filtered out here, so they get no row.
        if (t.tipo == TipoTaxa::percentual && t.ativo) out.push_back(t);
    }
    return out;
}

std::vector<TaxaEntity> TaxasVendaModel::taxasFixasDisponiveis() const {
    std::vector<TaxaEntity> out;
    for (const TaxaEntity &t : m_taxas) {
        if (t.tipo == TipoTaxa::fixo && t.ativo) out.push_back(t);
    }
    return out;
}

std::vector<TaxaLancadaEntityStruct> TaxasVendaModel::taxasLancadasValidas() const {
    return m_venda.taxasLancadasValidas();
}

std::optional<TaxaLancadaEntityStruct> TaxasVendaModel::getTaxaLancadaFromTaxaId(const QString &taxaId) const {
    for (const TaxaLancadaEntityStruct &t : taxasLancadasValidas()) {
        // Returned by value, since the vector being searched is a temporary that ends with the
        // loop.
        if (t.taxaId() == taxaId) return t;
    }
    return std::nullopt;
}

// Searches the whole catalogue, inactive fees included, unlike the two filtered lists above.
std::optional<TaxaEntity> TaxasVendaModel::getTaxaFromTaxaId(const QString &id) const {
    for (const TaxaEntity &t : m_taxas) {
        if (t.id == id) return t;
    }
    return std::nullopt;
}

bool TaxasVendaModel::isTaxaAplicada(const QString &taxaId) const { return getTaxaLancadaFromTaxaId(taxaId).has_value(); }

QVariantList TaxasVendaModel::percentuais() const {
    QVariantList rows;
    for (const TaxaEntity &t : taxasPercentuaisDisponiveis()) {
        rows << QVariantMap{{QStringLiteral("taxaId"), t.id},
                            {QStringLiteral("nome"), t.nome},
                            {QStringLiteral("percentual"), formatPercentual(t.valor)},
                            {QStringLiteral("aplicada"), isTaxaAplicada(t.id)}};
    }
    return rows;
}

QVariantList TaxasVendaModel::fixas() const {
    QVariantList rows;
    for (const TaxaEntity &t : taxasFixasDisponiveis()) {
        const std::optional<TaxaLancadaEntityStruct> lancada = getTaxaLancadaFromTaxaId(t.id);
        // A fee not launched yet has no entry on the sale and shows as "0x" with a value of zero.
        // The unit price comes from the catalogue, the row's value from the sale's entry.
        const int quantidade = lancada ? lancada->quantidade() : 0;
        rows << QVariantMap{{QStringLiteral("taxaId"), t.id},
                            {QStringLiteral("nome"), t.nome},
                            {QStringLiteral("quantidade"), quantidade},
                            {QStringLiteral("quantidadeTexto"), QString::number(quantidade) + QLatin1Char('x')},
                            {QStringLiteral("unidadeTexto"), QStringLiteral("Un: ") + formatDuasCasas(t.valor)},
                            {QStringLiteral("valorTexto"), formatDuasCasas(lancada ? lancada->valorCalculado() : 0)},
                            {QStringLiteral("selecionada"), m_selecionada == t.id}};
    }
    return rows;
}

// Also true while the catalogue has not been read yet, and when it holds only inactive fees.
bool TaxasVendaModel::semTaxas() const { return taxasPercentuaisDisponiveis().empty() && taxasFixasDisponiveis().empty(); }

QString TaxasVendaModel::vazioTexto() const {
    if (m_falhaLeitura) return QStringLiteral("Não foi possível carregar as taxas: ") + *m_falhaLeitura;
    return QStringLiteral("Não há taxas cadastradas");
}

// The three totals come from the sale alone, so they do not depend on the catalogue having loaded.
QString TaxasVendaModel::totalPercentuaisTexto() const { return formatMoedaVenda(m_venda.totalTaxasPercentuais()); }
QString TaxasVendaModel::totalFixasTexto() const { return formatMoedaVenda(m_venda.totalTaxasFixas()); }
QString TaxasVendaModel::totalTexto() const { return formatMoedaVenda(m_venda.totalTaxas()); }

// Actions.

void TaxasVendaModel::start() {
    if (m_started) return;
    // Set before the read begins, so a second call does nothing, whether the first read is still
    // running or has ended.
    m_started = true;
    detach(carregarTaxasDisponiveis(), kTaxasVendaTag);
}

QCoro::Task<> TaxasVendaModel::carregarTaxasDisponiveis() {
    QPointer<TaxasVendaModel> self(this);
    std::vector<TaxaEntity> taxas;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<FindManyTaxasUseCase> useCase = makeFindManyTaxasUseCase(m_services.databases);
        QCoro::Task<std::vector<TaxaEntity>> reading = useCase->execute();
        taxas = co_await std::move(reading);
    } catch (...) {
        // A catch block cannot contain co_await, so the exception is carried out of it and the
        // notification is awaited further down.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // An empty list here would read as a terminal without fees.
        LogService::e(QStringLiteral("(%1): falha ao ler as taxas").arg(kTaxasVendaTag), failure);
        // Stored and announced before the notification is awaited, so the text in the empty dialog
        // already gives the reason while the message is open.
        m_falhaLeitura = errorText(failure);
        Q_EMIT taxasChanged();
        QCoro::Task<> showing = m_services.notifier.notifyUntilClosed(
            errorText(failure), QStringLiteral("Erro ao carregar taxas"), schema::TiposDeNotificacao::error);
        co_await std::move(showing);
        co_return;
    }
    m_falhaLeitura.reset();
    m_taxas = std::move(taxas);
    Q_EMIT taxasChanged();
}

QCoro::QmlTask TaxasVendaModel::alternarPercentual(const QString &taxaId, bool ligada) {
    return qmlAction(alternarPercentualAsync(taxaId, ligada), kTaxasVendaTag, &m_services.notifier);
}

QCoro::QmlTask TaxasVendaModel::adicionar(const QString &taxaId) {
    return qmlAction(adicionarAsync(taxaId), kTaxasVendaTag, &m_services.notifier);
}

QCoro::QmlTask TaxasVendaModel::decrementar(const QString &taxaId) {
    return qmlAction(decrementarAsync(taxaId), kTaxasVendaTag, &m_services.notifier);
}

QCoro::Task<> TaxasVendaModel::alternarPercentualAsync(QString taxaId, bool ligada) {
    QCoro::Task<> running = run(Operacao::alternar, std::move(taxaId), ligada);
    co_await std::move(running);
}

QCoro::Task<> TaxasVendaModel::adicionarAsync(QString taxaId) {
    QCoro::Task<> running = run(Operacao::adicionar, std::move(taxaId), true);
    co_await std::move(running);
}

QCoro::Task<> TaxasVendaModel::decrementarAsync(QString taxaId) {
    QCoro::Task<> running = run(Operacao::remover, std::move(taxaId), false);
    co_await std::move(running);
}

// Shared path of the three actions. ligada only matters for alternar, where it is the state the
// switch should take; the other two operations pass a fixed value that is not looked at. taxaId is
// taken by value because the coroutine uses it again after suspending.
QCoro::Task<> TaxasVendaModel::run(Operacao operacao, QString taxaId, bool ligada) {
    // One operation at a time: the next tap waits for the password prompt that covers the dialog anyway.
    if (m_busy) co_return;
    QPointer<TaxasVendaModel> self(this);
    const Clock &clock = m_services.clock;
    if (operacao == Operacao::adicionar) {
        // The row is selected before authorisation, so it stays selected even if no unit ends up
        // being added.
        m_selecionada = taxaId;
        Q_EMIT taxasChanged();
    }
    const std::optional<TaxaEntity> taxa = getTaxaFromTaxaId(taxaId);
    // Adding and switching dereference the catalogue entry further down; removal works from the id
    // alone. Leaving here is still before setBusy(true), so the busy flag is not left up.
    if (operacao != Operacao::remover && !taxa) co_return;
    // Nothing suspends between the busy test at the top and this line, so a second tap delivered
    // by the event loop finds the flag already set.
    setBusy(true);
    // Switching a percentage fee on counts as launching, switching it off as removing. This
    // decides both the policy that is checked and the authorizer that remembers the user.
    const bool lancamento = operacao == Operacao::adicionar || (operacao == Operacao::alternar && ligada);
    std::exception_ptr failure;
    try {
        std::shared_ptr<AddTaxaUseCase> add;
        std::shared_ptr<PopTaxaUseCase> pop;
        // The use case doubles as the policy to authorise against. For alternar it is built for
        // that purpose only: the change itself is made by the toggle use case below.
        std::shared_ptr<const UserPolicyAuthorizer> guard;
        if (lancamento) {
            add = makeAddTaxaUseCase(m_services.databases, clock);
            guard = add;
        } else {
            pop = makePopTaxaUseCase(m_services.databases, clock);
            guard = pop;
        }
        RememberingAuthorizer *authorizer = lancamento ? m_lancar : m_remover;
        QCoro::Task<std::optional<UsuarioPdvEntity>> authorizing = authorizer->authorize(responsavelDaVenda(m_venda), guard);
        const std::optional<UsuarioPdvEntity> usuario = co_await std::move(authorizing);
        // The password prompt may outlast the dialog; from here on m_venda and the setters need a
        // living model.
        if (!self) co_return;
        if (usuario) {
            // Built after the wait, from the sale as it stands now. m_venda is replaced only once
            // a use case has returned, so an exception leaves the dialog's sale as it was.
            const VendaPtr entidade = VendaDomainMapper::fromStruct(m_venda, clock);
            switch (operacao) {
            case Operacao::adicionar:
                setVenda(VendaDomainPresenter::toStruct(*add->execute(usuario->id, *usuario, *taxa, *entidade).venda));
                break;
            case Operacao::alternar:
                setVenda(VendaDomainPresenter::toStruct(
                    *makeToggleTaxaPercentualUseCase(clock)->execute(ligada, usuario->id, *taxa, *entidade)));
                break;
            case Operacao::remover: {
                const PopTaxaUseCase::Resultado r = pop->execute(usuario->id, *usuario, taxaId, *entidade);
                // The selection ends with the last unit: going from 2 to 1 keeps it, from 1 to 0
                // clears it. It is cleared before setVenda, whose taxasChanged makes the rows read
                // the sale and the selection together.
                if (!r.taxa || r.taxa->quantidade() == 0) m_selecionada.reset();
                setVenda(VendaDomainPresenter::toStruct(*r.venda));
                break;
            }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Lowered on success, on failure and when no user was authorised, and before the error message
    // is awaited, so the fees can be used again while it is still open.
    setBusy(false);
    if (!failure) co_return;
    QString titulo = QStringLiteral("Erro ao adicionar taxa");
    if (operacao == Operacao::remover) titulo = QStringLiteral("Erro ao remover taxa");
    if (operacao == Operacao::alternar) titulo = QStringLiteral("Erro ao alternar taxa percentual");
    LogService::e(QStringLiteral("(%1): %2").arg(kTaxasVendaTag, titulo), failure);
    // The switch was drawn at its new place by the tap; the sale, unchanged, puts it back.
    Q_EMIT taxasChanged();
    QCoro::Task<> showing =
        m_services.notifier.notifyUntilClosed(errorText(failure), titulo, schema::TiposDeNotificacao::error);
    co_await std::move(showing);
}

void TaxasVendaModel::salvar() {
    // Must be set before closeRequested, because the opener reads the result once the dialog
    // closes.
    m_resultado = m_venda;
    Q_EMIT closeRequested();
}

void TaxasVendaModel::fechar() {
    // Clears the result explicitly, so closing this way yields none even if one had been set
    // before.
    m_resultado.reset();
    Q_EMIT closeRequested();
}

// The single place where the dialog's sale is replaced after construction; going through it keeps
// the QML rows and totals in step with m_venda.
void TaxasVendaModel::setVenda(VendaEntityStruct venda) {
    m_venda = std::move(venda);
    Q_EMIT taxasChanged();
    onUpdate();
}

void TaxasVendaModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<std::optional<VendaEntityStruct>> openTaxasVenda(VendaAjusteServices services, VendaEntityStruct venda) {
    return openOverModel(services.dialogs, QUrl(QStringLiteral("qrc:/Pdv/components/taxas_venda/TaxasVendaWidget.qml")),
                         new TaxasVendaModel(services, std::move(venda)),
                         [](const TaxasVendaModel &model) { return model.resultado(); });
}

} // namespace pdv
