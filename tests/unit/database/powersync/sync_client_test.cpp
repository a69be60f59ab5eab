#include "database/events/envio_events.h"
#include "database/local_db/schema/cardapio.h"
#include "database/powersync/backend_connector.h"
#include "database/powersync/sync_client.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_sync_service.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/helpers/sync_fields.h"
#include "shared/http/network_http_client.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"
#include "shared/sql/table.h"
#include "support/run_task.h"
#include "support/small_disk.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace pdv {
namespace {

/// "t1", "t2"…: a numbered row's id. Appended rather than `"t" + std::to_string(n)`, on which GCC 12 at -O3
/// warns of a copy past any object's size that can't happen.
std::string rowIdOf(int n) {
    std::string id = "t";
    id += std::to_string(n);
    return id;
}

using namespace std::chrono_literals;

QByteArray line(const Json &json) { return QByteArray::fromStdString(json.dump()); }

Json op(int id, const char *kind, const char *type, const char *rowId, const Json &data, qint64 checksum) {
    Json o = Json::object();
    o["op_id"] = std::to_string(id);
    o["op"] = kind;
    o["object_type"] = type;
    o["object_id"] = rowId;
    o["data"] = data.is_null() ? Json() : Json(data.dump());
    o["checksum"] = checksum;
    return o;
}

QByteArray data(const char *bucket, const Json &ops) {
    return line({{"data", {{"bucket", bucket}, {"after", "0"}, {"has_more", false}, {"data", ops}}}});
}

QByteArray checkpoint(int last, qint64 checksum, std::optional<int> write = std::nullopt) {
    Json c = {{"last_op_id", std::to_string(last)}, {"buckets", Json::array({{{"bucket", "b1"}, {"checksum", checksum}}})}};
    if (write) c["write_checkpoint"] = std::to_string(*write);
    return line({{"checkpoint", c}});
}

QByteArray diff(int last, qint64 checksum, std::optional<int> write = std::nullopt) {
    Json c = {{"last_op_id", std::to_string(last)},
              {"updated_buckets", Json::array({{{"bucket", "b1"}, {"checksum", checksum}}})},
              {"removed_buckets", Json::array()}};
    if (write) c["write_checkpoint"] = std::to_string(*write);
    return line({{"checkpoint_diff", c}});
}

QByteArray complete(int last) { return line({{"checkpoint_complete", {{"last_op_id", std::to_string(last)}}}}); }

/// A sync database on a real file, the fake service on loopback and the real connector between them.
class SyncOverLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        test::runTask(db->waitForReady());
        updates = db->connection()->tableUpdates().listen([this](const QSet<QString> &tables) { changed.unite(tables); });
    }
    void TearDown() override {
        client.disconnect();
        test::drainEvents();
    }

    std::shared_ptr<BackendPowersyncConnector> connector() {
        return std::make_shared<BackendPowersyncConnector>(
            BackendPowersyncConnector::Addresses{service.url(), service.url(), service.url(QStringLiteral("/auth"))},
            std::shared_ptr<HttpClient>(makeDefaultHttpClient()),
            [] { return AuthCredentials{QStringLiteral("ana"), QStringLiteral("s3nha")}; },
            []() -> QCoro::Task<QString> { co_return QStringLiteral("term-1"); });
    }

    QStringList rows(const QString &sql) {
        QStringList out;
        for (const auto &row : db->connection()->select(sql)) {
            QStringList values;
            for (int i = 0; i < row.size(); ++i) values << row.at(i).debugText();
            out << values.join(u'|');
        }
        return out;
    }
    int queued() { return int(db->connection()->selectFirst(QStringLiteral("SELECT count(*) FROM sync_crud"))->at(0).toInt()); }

    QTemporaryDir dir;
    // Shared: a request still in flight when a test ends keeps its timers alive.
    std::shared_ptr<VirtualTime> clock = std::make_shared<VirtualTime>();
    VirtualTime &time = *clock;
    test::FakeSyncService service;
    std::shared_ptr<SyncDatabase> db =
        std::make_shared<SyncDatabase>(dir.filePath(QStringLiteral("app.db")), syncSchema(), time);
    SyncClient client{db, sharedNetworkAccessManager(), clock,
                      SyncClient::Options{1s}};
    Subscription updates;
    QSet<QString> changed;
};

TEST_F(SyncOverLoopback, firstSyncFillsTheTableAndWakesItsWatchers) {
    service.onStream = [](int) {
        return std::vector<QByteArray>{
            line({{"token_expires_in", 3600}}), checkpoint(2, 30),
            data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "Caixa 1"}, {"data_lancamento", "2026-01-01"}}, 10),
                                    op(2, "PUT", "preferencias_terminal", "p1", {{"compartilhar_mesas", 1}}, 20)})),
            complete(2)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));

    EXPECT_EQ(rows(QStringLiteral("SELECT id, nome, data_lancamento FROM terminal")), QStringList{"t1|Caixa 1|2026-01-01"});
    EXPECT_EQ(rows(QStringLiteral("SELECT id, compartilhar_mesas FROM preferencias_terminal")), QStringList{"p1|1"});
    test::drainEvents();
    EXPECT_EQ(queued(), 0);   // downloaded rows are never sent back
    ASSERT_TRUE(test::waitUntil([&] { return changed.contains(QStringLiteral("terminal")); }));
    EXPECT_TRUE(db->status().value().connected);

    ASSERT_EQ(service.tokenRequests().size(), 1U);
    EXPECT_EQ(service.tokenRequests()[0].body, R"({"username":"ana","password":"s3nha","terminalId":"term-1"})");
    ASSERT_EQ(service.streams.size(), 1U);
    EXPECT_EQ(service.streams[0].authorization, "Token tok-1");
}

// A big first sync: each data line's rows are in their tables once it is handled, before the checkpoint
// ends, and the status counts the rows received of those the checkpoint announces.
TEST_F(SyncOverLoopback, aFirstSyncAppliesEachBatchAsItArrivesAndCountsItsRows) {
    service.onStream = [](int) {
        Json c = {{"last_op_id", "3"}, {"buckets", Json::array({{{"bucket", "b1"}, {"checksum", 60}, {"count", 3}}})}};
        return std::vector<QByteArray>{
            line({{"checkpoint", c}}),
            data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10),
                                    op(2, "PUT", "preferencias_terminal", "p1", {{"compartilhar_mesas", 1}}, 20)}))};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().downloadedRows == 2; }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, nome FROM terminal")), QStringList{"t1|A"});
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM preferencias_terminal")), QStringList{"p1"});
    SyncStatus status = db->status().value();
    EXPECT_EQ(status.announcedRows, 3);
    EXPECT_TRUE(status.downloading);
    EXPECT_FALSE(status.hasSynced) << "applied rows are not a finished download";
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sync_pending_rows")), QStringList{"0"});

    service.send(data("b1", Json::array({op(3, "PUT", "terminal", "t1", {{"nome", "A2"}}, 30)})));
    service.send(complete(3));
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));
    status = db->status().value();
    EXPECT_FALSE(status.downloading);
    EXPECT_EQ(status.downloadedRows, 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, nome FROM terminal")), QStringList{"t1|A2"});
    EXPECT_EQ(queued(), 0);   // downloaded rows are never sent back
}

