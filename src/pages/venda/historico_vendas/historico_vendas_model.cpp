/*
 * Shows finished and cancelled sales page by page behind a permission gate. A gate status change
 * to authorized starts the first load; filter changes run a reload that replaces the list, while
 * scrolling appends to it. A generation counter decides whether a load that finishes late may
 * still touch the list. The sales and the rows drawn from them are kept in step by index, and
 * after each successful load a watch on the same sale ids feeds new fiscal states into both.
 * Navigation out carries copies, because the screen may be gone by then.
 */
#include "pages/venda/historico_vendas/historico_vendas_model.h"

#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "app_kit/custom_functions.h"
#include "app_kit/form_field_controller.h"
#include "app_kit/text_field_controller.h"
#include "components/nota_fiscal/nota_fiscal_visual_identity.h"
#include "components/vendas_filter/vendas_filter_model.h"
#include "core/fiscal/infra/repositories/fiscal_db_repository.h"
#include "core/pdv_application/actions/venda_list_actions.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/application/use_cases/list_venda_local_use_case.h"
#include "core/venda/factories/make_list_venda_local.h"
#include "shared/helpers/read_list.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/theme/mdi_font.h"

namespace pdv {

namespace {

const QString kHistoricoTag = QStringLiteral("HISTORICO_VENDAS");
// These labels are also the filter's stored values: listVendas and escolherTipoVendaAsync compare
// against them by text, so a label must change here and not at one point of use.
const QString kTodos = QStringLiteral("Todos");
const QString kMesa = QStringLiteral("Mesa");
const QString kBalcao = QStringLiteral("Balcão");

QString tipoVendaInicial(const std::optional<TipoVenda> &tipo) {
    if (!tipo) return kTodos;
    return *tipo == TipoVenda::mesa ? kMesa : kBalcao;
}

/// The answer of a callback that has nothing left to wait for.
QCoro::Task<> nothingLeft() { co_return; }

/// Leaves the history: back to the sale screen it was opened from with that sale, else to the home page.
void navigateBackFrom(Router &router, const HistoricoVendasParams &params) {
    // The deferred callback owns copies of both values, so it needs neither the params reference
    // nor the screen that held it.
    const std::optional<VendaEntityStruct> ctx = params.vendaContext;
    const std::optional<TipoVenda> tipo = params.tipoVenda;
    navigateLater(router, [ctx, tipo](Router &r) {
        // The type the history was opened with picks the screen, not the type stored in the sale.
        // A sale with no type beside it falls through to the home page.
        if (ctx && tipo == TipoVenda::balcao) {
            r.replaceNamed(QStringLiteral("VendaBalcao"),
                           withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(ctx->ultimoResponsavel())},
                                         {QStringLiteral("existentVendaContext"), serializeParam(*ctx)},
                                         {QStringLiteral("existentVenda"), serializeParam(true)}}));
        } else if (ctx && tipo == TipoVenda::mesa) {
            r.replaceNamed(QStringLiteral("VendaMesa"),
                           withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(ctx->ultimoResponsavel())},
                                         {QStringLiteral("mesaNumber"), ctx->mesaInfo().numeroMesa()},
                                         {QStringLiteral("mesaIdFromList"), QString()},
                                         {QStringLiteral("existentMesa"), serializeParam(true)},
                                         {QStringLiteral("fromContext"), serializeParam(*ctx)}}));
        } else {
            r.replaceNamed(QStringLiteral("HomePage"));
        }
    });
}

/// The history's form of a back-office summary: the emission's fields, copied one by one.
ResumoFiscalEntityStruct resumoStructOf(const ResumoFiscalEntity &resumo) { return resumo.toStruct(); }

} // namespace

