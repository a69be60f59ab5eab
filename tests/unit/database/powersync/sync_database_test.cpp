/*
 * Drives a sync database on disk with plain SQL and checks both directions of the sync. Writes to
 * synced tables must appear in the sync_crud queue as changes grouped by transaction, and
 * downloads must change rows without queueing anything. An upload reads the head of the queue with
 * nextCrudTransaction and removes it with complete. The fixture puts AppDatabase on the connection
 * that SyncDatabase owns, so typed writes and raw statements meet the same rules. The SyncReopen
 * tests build their own databases instead, because they open one path several times or expect the
 * opening to fail. In both, waitForReady comes before any use of the connection.
 */
#include "database/local_db/app_database.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/virtual_time.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"
#include "support/run_task.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace pdv {
namespace {

using Rows = std::vector<QStringList>;

/// A sync database on a real file with the typed database over the same connection, as the app runs it.
class SyncFile : public ::testing::Test {
protected:
    // The connection is fetched only after waitForReady has finished. The lambda keeps that shared
    // pointer and hands it out on each call, so the typed database and c() work on one SQLite
    // connection and see the same transactions.
    void SetUp() override {
        test::runTask(sync.waitForReady());
        const auto connection = sync.connection();
        db = std::make_unique<AppDatabase>([connection] { return connection; }, clock);
        test::runTask(db->open());
    }

    sql::Connection &c() { return *sync.connection(); }

    /// The queue as stored: transaction, op, table, row id and the JSON of the values.
    Rows queued() {
        Rows rows;
        // Ordering by the queue's own id gives the order in which changes were recorded. The
        // coalesce turns a missing data value into the text null, so a change without values can
        // still be compared as a string.
        for (const auto &row : c().select(QStringLiteral(
                 "SELECT tx_id, op, table_name, row_id, coalesce(data, 'null') FROM sync_crud ORDER BY id"))) {
            rows.push_back({row.at(0).toText(), row.at(1).toText(), row.at(2).toText(), row.at(3).toText(),
                            row.at(4).toText()});
        }
        return rows;
    }

    // Declaration order matters here. sync is built from dir and clock, so both come before it.
    // Destruction runs backwards: db goes first, then sync, and the directory is removed last,
    // once nothing is using the file.
    QTemporaryDir dir;
    VirtualTime clock;
    SyncDatabase sync{dir.filePath(QStringLiteral("app.db")), syncSchema(), clock};
    std::unique_ptr<AppDatabase> db;
};

// Rows come back in cid order, so index 0 is the id key and declared column i sits at i + 1. That
// is why the expected size is one more than the declared columns.
TEST_F(SyncFile, eachSyncedTableHasATextIdKeyAndItsDeclaredColumnsWithoutAnyOtherConstraint) {
    // The size is pinned on purpose: adding or dropping a synced table means changing this number
    // and the count at the end of the next test.
    ASSERT_EQ(syncSchema().size(), 30U);
    for (const auto &table : syncSchema()) {
        const auto columns = c().select(
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
            {table.name});
        ASSERT_EQ(columns.size(), table.columns.size() + 1) << table.name.toStdString();
        EXPECT_EQ(columns[0].at(0).toText(), QStringLiteral("id"));
        EXPECT_EQ(columns[0].at(1).toText(), QStringLiteral("TEXT"));
        EXPECT_EQ(columns[0].at(4).toInt(), 1);
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const auto &declared = table.columns[i];
            const auto &stored = columns[i + 1];
            // Whatever is neither Text nor Integer is expected to be REAL, so a new SyncColumnType
            // needs its own branch here.
            const char *type = declared.type == SyncColumnType::Text      ? "TEXT"
                               : declared.type == SyncColumnType::Integer ? "INTEGER"
                                                                          : "REAL";
            EXPECT_EQ(stored.at(0).toText(), declared.name) << table.name.toStdString();
            EXPECT_EQ(stored.at(1).toText(), QLatin1String(type)) << declared.name.toStdString();
            // No NOT NULL, no default and no share in the primary key. A row may therefore arrive
            // with some columns left out, and those read as null, which the download tests below
            // rely on.
            EXPECT_EQ(stored.at(2).toInt(), 0) << declared.name.toStdString();
            EXPECT_TRUE(stored.at(3).isNull()) << declared.name.toStdString();
            EXPECT_EQ(stored.at(4).toInt(), 0) << declared.name.toStdString();
        }
    }
}