// A first download reads its lines on threads of its own. Once they have ended its owner hears of it (the
// terminal hands their freed heap back then), once: the downloads of the service after it, read on the
// application's pool, say nothing, and a client stopped before the end is still heard of.
TEST_F(SyncOverLoopback, theEndOfAFirstDownloadsOwnThreadsIsHeardOnceAndNotForLaterDownloads) {
    int ended = 0;
    SyncClient::Options options;
    options.retryDelay = 1s;
    options.afterFirstDownload = [&ended] { ++ended; };
    SyncClient syncing{db, sharedNetworkAccessManager(), clock, options};
    const auto closing = qScopeGuard([&syncing] {
        syncing.disconnect();
        test::drainEvents();
    });
    service.onStream = [](int) {
        return std::vector<QByteArray>{
            checkpoint(2, 30),
            data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10),
                                    op(2, "PUT", "preferencias_terminal", "p1", {{"compartilhar_mesas", 1}}, 20)})),
            complete(2)};
    };
    syncing.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));
    ASSERT_TRUE(test::waitUntil([&] { return ended == 1; })) << "the first download's threads were never heard of";

    service.send(diff(3, 60));
    service.send(data("b1", Json::array({op(3, "PUT", "terminal", "t1", {{"nome", "B"}}, 30)})));
    service.send(complete(3));
    ASSERT_TRUE(test::waitUntil([&] { return rows(QStringLiteral("SELECT nome FROM terminal")) == QStringList{"B"}; }));
    test::drainEvents();
    EXPECT_EQ(ended, 1) << "a later download was taken for a first one";

    // A first download into another file, stopped while its lines still stream in.
    const auto other = std::make_shared<SyncDatabase>(dir.filePath(QStringLiteral("other.db")), syncSchema(), time);
    test::runTask(other->waitForReady());
    int stopped = 0;
    options.afterFirstDownload = [&stopped] { ++stopped; };
    auto halfway = std::make_unique<SyncClient>(other, sharedNetworkAccessManager(), clock, options);
    service.onStream = [](int) {
        return std::vector<QByteArray>{
            checkpoint(3, 60), data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10)}))};
    };
    halfway->connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return other->status().value().downloadedRows == 1; }));
    halfway.reset();
    ASSERT_TRUE(test::waitUntil([&] { return stopped == 1; })) << "a first download stopped midway was never heard of";
}

// Ops of one row, in one line and in lines stored together: the last one is the row and the op log's only
// op for it, and the checksums of those it replaced still count, so the checkpoint matches at once.
TEST_F(SyncOverLoopback, theLastOpOfARowWinsAndTheOpsItReplacedKeepTheirChecksums) {
    service.onStream = [](int) {
        return std::vector<QByteArray>{
            checkpoint(5, 10 + 20 + 30 + 40 + 50),
            data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10),
                                    op(2, "PUT", "terminal", "t1", {{"nome", "B"}}, 20)})),
            data("b1", Json::array({op(3, "PUT", "terminal", "t2", {{"nome", "C"}}, 30),
                                    op(4, "PUT", "terminal", "t1", {{"nome", "D"}}, 40)})),
            data("b1", Json::array({op(5, "REMOVE", "terminal", "t2", nullptr, 50)})), complete(5)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));

    EXPECT_EQ(rows(QStringLiteral("SELECT id, nome FROM terminal")), QStringList{"t1|D"});
    EXPECT_EQ(rows(QStringLiteral("SELECT row_id, op_id, op, checksum FROM sync_oplog ORDER BY row_id")),
              (QStringList{"t1|4|PUT|40", "t2|5|REMOVE|50"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT add_checksum, last_op_id FROM sync_buckets")), QStringList{"60|5"});
    EXPECT_EQ(service.streamCount(), 1) << "a checksum mismatch would have downloaded the bucket again";
    EXPECT_EQ(db->status().value().downloadedRows, 5);
}

// While a download streams in, the connection runs with a larger cache, rarer checkpoints and commits that
// don't wait for the disk, and a first one without the op log's row index; a stream lost meanwhile and a
// download applied both leave the connection and the op log as they were.
TEST_F(SyncOverLoopback, aDownloadLeavesTheConnectionsSettingsAndTheOpLogsIndexAsItFoundThem) {
    const auto settings = [this] {
        QStringList values;
        for (const char *pragma : {"cache_size", "wal_autocheckpoint", "synchronous"}) {
            values << rows(QStringLiteral("PRAGMA ") + QLatin1String(pragma));
        }
        return values;
    };
    const auto indexed = [this] {
        return rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sync_oplog_row'")) == QStringList{"1"};
    };
    const QStringList before = settings();
    ASSERT_EQ(before, (QStringList{"-2000", "1000", "2"}));
    // The second stream goes on after the op held, as the service does for a bucket's position.
    service.onStream = [](int n) {
        if (n == 1) {
            return std::vector<QByteArray>{
                checkpoint(2, 30), data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10)}))};
        }
        return std::vector<QByteArray>{
            checkpoint(2, 30), data("b1", Json::array({op(2, "PUT", "terminal", "t1", {{"nome", "B"}}, 20)})),
            complete(2)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().downloadedRows == 1; }));
    // The download's log goes into the file from the thread pool, not at the connection's commits.
    EXPECT_EQ(settings(), (QStringList{"-65536", "0", "2"}));
    EXPECT_FALSE(indexed());
    client.disconnect();
    EXPECT_EQ(settings(), before);
    EXPECT_TRUE(indexed());

    // Resumed over the op held: the index stays, and the row's older op is still found and replaced.
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));
    EXPECT_EQ(settings(), before);
    EXPECT_TRUE(indexed());
    EXPECT_EQ(rows(QStringLiteral("SELECT id, nome FROM terminal")), QStringList{"t1|B"});
    EXPECT_EQ(rows(QStringLiteral("SELECT row_id, op_id FROM sync_oplog")), QStringList{"t1|2"});
    EXPECT_EQ(service.streamCount(), 2);
}

