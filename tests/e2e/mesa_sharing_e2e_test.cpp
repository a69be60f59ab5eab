// Two terminals on the loopback back office's table-sharing server: A acts through the server's REST
// routes, B listens on its socket with the real event register, screen listener, cached table list and
// pending deletions over its own SQLite file.
#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/listeners/cleanup_closed_mesa_cache_listener.h"
#include "core/mesa/application/listeners/cleanup_pending_remote_mesa_deletion_listener.h"
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "core/mesa/application/socket/mesas_socket_listener.h"
#include "core/mesa/domain/events/mesa_events.h"
#include "core/shared/cache/make_cache_store.h"
#include "database/local_db/app_database.h"
#include "database/local_db/cache_dao.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::BackOfficePeer;

// Base of each REST call A makes: the bare route opens a table, the id after it deletes one,
// "/lock" after the id locks or unlocks it, and "/resumo" gives the list the forced watch reads.
const QString kMesas = QStringLiteral("/compartilhador/api/v1/mesas");
// The tables A opens, each by the sale id a terminal gives it.
const QString kMesaA1 = QStringLiteral("00000000-0000-4000-8000-000000000001");
const QString kMesaA2 = QStringLiteral("00000000-0000-4000-8000-000000000002");
const QString kMesaA3 = QStringLiteral("00000000-0000-4000-8000-000000000003");
const QString kMesaA4 = QStringLiteral("00000000-0000-4000-8000-000000000004");
const QString kMesaA5 = QStringLiteral("00000000-0000-4000-8000-000000000005");
// The key emCache reads B's stored list by. Its "e1" is the id that SetUp's empresa lambda
// returns, so the two change together; with another key emCache finds no entry and returns an
// empty list.
const QString kChaveResumidas = QStringLiteral("mesas_resumidas:v1:empresa:e1:remote");

// A's tables: opened by Ana at 18:00.
test::MesaAutoria ana() {
    test::MesaAutoria quem;
    quem.usuarioId = QStringLiteral("u-ana");
    quem.terminalId = QStringLiteral("term-a");
    quem.quando = QStringLiteral("2026-03-10T18:00:00.000Z");
    return quem;
}

// The user and terminal ids match those in ana(), so the lock comes from whoever opened the table.
// bloqueioSemData takes this same body and erases dataBloqueio from its copy.
Json bloqueio() {
    return Json{{"usuarioId", "u-ana"},       {"usuarioNome", "Ana"},          {"terminalId", "term-a"},
                {"codigoTerminal", "T01"},    {"nomeTerminal", "Caixa 1"},     {"dataBloqueio", "2026-03-10T18:05:00.000Z"}};
}

// The open-tables list that B's screen shows, kept as the screen will: the listener's list turned into
// screen summaries, without the tables pending deletion, written through the cached list when asked.
struct TelaB {
    // The list before filtering: a table pending deletion stays in here while mostradas leaves it
    // out. The socket listener reads it back as the current list each time it works out the next
    // one.
    std::vector<MesaResumidaResponse> recebidas;
    // Ids in list order, with "*" after a locked one: A1 locked and A2 free give "A1*", "A2".
    QStringList mostradas;
    std::shared_ptr<GetCachedMesasResumidas> cache;
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes;

    // The tables come by value because the coroutine can still be running after define has
    // returned. It holds only a pointer to the screen, so the screen has to outlive it.
    static QCoro::Task<> mostra(TelaB *tela, std::vector<MesaResumidaStruct> mesas, bool sync) {
        const std::function<QString(const MesaResumidaStruct &)> idDe = [](const MesaResumidaStruct &m) { return m.id(); };
        const std::vector<MesaResumidaStruct> visiveis = co_await tela->pendentes->filterVisible(std::move(mesas), idDe);
        // Cleared only after the filter has been awaited, and refilled with no suspension in
        // between, so a polling test never sees a half-built list.
        tela->mostradas.clear();
        for (const MesaResumidaStruct &m : visiveis) tela->mostradas << m.id() + (m.bloqueada() ? QStringLiteral("*") : QString());
        // The filtered list is what gets stored, so a write with sync on also takes the tables
        // pending deletion out of the cached list.
        if (sync) co_await tela->cache->writeThrough(visiveis);
    }
    // recebidas is replaced at once, before the detached work starts, so an event that arrives
    // while the filter still runs builds on this list and not on the one before it.
    void define(std::vector<MesaResumidaResponse> mesas, bool sync) {
        recebidas = mesas;
        std::vector<MesaResumidaStruct> structs;
        for (const MesaResumidaResponse &m : mesas) structs.push_back(m.toStruct());
        detach(mostra(this, std::move(structs), sync), QStringLiteral("TELA B"));
    }
};

