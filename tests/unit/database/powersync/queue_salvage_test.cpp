// The upload queue salvaged from a damaged file: read through SQLite, or from the file's pages when the
// schema can't be read, and split into the transactions read whole (uploaded) and the rest (kept aside).
#include "database/powersync/queue_page_reader.h"
#include "database/powersync/queue_salvage.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/virtual_time.h"
#include "shared/sql/connection.h"
#include "support/damaged_file.h"
#include "support/run_task.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace pdv {
namespace {

// A queue as the terminal makes it: each sale in a transaction of its own (the sale, its lines, its
// payment), lines with long notes so that the queue spans many pages and some rows overflow.
class DamagedQueue : public ::testing::Test {
protected:
    void SetUp() override { test::runTask(sync.waitForReady()); }

    sql::Connection &c() { return *sync.connection(); }

    void sell(int numero, int lines, int noteLength = 300) {
        const QString venda = QStringLiteral("venda-%1").arg(numero);
        c().transaction([&] {
            c().execute(QStringLiteral("INSERT INTO venda (id, numero_venda, valor_final, tipo_venda) VALUES (?, ?, ?, 'balcao')"),
                        {venda, qint64(numero), 10.0 * lines});
            for (int i = 0; i < lines; ++i) {
                c().execute(QStringLiteral("INSERT INTO produto_lancado (id, venda_id, nome_produto, valor_unitario, quantidade) "
                                           "VALUES (?, ?, ?, 10, 1)"),
                            {QStringLiteral("%1-linha-%2").arg(venda).arg(i), venda, QString(noteLength, QChar(u'a' + i % 26))});
            }
            c().execute(QStringLiteral("INSERT INTO pagamento (id, venda_id, valor) VALUES (?, ?, ?)"),
                        {venda + QStringLiteral("-pag"), venda, 10.0 * lines});
            c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T15:05:00.000Z' WHERE id = ?"), {venda});
        });
    }

    /// The queue's transactions as SQLite reads them from the sound file.
    std::map<qint64, std::vector<QueuedChange>> transactions() {
        std::map<qint64, std::vector<QueuedChange>> byTransaction;
        for (const QueuedChange &change : SyncDatabase::salvageQueue(path).changes) {
            byTransaction[change.transactionId].push_back(change);
        }
        return byTransaction;
    }