// A line longer than the program stores at one go is stored in parts, across slices: the result is the one
// line's, with a row replaced across the parts, a moved op and a removal counted once each, and a first
// sync's op log index (built aside at the end) back in place.
TEST_F(SyncOverLoopback, aLongLineIsStoredInPartsAsOneLine) {
    constexpr int kOps = 1100;
    Json ops = Json::array();
    qint64 sum = 0;
    for (int id = 1; id <= kOps; ++id) {
        const std::string rowId = rowIdOf(id);
        if (id == 900) {
            ops.push_back(op(id, "PUT", "terminal", "t7", {{"nome", "t7 de novo"}}, id));   // replaces op 7
        } else if (id == 600) {
            ops.push_back(op(id, "MOVE", "terminal", "t600", nullptr, id));
        } else if (id == kOps) {
            ops.push_back(op(id, "REMOVE", "terminal", "t2", nullptr, id));   // replaces op 2
        } else {
            ops.push_back(op(id, "PUT", "terminal", rowId.c_str(), {{"nome", rowId}}, id));
        }
        sum += id;
    }
    service.onStream = [ops, sum](int) {
        return std::vector<QByteArray>{checkpoint(kOps, sum), data("b1", ops), complete(kOps)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));

    EXPECT_EQ(service.streamCount(), 1) << "a checksum mismatch would have downloaded the bucket again";
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM terminal")), QStringList{QString::number(kOps - 4)});
    EXPECT_EQ(rows(QStringLiteral("SELECT nome FROM terminal WHERE id IN ('t7', 't2', 't600')")), QStringList{"t7 de novo"});
    EXPECT_EQ(rows(QStringLiteral("SELECT op_id FROM sync_oplog WHERE row_id = 't7'")), QStringList{"900"});
    EXPECT_EQ(rows(QStringLiteral("SELECT add_checksum, last_op_id FROM sync_buckets")),
              QStringList{QStringLiteral("%1|%2").arg(7 + 600 + 2).arg(kOps)});
    EXPECT_EQ(db->status().value().downloadedRows, kOps);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sync_oplog_row'")), QStringList{"1"});
    EXPECT_EQ(rows(QStringLiteral("PRAGMA wal_autocheckpoint")), QStringList{"1000"});
}

TEST_F(SyncOverLoopback, diffAndClearReplaceRowsAndAReconnectAsksFromTheLastOp) {
    service.onStream = [](int) {
        return std::vector<QByteArray>{
            checkpoint(2, 30),
            data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10),
                                    op(2, "PUT", "terminal", "t2", {{"nome", "B"}}, 20)})),
            complete(2)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return rows(QStringLiteral("SELECT id FROM terminal")).size() == 2; }));

    // The checksum of a removed row keeps counting: 10 + 20 + 5 + 7.
    service.send(diff(4, 42));
    service.send(data("b1", Json::array({op(3, "REMOVE", "terminal", "t1", nullptr, 5),
                                         op(4, "PUT", "terminal", "t2", {{"nome", "B2"}}, 7)})));
    service.send(complete(4));
    ASSERT_TRUE(test::waitUntil([&] { return rows(QStringLiteral("SELECT id, nome FROM terminal")) == QStringList{"t2|B2"}; }));

    // A CLEAR empties the bucket; its checksum starts the count again.
    service.send(diff(6, 100 + 3));
    service.send(data("b1", Json::array({op(5, "CLEAR", "", "", nullptr, 100), op(6, "PUT", "terminal", "t3", {{"nome", "C"}}, 3)})));
    service.send(complete(6));
    ASSERT_TRUE(test::waitUntil([&] { return rows(QStringLiteral("SELECT id FROM terminal")) == QStringList{"t3"}; }));

    client.disconnect();
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 2; }));
    const Json body = Json::parse(service.streams[1].body.toStdString());
    EXPECT_EQ(body.at("buckets"), Json::parse(R"([{"name":"b1","after":"6"}])"));
}

TEST_F(SyncOverLoopback, aChecksumMismatchAppliesNothingAndDownloadsTheBucketAgain) {
    service.onStream = [](int n) {
        const qint64 announced = n == 1 ? 999 : 10;
        return std::vector<QByteArray>{checkpoint(1, announced),
                                       data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10)})),
                                       complete(1)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));

    EXPECT_EQ(service.streamCount(), 2);
    const Json again = Json::parse(service.streams[1].body.toStdString());
    EXPECT_EQ(again.at("buckets"), Json::array());   // nothing of the failed bucket is kept
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM terminal")), QStringList{"t1"});
}

TEST_F(SyncOverLoopback, anExpiredTokenFetchesANewOneAndReconnects) {
    service.onStream = [](int n) {
        return n == 1 ? std::vector<QByteArray>{line({{"token_expires_in", 0}})} : std::vector<QByteArray>{};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 2; }));
    EXPECT_EQ(service.tokenRequests().size(), 2U);
    EXPECT_EQ(service.streams[1].authorization, "Token tok-2");
}

TEST_F(SyncOverLoopback, aRefusedTokenIsReportedAndRetriedLater) {
    service.tokenStatus = 500;
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().downloadError.isEmpty(); }));
    EXPECT_EQ(db->status().value().downloadError, QStringLiteral("Erro ao buscar token"));
    EXPECT_EQ(service.streamCount(), 0);

    service.tokenStatus = 200;
    time.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));
}

