/*
 * Edits one launched item of a sale: its quantity, its discount or increase, and its removal. All
 * work happens on the model's own copies of the sale and the item, which setCopies replaces
 * together after a successful change, while a refused one puts the field back to what the item
 * holds. Typed text waits in a debouncer; the step buttons act at once. Confirming flushes the
 * quantity and then the value, and closes with the sale only if neither was marked as not applied.
 * Removal closes with the sale it produced, and it and confirming shut each other out through
 * their busy flags.
 */
#include "pages/venda/sales_widgets/modifica_produto_lancado/modifica_produto_lancado_model.h"
#include "shared/helpers/format_money.h"

#include "core/pdv_application/actions/venda_produto_actions.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/use_cases/remove_produto_lancado_use_case.h"
#include "core/venda/application/use_cases/set_acrescimo_use_case.h"
#include "core/venda/application/use_cases/set_desconto_use_case.h"
#include "pages/venda/venda_shared/helpers/produto_lancado_modification_guard.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/gate/remembering_authorizer.h"
#include "ui/overlays/notifier.h"

#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace pdv {

namespace {

const QString kTag = QStringLiteral("MODIFICA PRODUTO");

// A discount that is present but has no value, or a value of zero, counts as none, so there is
// nothing to show in the field or to remove on a switch.
bool hasDesconto(const ProdutoLancadoEntityStruct &p) {
    return p.hasDesconto() && p.desconto().hasValue() && p.desconto().value() > 0;
}

bool hasAcrescimo(const ProdutoLancadoEntityStruct &p) {
    return p.hasAcrescimo() && p.acrescimo().hasValue() && p.acrescimo().value() > 0;
}

// The use case of one kind of price change, built afresh over the open database: its guard decides who
// may set or remove it.
struct PriceChange {
    // Exactly one of the two is set by priceChange; guard() and applyAlteracao tell the kind by
    // which pointer is filled.
    std::shared_ptr<SetDescontoUseCase> desconto;
    std::shared_ptr<SetAcrescimoUseCase> acrescimo;
    [[nodiscard]] std::shared_ptr<const UserPolicyAuthorizer> guard() const {
        if (desconto) return desconto;
        return acrescimo;
    }
};

// Every kind other than desconto yields the increase use case. The policy given to it is the one
// the authorizer later checks through guard().
PriceChange priceChange(schema::TipoAlteracaoPreco tipo, const ModificaProdutoLancadoServices &services) {
    PriceChange change;
    if (tipo == schema::TipoAlteracaoPreco::desconto) {
        change.desconto = std::make_shared<SetDescontoUseCase>(makeUsuarioPdvDataProvider(services.databases),
                                                               std::make_shared<CanAplicarDescontoProdutoPolicy>(),
                                                               services.clock);
    } else {
        change.acrescimo = std::make_shared<SetAcrescimoUseCase>(makeUsuarioPdvDataProvider(services.databases),
                                                                 std::make_shared<CanAplicarAcrescimoProdutoPolicy>(),
                                                                 services.clock);
    }
    return change;
}

std::optional<double> quantidadeOf(const ProdutoLancadoEntityStruct &p) {
    if (!p.hasQuantidade()) return std::nullopt;
    return p.quantidade();
}

} // namespace

// Debouncer keys of the two typed fields. Keeping them apart lets confirmarAsync flush the
// quantity before the value, and lets a switch cancel the waiting value without losing a waiting
// quantity.
const QString ModificaProdutoLancadoModel::quantidadeKey = QStringLiteral("_model.quantidadeProdutoTextController");
const QString ModificaProdutoLancadoModel::valorKey = QStringLiteral("_model.valorAcrescimoDescontoTextController");