// Formats a sale once, when it is loaded, so that painting a row only reads finished texts. Only
// the fiscal status stays raw, because the watch can change it later.
HistoricoVendaRow historicoVendaRow(const VendaEntityStruct &venda, const Clock &clock) {
    HistoricoVendaRow row;
    row.vendaId = venda.id();
    row.codigoTexto = QStringLiteral("#") + venda.codigoVenda();
    row.tipoVenda = venda.tipoVenda();
    row.numeroMesa = venda.mesaInfo().numeroMesa();
    // The finalization date wins and the cancellation date stands in for it. A sale with neither
    // keeps both the date and the time text empty.
    std::optional<QDateTime> quando = venda.dataFinalizacao();
    if (!quando) quando = venda.dataCancelamento();
    if (quando) {
        const QDateTime local = quando->toLocalTime();
        row.dataTexto = dateTimeFormat(QStringLiteral("MMMEd"), local, QStringLiteral("pt"), clock);
        row.horaTexto = dateTimeFormat(QStringLiteral("Hm"), local, QStringLiteral("pt"), clock);
    }
    // The pattern groups thousands and keeps two decimals, so 1234.5 reads 1.234,50 in this
    // locale.
    row.valorTexto = formatNumber(venda.valorFinal(), FormatType::custom, std::nullopt, std::nullopt,
                                  QStringLiteral("#,##0.00"), QStringLiteral("pt_BR"));
    row.cancelada = venda.hasDataCancelamento();
    row.status = NotaFiscalVisualIdentity::resolveStatus(venda);
    return row;
}

// Maps a status to what the row draws. A sale without a note gets its own fixed look with the last
// flag on; the other statuses take icon, colour and label from the shared visual identity in its
// history variant.
HistoricoStatusNota historicoStatusNota(StatusNotaFiscal status) {
    if (status == StatusNotaFiscal::UNKOWN) {
        return {MdiFont::glyph(QStringLiteral("checkbox-blank-outline")), QColor(0xFF57636C),
                QStringLiteral("Venda sem nota fiscal emitida"), true};
    }
    const NotaFiscalVisualIdentity identity =
        NotaFiscalVisualIdentity::fromStatus(status, NotaFiscalVisualVariant::historico);
    return {identity.iconText(), identity.color, identity.label, false};
}

// ---- rows

int HistoricoVendaListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoricoVendaListModel::data(const QModelIndex &index, int role) const {
    // Rejects an invalid index, one past the end or one with a parent, so the subscript below
    // stays within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const HistoricoVendaRow &r = m_rows[size_t(index.row())];
    switch (role) {
    case VendaIdRole: return r.vendaId;
    case CodigoTextoRole: return r.codigoTexto;
    case TipoVendaRole: return r.tipoVenda;
    case NumeroMesaRole: return r.numeroMesa;
    case DataTextoRole: return r.dataTexto;
    case HoraTextoRole: return r.horaTexto;
    case ValorTextoRole: return r.valorTexto;
    case CanceladaRole: return r.cancelada;
    // The four status roles are worked out from the stored status at each read, so setStatus has
    // no derived text or colour to keep up to date.
    case StatusIconRole: return historicoStatusNota(r.status).icon;
    case StatusColorRole: return historicoStatusNota(r.status).color;
    case StatusTextoRole: return historicoStatusNota(r.status).texto;
    case StatusRiscadoRole: return historicoStatusNota(r.status).riscado;
    default: return {};
    }
}

// These names are what the QML delegates bind to; renaming one here breaks the binding without a
// compile error.
QHash<int, QByteArray> HistoricoVendaListModel::roleNames() const {
    return {{VendaIdRole, "vendaId"},       {CodigoTextoRole, "codigoTexto"}, {TipoVendaRole, "tipoVenda"},
            {NumeroMesaRole, "numeroMesa"}, {DataTextoRole, "dataTexto"},     {HoraTextoRole, "horaTexto"},
            {ValorTextoRole, "valorTexto"}, {CanceladaRole, "cancelada"},     {StatusIconRole, "statusIcon"},
            {StatusColorRole, "statusColor"}, {StatusTextoRole, "statusTexto"},
            {StatusRiscadoRole, "statusRiscado"}};
}