TEST_F(SyncOverLoopback, localWritesReachTheBackOfficeOnceEachAndARefusalIsRetried) {
    service.uploadStatuses = {200};
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));

    db->connection()->execute(QStringLiteral(
        "INSERT INTO produto_lancado (id, removido, incidiu_taxa, quantidade, nome_produto) VALUES ('pl1', 0, 1, 2.5, 'X')"));
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().uploadError.isEmpty(); }));
    EXPECT_EQ(db->status().value().uploadError,
              QStringLiteral("PowersyncError: Falha ao sincronizar alterações com o servidor: 200\nrecusado"));
    EXPECT_EQ(queued(), 1);   // an answer 200 is not an acceptance

    time.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0; }));
    db->connection()->execute(QStringLiteral("DELETE FROM produto_lancado WHERE id = 'pl1'"));
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0 && service.uploads().size() == 3; }));
    test::drainEvents();

    const auto uploads = service.uploads();
    ASSERT_EQ(uploads.size(), 3U);
    EXPECT_EQ(uploads[0].body, uploads[1].body);
    EXPECT_EQ(uploads[1].authorization, "Bearer tok-1");
    const Json put = Json::parse(uploads[1].body.toStdString());
    ASSERT_EQ(put.size(), 1U);
    EXPECT_EQ(put[0].at("op"), "put");
    EXPECT_EQ(put[0].at("table"), "produto_lancado");
    EXPECT_EQ(put[0].at("data").begin().key(), "id");
    EXPECT_EQ(put[0].at("data").at("id"), "pl1");
    EXPECT_EQ(put[0].at("data").at("removido"), false);
    EXPECT_EQ(put[0].at("data").at("incidiuTaxa"), true);
    EXPECT_EQ(put[0].at("data").at("nomeProduto"), "X");
    EXPECT_EQ(put[0].at("data").at("quantidade"), 2.5);
    // Exactly op, table and data, in that order: the transaction's key travels as a header, the same when
    // the refused upload is sent again; the next transaction has a key of its own.
    QStringList keys;
    for (const auto &item : put[0].items()) keys << QString::fromStdString(item.key());
    EXPECT_EQ(keys, (QStringList{"op", "table", "data"}));
    EXPECT_FALSE(uploads[0].idempotencyKey.isEmpty());
    EXPECT_EQ(uploads[1].idempotencyKey, uploads[0].idempotencyKey);
    EXPECT_NE(uploads[2].idempotencyKey, uploads[0].idempotencyKey);
    EXPECT_FALSE(uploads[2].idempotencyKey.isEmpty());
    EXPECT_EQ(uploads[2].body, R"([{"op":"delete","table":"produto_lancado","data":{"id":"pl1"}}])");
    EXPECT_TRUE(db->status().value().uploadError.isEmpty());
}

// Each 0/1 column of every synced table goes up as its table's description says: a JSON boolean where the
// back office reads one (asBooleanOnUpload), else the number stored, which is how the back office takes it.
TEST_F(SyncOverLoopback, eachFlagGoesUpAsABooleanWhereItsDescriptionSaysAndAsItsNumberElsewhere) {
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));

    std::map<std::pair<QString, QString>, bool> asBoolean;   // (table, key sent) → sent as a boolean
    db->connection()->execute(QStringLiteral("BEGIN"));
    for (const SyncTable &table : syncSchema()) {
        QStringList columns{QStringLiteral("id")};
        for (const sql::ColumnDef &column : table.rows->columns()) {
            if (column.kind != sql::ColumnKind::Boolean) continue;
            columns << sql::quoteIdentifier(column.sqlName);
            asBoolean[{table.name, snakeToCamel(column.sqlName)}] = column.booleanOnUpload;
        }
        if (columns.size() == 1) continue;
        QStringList values{QStringLiteral("'flags-1'")};
        for (int i = 1; i < columns.size(); ++i) values << QStringLiteral("1");
        db->connection()->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(sql::quoteIdentifier(table.name), columns.join(u','), values.join(u',')));
    }
    db->connection()->execute(QStringLiteral("COMMIT"));
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0 && !service.uploads().empty(); }));

    size_t seen = 0;
    for (const auto &change : Json::parse(service.uploads().back().body.toStdString())) {
        const QString table = QString::fromStdString(change.at("table").get<std::string>());
        for (const auto &[key, value] : change.at("data").items()) {
            const auto flag = asBoolean.find({table, QString::fromStdString(key)});
            if (flag == asBoolean.end()) continue;
            ++seen;
            EXPECT_EQ(value, flag->second ? Json(true) : Json(1)) << table.toStdString() << "." << key;
        }
    }
    EXPECT_EQ(seen, asBoolean.size());
    // What the back office reads: a line's removal as a boolean, a sale's sharing as a number.
    EXPECT_TRUE(asBoolean.at({QStringLiteral("produto_lancado"), QStringLiteral("removido")}));
    EXPECT_FALSE(asBoolean.at({QStringLiteral("venda"), QStringLiteral("vendaCompartilhada")}));
}

// A back office that refuses a transaction is heard: its words go out to the screens at each refusal and
// an upload that finally goes through says so; meanwhile the retries wait twice as long each time, up to a
// minute, and the refused changes stay queued.
TEST_F(SyncOverLoopback, aRefusedUploadIsToldInTheBackOfficesWordsAndRetriedBackingOffToAMinute) {
    SyncClient app{db, sharedNetworkAccessManager(), clock, SyncClient::Options{}};   // the app's 5 s
    service.uploadStatuses = {422, 422, 422, 422, 422, 422, 422};
    service.refusalBody = R"({"mensagem":"valorFinal deve ter no máximo 2 casas decimais"})";
    std::vector<std::pair<int, QString>> recusas;
    int retomadas = 0;
    const Subscription recusado = AppEventBus::on<EnvioRecusadoEvent>().listen(
        [&recusas](const std::shared_ptr<const EnvioRecusadoEvent> &e) { recusas.emplace_back(e->status, e->mensagem); });
    const Subscription retomado =
        AppEventBus::on<EnvioRetomadoEvent>().listen([&retomadas](const auto &) { ++retomadas; });
    app.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));
    db->connection()->execute(QStringLiteral(
        "INSERT INTO produto_lancado (id, removido, incidiu_taxa, quantidade, nome_produto) VALUES ('pl1', 0, 1, 1, 'X')"));
    ASSERT_TRUE(test::waitUntil([&] { return recusas.size() == 1; }));
    EXPECT_EQ(recusas[0], (std::pair{422, QStringLiteral("valorFinal deve ter no máximo 2 casas decimais")}));

    int sent = 1;
    for (const auto pause : {5s, 10s, 20s, 40s, 60s, 60s, 60s}) {
        // The refusal is heard once its pause is armed: the clock moves from there.
        ASSERT_TRUE(test::waitUntil([&] { return int(recusas.size()) == sent; })) << pause.count() << " s";
        time.advance(pause - 1ms);
        test::drainEvents();
        EXPECT_EQ(int(service.uploads().size()), sent) << "before " << pause.count() << " s";
        EXPECT_EQ(queued(), 1) << "nothing is dropped";
        time.advance(1ms);
        ++sent;
        ASSERT_TRUE(test::waitUntil([&] { return int(service.uploads().size()) == sent; })) << pause.count() << " s";
    }
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0 && retomadas == 1; }));
    test::drainEvents();
    EXPECT_EQ(recusas.size(), 7U);
    for (const auto &upload : service.uploads()) EXPECT_EQ(upload.body, service.uploads()[0].body);
    EXPECT_TRUE(db->status().value().uploadError.isEmpty());
    app.disconnect();
}