// The check runs one way: a column the typed database declares must exist in the file, while extra
// columns in the file pass unnoticed.
TEST_F(SyncFile, everyColumnTheTypedDatabaseDeclaresOnASyncedTableExistsInTheLayout) {
    QSet<QString> synced;
    for (const auto &table : syncSchema()) synced.insert(table.name);
    int checked = 0;
    for (const auto &entity : db->allSchemaEntities()) {
        // Entities without a table, and tables kept out of the sync schema such as jobs, are
        // skipped.
        if (!entity.table || !synced.contains(entity.name)) continue;
        ++checked;
        QSet<QString> stored;
        for (const auto &row : c().select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {entity.name})) {
            stored.insert(row.at(0).toText());
        }
        for (const auto &column : entity.table->columns()) {
            EXPECT_TRUE(stored.contains(column.sqlName)) << entity.name.toStdString() << "." << column.sqlName.toStdString();
        }
    }
    // Without this count the test would pass even if no name matched and the loop skipped
    // everything. It also ties the typed tables to the 30 of the sync schema.
    EXPECT_EQ(checked, 30);
}

// Follows one row through insert, two updates and a delete. The put lists logo_base_64 as null
// although the INSERT did not name it, while a patch carries only columns whose value differs from
// before.
TEST_F(SyncFile, eachWriteQueuesOneChangeCarryingTheColumnsItWrote) {
    c().execute(QStringLiteral("INSERT INTO parametro_empresa (id, timezone) VALUES ('p1', 'America/Sao_Paulo')"));
    c().execute(QStringLiteral(
        "UPDATE parametro_empresa SET timezone = 'America/Manaus', logo_base_64 = NULL WHERE id = 'p1'"));
    // Sets the value the row already has. The statement still queues a change, but nothing
    // differs, so its patch is the empty object.
    c().execute(QStringLiteral("UPDATE parametro_empresa SET timezone = 'America/Manaus' WHERE id = 'p1'"));
    c().execute(QStringLiteral("DELETE FROM parametro_empresa WHERE id = 'p1'"));

    const Rows rows = queued();
    ASSERT_EQ(rows.size(), 4U);
    // mid(1) drops the transaction id, since its actual number is of no interest here; the last
    // check only asks that the four differ.
    EXPECT_EQ(rows[0].mid(1), (QStringList{"put", "parametro_empresa", "p1",
                                           R"({"logo_base_64":null,"timezone":"America/Sao_Paulo"})"}));
    // Only what changed; logo_base_64 was null before and after.
    EXPECT_EQ(rows[1].mid(1), (QStringList{"patch", "parametro_empresa", "p1", R"({"timezone":"America/Manaus"})"}));
    EXPECT_EQ(rows[2].mid(1), (QStringList{"patch", "parametro_empresa", "p1", "{}"}));
    EXPECT_EQ(rows[3].mid(1), (QStringList{"delete", "parametro_empresa", "p1", "null"}));
    // Four statements outside any transaction: four transactions.
    EXPECT_EQ(QSet<QString>({rows[0][0], rows[1][0], rows[2][0], rows[3][0]}).size(), 4);
}

// The INSERT names ativo, valor and nome in that order, yet the queued values follow the schema:
// empresa_id at 0, nome at 1, valor at 2 and ativo at 4.
TEST_F(SyncFile, queuedValuesKeepTheirColumnTypesInSchemaOrder) {
    c().execute(QStringLiteral("INSERT INTO taxa (id, ativo, valor, nome) VALUES ('t1', 1, 10, 'Serviço')"));
    const auto tx = test::runTask(sync.nextCrudTransaction());
    ASSERT_TRUE(tx.has_value());
    ASSERT_EQ(tx->crud().size(), 1U);
    const CrudEntry &put = tx->crud()[0];
    EXPECT_EQ(put.op, CrudOp::Put);
    EXPECT_EQ(put.table, QStringLiteral("taxa"));
    EXPECT_EQ(put.id, QStringLiteral("t1"));
    // Ten values although the INSERT set only three besides the key: columns it left out are
    // present as null, like empresa_id below. The key itself is read from put.id.
    ASSERT_EQ(put.data.size(), 10U);
    EXPECT_EQ(put.data[0], (std::pair<QString, sql::SqlValue>{"empresa_id", sql::SqlValue()}));
    EXPECT_EQ(put.data[1], (std::pair<QString, sql::SqlValue>{"nome", QStringLiteral("Serviço")}));
    // The REAL column stores 10 as 10.0, the INTEGER one keeps 1.
    EXPECT_EQ(put.data[2], (std::pair<QString, sql::SqlValue>{"valor", 10.0}));
    EXPECT_EQ(put.data[4], (std::pair<QString, sql::SqlValue>{"ativo", qint64(1)}));
}

