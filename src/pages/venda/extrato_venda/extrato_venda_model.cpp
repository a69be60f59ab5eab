/*
 * Turns one sale into the texts, rows and signals of a statement screen, and runs the receipt and
 * fiscal-note actions started from it. Free functions format the sale's values, the constructor
 * builds the item rows once, and the getters derive the rest from m_venda on each call. A database
 * watch replaces the sale's fiscal summary as it changes and emits vendaChanged. Actions pass
 * through dialogs held in four pointers, which closeDialog() clears together, and each dialog's
 * close request ends in dialogoFechado(). Coroutines that use the screen after waiting hold a
 * QPointer to it and check it on resuming, since the screen may be destroyed meanwhile.
 */
#include "pages/venda/extrato_venda/extrato_venda_model.h"

#include "app_kit/actions/printer_actions.h"
#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "app_kit/nav/ff_parameters.h"
#include "app_kit/nav/screen_services.h"
#include "backend/schema/util/param_serialization.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_opener.h"
#include "components/cancelar_nota_modal/cancelar_nota_modal_model.h"
#include "components/corrigir_nota_modal/corrigir_nota_modal_model.h"
#include "components/fiscal_actions_modal/fiscal_actions_modal_model.h"
#include "components/nota_fiscal/nota_fiscal_visual_identity.h"
#include "components/search_client/search_client_model.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "core/fiscal/application/use_cases/cancela_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/emite_ou_reemite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/infra/repositories/fiscal_db_repository.h"
#include "core/print/application/use_cases/print_use_cases.h"
#include "core/print/domain/entities/impressora_entity.h"
#include "core/print/factories/make_nfce_print_facade.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/domain/documento_cpf_cnpj.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QLocale>

