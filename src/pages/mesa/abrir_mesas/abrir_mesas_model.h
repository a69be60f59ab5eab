#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/mesa_resumida_struct.h"
#include "core/shared/domain/persistence_location.h"
#include "infrastructure/services/websocket/socket_service.h"
#include "pages/mesa/abrir_mesas/components/floating_add_table_model.h"
#include "shared/async/subscription.h"
#include "shared/cache/cached_query.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace pdv {

class Clock;
class Connectivity;
class DialogHost;
class GetCachedMesasResumidas;
class MesasSocketListener;
class Notifier;
class PendingRemoteMesaDeletionStore;
class Router;
class Scheduler;
struct ScreenServices;

/// One tile of the open-tables grid as drawn: texts and colour worked out when the list is set.
struct MesaTileRow {
    QString id;
    QString numeroMesa;
    QString legenda;   // identificacao, else clienteNome
    QString idade;     // short age of the table; empty without an opening date
    QColor cor;
    bool bloqueada = false;
};

/// The tile of a summary as of now.
[[nodiscard]] MesaTileRow mesaTileRow(const MesaResumidaStruct &mesa, const QDateTime &agora);
/// "agora", "12 min", "3 h", "2 d": the age that fits under a tile.
[[nodiscard]] QString idadeCurta(const QDateTime &desde, const QDateTime &agora);
/// Grid columns for the window width: 4 below 767, 10 below 991, 12 from there.
[[nodiscard]] int colunasMesas(double largura);
/// The lock dialog's text, naming who holds the table and where.
[[nodiscard]] QString textoMesaBloqueada(const MesaResumidaStruct &mesa);
/// Whether the table's lock is the operator's own at this terminal (both ids known and equal).
[[nodiscard]] bool mesaBloqueadaPorMim(const MesaResumidaStruct &mesa, const QString &usuarioId, const QString &terminalId);
/// The six lines of the table's information dialog, ages in the long form.
[[nodiscard]] QStringList linhasInformacoesMesa(const MesaResumidaStruct &mesa, const QDateTime &agora);

/// The tiles of the open-tables grid.
class MesaTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AbrirMesasModel")
public:
    enum Role { IdRole = Qt::UserRole + 1, NumeroMesaRole, LegendaRole, IdadeRole, CorRole, BloqueadaRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<MesaTileRow> rows);
    [[nodiscard]] const std::vector<MesaTileRow> &rows() const { return m_rows; }

private:
    std::vector<MesaTileRow> m_rows;
};

/// The choices of the tables menu, by index.
enum class FloatingMesasMenuIntent { historicoImpressoes = 0, historicoVendas = 1 };

/// What the open-tables screen reaches: navigation, dialogs, time, connectivity, the cached list and the
/// table actions.
struct AbrirMesasServices {
    using Mesas = std::vector<MesaResumidaStruct>;
    using ListMesas = std::function<QCoro::Task<Mesas>()>;
    using OpenMesa = std::function<QCoro::Task<TryBaseOutputStruct>(QString vendaId, UsuarioPdvEntityStruct usuario)>;
    using AddMesa = std::function<QCoro::Task<TryModifyVendaOutputStruct>(UsuarioPdvEntityStruct usuario,
                                                                          QString numeroMesa, QStringList abertas)>;

    Router &router;
    DialogHost &dialogs;
    Notifier &notifier;
    Scheduler &scheduler;
    const Clock &clock;
    Connectivity &connectivity;
    std::shared_ptr<GetCachedMesasResumidas> mesasCache;
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendingDeletions;
    /// Where the tables live now; asked at each reload.
    std::function<PersistenceLocation()> location;
    /// Whether this terminal shares its tables (the badge's form).
    std::function<bool()> compartilharMesas;
    ListMesas listMesas;
    OpenMesa openMesa;
    AddMesa addMesa;
    /// This terminal's id, as its locks name it; empty when unknown.
    std::function<QString()> terminalId;
    /// Where the table-sharing socket stands: the badge tells it and its return reloads the list; none on a
    /// terminal that runs without it.
    std::function<std::shared_ptr<const ValueNotifier<SocketLink>>()> socketCompartilhador;
};

/// The screen's services over the app's: the real table actions, cache and pending deletions of the open
/// database, and the process's connectivity service. Fails while no database is open.
[[nodiscard]] AbrirMesasServices abrirMesasServices(Router &router, const ScreenServices &services);

/// State and actions of AbrirMesasWidget.qml: the open tables as a grid kept current by the cached list
/// and the table events, opening a table, adding one and the tables menu.
class AbrirMesasModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route AbrirMesas")
    Q_PROPERTY(pdv::MesaTileListModel *mesas READ mesas CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool listaVazia READ listaVazia NOTIFY stateChanged)
    Q_PROPERTY(bool semConexao READ semConexao NOTIFY stateChanged)
    Q_PROPERTY(bool retrying READ retrying NOTIFY stateChanged)
    Q_PROPERTY(bool mesasSincronizadas READ mesasSincronizadas NOTIFY stateChanged)
    Q_PROPERTY(bool compartilhando READ compartilhando NOTIFY stateChanged)
    Q_PROPERTY(bool conexaoRecusada READ conexaoRecusada NOTIFY stateChanged)
    Q_PROPERTY(QString nomeOperador READ nomeOperador CONSTANT)
    Q_PROPERTY(pdv::FloatingAddTableModel *painelNovaMesa READ painelNovaMesa NOTIFY painelNovaMesaChanged)