TEST_F(SyncFile, changesAreGroupedByTheSqliteTransactionThatMadeThemAndLeaveOnlyWhenCompleted) {
    // This transaction should queue three changes under one id: the put of v1, the put of l1 and
    // the patch of v1. The put of l2 is undone along the way.
    c().transaction([&] {
        c().execute(QStringLiteral("INSERT INTO venda (id, numero_mesa) VALUES ('v1', '7')"));
        c().execute(QStringLiteral("INSERT INTO produto_lancado (id, venda_id, quantidade) VALUES ('l1', 'v1', 2)"));
        // A savepoint rolled back takes its change with it; the rest of the transaction stays.
        EXPECT_THROW(c().transaction([&] {
            // EXPECT_THROW catches the exception inside the outer callable, so the outer
            // transaction never sees it and goes on to the UPDATE and its commit.
            c().execute(QStringLiteral("INSERT INTO produto_lancado (id, venda_id) VALUES ('l2', 'v1')"));
            throw std::runtime_error("desistiu");
        }),
                     std::runtime_error);
        c().execute(QStringLiteral("UPDATE venda SET valor_final = 25.5 WHERE id = 'v1'"));
    });
    // Here the exception leaves the outermost transaction, so the row x and its queued change are
    // both undone. If the change stayed behind, it would be offered before pg1 below.
    EXPECT_THROW(c().transaction([&] {
        c().execute(QStringLiteral("INSERT INTO pagamento (id, venda_id) VALUES ('x', 'v1')"));
        throw std::runtime_error("desfeita");
    }),
                 std::runtime_error);
    // A statement outside any transaction forms one of its own, so pg1 must come out as a separate
    // upload.
    c().execute(QStringLiteral("INSERT INTO pagamento (id, venda_id, valor) VALUES ('pg1', 'v1', 25.5)"));

    const auto first = test::runTask(sync.nextCrudTransaction());
    ASSERT_TRUE(first.has_value());
    QStringList ops;
    for (const auto &entry : first->crud()) ops << crudOpName(entry.op) + u' ' + entry.table + u' ' + entry.id;
    EXPECT_EQ(ops, (QStringList{"put venda v1", "put produto_lancado l1", "patch venda v1"}));
    // numero_mesa keeps its value in the UPDATE and is therefore absent from the patch.
    EXPECT_EQ(first->crud()[2].data, (sql::ColumnMap{{"valor_final", 25.5}}));

    // Offered again until completed: a failed upload loses nothing.
    EXPECT_EQ(test::runTask(sync.nextCrudTransaction())->transactionId(), first->transactionId());
    // Completing is what removes the changes. Until then the call above keeps returning the same
    // transaction, and pg1 cannot be reached.
    test::runTask(first->complete());

    const auto second = test::runTask(sync.nextCrudTransaction());
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(second->crud().size(), 1U);
    EXPECT_EQ(second->crud()[0].id, QStringLiteral("pg1"));
    // Only the order of the ids is checked, not that they follow each other without a gap.
    EXPECT_GT(second->transactionId(), first->transactionId());
    test::runTask(second->complete());

    // An empty queue is reported as an empty optional, not as a transaction without changes.
    EXPECT_FALSE(test::runTask(sync.nextCrudTransaction()).has_value());
    EXPECT_FALSE(test::runTask(sync.hasPendingUploads()));
}