TEST_F(SyncOverLoopback, theBackOfficesSyncStampsNeverLeaveTheTerminal) {
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));

    // A new sale (its stamps null), a change of the stamps alone, then one beside a column of the terminal's.
    db->connection()->execute(QStringLiteral("INSERT INTO venda (id, codigo_venda) VALUES ('v1', 'A1')"));
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0; }));
    db->connection()->execute(QStringLiteral(
        "UPDATE venda SET first_synced_at = '2026-03-10T13:00:00Z', finalizacao_synced_at = '2026-03-10T14:00:00Z'"));
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0; }));
    db->connection()->execute(QStringLiteral("UPDATE venda SET first_synced_at = NULL, identificacao = 'Ana'"));
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0; }));
    test::drainEvents();

    const auto uploads = service.uploads();
    ASSERT_EQ(uploads.size(), 2U);   // the change of the stamps alone was completed without a request
    const Json put = Json::parse(uploads[0].body.toStdString());
    EXPECT_EQ(put[0].at("op"), "put");
    EXPECT_EQ(put[0].at("data").at("codigoVenda"), "A1");
    EXPECT_TRUE(put[0].at("data").contains("dataFinalizacao"));   // other nulls still go
    EXPECT_FALSE(put[0].at("data").contains("firstSyncedAt"));
    EXPECT_FALSE(put[0].at("data").contains("finalizacaoSyncedAt"));
    EXPECT_EQ(uploads[1].body, R"([{"op":"patch","table":"venda","data":{"id":"v1","identificacao":"Ana"}}])");
}

// The back office forgot the sync token (it expired, or the back office came back from an outage without
// it): the upload fetches a new one at once and goes through, instead of waiting for the next retry.
TEST_F(SyncOverLoopback, anUploadRefused401FetchesANewTokenAtOnceAndIsSentAgainUnderTheSameKey) {
    service.uploadStatuses = {401};
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));
    const auto tokensBefore = service.tokenRequests().size();

    db->connection()->execute(QStringLiteral("INSERT INTO terminal (id, nome) VALUES ('t1', 'Caixa')"));
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0; })) << "no retry pause: the clock never moves here";
    test::drainEvents();

    const auto uploads = service.uploads();
    ASSERT_EQ(uploads.size(), 2U);
    EXPECT_EQ(service.tokenRequests().size(), tokensBefore + 1);
    EXPECT_NE(uploads[1].authorization, uploads[0].authorization);
    EXPECT_EQ(uploads[1].authorization, "Bearer tok-" + QByteArray::number(int(tokensBefore + 1)));
    EXPECT_EQ(uploads[1].idempotencyKey, uploads[0].idempotencyKey);
    EXPECT_EQ(uploads[1].body, uploads[0].body);
    EXPECT_TRUE(db->status().value().uploadError.isEmpty());
}

TEST_F(SyncOverLoopback, aCheckpointNeverOverwritesARowWithQueuedOrUnconfirmedLocalChanges) {
    service.uploadStatuses = {500};
    service.writeCheckpoint = "7";
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));
    db->connection()->execute(QStringLiteral("INSERT INTO terminal (id, nome) VALUES ('t1', 'Local')"));
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().uploadError.isEmpty(); }));

    // The service still has the old row: while the change waits for upload, the local row stays.
    service.send(checkpoint(1, 10));
    service.send(data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "Servidor"}}, 10)})));
    service.send(complete(1));
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().downloading; }));
    test::drainEvents();
    EXPECT_EQ(rows(QStringLiteral("SELECT nome FROM terminal")), QStringList{"Local"});

    // Uploaded, but the checkpoint predates it (write checkpoint 7 not reached): still kept.
    time.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0; }));
    ASSERT_TRUE(test::waitUntil([&] { return service.calls.back().path == QLatin1String("/write-checkpoint2.json"); }));
    test::drainEvents();
    EXPECT_EQ(rows(QStringLiteral("SELECT nome FROM terminal")), QStringList{"Local"});

    // The checkpoint that holds the upload replaces it.
    service.send(diff(2, 10 + 11, 7));
    service.send(data("b1", Json::array({op(2, "PUT", "terminal", "t1", {{"nome", "Local"}, {"codigo_interno", "9"}}, 11)})));
    service.send(complete(2));
    ASSERT_TRUE(test::waitUntil([&] { return rows(QStringLiteral("SELECT nome, codigo_interno FROM terminal")) == QStringList{"Local|9"}; }));
    EXPECT_EQ(queued(), 0);
}

// A big download is stored a batch at a time while the UI thread goes on: a change the operator makes between
// two batches is queued for upload like any other, and the batches after it hold its row back.
TEST_F(SyncOverLoopback, aLocalChangeMadeBetweenTheBatchesOfADownloadIsQueuedAndItsRowKept) {
    service.uploadStatuses = {500};
    // More ops than one transaction takes, so that there are two batches at least.
    constexpr int kRows = 20'500;
    service.onStream = [](int) {
        Json ops = Json::array();
        for (int i = 1; i <= kRows; ++i) {
            const std::string id = rowIdOf(i);
            ops.push_back(op(i, "PUT", "terminal", id.c_str(), {{"nome", "Servidor"}}, 1));
        }
        return std::vector<QByteArray>{checkpoint(kRows, kRows), data("b1", ops), complete(kRows)};
    };
    bool changed = false;
    const Subscription watching = db->status().changes().listen([&](const SyncStatus &status) {
        if (changed || status.downloadedRows == 0 || status.downloadedRows >= kRows) return;
        changed = true;
        db->connection()->execute(QStringLiteral("INSERT INTO terminal (id, nome) VALUES ('t%1', 'Local')").arg(kRows));
    });
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().downloadedRows == kRows; }, 60000));
    ASSERT_TRUE(changed) << "the download went in one batch";
    test::drainEvents();
    EXPECT_EQ(rows(QStringLiteral("SELECT nome FROM terminal WHERE id = 't%1'").arg(kRows)), QStringList{"Local"});
    EXPECT_EQ(rows(QStringLiteral("SELECT op, row_id FROM sync_crud")), QStringList{QStringLiteral("put|t%1").arg(kRows)});
    EXPECT_EQ(rows(QStringLiteral("SELECT nome FROM terminal WHERE id = 't1'")), QStringList{"Servidor"});
}

