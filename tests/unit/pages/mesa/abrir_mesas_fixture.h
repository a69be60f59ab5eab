/*
 * Builds an AbrirMesasModel whose surroundings the test controls, so it can be driven without a
 * screen, a network or real waiting. A test sets the answer fields (servidor, falhaBusca,
 * respostaAbrir, respostaAdicionar), makes the model with criar or abrirTela, then reads what the
 * fakes and counters recorded. The service callbacks read those same fields, so a change between
 * two steps counts from the next call. The clock is virtual, and rede advances it to carry a
 * network change past its debounce. The constructor starts the connectivity before a model exists,
 * and the destructor drops the model before disposing of it.
 */
#pragma once

// The open-tables screen without a window: the real cached list and pending deletions over a database in
// memory on virtual time, the real connectivity service over a checker the test drives, a server whose
// list and failures the test sets, and the fake router, dialogs and sheet.

#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"
#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/shared/cache/make_cache_store.h"
#include "database/local_db/app_database.h"
#include "database/local_db/cache_dao.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "infrastructure/services/connectivity_service.h"
#include "infrastructure/services/reachability_checker.h"
#include "pages/mesa/abrir_mesas/abrir_mesas_model.h"
#include "shared/async/virtual_time.h"
#include "shared/cache/cache_store.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "support/run_task.h"

#include <QFuture>
#include <QUuid>
#include <QPromise>
#include <gtest/gtest.h>
#include <qcorofuture.h>

#include <deque>
#include <memory>

namespace pdv::test {

/// A reachability source whose reports the test sends.
class MesasChecker final : public ReachabilityChecker {
public:
    bool online = true;
    QCoro::Task<bool> hasInternetAccess() override { co_return online; }
    Stream<bool> onStatusChange() override { return m_status.stream(); }
    void report(bool connected) {
        // Set before the status goes out: delivery is synchronous, so a listener that asks
        // hasInternetAccess from its callback already gets the new answer.
        online = connected;
        m_status.add(connected);
    }

private:
    StreamController<bool> m_status{Delivery::Sync};
};

/// A table summary with its three dates, minutes before now.
inline MesaResumidaStruct resumo(const QString &id, const QString &numero, const QDateTime &agora,
                                 int ultimoProdutoHaMin = 0, bool bloqueada = false) {
    MesaResumidaStruct::Fields f;
    f.id = id;
    f.numeroMesa = numero;
    f.status = QStringLiteral("em_uso");
    f.abertoPorNome = QStringLiteral("Ana Gerente");
    // Opened an hour ago and changed ten minutes ago: the tile's age and the phrases of the
    // information dialog in the tests rest on these two offsets.
    f.dataCriacao = agora.addSecs(-3600);
    f.dataUltimaModificacao = agora.addSecs(-600);
    f.dataUltimoProdutoLancado = agora.addSecs(-60 * ultimoProdutoHaMin);
    f.bloqueada = bloqueada;
    if (bloqueada) {
        // The lock names its holder and terminal but sets no ids, so it does not match the test's
        // own operator; a test of the holder's own lock fills in usuarioId and terminalId itself.
        LockRegisterStruct::Fields lock;
        lock.usuarioNome = QStringLiteral("Bruno Garçom");
        lock.nomeTerminal = QStringLiteral("Caixa 2");
        lock.dataBloqueio = agora;
        f.bloqueioInfo = LockRegisterStruct(std::move(lock));
    }
    return MesaResumidaStruct(std::move(f));
}

inline QStringList idsDe(const std::vector<MesaResumidaStruct> &mesas) {
    QStringList ids;
    for (const MesaResumidaStruct &m : mesas) ids << m.id();
    return ids;
}

class AbrirMesasFixture : public ::testing::Test {
protected:
    using Mesas = std::vector<MesaResumidaStruct>;

    QString terminalAqui = QStringLiteral("term-a");

    AbrirMesasFixture() {
        // The members declared below are already built here, so the checker and the clock exist;
        // initialize has finished before a test makes a model.
        conectividade.reset(new ConnectivityService(checker, time));
        runTask(conectividade->initialize());
    }
    ~AbrirMesasFixture() override {
        // The model was given the connectivity, so it goes first; left to member destruction, it
        // would go only after dispose.
        model.reset();
        conectividade->dispose();
    }

    std::shared_ptr<CacheStore> store() const { return makeFollowingCacheStore(fonte); }

    /// The network changes and the change holds past the connectivity's debounce: the terminal's stable state
    /// follows it.
    void rede(bool online) {
        checker->report(online);
        time->advance(online ? ConnectivityService::onlineDebounce : ConnectivityService::offlineDebounce);
    }

