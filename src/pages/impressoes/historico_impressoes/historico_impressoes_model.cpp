/*
 * Loads the stored print events, splits them into groups by event and printer, and shows one card
 * per group. A load reads the events, then the reprints of those events, and replaces the groups
 * and the card rows together, so a card's row number is also its index in m_groups. Opening a
 * detail and reprinting both rely on that match, and both lead to another load. Loads may overlap:
 * each takes a number from m_loads, and one that is no longer the newest is discarded. Coroutines
 * check a QPointer after suspending, since the page may be gone by then.
 */
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"

#include "app_kit/app_router.h"
#include "core/print/application/services/printer_job_grouper.h"
#include "core/print/application/use_cases/reprint_use_cases.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "pages/impressoes/detalhe_impressao/detalhe_impressao_model.h"
#include "pages/impressoes/shared/impressao_reprinter.h"
#include "pages/impressoes/shared/impressao_texts.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kHistoricoImpressoesTag = QStringLiteral("HISTORICO_IMPRESSOES");
} // namespace

ImpressaoCardRow impressaoCardRow(const PrinterJobGroup &group, const QDateTime &agora) {
    const ImpressaoStatus status = impressaoStatus(group);
    // The values are matched to the fields of ImpressaoCardRow by position. Most are QStrings, so
    // a changed order would still compile and put texts in the wrong place. The two empty braces
    // are the reprint title and list, filled below.
    ImpressaoCardRow row{group.impressoraNome,
                         QStringLiteral("Venda #") + group.codigoVenda,
                         group.nomeUsuarioPdvResponsavel,
                         status.texto,
                         status.cor,
                         horaImpressaoTexto(group.dataImpressao, agora),
                         produtosResumoTexto(group.items),
                         group.tipoVenda,
                         group.numeroMesa,
                         {},
                         {}};
    // Two reprints give the title "Reimpressões (2)" and two lines; with none, both fields stay
    // empty.
    if (!group.reprintLogs.empty()) {
        row.reimpressoesTitulo = QStringLiteral("Reimpressões (%1)").arg(group.reprintLogs.size());
        for (const ReprintLogEntity &log : group.reprintLogs) row.reimpressoes << reimpressaoCardTexto(log);
    }
    return row;
}

int ImpressaoCardListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ImpressaoCardListModel::data(const QModelIndex &index, int role) const {
    // An index that is invalid, out of range or nested yields an empty QVariant before m_rows is
    // accessed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ImpressaoCardRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case ImpressoraNomeRole: return row.impressoraNome;
    case VendaTextoRole: return row.vendaTexto;
    case UsuarioRole: return row.usuario;
    case StatusTextoRole: return row.statusTexto;
    case StatusCorRole: return row.statusCor;
    case HoraTextoRole: return row.horaTexto;
    case ProdutosTextoRole: return row.produtosTexto;
    case TipoVendaRole: return row.tipoVenda;
    case NumeroMesaRole: return row.numeroMesa;
    case ReimpressoesTituloRole: return row.reimpressoesTitulo;
    case ReimpressoesRole: return row.reimpressoes;
    default: return {};
    }
}

// These are the names QML delegates bind to. A new role needs an entry here, in the enum and in
// the switch of data().
QHash<int, QByteArray> ImpressaoCardListModel::roleNames() const {
    return {{ImpressoraNomeRole, "impressoraNome"}, {VendaTextoRole, "vendaTexto"},
            {UsuarioRole, "usuario"},               {StatusTextoRole, "statusTexto"},
            {StatusCorRole, "statusCor"},           {HoraTextoRole, "horaTexto"},
            {ProdutosTextoRole, "produtosTexto"},   {TipoVendaRole, "tipoVenda"},
            {NumeroMesaRole, "numeroMesa"},         {ReimpressoesTituloRole, "reimpressoesTitulo"},
            {ReimpressoesRole, "reimpressoes"}};
}