// A download that came in while our own change waited for the back office is held back, and goes into the
// tables once the change is confirmed: a batch at a time, with the event loop turning between batches, so
// that a big restaurant's held-back rows never hold the screen still at the end of its first sync. The
// watchers, told after each commit as the loop turns, see the rows arrive in steps.
TEST_F(SyncOverLoopback, rowsHeldBackGoInABatchAtATimeWithTheEventLoopTurningBetween) {
    // Enough rows that applying them takes longer than one slice of the UI thread's time even in an
    // optimised build, where 1,200 went in within one slice.
    constexpr int kRows = 12000;
    service.uploadStatuses = {500};
    service.writeCheckpoint = "7";
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));
    db->connection()->execute(QStringLiteral("INSERT INTO terminal (id, nome) VALUES ('local', 'Local')"));
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().uploadError.isEmpty(); }));

    Json ops = Json::array();
    qint64 sum = 0;
    for (int id = 1; id <= kRows; ++id) {
        const std::string rowId = rowIdOf(id);
        ops.push_back(op(id, "PUT", "terminal", rowId.c_str(), {{"nome", rowId}}, id));
        sum += id;
    }
    service.send(checkpoint(kRows, sum));
    service.send(data("b1", ops));
    service.send(complete(kRows));
    ASSERT_TRUE(test::waitUntil(
        [&] { return rows(QStringLiteral("SELECT count(*) FROM sync_pending_rows")) == QStringList{QString::number(kRows)}; }));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM terminal")), QStringList{"1"});

    QList<qint64> seen;
    const Subscription watching = db->connection()->tableUpdates().listen([&](const QSet<QString> &tables) {
        if (!tables.contains(QStringLiteral("terminal"))) return;
        seen << db->connection()->selectFirst(QStringLiteral("SELECT count(*) FROM terminal WHERE id <> 'local'"))->at(0).toInt();
    });
    time.advance(1s);   // the change goes through; the back office's write checkpoint is 7
    ASSERT_TRUE(test::waitUntil([&] { return service.calls.back().path == QLatin1String("/write-checkpoint2.json"); }));
    service.send(diff(kRows, sum, 7));
    service.send(complete(kRows));
    ASSERT_TRUE(test::waitUntil([&] { return !seen.isEmpty() && seen.back() == kRows; }));

    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sync_pending_rows")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT nome FROM terminal WHERE id = 't12000'")), QStringList{"t12000"});
    ASSERT_GE(seen.size(), 2) << "every row went in without the event loop turning";
    EXPECT_GT(seen.front(), 0);
    EXPECT_LT(seen.front(), kRows);
}

TEST_F(SyncOverLoopback, anEndpointWithoutAHostIsRefused) {
    auto bad = std::make_shared<BackendPowersyncConnector>(
        BackendPowersyncConnector::Addresses{QStringLiteral("ftp://"), service.url(), service.url(QStringLiteral("/auth"))},
        std::shared_ptr<HttpClient>(makeDefaultHttpClient()), [] { return AuthCredentials{}; },
        []() -> QCoro::Task<QString> { co_return QStringLiteral("term-1"); });
    client.connect(bad);
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().downloadError.isEmpty(); }));
    EXPECT_EQ(service.streamCount(), 0);
}

std::string nestedArrays(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// A line a hostile or broken service could send, and the download error it must end in.
struct HostileLine {
    const char *name;
    QByteArray line;
    QString error;
};

class HostileSyncLine : public SyncOverLoopback, public ::testing::WithParamInterface<HostileLine> {};

// The line is refused and the stream ends with a protocol error naming what was wrong; the next stream,
// after the usual pause, syncs as if nothing had happened.
TEST_P(HostileSyncLine, isRefusedWithAnErrorAndTheNextStreamStillSyncs) {
    const HostileLine hostile = GetParam();
    service.onStream = [hostile](int n) {
        if (n == 1) return std::vector<QByteArray>{checkpoint(1, 10), hostile.line};
        return std::vector<QByteArray>{
            checkpoint(1, 10), data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10)})), complete(1)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().downloadError.isEmpty(); }));
    EXPECT_EQ(db->status().value().downloadError, hostile.error);
    EXPECT_FALSE(db->status().value().hasSynced);

    time.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, nome FROM terminal")), QStringList{"t1|A"});
    EXPECT_EQ(service.streamCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, HostileSyncLine,
    ::testing::Values(
        HostileLine{"hugeLastOpId", R"({"checkpoint":{"last_op_id":1e300,"buckets":[]}})",
                    QStringLiteral("Campo inválido no download: last_op_id")},
        HostileLine{"hugeChecksum", R"({"checkpoint":{"last_op_id":"1","buckets":[{"bucket":"b1","checksum":1e300}]}})",
                    QStringLiteral("Campo inválido no download: checksum")},
        HostileLine{"textChecksum", R"({"checkpoint":{"last_op_id":"1","buckets":[{"bucket":"b1","checksum":"x"}]}})",
                    QStringLiteral("Campo inválido no download: checksum")},
        HostileLine{"bucketsNotAList", R"({"checkpoint":{"last_op_id":"1","buckets":7}})",
                    QStringLiteral("Campo inválido no download: buckets")},
        HostileLine{"hugeTokenExpiry", R"({"token_expires_in":1e300})",
                    QStringLiteral("Campo inválido no download: token_expires_in")},
        HostileLine{"realOpId", R"({"data":{"bucket":"b1","data":[{"op_id":2.5,"op":"MOVE","checksum":0}]}})",
                    QStringLiteral("Campo inválido no download: op_id")},
        HostileLine{"objectIdNotText",
                    R"({"data":{"bucket":"b1","data":[{"op_id":"2","op":"PUT","object_type":"terminal","object_id":7,"checksum":0}]}})",
                    QStringLiteral("Campo inválido no download: object_id")},
        HostileLine{"dataNestedDeep",
                    QByteArray::fromStdString(R"({"data":{"bucket":"b1","data":[{"op_id":"2","op":"PUT","object_type":"terminal",)"
                                              R"("object_id":"t9","checksum":0,"data":)" + nestedArrays(100'000) + "}]}}"),
                    QStringLiteral("Linha aninhada demais no fluxo de sincronização")},
        HostileLine{"diffNestedDeep",
                    QByteArray::fromStdString(R"({"checkpoint_diff":{"last_op_id":"1","updated_buckets":)" +
                                              nestedArrays(50'000) + "}}"),
                    QStringLiteral("Linha aninhada demais no fluxo de sincronização")},
        HostileLine{"notJson", "{nome: A}", QStringLiteral("Linha inválida no fluxo de sincronização")}),
    [](const ::testing::TestParamInfo<HostileLine> &info) { return std::string(info.param.name); });

TEST_F(SyncOverLoopback, aLineThatNeverEndsEndsTheStreamAndFreesItsBuffer) {
    service.onStream = [](int n) {
        if (n == 1) return std::vector<QByteArray>{checkpoint(1, 10)};
        return std::vector<QByteArray>{
            checkpoint(1, 10), data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10)})), complete(1)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));
    const QByteArray block(1024 * 1024, 'x');
    for (int i = 0; i < 17 && db->status().value().downloadError.isEmpty(); ++i) {
        service.sendRaw(block);
        test::drainEvents();
    }
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().downloadError.isEmpty(); }));
    EXPECT_EQ(db->status().value().downloadError, QStringLiteral("Linha longa demais no fluxo de sincronização"));

    time.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM terminal")), QStringList{"t1"});
}