QString formatQuantidade(std::optional<double> quantidade) {
    if (!quantidade) return QStringLiteral("1");
    QString text = QString::number(*quantidade, 'f', QLocale::FloatingPointShortest);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatValorAlteracao(double valor) {
    QString text = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QString formatValorFinalProduto(double valor) {
    return formatMoney(valor, true);
}

// Sizes the card from the room left by insets, keyboard and a margin of 24. A landscape window of
// 800 by 480 without a keyboard leaves 456, so the card is 520 wide and 280 high with the wide
// body. A portrait one of 360 by 640 gives a width of 328, no fixed height and a maximum of 616.
ModificaProdutoLancadoCard modificaProdutoLancadoCard(double width, double height, double insets, double keyboard) {
    const double available = height - insets - keyboard - 24;
    ModificaProdutoLancadoCard card;
    if (width > height) {
        card.width = std::min(width - 40, 520.0);
        // The lower bound wins over the room available: at a height of 480 with a keyboard of 220
        // only 236 is left, yet the card stays 252 high.
        card.height = std::clamp(available, 252.0, 280.0);
        card.maxHeight = *card.height;
        // Reached from a window width of 500 on, as 40 is taken off first.
        card.wideBody = card.width >= 460;
    } else {
        card.width = std::min(width - 32, 360.0);
        card.maxHeight = available;
    }
    return card;
}

ModificaProdutoLancadoModel::ModificaProdutoLancadoModel(ModificaProdutoLancadoServices services,
                                                         VendaEntityStruct venda, ProdutoLancadoEntityStruct produto,
                                                         QObject *parent)
    : PageModel(parent), m_services(services), m_venda(std::move(venda)), m_produto(produto),
      m_produtoRecebido(std::move(produto)),
      m_switchAcrescimoDesconto(new SwitchAcrescimoDescontoModel(services.scheduler, this)),
      m_switchTipoDescontoAcrescimo(new SwitchTipoDescontoAcrescimoModel(services.scheduler, this)),
      m_authorizer(new RememberingAuthorizer(services.usuarios, services.prompter, this)),
      m_debouncer(services.scheduler, kTag) {
    m_quantidadeTexto = formatQuantidade(m_produtoRecebido.quantidade());
    // The discount goes first when the item carries both; start() picks the switch positions by
    // the same order, so field and switches agree.
    if (hasDesconto(m_produtoRecebido)) {
        m_valorTexto = formatValorAlteracao(m_produtoRecebido.desconto().displayValue());
    } else if (hasAcrescimo(m_produtoRecebido)) {
        m_valorTexto = formatValorAlteracao(m_produtoRecebido.acrescimo().displayValue());
    }
    m_switchAcrescimoDesconto->setOnTap([this] { return onSwitchTipoAlteracaoPreco(); });
    m_switchTipoDescontoAcrescimo->setOnTap([this] { return onSwitchTipoDescontoAcrescimo(); });
    // Both switches feed one signal, as the texts tipoAlteracaoTexto and tipoValorTexto are
    // derived from their states.
    connect(m_switchAcrescimoDesconto, &TwoStateSwitchModel::secondChanged, this,
            &ModificaProdutoLancadoModel::switchesChanged);
    connect(m_switchTipoDescontoAcrescimo, &TwoStateSwitchModel::secondChanged, this,
            &ModificaProdutoLancadoModel::switchesChanged);
}

ModificaProdutoLancadoModel::~ModificaProdutoLancadoModel() = default;

QString ModificaProdutoLancadoModel::nomeProduto() const {
    const QString nome = m_produto.produto().nome;
    return nome.isEmpty() ? QStringLiteral("Produto") : nome;
}

QString ModificaProdutoLancadoModel::valorFinalTexto() const {
    return formatValorFinalProduto(m_produto.valorFinal());
}

QString ModificaProdutoLancadoModel::tipoAlteracaoTexto() const {
    return m_switchAcrescimoDesconto->state() == Tipo::desconto ? QStringLiteral("Desconto")
                                                                : QStringLiteral("Acréscimo");
}

QString ModificaProdutoLancadoModel::tipoValorTexto() const {
    return m_switchTipoDescontoAcrescimo->state() == schema::DiscountIncreaseType::porcentagem
               ? QStringLiteral("Porcent.")
               : QStringLiteral("Fixo");
}

void ModificaProdutoLancadoModel::start() {
    // Only the first call sets the switches; a later one would throw away the positions chosen
    // since.
    if (m_started) return;
    m_started = true;
    // The increase side is taken only when there is an increase and no discount; an item with
    // neither starts on discount, with an empty value type passed below.
    const bool acrescimo = hasAcrescimo(m_produtoRecebido) && !hasDesconto(m_produtoRecebido);
    m_switchAcrescimoDesconto->applyInitial(acrescimo ? Tipo::acrescimo : Tipo::desconto);
    QString tipo;
    if (hasDesconto(m_produtoRecebido)) {
        tipo = m_produtoRecebido.desconto().tipoDesconto();
    } else if (hasAcrescimo(m_produtoRecebido)) {
        tipo = m_produtoRecebido.acrescimo().tipoAcrescimo();
    }
    m_switchTipoDescontoAcrescimo->applyInitial(tipo);
}

QVariantMap ModificaProdutoLancadoModel::card(double width, double height, double keyboard) {
    // Insets are passed as zero, so the height QML hands in is reduced only by the keyboard and
    // the fixed margin.
    const ModificaProdutoLancadoCard c = modificaProdutoLancadoCard(width, height, 0, keyboard);
    return {{QStringLiteral("width"), c.width},
            {QStringLiteral("height"), c.height.value_or(-1)},
            {QStringLiteral("maxHeight"), c.maxHeight},
            {QStringLiteral("wideBody"), c.wideBody}};
}

// Quantity.

double ModificaProdutoLancadoModel::quantidadeAtual() const {
    return m_produto.quantidade();
}

void ModificaProdutoLancadoModel::diminuir() {
    // Counts from the item's quantity, not from the text in the field. There is no lower bound
    // here: from 1 the request is 0, and the action's result tells whether it was accepted.
    detach(changeQuantidadeAsync(quantidadeAtual() - 1), kTag);
}

void ModificaProdutoLancadoModel::aumentar() {
    detach(changeQuantidadeAsync(quantidadeAtual() + 1), kTag);
}

// Only the digits 0 to 9 are kept, so the stored text holds whole numbers while the operator
// types; each edit restarts the wait before it is applied.
void ModificaProdutoLancadoModel::editarQuantidade(const QString &texto) {
    QString digitos;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
    }
    // Typing "2a" over "2" leaves the stored text unchanged, so setQuantidadeTexto would stay
    // silent and the letter would remain on screen; the signal is sent by hand for that case.
    if (digitos != texto && digitos == m_quantidadeTexto) {
        Q_EMIT quantidadeTextoChanged();   // the field still shows what was dropped
    }
    setQuantidadeTexto(digitos);
    m_debouncer.debounce(quantidadeKey, fieldDebounce, [this] { return changeQuantidadeDebounced(); });
}

QCoro::Task<> ModificaProdutoLancadoModel::changeQuantidadeDebounced() {
    bool ok = false;
    const qlonglong typed = m_quantidadeTexto.toLongLong(&ok);
    // Empty text, zero and a number too large for qlonglong end here without a change and without
    // a mark, so confirming then closes with the quantity the item already had.
    if (!ok || typed <= 0) co_return;
    QCoro::Task<> changing = changeQuantidadeAsync(double(typed));
    co_await std::move(changing);
}

QCoro::Task<bool> ModificaProdutoLancadoModel::ensureCanModify() {
    QCoro::Task<bool> checking = validateCanModifyProdutoLancadoOrShowError(m_services.dialogs, m_produto);
    const bool may = co_await std::move(checking);
    co_return may;
}

// Common path of the buttons and the typed field: guard, action, then the field rewritten from the
// outcome. A refusal by either step brings the item's own quantity back into the field, so asking
// for 5 on an item of 2 that is refused shows "2" again.
QCoro::Task<> ModificaProdutoLancadoModel::changeQuantidadeAsync(double requested) {
    QPointer<ModificaProdutoLancadoModel> self(this);
    // C++ allows no co_await inside a catch block, so the exception is carried out of it and the
    // sheet is shown afterwards.
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> guarding = ensureCanModify();
        const bool may = co_await std::move(guarding);
        if (!self) co_return;
        std::optional<double> quantidade;
        if (may) {
            QCoro::Task<std::optional<double>> modifying = modifyProdutoQuantity(requested);
            quantidade = co_await std::move(modifying);
            if (!self) co_return;
        }
        if (!quantidade) {
            // This mark is what makes confirmarAsync keep the dialog open when the change came
            // from its flush.
            m_changeNotApplied = true;
            quantidade = quantidadeOf(m_produto);
        }
        setQuantidadeTexto(formatQuantidade(quantidade));
    } catch (...) {
        failure = std::current_exception();
    }
    // With the model gone there is neither a field to restore nor a dialog to explain the failure
    // in.
    if (!failure || !self) co_return;
    LogService::e(QStringLiteral("(%1): falha ao alterar a quantidade").arg(kTag), failure);
    m_changeNotApplied = true;
    QCoro::Task<> showing = showErrorSheet(QStringLiteral("Erro ao atualizar quantidade"), errorText(failure));
    co_await std::move(showing);
    // Read again after the sheet has closed, so the field gets the quantity the item has by then.
    if (self) setQuantidadeTexto(formatQuantidade(quantidadeOf(m_produto)));
}