void HistoricoVendaListModel::reset(std::vector<HistoricoVendaRow> rows) {
    beginResetModel();
    // The sizes are compared before the move, since the old one is lost afterwards. The count
    // signal follows endResetModel, so its listeners already see the new rows.
    const bool mudou = m_rows.size() != rows.size();
    m_rows = std::move(rows);
    endResetModel();
    if (mudou) Q_EMIT countChanged();
}

void HistoricoVendaListModel::append(std::vector<HistoricoVendaRow> rows) {
    // An empty insert has no valid range: with 20 rows present it would announce 20 to 19. Ten new
    // rows announce 20 to 29.
    if (rows.empty()) return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (HistoricoVendaRow &r : rows) m_rows.push_back(std::move(r));
    endInsertRows();
    Q_EMIT countChanged();
}

void HistoricoVendaListModel::setStatus(int row, StatusNotaFiscal status) {
    // A row outside the list is ignored, and an unchanged status causes no repaint.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].status == status) return;
    m_rows[size_t(row)].status = status;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {StatusIconRole, StatusColorRole, StatusTextoRole});
}

// ---- the screen

const QString HistoricoVendasModel::searchKey = QStringLiteral("_model.textController");

// Builds the controllers and the gate but loads nothing itself; the first query waits for
// onGateStatusChanged. The gate's callbacks are filled in before the gate is made, because the
// options are moved into it.
HistoricoVendasModel::HistoricoVendasModel(HistoricoVendasServices services, HistoricoVendasParams params,
                                           QObject *parent)
    : PageModel(parent), m_services(services), m_params(std::move(params)),
      m_acesso(makeAcessoHistoricoUseCase(m_services.databases)),
      m_listVendas(makeListVendasUseCase(m_services.databases)),
      m_fiscalRepository(std::make_shared<FiscalDbRepository>(m_services.databases.appDb())),
      m_tipoVendaValue(tipoVendaInicial(m_params.tipoVenda)), m_debouncer(m_services.scheduler, kHistoricoTag) {
    m_rows = new HistoricoVendaListModel(this);
    m_textController = new TextFieldController(TextCapitalization::none, this);
    m_tipoVendaController = new FormFieldController(m_tipoVendaValue, this);

    ProtectedOptions options;
    // The callbacks share ownership of the use case instead of reaching it through this model, so
    // a check still running keeps it alive.
    const std::shared_ptr<AcessoHistoricoUseCase> acesso = m_acesso;
    options.hasPermission = [acesso](const UsuarioPdvEntity &u) { return acesso->authorize(u); };
    options.authorizeByPassword = [acesso](QString password) { return acesso->authorizeByPassword(std::move(password)); };
    options.renderType = m_params.passwordInputStrategy;

    // The password page replaces this screen, so what follows it must not need this model.
    Router &router = m_services.router;
    const HistoricoVendasParams back = m_params;
    // Resolved now, because the success callback may run when this model can no longer be asked.
    const OptionalUsuario responsavel = responsavelOriginal();
    options.onCancel = [&router, back](QObject *) {
        navigateBackFrom(router, back);
        return nothingLeft();
    };
    options.onPageSuccess = [&router, back, responsavel](UsuarioPdvEntity user, QObject *) {
        UsuarioPdvEntityStruct acesso = user.toStruct();
        // The password is dropped before the user is written into the route's query.
        acesso.setPassword(std::nullopt);
        const Router::QueryParameters query = withoutNulls({
            {QStringLiteral("tipoVenda"), serializeParam(back.tipoVenda)},
            {QStringLiteral("vendaContext"), serializeParam(back.vendaContext)},
            {QStringLiteral("usuarioPdv"), usuarioParam(responsavel)},
            {QStringLiteral("usuarioPdvAcesso"), usuarioParam(acesso)},
            {QStringLiteral("passwordInputStrategy"), QStringLiteral("page")},
        });
        // Opens this same route again, now with the user who passed in usuarioPdvAcesso.
        // responsavelAcessoAtual prefers that user, so the new screen's gate starts from them,
        // while usuarioPdv still names the original one.
        navigateLater(router, [query](Router &r) { r.replaceNamed(QStringLiteral("HistoricoVendas"), query); });
        return nothingLeft();
    };
    m_gate = new ProtectedGate(m_services.usuarios, m_services.prompter, std::move(options), responsavelAcessoAtual(),
                               this);
    connect(m_gate, &ProtectedGate::statusChanged, this, &HistoricoVendasModel::onGateStatusChanged);
}