// A row whose data is not an object is refused where it arrives; its checksum still counts, so every
// other row of the checkpoint applies and the refusal shows in the download error.
TEST_F(SyncOverLoopback, aRowThatCannotBeReadIsRefusedWhileTheRestApplies) {
    service.onStream = [](int) {
        Json notAnObject = op(2, "PUT", "terminal", "t2", nullptr, 20);
        notAnObject["data"] = "{nome: A}";
        Json aList = op(3, "PUT", "terminal", "t3", nullptr, 30);
        aList["data"] = "[1,2]";
        Json aNumber = op(4, "PUT", "terminal", "t4", nullptr, 40);
        aNumber["data"] = 5;
        return std::vector<QByteArray>{
            checkpoint(5, 10 + 20 + 30 + 40 + 50),
            data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10), notAnObject, aList, aNumber,
                                    op(5, "PUT", "produto", "p1", {{"nome", "X"}, {"ativo", 1}, {"codigo_produto", 1}, {"valor", "12,50"}}, 50)})),
            complete(5)};
    };
    client.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));
    test::drainEvents();

    EXPECT_EQ(rows(QStringLiteral("SELECT id, nome FROM terminal")), QStringList{"t1|A"});
    EXPECT_EQ(db->status().value().downloadError,
              QStringLiteral("Linhas recusadas no download: 3 (a última: terminal/t4: dados não são um objeto JSON)"));
    EXPECT_EQ(service.streamCount(), 1);   // the checksums held: nothing was downloaded again

    // The product's text in a real column is kept as sent, and the typed read names it instead of reading 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, valor FROM produto")), QStringList{"p1|12,50"});
    try {
        (void)ProdutoTable(nullptr).select(*db->connection());
        ADD_FAILURE() << "read";
    } catch (const sql::RowMappingError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("produto.valor"))) << e.what();
    }
}

// A service that ends each stream at once (a token always about to expire, a checksum that never matches)
// gets one immediate reconnect, then pauses that double: 1 s, 2 s, 4 s.
TEST_F(SyncOverLoopback, streamsThatNeverCompleteACheckpointReconnectWithAGrowingPause) {
    const std::function<std::vector<QByteArray>(int)> services[] = {
        [](int) { return std::vector<QByteArray>{line({{"token_expires_in", 0}})}; },
        [](int) {
            return std::vector<QByteArray>{
                checkpoint(1, 999), data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", "A"}}, 10)})),
                complete(1)};
        },
    };
    // Streams that ended: the pause is armed once the stream is seen to end.
    int ended = 0;
    const Subscription watching = db->status().changes().listen([&ended, was = false](const SyncStatus &s) mutable {
        if (was && !s.connected) ++ended;
        was = s.connected;
    });
    for (const auto &onStream : services) {
        client.disconnect();
        test::drainEvents();
        service.streams.clear();
        ended = 0;
        service.onStream = onStream;
        client.connect(connector());
        ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 2; }));
        int expected = 2;
        for (const auto pause : {1s, 2s, 4s}) {
            ASSERT_TRUE(test::waitUntil([&] { return ended == expected; }));
            time.advance(pause - 1ms);
            test::drainEvents();
            EXPECT_EQ(service.streamCount(), expected) << "before " << pause.count() << " s";
            time.advance(1ms);
            ++expected;
            ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == expected; })) << pause.count() << " s";
        }
    }
}

/// The terminal's connector behind a link that can go down: while down, nothing reaches the back office and
/// each request fails as a refused connection does.
class LinkConnector final : public PowerSyncBackendConnector {
public:
    LinkConnector(std::shared_ptr<PowerSyncBackendConnector> inner, const bool &down) : m_inner(std::move(inner)), m_down(down) {}
    QCoro::Task<PowerSyncCredentials> fetchCredentials() override {
        ++credentialAsks;
        if (m_down) throw SocketError(QStringLiteral("Falha de conexão com 127.0.0.1: Connection refused"));
        QCoro::Task<PowerSyncCredentials> asking = m_inner->fetchCredentials();
        PowerSyncCredentials credentials = co_await std::move(asking);
        co_return credentials;
    }
    QCoro::Task<> uploadData(SyncDatabase &database) override {
        ++uploadAsks;
        if (m_down) throw SocketError(QStringLiteral("Falha de conexão com 127.0.0.1: Connection refused"));
        QCoro::Task<> sending = m_inner->uploadData(database);
        co_await std::move(sending);
    }
    int credentialAsks = 0;
    int uploadAsks = 0;

private:
    std::shared_ptr<PowerSyncBackendConnector> m_inner;
    const bool &m_down;
};

// A lost link is no reason to wait longer and longer: a stream cut by it, and every attempt that finds no
// one, waits the plain retry delay (not 5, 10, 20 s); and the network's return ends the pause at once, for
// the download and for a sale waiting to go up alike.
TEST_F(SyncOverLoopback, anOutageIsWaitedOutAtTheRetryDelayAndTheNetworksReturnEndsThePause) {
    SyncClient app{db, sharedNetworkAccessManager(), clock, SyncClient::Options{}};   // the app's 5 s
    service.onStream = [](int) { return std::vector<QByteArray>{line({{"token_expires_in", 3600}})}; };
    bool down = false;
    const auto link = std::make_shared<LinkConnector>(connector(), down);
    app.connect(link);
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1 && db->status().value().connected; }));

    down = true;
    service.cutStream();
    // The link's loss and its reason reach the status one after the other.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto status = db->status().value();
        return !status.connected && !status.downloadError.isEmpty();
    }));
    EXPECT_TRUE(db->status().value().downloadError.contains(QStringLiteral("Falha de conexão"))) << "a cut stream is no answer";
    for (int attempt = 2; attempt <= 5; ++attempt) {
        time.advance(5s - 1ms);
        test::drainEvents();
        EXPECT_EQ(link->credentialAsks, attempt - 1) << "attempt " << attempt;
        time.advance(1ms);
        ASSERT_TRUE(test::waitUntil([&] { return link->credentialAsks == attempt; })) << "attempt " << attempt;
    }
    db->connection()->execute(QStringLiteral(
        "INSERT INTO produto_lancado (id, removido, incidiu_taxa, quantidade, nome_produto) VALUES ('pl1', 0, 1, 1, 'X')"));
    ASSERT_TRUE(test::waitUntil([&] { return link->uploadAsks == 1 && !db->status().value().uploadError.isEmpty(); }));
    test::drainEvents();

    down = false;
    app.networkRestored();
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 2; })) << "the download waited out its pause";
    ASSERT_TRUE(test::waitUntil([&] { return queued() == 0; })) << "the upload waited out its pause";
    EXPECT_EQ(service.uploads().size(), 1U);
    app.disconnect();
}