// Returns the quantity read back from the new item copy, not the one requested. No value stands
// both for a refusal, already shown here, and for a model deleted meanwhile; the caller tells them
// apart with its own pointer.
QCoro::Task<std::optional<double>> ModificaProdutoLancadoModel::modifyProdutoQuantity(double quantidade) {
    QPointer<ModificaProdutoLancadoModel> self(this);
    QCoro::Task<TryModifyVendaProdutoOutputStruct> acting =
        vendaModifyProdutoQuantity(m_services.clock, m_venda, m_produto.id(), quantidade);
    const TryModifyVendaProdutoOutputStruct result = co_await std::move(acting);
    if (!self) co_return std::nullopt;
    if (result.success()) {
        // The action's sale and item are taken as a pair, so the next change starts from this one.
        setCopies(result.venda(), result.produtoLancado());
        const double nova = m_produto.quantidade();
        co_return nova;
    }
    QCoro::Task<> showing = showErrorSheet(QStringLiteral("Erro ao atualizar quantidade"), result.message());
    co_await std::move(showing);
    co_return std::nullopt;
}

// Discount and increase.

QString ModificaProdutoLancadoModel::fieldValue(Tipo tipo) const {
    const double shown = tipo == Tipo::desconto ? m_produto.desconto().displayValue() : m_produto.acrescimo().displayValue();
    // Zero shows as an empty field, matching handleAlteracao, where empty text stands for no
    // discount or increase.
    return shown > 0 ? formatValorAlteracao(shown) : QString();
}