    AbrirMesasServices services() {
        // The lambdas capture the fixture and read empresa, remoto and socket when called, not
        // when the services are built.
        AbrirMesasServices s{router,
                             dialogs,
                             notifier,
                             *time,
                             *time,
                             *conectividade,
                             std::make_shared<GetCachedMesasResumidas>(store(), *time, [this] { return empresa; }),
                             pendentes,
                             [this] { return remoto ? PersistenceLocation::remote : PersistenceLocation::local; },
                             [this] { return remoto; },
                             {},
                             {},
                             {},
                             {},
                             [this] { return socket; }};
        s.listMesas = [this] { return buscar(); };
        s.openMesa = [this](QString id, UsuarioPdvEntityStruct usuario) { return abrir(std::move(id), std::move(usuario)); };
        s.addMesa = [this](UsuarioPdvEntityStruct usuario, QString numero, QStringList abertas) {
            return adicionar(std::move(usuario), std::move(numero), std::move(abertas));
        };
        s.terminalId = [this] { return terminalAqui; };
        return s;
    }

    AbrirMesasModel &criar() {
        UsuarioPdvEntityStruct::Fields u;
        u.id = QStringLiteral("u-ana");
        u.nome = QStringLiteral("Ana Gerente");
        model = std::make_unique<AbrirMesasModel>(services(), UsuarioPdvParams{UsuarioPdvEntityStruct(std::move(u))});
        return *model;
    }
    // The first reload after the first frame, with the table events.
    AbrirMesasModel &abrirTela() {
        criar();
        model->start();
        drainEvents();
        return *model;
    }

    QCoro::Task<Mesas> buscar() {
        // Counted before the failure, so a fetch that throws counts too.
        ++buscas;
        if (falhaBusca) throw ConnectionError(QStringLiteral("Verifique sua conexão com a internet"));
        Mesas copia = servidor;
        co_return copia;
    }
    QCoro::Task<TryBaseOutputStruct> abrir(QString id, UsuarioPdvEntityStruct) {
        aberturas << id;
        TryBaseOutputStruct out = respostaAbrir;
        co_return out;
    }
    QCoro::Task<TryModifyVendaOutputStruct> adicionar(UsuarioPdvEntityStruct, QString numero, QStringList abertas) {
        // Recorded before the hold, so a test sees the call while its answer is pending: number 5
        // with tables 12 and 7 open gives "5 | 12,7".
        adicoes << numero + QStringLiteral(" | ") + abertas.join(u',');
        // With the hold on, the test must have called liberar.start(), and the answer comes only
        // after finish(); respostaAdicionar is read after the wait, not at the call.
        if (segurarAdicao) {
            QFuture<void> liberada = liberar.future();
            co_await liberada;
        }
        TryModifyVendaOutputStruct out = respostaAdicionar;
        co_return out;
    }

    // The list cached now for the company, ageMs old.
    void cachear(const Mesas &mesas, qint64 ageMs) {
        Json json;
        GetCachedMesasResumidas::toJson(mesas, json);
        // Stamped ageMs before the virtual now, so the entry has exactly that age as long as the
        // clock stands still until the model reads it.
        runTask(store()->write(CacheWrite{mesa_cache::mesasResumidasKey(empresa), QString::fromStdString(json.dump()),
                                          mesa_cache::kSchemaVersion, time->nowMs() - ageMs, 10'000, 600'000,
                                          std::nullopt}));
    }
    QStringList cacheado() const {
        // Reads the row from the database and not through the store, so it shows what was
        // persisted, whatever the memory level holds.
        const std::optional<CacheEntry> entry = runTask(CacheDao(db).getByKey(mesa_cache::mesasResumidasKey(empresa)));
        // The marker tells a missing row apart from a cached empty list, which gives an empty
        // result.
        if (!entry) return {QStringLiteral("(nada)")};
        return idsDe(GetCachedMesasResumidas::fromJson(Json::parse(entry->jsonValue.toStdString())));
    }

    // Initializers run in declaration order, and these depend on it: db takes the time, fonte
    // takes db, and pendentes calls store(), which needs fonte.
    std::shared_ptr<VirtualTime> time =
        std::make_shared<VirtualTime>(QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00.000Z"), Qt::ISODateWithMs));
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(
        [] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); }, *time);
    std::shared_ptr<FixedDatabaseSource> fonte = std::make_shared<FixedDatabaseSource>(db);
    // A company of its own per test: the cache's memory level is the process's.
    QString empresa = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes = std::make_shared<PendingRemoteMesaDeletionStore>(
        store(), *time, [this] { return empresa; }, [] { return QStringLiteral("t1"); });
    std::shared_ptr<MesasChecker> checker = std::make_shared<MesasChecker>();
    std::unique_ptr<ConnectivityService> conectividade;
    FakeRouter router;
    FakeDialogHost dialogs;
    FakeNotifier notifier;
    bool remoto = true;
    /// The table-sharing socket's state; none: a terminal without it.
    std::shared_ptr<ValueNotifier<SocketLink>> socket;
    Mesas servidor;
    bool falhaBusca = false;
    int buscas = 0;
    QStringList aberturas;
    TryBaseOutputStruct respostaAbrir{{.success = true, .message = QStringLiteral("Sucesso ao abrir mesa")}};
    QStringList adicoes;
    TryModifyVendaOutputStruct respostaAdicionar{true, QStringLiteral("Mesa criada com sucesso")};
    bool segurarAdicao = false;
    QPromise<void> liberar;
    std::unique_ptr<AbrirMesasModel> model;
};

} // namespace pdv::test