HistoricoVendasModel::~HistoricoVendasModel() {
    // A search still waiting and the fiscal watch end with the screen.
    m_debouncer.cancelAll();
    m_watch.cancel();
    // Deleted here while this model's members still exist. Left to the QObject parent, the sheet
    // would be destroyed only after them.
    if (m_periodoSheet) delete m_periodoSheet.data();
}

// The user the screen was opened for. With a sale in the context its last responsible user counts,
// and a sale without one gives an empty user, not a missing one; usuarioPdv is read only when
// there is no sale.
OptionalUsuario HistoricoVendasModel::responsavelOriginal() const {
    if (m_params.vendaContext) {
        if (!m_params.vendaContext->hasUltimoResponsavel()) return UsuarioPdvEntityStruct{};
        return m_params.vendaContext->ultimoResponsavel();
    }
    return m_params.usuarioPdv;
}

OptionalUsuario HistoricoVendasModel::responsavelAcessoAtual() const {
    // A user who already passed the password page takes precedence over the original one.
    if (m_params.usuarioPdvAcesso) return m_params.usuarioPdvAcesso;
    return responsavelOriginal();
}

// The user the content is shown for, which can differ from the one the screen was opened with:
// once the gate has authorized someone, that user is handed on to the statement.
OptionalUsuario HistoricoVendasModel::usuarioDoConteudo() const {
    if (m_gate->status() == ProtectedGate::Status::Authorized && m_gate->currentUser()) return m_gate->currentUser();
    return responsavelAcessoAtual();
}

void HistoricoVendasModel::onGateStatusChanged() {
    // The first load waits for the gate, whether the user passed at once or typed a password.
    if (m_gate->status() != ProtectedGate::Status::Authorized || m_loadedOnce) return;
    // Set before the load starts, so a later authorization does not load the list a second time.
    m_loadedOnce = true;
    detach(reload(), kHistoricoTag);
}

// ---- loading