void ModificaProdutoLancadoModel::editarValor(const QString &texto) {
    // Stored as typed, without filtering; whether it is a number is decided only when the wait
    // ends.
    setValorTexto(texto);
    m_debouncer.debounce(valorKey, fieldDebounce, [this] { return changeValorAsync(); });
}

QCoro::Task<> ModificaProdutoLancadoModel::changeValorAsync() {
    QPointer<ModificaProdutoLancadoModel> self(this);
    // Read before the first suspension, so the value goes to the kind selected when the wait
    // ended, even if the switch moves while the guard is pending.
    const Tipo tipo = m_switchAcrescimoDesconto->state();
    QCoro::Task<bool> guarding = ensureCanModify();
    const bool may = co_await std::move(guarding);
    if (!self) co_return;
    if (!may) {
        m_changeNotApplied = true;
        setValorTexto(fieldValue(tipo));
        co_return;
    }
    QCoro::Task<> handling = handleAlteracao(tipo);
    co_await std::move(handling);
}

// Turns the field's text into a change: empty text removes the current discount or increase,
// anything else must be a number and is applied. Failures to apply are shown here, whereas
// removeAlteracao shows its own.
QCoro::Task<> ModificaProdutoLancadoModel::handleAlteracao(Tipo tipo) {
    QPointer<ModificaProdutoLancadoModel> self(this);
    // Copied because the field can be edited while the calls below are suspended.
    const QString texto = m_valorTexto;
    if (texto.isEmpty()) {
        QCoro::Task<bool> removing = removeAlteracao(tipo);
        const bool removed = co_await std::move(removing);
        if (!self) co_return;
        if (!removed) m_changeNotApplied = true;
        setValorTexto(removed ? QString() : fieldValue(tipo));
        co_return;
    }
    bool applied = false;
    std::exception_ptr failure;
    try {
        bool ok = false;
        const double valor = texto.toDouble(&ok);
        if (!ok || !std::isfinite(valor)) {
            throw ValidationDomainError(QStringLiteral("Valor inválido: informe um número com ponto nos decimais"));
        }
        QCoro::Task<bool> applying = applyAlteracao(tipo, valor);
        applied = co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao aplicar o valor").arg(kTag), failure);
        const QString title =
            tipo == Tipo::desconto ? QStringLiteral("Erro ao aplicar desconto") : QStringLiteral("Erro ao aplicar acréscimo");
        QCoro::Task<> showing = showErrorSheet(title, errorText(failure));
        co_await std::move(showing);
        if (!self) co_return;
    }
    // Also reached without a failure when no user was authorized; the field then goes back with no
    // error sheet. After a success the text stays as it was typed.
    if (!applied) {
        m_changeNotApplied = true;
        setValorTexto(fieldValue(tipo));
    }
}