// Url and token are taken by value because this is a coroutine: references to a caller's
// temporaries could dangle once it is suspended.
QCoro::Task<std::vector<MesaResumidaStruct>> resumoDoServidor(QString url, QString token) {
    const test::HttpAnswer answer =
        test::httpExchange("GET", url, {}, test::BackOfficeSession{token, {}}.asTerminal());
    const Json json = parseOutsideJson(answer.body.toStdString());
    // An error has to leave as an exception: returned as a list, a refused request would look like
    // a server with no tables open.
    if (answer.status != 200 || !json.is_array()) throw std::runtime_error("resumo indisponível");
    std::vector<MesaResumidaStruct> mesas;
    for (const Json &item : json) mesas.push_back(MesaResumidaResponse::fromJson(item).toStruct());
    co_return mesas;
}

class MesaSharingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());

        dbB = std::make_shared<AppDatabase>(sql::Database::fileFactory(dir.filePath(QStringLiteral("b.db"))), clock);
        // Run to its end here, since the cached list and the pending deletions both work over this
        // database.
        test::runTask(dbB->open());
        const std::shared_ptr<CacheStore> store = makeFollowingCacheStore(std::make_shared<test::FixedDatabaseSource>(dbB));
        const auto empresa = [] { return QStringLiteral("e1"); };
        tela.cache = std::make_shared<GetCachedMesasResumidas>(store, clock, empresa);
        tela.pendentes = std::make_shared<PendingRemoteMesaDeletionStore>(store, clock, empresa,
                                                                          [] { return QStringLiteral("term-b"); });
        limpaCache = std::make_unique<CleanupClosedMesaCacheListener>([this] { return tela.cache; });
        limpaPendentes = std::make_unique<CleanupPendingRemoteMesaDeletionListener>([this] { return tela.pendentes; });
        limpaCache->listen();
        limpaPendentes->listen();
        // Counted by table id, so the test can tell a closure delivered twice from one that never
        // came.
        fechadas = AppEventBus::on<MesaClosed>().listen(
            [this](const std::shared_ptr<const MesaClosed> &e) { ++fechamentos[e->mesaId]; });

        // A's socket is left out of registro: both terminals share this process and its event bus,
        // so A's events would otherwise be counted as B's. Its own count of MESA_CLOSED shows when
        // the server has announced a deletion.
        socketA = conecta();
        socketA->on(QStringLiteral("MESA_CLOSED"), [this](const Json &) { ++fechamentosVistosPorA; });
        socketB = conecta();
        registro.registerOn(*socketB);
        // Registered a second time on purpose: the test expects one MesaClosed for kMesaA2, so a
        // repeated registration must not deliver events twice.
        registro.registerOn(*socketB);
        // Both have to be on line before the test acts, since a table opened earlier would be
        // announced to nobody.
        ASSERT_TRUE(test::waitUntil([this] { return socketA->connected() && socketB->connected(); }, 30'000));
        listener.listen([this] { return tela.recebidas; },
                        [this](std::vector<MesaResumidaResponse> mesas, bool sync) { tela.define(std::move(mesas), sync); });
    }
    // GoogleTest runs this even when SetUp skipped or stopped at a failed assertion, so the
    // sockets and the database may still be null.
    void TearDown() override {
        listener.dispose();
        if (socketB) registro.dispose(*socketB);
        socketA.reset();
        socketB.reset();
        // Deletions left to deleteLater wait for an event loop; this carries them out now, while
        // the fixture's members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dbB) dbB->close();
    }

    std::unique_ptr<SocketIoClient> conecta() {
        SocketIoOptions options;
        options.path = QStringLiteral("/ws");
        // A fixed, long first delay: what A does right after the drop is surely missed by B, even on a
        // loaded machine.
        options.reconnectionDelay = 6000ms;
        options.reconnectionDelayMax = 6000ms;
        // With no jitter and the maximum equal to the first delay, each wait is 6000 ms, which
        // gives A a known time to act while B is away.
        options.randomizationFactor = 0;
        auto socket = std::make_unique<SocketIoClient>(QUrl(backOffice.url()), options, scheduler);
        // Set before connect, so that the token is there for the handshake.
        socket->setAuth(Json{{"token", (QStringLiteral("Bearer ") + session.token).toStdString()}});
        socket->connect();
        return socket;
    }

    // A's actions on the server.
    void abre(const QString &id, const QString &numero) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // to its next check.
        ASSERT_EQ(backOffice.call("POST", kMesas, test::vendaMesaCompartilhada(id, numero, ana()), session.asTerminal()).status, 201);
    }
    void bloqueia(const QString &id) {
        ASSERT_EQ(backOffice.call("POST", kMesas + u'/' + id + QStringLiteral("/lock"), bloqueio(), session.asTerminal()).status, 201);
    }
    // A lock event without its date: no request of the contract makes one, so the server is told to push it.
    void bloqueioSemData(const QString &id) {
        Json lock = bloqueio();
        lock.erase("dataBloqueio");
        ASSERT_TRUE(backOffice.emitSocketEvent(QStringLiteral("MESA_LOCK"), Json{{"mesaId", id}, {"bloqueioInfo", lock}}));
    }
    void exclui(const QString &id) {
        ASSERT_EQ(backOffice.call("DELETE", kMesas + u'/' + id, QByteArray(), session.asTerminal()).status, 204);
    }

    // Compares the whole list, order and "*" marks included. It has to wait because define returns
    // before the filter has finished.
    bool mostra(const QStringList &ids) {
        return test::waitUntil([&] { return tela.mostradas == ids; }, 20'000);
    }
    // B's cached list: each table's id, with "*" when it is stored as "bloqueada":"true".
    QStringList emCache() {
        // Read straight from B's database, past GetCachedMesasResumidas, so the check sees what
        // was really stored.
        const std::optional<CacheEntry> entry = test::runTask(CacheDao(dbB).getByKey(kChaveResumidas));
        QStringList ids;
        if (!entry) return ids;
        const Json salvo = Json::parse(entry->jsonValue.toStdString());
        for (const Json &item : salvo.at("items")) {
            // The flag is read as text: a JSON boolean here would throw instead of comparing
            // equal. An item without the flag counts as unlocked.
            ids << item.at("id").get<QString>() + (item.value("bloqueada", std::string()) == "true" ? QStringLiteral("*") : QString());
        }
        return ids;
    }

    // Declared first, so destroyed last: the folder outlives the database whose file it holds.
    QTemporaryDir dir;
    SystemClock clock;
    QtScheduler scheduler;
    BackOfficePeer backOffice;
    test::BackOfficeSession session;
    std::shared_ptr<AppDatabase> dbB;
    TelaB tela;
    std::unique_ptr<CleanupClosedMesaCacheListener> limpaCache;
    std::unique_ptr<CleanupPendingRemoteMesaDeletionListener> limpaPendentes;
    Subscription fechadas;
    std::map<QString, int> fechamentos;
    int fechamentosVistosPorA = 0;
    std::unique_ptr<SocketIoClient> socketA;
    std::unique_ptr<SocketIoClient> socketB;
    MesaSocketIoEventRegister registro;
    MesasSocketListener listener;
};