// Local tables live in the same file and on the same connection as the synced ones, but their
// inserts, updates and deletes must stay out of the queue; otherwise they would be offered for
// upload.
TEST_F(SyncFile, writesToLocalTablesQueueNothing) {
    const QDateTime at = clock.now();
    db->jobs().insert(c(), JobsCompanion::insert(QStringLiteral("j1"), QStringLiteral("print_order"), sql::JsonMap(),
                                                 at, QStringLiteral("pending"), 2));
    db->orderPrintingJob().insert(c(), OrderPrintingJobCompanion::insert(QStringLiteral("e1"), QStringLiteral("v1"),
                                                                         QStringLiteral("AB12"),
                                                                         QStringLiteral("mesa"), QStringLiteral("Ana")));
    db->reprintLog().insert(c(), ReprintLogCompanion::insert(QStringLiteral("r1"), QStringLiteral("e1"),
                                                             QStringLiteral("Ana"), QStringLiteral("Cozinha"), at));
    c().execute(QStringLiteral("UPDATE jobs SET status = 'completed'"));
    // This test has put rows in jobs, order_printing_job and reprint_log; it adds none to the
    // other five, whose DELETE must at least run. The name is joined into the text because SQL
    // cannot bind a table name as a parameter.
    for (const char *table : {"jobs", "order_printing_job", "produto_printing", "complemento_printing",
                              "observacao_produto_printing", "reprint_log", "request_attempts", "cache_entries"}) {
        c().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(test::runTask(sync.hasPendingUploads()));
}

// The queue identifies a row by its id alone, so an insert without one and an update that changes
// one are both refused with an SqlError.
TEST_F(SyncFile, aSyncedRowNeedsAnIdThatNeverChanges) {
    EXPECT_THROW(c().execute(QStringLiteral("INSERT INTO regiao (cidade) VALUES ('Recife')")), sql::SqlError);
    c().execute(QStringLiteral("INSERT INTO regiao (id, cidade) VALUES ('r1', 'Recife')"));
    EXPECT_THROW(c().execute(QStringLiteral("UPDATE regiao SET id = 'r2' WHERE id = 'r1'")), sql::SqlError);
    // Only the valid insert of r1 is queued; neither refused statement leaves a change behind.
    EXPECT_EQ(queued().size(), 1U);
}

TEST_F(SyncFile, aDownloadWritesRowsWithoutQueueingThemAndWatchesSeeIt) {
    // Creates the row that the download will remove. Its own put is completed at once, so that the
    // later check for an empty queue speaks only about the download.
    c().execute(QStringLiteral("INSERT INTO taxa (id, nome, valor) VALUES ('velha', 'Antiga', 1)"));
    test::runTask(test::runTask(sync.nextCrudTransaction())->complete());
    QList<QSet<QString>> updates;
    const Subscription listening = db->tableUpdates().listen([&](const QSet<QString> &t) { updates << t; });
    // A value holding quotes and SQL must come back as the same text, which works only if it is
    // bound as a value and not joined into the statement.
    const QString hostile = QStringLiteral("x'); DROP TABLE taxa; --");

    // The first put carries two entries that must not be stored: coluna_nova, which the schema
    // lacks, and an id among the values, where the change's own t1 wins. The second names an
    // unknown table, which must be skipped without failing the rest or being created. The last one
    // removes velha.
    std::vector<DownloadedChange> download{
        {DownloadedChange::Kind::Put, "taxa", "t1",
         {{"nome", hostile}, {"valor", 10.5}, {"ativo", 1}, {"coluna_nova", "?"}, {"id", "ignorado"}}},
        {DownloadedChange::Kind::Put, "tabela_nova", "n1", {{"nome", "?"}}},
        {DownloadedChange::Kind::Remove, "taxa", "velha", {}},
    };
    test::runTask(sync.applyDownload(std::move(download)));
    // Runs the pending events so that table updates delivered through the event loop have reached
    // the listener before its list is read.
    test::drainEvents();

    // There is no WHERE clause, so a single row also proves that velha is gone. tipo was not in
    // the download and must read as null.
    const auto rows = c().select(QStringLiteral("SELECT id, nome, valor, ativo, tipo FROM taxa"));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].at(0).toText(), QStringLiteral("t1"));
    EXPECT_EQ(rows[0].at(1).toText(), hostile);
    EXPECT_EQ(rows[0].at(2), sql::SqlValue(10.5));
    EXPECT_EQ(rows[0].at(3), sql::SqlValue(1));
    EXPECT_TRUE(rows[0].at(4).isNull());
    EXPECT_FALSE(c().selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'tabela_nova'")));
    EXPECT_TRUE(queued().empty());
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_TRUE(updates.last().contains(QStringLiteral("taxa")));
    EXPECT_TRUE(sync.status().value().hasSynced);
    // Nothing in this test moves the virtual clock, so the recorded time can be compared exactly.
    EXPECT_EQ(sync.status().value().lastSyncedAt, clock.now());

    // Program writes are recorded again once the download is in.
    c().execute(QStringLiteral("UPDATE taxa SET ativo = 0 WHERE id = 't1'"));
    ASSERT_EQ(queued().size(), 1U);
    EXPECT_EQ(queued()[0].mid(1), (QStringList{"patch", "taxa", "t1", R"({"ativo":0})"}));
}