// Authorizes first, then runs the use case on a domain sale built from the model's copy. Returns
// false when nobody was authorized or the model is gone; exceptions from authorizing or from the
// use case are left to handleAlteracao.
QCoro::Task<bool> ModificaProdutoLancadoModel::applyAlteracao(Tipo tipo, double valor) {
    QPointer<ModificaProdutoLancadoModel> self(this);
    const Clock &clock = m_services.clock;
    const PriceChange change = priceChange(tipo, m_services);
    QCoro::Task<std::optional<UsuarioPdvEntity>> authorizing =
        m_authorizer->authorize(m_venda.ultimoResponsavel(), change.guard());
    const std::optional<UsuarioPdvEntity> usuario = co_await std::move(authorizing);
    if (!self || !usuario) co_return false;
    // Built after the authorization rather than before it, so a change made to the copy during
    // that wait is not lost.
    const VendaPtr venda = VendaDomainMapper::fromStruct(m_venda, clock);
    const QString tipoValor = enumName(m_switchTipoDescontoAcrescimo->state());
    // From here to setCopies nothing suspends, so no other action of the model can slip in between
    // reading the sale and replacing it.
    const VendaDomain::ProdutoAlterado changed =
        change.desconto ? change.desconto->execute(*venda, m_produto.id(), tipoValor, *usuario, valor)
                        : change.acrescimo->execute(*venda, m_produto.id(), tipoValor, *usuario, valor);
    setCopies(VendaDomainPresenter::toStruct(*changed.venda), changed.produto.toStruct());
    co_return true;
}

QCoro::Task<bool> ModificaProdutoLancadoModel::removeDiscount() {
    QCoro::Task<bool> removing = removeAlteracao(Tipo::desconto);
    const bool removed = co_await std::move(removing);
    co_return removed;
}

