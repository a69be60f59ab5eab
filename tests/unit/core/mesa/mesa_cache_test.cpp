/*
 * Tests the cached table summaries, the cached sale of one table and the list of pending remote
 * deletions on an in-memory database under virtual time. The fixture builds a new cache object per
 * request, so what carries over between calls sits in the shared memory level and in the
 * cache_entries table. Tests write through the store and then read the row with CacheDao, which
 * shows what was really persisted and when it was stamped. The later tests cover that shared
 * level, marks that overlap in time, and the listeners that tidy both lists when a closed table is
 * announced on the event bus.
 */
#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"
#include "core/mesa/application/cache/get_cached_venda_mesa.h"
#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/listeners/cleanup_closed_mesa_cache_listener.h"
#include "core/mesa/application/listeners/cleanup_pending_remote_mesa_deletion_listener.h"
#include "core/mesa/domain/events/mesa_events.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/shared/cache/make_cache_store.h"
#include "core/shared/cache/tovra_app_state.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "database/local_db/cache_dao.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/async_key_lock.h"
#include "shared/async/virtual_time.h"
#include "shared/cache/cache_store.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"
#include "support/run_task.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcorofuture.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// 24 × 60 × 60 × 1000 ms. The 64-bit type matters: 46 * kDiaMs is 3'974'400'000, which does not
// fit in a signed 32-bit integer.
constexpr qint64 kDiaMs = 86'400'000;
// The keys are spelled out as literals, so a change in the key layout makes the row lookups below
// come back empty.
const QString kResumidas = QStringLiteral("mesas_resumidas:v1:empresa:e1:remote");
const QString kPendentes = QStringLiteral("mesas_pending_delete:v1:empresa:e1:remote");

// Each call gives a separate, empty database, because every ":memory:" connection opens its own.
// The test that switches to a new database depends on this.
std::shared_ptr<AppDatabase> bancoEmMemoria(const Clock &clock) {
    return std::make_shared<AppDatabase>(
        [] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); }, clock);
}

// numeroMesa is what follows the first dash of the id, so "v-5" gives "5"; an id without a dash
// would give an empty number.
MesaResumidaStruct resumoDeMesa(const char *id, bool bloqueada = false) {
    MesaResumidaStruct::Fields f;
    f.id = QString::fromLatin1(id);
    f.numeroMesa = QString::fromLatin1(id).section(u'-', 1);
    f.status = QStringLiteral("em_uso");
    f.bloqueada = bloqueada;
    return MesaResumidaStruct(std::move(f));
}

QStringList idsDe(const std::vector<MesaResumidaStruct> &mesas) {
    QStringList ids;
    for (const auto &m : mesas) ids << m.id();
    return ids;
}

// What a fetch was asked and answers.
struct Servidor {
    int chamadas = 0;
    // The second table is locked so that a stored true can be checked as well as the ids.
    std::vector<MesaResumidaStruct> mesas{resumoDeMesa("v-1"), resumoDeMesa("v-2", true)};
    bool falha = false;
};

// The task keeps a reference to `servidor`, which must outlive it. The counter goes up before the
// failure is thrown, so a failed fetch is counted too, and the exception reaches whoever awaits
// the task.
QCoro::Task<std::vector<MesaResumidaStruct>> buscaEm(Servidor &servidor) {
    ++servidor.chamadas;
    if (servidor.falha) throw ConnectionError(QStringLiteral("Verifique sua conexão com a internet"));
    std::vector<MesaResumidaStruct> mesas = servidor.mesas;
    co_return mesas;
}

// One emission of a watch, reduced to what the tests compare. The field order matters because
// expectations are written positionally: ItemVisto{{"v-1", "v-2"}, true} means the ids plus
// fromCache, with the other flags false.
struct ItemVisto {
    QStringList ids;
    bool fromCache = false;
    bool isStale = false;
    bool hasError = false;
    bool operator==(const ItemVisto &) const = default;
};

// GoogleTest prints mismatching values with this operator. It has to stay in the same namespace as
// ItemVisto to be found.
std::ostream &operator<<(std::ostream &out, const ItemVisto &item) {
    return out << "{" << item.ids.join(u',').toStdString() << (item.fromCache ? " cache" : "")
               << (item.isStale ? " stale" : "") << (item.hasError ? " error" : "") << "}";
}

// One database in memory under the process's shared cache store, on virtual time, for company e1 and
// terminal t1.
class MesaCacheTest : public ::testing::Test {
protected:
    MesaCacheTest() : db(bancoEmMemoria(time)), fonte(std::make_shared<test::FixedDatabaseSource>(db)) {}

