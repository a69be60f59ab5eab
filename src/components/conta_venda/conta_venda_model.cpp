/*
 * Builds the bill of a sale as ready-made texts and prints it on a printer the operator picks. The
 * constructor maps the sale to the domain, groups its products and formats the rows once; totals
 * and payments are read from the stored sale on request. Printing goes from imprimir(), which
 * opens the picker, to imprimirEm(), which the picker calls with its choice and which keeps the
 * outcome, shows it in a sheet and closes the picker on success. Since the view, the picker and
 * the model can go away during a wait, the coroutines hold guarded pointers and check them after
 * waiting. openContaVenda() owns the model for as long as the dialog is shown.
 */
#include "components/conta_venda/conta_venda_model.h"

#include "app_kit/nav/screen_services.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/pdv_application/actions/printer_print_checkout_from_venda_context.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/print/application/use_cases/print_use_cases.h"
#include "core/print/factories/make_print_use_cases.h"
#include "core/venda/application/models/produto_lancado_agrupado_dto.h"
#include "core/venda/application/use_cases/get_produtos_agrupados_ui_use_case.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace pdv {

namespace {

const QString kContaTag = QStringLiteral("CONTA");
const QString kContaFalhaImpressao = QStringLiteral("Verifique a conexão com a impressora e tente novamente");
constexpr double kContaAlturaErro = 130;

// A task that completes at once, for a function that must return a task but has nothing to do and
// must not be a coroutine itself.
QCoro::Task<> contaNada() { co_return; }

// The sale and the printer are taken by value, so they live in this coroutine's frame until the
// print ends. The databases and the clock are only referenced and must outlive it.
QCoro::Task<TryBaseOutputStruct> contaImprimir(const AppDatabaseSource &databases, const Clock &clock,
                                               VendaEntityStruct venda, ImpressoraEntityStruct impressora,
                                               bool detalhada) {
    // Held in the frame across the wait, since the call below receives only a reference to the use
    // case.
    const std::shared_ptr<PrintExistentVendaUseCase> useCase = makePrintExistentVendaUseCase(databases, &clock);
    QCoro::Task<TryBaseOutputStruct> printing =
        printerPrintCheckoutFromVendaContext(*useCase, clock, std::move(venda), std::move(impressora), detalhada);
    TryBaseOutputStruct result = co_await std::move(printing);
    co_return result;
}

QVariantMap contaLinhaMap(const ContaLinhaDetalhe &linha) {
    return {{QStringLiteral("quantidade"), linha.quantidade},
            {QStringLiteral("descricao"), linha.descricao},
            {QStringLiteral("valorUnitario"), linha.valorUnitario},
            {QStringLiteral("valorTotal"), linha.valorTotal}};
}

} // namespace

QString contaMoneyText(double valor) {
    // Rounds to whole cents first, so the sign can be checked on the value that will be written:
    // -0.001 becomes -0.0 cents and then "R$ 0,00".
    double centavos = std::round(valor * 100.0);
    // A rounding to zero from below must not write "-0,00".
    if (centavos == 0.0) centavos = 0.0;
    // QString::number ignores the user's locale and groups no thousands, so the only dot to
    // replace is the decimal one.
    return QStringLiteral("R$ ") + QString::number(centavos / 100.0, 'f', 2).replace(u'.', u',');
}

QString formatQuantidadeProduto(double quantidade) {
    if (std::isfinite(quantidade) && quantidade == std::trunc(quantidade)) {
        return QString::number(quantidade, 'f', 0) + u'x';
    }
    // Trailing zeros go first and then a bare dot: 1.5 passes through "1.500" to "1.5" and ends as
    // "1,5x", while 2.0004 passes through "2.000" and "2." to "2x". The dot stops the loop, so
    // zeros of the whole part are kept.
    QString texto = QString::number(quantidade, 'f', 3);
    while (texto.endsWith(u'0')) texto.chop(1);
    if (texto.endsWith(u'.')) texto.chop(1);
    return texto.replace(u'.', u',') + u'x';
}

QString formatQuantidadeComplemento(double quantidade) {
    // std::round takes halves away from zero.
    return QString::number(std::round(quantidade), 'f', 0) + u'x';
}

int larguraColunaQuantidade(const QStringList &quantidades) {
    qsizetype maior = 0;
    for (const QString &q : quantidades) maior = std::max(maior, q.size());
    // "2x" would give 20 and is raised to 30, "1,5x" gives 40, and nine or more characters stay at
    // 80. An empty list gives 30.
    return std::clamp(int(maior) * 10, 30, 80);
}