    /// Random bytes over the pages, from offset `from` of each; the file is closed meanwhile.
    void overwrite(const std::vector<qint64> &pages, qsizetype from = 0) {
        QRandomGenerator random(1234);
        test::overwritePages(path, pages, from, random);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("app.db"));
    VirtualTime clock;
    SyncDatabase sync{path, syncSchema(), clock};
};

TEST_F(DamagedQueue, eachTransactionsFirstChangeCountsItsChangesAndARolledBackSavepointTakesItsShareBack) {
    c().transaction([&] {
        c().execute(QStringLiteral("INSERT INTO regiao (id, cidade) VALUES ('r1', 'Recife')"));
        try {
            c().transaction([&] {
                c().execute(QStringLiteral("INSERT INTO regiao (id, cidade) VALUES ('r2', 'Olinda')"));
                throw std::runtime_error("desfeito");
            });
        } catch (const std::runtime_error &) {
        }
        c().execute(QStringLiteral("UPDATE regiao SET cidade = 'Recife antigo' WHERE id = 'r1'"));
    });
    sell(7, 2);
    std::vector<std::pair<QString, QString>> counts;
    for (const auto &row : c().select(QStringLiteral("SELECT row_id, coalesce(tx_changes, '') FROM sync_crud ORDER BY id"))) {
        counts.emplace_back(row.at(0).toText(), row.at(1).toText());
    }
    const std::vector<std::pair<QString, QString>> expected{
        {"r1", "2"}, {"r1", ""},
        {"venda-7", "5"}, {"venda-7-linha-0", ""}, {"venda-7-linha-1", ""}, {"venda-7-pag", ""}, {"venda-7", ""}};
    EXPECT_EQ(counts, expected);
}

// The schema's pages (page 1 past the file header, and every other page of sqlite_schema) overwritten:
// SQLite can't open a table any more, but the queue's own pages are intact and every change still in the
// queue is read back from them, overflowing rows included, and not one the back office already took.
TEST_F(DamagedQueue, withTheSchemaPagesDamagedTheQueueIsReadFromItsPagesWithoutTheRowsAlreadyUploaded) {
    for (int numero = 1; numero <= 4; ++numero) sell(numero, 40, 1500);
    // The first two sales reached the back office: their rows left the queue and their pages are free.
    for (int uploaded = 0; uploaded < 2; ++uploaded) {
        const auto tx = test::runTask(sync.nextCrudTransaction());
        ASSERT_TRUE(tx);
        test::runTask(tx->complete());
    }
    for (int numero = 5; numero <= 8; ++numero) sell(numero, 3, numero == 6 ? 9000 : 300);
    sync.close();
    const auto before = transactions();
    ASSERT_EQ(before.size(), 6U);
    const auto freePages = sql::Connection::open(path)->selectFirst(QStringLiteral("PRAGMA freelist_count"))->at(0).toInt();
    ASSERT_GT(freePages, 0) << "the uploaded rows' pages must lie free, their old rows still on them";

    std::vector<qint64> schema = test::pagesOf(path, QStringLiteral("sqlite_schema"));
    ASSERT_GT(schema.size(), 1U);
    schema.erase(schema.begin()); // page 1: only past the file header
    overwrite(schema);
    overwrite({1}, 100);
    EXPECT_THROW((void)sql::Connection::open(path)->select(QStringLiteral("SELECT count(*) FROM sync_crud")), std::exception);

    const SalvagedQueue salvaged = SyncDatabase::salvageQueue(path);
    EXPECT_FALSE(salvaged.readWhole);
    std::map<qint64, std::vector<QueuedChange>> after;
    for (const QueuedChange &change : salvaged.changes) after[change.transactionId].push_back(change);
    EXPECT_EQ(after, before);
    const SalvagePlan plan = planSalvage(salvaged);
    EXPECT_EQ(plan.requeued, salvaged.changes);
    EXPECT_TRUE(plan.keptAside.empty());
    EXPECT_EQ(plan.requeuedSales, (QStringList{"venda-3", "venda-4", "venda-5", "venda-6", "venda-7", "venda-8"}));
}

// One leaf page of the queue overwritten: the transactions with a change on it are kept aside, every
// other one is uploaded, and each uploaded one is exactly the transaction the terminal made.
TEST_F(DamagedQueue, withAQueuePageDamagedOnlyTransactionsReadWholeAreUploadedAndTheirSalesNamed) {
    for (int numero = 1; numero <= 10; ++numero) sell(numero, 4);
    sync.close();
    const auto before = transactions();
    const std::vector<qint64> leaves = test::pagesOf(path, QStringLiteral("sync_crud"), QStringLiteral("leaf"));
    ASSERT_GT(leaves.size(), 3U);
    overwrite({leaves[leaves.size() / 2]});

    const SalvagePlan plan = planSalvage(SyncDatabase::salvageQueue(path));
    ASSERT_FALSE(plan.keptAside.empty());
    ASSERT_FALSE(plan.requeued.empty());
    std::map<qint64, std::vector<QueuedChange>> requeued;
    for (const QueuedChange &change : plan.requeued) requeued[change.transactionId].push_back(change);
    for (const auto &[tx, changes] : requeued) EXPECT_EQ(changes, before.at(tx)) << "transaction " << tx << " whole";
    QSet<qint64> aside;
    for (const QueuedChange &change : plan.keptAside) aside.insert(change.transactionId);
    EXPECT_EQ(requeued.size() + size_t(aside.size()), before.size()) << "every transaction goes one way or the other";
    for (const qint64 tx : aside) EXPECT_FALSE(requeued.contains(tx));
    EXPECT_EQ(plan.heldSales.size(), aside.size()) << "one sale per transaction here";
    for (const QString &sale : plan.heldSales) EXPECT_FALSE(plan.requeuedSales.contains(sale)) << sale.toStdString();
}

QueuedChange change(qint64 place, qint64 tx, const QString &op, const QString &table, const QString &row,
                    std::optional<QString> data = std::nullopt, std::optional<qint64> count = std::nullopt) {
    QueuedChange c;
    c.clientId = place;
    c.transactionId = tx;
    c.op = op;
    c.table = table;
    c.rowId = row;
    c.data = std::move(data);
    c.opId = QStringLiteral("op-%1").arg(place);
    c.transactionChanges = count;
    return c;
}

std::vector<qint64> placesOf(const std::vector<QueuedChange> &changes) {
    std::vector<qint64> places;
    for (const QueuedChange &c : changes) places.push_back(c.clientId);
    return places;
}

// Which salvaged changes are uploaded and which are kept aside, case by case.
TEST(SalvagePlanTest, aTransactionIsUploadedOnlyWholeAndNeverBesideAHeldPartOfItsSale) {
    const QString venda1 = QStringLiteral("{\"numero_venda\":3,\"valor_final\":16.0}");
    const QString linha1 = QStringLiteral("{\"venda_id\":\"v1\",\"nome\":\"X\"}");
    const QString linha2 = QStringLiteral("{\"venda_id\":\"v2\",\"nome\":\"Y\"}");
    struct Case {
        const char *what;
        std::vector<QueuedChange> changes;
        bool readWhole;
        std::vector<qint64> requeued;
        QStringList held;
        bool lost = true;
    };
    const std::vector<Case> cases{
        {"all whole",
         {change(1, 1, "put", "venda", "v1", venda1, 2), change(2, 1, "put", "produto_lancado", "l1", linha1),
          change(3, 2, "put", "venda", "v2", std::nullopt, 1)},
         false, {1, 2, 3}, {}, false},
        {"a change missing in the middle: its sale is held, the other sale goes",
         {change(1, 1, "put", "venda", "v1", venda1, 3), change(3, 1, "put", "pagamento", "p1", linha1),
          change(4, 2, "put", "venda", "v2", std::nullopt, 2), change(5, 2, "put", "produto_lancado", "l2", linha2)},
         false, {4, 5}, {"v1"}},
        {"the first change missing: the count is unknown",
         {change(2, 1, "put", "produto_lancado", "l1", linha1), change(3, 2, "put", "venda", "v2", std::nullopt, 1)},
         false, {3}, {"v1"}},
        {"an earlier whole transaction of a held sale is held with it",
         {change(1, 1, "put", "venda", "v1", venda1, 1), change(2, 2, "patch", "venda", "v1", std::nullopt, 3),
          change(3, 2, "put", "produto_lancado", "l1", linha1), change(5, 3, "put", "venda", "v2", std::nullopt, 1)},
         false, {5}, {"v1"}},
        {"a later transaction reaches the held sale through a line it only patches",
         {change(1, 1, "put", "produto_lancado", "l1", linha1, 2),
          change(3, 2, "patch", "produto_lancado", "l1", QStringLiteral("{\"removido\":1}"), 1),
          change(4, 3, "put", "venda", "v2", std::nullopt, 1)},
         false, {4}, {"v1"}},
        {"a transaction touching a held sale holds its other sale too",
         {change(1, 1, "put", "venda", "v1", venda1, 2),
          change(3, 2, "put", "produto_lancado", "l1", linha1, 2), change(4, 2, "put", "produto_lancado", "l2", linha2),
          change(5, 3, "put", "pagamento", "p2", linha2, 1), change(6, 4, "put", "venda", "v3", std::nullopt, 1)},
         false, {6}, {"v1", "v2"}},
        {"a queue laid out before counts, read whole by SQLite",
         {change(1, 1, "put", "venda", "v1"), change(2, 2, "put", "venda", "v2")}, true, {1, 2}, {}, false},
        {"a whole transaction gone between two read whole: nothing to hold, yet changes lost",
         {change(1, 1, "put", "venda", "v1", venda1, 1), change(4, 3, "put", "venda", "v2", std::nullopt, 1)},
         false, {1, 4}, {}, true},
        {"a queue laid out before counts, read from its pages",
         {change(1, 1, "put", "venda", "v1"), change(2, 2, "put", "venda", "v2")}, false, {}, {"v1", "v2"}},
        {"a count on a change that isn't first: out of place, held",
         {change(1, 1, "put", "venda", "v1", venda1, 2), change(2, 1, "put", "produto_lancado", "l1", linha1, 2)},
         true, {}, {"v1"}},
    };
    for (const Case &c : cases) {
        const SalvagePlan plan = planSalvage(SalvagedQueue{c.changes, c.readWhole});
        EXPECT_EQ(placesOf(plan.requeued), c.requeued) << c.what;
        EXPECT_EQ(plan.heldSales, c.held) << c.what;
        EXPECT_EQ(plan.requeued.size() + plan.keptAside.size(), c.changes.size()) << c.what;
        EXPECT_EQ(plan.changesLost, c.lost) << c.what;
    }
}

// A line's patch or delete carries no venda_id: the damaged file's own row tells which sale it is of.
TEST(SalvagePlanTest, aLineNamedByNoChangeIsTracedToItsSaleInTheDamagedFile) {
    const std::vector<QueuedChange> changes{
        change(1, 1, "put", "venda", "v1", QStringLiteral("{\"numero_venda\":3}"), 2),
        change(3, 2, "delete", "produto_lancado", "l9", std::nullopt, 1),
        change(4, 3, "put", "venda", "v2", std::nullopt, 1)};
    QStringList asked;
    const SalvagePlan plan = planSalvage(SalvagedQueue{changes, false}, [&](const QString &table, const QString &row) {
        asked << table + u'/' + row;
        return row == QLatin1String("l9") ? std::optional<QString>(QStringLiteral("v1")) : std::nullopt;
    });
    EXPECT_EQ(asked, QStringList{"produto_lancado/l9"});
    EXPECT_EQ(placesOf(plan.requeued), std::vector<qint64>{4});
    EXPECT_EQ(plan.heldSales, QStringList{"v1"});
    EXPECT_EQ(plan.sales.value(QStringLiteral("v1")).numero, 3);
}

// The header's page size wiped along with the schema: the reader tries each size and still finds every
// change of the queue.
TEST_F(DamagedQueue, withTheFileHeaderWipedThePageSizeIsFoundAgain) {
    for (int numero = 1; numero <= 3; ++numero) sell(numero, 5);
    sync.close();
    const auto before = transactions();
    overwrite({1});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<qint64, std::vector<QueuedChange>> after;
    for (const QueuedChange &change : readQueueFromPages(file.readAll())) after[change.transactionId].push_back(change);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace pdv