// The second put leaves out data_lancamento, and the column must become null instead of keeping
// the value of the first. A downloaded put is the full row, not a patch to merge.
TEST_F(SyncFile, aDownloadedPutReplacesTheWholeRow) {
    test::runTask(sync.applyDownload({{DownloadedChange::Kind::Put, "terminal", "t1",
                                       {{"nome", "Caixa 1"}, {"data_lancamento", "2026-02-01"}}}}));
    test::runTask(sync.applyDownload({{DownloadedChange::Kind::Put, "terminal", "t1", {{"nome", "Caixa 2"}}}}));
    const auto row = c().selectFirst(QStringLiteral("SELECT nome, data_lancamento FROM terminal WHERE id = 't1'"));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->at(0).toText(), QStringLiteral("Caixa 2"));
    EXPECT_TRUE(row->at(1).isNull());
}

// The rows are arranged to upset any statement reused from one row to the next. t2 lists the
// columns of t1 in reverse, x1 interrupts the run with another table, t4 has fewer columns and t5
// has more. Binding t2 by the order of t1 would put 2.5 into nome.
TEST_F(SyncFile, rowsOfOneDownloadEachLandInTheirColumnsWhateverTheirColumnOrder) {
    std::vector<DownloadedChange> download{
        {DownloadedChange::Kind::Put, "taxa", "t1", {{"nome", "Um"}, {"valor", 1.5}}},
        {DownloadedChange::Kind::Put, "taxa", "t2", {{"valor", 2.5}, {"nome", "Dois"}}},
        {DownloadedChange::Kind::Put, "terminal", "x1", {{"nome", "Caixa"}}},
        {DownloadedChange::Kind::Put, "taxa", "t3", {{"nome", "Tres"}, {"valor", 3.5}}},
        {DownloadedChange::Kind::Put, "taxa", "t4", {{"nome", "Quatro"}}},
        {DownloadedChange::Kind::Put, "taxa", "t5", {{"ativo", 1}, {"nome", "Cinco"}, {"valor", 5.5}}},
    };
    test::runTask(sync.applyDownload(std::move(download)));
    const auto rows = c().select(QStringLiteral("SELECT id, nome, valor, ativo FROM taxa ORDER BY id"));
    ASSERT_EQ(rows.size(), 5U);
    // Empty braces stand for a null value: ativo is null in all but t5, and valor is null in t4.
    const std::vector<std::tuple<QString, QString, sql::SqlValue, sql::SqlValue>> expected{
        {"t1", "Um", 1.5, {}}, {"t2", "Dois", 2.5, {}}, {"t3", "Tres", 3.5, {}},
        {"t4", "Quatro", {}, {}}, {"t5", "Cinco", 5.5, 1}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto &[id, nome, valor, ativo] = expected[i];
        EXPECT_EQ(rows[i].at(0).toText(), id);
        EXPECT_EQ(rows[i].at(1).toText(), nome) << id.toStdString();
        EXPECT_EQ(rows[i].at(2), valor) << id.toStdString();
        EXPECT_EQ(rows[i].at(3), ativo) << id.toStdString();
    }
    EXPECT_EQ(c().selectFirst(QStringLiteral("SELECT nome FROM terminal WHERE id = 'x1'"))->at(0).toText(),
              QStringLiteral("Caixa"));
}