public:
    static constexpr std::chrono::milliseconds retryMinimo{650};

    AbrirMesasModel(AbrirMesasServices services, UsuarioPdvParams params, QObject *parent = nullptr);
    ~AbrirMesasModel() override;

    [[nodiscard]] MesaTileListModel *mesas() const { return m_tiles; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool listaVazia() const { return m_listaVazia; }
    [[nodiscard]] bool semConexao() const { return m_semConexao; }
    [[nodiscard]] bool retrying() const { return m_retrying; }
    /// The list as the server has it and its socket connected, so that what changes shows as it happens.
    [[nodiscard]] bool mesasSincronizadas() const;
    [[nodiscard]] bool compartilhando() const;
    /// The server refused the socket's token even after a new login: the badge says so until the next one.
    [[nodiscard]] bool conexaoRecusada() const { return m_socket && m_link == SocketLink::refused; }
    [[nodiscard]] QString nomeOperador() const;
    [[nodiscard]] FloatingAddTableModel *painelNovaMesa() const { return m_painel; }
    [[nodiscard]] const std::vector<MesaResumidaStruct> &mesasMostradas() const { return m_lista; }
    [[nodiscard]] bool reloadOnReconnect() const { return m_reloadOnReconnect; }

    /// After the first frame: the first reload, then the table events.
    Q_INVOKABLE void start();
    /// The grid pulled down.
    Q_INVOKABLE void recarregar();
    /// The offline notice's button; nothing while retrying or reloading.
    Q_INVOKABLE void tentarNovamente();
    Q_INVOKABLE void abrirMesa(int row);
    Q_INVOKABLE void informacoes(int row);
    /// A fresh add-table panel over the numbers shown; the view opens its sheet on painelNovaMesaChanged.
    Q_INVOKABLE void abrirPainelNovaMesa();
    /// The tables menu's intent (its index); anything else does nothing.
    Q_INVOKABLE void menuEscolhido(const QVariant &intent);
    Q_INVOKABLE void voltar();
    Q_INVOKABLE static int colunas(double largura) { return colunasMesas(largura); }

    /// Subscribes the list anew; ignored while a reload waits for its first emission.
    [[nodiscard]] QCoro::Task<> reloadMesas(bool forceRefresh = false, bool fromRetry = false);
    [[nodiscard]] QCoro::Task<> tentarNovamenteAsync();
    [[nodiscard]] QCoro::Task<> abrirMesaAsync(int row);
    [[nodiscard]] QCoro::Task<> informacoesAsync(int row);
    /// Starts the table events once.
    void initWsListenner();

signals:
    void stateChanged();
    void painelNovaMesaChanged();

private:
    using Mesas = std::vector<MesaResumidaStruct>;

    void onEmission(const CachedQueryResult<Mesas> &result, bool fromRetry);
    void onStreamError(const std::exception_ptr &error, bool fromRetry);
    void onConnectivity(bool online);
    void onSocketLink(SocketLink link);
    [[nodiscard]] QCoro::Task<> showList(Mesas mesas, quint64 seq);
    [[nodiscard]] QCoro::Task<> applyEvent(Mesas mesas, bool shouldSyncCache, quint64 seq);
    [[nodiscard]] QCoro::Task<> stopRetryingWithMinDuration();
    void setList(Mesas mesas);
    void setRetrying(bool retrying);
    void setMesasSynced(bool synced);
    void setLoading(bool loading);
    void setSemConexao(bool shown);
    [[nodiscard]] bool bloqueadaPorMim(const MesaResumidaStruct &mesa) const;

    AbrirMesasServices m_services;
    UsuarioPdvParams m_params;
    MesaTileListModel *m_tiles;
    FloatingAddTableModel *m_painel = nullptr;
    std::unique_ptr<MesasSocketListener> m_eventos;
    Subscription m_conectividade;
    std::shared_ptr<const ValueNotifier<SocketLink>> m_socket;
    Subscription m_socketLink;
    SocketLink m_link = SocketLink::idle;
    Mesas m_lista;
    PersistenceLocation m_location = PersistenceLocation::local;
    bool m_loading = false;
    bool m_listaVazia = false;
    bool m_reloadInProgress = false;
    bool m_awaitingFirst = true;
    bool m_semConexao = false;
    bool m_reloadOnReconnect = false;
    bool m_retrying = false;
    qint64 m_retryStartMs = 0;
    bool m_sincronizadas = false;
    bool m_listenerStarted = false;
    bool m_abrindo = false;
    quint64 m_watch = 0;     // emissions of an earlier watch are dropped
    quint64 m_seq = 0;       // order of the lists handed in (emissions and events)
    quint64 m_shownSeq = 0;  // a list that arrives after a newer one was shown is dropped
};

} // namespace pdv