TEST_F(MesaSharingEndToEnd, bFollowsWhatADoesAndAfterADroppedConnectionAForcedWatchBringsBackWhatItMissed) {
    abre(kMesaA1, QStringLiteral("1"));
    abre(kMesaA2, QStringLiteral("2"));
    ASSERT_TRUE(mostra({kMesaA1, kMesaA2})) << tela.mostradas.join(u',').toStdString();
    EXPECT_EQ(emCache(), (QStringList{kMesaA1, kMesaA2}));

    bloqueia(kMesaA1);
    ASSERT_TRUE(mostra({(kMesaA1 + u'*'), kMesaA2})) << tela.mostradas.join(u',').toStdString();
    EXPECT_EQ(emCache(), (QStringList{(kMesaA1 + u'*'), kMesaA2}));
    EXPECT_EQ(tela.recebidas[0].bloqueioInfo->usuarioNome, QStringLiteral("Ana"));

    // B closed kMesaA2 and waits for the server to drop it; A's deletion stands in for B's job.
    test::runTask(tela.pendentes->markPendingDeletion(kMesaA2, QStringLiteral("finalize_venda_mesa")));
    exclui(kMesaA2);
    ASSERT_TRUE(mostra({(kMesaA1 + u'*')})) << tela.mostradas.join(u',').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return emCache() == QStringList{(kMesaA1 + u'*')}; }, 20'000)) << emCache().join(u',').toStdString();
    // Nothing in the test removes the mark; the closure event did, through limpaPendentes.
    EXPECT_FALSE(test::runTask(tela.pendentes->contains(kMesaA2)));
    EXPECT_EQ(fechamentos[kMesaA2], 1);
    EXPECT_EQ(fechamentosVistosPorA, 1);

    // A lock without its date changes nothing; the next table shows that it has been read past.
    ASSERT_EQ(backOffice.call("DELETE", kMesas + u'/' + kMesaA1 + QStringLiteral("/lock"), QByteArray(), session.asTerminal()).status, 204);
    // The lock has to be gone first, or an applied dateless lock would look the same as the old
    // one.
    ASSERT_TRUE(mostra({kMesaA1}));
    bloqueioSemData(kMesaA1);
    abre(kMesaA3, QStringLiteral("3"));
    ASSERT_TRUE(mostra({kMesaA1, kMesaA3})) << tela.mostradas.join(u',').toStdString();
    EXPECT_EQ(emCache(), (QStringList{kMesaA1, kMesaA3}));

    // The server drops B; what A does meanwhile never reaches B.
    test::runTask(tela.pendentes->markPendingDeletion(kMesaA3, QStringLiteral("cancela_mesa")));
    const QStringList cacheAntes = emCache();
    ASSERT_TRUE(backOffice.dropSocket(socketB->id()));
    // A waits until B has noticed the drop; acting sooner, B could still receive the events it is
    // meant to miss.
    ASSERT_TRUE(test::waitUntil([&] { return !socketB->connected(); }, 20'000));
    abre(kMesaA4, QStringLiteral("4"));
    exclui(kMesaA1);
    // A's second closure, after kMesaA2, proves that the server announced kMesaA1's deletion. The
    // unchanged state of B below is then a missed event and not a slow one.
    ASSERT_TRUE(test::waitUntil([&] { return fechamentosVistosPorA == 2; }, 20'000));
    EXPECT_EQ(emCache(), cacheAntes);
    EXPECT_TRUE(test::runTask(tela.pendentes->contains(kMesaA3)));
    // count and not [], which would insert the missing entry.
    EXPECT_EQ(fechamentos.count(kMesaA1), 0u);

    // Back on line, the next events apply again.
    ASSERT_TRUE(test::waitUntil([&] { return socketB->connected(); }, 30'000));
    abre(kMesaA5, QStringLiteral("5"));
    // B still shows kMesaA1 and lacks kMesaA4, as reconnecting replays nothing. kMesaA3 is in
    // recebidas but hidden by its pending mark.
    ASSERT_TRUE(mostra({kMesaA1, kMesaA5})) << tela.mostradas.join(u',').toStdString();

    // A forced watch brings the server's list: kMesaA1 gone, kMesaA4 there, kMesaA3 still hidden while pending.
    const QString url = backOffice.url(kMesas + QStringLiteral("/resumo"));
    const QString token = session.token;
    std::vector<QStringList> vistos;
    test::runTask(tela.cache->watch([url, token] { return resumoDoServidor(url, token); }, true, PersistenceLocation::remote,
                                    [&](const CachedQueryResult<std::vector<MesaResumidaStruct>> &r) {
                                        QStringList ids;
                                        for (const auto &m : r.data.value_or(std::vector<MesaResumidaStruct>{})) ids << m.id();
                                        vistos.push_back(ids);
                                        // Only the server's answer reaches the screen; the result
                                        // from the cache is just recorded in vistos.
                                        if (r.data && !r.fromCache) {
                                            std::vector<MesaResumidaResponse> mesas;
                                            for (const auto &m : *r.data) mesas.push_back(MesaResumidaResponse::fromStruct(m));
                                            // No write through here: it would store the filtered
                                            // list and drop kMesaA3, while the cached list is
                                            // expected to keep the three tables the server gave.
                                            tela.define(std::move(mesas), false);
                                        }
                                    }));
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos.back(), (QStringList{kMesaA3, kMesaA4, kMesaA5}));
    ASSERT_TRUE(mostra({kMesaA4, kMesaA5})) << tela.mostradas.join(u',').toStdString();
    EXPECT_EQ(emCache(), (QStringList{kMesaA3, kMesaA4, kMesaA5}));
    // Still one: neither the reconnection nor the forced list, which lacks kMesaA2, announced its
    // closure again.
    EXPECT_EQ(fechamentos[kMesaA2], 1);
}

} // namespace
} // namespace pdv