// Two changes are queued before the file is closed and one after it is reopened. All three must
// come out in the order they were made.
TEST(SyncReopen, aReopenedFileKeepsItsQueueAndNumbersNewTransactionsAfterIt) {
    QTemporaryDir dir;
    VirtualTime clock;
    const QString path = dir.filePath(QStringLiteral("app.db"));
    {
        SyncDatabase first(path, syncSchema(), clock);
        test::runTask(first.waitForReady());
        first.connection()->execute(QStringLiteral("INSERT INTO regiao (id, cidade) VALUES ('r1', 'Recife')"));
        first.connection()->execute(QStringLiteral("INSERT INTO regiao (id, cidade) VALUES ('r2', 'Olinda')"));
        first.close();
    }
    SyncDatabase again(path, syncSchema(), clock);
    // Constructing the object does not make it ready; that takes waitForReady.
    EXPECT_FALSE(again.isInitialized());
    test::runTask(again.waitForReady());
    EXPECT_TRUE(again.isInitialized());
    again.connection()->execute(QStringLiteral("INSERT INTO regiao (id, cidade) VALUES ('r3', 'Paulista')"));
    std::vector<QString> ids;
    std::vector<qint64> transactions;
    // The loop ends at the empty optional. Each pass has to complete its transaction, or the same
    // one would be offered forever.
    while (auto tx = test::runTask(again.nextCrudTransaction())) {
        ids.push_back(tx->crud().at(0).id);
        transactions.push_back(tx->transactionId());
        test::runTask(tx->complete());
    }
    EXPECT_EQ(ids, (std::vector<QString>{"r1", "r2", "r3"}));
    ASSERT_EQ(transactions.size(), 3U);
    // Index 1 was numbered before the reopening and index 2 after it. If numbering started over,
    // r3 could share an id with an earlier change and be grouped with it.
    EXPECT_LT(transactions[1], transactions[2]);
}

// A change keeps the operation id it was queued with, whatever happens to the process before the back
// office's answer is recorded: a restart, a queue laid out before changes had ids, a damaged file whose
// queue is carried into a fresh one. The back office tells a resent change by it.
TEST(SyncReopen, aQueuedChangeKeepsItsOperationIdAcrossRestartsAndSalvage) {
    QTemporaryDir dir;
    VirtualTime clock;
    const QString path = dir.filePath(QStringLiteral("app.db"));
    // Reads the ids without completing the transaction, so the queue is left as it was and can be
    // compared again after each restart. It sees only the first transaction.
    const auto opIds = [](SyncDatabase &sync) {
        QStringList ids;
        const auto tx = test::runTask(sync.nextCrudTransaction());
        if (tx) for (const CrudEntry &entry : tx->crud()) ids << entry.opId;
        return ids;
    };
    QStringList queued;
    {
        SyncDatabase first(path, syncSchema(), clock);
        test::runTask(first.waitForReady());
        const auto c = first.connection();
        // All three changes go into one transaction because opIds reads just one; as separate
        // statements, only the insert would be returned.
        c->transaction([&] {
            c->execute(QStringLiteral("INSERT INTO regiao (id, cidade) VALUES ('r1', 'Recife')"));
            c->execute(QStringLiteral("UPDATE regiao SET cidade = 'Olinda' WHERE id = 'r1'"));
            c->execute(QStringLiteral("DELETE FROM regiao WHERE id = 'r1'"));
        });
        queued = opIds(first);
        first.close();
    }
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(QSet<QString>(queued.begin(), queued.end()).size(), 3) << "each change has an id of its own";
    for (const QString &id : queued) EXPECT_EQ(id.size(), 36) << id.toStdString();

    // As the process killed before the queue dropped the changes finds them at its next start.
    {
        SyncDatabase again(path, syncSchema(), clock);
        test::runTask(again.waitForReady());
        EXPECT_EQ(opIds(again), queued);
        again.close();
    }

    // Carried out of a damaged file into a fresh one, the changes keep their ids.
    const std::vector<QueuedChange> salvaged = SyncDatabase::salvageQueue(path).changes;
    ASSERT_EQ(salvaged.size(), 3U);
    // A second file, so the ids found in it can only have come with the salvaged changes.
    SyncDatabase fresh(dir.filePath(QStringLiteral("novo.db")), syncSchema(), clock);
    test::runTask(fresh.waitForReady());
    test::runTask(fresh.requeue(salvaged));
    // Equality also requires requeue to keep the three changes in order and in a single
    // transaction, since opIds looks no further than the first.
    EXPECT_EQ(opIds(fresh), queued);
}