QCoro::Task<> HistoricoVendasModel::listVendas(bool reset, std::optional<QString> search) {
    // A reset runs even when the last page said there was nothing more; only a further page
    // depends on m_hasNext.
    if (!reset && !m_hasNext) co_return;
    if (!reset) {
        // One further page at a time: two at once would read the same offset and append the same
        // sales twice.
        if (m_isLoadingMore) co_return;
        setPaging(m_hasNext, true);
    }
    // Makes loads already running stale. If load 4 is waiting when a filter starts load 5, the
    // answer to 4 no longer matches and is dropped below.
    if (reset) ++m_generation;
    const quint64 generation = m_generation;
    // Omitted sales are not in the list but still took up places in the query. With 48 loaded and
    // 2 omitted the next page starts at 50; starting at 48 would read two places again.
    const int offset = reset ? 0 : m_loadedCount + m_omittedCount;
    std::optional<TipoVenda> tipo;
    if (m_tipoVendaValue == kBalcao) tipo = TipoVenda::balcao;
    else if (m_tipoVendaValue == kMesa) tipo = TipoVenda::mesa;
    std::optional<QDateTime> inicio;
    std::optional<QDateTime> fim;
    if (m_filtroDataAtivo) {
        inicio = m_dataInicio;
        fim = m_dataFim;
    }
    QPointer<HistoricoVendasModel> self(this);
    // Held locally so that the use case outlives the wait even if the model does not.
    const std::shared_ptr<ListVendasLocalUseCase> useCase = m_listVendas;
    // The failure is kept instead of thrown at once, because two checks come first: whether the
    // model still exists and whether this load still counts. A stale load therefore fails
    // silently.
    std::exception_ptr failure;
    std::optional<ListVendasOutputStruct> page;
    try {
        QCoro::Task<ListVendasOutputStruct> loading = vendaListVendasLocal(
            *useCase, inicio, fim, search, tipo, m_filtroConcluida, m_filtroCancelada, offset);
        page = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Must come before the generation check. A stale page that returned without clearing the flag
    // would block further pages from then on.
    if (!reset) setPaging(m_hasNext, false);
    // A reset made while this load ran owns the list now.
    if (generation != m_generation) co_return;
    if (failure) std::rethrow_exception(failure);

    std::vector<HistoricoVendaRow> rows;
    rows.reserve(page->vendas().size());
    for (const VendaEntityStruct &v : page->vendas()) rows.push_back(historicoVendaRow(v, m_services.clock));
    const int chegaram = int(page->vendas().size());
    if (reset) {
        // m_vendas and m_rows are replaced together and in the same order: abrirVenda and
        // applyResumosFiscais use a row's index for both.
        m_vendas = page->vendas();
        m_loadedCount = chegaram;
        m_omittedCount = page->omitted();
        m_rows->reset(std::move(rows));
        // A further page asked for while this reset ran counted from the old list: it is not let in.
        ++m_generation;
    } else {
        m_vendas.insert(m_vendas.end(), page->vendas().begin(), page->vendas().end());
        m_loadedCount += chegaram;
        m_omittedCount += page->omitted();
        m_rows->append(std::move(rows));
    }
    // Kept only after a load that counted, so further pages continue the search that produced the
    // list, not text typed since.
    m_lastSearch = std::move(search);
    // The omitted total has changed as well when the page left sales out, so it triggers the
    // signal even if both counts are equal.
    if (m_finalizedCount != page->finalizedCount() || m_cancelledCount != page->cancelledCount() ||
        page->omitted() > 0 || reset) {
        m_finalizedCount = page->finalizedCount();
        m_cancelledCount = page->cancelledCount();
        Q_EMIT countsChanged();
    }
    // The loading flag is passed through unchanged: a page still running when a reset finishes
    // clears it itself.
    setPaging(page->hasNext(), m_isLoadingMore);
}

QString HistoricoVendasModel::omitidosTexto() const { return omittedRowsLine(m_omittedCount, OmittedRows::Venda); }

// Loads the first page again with the current filters. Without a search argument it takes the text
// field's content. False means the load failed, with the error already shown, or the screen is
// gone.
QCoro::Task<bool> HistoricoVendasModel::reload(std::optional<QString> search) {
    if (!search) search = m_textController->text();
    QPointer<HistoricoVendasModel> self(this);
    QString falha;
    try {
        QCoro::Task<> loading = listVendas(true, std::move(search));
        co_await std::move(loading);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return false;
    if (!falha.isEmpty()) {
        showError(falha);
        co_return false;
    }
    // The list may now hold other sales, so the watch is moved to their ids.
    syncResumoFiscalWatch();
    co_return true;
}

QCoro::Task<> HistoricoVendasModel::refreshVendas(std::optional<QString> search) {
    // The result is dropped because the debounced callback returns a plain task; reload has
    // already shown an error if there was one.
    QCoro::Task<bool> loading = reload(std::move(search));
    (void)co_await std::move(loading);
}

void HistoricoVendasModel::loadMore() { detach(loadMoreAsync(), kHistoricoTag); }

QCoro::Task<> HistoricoVendasModel::loadMoreAsync() {
    if (m_isLoadingMore || !m_hasNext) co_return;
    QPointer<HistoricoVendasModel> self(this);
    QString falha;
    try {
        QCoro::Task<> loading = listVendas(false, m_lastSearch);
        co_await std::move(loading);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    if (!falha.isEmpty()) {
        showError(falha);
        co_return;
    }
    syncResumoFiscalWatch();
}

void HistoricoVendasModel::showError(const QString &message) {
    LogService::e(QStringLiteral("(%1): %2").arg(kHistoricoTag, message));
    // Detached, so the load that failed ends without waiting for the notice.
    detach(m_services.notifier.notifyUntilClosed(message, QStringLiteral("Erro"), schema::TiposDeNotificacao::error),
           kHistoricoTag);
}

void HistoricoVendasModel::setPaging(bool hasNext, bool isLoadingMore) {
    // Both flags share one signal, sent only when at least one of them really changes.
    if (m_hasNext == hasNext && m_isLoadingMore == isLoadingMore) return;
    m_hasNext = hasNext;
    m_isLoadingMore = isLoadingMore;
    Q_EMIT pagingChanged();
}

// ---- fiscal watch

void HistoricoVendasModel::syncResumoFiscalWatch() {
    QSet<QString> ids;
    for (const VendaEntityStruct &v : m_vendas) ids.insert(v.id());
    // Compared as sets, so the same sales in another order keep the running watch.
    if (ids == m_watchedIds) return;
    m_watch.cancel();
    m_watch = Subscription();
    m_watchedIds = ids;
    // With no sales the old watch is already cancelled and no new one starts.
    if (ids.isEmpty()) return;
    QPointer<HistoricoVendasModel> self(this);
    m_watch = m_fiscalRepository->watchResumoFiscalByVendaIds(ids.values())
                  .listen([self](const ResumosFiscaisPorVenda &emission) {
                      if (!self) return;
                      // A failed read leaves the summaries already shown in place.
                      if (emission.error) {
                          LogService::e(QStringLiteral("(%1): falha ao ler os resumos fiscais").arg(kHistoricoTag),
                                        emission.error);
                          return;
                      }
                      self->applyResumosFiscais(emission.resumos);
                  });
}

// Merges one emission into the loaded sales and returns whether any of them changed. The emission
// is taken as complete: a sale missing from it loses the summary it had.
bool HistoricoVendasModel::applyResumosFiscais(const QHash<QString, ResumoFiscalEntity> &resumos) {
    bool changed = false;
    for (size_t i = 0; i < m_vendas.size(); ++i) {
        VendaEntityStruct &venda = m_vendas[i];
        const auto found = resumos.constFind(venda.id());
        if (found == resumos.constEnd()) {
            if (!venda.hasResumoFiscal()) continue;
            venda.setResumoFiscal(std::nullopt);
        } else {
            ResumoFiscalEntityStruct resumo = resumoStructOf(found.value());
            // An equal summary is skipped, so a repeated emission neither repaints the row nor
            // counts as a change.
            if (venda.hasResumoFiscal() && venda.resumoFiscal() == resumo) continue;
            venda.setResumoFiscal(std::move(resumo));
        }
        changed = true;
        m_rows->setStatus(int(i), NotaFiscalVisualIdentity::resolveStatus(venda));
    }
    return changed;
}

// ---- filters

void HistoricoVendasModel::setChips(bool concluida, bool cancelada, bool falha) {
    if (m_filtroConcluida == concluida && m_filtroCancelada == cancelada && m_filtroFalha == falha) return;
    m_filtroConcluida = concluida;
    m_filtroCancelada = cancelada;
    m_filtroFalha = falha;
    Q_EMIT filtrosChanged();
}

void HistoricoVendasModel::toggleConcluida() { detach(toggleConcluidaAsync(), kHistoricoTag); }
void HistoricoVendasModel::toggleCancelada() { detach(toggleCanceladaAsync(), kHistoricoTag); }
void HistoricoVendasModel::toggleFalha() { detach(toggleFalhaAsync(), kHistoricoTag); }

QCoro::Task<> HistoricoVendasModel::toggleConcluidaAsync() {
    // Each chip turns the other two off, and a second tap turns it off too. With Cancelada on, one
    // tap here gives true, false, false and the next gives false for all three.
    setChips(!m_filtroConcluida, false, false);
    QCoro::Task<bool> loading = reload();
    (void)co_await std::move(loading);
}

QCoro::Task<> HistoricoVendasModel::toggleCanceladaAsync() {
    setChips(false, !m_filtroCancelada, false);
    QCoro::Task<bool> loading = reload();
    (void)co_await std::move(loading);
}

QCoro::Task<> HistoricoVendasModel::toggleFalhaAsync() {
    const bool selecionado = !m_filtroFalha;
    setChips(false, false, selecionado);
    if (selecionado) {
        // No query knows a failure: the list empties at once, the counts stay, and a load still running
        // is not let back in.
        ++m_generation;
        m_vendas.clear();
        m_loadedCount = 0;
        m_omittedCount = 0;
        m_rows->reset({});
        // Also stops scrolling from asking for a further page, which would otherwise fill the
        // emptied list again.
        setPaging(false, false);
        syncResumoFiscalWatch();
        co_return;
    }
    QCoro::Task<bool> loading = reload();
    (void)co_await std::move(loading);
}

void HistoricoVendasModel::escolherTipoVenda(const QString &tipo) {
    detach(escolherTipoVendaAsync(tipo), kHistoricoTag);
}

QCoro::Task<> HistoricoVendasModel::escolherTipoVendaAsync(QString tipo) {
    if (tipo != kMesa && tipo != kBalcao) tipo = kTodos;
    if (m_tipoVendaValue != tipo) {
        m_tipoVendaValue = tipo;
        Q_EMIT filtrosChanged();
    }
    // The controller mirrors m_tipoVendaValue, which is what the query reads. The list is reloaded
    // even when the same type is chosen again.
    m_tipoVendaController->setValue(tipo);
    QCoro::Task<bool> loading = reload();
    (void)co_await std::move(loading);
}

void HistoricoVendasModel::pesquisar(const QString &texto) {
    m_textController->setText(texto);
    QPointer<HistoricoVendasModel> self(this);
    // No search text is passed on, so reload reads the field when the wait ends and finds the
    // latest text.
    m_debouncer.debounce(searchKey, searchDebounce, [self]() -> QCoro::Task<> {
        if (!self) return nothingLeft();
        return self->refreshVendas();
    });
}

void HistoricoVendasModel::abrirPeriodo() {
    // One sheet at a time. The pointer is a QPointer, so it also reads as null if the sheet is
    // destroyed elsewhere.
    if (m_periodoSheet) return;
    QPointer<HistoricoVendasModel> self(this);
    // Builds the sheet's callback for one period. Each callback holds a guarded pointer and does
    // nothing once the screen is gone.
    const auto choice = [self](Periodo p) -> VendasFilterModel::Callback {
        return [self, p]() -> QCoro::Task<> {
            if (!self) return nothingLeft();
            return self->aplicarPeriodo(p);
        };
    };
    m_periodoSheet = new VendasFilterModel(choice(Periodo::Hoje), choice(Periodo::MesAtual),
                                           choice(Periodo::Ultimos7Dias), this);
    connect(m_periodoSheet, &VendasFilterModel::closeRequested, this,
            &HistoricoVendasModel::periodoSheetCloseRequested);
    Q_EMIT periodoSheetChanged();
}

void HistoricoVendasModel::periodoFechado() {
    if (!m_periodoSheet) return;
    // Deletion waits for the event loop, since this call may come from the sheet's own handling.
    // The pointer is cleared at once, so a new sheet can be opened straight away.
    m_periodoSheet->deleteLater();
    m_periodoSheet = nullptr;
    Q_EMIT periodoSheetChanged();
}

QCoro::Task<> HistoricoVendasModel::aplicarPeriodo(Periodo periodo) {
    const PeriodDateOutputStruct escolhido = periodo == Periodo::Hoje       ? getToday(m_services.clock)
                                             : periodo == Periodo::MesAtual ? getCurrentMonth(m_services.clock)
                                                                            : getLast7Days(m_services.clock);
    m_filtroDataAtivo = true;
    m_dataInicio = escolhido.initialDate();
    m_dataFim = escolhido.finalDate();
    Q_EMIT filtrosChanged();
    QPointer<HistoricoVendasModel> self(this);
    QCoro::Task<bool> loading = reload();
    const bool ok = co_await std::move(loading);
    if (!self) co_return;
    // reload has already shown the error. Throwing tells the sheet's callback that the choice
    // failed, and skips the close request so the sheet stays open.
    if (!ok) throw StateError(QStringLiteral("O período não pôde ser carregado"));
    Q_EMIT periodoSheetCloseRequested();
}

void HistoricoVendasModel::limparPeriodo() { detach(limparPeriodoAsync(), kHistoricoTag); }

QCoro::Task<> HistoricoVendasModel::limparPeriodoAsync() {
    m_filtroDataAtivo = false;
    // The dates are cleared along with the flag, so no old period is left behind it.
    m_dataInicio.reset();
    m_dataFim.reset();
    Q_EMIT filtrosChanged();
    QCoro::Task<bool> loading = reload();
    (void)co_await std::move(loading);
}

// ---- navigation

void HistoricoVendasModel::abrirVenda(int row) {
    if (row < 0 || row >= int(m_vendas.size())) return;
    // The id is passed by value, because the list may be replaced while the sale is being read.
    detach(abrirVendaAsync(m_vendas[size_t(row)].id()), kHistoricoTag);
}

QCoro::Task<> HistoricoVendasModel::abrirVendaAsync(QString vendaId) {
    // The list holds what its rows show; the statement shows the whole sale, read as it opens.
    QPointer<HistoricoVendasModel> self(this);
    const std::shared_ptr<ListVendasLocalUseCase> useCase = m_listVendas;
    std::optional<VendaEntityStruct> venda;
    QString falha;
    try {
        QCoro::Task<std::optional<VendaEntityStruct>> reading = vendaDoHistorico(*useCase, std::move(vendaId));
        venda = co_await std::move(reading);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    if (!falha.isEmpty()) {
        showError(falha);
        co_return;
    }
    // The read can succeed and still find no sale; the user is told and the history stays open.
    if (!venda) {
        showError(QStringLiteral("Venda não encontrada"));
        co_return;
    }
    TransitionInfo slide;
    slide.hasTransition = true;
    slide.transitionType = TransitionType::BottomToTop;
    slide.duration = std::chrono::milliseconds(600);
    // The sales go over as they are: written out and read back as text they cost more than reading one.
    NavigationExtra vendas{{QStringLiteral("venda"), std::any(std::move(*venda))}};
    // The sale the history was opened from goes along only if there is one, beside the sale being
    // opened.
    if (m_params.vendaContext) vendas.emplace(QStringLiteral("vendaContext"), std::any(*m_params.vendaContext));
    // The history's own parameters travel with the sale. The access user is the one the gate
    // accepted, while usuarioPdv keeps the original one.
    const Router::QueryParameters query = withoutNulls({
        {QStringLiteral("tipoVenda"), serializeParam(m_params.tipoVenda)},
        {QStringLiteral("usuarioPdv"), usuarioParam(responsavelOriginal())},
        {QStringLiteral("usuarioPdvAcesso"), usuarioParam(usuarioDoConteudo())},
        {QStringLiteral("passwordInputStrategy"), m_params.passwordInputStrategy == ProtectedRenderType::page ? QStringLiteral("page") : QStringLiteral("dialog")},
    });
    // Query, sales and transition are captured by value, so the deferred navigation does not touch
    // this model.
    navigateLater(m_services.router, [query, vendas = std::move(vendas), slide](Router &r) {
        r.replaceNamed(QStringLiteral("ExtratoVenda"), query, vendas, slide);
    });
}

void HistoricoVendasModel::voltar() { navigateBackFrom(m_services.router, m_params); }

} // namespace pdv
