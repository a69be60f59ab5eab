/*
 * Takes a sale's increase and discount from an on-screen keypad and settles them on a copy of the
 * sale. DescontoAcrescimoVendaModel holds the two texts, their kinds and the focus; its keys all
 * write through setTexto, and its change signal also refreshes the dialog's summaries. On
 * confirmation, confirmarAsync passes the sale through settle twice, the increase first and the
 * discount on its result, because a percentage discount is taken after the increase. settle
 * chooses between keeping, applying and removing, and apply obtains the authorising user before it
 * changes anything. The opener gets a sale only if the increase or the discount differs at the
 * end.
 */
#include "components/desconto_acrescimo_venda/desconto_acrescimo_venda_model.h"

#include "app_kit/qml_action.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/venda/application/use_cases/set_acrescimo_venda_use_case.h"
#include "core/venda/application/use_cases/set_desconto_venda_use_case.h"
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

#include <algorithm>
#include <cmath>

namespace pdv {

namespace {

const QString kDescontoAcrescimoTag = QStringLiteral("DESCONTO ACRESCIMO VENDA");
// Doubles as the mark of an untouched field: the key handlers compare with this exact text to
// decide whether a key starts a new number.
const QString kCampoVazio = QStringLiteral("0,00");

// The operator closed the password prompt: the confirmation ends without a word.
struct DescontoAcrescimoCancelado {};

using TipoAjuste = schema::DiscountIncreaseType;

// Any name but "fixo" reads as a percentage, including the empty one passed for a sale without the
// adjustment.
TipoAjuste tipoAjusteDe(const QString &nome) { return nome == QLatin1String("fixo") ? TipoAjuste::fixo : TipoAjuste::porcentagem; }

// An adjustment whose value is 0 counts as absent, so it neither fills the field nor needs
// removing.
bool vendaTemAcrescimo(const VendaEntityStruct &v) { return v.acrescimoVenda() && v.acrescimoVenda()->value() > 0; }
bool vendaTemDesconto(const VendaEntityStruct &v) { return v.descontoVenda() && v.descontoVenda()->value() > 0; }

TipoAjuste currentTipoAcrescimo(const VendaEntityStruct &v) {
    return tipoAjusteDe(v.acrescimoVenda() ? v.acrescimoVenda()->tipoAcrescimo() : QString());
}
TipoAjuste currentTipoDesconto(const VendaEntityStruct &v) {
    return tipoAjusteDe(v.descontoVenda() ? v.descontoVenda()->tipoDesconto() : QString());
}

bool isSameAjusteConfig(TipoAjuste atual, TipoAjuste novo, double valorAtual, double valorNovo) {
    // The tolerance absorbs floating-point noise yet stays far below a centavo: 10 and 10.00005
    // are the same, 10 and 10.01 are not.
    return atual == novo && std::abs(valorAtual - valorNovo) < 0.0001;
}

// A domain error carries its own text; one made from a plain text may still wear the prefix.
QString semPrefixoException(QString texto) {
    const QString prefixo = QStringLiteral("Exception: ");
    if (texto.startsWith(prefixo)) texto.remove(0, prefixo.size());
    return texto;
}

} // namespace

std::optional<double> parseCampoTexto(const QString &texto) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // "12,50" becomes "12.50" and reads as 12.5. A grouped "1.234,50" becomes "1.234.50" and gives
    // none, which is why formatDuasCasas must not group thousands.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}

QString formatDuasCasas(double valor) {
    const std::optional<Decimal> d = Decimal::fromDouble(valor, 2);
    // A value that Decimal cannot represent is shown as zero instead of failing.
    QString texto = QString::fromStdString(d ? d->toFixed(2) : std::string("0.00"));
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatMoedaVenda(double valor) { return QStringLiteral("R$ ") + formatDuasCasas(valor); }

// The entry.

DescontoAcrescimoVendaModel::DescontoAcrescimoVendaModel(const VendaEntityStruct &venda, QObject *parent)
    : PageModel(parent) {
    // Presence is judged by value(), but the field shows displayValue(). A field that is not
    // filled keeps its defaults, "0,00" and percentage.
    if (vendaTemAcrescimo(venda)) {
        m_acrescimo.texto = formatDuasCasas(venda.acrescimoVenda()->displayValue());
        m_acrescimo.tipo = currentTipoAcrescimo(venda);
    }
    if (vendaTemDesconto(venda)) {
        m_desconto.texto = formatDuasCasas(venda.descontoVenda()->displayValue());
        m_desconto.tipo = currentTipoDesconto(venda);
    }
}

QString DescontoAcrescimoVendaModel::texto(CampoFoco foco) const {
    return foco == desconto ? m_desconto.texto : foco == acrescimo ? m_acrescimo.texto : QString();
}

DescontoAcrescimoVendaModel::Tipo DescontoAcrescimoVendaModel::tipo(CampoFoco foco) const {
    // With no focus this answers with the increase's kind, so a caller that may hold nenhum has to
    // check that first.
    return foco == desconto ? m_desconto.tipo : m_acrescimo.tipo;
}

DescontoAcrescimoVendaModel::Campo *DescontoAcrescimoVendaModel::campo(CampoFoco foco) {
    if (foco == acrescimo) return &m_acrescimo;
    if (foco == desconto) return &m_desconto;
    // Null for nenhum and for any other number cast from QML; callers must check it before use.
    return nullptr;
}

void DescontoAcrescimoVendaModel::setTexto(QString texto) {
    Campo *c = campo(m_foco);
    if (!c) return;
    c->texto = std::move(texto);
    // The cap runs before the signal, so the bindings never read a percentage above 100.
    capPercentualActiveField();
    Q_EMIT camposChanged();
}

void DescontoAcrescimoVendaModel::capPercentualActiveField() {
    Campo *c = campo(m_foco);
    if (!c || c->tipo != Tipo::porcentagem) return;
    // Typing 1, 5, 0 ends as "100,00" because 150 is over the limit. Exactly "100" is left as
    // typed, and a comma can still follow it.
    if (parseCampoTexto(c->texto).value_or(0) > 100) c->texto = QStringLiteral("100,00");
}

void DescontoAcrescimoVendaModel::onNumeroPressionado(const QString &digito) {
    const Campo *c = campo(m_foco);
    if (!c) return;
    if (digito.size() != 1 || !digito.at(0).isDigit()) return;
    const QString atual = c->texto;
    // The first digit replaces the placeholder: 5 on "0,00" gives "5", not "0,005".
    if (atual == kCampoVazio) {
        setTexto(digito);
        return;
    }
    const qsizetype virgula = atual.indexOf(QLatin1Char(','));
    // The difference counts the digits after the comma: "12,5" gives 4 - 2 - 1 = 1 and takes one
    // more, "12,50" gives 2 and ignores the key.
    if (virgula >= 0 && atual.size() - virgula - 1 >= 2) return;   // two decimals already
    // A lone zero is replaced, so no leading zero builds up: "0" then 5 gives "5".
    setTexto(atual == QLatin1String("0") ? digito : atual + digito);
}

void DescontoAcrescimoVendaModel::onVirgulaPressionado() {
    const Campo *c = campo(m_foco);
    if (!c) return;
    // On an untouched field the comma starts a fraction, so "0,00" becomes "0,"; without this the
    // comma inside the placeholder would make the key do nothing.
    const QString atual = c->texto == kCampoVazio ? QStringLiteral("0") : c->texto;
    if (atual.contains(QLatin1Char(','))) return;
    setTexto(atual.isEmpty() ? QStringLiteral("0,") : atual + QLatin1Char(','));
}

void DescontoAcrescimoVendaModel::onDeletePressionado() {
    const Campo *c = campo(m_foco);
    if (!c || c->texto == kCampoVazio) return;
    QString novo = c->texto;
    novo.chop(1);
    // Deleting the last character restores the placeholder instead of leaving a blank field: "5"
    // goes to "0,00", while "10,0" goes to "10,".
    setTexto(novo.isEmpty() ? kCampoVazio : novo);
}

QString DescontoAcrescimoVendaModel::normalizeValueAfterFieldBlur(const QString &texto, Tipo tipo) {
    if (texto == kCampoVazio) return texto;
    const std::optional<double> n = parseCampoTexto(texto);
    // Unreadable text is dropped along with zero, so "0," returns to "0,00"; "7," goes on and
    // becomes "7,00".
    if (!n || *n == 0) return kCampoVazio;
    return formatDuasCasas(tipo == Tipo::porcentagem ? std::min(*n, 100.0) : *n);
}

void DescontoAcrescimoVendaModel::selectCampo(int novo) {
    const auto foco = CampoFoco(novo);
    if (foco != acrescimo && foco != desconto) return;
    if (foco != m_foco) {
        // This must run before m_foco changes, while it still points to the field being left. On
        // the first tap there is none, and nothing is tidied.
        if (Campo *saindo = campo(m_foco)) saindo->texto = normalizeValueAfterFieldBlur(saindo->texto, saindo->tipo);
        m_foco = foco;
        Q_EMIT camposChanged();
    }
    // Sent even when the field already had the focus, since the tap may have taken the keyboard
    // from the keypad.
    Q_EMIT keypadFocusRequested();
}

void DescontoAcrescimoVendaModel::zeroField(int alvo) {
    const auto foco = CampoFoco(alvo);
    Campo *c = campo(foco);
    if (!c) return;
    // Written directly because setTexto works on the focused field, which may still be the other
    // one.
    c->texto = kCampoVazio;
    m_foco = foco;
    Q_EMIT camposChanged();
    Q_EMIT keypadFocusRequested();
}

void DescontoAcrescimoVendaModel::setTipo(int alvo, bool percentual) {
    Campo *c = campo(CampoFoco(alvo));
    if (!c) return;
    c->tipo = percentual ? Tipo::porcentagem : Tipo::fixo;
    // The number is dropped with its kind because it would change meaning: 50 as a percentage is
    // not 50 reais.
    c->texto = kCampoVazio;
    Q_EMIT camposChanged();
}

// The dialog.

DescontoAcrescimoVendaDialogModel::DescontoAcrescimoVendaDialogModel(VendaAjusteServices services,
                                                                     VendaEntityStruct venda, QObject *parent)
    : PageModel(parent), m_services(services), m_venda(std::move(venda)),
      m_entrada(new DescontoAcrescimoVendaModel(m_venda, this)),
      m_authorizer(new RememberingAuthorizer(services.usuarios, services.prompter, this)) {
    // One signal serves both summaries, since a change to the increase can also change the amount
    // of a percentage discount. m_entrada is built from m_venda in the initialiser list, so
    // m_venda must stay declared before it in the class.
    connect(m_entrada, &DescontoAcrescimoVendaModel::camposChanged, this,
            &DescontoAcrescimoVendaDialogModel::resumoChanged);
}

DescontoAcrescimoVendaDialogModel::~DescontoAcrescimoVendaDialogModel() = default;

SaleValue DescontoAcrescimoVendaDialogModel::previsto(DescontoAcrescimoVendaModel::CampoFoco campo,
                                                     const SaleValue &base) const {
    const double n = parseCampoTexto(m_entrada->texto(campo)).value_or(0);
    // Returning here keeps blank, zero and negative entries out of SaleValue.
    if (!(n > 0)) return SaleValue();
    if (m_entrada->tipo(campo) == TipoAjuste::fixo) return SaleValue::fromDouble(n);
    // 10 becomes the fraction 0.10, so a base of 200 gives 20. SaleValue may throw on an amount it
    // refuses, so callers must be ready for that.
    return base.mulToCents(SaleValue::fromFraction(std::min(n, 100.0) / 100));
}

QString DescontoAcrescimoVendaDialogModel::resumo(DescontoAcrescimoVendaModel::CampoFoco campo) const {
    const double n = parseCampoTexto(m_entrada->texto(campo)).value_or(0);
    if (n <= 0) return formatMoedaVenda(0);
    // What the sale will take, in its centavos: a percentage of the products, the discount's of the
    // products after the increase, as the sale applies them.
    try {
        SaleValue base = SaleValue::fromDouble(m_venda.somaProdutosLancados());
        // With products of 200 and both fields at 10%, the increase is 20 and the discount is 10%
        // of 220, shown as "R$ 22,00".
        if (campo == DescontoAcrescimoVendaModel::desconto) {
            base = base.sumSaleValue(previsto(DescontoAcrescimoVendaModel::acrescimo, base));
        }
        return formatMoedaVenda(previsto(campo, base).toDouble());
    } catch (const std::exception &) {
        // An amount the sale would refuse: the number as typed tells the operator what was asked.
        return formatMoedaVenda(m_entrada->tipo(campo) == TipoAjuste::fixo ? n : m_venda.somaProdutosLancados() * n / 100);
    }
}

QString DescontoAcrescimoVendaDialogModel::resumoAcrescimos() const {
    return resumo(DescontoAcrescimoVendaModel::acrescimo);
}

QString DescontoAcrescimoVendaDialogModel::resumoDescontos() const {
    return resumo(DescontoAcrescimoVendaModel::desconto);
}

QCoro::QmlTask DescontoAcrescimoVendaDialogModel::confirmar() {
    return qmlAction(confirmarAsync(), kDescontoAcrescimoTag, &m_services.notifier);
}

void DescontoAcrescimoVendaDialogModel::fechar() {
    m_resultado.reset();
    Q_EMIT closeRequested();
}

QCoro::Task<> DescontoAcrescimoVendaDialogModel::confirmarAsync() {
    if (m_busy) co_return;
    QPointer<DescontoAcrescimoVendaDialogModel> self(this);
    setBusy(true);
    // The coroutine keeps its own copy: it is the input to the increase and the reference for the
    // comparison at the end.
    const VendaEntityStruct aberta = m_venda;
    std::optional<VendaEntityStruct> nova;
    bool cancelada = false;
    // C++ does not allow co_await inside a catch handler, so the exception is stored and the error
    // sheet is awaited after the block.
    std::exception_ptr failure;
    try {
        QCoro::Task<VendaEntityStruct> acrescimo = settle(Ajuste::acrescimo, aberta);
        const VendaEntityStruct comAcrescimo = co_await std::move(acrescimo);
        // The increase may have waited on a password prompt, and the dialog can be gone by then;
        // settle must not be called on a destroyed model.
        if (!self) co_return;
        QCoro::Task<VendaEntityStruct> desconto = settle(Ajuste::desconto, comAcrescimo);
        nova = co_await std::move(desconto);
    } catch (const DescontoAcrescimoCancelado &) {
        cancelada = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Success, cancellation and failure all pass here while the model lives, so the dialog cannot
    // stay locked. It is already unlocked when the error sheet shows.
    setBusy(false);
    if (cancelada) co_return;
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao aplicar acréscimo ou desconto").arg(kDescontoAcrescimoTag), failure);
        QCoro::Task<> showing =
            m_services.notifier.notifyUntilClosed(semPrefixoException(errorText(failure)), QStringLiteral("Erro ao realizar operação"),
                                                  schema::TiposDeNotificacao::error);
        co_await std::move(showing);
        co_return;
    }
    // nova holds a sale here, because cancellation and failure have already returned. Only the two
    // adjustments are compared, so a difference elsewhere in the struct does not count as a
    // change.
    const bool mudou = nova->acrescimoVenda() != aberta.acrescimoVenda() || nova->descontoVenda() != aberta.descontoVenda();
    if (mudou) {
        m_resultado = std::move(nova);
    } else {
        m_resultado.reset();
    }
    Q_EMIT closeRequested();
}

// Decides what one field asks of the sale. A number above 0 is applied unless the sale already has
// it with the same kind; no number, or one not above 0, removes an existing adjustment. When
// nothing differs the sale comes back untouched and no authorisation is requested: a sale opened
// with 10% and confirmed at "10,00" shows no prompt.
QCoro::Task<VendaEntityStruct> DescontoAcrescimoVendaDialogModel::settle(Ajuste ajuste, VendaEntityStruct venda) {
    const bool eAcrescimo = ajuste == Ajuste::acrescimo;
    const auto campo = eAcrescimo ? DescontoAcrescimoVendaModel::acrescimo : DescontoAcrescimoVendaModel::desconto;
    const QString texto = m_entrada->texto(campo);
    const TipoAjuste tipo = m_entrada->tipo(campo);
    const std::optional<double> numero = parseCampoTexto(texto);
    double valor = 0;
    if (numero && tipo == TipoAjuste::porcentagem) valor = std::min(*numero, 100.0);
    if (numero && tipo == TipoAjuste::fixo) {
        // An amount may equal the sum of the products but not exceed it: with 100 in products, 100
        // passes and 100.01 throws. The error ends the whole confirmation, so an increase already
        // settled is discarded with it.
        if (venda.somaProdutosLancados() < *numero) {
            throw ValidationDomainError(eAcrescimo ? QStringLiteral("O acréscimo não pode ser maior que o valor da venda.")
                                                   : QStringLiteral("O desconto não pode ser maior que o valor da venda."));
        }
        valor = *numero;
    }
    const bool tem = eAcrescimo ? vendaTemAcrescimo(venda) : vendaTemDesconto(venda);
    if (numero && valor > 0) {
        if (tem) {
            const TipoAjuste atual = eAcrescimo ? currentTipoAcrescimo(venda) : currentTipoDesconto(venda);
            // Compared through displayValue, the same reading that filled the field when the
            // dialog opened.
            const double mostrado =
                eAcrescimo ? venda.acrescimoVenda()->displayValue() : venda.descontoVenda()->displayValue();
            if (isSameAjusteConfig(atual, tipo, mostrado, valor)) co_return venda;
        }
        QCoro::Task<VendaEntityStruct> applying = apply(ajuste, std::move(venda), tipo, valor);
        VendaEntityStruct aplicada = co_await std::move(applying);
        co_return aplicada;
    }
    if (!tem) co_return venda;
    // An empty kind tells apply to remove. A removal goes through the same authorisation as a new
    // value.
    QCoro::Task<VendaEntityStruct> removing = apply(ajuste, std::move(venda), std::nullopt, 0);
    VendaEntityStruct semAjuste = co_await std::move(removing);
    co_return semAjuste;
}

QCoro::Task<VendaEntityStruct> DescontoAcrescimoVendaDialogModel::apply(Ajuste ajuste, VendaEntityStruct venda,
                                                                        std::optional<TipoAjuste> tipo, double valor) {
    QPointer<DescontoAcrescimoVendaDialogModel> self(this);
    const Clock &clock = m_services.clock;
    // Exactly one of the two use cases is created, and the branches at the end rely on that. The
    // use case also serves as the guard, so the user is checked against the policy of the
    // adjustment being changed.
    std::shared_ptr<SetAcrescimoVendaUseCase> acrescimo;
    std::shared_ptr<SetDescontoVendaUseCase> desconto;
    std::shared_ptr<const UserPolicyAuthorizer> guard;
    if (ajuste == Ajuste::acrescimo) {
        acrescimo = std::make_shared<SetAcrescimoVendaUseCase>(makeUsuarioPdvDataProvider(m_services.databases),
                                                               std::make_shared<CanAplicarAcrescimoVendaPolicy>(), clock);
        guard = acrescimo;
    } else {
        desconto = std::make_shared<SetDescontoVendaUseCase>(makeUsuarioPdvDataProvider(m_services.databases),
                                                             std::make_shared<CanAplicarDescontoVendaPolicy>(), clock);
        guard = desconto;
    }
    std::optional<UsuarioPdvEntityStruct> responsavel;
    if (venda.hasUltimoResponsavel()) responsavel = venda.ultimoResponsavel();
    // m_authorizer belongs to the dialog and serves both adjustments, so a user it remembers from
    // the increase can be considered again for the discount.
    QCoro::Task<std::optional<UsuarioPdvEntity>> authorizing = m_authorizer->authorize(std::move(responsavel), guard);
    const std::optional<UsuarioPdvEntity> usuario = co_await std::move(authorizing);
    // Thrown instead of returned so that settle and confirmarAsync both unwind: a prompt closed at
    // the discount also drops the increase. From here on the code uses locals and not the model.
    if (!self || !usuario) throw DescontoAcrescimoCancelado{};
    const VendaPtr entidade = VendaDomainMapper::fromStruct(venda, clock);
    VendaPtr resultado;
    if (tipo && acrescimo) {
        resultado = acrescimo->execute(*entidade, enumName(*tipo), *usuario, valor);
    } else if (tipo) {
        resultado = desconto->execute(*entidade, enumName(*tipo), *usuario, valor);
    } else if (acrescimo) {
        // A removal has no kind or amount for a use case to execute, so it acts on the entity
        // directly with a null adjustment; the user is only needed for the check above.
        resultado = entidade->setVendaIncrease(clock, nullptr);
    } else {
        resultado = entidade->setVendaDiscount(clock, nullptr);
    }
    VendaEntityStruct out = VendaDomainPresenter::toStruct(*resultado);
    co_return out;
}

void DescontoAcrescimoVendaDialogModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<std::optional<VendaEntityStruct>> openDescontoAcrescimoVenda(VendaAjusteServices services,
                                                                         VendaEntityStruct venda) {
    // The callback reads the result from the model. Only confirmarAsync fills it, so leaving the
    // dialog any other way gives none.
    return openOverModel(
        services.dialogs,
        QUrl(QStringLiteral("qrc:/Pdv/components/desconto_acrescimo_venda/DescontoAcrescimoVendaWidget.qml")),
        new DescontoAcrescimoVendaDialogModel(services, std::move(venda)),
        [](const DescontoAcrescimoVendaDialogModel &model) { return model.resultado(); });
}

} // namespace pdv
