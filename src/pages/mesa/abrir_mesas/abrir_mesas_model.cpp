/*
 * Runs the open-tables screen: it turns table summaries into tiles and carries out opening a
 * table, adding one and the menu's choices. Lists come from two sources, the cache watch started
 * by reloadMesas and the socket events; both are numbered by m_seq, filtered for pending deletions
 * and end in setList, which replaces the list and its tiles together. Connectivity and socket
 * changes trigger further reloads and feed the notice and the badge. Coroutines and callbacks hold
 * a QPointer to the model and test it after a wait, because the screen may close meanwhile.
 */
#include "pages/mesa/abrir_mesas/abrir_mesas_model.h"

#include "app_kit/actions/mesa_add_new_mesa.h"
#include "app_kit/actions/mesa_list_mesas_resumidas.h"
#include "app_kit/actions/mesa_on_open_existent_mesa.h"
#include "app_kit/actions/venda_actions_context.h"
#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "app_kit/custom_functions.h"
#include "app_kit/nav/screen_services.h"
#include "backend/schema/util/param_serialization.h"
#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/socket/mesas_socket_listener.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/shared/application/connectivity.h"
#include "infrastructure/boot/services/init_compartilhador_socket_io.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "pages/mesa/abrir_mesas/components/floating_add_table_model.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QQmlEngine>

#include <algorithm>