QCoro::Task<bool> ModificaProdutoLancadoModel::removeIncrease() {
    QCoro::Task<bool> removing = removeAlteracao(Tipo::acrescimo);
    const bool removed = co_await std::move(removing);
    co_return removed;
}

// True only when the action succeeded and the copies were replaced. It shows its own errors, so
// callers have nothing left to do on false but restore the field.
QCoro::Task<bool> ModificaProdutoLancadoModel::removeAlteracao(Tipo tipo) {
    QPointer<ModificaProdutoLancadoModel> self(this);
    const QString title =
        tipo == Tipo::desconto ? QStringLiteral("Erro ao remover desconto") : QStringLiteral("Erro ao remover acréscimo");
    const Clock &clock = m_services.clock;
    std::optional<UsuarioPdvEntity> usuario;
    std::exception_ptr failure;
    try {
        // Needed only for its guard: the removal itself goes through the vendaRemoveProduto
        // functions below, under the same policy as setting the value.
        const PriceChange change = priceChange(tipo, m_services);
        QCoro::Task<std::optional<UsuarioPdvEntity>> authorizing =
            m_authorizer->authorize(m_venda.ultimoResponsavel(), change.guard());
        usuario = co_await std::move(authorizing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return false;
    QString refusal;
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao autorizar a remoção").arg(kTag), failure);
        refusal = errorText(failure);
    } else if (!usuario) {
        // No user and no exception means the authorization was not given, which ends quietly
        // without an error sheet.
        co_return false;
    } else {
        QCoro::Task<TryModifyVendaProdutoOutputStruct> acting =
            tipo == Tipo::desconto ? vendaRemoveProdutoDiscount(clock, m_venda, m_produto.id())
                                   : vendaRemoveProdutoIncrease(clock, m_venda, m_produto.id());
        const TryModifyVendaProdutoOutputStruct result = co_await std::move(acting);
        if (!self) co_return false;
        if (result.success()) {
            setCopies(result.venda(), result.produtoLancado());
            co_return true;
        }
        refusal = result.message();
    }
    QCoro::Task<> showing = showErrorSheet(title, refusal);
    co_await std::move(showing);
    co_return false;
}

QCoro::Task<std::optional<bool>> ModificaProdutoLancadoModel::onSwitchTipoAlteracaoPreco() {
    // A new kind and a new value type are handled alike: the current discount or increase is
    // cleared, since its number would mean something else under the other setting.
    QCoro::Task<std::optional<bool>> clearing = clearAlteracaoByTipo();
    const std::optional<bool> answer = co_await std::move(clearing);
    co_return answer;
}

QCoro::Task<std::optional<bool>> ModificaProdutoLancadoModel::onSwitchTipoDescontoAcrescimo() {
    QCoro::Task<std::optional<bool>> clearing = clearAlteracaoByTipo();
    const std::optional<bool> answer = co_await std::move(clearing);
    co_return answer;
}

// Answers true when no discount or increase of the current kind is left, false when it had to
// stay. With a discount of 10 a cleared switch empties the field, and a refused one shows "10.0"
// again.
QCoro::Task<std::optional<bool>> ModificaProdutoLancadoModel::clearAlteracaoByTipo() {
    QPointer<ModificaProdutoLancadoModel> self(this);
    // The field is about to be emptied or put back: a value still waiting in it would land on the wrong
    // kind or type.
    m_debouncer.cancel(valorKey);
    const Tipo tipo = m_switchAcrescimoDesconto->state();
    QCoro::Task<bool> guarding = ensureCanModify();
    const bool may = co_await std::move(guarding);
    if (!self) co_return false;
    bool cleared = false;
    if (may) {
        const bool has = tipo == Tipo::desconto ? hasDesconto(m_produto) : hasAcrescimo(m_produto);
        if (has) {
            QCoro::Task<bool> removing = removeAlteracao(tipo);
            cleared = co_await std::move(removing);
            if (!self) co_return false;
        } else {
            // Nothing to remove counts as cleared, so no authorization is asked for it.
            cleared = true;
        }
    }
    setValorTexto(cleared ? QString() : fieldValue(tipo));
    co_return cleared;
}

// Removal.

void ModificaProdutoLancadoModel::excluir() {
    detach(excluirAsync(), kTag);
}

QCoro::Task<> ModificaProdutoLancadoModel::excluirAsync() {
    // Keeps a second tap from starting another removal, and keeps a removal from running while
    // confirmarAsync is flushing edits into the same sale.
    if (m_excluindo || m_confirmando) co_return;
    QPointer<ModificaProdutoLancadoModel> self(this);
    setExcluindo(true);
    const Clock &clock = m_services.clock;
    DialogHost &dialogs = m_services.dialogs;
    std::optional<VendaEntityStruct> semProduto;
    std::exception_ptr failure;
    try {
        // The policy is built from the item as it stands now, with the changes already made in
        // this dialog.
        auto useCase = std::make_shared<RemoveProdutoLancadoUseCase>(
            std::make_shared<CanCancelarProdutoPolicy>(ProdutoLancadoMapper::fromStruct(m_produto)),
            makeUsuarioPdvDataProvider(m_services.databases), MotivoCancelamentoObrigatorioPolicy{}, clock);
        // The use case is its own guard: the same object is authorized here and executed below
        // with the user obtained.
        QCoro::Task<std::optional<UsuarioPdvEntity>> authorizing =
            m_authorizer->authorizeEachTime(m_venda.ultimoResponsavel(), useCase);
        const std::optional<UsuarioPdvEntity> usuario = co_await std::move(authorizing);
        if (!self) co_return;
        // Has three states: no value when the operator backed out or nobody was authorized, empty
        // text when the removal was confirmed without a reason, and otherwise the reason typed.
        std::optional<QString> motivo;
        if (usuario && usuario->perfilPdv.exigirMotivoCancelamento) {
            QCoro::Task<std::optional<QString>> asking =
                dialogs.cancelReason(QStringLiteral("Informe o motivo para excluir este produto"),
                                     QStringLiteral("O motivo será salvo no histórico do produto cancelado."));
            motivo = co_await std::move(asking);
        } else if (usuario) {
            QCoro::Task<std::optional<bool>> asking = dialogs.confirm(
                QStringLiteral("Tem certeza que deseja excluir este produto?"), QStringLiteral("Confirmar"));
            const std::optional<bool> confirmed = co_await std::move(asking);
            // A dismissed question gives no value and a refusal gives false; both leave the reason
            // unset, so nothing is removed.
            if (confirmed == true) motivo = QString();
        }
        if (!self) co_return;
        if (usuario && motivo) {
            const QString trimmed = motivo->trimmed();
            // A reason made only of spaces is passed on as no reason, the same as a plain
            // confirmation.
            const std::optional<QString> reason = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
            const VendaPtr venda = VendaDomainMapper::fromStruct(m_venda, clock);
            const VendaPtr removed = useCase->execute(reason, m_produto.id(), *usuario, *venda);
            semProduto = VendaDomainPresenter::toStruct(*removed);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Done before the sheet, so the dialog does not stay busy until the operator closes the error.
    setExcluindo(false);
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao excluir o produto").arg(kTag), failure);
        QCoro::Task<> showing = showErrorSheet(QStringLiteral("Erro ao excluir produto"), errorText(failure));
        co_await std::move(showing);
        co_return;
    }
    // Without a resulting sale the operator backed out, and the dialog stays open as it was.
    if (semProduto) pop(std::move(*semProduto));
}

// Closing.

void ModificaProdutoLancadoModel::confirmar() {
    detach(confirmarAsync(), kTag);
}

void ModificaProdutoLancadoModel::fechar() {
    // Closing takes the same path as confirming, so an edit still waiting in a field is applied
    // rather than dropped.
    detach(confirmarAsync(), kTag);
}

QCoro::Task<> ModificaProdutoLancadoModel::confirmarAsync() {
    if (m_confirmando || m_excluindo) co_return;
    QPointer<ModificaProdutoLancadoModel> self(this);
    setConfirmando(true);
    // Reset so that only the flushes of this run count; an earlier refusal has already put its
    // field back and must not block closing.
    m_changeNotApplied = false;
    // The two flushes run one after the other because each change starts from the copies the
    // previous one left; side by side they could overwrite each other.
    QCoro::Task<> quantidade = m_debouncer.flush(quantidadeKey);
    co_await std::move(quantidade);
    if (!self) co_return;
    QCoro::Task<> valor = m_debouncer.flush(valorKey);
    co_await std::move(valor);
    if (!self) co_return;
    setConfirmando(false);
    // The dialog stays open so the operator sees the restored field instead of leaving with a sale
    // that lacks the change.
    if (m_changeNotApplied) co_return;
    pop(m_venda);
}

void ModificaProdutoLancadoModel::pop(VendaEntityStruct venda) {
    // An edit still waiting must not run once the result is fixed.
    m_debouncer.cancelAll();
    // Set before the signal, as the opener reads resultado() when the dialog closes.
    m_resultado = std::move(venda);
    Q_EMIT popRequested();
}

// State.

QCoro::Task<> ModificaProdutoLancadoModel::showErrorSheet(QString title, QString message) {
    // Completes only when the sheet is closed, which is why callers restore the fields after
    // awaiting it.
    QCoro::Task<> showing =
        m_services.notifier.notifyUntilClosed(message, title, schema::TiposDeNotificacao::error, std::nullopt, 160);
    co_await std::move(showing);
}

void ModificaProdutoLancadoModel::setCopies(VendaEntityStruct venda, ProdutoLancadoEntityStruct produto) {
    // Sale and item change together because later actions look the item up in m_venda by the id of
    // m_produto; the signal follows once both agree.
    m_venda = std::move(venda);
    m_produto = std::move(produto);
    Q_EMIT itemChanged();
    onUpdate();
}

void ModificaProdutoLancadoModel::setQuantidadeTexto(const QString &texto) {
    // Silent on equal text, so a field that echoes the same value back causes no further
    // notification.
    if (m_quantidadeTexto == texto) return;
    m_quantidadeTexto = texto;
    Q_EMIT quantidadeTextoChanged();
}

void ModificaProdutoLancadoModel::setValorTexto(const QString &texto) {
    if (m_valorTexto == texto) return;
    m_valorTexto = texto;
    Q_EMIT valorTextoChanged();
}

void ModificaProdutoLancadoModel::setExcluindo(bool busy) {
    if (m_excluindo == busy) return;
    m_excluindo = busy;
    Q_EMIT busyChanged();
}

void ModificaProdutoLancadoModel::setConfirmando(bool busy) {
    if (m_confirmando == busy) return;
    m_confirmando = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<std::optional<VendaEntityStruct>>
openModificaProdutoLancado(ModificaProdutoLancadoServices services, VendaEntityStruct venda,
                           ProdutoLancadoEntityStruct produto) {
    // The last argument reads the outcome from the model; resultado() holds a sale only after pop,
    // whether from confirming or from a removal.
    return openOverModel(
        services.dialogs,
        QUrl(QStringLiteral(
            "qrc:/Pdv/pages/venda/sales_widgets/modifica_produto_lancado/ModificaProdutoLancadoWidget.qml")),
        new ModificaProdutoLancadoModel(services, std::move(venda), std::move(produto)),
        [](const ModificaProdutoLancadoModel &model) { return model.resultado(); });
}

} // namespace pdv