    std::shared_ptr<CacheStore> store() const { return makeFollowingCacheStore(fonte); }
    GetCachedMesasResumidas resumidas() const {
        return GetCachedMesasResumidas(store(), time, [] { return QStringLiteral("e1"); });
    }
    PendingRemoteMesaDeletionStore pendentes() const {
        return PendingRemoteMesaDeletionStore(store(), time, [] { return QStringLiteral("e1"); },
                                              [] { return QStringLiteral("t1"); });
    }

    // Reads the row directly from the table, past the memory level, so an expectation cannot be
    // met by a value that was only kept in memory. The temporary CacheDao lives until the end of
    // the full expression, hence until runTask has finished with the task.
    std::optional<CacheEntry> linha(const QString &key) const { return runTask(CacheDao(db).getByKey(key)); }
    std::size_t linhas() const { return db->connection().select(QStringLiteral("SELECT key FROM cache_entries")).size(); }
    // Writes as any other object of the process would: both levels.
    void grava(const QString &key, const QString &json, qint64 version, qint64 softMs, qint64 hardMs) const {
        // The entry is stamped with the current virtual time, so advancing the clock afterwards is
        // what ages it.
        runTask(store()->write(CacheWrite{key, json, version, time.nowMs(), softMs, hardMs, std::nullopt}));
    }

    // Runs one watch to its end and returns its emissions in order. The lambdas capture locals by
    // reference, which holds because runTask returns only once the watch is over. If the watch
    // throws, the exception leaves through here and the emissions gathered so far are lost.
    std::vector<ItemVisto> observa(Servidor &servidor, bool forcar, PersistenceLocation onde) const {
        std::vector<ItemVisto> itens;
        runTask(resumidas().watch([&servidor] { return buscaEm(servidor); }, forcar, onde,
                                  [&itens](const CachedQueryResult<std::vector<MesaResumidaStruct>> &r) {
                                      // A result without data is recorded as an empty id list, so
                                      // only the flags distinguish it from an empty answer.
                                      itens.push_back(ItemVisto{r.data ? idsDe(*r.data) : QStringList(), r.fromCache,
                                                           r.isStale, r.hasError});
                                  }));
        return itens;
    }