// The changes an older build queued without ids get theirs at the first open, and keep them after it.
TEST(SyncReopen, changesQueuedBeforeChangesHadIdsGetIdsOnceAndKeepThem) {
    QTemporaryDir dir;
    VirtualTime clock;
    const QString path = dir.filePath(QStringLiteral("app.db"));
    {
        const auto old = sql::Connection::open(path);
        // Lays out the queue by hand, without a column for operation ids, before any SyncDatabase
        // opens the file. Opening it must then upgrade a table that already holds a change.
        old->execute(QStringLiteral("CREATE TABLE sync_crud (id INTEGER PRIMARY KEY AUTOINCREMENT, tx_id INTEGER NOT NULL, "
                                    "op TEXT NOT NULL, table_name TEXT NOT NULL, row_id TEXT, data TEXT)"));
        old->execute(QStringLiteral("INSERT INTO sync_crud (tx_id, op, table_name, row_id, data) "
                                    "VALUES (1, 'put', 'regiao', 'r1', '{\"cidade\":\"Recife\"}')"));
    }
    QString first;
    // The change is never completed, so the second start finds the same queued row as the first.
    for (int start = 0; start < 2; ++start) {
        SyncDatabase sync(path, syncSchema(), clock);
        test::runTask(sync.waitForReady());
        const auto tx = test::runTask(sync.nextCrudTransaction());
        ASSERT_TRUE(tx.has_value());
        ASSERT_EQ(tx->crud().size(), 1U);
        EXPECT_EQ(tx->crud()[0].id, QStringLiteral("r1"));
        // In the first pass the id is compared with itself, so only the check that it is not empty
        // counts. In the second pass the comparison proves that the stored id was kept and not
        // made anew.
        if (start == 0) first = tx->crud()[0].opId;
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(tx->crud()[0].opId, first);
        sync.close();
    }
}

TEST(SyncReopen, aSchemaNameThatIsNotAPlainIdentifierIsRefusedBeforeAnySql) {
    const QString nome = QStringLiteral("nome");
    // Each schema breaks one rule. For tables: quotes and SQL in the name, a capital, a leading
    // digit, a leading underscore, an empty name, letters outside ASCII, the sync_ prefix that the
    // queue table itself uses, and the same name twice. For columns: a hyphen, and the name id,
    // which the key already takes.
    const std::vector<std::vector<SyncTable>> schemas = {
        {{QStringLiteral("taxa\"; DROP TABLE x; --"), {{nome, SyncColumnType::Text}}}},
        {{QStringLiteral("Taxa"), {{nome, SyncColumnType::Text}}}},
        {{QStringLiteral("1taxa"), {{nome, SyncColumnType::Text}}}},
        {{QStringLiteral("_taxa"), {{nome, SyncColumnType::Text}}}},
        {{QString(), {{nome, SyncColumnType::Text}}}},
        {{QStringLiteral("taxação"), {{nome, SyncColumnType::Text}}}},
        {{QStringLiteral("sync_taxa"), {{nome, SyncColumnType::Text}}}},
        {{QStringLiteral("taxa"), {{QStringLiteral("nome-curto"), SyncColumnType::Text}}}},
        {{QStringLiteral("taxa"), {{QStringLiteral("id"), SyncColumnType::Text}}}},
        {{QStringLiteral("taxa"), {{nome, SyncColumnType::Text}}}, {QStringLiteral("taxa"), {{nome, SyncColumnType::Text}}}},
    };
    for (const auto &schema : schemas) {
        // Labels a failure with the last table and its first column, for example taxa.nome-curto.
        SCOPED_TRACE(schema.back().name.toStdString() + "." + schema.back().columns.front().name.toStdString());
        // A new directory for each schema keeps a file left by one case from deciding the
        // existence check of the next.
        QTemporaryDir dir;
        VirtualTime clock;
        // The constructor accepts the schema and the refusal comes from waitForReady, so only that
        // call is expected to throw.
        SyncDatabase bad(dir.filePath(QStringLiteral("app.db")), schema, clock);
        EXPECT_THROW(test::runTask(bad.waitForReady()), std::exception);
        EXPECT_FALSE(bad.isInitialized());
        // The names must be checked before the database is opened, since opening it would already
        // leave a file behind.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("app.db"))));
    }
}

} // namespace
} // namespace pdv