namespace pdv {

namespace {

const QString kAbrirMesasTag = QStringLiteral("ABRIR_MESAS");
const QString kEventosTag = QStringLiteral("(MesaEventListenner)");

QString idDaMesa(const MesaResumidaStruct &mesa) { return mesa.id(); }

// An exception_ptr can't be inspected directly, so it is rethrown here to learn its type. A null
// pointer, meaning no exception was kept, counts as not "not found".
bool ehNotFound(const std::exception_ptr &error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const NotFoundApiError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The colour helper reads "now" from a clock; the tiles of one list share one instant.
class Instante final : public Clock {
public:
    explicit Instante(QDateTime agora) : m_agora(std::move(agora)) {}
    [[nodiscard]] QDateTime now() const override { return m_agora; }

private:
    QDateTime m_agora;
};

// A missing moment gives an empty text, so the dialog line keeps its label with nothing after it.
QString idadeLonga(const std::optional<QDateTime> &desde, const QDateTime &agora) {
    return desde ? relativeTimeText(*desde, agora) : QString();
}

} // namespace

// Integer division rounds down at each step: 59 s is "agora", 7199 s is 119 minutes and so "1 h",
// and 1500 minutes is "1 d". A table dated ahead of this terminal's clock is clamped to zero and
// also reads "agora".
QString idadeCurta(const QDateTime &desde, const QDateTime &agora) {
    const qint64 minutos = std::max<qint64>(0, desde.secsTo(agora) / 60);
    if (minutos < 1) return QStringLiteral("agora");
    if (minutos < 60) return QStringLiteral("%1 min").arg(minutos);
    if (minutos < 24 * 60) return QStringLiteral("%1 h").arg(minutos / 60);
    return QStringLiteral("%1 d").arg(minutos / (24 * 60));
}

int colunasMesas(double largura) {
    // The limits are exclusive: a width of exactly 767 already gives 10 columns, and 991 gives 12.
    if (largura < 767) return 4;
    if (largura < 991) return 10;
    return 12;
}

// The lock is copied here as the summary has it, whoever holds it; setList then clears it on the
// tile when the holder is this operator at this terminal.
MesaTileRow mesaTileRow(const MesaResumidaStruct &mesa, const QDateTime &agora) {
    MesaTileRow row;
    row.id = mesa.id();
    row.numeroMesa = mesa.numeroMesa();
    row.legenda = !mesa.identificacao().isEmpty() ? mesa.identificacao() : mesa.clienteNome();
    if (mesa.dataCriacao()) row.idade = idadeCurta(*mesa.dataCriacao(), agora);
    // A table that has no launch yet counts from now: grey.
    const Instante relogio(agora);
    row.cor = getCorMesaPorTempo(mesa.dataUltimoProdutoLancado().value_or(agora), relogio);
    row.bloqueada = mesa.bloqueada();
    return row;
}

QString textoMesaBloqueada(const MesaResumidaStruct &mesa) {
    return QStringLiteral("O usuário ") + mesa.bloqueioInfo().usuarioNome() +
           QStringLiteral(" está com a mesa aberta neste momento no terminal ") + mesa.bloqueioInfo().nomeTerminal() +
           QStringLiteral(".");
}

bool mesaBloqueadaPorMim(const MesaResumidaStruct &mesa, const QString &usuarioId, const QString &terminalId) {
    // Without this test an unknown operator or terminal, both empty, would match a lock whose own
    // ids are empty and pass for its holder.
    if (usuarioId.isEmpty() || terminalId.isEmpty()) return false;
    const LockRegisterStruct &trava = mesa.bloqueioInfo();
    return trava.usuarioId() == usuarioId && trava.terminalId() == terminalId;
}

QStringList linhasInformacoesMesa(const MesaResumidaStruct &mesa, const QDateTime &agora) {
    return {QStringLiteral("Aberto por: ") + mesa.abertoPorNome(),
            QStringLiteral("Identificação: ") + mesa.identificacao(),
            QStringLiteral("Cliente: ") + mesa.clienteNome(),
            QStringLiteral("Abertura: ") + idadeLonga(mesa.dataCriacao(), agora),
            QStringLiteral("Última modificação: ") + idadeLonga(mesa.dataUltimaModificacao(), agora),
            QStringLiteral("Último produto lançado: ") + idadeLonga(mesa.dataUltimoProdutoLancado(), agora)};
}

// The list is flat, so a valid parent, which would be one of the tiles, has no children.
int MesaTileListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MesaTileListModel::data(const QModelIndex &index, int role) const {
    // Rejects an index that is out of range or has a parent before it is used to reach into
    // m_rows, where operator[] does no checking of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const MesaTileRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case IdRole: return row.id;
    case NumeroMesaRole: return row.numeroMesa;
    case LegendaRole: return row.legenda;
    case IdadeRole: return row.idade;
    case CorRole: return row.cor;
    case BloqueadaRole: return row.bloqueada;
    default: return {};
    }
}

// These names are what QML delegates bind to; changing one here means changing it in the view as
// well.
QHash<int, QByteArray> MesaTileListModel::roleNames() const {
    return {{IdRole, "mesaId"},   {NumeroMesaRole, "numeroMesa"}, {LegendaRole, "legenda"},
            {IdadeRole, "idade"}, {CorRole, "cor"},               {BloqueadaRole, "bloqueada"}};
}

// The rows are swapped between the begin and end calls, as Qt requires, so attached views drop
// what they knew of the old rows. No difference is worked out: even a change to one table resets
// the whole grid.
void MesaTileListModel::reset(std::vector<MesaTileRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

AbrirMesasServices abrirMesasServices(Router &router, const ScreenServices &s) {
    // Checked before the pointer is dereferenced below, so that a missing piece fails the building
    // of the route instead of the running screen.
    if (!s.dialogs) throw RouteBuildError(QStringLiteral("a tela de mesas precisa dos diálogos"));
    if (!s.terminal.compartilharMesas || !s.terminal.terminalId) {
        throw RouteBuildError(QStringLiteral("a tela de mesas precisa do contexto do terminal"));
    }
    // The actions capture this shared pointer and a plain pointer to the clock, not the
    // ScreenServices, so they keep the database source alive themselves. The clock, like the
    // services held by reference, must outlive the screen.
    const std::shared_ptr<const AppDatabaseSource> databases = s.databaseSource;
    const Clock *clock = &s.clock;
    // The values are positional and must follow the order of the struct's fields. The last five,
    // from listMesas to socketCompartilhador, start empty and are assigned below.
    AbrirMesasServices services{router,
                                *s.dialogs,
                                s.notifier,
                                s.scheduler,
                                s.clock,
                                s.connectivity(),
                                makeCachedMesasResumidas(databases, s.clock),
                                makePendingRemoteMesaDeletionStore(databases, s.clock),
                                &localizacaoPorAmbiente,
                                s.terminal.compartilharMesas,
                                {},
                                {},
                                {},
                                {},
                                {}};
    services.listMesas = [databases, clock] { return mesaListMesasResumidas(VendaActionsContext{databases, *clock}); };
    services.openMesa = [databases, clock](QString vendaId, UsuarioPdvEntityStruct usuario) {
        return mesaOnOpenExistentMesa(VendaActionsContext{databases, *clock}, std::move(vendaId), std::move(usuario));
    };
    services.addMesa = [databases, clock](UsuarioPdvEntityStruct usuario, QString numero, QStringList abertas) {
        return mesaAddNewMesa(VendaActionsContext{databases, *clock}, std::move(usuario), std::move(numero),
                              std::move(abertas));
    };
    services.terminalId = s.terminal.terminalId;
    services.socketCompartilhador = []() -> std::shared_ptr<const ValueNotifier<SocketLink>> {
        // Looked up when called and not when the services are built; a null result tells start()
        // to run without a socket link.
        const std::shared_ptr<const SocketService> socket = SocketRegistry::I().find(InitCompartilhadorSocketIo::key);
        if (!socket) return nullptr;
        // Its state, kept alive with the service it belongs to.
        return {socket, &socket->link()};
    };
    return services;
}

AbrirMesasModel::AbrirMesasModel(AbrirMesasServices services, UsuarioPdvParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)),
      m_tiles(new MesaTileListModel(this)), m_eventos(std::make_unique<MesasSocketListener>()) {
    // Keeps the QML engine's garbage collector from claiming the tiles; they belong to this model
    // as their QObject parent.
    QQmlEngine::setObjectOwnership(m_tiles, QQmlEngine::CppOwnership);
    QPointer<AbrirMesasModel> self(this);
    // The stable state, as the uploads and downloads follow it: the notice and the reload after a return come
    // when the terminal's sync resumes, not at the first answer of a check that may still flap.
    m_conectividade = m_services.connectivity.stableOnline().changes().listen([self](const bool &online) {
        if (self) self->onConnectivity(online);
    });
}

// A QPointer to this object is cleared only in the QObject destructor, after the members here are
// gone, so it can't guard this stretch. The subscriptions are therefore cancelled by hand, and
// raising m_watch makes the reload listener drop whatever the watch still emits.
AbrirMesasModel::~AbrirMesasModel() {
    m_conectividade.cancel();
    m_socketLink.cancel();
    ++m_watch;
    m_eventos->dispose();
}

// Read by QML as a property, so a failure to find out is answered with false and no exception
// leaves the getter.
bool AbrirMesasModel::compartilhando() const {
    try {
        return m_services.compartilharMesas && m_services.compartilharMesas();
    } catch (const std::exception &) {
        return false;
    }
}

QString AbrirMesasModel::nomeOperador() const { return m_params.usuarioPdv ? m_params.usuarioPdv->nome() : QString(); }

// Without a socket only the state of the cached list counts. With one, a fresh list still reads as
// not synchronised until the link is connected, since changes at other terminals would go unseen.
bool AbrirMesasModel::mesasSincronizadas() const {
    return m_sincronizadas && (!m_socket || m_link == SocketLink::connected);
}

// A second call asks for another reload but doesn't subscribe again: initWsListenner has its own
// flag, and an active m_socketLink ends the method early. The link's present value is read before
// listening because changes() is used only for what comes later; the signal then refreshes the
// badge properties that depend on it.
void AbrirMesasModel::start() {
    detach(reloadMesas(), kAbrirMesasTag);
    initWsListenner();
    if (m_socketLink.active() || !m_services.socketCompartilhador) return;
    m_socket = m_services.socketCompartilhador();
    if (!m_socket) return;
    m_link = m_socket->value();
    QPointer<AbrirMesasModel> self(this);
    m_socketLink = m_socket->changes().listen([self](const SocketLink &link) {
        if (self) self->onSocketLink(link);
    });
    Q_EMIT stateChanged();
}

void AbrirMesasModel::onSocketLink(SocketLink link) {
    // Worked out before m_link is overwritten, as it compares the old state with the new. Only a
    // passage into connected counts, so connected followed by connected reloads nothing.
    const bool voltou = link == SocketLink::connected && m_link != SocketLink::connected;
    m_link = link;
    Q_EMIT stateChanged();
    // What the other terminals did while the socket was away came as no event: the list is read again.
    if (voltou) detach(reloadMesas(true), kAbrirMesasTag);
}

void AbrirMesasModel::recarregar() { detach(reloadMesas(true), kAbrirMesasTag); }

void AbrirMesasModel::tentarNovamente() { detach(tentarNovamenteAsync(), kAbrirMesasTag); }

void AbrirMesasModel::abrirMesa(int row) { detach(abrirMesaAsync(row), kAbrirMesasTag); }

// If the terminal's id can't be read, it stays empty and mesaBloqueadaPorMim answers false. The
// table then remains locked to this operator, which is the cautious outcome.
bool AbrirMesasModel::bloqueadaPorMim(const MesaResumidaStruct &mesa) const {
    QString terminal;
    try {
        if (m_services.terminalId) terminal = m_services.terminalId();
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(%1): terminal desconhecido: %2").arg(kAbrirMesasTag, errorText(e)));
    }
    const QString usuario = m_params.usuarioPdv ? m_params.usuarioPdv->id() : QString();
    return mesaBloqueadaPorMim(mesa, usuario, terminal);
}

void AbrirMesasModel::informacoes(int row) { detach(informacoesAsync(row), kAbrirMesasTag); }

void AbrirMesasModel::voltar() {
    navigateLater(m_services.router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

// Like the setters below, it signals only on a real change, which spares QML from evaluating again
// all the properties that share stateChanged.
void AbrirMesasModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    Q_EMIT stateChanged();
}

void AbrirMesasModel::setSemConexao(bool shown) {
    if (m_semConexao == shown) return;
    m_semConexao = shown;
    Q_EMIT stateChanged();
}

void AbrirMesasModel::setMesasSynced(bool synced) {
    if (m_sincronizadas == synced) return;
    m_sincronizadas = synced;
    Q_EMIT stateChanged();
}

void AbrirMesasModel::setRetrying(bool retrying) {
    if (m_retrying == retrying) return;
    m_retrying = retrying;
    // Marks when the retry began; stopRetryingWithMinDuration measures from here.
    if (retrying) m_retryStartMs = m_services.clock.nowMs();
    Q_EMIT stateChanged();
}

// Keeps the retry indicator up for at least retryMinimo (650 ms): if the answer came after 200 ms
// it sleeps the other 450, and after 700 ms it ends at once. The model may be gone after the
// sleep, hence the second test.
QCoro::Task<> AbrirMesasModel::stopRetryingWithMinDuration() {
    if (!m_retrying) co_return;
    QPointer<AbrirMesasModel> self(this);
    const qint64 decorrido = m_services.clock.nowMs() - m_retryStartMs;
    if (decorrido < retryMinimo.count()) {
        QCoro::Task<> esperando = m_services.scheduler.sleep(std::chrono::milliseconds(retryMinimo.count() - decorrido));
        co_await std::move(esperando);
        if (!self) co_return;
    }
    setRetrying(false);
}

// The coroutine lasts as long as the watch does, so it is not its end that frees the next reload.
// m_reloadInProgress is cleared by the first emission or by onStreamError; from then on a new
// reload may replace a watch that is still running.
QCoro::Task<> AbrirMesasModel::reloadMesas(bool forceRefresh, bool fromRetry) {
    if (m_reloadInProgress) co_return;
    QPointer<AbrirMesasModel> self(this);
    m_reloadInProgress = true;
    m_awaitingFirst = true;
    setLoading(true);
    // The previous watch is cancelled first: whatever it still emits is dropped.
    const quint64 watch = ++m_watch;
    std::exception_ptr falha;
    try {
        // Asked inside the try, so a failure to tell the location takes the same path as a failed
        // watch. The value is kept because applyEvent needs it later.
        m_location = m_services.location();
        const GetCachedMesasResumidas::Listener listener = [self, watch,
                                                            fromRetry](const CachedQueryResult<Mesas> &result) {
            // Both tests are needed: the first for a closed screen, the second for a watch that a
            // later reload has replaced.
            if (self && self->m_watch == watch) self->onEmission(result, fromRetry);
        };
        // Held here: the screen may go while the watch still runs.
        const std::shared_ptr<GetCachedMesasResumidas> cache = m_services.mesasCache;
        QCoro::Task<> watching = cache->watch(m_services.listMesas, forceRefresh, m_location, listener);
        co_await std::move(watching);
    } catch (...) {
        falha = std::current_exception();
    }
    // A failure of a replaced watch is ignored, because the loading and progress flags now belong
    // to the newer reload.
    if (!self || self->m_watch != watch || !falha) co_return;
    onStreamError(falha, fromRetry);
}

// The first emission of a watch ends the loading state and lets other reloads start; later ones
// only update the list and its flags. Data and an error may come together, in which case the list
// is shown and still marked as not synchronised.
void AbrirMesasModel::onEmission(const CachedQueryResult<Mesas> &result, bool fromRetry) {
    if (m_awaitingFirst) {
        m_awaitingFirst = false;
        m_reloadInProgress = false;
        setLoading(false);
        if (fromRetry) detach(stopRetryingWithMinDuration(), kAbrirMesasTag);
    }
    // The number is taken now, on arrival, because showList waits for the deletion filter and may
    // finish out of turn.
    if (result.data) detach(showList(*result.data, ++m_seq), kAbrirMesasTag);
    setMesasSynced(!result.hasError && !result.isStale);
    if (result.hasError) {
        LogService::e(QStringLiteral("(%1): falha ao listar mesas").arg(kAbrirMesasTag), result.error);
        // A failure while the terminal is online is only logged, leaving the notice as it was.
        // While offline it raises the notice and remembers to reload on return.
        if (m_services.connectivity.isStableOffline()) {
            m_reloadOnReconnect = true;
            setSemConexao(true);
        }
        return;
    }
    m_reloadOnReconnect = false;
    // Data can arrive while the terminal is still offline, so a good emission alone doesn't take
    // the notice down.
    if (m_semConexao && !m_services.connectivity.isStableOffline()) setSemConexao(false);
}

// Undoes what reloadMesas set up. Were m_reloadInProgress left true, each later reload would
// return at its first line.
void AbrirMesasModel::onStreamError(const std::exception_ptr &error, bool fromRetry) {
    LogService::e(QStringLiteral("(%1): falha ao acompanhar a lista de mesas").arg(kAbrirMesasTag), error);
    setLoading(false);
    m_reloadInProgress = false;
    if (fromRetry) detach(stopRetryingWithMinDuration(), kAbrirMesasTag);
}

void AbrirMesasModel::onConnectivity(bool online) {
    if (!online) {
        setSemConexao(true);
        return;
    }
    // The notice says the terminal is offline: it goes when the terminal is online again, whether or not a
    // fetch failed meanwhile, and the list is asked for afresh in case it changed while away.
    const bool estavaSemConexao = m_semConexao || m_reloadOnReconnect;
    m_reloadOnReconnect = false;
    setSemConexao(false);
    if (estavaSemConexao) detach(reloadMesas(), kAbrirMesasTag);
}

// Hides tables whose deletion is still pending, then shows the rest unless a newer list got there
// first. If lists 4 and 5 are being filtered and 5 finishes first, m_shownSeq becomes 5 and list 4
// is dropped.
QCoro::Task<> AbrirMesasModel::showList(Mesas mesas, quint64 seq) {
    QPointer<AbrirMesasModel> self(this);
    const std::function<QString(const MesaResumidaStruct &)> idOf = &idDaMesa;
    const std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes = m_services.pendingDeletions;
    QCoro::Task<Mesas> filtrando = pendentes->filterVisible(std::move(mesas), idOf);
    Mesas visiveis = co_await std::move(filtrando);
    if (!self || seq < m_shownSeq) co_return;
    m_shownSeq = seq;
    setList(std::move(visiveis));
}

// m_lista and the tiles are replaced together, in the same order, because the row numbers QML
// sends back are used as positions in m_lista. Ages and colours are fixed at this instant and move
// on only when a list is set again.
void AbrirMesasModel::setList(Mesas mesas) {
    m_lista = std::move(mesas);
    const QDateTime agora = m_services.clock.now();
    std::vector<MesaTileRow> rows;
    rows.reserve(m_lista.size());
    for (const MesaResumidaStruct &mesa : m_lista) {
        rows.push_back(mesaTileRow(mesa, agora));
        // The red lock says another terminal has the table; this one's own lock, kept in a list read before
        // its release reached the server, would say so of a table the operator may open.
        if (rows.back().bloqueada && bloqueadaPorMim(mesa)) rows.back().bloqueada = false;
    }
    m_tiles->reset(std::move(rows));
    m_listaVazia = m_lista.empty();
    Q_EMIT stateChanged();
}

// Gives the event listener a way to read the list on screen and a way to hand back a changed one,
// converting between the structs kept here and the response type it works with. The flag is never
// lowered, so later calls do nothing.
void AbrirMesasModel::initWsListenner() {
    if (m_listenerStarted) return;
    m_listenerStarted = true;
    QPointer<AbrirMesasModel> self(this);
    const MesasSocketListener::Getter atual = [self] {
        std::vector<MesaResumidaResponse> mesas;
        if (!self) return mesas;
        mesas.reserve(self->m_lista.size());
        for (const MesaResumidaStruct &mesa : self->m_lista) mesas.push_back(MesaResumidaResponse::fromStruct(mesa));
        return mesas;
    };
    const MesasSocketListener::Setter novo = [self](std::vector<MesaResumidaResponse> mesas, bool shouldSyncCache) {
        if (!self) return;
        Mesas structs;
        structs.reserve(mesas.size());
        for (const MesaResumidaResponse &mesa : mesas) structs.push_back(mesa.toStruct());
        // Events draw their number from the same counter as cache emissions, so the newer of the
        // two wins whichever is filtered first.
        detach(self->applyEvent(std::move(structs), shouldSyncCache, ++self->m_seq), kEventosTag);
    };
    m_eventos->listen(atual, novo);
}

// Follows the same path as showList and then, when asked to, writes the result to the cache. An
// event overtaken by a newer list is dropped whole, so it is not written either.
QCoro::Task<> AbrirMesasModel::applyEvent(Mesas mesas, bool shouldSyncCache, quint64 seq) {
    QPointer<AbrirMesasModel> self(this);
    const std::function<QString(const MesaResumidaStruct &)> idOf = &idDaMesa;
    const std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes = m_services.pendingDeletions;
    QCoro::Task<Mesas> filtrando = pendentes->filterVisible(std::move(mesas), idOf);
    Mesas visiveis = co_await std::move(filtrando);
    if (!self || seq < m_shownSeq) co_return;
    m_shownSeq = seq;
    // Passed as a copy, because the same list is moved into the cache below.
    setList(visiveis);
    // Only a list of remote tables is written back. m_location is tested after the wait, so it is
    // the location of the latest reload that counts.
    if (!shouldSyncCache || m_location != PersistenceLocation::remote) co_return;
    // The cache outlives the screen: the write goes on even if the operator leaves meanwhile.
    const std::shared_ptr<GetCachedMesasResumidas> cache = m_services.mesasCache;
    QCoro::Task<> gravando = cache->writeThrough(std::move(visiveis));
    co_await std::move(gravando);
}

QCoro::Task<> AbrirMesasModel::tentarNovamenteAsync() {
    // The reload test matters as much as the retry one: reloadMesas would return at once, and the
    // indicator raised below would be left to no emission of its own. Otherwise onEmission or
    // onStreamError takes it down.
    if (m_retrying || m_reloadInProgress) co_return;
    setRetrying(true);
    QCoro::Task<> recarregando = reloadMesas(true, true);
    co_await std::move(recarregando);
}

QCoro::Task<> AbrirMesasModel::abrirMesaAsync(int row) {
    // m_abrindo makes a second tap do nothing while the first is being answered. The range test
    // covers a row tapped just before the list got shorter.
    if (m_abrindo || row < 0 || size_t(row) >= m_lista.size()) co_return;
    QPointer<AbrirMesasModel> self(this);
    // A copy, since an event or a reload may replace m_lista during the waits below.
    const MesaResumidaStruct mesa = m_lista[size_t(row)];
    // The holder itself (this operator at this terminal) may open its table again: a release that never
    // reached the server must not keep it out for good.
    if (mesa.bloqueada() && !bloqueadaPorMim(mesa)) {
        const DialogAction ok = [](DialogCloser close) -> QCoro::Task<> {
            close();
            co_return;
        };
        QCoro::Task<> avisando =
            m_services.dialogs.error(textoMesaBloqueada(mesa), QStringLiteral("Erro ao abrir mesa"), ok);
        co_await std::move(avisando);
        co_return;
    }
    m_abrindo = true;
    setLoading(true);
    const UsuarioPdvEntityStruct usuario = m_params.usuarioPdv.value_or(UsuarioPdvEntityStruct());
    QCoro::Task<TryBaseOutputStruct> abrindo = m_services.openMesa(mesa.id(), usuario);
    const TryBaseOutputStruct resultado = co_await std::move(abrindo);
    if (!self) co_return;
    // Both flags come down before the result is looked at, so the operator can pick another table
    // while a failure notice is open.
    m_abrindo = false;
    setLoading(false);
    if (resultado.success()) {
        // An id or number the summary doesn't have goes in as nullopt, not as an empty text. The
        // values come from the copy made at the tap, not from the list as it is now.
        const Router::QueryParameters query = withoutNulls({
            {QStringLiteral("usuarioPdv"), usuarioParam(m_params.usuarioPdv)},
            {QStringLiteral("mesaIdFromList"), mesa.hasId() ? std::optional<QString>(mesa.id()) : std::nullopt},
            {QStringLiteral("existentMesa"), QStringLiteral("true")},
            {QStringLiteral("mesaNumber"),
             mesa.hasNumeroMesa() ? std::optional<QString>(mesa.numeroMesa()) : std::nullopt},
        });
        navigateLater(m_services.router, [query](Router &r) { r.replaceNamed(QStringLiteral("VendaMesa"), query); });
        co_return;
    }
    // A table that no longer exists means the list on screen is out of date, so a forced reload
    // follows the notice. Other failures show the action's own message and leave the list alone.
    if (ehNotFound(resultado.error())) {
        QCoro::Task<> avisando = m_services.notifier.notifyUntilClosed(
            QStringLiteral("Esta mesa pode ter sido finalizada em outro terminal. Atualizando automaticamente a lista "
                           "de mesas abertas..."),
            QStringLiteral("Mesa não encontrada"), schema::TiposDeNotificacao::warn);
        co_await std::move(avisando);
        if (!self) co_return;
        QCoro::Task<> recarregando = reloadMesas(true);
        co_await std::move(recarregando);
        co_return;
    }
    QCoro::Task<> avisando = m_services.notifier.notifyUntilClosed(resultado.message(), QStringLiteral("Erro ao abrir mesa"),
                                                                   schema::TiposDeNotificacao::error);
    co_await std::move(avisando);
}

QCoro::Task<> AbrirMesasModel::informacoesAsync(int row) {
    if (row < 0 || size_t(row) >= m_lista.size()) co_return;
    // The lines are made before the wait, so the dialog keeps its text even if the list changes
    // behind it.
    const QStringList linhas = linhasInformacoesMesa(m_lista[size_t(row)], m_services.clock.now());
    QCoro::Task<> mostrando = m_services.dialogs.informational(QStringLiteral("Informações sobre a mesa"), linhas, true);
    co_await std::move(mostrando);
}

// Each call makes a new panel with the table numbers as they are now; later changes to the list
// don't reach it. The old panel is released only after the signal, and through deleteLater, so
// that QML can move its bindings to the new one first.
void AbrirMesasModel::abrirPainelNovaMesa() {
    QStringList numeros;
    for (const MesaResumidaStruct &mesa : m_lista) numeros << mesa.numeroMesa();
    FloatingAddTableModel *anterior = m_painel;
    m_painel = new FloatingAddTableModel(m_services.router, m_services.notifier, m_services.addMesa,
                                         m_params.usuarioPdv.value_or(UsuarioPdvEntityStruct()), std::move(numeros),
                                         this);
    QQmlEngine::setObjectOwnership(m_painel, QQmlEngine::CppOwnership);
    Q_EMIT painelNovaMesaChanged();
    if (anterior) anterior->deleteLater();
}

void AbrirMesasModel::menuEscolhido(const QVariant &intent) {
    bool ok = false;
    const int valor = intent.toInt(&ok);
    // Only what converts to an integer goes on: a cancelled menu's undefined stops here, while a
    // text such as "1" would pass. Integers that match no choice end in the default case.
    if (!intent.isValid() || !ok) return;
    switch (valor) {
    case int(FloatingMesasMenuIntent::historicoImpressoes):
        openHistoricoImpressoes(m_services.router, TipoVenda::mesa, m_params.usuarioPdv);
        break;
    case int(FloatingMesasMenuIntent::historicoVendas): {
        const Router::QueryParameters query = withoutNulls({
            {QStringLiteral("tipoVenda"), serializeParam(TipoVenda::mesa)},
            {QStringLiteral("usuarioPdv"), usuarioParam(m_params.usuarioPdv)},
            {QStringLiteral("passwordInputStrategy"), QStringLiteral("dialog")},
        });
        m_services.router.goNamed(QStringLiteral("HistoricoVendas"), query, {}, NavigationMode::Push);
        break;
    }
    default: break;
    }
}

} // namespace pdv