// The swap must stay between the begin and end calls, which make attached views discard their rows
// and read them again.
void ImpressaoCardListModel::reset(std::vector<ImpressaoCardRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const QString HistoricoImpressoesModel::routeName = QStringLiteral("HistoricoImpressoes");

// Members are initialised in the order they are declared, so m_params is already filled when the
// reprinter copies the operator from it. It must stay declared before m_reprinter.
HistoricoImpressoesModel::HistoricoImpressoesModel(Router &router, const ScreenServices &services,
                                                   HistoricoImpressoesParams params, QObject *parent)
    : PageModel(parent), m_router(router), m_services(services), m_params(std::move(params)),
      m_cards(new ImpressaoCardListModel(this)),
      m_reprinter(new ImpressaoReprinter(m_services, m_params.usuarioPdv, this)) {
    if (!m_params.tipoVenda) throw RouteBuildError(QStringLiteral("falta o parâmetro obrigatório tipoVenda"));
}

HistoricoImpressoesModel::~HistoricoImpressoesModel() = default;

QString HistoricoImpressoesModel::contagemTexto() const {
    return eventosImpressaoTexto(groupCount());
}

void HistoricoImpressoesModel::start() { detach(loadPrintingJobs(), kHistoricoImpressoesTag); }

void HistoricoImpressoesModel::tentarNovamente() { detach(loadPrintingJobs(), kHistoricoImpressoesTag); }

void HistoricoImpressoesModel::voltar() { m_router.safePop(); }

// stateChanged is the signal for the error, count and omitted texts too, so callers change those
// fields before calling this.
void HistoricoImpressoesModel::setLoading(bool loading) {
    m_isLoading = loading;
    Q_EMIT stateChanged();
}

QCoro::Task<> HistoricoImpressoesModel::loadPrintingJobs() {
    QPointer<HistoricoImpressoesModel> self(this);
    // Numbers this load. If load 1 is still reading when a retry starts load 2, m_loads is 2 and
    // load 1 fails the comparison at the end.
    const quint64 ticket = ++m_loads;
    m_errorText.clear();
    setLoading(true);
    std::vector<PrinterJobGroup> groups;
    QString omitidos;
    QString falha;
    try {
        // One sale's history is that sale's, whatever its kind.
        const std::optional<QString> tipo =
            m_params.vendaId ? std::nullopt : std::optional<QString>(enumName(*m_params.tipoVenda));
        const std::shared_ptr<FindManyPrintingJobsUseCase> eventos = makeFindManyPrintingJobsUseCase(m_services.databases);
        const std::shared_ptr<FindManyReprintLogsUseCase> reimpressoes =
            makeFindManyReprintLogsUseCase(m_services.databases);
        QCoro::Task<ReadList<OrderPrintingJobEntity>> lendo = eventos->execute(tipo, m_params.vendaId);
        const ReadList<OrderPrintingJobEntity> events = co_await std::move(lendo);
        if (!self) co_return;
        groups = PrinterJobGrouper::groupJobsByPrinter(events, m_services.clock.now());
        std::vector<QString> ids;
        for (const PrinterJobGroup &g : groups) {
            // An event printed on two printers gives two groups with the same jobId, and its id is
            // sent to the query once. The order of first appearance is kept.
            if (std::find(ids.begin(), ids.end(), g.jobId) == ids.end()) ids.push_back(g.jobId);
        }
        QCoro::Task<ReadList<ReprintLogEntity>> lendoLogs = reimpressoes->execute(std::move(ids));
        const ReadList<ReprintLogEntity> logs = co_await std::move(lendoLogs);
        if (!self) co_return;
        const QString eventosOmitidos = events.omittedLine();
        const QString logsOmitidos = logs.omittedLine();
        // If either text is empty, plain concatenation gives the other one, or nothing when both
        // are. A space is added just when both have text: "A" and "B" become "A B".
        omitidos = eventosOmitidos.isEmpty() || logsOmitidos.isEmpty() ? eventosOmitidos + logsOmitidos
                                                                        : eventosOmitidos + u' ' + logsOmitidos;
        // The reprints were read for the whole set of events, so each group picks out its own.
        for (PrinterJobGroup &g : groups) {
            std::vector<ReprintLogEntity> proprios;
            for (const ReprintLogEntity &log : logs) {
                if (g.owns(log)) proprios.push_back(log);
            }
            g = g.copyWith(std::move(proprios));
        }
    } catch (const std::exception &e) {
        // The operator's text has no statement in it; the log has the whole failure.
        LogService::e(QStringLiteral("(%1): o histórico de impressões não foi lido").arg(kHistoricoImpressoesTag), e);
        falha = pdv::errorText(e);
    }
    // An overtaken load also leaves m_isLoading alone, so the loading state lasts until the newer
    // load ends.
    if (!self || ticket != m_loads) co_return;
    if (!falha.isEmpty()) {
        m_errorText = QStringLiteral("Erro ao carregar histórico: ") + falha;
    } else {
        m_omitidosTexto = omitidos;
        // One reading of the clock serves the whole list, so the cards format their times against
        // the same moment.
        const QDateTime agora = m_services.clock.now();
        std::vector<ImpressaoCardRow> rows;
        rows.reserve(groups.size());
        for (const PrinterJobGroup &g : groups) rows.push_back(impressaoCardRow(g, agora));
        // Moved after the rows are built from it. Nothing suspends between this and the reset, so
        // no press can find cards and groups out of step.
        m_groups = std::move(groups);
        m_cards->reset(std::move(rows));
    }
    setLoading(false);
}

void HistoricoImpressoesModel::abrirDetalhe(int row) {
    if (row < 0 || size_t(row) >= m_groups.size()) return;
    QPointer<HistoricoImpressoesModel> self(this);
    DetalheImpressaoParams params;
    // A copy, so a reload that replaces m_groups does not affect the open detail.
    params.group = m_groups[size_t(row)];
    params.usuarioPdv = m_params.usuarioPdv;
    // The detail's reprints show on the card from the next load on.
    params.onClosed = [self] {
        if (!self) return;
        // onClosed runs inside the detail's destructor. Queuing the reload lets that destruction
        // finish first, and Qt drops the call if this page is destroyed before it is delivered.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) detach(self->loadPrintingJobs(), kHistoricoImpressoesTag);
            },
            Qt::QueuedConnection);
    };
    DetalheImpressaoModel::open(m_router, std::move(params));
}

void HistoricoImpressoesModel::reimprimir(int row) { detach(reimprimirAsync(row), kHistoricoImpressoesTag); }

QCoro::Task<> HistoricoImpressoesModel::reimprimirAsync(int row) {
    if (m_reimprimindo || row < 0 || size_t(row) >= m_groups.size()) co_return;
    QPointer<HistoricoImpressoesModel> self(this);
    m_reimprimindo = true;
    // The group is passed by value, so a load that replaces m_groups during the print cannot
    // change what is being printed.
    QCoro::Task<ReimpressaoResultado> reimprimindo = m_reprinter->reimprimir(m_groups[size_t(row)]);
    const ReimpressaoResultado resultado = co_await std::move(reimprimindo);
    if (!self) co_return;
    // Cleared before the reload, so another card can be reprinted while the history is being read.
    m_reimprimindo = false;
    if (resultado.fim == ReimpressaoResultado::Fim::Cancelada) co_return;
    QCoro::Task<> recarregando = loadPrintingJobs();
    co_await std::move(recarregando);
    if (!self) co_return;
    detach(ImpressaoReprinter::mostrarResultado(m_services.notifier, resultado), kHistoricoImpressoesTag);
}

} // namespace pdv