// Turns each grouped product into one row of texts, in the order received, with its complements
// first and its notes after them.
std::vector<ContaGrupo> contaGrupos(const std::vector<ProdutoLancadoAgrupadoDto> &grupos) {
    std::vector<ContaGrupo> out;
    out.reserve(grupos.size());
    for (const ProdutoLancadoAgrupadoDto &g : grupos) {
        ContaGrupo grupo;
        grupo.quantidade = formatQuantidadeProduto(g.quantidade);
        grupo.nome = g.nome.isEmpty() ? QStringLiteral("produto") : g.nome;
        grupo.valorUnitario = contaMoneyText(g.valorUnitario);
        grupo.valorTotal = contaMoneyText(g.valorTotal);
        grupo.lancadoPreviamente = g.lancadoPreviamente;
        for (const ComplementoLancadoAgrupadoDto &c : g.complementos) {
            // The unit value is derived from the total, so 2 units worth 5.00 show "R$ 2,50". A
            // zero quantity shows zero instead of dividing by it.
            const double unitario = c.quantidade == 0 ? 0.0 : c.valorTotal / c.quantidade;
            grupo.detalhes.push_back({formatQuantidadeComplemento(c.quantidade),
                                      c.nome.isEmpty() ? QStringLiteral("complemento") : c.nome,
                                      contaMoneyText(unitario), contaMoneyText(c.valorTotal)});
        }
        // A note fills only the description; the empty quantity and values tell it apart from a
        // complement.
        for (const QString &nota : g.observacoes) grupo.detalhes.push_back({QString(), nota, QString(), QString()});
        out.push_back(std::move(grupo));
    }
    return out;
}

// The returned function keeps references to both arguments, not copies.
ContaVendaServices::Imprimir contaVendaImpressao(const AppDatabaseSource &databases, const Clock &clock) {
    // Not a coroutine itself: the print may outlive the bill that holds this function.
    return [&databases, &clock](VendaEntityStruct venda, ImpressoraEntityStruct impressora, bool detalhada) {
        return contaImprimir(databases, clock, std::move(venda), std::move(impressora), detalhada);
    };
}

ContaVendaServices contaVendaServices(const ScreenServices &services) {
    return {services.clock, services.notifier, services.databases,
            contaVendaImpressao(services.databases, services.clock)};
}