// A link that goes silent (no one cuts the stream: the connection just stops carrying anything) leaves the
// stream open with nothing to tell it its connection is gone. At the network's return a stream that heard
// nothing since the link went is asked for again at once; one that heard a line meanwhile lived through the
// outage and stays.
TEST_F(SyncOverLoopback, aStreamThatHeardNothingSinceTheLinkWentIsAskedForAgainAtItsReturn) {
    SyncClient app{db, sharedNetworkAccessManager(), clock, SyncClient::Options{}};   // the app's 5 s
    service.onStream = [](int) { return std::vector<QByteArray>{line({{"token_expires_in", 3600}})}; };
    app.connect(connector());
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1 && db->status().value().connected; }));

    app.networkLost();
    // An empty checkpoint, heard and applied before the return.
    service.send(checkpoint(0, 0));
    service.send(complete(0));
    ASSERT_TRUE(test::waitUntil([&] { return db->status().value().hasSynced; }));
    app.networkRestored();
    test::drainEvents();
    EXPECT_EQ(service.streamCount(), 1) << "a stream that heard the back office during the outage was dropped";
    EXPECT_TRUE(db->status().value().connected);

    app.networkLost();
    app.networkRestored();
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 2 && db->status().value().connected; }))
        << "the stream the outage left silent was kept, waiting for lines that never come";
    app.disconnect();
}

// A back office that answers, but refuses, keeps its back off: the network's return is no news to it.
TEST_F(SyncOverLoopback, aPauseAfterTheBackOfficesRefusalOutlastsTheNetworksReturn) {
    SyncClient app{db, sharedNetworkAccessManager(), clock, SyncClient::Options{}};
    const bool down = false;
    // Counted as the loops ask, before any request leaves: a loop woken early shows at once.
    const auto link = std::make_shared<LinkConnector>(connector(), down);
    service.tokenStatus = 500;
    app.connect(link);
    ASSERT_TRUE(test::waitUntil([&] { return !db->status().value().downloadError.isEmpty(); }));
    test::drainEvents();
    app.networkRestored();
    time.advance(5s - 1ms);
    test::drainEvents();
    EXPECT_EQ(link->credentialAsks, 1) << "the refused token was asked for again at once";
    service.tokenStatus = 200;
    time.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return service.streamCount() == 1; }));

    service.uploadStatuses = {422, 422};
    db->connection()->execute(QStringLiteral(
        "INSERT INTO produto_lancado (id, removido, incidiu_taxa, quantidade, nome_produto) VALUES ('pl1', 0, 1, 1, 'X')"));
    ASSERT_TRUE(test::waitUntil([&] { return service.uploads().size() == 1 && !db->status().value().uploadError.isEmpty(); }));
    test::drainEvents();
    const int asked = link->uploadAsks;
    app.networkRestored();
    time.advance(5s - 1ms);
    test::drainEvents();
    EXPECT_EQ(link->uploadAsks, asked) << "the refused upload was offered again at once";
    time.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return service.uploads().size() == 2; }));
    app.disconnect();
}

// A download that finds no room is said to the operator at once, and the stream is not asked again and again:
// it waits, with no timer, until a write succeeds (room was made), then downloads again.
TEST_F(SyncOverLoopback, aDownloadRefusedForSpaceIsSaidAndWaitsForRoomInsteadOfRetrying) {
    // A disk of its own that fills up, as the terminal's would: every connection to the file meets it.
    test::SmallDisk disk(QStringLiteral("2m"));
    if (!disk.mounted()) GTEST_SKIP() << disk.unavailableReason().toStdString();
    const auto onDisk = std::make_shared<SyncDatabase>(disk.path() + QStringLiteral("/app.db"), syncSchema(), time);
    test::runTask(onDisk->waitForReady());
    SyncClient syncing{onDisk, sharedNetworkAccessManager(), clock, SyncClient::Options{1s}};
    const auto closing = qScopeGuard([&syncing] {
        syncing.disconnect();
        test::drainEvents();
    });
    QStringList notices;
    DiskSpace::setNotice([&notices](const QString &message) { notices << message; });
    struct Restore {
        ~Restore() {
            DiskSpace::reportWritten();
            DiskSpace::setNotice({});
        }
    } restore;
    service.onStream = [](int) {
        return std::vector<QByteArray>{
            checkpoint(1, 10),
            data("b1", Json::array({op(1, "PUT", "terminal", "t1", {{"nome", std::string(64 * 1024, 'x')}}, 10)})),
            complete(1)};
    };
    syncing.connect(connector());
    // From now on (the stream's first line is still on its way) the disk has no room left.
    disk.fill();
    const QString said = QStringLiteral("Sem espaço em disco: os dados recebidos do servidor não foram gravados");
    ASSERT_TRUE(test::waitUntil([&] { return onDisk->status().value().downloadError.startsWith(said); }))
        << onDisk->status().value().downloadError.toStdString();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith(said)) << notices.first().toStdString();
    const int streams = service.streamCount();
    time.advance(1h);
    test::drainEvents();
    EXPECT_EQ(service.streamCount(), streams) << "asked again while the disk stayed full";
    EXPECT_FALSE(onDisk->status().value().hasSynced);

    disk.free();
    DiskSpace::reportWritten();
    ASSERT_TRUE(test::waitUntil([&] { return onDisk->status().value().hasSynced; }));
    EXPECT_EQ(onDisk->connection()->selectFirst(QStringLiteral("SELECT id || '|' || length(nome) FROM terminal"))->at(0).toText(),
              QStringLiteral("t1|65536"));
    EXPECT_EQ(notices.size(), 1);
}

TEST(SyncFields, camelCaseKeysAndBooleansAsTheBackOfficeReadsThem) {
    const Json row = Json::parse(R"({"exigir_motivo_cancelamento":1,"ativo":0,"compartilhar_mesas":1,
        "itens":[{"nome_produto":"x"}],"":3})");
    const Json sent = convertMapKeysToCamelCase(normalizeBooleansFields(
        row, {QStringLiteral("ativo"), QStringLiteral("exigir_motivo_cancelamento")}));
    EXPECT_EQ(sent.dump(), R"({"exigirMotivoCancelamento":true,"ativo":false,"compartilharMesas":1,"itens":[{"nomeProduto":"x"}]})");
}

} // namespace
} // namespace pdv