    // Members are built in declaration order: the database takes the clock and the source takes
    // the database. Moving `time` below `db` would hand the database a clock that does not exist
    // yet.
    VirtualTime time{QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00.000Z"), Qt::ISODateWithMs)};
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<test::FixedDatabaseSource> fonte;
};

// ---- the summary list ----

TEST_F(MesaCacheTest, withSharingOffTheSummariesComeFromOneLocalFetchAndTheCacheIsUntouched) {
    Servidor local;
    EXPECT_EQ(observa(local, true, PersistenceLocation::local), (std::vector<ItemVisto>{ItemVisto{{"v-1", "v-2"}}}));
    EXPECT_EQ(local.chamadas, 1);
    EXPECT_EQ(linhas(), 0u);

    // A local read has no cached copy to fall back on, so the connection error reaches the caller
    // and still nothing is stored.
    local.falha = true;
    EXPECT_THROW(observa(local, false, PersistenceLocation::local), ConnectionError);
    EXPECT_EQ(linhas(), 0u);
}

TEST_F(MesaCacheTest, withSharingOnTheListIsCachedUnderTheCompanysKeyAsItemsOfSerializableSummaries) {
    Servidor remoto;
    EXPECT_EQ(observa(remoto, false, PersistenceLocation::remote), (std::vector<ItemVisto>{ItemVisto{{"v-1", "v-2"}}}));
    const std::optional<CacheEntry> gravada = linha(kResumidas);
    ASSERT_TRUE(gravada);
    EXPECT_EQ(gravada->schemaVersion, 1);
    // Soft age 10 seconds, hard age 10 minutes.
    EXPECT_EQ(gravada->softTtlMs, 10'000);
    EXPECT_EQ(gravada->hardTtlMs, 600'000);
    const Json json = Json::parse(gravada->jsonValue.toStdString());
    ASSERT_EQ(json.at("items").size(), 2u);
    // The stored form keeps a boolean as the text "true", not as a JSON boolean.
    EXPECT_EQ(json.at("items")[1].at("bloqueada"), "true");
    EXPECT_EQ(json.at("items")[1].at("id"), "v-2");

    // 9 seconds is still under the 10 second soft age, so the second watch emits one cached item,
    // not stale, and the fetch count stays at 1.
    time.advance(9s);
    EXPECT_EQ(observa(remoto, false, PersistenceLocation::remote), (std::vector<ItemVisto>{ItemVisto{{"v-1", "v-2"}, true}}));
    EXPECT_EQ(remoto.chamadas, 1);
}

struct RemocaoCase {
    const char *name;
    std::optional<QString> stored; // nothing: no entry
    qint64 version;
    const char *remove;
    std::optional<QStringList> expected; // nothing: no entry left
    // Chooses the expected timestamp: the moment of the removal when true, the moment of the first
    // write when false.
    bool rewritten;
};

TEST_F(MesaCacheTest, removingATableRewritesTheStoredListOnlyWhenItHeldTheTable) {
    // The middle item has no id, so it shows up as "" in the expected lists.
    const QString lista = QStringLiteral(R"({"items":[{"id":"v-1"},{"numeroMesa":"9"},{"id":"v-2"}]})");
    const RemocaoCase cases[] = {
        {"nothing stored", std::nullopt, 1, "v-1", std::nullopt, false},
        {"another version is invalidated", lista, 2, "v-1", std::nullopt, false},
        {"a table it does not hold", lista, 1, "v-9", QStringList{"v-1", "", "v-2"}, false},
        {"a held table", lista, 1, "v-2", QStringList{"v-1", ""}, true},
        {"a summary without id counts as the empty id", lista, 1, "", QStringList{"v-1", "v-2"}, true},
    };
    for (const RemocaoCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by all cases, so the entry of the previous one has to go first;
        // otherwise "nothing stored" would find a list.
        runTask(store()->invalidate(kResumidas));
        const qint64 antes = time.nowMs();
        if (c.stored) grava(kResumidas, *c.stored, c.version, 10'000, 600'000);
        // The pause separates the write time from the removal time. Without it both timestamps
        // would be equal and the rewritten flag would prove nothing.
        time.advance(5s);
        runTask(resumidas().removeMesaById(QString::fromLatin1(c.remove)));
        const std::optional<CacheEntry> depois = linha(kResumidas);
        ASSERT_EQ(depois.has_value(), c.expected.has_value());
        // The assertion above has already compared presence, so an absent row here is the expected
        // outcome and there is nothing to decode.
        if (!depois) continue;
        QStringList ids;
        const Json salvo = Json::parse(depois->jsonValue.toStdString());
        for (const Json &item : salvo.at("items")) {
            // value() supplies "" when the key is absent, where at() would throw on the item
            // without an id.
            ids << QString::fromStdString(item.value("id", std::string()));
        }
        EXPECT_EQ(ids, *c.expected);
        EXPECT_EQ(depois->updatedAtMs, c.rewritten ? time.nowMs() : antes);
    }
}

TEST_F(MesaCacheTest, aStoredListThatDoesNotDecodeFailsTheRemovalAndIsFetchedAgainByTheWatch) {
    // The four texts fail at different depths: broken JSON, a root that is not an object, items
    // that is not a list, and an id that is not a text.
    for (const QString &texto : {QStringLiteral("{quebrado"), QStringLiteral("[1]"), QStringLiteral(R"({"items":7})"),
                                 QStringLiteral(R"({"items":[{"id":1}]})")}) {
        SCOPED_TRACE(texto.toStdString());
        grava(kResumidas, texto, 1, 10'000, 600'000);
        EXPECT_ANY_THROW(runTask(resumidas().removeMesaById(QStringLiteral("v-1"))));
        // A failed removal leaves the stored text exactly as it was.
        EXPECT_EQ(linha(kResumidas)->jsonValue, texto);
    }
    // The last undecodable text is still stored here. The watch treats it as a miss: one item
    // straight from the server, neither marked as cached nor as an error.
    Servidor remoto;
    EXPECT_EQ(observa(remoto, false, PersistenceLocation::remote), (std::vector<ItemVisto>{ItemVisto{{"v-1", "v-2"}}}));
}

TEST_F(MesaCacheTest, writeThroughStampsTheListNowWithTheQueryAges) {
    // Moves the clock away from the fixture's start, so the stamp can only match if it is taken at
    // the time of the write.
    time.advance(1h);
    runTask(resumidas().writeThrough({resumoDeMesa("v-5", true)}));
    const std::optional<CacheEntry> gravada = linha(kResumidas);
    ASSERT_TRUE(gravada);
    EXPECT_EQ(gravada->updatedAtMs, time.nowMs());
    EXPECT_EQ(gravada->softTtlMs, 10'000);
    EXPECT_EQ(gravada->hardTtlMs, 600'000);
    // Fields without a value are left out of the item instead of being written as null, and the
    // keys keep a fixed order.
    EXPECT_EQ(gravada->jsonValue,
              QStringLiteral(R"({"items":[{"id":"v-5","numeroMesa":"5","status":"em_uso","bloqueada":"true"}]})"));
}

// ---- one table's sale ----

QCoro::Task<VendaEntityStruct> vendaDoServidor(int &chamadas, QString total) {
    // `total` is taken by value so that the coroutine frame owns the text, while the counter stays
    // a reference to the test's own variable.
    ++chamadas;
    VendaEntityStruct::Fields f;
    f.id = QStringLiteral("v-1");
    f.valorTotalString = std::move(total);
    co_return VendaEntityStruct(std::move(f));
}

// Unlike the summary list, a fresh entry does not spare the fetch here. The cached sale is only a
// first answer, and the server's copy follows even when the entry is one second old.
TEST_F(MesaCacheTest, aTablesSaleIsShownFromTheCacheAndAlwaysFollowedByTheServersCopy) {
    const GetCachedVendaMesa venda(store(), time, [] { return QStringLiteral("e1"); });
    VendaEntityStruct::Fields f;
    f.id = QStringLiteral("v-1");
    f.valorTotalString = QStringLiteral("10,00");
    runTask(venda.writeThrough(VendaEntityStruct(f), QStringLiteral("v-1")));
    const QString key = QStringLiteral("mesa_full:v1:empresa:e1:mesa:v-1:remote");
    ASSERT_TRUE(linha(key));
    // 50 minutes in milliseconds.
    EXPECT_EQ(linha(key)->hardTtlMs, 3'000'000);

    time.advance(1s);
    int chamadas = 0;
    QStringList vistos;
    // Notes each emission as its total plus " cache" when it came from the cache, so the expected
    // list checks both origin and order. Both watches append to the same list, which is why it is
    // cleared between them.
    const auto anota = [&vistos](const CachedQueryResult<VendaEntityStruct> &r) {
        vistos << (r.data ? r.data->valorTotalString() : QString()) + (r.fromCache ? QStringLiteral(" cache") : QString());
    };
    runTask(venda.watch([&chamadas] { return vendaDoServidor(chamadas, QStringLiteral("12,50")); },
                        PersistenceLocation::remote, QStringLiteral("v-1"), anota));
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("10,00 cache"), QStringLiteral("12,50")}));
    EXPECT_EQ(chamadas, 1);

    // A local watch of another table gives just the fetched sale and leaves no entry under that
    // table's remote key.
    vistos.clear();
    runTask(venda.watch([&chamadas] { return vendaDoServidor(chamadas, QStringLiteral("3,00")); },
                        PersistenceLocation::local, QStringLiteral("v-9"), anota));
    EXPECT_EQ(vistos, QStringList{QStringLiteral("3,00")});
    EXPECT_FALSE(linha(QStringLiteral("mesa_full:v1:empresa:e1:mesa:v-9:remote")));
}

// ---- the pending deletions ----

QStringList descreve(const PendingRemoteMesaDeletionStore::Entries &entries, qint64 origemMs) {
    // Writes each entry as table, company, terminal, time and source, with "-" for a missing
    // source. The time is relative to origemMs, so a mark made one minute after the origin reads
    // "v-2 e1 t1 60000 finalize_venda_mesa".
    QStringList out;
    for (const auto &e : entries) {
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(e.mesaId, e.empresaId, e.terminalId)
                   .arg(e.markedAtMs - origemMs)
                   .arg(e.source.value_or(QStringLiteral("-")));
    }
    return out;
}

// v-1 is marked at 0, v-2 at 60 000 ms and v-1 again at 120 000 ms. The first v-1 entry is
// replaced, not kept beside the new one, so the list ends as v-2, v-1 with the latest time and
// source.
TEST_F(MesaCacheTest, markingAgainMovesTheTableToTheEndWithTheNewTimeAndSource) {
    const qint64 t0 = time.nowMs();
    const PendingRemoteMesaDeletionStore store = pendentes();
    runTask(store.markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
    time.advance(1min);
    runTask(store.markPendingDeletion(QStringLiteral("v-2"), QStringLiteral("finalize_venda_mesa")));
    time.advance(1min);
    runTask(store.markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("on_save_mesa_empty")));
    EXPECT_EQ(descreve(runTask(store.listEntries()), t0),
              (QStringList{QStringLiteral("v-2 e1 t1 60000 finalize_venda_mesa"),
                           QStringLiteral("v-1 e1 t1 120000 on_save_mesa_empty")}));
    const std::optional<CacheEntry> gravada = linha(kPendentes);
    ASSERT_TRUE(gravada);
    EXPECT_EQ(gravada->updatedAtMs, time.nowMs());
    // Soft age 30 days, hard age 45 days.
    EXPECT_EQ(gravada->softTtlMs, 2'592'000'000);
    EXPECT_EQ(gravada->hardTtlMs, 3'888'000'000);
    EXPECT_EQ(gravada->jsonValue,
              QStringLiteral(R"({"items":[{"mesaId":"v-2","empresaId":"e1","terminalId":"t1","markedAtMs":%1,)"
                             R"("source":"finalize_venda_mesa"},{"mesaId":"v-1","empresaId":"e1","terminalId":"t1",)"
                             R"("markedAtMs":%2,"source":"on_save_mesa_empty"}]})")
                  .arg(t0 + 60'000)
                  .arg(t0 + 120'000));
}

TEST_F(MesaCacheTest, aMarkForAnotherCompanyOrTerminalGoesUnderThatCompanysKeyAndAnEmptySourceIsLeftOut) {
    const PendingRemoteMesaDeletionStore store = pendentes();
    // The store's own company and terminal are e1 and t1; the explicit e2 and t9 take precedence
    // for the entry and for the key. The null source leaves the "source" key out altogether.
    runTask(store.markPendingDeletion(QStringLiteral("v-1"), QString(), QStringLiteral("e2"), QStringLiteral("t9")));
    EXPECT_FALSE(linha(kPendentes));
    const std::optional<CacheEntry> outra = linha(QStringLiteral("mesas_pending_delete:v1:empresa:e2:remote"));
    ASSERT_TRUE(outra);
    EXPECT_EQ(outra->jsonValue, QStringLiteral(R"({"items":[{"mesaId":"v-1","empresaId":"e2","terminalId":"t9","markedAtMs":%1}]})")
                                    .arg(time.nowMs()));
    // The lookup goes to the store's own company, e1, so a mark kept under e2 is not found.
    EXPECT_FALSE(runTask(store.contains(QStringLiteral("v-1"))));
}

// ageMs is how old the v-1 mark is when the list is read, and rewritten tells whether that read
// must have saved a shorter list.
struct IdadeCase {
    const char *name;
    qint64 ageMs;
    QStringList kept;
    bool rewritten;
};

TEST_F(MesaCacheTest, aMarkExactlyThirtyDaysOldStaysAndOneMillisecondOlderIsDroppedAndTheListRewritten) {
    const IdadeCase cases[] = {
        {"one millisecond short of 30 days", 30 * kDiaMs - 1, {"v-1", "v-2"}, false},
        {"exactly 30 days", 30 * kDiaMs, {"v-1", "v-2"}, false},
        {"one millisecond past 30 days", 30 * kDiaMs + 1, {"v-2"}, true},
    };
    for (const IdadeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so that v-1 starts from a new mark.
        runTask(store()->invalidate(kPendentes));
        const qint64 marcadaEm = time.nowMs();
        const PendingRemoteMesaDeletionStore store = pendentes();
        runTask(store.markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
        // The wait is split in two. For 30 days, v-1 ages 29 days, v-2 is marked, and one more day
        // passes. Marking v-2 also renews the row's timestamp, so at the read the row is one day
        // old and only the age of the v-1 mark is being tested.
        time.advance(std::chrono::milliseconds(c.ageMs - kDiaMs));
        runTask(store.markPendingDeletion(QStringLiteral("v-2"), QStringLiteral("cancela_mesa")));
        const qint64 escritaEm = time.nowMs();
        time.advance(std::chrono::milliseconds(kDiaMs));
        ASSERT_EQ(time.nowMs() - marcadaEm, c.ageMs);

        EXPECT_EQ(runTask(store.listMesaIds()), QSet<QString>(c.kept.cbegin(), c.kept.cend()));
        // Reading writes back only when it dropped something; otherwise the timestamp is still
        // that of the v-2 mark.
        EXPECT_EQ(linha(kPendentes)->updatedAtMs, c.rewritten ? time.nowMs() : escritaEm);
        // A new object reads the same number of entries. The origin of 0 does not matter, as only
        // the size is compared.
        EXPECT_EQ(descreve(runTask(pendentes().listEntries()), 0).size(), c.kept.size());
    }
}

TEST_F(MesaCacheTest, aListUnwrittenForFortySixDaysReadsEmptyAndIsDeleted) {
    const PendingRemoteMesaDeletionStore store = pendentes();
    runTask(store.markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
    // 46 days is past the 45-day hard age of the whole row. The row itself is deleted, whereas a
    // single mark that is too old leads to a rewritten list.
    time.advance(std::chrono::milliseconds(46 * kDiaMs));
    EXPECT_TRUE(runTask(store.listEntries()).empty());
    EXPECT_FALSE(linha(kPendentes));
}

TEST_F(MesaCacheTest, storedEntriesAreReadFromEveryFormOfTheirValuesAndUnreadableOnesAreSkipped) {
    const qint64 agora = time.nowMs();
    // One arg() call fills every %1, so "%1.9" becomes a real number with a fraction and "%1.5" a
    // text with one. The real is cut down to whole milliseconds, while the decimal text is
    // refused, as is 1e300, which is beyond a 64-bit integer.
    const QString items = QStringLiteral(R"({"items":[
        {"mesaId":"inteiro","empresaId":"e1","terminalId":"t1","markedAtMs":%1,"source":"cancela_mesa"},
        {"mesaId":"real","empresaId":"e1","terminalId":"t1","markedAtMs":%1.9},
        {"mesaId":"texto","empresaId":"e1","terminalId":"t1","markedAtMs":"%1","source":""},
        {"mesaId":42,"empresaId":"e1","terminalId":7,"markedAtMs":%1},
        {"mesaId":"texto decimal","empresaId":"e1","terminalId":"t1","markedAtMs":"%1.5"},
        {"mesaId":"sem data","empresaId":"e1","terminalId":"t1"},
        {"mesaId":"booleano","empresaId":"e1","terminalId":"t1","markedAtMs":true},
        {"mesaId":"enorme","empresaId":"e1","terminalId":"t1","markedAtMs":1e300},
        {"mesaId":null,"empresaId":"e1","terminalId":"t1","markedAtMs":%1},
        {"mesaId":{"id":"x"},"empresaId":"e1","terminalId":"t1","markedAtMs":%1},
        "v-9", 5, null]})")
                              .arg(agora);
    grava(kPendentes, items, 1, 2'592'000'000, 3'888'000'000);
    // Four of the thirteen elements survive. The numbers 42 and 7 are read as texts, and an empty
    // source counts as none, hence the "-". An unreadable element is skipped without failing the
    // rest of the list.
    EXPECT_EQ(descreve(runTask(pendentes().listEntries()), agora),
              (QStringList{QStringLiteral("inteiro e1 t1 0 cancela_mesa"), QStringLiteral("real e1 t1 0 -"),
                           QStringLiteral("texto e1 t1 0 -"), QStringLiteral("42 e1 7 0 -")}));
}

TEST_F(MesaCacheTest, aStoredListThatIsNotAnObjectFailsEveryOperationAndItemsThatAreNotAListReadEmpty) {
    // An array, broken JSON and a bare string: none of them has an object at the root.
    for (const QString &texto : {QStringLiteral("[1,2]"), QStringLiteral("{quebrado"), QStringLiteral("\"v-1\"")}) {
        SCOPED_TRACE(texto.toStdString());
        grava(kPendentes, texto, 1, 2'592'000'000, 3'888'000'000);
        const PendingRemoteMesaDeletionStore store = pendentes();
        const QString id = QStringLiteral("v-1");
        // Marking and unmarking must read the list before changing it, so they fail as well
        // instead of replacing a text they could not decode.
        EXPECT_THROW(runTask(store.markPendingDeletion(id, QStringLiteral("cancela_mesa"))), sql::RowMappingError);
        EXPECT_THROW(runTask(store.unmarkPendingDeletion(id)), sql::RowMappingError);
        EXPECT_THROW(runTask(store.contains(id)), sql::RowMappingError);
        EXPECT_THROW(runTask(store.listEntries()), sql::RowMappingError);
        EXPECT_THROW(runTask(store.listMesaIds()), sql::RowMappingError);
        EXPECT_THROW(runTask(store.filterVisible<QString>({id}, [](const QString &s) { return s; })), sql::RowMappingError);
        EXPECT_EQ(linha(kPendentes)->jsonValue, texto);
    }
    // An object with unusable items is more lenient than a wrong root: it reads as an empty list
    // and does not throw.
    grava(kPendentes, QStringLiteral(R"({"items":{"mesaId":"v-1"}})"), 1, 2'592'000'000, 3'888'000'000);
    EXPECT_TRUE(runTask(pendentes().listEntries()).empty());
}

TEST_F(MesaCacheTest, unmarkingWritesOnlyWhenTheTableWasMarked) {
    const PendingRemoteMesaDeletionStore store = pendentes();
    runTask(store.markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
    const qint64 marcadaEm = time.nowMs();
    time.advance(1min);
    // v-9 was never marked, so nothing is written and the timestamp stays a minute behind the
    // clock.
    runTask(store.unmarkPendingDeletion(QStringLiteral("v-9")));
    EXPECT_EQ(linha(kPendentes)->updatedAtMs, marcadaEm);
    runTask(store.unmarkPendingDeletion(QStringLiteral("v-1")));
    EXPECT_EQ(linha(kPendentes)->updatedAtMs, time.nowMs());
    // Removing the last mark leaves a row with an empty list; the row is not deleted.
    EXPECT_EQ(linha(kPendentes)->jsonValue, QStringLiteral(R"({"items":[]})"));
}

TEST_F(MesaCacheTest, filterVisibleKeepsTheItemsWhoseTableIsNotMarkedInTheirOrder) {
    const PendingRemoteMesaDeletionStore store = pendentes();
    const std::vector<MesaResumidaStruct> mesas{resumoDeMesa("v-1"), resumoDeMesa("v-2"), resumoDeMesa("v-3")};
    const std::function<QString(const MesaResumidaStruct &)> idDe = [](const MesaResumidaStruct &m) { return m.id(); };
    // With nothing marked, the whole list passes through unchanged.
    EXPECT_EQ(idsDe(runTask(store.filterVisible(mesas, idDe))), (QStringList{"v-1", "v-2", "v-3"}));
    runTask(store.markPendingDeletion(QStringLiteral("v-2"), QStringLiteral("cancela_mesa")));
    EXPECT_EQ(idsDe(runTask(store.filterVisible(mesas, idDe))), (QStringList{"v-1", "v-3"}));
    EXPECT_TRUE(runTask(store.contains(QStringLiteral("v-2"))));
}

// ---- one memory level for the process ----

TEST_F(MesaCacheTest, marksMadeByDifferentObjectsAllSurviveEvenAfterOneHasReadTheList) {
    // This state belongs to the process, not to the fixture, so it is reset before loading and
    // again at the end to keep it out of other tests.
    TovraAppState::markNotLoaded();
    runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(), test::windows));
    const auto tela = makePendingRemoteMesaDeletionStore(fonte, time);
    const auto casoDeUso = makePendingRemoteMesaDeletionStore(fonte, time);
    // The order is the point: `tela` reads the empty list first. If it kept a memory of its own,
    // its later mark would build on that empty list and overwrite the mark of v-1.
    EXPECT_FALSE(runTask(tela->contains(QStringLiteral("v-1"))));
    runTask(casoDeUso->markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
    runTask(tela->markPendingDeletion(QStringLiteral("v-2"), QStringLiteral("finalize_venda_mesa")));
    EXPECT_EQ(runTask(casoDeUso->listMesaIds()), (QSet<QString>{QStringLiteral("v-1"), QStringLiteral("v-2")}));
    TovraAppState::markNotLoaded();
}

// A table level that makes every read wait for the event loop, as a database off the UI thread would.
class TabelaLenta final : public CacheStore {
public:
    explicit TabelaLenta(std::shared_ptr<CacheStore> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<std::optional<CacheReadResult>> read(QString key) override {
        // The timer's lambda shares ownership of the promise. A QPromise destroyed before it
        // finishes cancels its future, so it has to live until the timer fires.
        auto vez = std::make_shared<QPromise<void>>();
        vez->start();
        QFuture<void> espera = vez->future();
        // A zero timer fires on a later turn of the event loop, so the read always suspends once
        // and gives another task the chance to run in between.
        QTimer::singleShot(0, [vez] { vez->finish(); });
        co_await espera;
        std::optional<CacheReadResult> found = co_await m_inner->read(std::move(key));
        co_return found;
    }
    // Only reads are delayed; the other operations hand back the inner store's task directly.
    QCoro::Task<> write(CacheWrite entry) override { return m_inner->write(std::move(entry)); }
    QCoro::Task<> invalidate(QString key) override { return m_inner->invalidate(std::move(key)); }
    QCoro::Task<qint64> purgeExpired(qint64 nowMs) override { return m_inner->purgeExpired(nowMs); }

private:
    std::shared_ptr<CacheStore> m_inner;
};

TEST_F(MesaCacheTest, twoMarksStartedTogetherBothSurviveWhenTheTableLevelMakesThemWait) {
    const auto memoria = std::make_shared<MemoryCacheStore>();
    const auto tabela = std::make_shared<TabelaLenta>(std::make_shared<DbCacheStore>(std::make_shared<CacheDao>(db)));
    // Every call wraps the same two levels in a new store, so the two objects share their data but
    // not their MultiLevelCacheStore.
    const auto sobre = [&] {
        return PendingRemoteMesaDeletionStore(std::make_shared<MultiLevelCacheStore>(memoria, tabela), time,
                                              [] { return QStringLiteral("e1"); }, [] { return QStringLiteral("t1"); });
    };
    const PendingRemoteMesaDeletionStore a = sobre();
    const PendingRemoteMesaDeletionStore b = sobre();
    // A QCoro task starts running when it is called, not when it is awaited. Both marks are
    // therefore under way before the first runTask. If they were not serialised per key, both
    // could read the empty list, and the later write would lose the other's mark.
    QCoro::Task<> primeira = a.markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa"));
    QCoro::Task<> segunda = b.markPendingDeletion(QStringLiteral("v-2"), QStringLiteral("cancela_mesa"));
    runTask(std::move(primeira));
    runTask(std::move(segunda));
    EXPECT_EQ(runTask(a.listMesaIds()), (QSet<QString>{QStringLiteral("v-1"), QStringLiteral("v-2")}));
    // The key must be free once both tasks are done, or the next change to this list would wait on
    // it.
    EXPECT_FALSE(mesa_cache::keyLock().held(kPendentes));
}

TEST_F(MesaCacheTest, theSharedMemoryLevelIsEmptiedWhenTheDatabaseClosesOrAnotherOneIsOpen) {
    runTask(pendentes().markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
    EXPECT_GT(sharedCacheMemoryLevel()->size(), 0);
    AppEventBus::emit(DatabaseClosedEvent());
    // Lets the event be handled before the size is checked.
    test::drainEvents();
    EXPECT_EQ(sharedCacheMemoryLevel()->size(), 0);

    // Fills the memory level again. The close event is not sent this time, so the switch of
    // database alone has to prevent a stale hit; both databases use the same key for company e1.
    runTask(pendentes().markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
    // A logout's new file: nothing of the old one may be served from memory.
    const auto novo = bancoEmMemoria(time);
    const PendingRemoteMesaDeletionStore depois(makeFollowingCacheStore(std::make_shared<test::FixedDatabaseSource>(novo)),
                                                time, [] { return QStringLiteral("e1"); }, [] { return QStringLiteral("t1"); });
    EXPECT_TRUE(runTask(depois.listEntries()).empty());
}

TEST_F(MesaCacheTest, theFactoriesRefuseWhileNoDatabaseIsOpen) {
    // A source with no database in it. The factories throw at once, before any cache object exists
    // to be used.
    const auto semBanco = std::make_shared<test::FixedDatabaseSource>();
    EXPECT_THROW((void)makeCachedMesasResumidas(semBanco, time), StateError);
    EXPECT_THROW((void)makeCachedVendaMesa(semBanco, time), StateError);
    EXPECT_THROW((void)makePendingRemoteMesaDeletionStore(semBanco, time), StateError);
}

// ---- the MesaClosed listeners ----

TEST_F(MesaCacheTest, aClosedTableLeavesTheCachedListAndThePendingListAndAFailureDoesNotStopTheListeners) {
    int tentativas = 0;
    CleanupClosedMesaCacheListener cache([&]() -> std::shared_ptr<GetCachedMesasResumidas> {
        // Only the first creation fails, so the first closed table meets a broken cache and later
        // ones a working one.
        if (++tentativas == 1) throw StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
        return std::make_shared<GetCachedMesasResumidas>(resumidas());
    });
    CleanupPendingRemoteMesaDeletionListener pendencias(
        [&] { return std::make_shared<PendingRemoteMesaDeletionStore>(pendentes()); });
    cache.listen();
    // Listening twice must not subscribe twice. A second subscription would retry the creation on
    // the first event, succeed, and remove v-1 from the list that is expected to keep it.
    cache.listen();
    pendencias.listen();
    runTask(resumidas().writeThrough({resumoDeMesa("v-1"), resumoDeMesa("v-2"), resumoDeMesa("v-3")}));
    runTask(pendentes().markPendingDeletion(QStringLiteral("v-1"), QStringLiteral("cancela_mesa")));
    runTask(pendentes().markPendingDeletion(QStringLiteral("v-2"), QStringLiteral("cancela_mesa")));

    AppEventBus::emit(MesaClosed(QStringLiteral("v-1")));
    test::drainEvents();
    // Parses the stored row anew on each call. It dereferences the row directly, which relies on
    // the writeThrough above having created it.
    const auto listaEm = [&] {
        QStringList ids;
        const Json salvo = Json::parse(linha(kResumidas)->jsonValue.toStdString());
        for (const Json &item : salvo.at("items")) {
            ids << item.at("id").get<QString>();
        }
        return ids;
    };
    // The cache listener's creation threw, so v-1 stays in the cached list. The other listener
    // handled the same event all the same and removed v-1 from the pending marks.
    EXPECT_EQ(listaEm(), (QStringList{"v-1", "v-2", "v-3"}));
    EXPECT_EQ(runTask(pendentes().listMesaIds()), QSet<QString>{QStringLiteral("v-2")});

    AppEventBus::emit(MesaClosed(QStringLiteral("v-2")));
    AppEventBus::emit(MesaClosed(QStringLiteral("v-3")));
    test::drainEvents();
    // The failed removal of v-1 is not retried by later events; only v-2 and v-3 leave the list.
    EXPECT_EQ(listaEm(), QStringList{QStringLiteral("v-1")});
    EXPECT_TRUE(runTask(pendentes().listMesaIds()).isEmpty());
    // Three events but two creations: the first threw, the second succeeded, and its object was
    // used again for v-3.
    EXPECT_EQ(tentativas, 2);
}

} // namespace
} // namespace pdv