// The rows and the column width are fixed here, which is why their properties can be constant. The
// width follows the product quantities only, not those of the complements.
ContaVendaModel::ContaVendaModel(ContaVendaServices services, VendaEntityStruct venda, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_venda(std::move(venda)) {
    // The payment bar hands an empty sale when it has none: that bill simply lists nothing.
    try {
        const VendaPtr dominio = VendaDomainMapper::fromStruct(m_venda, m_services.clock);
        m_grupos = contaGrupos(GetProdutosAgrupadosUiUseCase::execute(*dominio));
    } catch (const std::exception &e) {
        // The bill still opens after a failed mapping: it has no rows and the minimum column
        // width, while totals and payments still come from m_venda.
        LogService::e(QStringLiteral("(%1): os itens da conta não foram lidos").arg(kContaTag), e);
    }
    QStringList quantidades;
    for (const ContaGrupo &g : m_grupos) quantidades << g.quantidade;
    m_larguraQuantidade = larguraColunaQuantidade(quantidades);
}

ContaVendaModel::~ContaVendaModel() = default;

// Copies the rows into variant maps on each call, with the lines under a product nested as their
// own list under "detalhes".
QVariantList ContaVendaModel::grupos() const {
    QVariantList out;
    for (const ContaGrupo &g : m_grupos) {
        QVariantList detalhes;
        for (const ContaLinhaDetalhe &d : g.detalhes) detalhes << contaLinhaMap(d);
        out << QVariantMap{{QStringLiteral("quantidade"), g.quantidade},
                           {QStringLiteral("nome"), g.nome},
                           {QStringLiteral("valorUnitario"), g.valorUnitario},
                           {QStringLiteral("valorTotal"), g.valorTotal},
                           {QStringLiteral("lancadoPreviamente"), g.lancadoPreviamente},
                           {QStringLiteral("detalhes"), detalhes}};
    }
    return out;
}

// Uses the same filter as pagamentosRolam(), so the count that turns scrolling on matches the rows
// listed.
QVariantList ContaVendaModel::pagamentos() const {
    QVariantList out;
    for (const PagamentoEntityStruct &p : m_venda.pagamentosValidos()) {
        out << QVariantMap{{QStringLiteral("nome"), p.meioPagamento().nome().toUpper()},
                           {QStringLiteral("valor"), contaMoneyText(p.valor())}};
    }
    return out;
}

void ContaVendaModel::imprimir() {
    // One picker at a time: another request while it is open does nothing.
    if (m_picker) return;
    // The picker's function holds a guarded pointer, so a call arriving after the bill is gone
    // ends in contaNada().
    QPointer<ContaVendaModel> self(this);
    SelectPrinterFromListModel::Options options;
    options.showPrintMode = true;
    // Not a coroutine itself: the picker that holds this function is released once a print succeeds.
    options.onPrintWithMode = [self](ImpressoraEntityStruct impressora, bool detalhada) -> QCoro::Task<> {
        if (!self) return contaNada();
        return self->imprimirEm(std::move(impressora), detalhada);
    };
    m_picker = new SelectPrinterFromListModel(m_services.databases, m_services.notifier, std::move(options), this);
    connect(m_picker, &SelectPrinterFromListModel::closeRequested, this, &ContaVendaModel::fecharPicker);
    Q_EMIT pickerChanged();
}

// Reached both from the picker's close request and after a successful print, so a call with no
// picker open must do nothing.
void ContaVendaModel::fecharPicker() {
    if (!m_picker) return;
    // The picker may be the one asking, from inside its own handler: let it unwind first.
    m_picker->deleteLater();
    // Cleared before the signal, so the view reads no picker while the old object still waits for
    // its deletion.
    m_picker = nullptr;
    Q_EMIT pickerChanged();
    onUpdate();
}

QCoro::Task<> ContaVendaModel::imprimirEm(ImpressoraEntityStruct impressora, bool detalhada) {
    QPointer<ContaVendaModel> self(this);
    TryBaseOutputStruct result;
    std::exception_ptr failure;
    try {
        QCoro::Task<TryBaseOutputStruct> printing = m_services.imprimir(m_venda, std::move(impressora), detalhada);
        result = co_await std::move(printing);
    } catch (...) {
        // The exception is carried out of the handler because C++ does not allow co_await inside
        // one, and the failure sheet has to be awaited.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        LogService::e(QStringLiteral("(%1): a conta não foi impressa").arg(kContaTag), failure);
        // A thrown failure becomes an ordinary unsuccessful result with a fixed message, so it
        // takes the same path below as a print that reported its own error.
        result = TryBaseOutputStruct(TryBaseOutputStruct::Fields{false, kContaFalhaImpressao});
    }
    // Stored before the sheet is awaited, so printResult() already has the outcome while the sheet
    // is open.
    m_printResult = result;
    onUpdate();
    const bool impresso = result.success();
    Notifier &notifier = m_services.notifier;
    try {
        QCoro::Task<> sheet = impresso
                                  ? notifier.notifyUntilClosed(QStringLiteral("Pedido impresso com sucesso"),
                                                               QStringLiteral("Sucesso"),
                                                               schema::TiposDeNotificacao::success)
                                  : notifier.notifyUntilClosed(result.message(), QStringLiteral("Erro ao imprimir pedido"),
                                                               schema::TiposDeNotificacao::error, std::nullopt,
                                                               kContaAlturaErro);
        co_await std::move(sheet);
    } catch (...) {
        // The print's outcome is already kept; a sheet that fails to show must not turn it into an error.
        LogService::e(QStringLiteral("(%1): o aviso da impressão não foi mostrado").arg(kContaTag),
                      std::current_exception());
    }
    // The bill may have been closed while the sheet was open, so it is checked a second time.
    if (!self) co_return;
    onUpdate();
    if (impresso) fecharPicker();
}

QCoro::Task<> openContaVenda(DialogHost &dialogs, ContaVendaServices services, VendaEntityStruct venda) {
    // The model has no parent, so this function deletes it. The guarded pointer shows whether it
    // still exists after the dialog closes.
    QPointer<ContaVendaModel> model = new ContaVendaModel(std::move(services), std::move(venda));
    // Without this, the QML engine could take ownership of the parentless object and
    // garbage-collect it while it is still in use here.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    QCoro::Task<QVariant> shown =
        dialogs.custom(QUrl(QStringLiteral("qrc:/Pdv/components/conta_venda/ContaVendaDialog.qml")),
                       properties);
    (void)co_await std::move(shown);
    // The view lets go of the model when it is deleted, which is queued as well.
    if (model) model->deleteLater();
}

} // namespace pdv