namespace pdv {

namespace {

const QString kExtratoTag = QStringLiteral("EXTRATO_VENDA");
// Height given to the error notices of the fiscal actions. Success notices and the receipt's
// failure notice pass no height.
constexpr double kErrorHeight = 160;

// A missing moment gives an empty string. A stored one is converted to local time before
// formatting, so the text follows the machine's time zone.
QString dataHora(const std::optional<QDateTime> &quando, const Clock &clock) {
    if (!quando) return {};
    return dateTimeFormat(QStringLiteral("dd/MM/y HH:mm"), quando->toLocalTime(), QStringLiteral("pt"), clock);
}

// Trimming comes before the test, so a reason made only of spaces also shows as a dash.
QString motivoOuTraco(const QString &motivo) {
    const QString trimmed = motivo.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

// The switch has no default: nenhum breaks out and reaches the asterisk below, as would a value
// that matches no case.
QString sinalDoImpacto(const QString &tipoImpactoPreco) {
    switch (impactoCobrado(tipoImpactoPreco)) {
    case TipoImpactoPrecoDomain::aumenta: return QStringLiteral("+");
    case TipoImpactoPrecoDomain::diminui: return QStringLiteral("-");
    case TipoImpactoPrecoDomain::nenhum: break;
    }
    return QStringLiteral("*");
}

// The map keys are plain strings that the compiler cannot check against their readers, so a
// renamed key has to be changed on both sides. Both the cancellation lines and an item's removal
// lines pass through here.
QVariantList linhasQml(const std::vector<ExtratoInfoLinha> &linhas) {
    QVariantList out;
    for (const ExtratoInfoLinha &l : linhas) {
        out << QVariantMap{{QStringLiteral("icone"), l.icone},
                           {QStringLiteral("rotulo"), l.rotulo},
                           {QStringLiteral("valor"), l.valor}};
    }
    return out;
}

/// The answer of a callback whose screen is gone.
QCoro::Task<> extratoNada() { co_return; }

// The real actions are plain coroutines over copies: the screen, and the functions that call these, may
// be gone before they end.
QCoro::Task<> extratoPrintNfce(const AppDatabaseSource *db, const Clock *clock, FiscalHttpClientFactory plain,
                               QString vendaId, ImpressoraEntityStruct impressora) {
    // The shared pointer is a local of the coroutine, so the use case stays alive until the
    // awaited print ends. The db and clock pointers are only borrowed and must outlive the task.
    const auto useCase =
        std::make_shared<PrintNfceUseCase>(makeLocalVendaRepository(*db), makeNfcePrintFacade(*db, clock, plain));
    const ImpressoraEntity entity = ImpressoraEntity::fromStruct(impressora);
    QCoro::Task<> printing = useCase->execute(std::move(vendaId), entity);
    co_await std::move(printing);
}

// clienteId and numero are optional and go to the use case as they came, so an absent value stays
// distinct from an empty id or a zero. The db and clock pointers are borrowed for the whole run.
QCoro::Task<> extratoEmiteOuReemite(const AppDatabaseSource *db, const Clock *clock, FiscalHttpClientFactory plain,
                                    QString vendaId, std::optional<QString> clienteId, std::optional<int> numero) {
    const std::shared_ptr<EmiteOuReemiteNotaFiscalFromVendaUseCase> useCase =
        makeEmiteOuReemiteFiscalFromVenda(*db, *clock, plain);
    QCoro::Task<> sending = useCase->execute(std::move(vendaId), std::move(clienteId), numero);
    co_await std::move(sending);
}

// Unlike the two coroutines above, this one reports through its result as well as by throwing;
// onCancelarNota() handles both.
QCoro::Task<ResultadoSolicitacaoFiscal> extratoCancela(FiscalHttpClientFactory plain, QString vendaId,
                                                       QString justificativa) {
    const std::shared_ptr<CancelaNotaFiscalFromVendaUseCase> useCase = makeCancelaFiscalFromVenda(plain);
    QCoro::Task<ResultadoSolicitacaoFiscal> sending = useCase->execute(std::move(vendaId), std::move(justificativa));
    const ResultadoSolicitacaoFiscal result = co_await std::move(sending);
    co_return result;
}

// Stands in for the result when printing throws. The operator reads this fixed text, while
// reimprimir() writes the actual error to the log.
TryBaseOutputStruct falhaDeImpressao() {
    return TryBaseOutputStruct({.success = false,
                                .message = QStringLiteral("Verifique a conexão com a impressora e tente novamente")});
}

} // namespace

// ---- texts

QString extratoDecimal(std::optional<double> value) {
    // The shortest exact form drops needless zeros and is written without thousands separators:
    // 2.0 gives "2", 1.5 gives "1,5" and 1234.5 gives "1234,5". QString::number ignores the system
    // locale and writes a dot, so the replacement works on every machine. A missing value counts
    // as zero.
    return QString::number(value.value_or(0.0), 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A missing amount is formatted as zero, so callers that want nothing shown must decide that
// before calling. The pattern asks for grouped thousands and two decimals.
QString extratoMoney(std::optional<double> value) {
    return formatNumber(value.value_or(0.0), FormatType::custom, std::nullopt, std::nullopt, QStringLiteral("#,##0.00"),
                        QStringLiteral("pt_BR"));
}

// Returns nothing for a blank text and for one that cannot be parsed, so a caller can try its next
// source in either case.
std::optional<QString> extratoDocumentoLabel(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    try {
        // fromDatabase() may throw on text it cannot read. Parsing, formatting and choosing the
        // label all sit inside the try, so a failure in any of them leaves only a warning in the
        // log.
        const DocumentoCpfCnpj documento = DocumentoCpfCnpj::fromDatabase(trimmed);
        const QString formatted = documento.formatted();
        const QString tipo =
            documento.tipo() == TipoDocumentoCpfCnpj::cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
        return tipo + QStringLiteral(" do consumidor: ") + formatted;
    } catch (const std::exception &e) {
        // A stored text that can't be read as a document is no reason to refuse the statement.
        LogService::w(QStringLiteral("(%1): documento ilegível: %2").arg(kExtratoTag, errorText(e)));
        return std::nullopt;
    }
}

// The document recorded on the sale wins over the client's, and the client's CNPJ wins over the
// CPF. An unreadable document counts as absent: a sale with a garbled document and a client with a
// valid CPF shows the CPF.
std::optional<QString> extratoDocumentoConsumidorLabel(const VendaEntityStruct &venda) {
    if (std::optional<QString> label = extratoDocumentoLabel(venda.documentoCpfCnpj())) return label;
    if (!venda.hasCliente()) return std::nullopt;
    if (std::optional<QString> label = extratoDocumentoLabel(venda.cliente().cnpj())) return label;
    return extratoDocumentoLabel(venda.cliente().cpf());
}

// Copies everything into display strings, so the row keeps no link to the item. The caller
// supplies the position, which is printed as given.
ExtratoItemRow extratoItemRow(const ProdutoLancadoEntityStruct &item, int posicao, const Clock &clock) {
    ExtratoItemRow row;
    const ProdutoEntityStruct &produto = item.produto();
    row.posicao = QString::number(posicao);
    row.codigo = QString::number(produto.codigoProduto);
    row.nome = produto.nome.isEmpty() ? QStringLiteral("Produto") : produto.nome;
    row.quantidade = extratoDecimal(item.quantidade());
    row.unidade = produto.unidadeMedida.isEmpty() ? QStringLiteral("UN") : produto.unidadeMedida;
    row.valorUnitario = extratoMoney(item.valorUnitario());
    row.total = extratoMoney(item.valorFinal());
    // The price sign is joined to the name with a space, so a complement "Bacon" that raises the
    // price reads "+ Bacon", and one without price impact reads "* Bacon".
    for (const ComplementoLancadoEntityStruct &c : item.complementos()) {
        row.complementos.push_back({sinalDoImpacto(c.complemento().tipoImpactoPreco()) + QStringLiteral(" ") +
                                        c.complemento().nome(),
                                    extratoDecimal(c.quantidade()), extratoMoney(c.valorUnitario()),
                                    extratoMoney(c.valorTotal())});
    }
    for (const ObservacaoProdutoLancadaEntityStruct &o : item.observacoes())
        row.observacoes << QStringLiteral("* ") + o.observacao();
    row.removido = item.removido();
    // Date and user are left out when unknown, but the reason line is added to every removed item,
    // with a dash when no reason was stored. An item that was not removed keeps an empty list.
    if (row.removido) {
        if (item.dataRemocao()) row.remocao.push_back({QStringLiteral("calendar-alert"), QStringLiteral("Data"),
                                                       dataHora(item.dataRemocao(), clock)});
        if (!item.removidoPor().nome().isEmpty())
            row.remocao.push_back({QStringLiteral("account-remove"), QStringLiteral("Usuário"), item.removidoPor().nome()});
        row.remocao.push_back(
            {QStringLiteral("note-text-outline"), QStringLiteral("Motivo"), motivoOuTraco(item.motivoRemocao())});
    }
    return row;
}

// ---- items

int ExtratoItemListModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is one of the rows, and rows have no children. Qt requires zero here for a
    // flat list.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ExtratoItemListModel::data(const QModelIndex &index, int role) const {
    // The vector access below does no bounds check, so an invalid index, a row out of range or an
    // index with a parent has to be turned away here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ExtratoItemRow &r = m_rows[size_t(index.row())];
    switch (role) {
    case PosicaoRole: return r.posicao;
    case CodigoRole: return r.codigo;
    case NomeRole: return r.nome;
    case QuantidadeRole: return r.quantidade;
    case UnidadeRole: return r.unidade;
    case ValorUnitarioRole: return r.valorUnitario;
    case TotalRole: return r.total;
    // Complements are a nested list, which QML receives as a list of maps rather than as a model
    // of its own. It is rebuilt on each read of the role.
    case ComplementosRole: {
        QVariantList out;
        for (const ExtratoComplementoRow &c : r.complementos) {
            out << QVariantMap{{QStringLiteral("produto"), c.produto},
                               {QStringLiteral("quantidade"), c.quantidade},
                               {QStringLiteral("valorUnitario"), c.valorUnitario},
                               {QStringLiteral("total"), c.total}};
        }
        return out;
    }
    case ObservacoesRole: return r.observacoes;
    case RemovidoRole: return r.removido;
    case RemocaoRole: return linhasQml(r.remocao);
    }
    return {};
}

// QML reaches a role only by the name given here, so a role added to data() also needs an entry in
// this table.
QHash<int, QByteArray> ExtratoItemListModel::roleNames() const {
    return {{PosicaoRole, "posicao"},
            {CodigoRole, "codigo"},
            {NomeRole, "nome"},
            {QuantidadeRole, "quantidade"},
            {UnidadeRole, "unidade"},
            {ValorUnitarioRole, "valorUnitario"},
            {TotalRole, "total"},
            {ComplementosRole, "complementos"},
            {ObservacoesRole, "observacoes"},
            {RemovidoRole, "removido"},
            {RemocaoRole, "remocao"}};
}

// The begin and end calls must enclose the assignment: views drop their old indexes at the first
// and read the new rows after the second.
void ExtratoItemListModel::reset(std::vector<ExtratoItemRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// ---- the real actions

ExtratoVendaActions extratoVendaActions(const AppDatabaseSource &databases, const Clock &clock,
                                        FiscalHttpClientFactory plain) {
    // The lambdas capture these addresses, not the objects. The database source and the clock must
    // therefore outlive the returned actions and any task they started.
    const AppDatabaseSource *db = &databases;
    const Clock *relogio = &clock;
    ExtratoVendaActions actions;
    // This action yields a result with success and message, while printNfce and emiteOuReemite
    // yield nothing and signal failure by throwing. Their callers are written for that difference.
    actions.printExtrato = [db, relogio](QString vendaId, ImpressoraEntityStruct impressora, bool detalhada) {
        return printExtratoVendaFinalizado(*db, std::move(vendaId), std::move(impressora), detalhada, *relogio);
    };
    actions.printNfce = [db, relogio, plain](QString vendaId, ImpressoraEntityStruct impressora) {
        return extratoPrintNfce(db, relogio, plain, std::move(vendaId), std::move(impressora));
    };
    actions.emiteOuReemite = [db, relogio, plain](QString vendaId, std::optional<QString> clienteId,
                                                  std::optional<int> numero) {
        return extratoEmiteOuReemite(db, relogio, plain, std::move(vendaId), std::move(clienteId), numero);
    };
    // Cancelling needs neither database nor clock here, so the lambda holds only the HTTP client
    // factory.
    actions.cancela = [plain](QString vendaId, QString justificativa) {
        return extratoCancela(plain, std::move(vendaId), std::move(justificativa));
    };
    return actions;
}

ExtratoVendaServices extratoVendaServices(Router &router, const ScreenServices &screens) {
    // Both terminal callbacks are required. Failing while the route is built stops the screen from
    // opening without them.
    if (!screens.terminal.isFiscalAtivo || !screens.terminal.codigoTerminal) {
        throw RouteBuildError(QStringLiteral("o extrato precisa do contexto do terminal"));
    }
    // Stays with empty callbacks when there are no dialogs, and is handed to the correction dialog
    // in that state.
    ClienteEscolhaServices clientes;
    // The correction's client comes from the same picker the payment uses; without a window's dialogs the
    // picker button does nothing.
    if (screens.dialogs) {
        // The client form opens over the dialog that asks for it and hands the saved client back.
        const auto novoCliente = [&router, screens]() {
            return abrirCadastroClienteRetorno(router, screens, std::nullopt);
        };
        const SearchClientServices busca{screens.clock,    screens.scheduler, screens.databases,
                                         *screens.dialogs, screens.notifier,  novoCliente};
        // The lambda keeps its own copy of the search services. Through novoCliente they hold the
        // router by reference, so the router must outlive every copy of this callback.
        clientes.pesquisar = [busca](std::optional<VendaEntityStruct> venda) {
            return openSearchClient(busca, std::move(venda));
        };
        // Opens the same form as novoCliente, but with an existing client to edit where the other
        // passes none.
        clientes.editar = [&router, screens](ClienteEntityStruct cliente) {
            return abrirCadastroClienteRetorno(router, screens, std::move(cliente));
        };
    }
    return ExtratoVendaServices{.clock = screens.clock,
                                .router = router,
                                .notifier = screens.notifier,
                                .databases = screens.databases,
                                .actions = extratoVendaActions(screens.databases, screens.clock),
                                .clientes = std::move(clientes),
                                .isFiscalAtivo = screens.terminal.isFiscalAtivo,
                                .codigoTerminal = screens.terminal.codigoTerminal};
}

// ---- the screen

ExtratoVendaModel::ExtratoVendaModel(ExtratoVendaServices services, ExtratoVendaParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)),
      m_fiscalRepository(std::make_shared<FiscalDbRepository>(m_services.databases.appDb())) {
    // The getters and the fiscal watch work on m_venda, while m_params still supplies voltar()
    // with the query for the previous screen.
    m_venda = m_params.venda;
    // The list is a child of this model, so Qt deletes it along with the screen.
    m_itens = new ExtratoItemListModel(this);
    if (m_venda) {
        std::vector<ExtratoItemRow> rows;
        int posicao = 0;
        // Positions start at 1 because the counter rises before use. The loop skips nothing, so a
        // removed item takes a number too: the second of three items stays number 2 even when it
        // was removed.
        for (const ProdutoLancadoEntityStruct &item : m_venda->produtosLancados())
            rows.push_back(extratoItemRow(item, ++posicao, m_services.clock));
        m_itens->reset(std::move(rows));
    }
    // Must come after m_venda is set, since the watch takes its id from there.
    syncResumoFiscalWatch();
}

ExtratoVendaModel::~ExtratoVendaModel() {
    // QPointers to this object are cleared only in the QObject destructor, which runs after this
    // body. Until then the listener's check would still pass, so cancelling is what keeps a late
    // summary away from a model being destroyed.
    m_watch.cancel();
    closeDialog();
}

// ---- header

QString ExtratoVendaModel::titulo() const {
    if (!m_venda) return {};
    return QStringLiteral("Venda Nº. %1 #%2").arg(m_venda->numeroVenda()).arg(m_venda->codigoVenda());
}

QString ExtratoVendaModel::tipoTexto() const {
    if (!m_venda) return {};
    // Only the exact text "mesa" gives a table label, such as "Mesa 7". Every other sale type is
    // shown as counter service.
    if (m_venda->tipoVenda() == QLatin1String("mesa")) return QStringLiteral("Mesa ") + m_venda->mesaInfo().numeroMesa();
    return QStringLiteral("Balcão ");
}

std::optional<QString> ExtratoVendaModel::documentoLabel() const {
    if (!m_venda) return std::nullopt;
    return extratoDocumentoConsumidorLabel(*m_venda);
}

// Without a sale the status is UNKOWN, a value that fiscalLinhas() and sefazRetorno() both answer
// with nothing.
StatusNotaFiscal ExtratoVendaModel::fiscalStatus() const {
    if (!m_venda) return StatusNotaFiscal::UNKOWN;
    return NotaFiscalVisualIdentity::resolveStatus(*m_venda);
}

QString ExtratoVendaModel::fiscalStatusName() const { return enumName(fiscalStatus()); }

// The note's number, series and key are given only while the status is EMITIDA, even if the
// summary already holds some of them. Within the three lines a missing part becomes a dash, so the
// list has either three entries or none.
QStringList ExtratoVendaModel::fiscalLinhas() const {
    if (!m_venda || !m_venda->hasResumoFiscal() || fiscalStatus() != StatusNotaFiscal::EMITIDA) return {};
    const ResumoFiscalEntityStruct &resumo = m_venda->resumoFiscal();
    const auto ouTraco = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    return {QStringLiteral("Nº nota: ") + (resumo.hasNumero() ? QString::number(resumo.numero()) : QStringLiteral("-")),
            QStringLiteral("Série: ") + ouTraco(resumo.serie()),
            QStringLiteral("Chave: ") + ouTraco(resumo.chaveFiscal())};
}

QString ExtratoVendaModel::sefazRetorno() const {
    const StatusNotaFiscal status = fiscalStatus();
    if (!m_venda || !m_venda->hasResumoFiscal() || status == StatusNotaFiscal::UNKOWN) return {};
    // The visual identity of the status decides whether the SEFAZ answer may be shown. UNKOWN has
    // already returned above and never reaches this lookup.
    if (!NotaFiscalVisualIdentity::fromStatus(status, NotaFiscalVisualVariant::extrato).showSefazDetails) return {};
    return m_venda->resumoFiscal().retornoSefaz();
}

QString ExtratoVendaModel::sefazCodigo() const {
    // A non-empty answer proves that there is a sale with a fiscal summary, which is what allows
    // the direct access on the next line. It also means a code is never shown without its answer
    // text.
    if (sefazRetorno().isEmpty()) return {};
    const QString codigo = m_venda->resumoFiscal().codigoRetorno();
    return codigo.isEmpty() ? QString() : QStringLiteral("Código SEFAZ: ") + codigo;
}

// The cancellation date alone decides this; a stored reason or user without a date does not make
// the sale cancelled.
bool ExtratoVendaModel::vendaCancelada() const { return m_venda && m_venda->dataCancelamento().has_value(); }

// Follows the layout of an item's removal lines, except that the date is present every time,
// because vendaCancelada() has just required it.
std::vector<ExtratoInfoLinha> ExtratoVendaModel::cancelamentoLinhas() const {
    if (!vendaCancelada()) return {};
    std::vector<ExtratoInfoLinha> linhas;
    linhas.push_back(
        {QStringLiteral("calendar-alert"), QStringLiteral("Data"), dataHora(m_venda->dataCancelamento(), m_services.clock)});
    if (!m_venda->canceladoPor().nome().isEmpty())
        linhas.push_back({QStringLiteral("account-remove"), QStringLiteral("Usuário"), m_venda->canceladoPor().nome()});
    linhas.push_back(
        {QStringLiteral("note-text-outline"), QStringLiteral("Motivo"), motivoOuTraco(m_venda->motivoCancelamento())});
    return linhas;
}

QVariantList ExtratoVendaModel::cancelamentoLinhasQml() const { return linhasQml(cancelamentoLinhas()); }

// ---- totals and footer

QString ExtratoVendaModel::descontoTexto() const { return m_venda ? extratoMoney(m_venda->totalDescontoVenda()) : QString(); }
// As with the other totals, no sale gives an empty text, while a sale whose value is zero gives a
// formatted zero.
QString ExtratoVendaModel::acrescimoTexto() const {
    return m_venda ? extratoMoney(m_venda->totalAcrescimoVenda()) : QString();
}
QString ExtratoVendaModel::taxasTexto() const { return m_venda ? extratoMoney(m_venda->totalTaxas()) : QString(); }
QString ExtratoVendaModel::totalTexto() const { return m_venda ? extratoMoney(m_venda->valorFinal()) : QString(); }

std::vector<std::pair<QString, QString>> ExtratoVendaModel::pagamentos() const {
    std::vector<std::pair<QString, QString>> out;
    if (!m_venda) return out;
    // The amounts come from pagamentosValidos(), so what counts as a payment is decided by the
    // sale and not here. Payments are listed one by one, without adding up those that share a
    // method.
    for (const PagamentoEntityStruct &p : m_venda->pagamentosValidos()) {
        const QString nome = p.meioPagamento().nome();
        out.emplace_back(nome.isEmpty() ? QStringLiteral("Método Pagamento") : nome, extratoMoney(p.valor()));
    }
    return out;
}

QVariantList ExtratoVendaModel::pagamentosQml() const {
    QVariantList out;
    for (const auto &[nome, valor] : pagamentos())
        out << QVariantMap{{QStringLiteral("nome"), nome}, {QStringLiteral("valor"), valor}};
    return out;
}

QString ExtratoVendaModel::trocoTexto() const {
    // The negated comparison hides zero and negative change, and would hide a NaN too, which
    // "troco <= 0" would let through.
    if (!m_venda || !(m_venda->troco() > 0)) return {};
    const QString text = extratoMoney(m_venda->troco());
    return text.isEmpty() ? QStringLiteral("0,00") : text;
}

QString ExtratoVendaModel::clienteLabel() const {
    if (!m_venda || !m_venda->hasCliente()) return {};
    const QString nome = m_venda->cliente().nome().trimmed();
    return nome.isEmpty() ? QString() : QStringLiteral("Cliente: ") + nome;
}

QString ExtratoVendaModel::operadorTexto() const {
    // The label stays when there is no sale and only the name is missing. The sale number and
    // terminal texts keep their labels in the same way.
    return QStringLiteral("Operador: ") + (m_venda ? m_venda->ultimoResponsavel().nome() : QString());
}

QString ExtratoVendaModel::numeroVendaTexto() const {
    return QStringLiteral("Nº Venda: ") + QString::number(m_venda ? m_venda->numeroVenda() : 0);
}

QString ExtratoVendaModel::dataTexto() const {
    if (!m_venda) return {};
    // A finished sale shows its finishing date; one cancelled without being finished falls back to
    // the cancellation date. With neither, the text is empty.
    std::optional<QDateTime> quando = m_venda->dataFinalizacao();
    if (!quando) quando = m_venda->dataCancelamento();
    if (!quando) return {};
    return dateTimeFormat(QStringLiteral("d/M/y"), quando->toLocalTime(), QStringLiteral("pt"), m_services.clock);
}

QString ExtratoVendaModel::horaTexto() const {
    if (!m_venda) return {};
    // Uses the same order of fallback as dataTexto(). The two must change together, or the footer
    // could join the date of one event with the hour of another.
    std::optional<QDateTime> quando = m_venda->dataFinalizacao();
    if (!quando) quando = m_venda->dataCancelamento();
    if (!quando) return {};
    return quando->toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString ExtratoVendaModel::terminalTexto() const {
    QString codigo;
    // The callback belongs to the terminal's context and may throw. A footer text is not worth
    // losing the screen for, so the label is then shown without a code.
    try {
        if (m_services.codigoTerminal) codigo = m_services.codigoTerminal();
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(%1): código do terminal indisponível: %2").arg(kExtratoTag, errorText(e)));
    }
    return QStringLiteral("Terminal: ") + codigo;
}

// An absent callback and one that throws both count as fiscal mode being off.
bool ExtratoVendaModel::fiscalAtivo() const {
    try {
        return m_services.isFiscalAtivo && m_services.isFiscalAtivo();
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(%1): modo fiscal indisponível: %2").arg(kExtratoTag, errorText(e)));
        return false;
    }
}

// ---- fiscal watch

void ExtratoVendaModel::syncResumoFiscalWatch() {
    // The old watch ends before anything else changes, so no more than one subscription feeds this
    // screen. The watched id is cleared as well: if the sale has no id, the early return leaves
    // applyResumos() with nothing to match.
    m_watch.cancel();
    m_watch = Subscription();
    m_watchedId.reset();
    if (!m_venda || m_venda->id().isEmpty()) return;
    const QString id = m_venda->id();
    m_watchedId = id;
    // Counts every subscription started, including the restarts after a correction or cancellation
    // request.
    ++m_watchStarts;
    QPointer<ExtratoVendaModel> self(this);
    m_watch = m_fiscalRepository->watchResumoFiscalByVendaIds({id}).listen([self](const ResumosFiscaisPorVenda &e) {
        if (!self) return;
        // A failed read is logged and the summary already on screen stays. The watch is not
        // cancelled here.
        if (e.error) {
            LogService::e(QStringLiteral("(%1): falha ao ler o resumo fiscal").arg(kExtratoTag), e.error);
            return;
        }
        self->applyResumos(e.resumos);
    });
}

// Returns true only when the sale really changed, and vendaChanged is emitted in just that case,
// so a repeated identical summary causes no refresh.
bool ExtratoVendaModel::applyResumos(const QHash<QString, ResumoFiscalEntity> &resumos) {
    if (!m_venda || !m_watchedId) return false;
    const auto found = resumos.constFind(*m_watchedId);
    // An answer without the watched id means that the sale has no summary now. One held from
    // before is removed; if there was none, nothing changed.
    if (found == resumos.constEnd()) {
        if (!m_venda->hasResumoFiscal()) return false;
        m_venda->setResumoFiscal(std::nullopt);
    } else {
        ResumoFiscalEntityStruct resumo = found.value().toStruct();
        if (m_venda->hasResumoFiscal() && m_venda->resumoFiscal() == resumo) return false;
        m_venda->setResumoFiscal(std::move(resumo));
    }
    Q_EMIT vendaChanged();
    return true;
}

void ExtratoVendaModel::redraw() {
    onUpdate();
    Q_EMIT redrawn();
}

// ---- navigation

void ExtratoVendaModel::voltar() {
    // Parameters with no value are dropped from the query. The password strategy is sent every
    // time, as "page" for that one value and as "dialog" for anything else.
    const Router::QueryParameters query = withoutNulls({
        {QStringLiteral("tipoVenda"), serializeParam(m_params.tipoVenda)},
        {QStringLiteral("vendaContext"), serializeParam(m_params.vendaContext)},
        {QStringLiteral("usuarioPdv"), usuarioParam(m_params.usuarioPdv)},
        {QStringLiteral("usuarioPdvAcesso"), usuarioParam(m_params.usuarioPdvAcesso)},
        {QStringLiteral("passwordInputStrategy"), m_params.passwordInputStrategy == ProtectedRenderType::page
                                                      ? QStringLiteral("page")
                                                      : QStringLiteral("dialog")},
    });
    // The query is captured by value because the navigation runs later, when this model may no
    // longer exist. The route is replaced, not stacked, so the statement is not left underneath
    // the history.
    navigateLater(m_services.router, [query](Router &r) { r.replaceNamed(QStringLiteral("HistoricoVendas"), query); });
}

// ---- dialogs

void ExtratoVendaModel::closeDialog() {
    // Recorded before the pointers are cleared, so that closing with nothing open emits no signal.
    // The signal comes last, when its listeners already find every pointer null. m_nfceOutcome is
    // left alone on purpose of order: dialogoFechado() reads it after this call.
    const bool had = m_picker || m_fiscalActions || m_corrigir || m_cancelar;
    // Their own handlers may still be on the stack: let them unwind first.
    if (m_picker) m_picker->deleteLater();
    if (m_fiscalActions) m_fiscalActions->deleteLater();
    if (m_corrigir) m_corrigir->deleteLater();
    if (m_cancelar) m_cancelar->deleteLater();
    m_picker = nullptr;
    m_fiscalActions = nullptr;
    m_corrigir = nullptr;
    m_cancelar = nullptr;
    if (had) Q_EMIT dialogChanged();
}

void ExtratoVendaModel::dialogoFechado() {
    // Has to be worked out before closeDialog(), which clears m_picker. A picker together with an
    // outcome identifies the NFC-e print; the receipt's picker sets no outcome itself.
    const bool eraNfce = m_picker && m_nfceOutcome.has_value();
    closeDialog();
    if (eraNfce) {
        // The pair is copied out, so resetting the member on the next line does not disturb it.
        // Three states arrive here: (true, "") after a print, (false, "text") after a failure, and
        // (false, "") when the picker was closed unused, which shows no notice.
        const auto [sucesso, mensagem] = *m_nfceOutcome;
        m_nfceOutcome.reset();
        if (sucesso) {
            notice(QStringLiteral("NFC-e enviada para impressão com sucesso"), QStringLiteral("Sucesso"), true,
                   std::nullopt);
        } else if (!mensagem.isEmpty()) {
            notice(mensagem, QStringLiteral("Erro ao imprimir NFC-e"), false, kErrorHeight);
        }
    }
    // Clears the outcome also when another dialog was closed, so that it cannot be taken for the
    // result of a later picker.
    m_nfceOutcome.reset();
    redraw();
}

void ExtratoVendaModel::notice(const QString &message, const QString &title, bool sucesso,
                               std::optional<double> height) {
    // Every error notice is logged here, so callers need not log it again. Passing the three texts
    // in one arg() call matters: a "%1" inside an error message is then left as it is.
    if (!sucesso) LogService::e(QStringLiteral("(%1): %2: %3").arg(kExtratoTag, title, message));
    // The task is detached so that the caller goes on at once instead of waiting until the notice
    // is closed.
    detach(m_services.notifier.notifyUntilClosed(
               message, title, sucesso ? schema::TiposDeNotificacao::success : schema::TiposDeNotificacao::error,
               std::nullopt, height),
           kExtratoTag);
}

void ExtratoVendaModel::imprimirRecibo() {
    if (!m_venda) return;
    // Any dialog still open is closed first, because assigning m_picker below would otherwise lose
    // track of the earlier picker.
    closeDialog();
    QPointer<ExtratoVendaModel> self(this);
    SelectPrinterFromListModel::Options options;
    // Lets the operator choose the print mode as well; the choice comes back as detalhada in
    // onPrintWithMode.
    options.showPrintMode = true;
    options.onPrintWithMode = [self](ImpressoraEntityStruct impressora, bool detalhada) -> QCoro::Task<> {
        if (!self) return extratoNada();
        return self->reimprimir(std::move(impressora), detalhada);
    };
    m_picker = new SelectPrinterFromListModel(m_services.databases, m_services.notifier, std::move(options), this);
    connect(m_picker, &SelectPrinterFromListModel::closeRequested, this, &ExtratoVendaModel::dialogoFechado);
    Q_EMIT dialogChanged();
}

// Expects a sale to be present: imprimirRecibo() opens the picker only when there is one, and the
// id is read here without a check.
QCoro::Task<> ExtratoVendaModel::reimprimir(ImpressoraEntityStruct impressora, bool detalhada) {
    QPointer<ExtratoVendaModel> self(this);
    TryBaseOutputStruct result;
    try {
        QCoro::Task<TryBaseOutputStruct> printing = m_services.actions.printExtrato(m_venda->id(), std::move(impressora),
                                                                                    detalhada);
        result = co_await std::move(printing);
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(%1): reimpressão: %2").arg(kExtratoTag, errorText(e)));
        result = falhaDeImpressao();
    }
    // Past this point members are touched again, so the check must directly follow the wait. The
    // result of a print that outlives the screen is dropped.
    if (!self) co_return;
    m_ultimaImpressao = result;
    // Printed, the picker has done its work; after a failure it stays open so that the operator may choose
    // another printer.
    if (result.success()) {
        notice(result.message(), QStringLiteral("Sucesso"), true, std::nullopt);
        dialogoFechado();
    } else {
        notice(result.message(), QStringLiteral("Erro ao imprimir venda"), false, std::nullopt);
    }
}

void ExtratoVendaModel::abrirAcoesNota() {
    if (!m_venda) return;
    closeDialog();
    QPointer<ExtratoVendaModel> self(this);
    const FiscalActionsModalModel::OnAction onAction = [self](FiscalAction acao) -> QCoro::Task<> {
        if (!self) return extratoNada();
        return self->executarAcao(acao);
    };
    m_fiscalActions = new FiscalActionsModalModel(onAction, m_services.notifier, this);
    connect(m_fiscalActions, &FiscalActionsModalModel::closeRequested, this, &ExtratoVendaModel::dialogoFechado);
    Q_EMIT dialogChanged();
}

QCoro::Task<> ExtratoVendaModel::executarAcao(FiscalAction acao) {
    // The actions dialog goes away before the next one opens. It is the caller of this method, and
    // closeDialog() only schedules its deletion, so its handler can still finish.
    closeDialog();
    redraw();
    switch (acao) {
    case FiscalAction::imprimirNfce: {
        QCoro::Task<> printing = imprimirNfce();
        // This waits only until the printer picker has been opened. The print itself starts later,
        // from the picker's own callback.
        co_await std::move(printing);
        break;
    }
    case FiscalAction::corrigirNota: abrirCorrigirNota(); break;
    case FiscalAction::cancelarNotaFiscal: abrirCancelarNota(); break;
    }
}

QCoro::Task<> ExtratoVendaModel::imprimirNfce() {
    // A missing sale and a sale without an id both end up as an empty id and get the same error
    // notice.
    const QString vendaId = m_venda ? m_venda->id() : QString();
    if (vendaId.isEmpty()) {
        notice(QStringLiteral("Venda inválida para impressão"), QStringLiteral("Erro ao imprimir NFC-e"), false,
               kErrorHeight);
        co_return;
    }
    closeDialog();
    QPointer<ExtratoVendaModel> self(this);
    SelectPrinterFromListModel::Options options;
    // The id is captured by value when the picker opens, so the print does not depend on m_venda
    // afterwards.
    options.onPrinterSelected = [self, vendaId](ImpressoraEntityStruct impressora) -> QCoro::Task<> {
        if (!self) return extratoNada();
        return self->imprimirNfceEm(vendaId, std::move(impressora));
    };
    m_picker = new SelectPrinterFromListModel(m_services.databases, m_services.notifier, std::move(options), this);
    connect(m_picker, &SelectPrinterFromListModel::closeRequested, this, &ExtratoVendaModel::dialogoFechado);
    // Marks this picker as the NFC-e's: closed unused it tells nothing.
    m_nfceOutcome = std::make_pair(false, QString());
    Q_EMIT dialogChanged();
}

QCoro::Task<> ExtratoVendaModel::imprimirNfceEm(QString vendaId, ImpressoraEntityStruct impressora) {
    QPointer<ExtratoVendaModel> self(this);
    std::optional<QString> falha;
    try {
        QCoro::Task<> printing = m_services.actions.printNfce(std::move(vendaId), std::move(impressora));
        co_await std::move(printing);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    // The outcome must be stored before dialogoFechado(), which turns it into the notice. Unlike
    // the receipt, a failed NFC-e print closes the picker too, so another attempt starts again
    // from the actions dialog.
    m_nfceOutcome = falha ? std::make_pair(false, *falha) : std::make_pair(true, QString());
    dialogoFechado();
}

// Does not close other dialogs itself, since executarAcao() has just done so. Another caller must
// do the same first, because m_corrigir is overwritten.
void ExtratoVendaModel::abrirCorrigirNota() {
    if (!m_venda) return;
    QPointer<ExtratoVendaModel> self(this);
    CorrigirNotaModalModel::Options options;
    options.onConfirm = [self](QString vendaId, std::optional<int> numero,
                               std::optional<ClienteEntityStruct> cliente) -> QCoro::Task<> {
        if (!self) return extratoNada();
        // The dialog closes before the request is sent, so the operator does not wait in front of
        // it. The arguments were received by value and do not depend on the dialog any more.
        self->closeDialog();
        return self->onCorrigirNota(std::move(vendaId), numero, std::move(cliente));
    };
    // Without a number on the summary the field opens empty, so an untouched confirm asks for no number.
    if (m_venda->hasResumoFiscal() && m_venda->resumoFiscal().hasNumero())
        options.numeroAtual = m_venda->resumoFiscal().numero();
    options.venda = *m_venda;
    options.clientes = m_services.clientes;
    m_corrigir = new CorrigirNotaModalModel(std::move(options), m_services.notifier, this);
    connect(m_corrigir, &CorrigirNotaModalModel::closeRequested, this, &ExtratoVendaModel::dialogoFechado);
    Q_EMIT dialogChanged();
}

QCoro::Task<> ExtratoVendaModel::onCorrigirNota(QString vendaId, std::optional<int> numero,
                                                std::optional<ClienteEntityStruct> cliente) {
    QPointer<ExtratoVendaModel> self(this);
    std::optional<QString> clienteId;
    // Only the client's id goes on to the use case; with no client chosen it stays empty, which is
    // passed as no value rather than as blank text.
    if (cliente) clienteId = cliente->id();
    std::optional<QString> falha;
    try {
        QCoro::Task<> sending = m_services.actions.emiteOuReemite(std::move(vendaId), std::move(clienteId), numero);
        co_await std::move(sending);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    if (falha) {
        notice(*falha, QStringLiteral("Erro ao emitir"), false, kErrorHeight);
    } else {
        // Success means that the request went out, not that the note was issued. The new status
        // reaches the screen through the fiscal watch.
        notice(QStringLiteral("Solicitação enviada com sucesso, aguarde alguns segundos..."),
               QStringLiteral("Emissão em andamento"), true, std::nullopt);
    }
    // Runs after success and failure alike: the watch is started afresh on the same sale, and then
    // the screen is redrawn.
    syncResumoFiscalWatch();
    redraw();
}

void ExtratoVendaModel::abrirCancelarNota() {
    if (!m_venda) return;
    QPointer<ExtratoVendaModel> self(this);
    const CancelarNotaModalModel::OnConfirm onConfirm = [self](QString vendaId, QString justificativa) -> QCoro::Task<> {
        if (!self) return extratoNada();
        // As with the correction, the dialog is closed before sending, and its deferred deletion
        // lets the confirm handler that is still running return.
        self->closeDialog();
        return self->onCancelarNota(std::move(vendaId), std::move(justificativa));
    };
    m_cancelar = new CancelarNotaModalModel(onConfirm, m_venda, m_services.notifier, this);
    connect(m_cancelar, &CancelarNotaModalModel::closeRequested, this, &ExtratoVendaModel::dialogoFechado);
    Q_EMIT dialogChanged();
}

QCoro::Task<> ExtratoVendaModel::onCancelarNota(QString vendaId, QString justificativa) {
    QPointer<ExtratoVendaModel> self(this);
    ResultadoSolicitacaoFiscal result;
    try {
        QCoro::Task<ResultadoSolicitacaoFiscal> sending = m_services.actions.cancela(std::move(vendaId),
                                                                                     std::move(justificativa));
        result = co_await std::move(sending);
    } catch (const std::exception &e) {
        // The use case answers every refusal in its result; anything thrown is a fault of ours.
        result = {errorText(e), false};
    }
    if (!self) co_return;
    // The message shown comes from the result in both cases: a refusal carries the use case's own
    // words, and a thrown error carries the text put there by the catch above.
    if (result.sucesso) {
        notice(result.mensagem, QStringLiteral("Cancelamento em andamento"), true, std::nullopt);
    } else {
        notice(result.mensagem, QStringLiteral("Erro ao cancelar"), false, kErrorHeight);
    }
    syncResumoFiscalWatch();
    redraw();
}

} // namespace pdv
