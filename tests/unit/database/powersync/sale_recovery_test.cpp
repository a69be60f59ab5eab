// The sales a damaged file's own tables still hold, settled against the back office's copy once it has come
// down: what the back office lacks, or holds older of a sale finished here, is written again whole and
// queued as one upload; what it holds newer, or a shared table, is left as it is and named to be checked;
// what can't be read whole is named to be entered again.
#include "database/powersync/sale_recovery.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/virtual_time.h"
#include "shared/sql/connection.h"
#include "support/damaged_file.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace pdv {
namespace {

const QString kTerminal = QStringLiteral("terminal-1");
const QString kFinished = QStringLiteral("2026-03-10T15:05:00.000Z");

class SaleRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        test::runTask(damaged.waitForReady());
        test::runTask(rebuilt.waitForReady());
    }

    sql::Connection &file() { return *damaged.connection(); }
    sql::Connection &fresh() { return *rebuilt.connection(); }

    /// A counter sale as the terminal stores it: two lines, a complement and a note on the first, a fee
    /// and a payment in each of two means; finished at `finished` (or open), last changed at `changed`.
    void sell(const QString &id, int numero, const QString &finished, const QString &changed = QStringLiteral("2026-03-10T15:04:00.000Z"),
              bool shared = false, const QString &terminal = kTerminal, const QString &confirmed = {}) {
        sql::SqlValue finishedAt;
        if (!finished.isEmpty()) finishedAt = finished;
        sql::SqlValue confirmedAt;
        if (!confirmed.isEmpty()) confirmedAt = confirmed;
        file().transaction([&] {
            file().execute(QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, valor_final, terminal_id, "
                                          "venda_compartilhada, data_ultima_modificacao, data_finalizacao, finalizacao_synced_at) "
                                          "VALUES (?, ?, ?, 'balcao', 42.5, ?, ?, ?, ?, ?)"),
                           {id, qint64(numero), QStringLiteral("V%1").arg(numero), terminal, shared, changed, finishedAt, confirmedAt});
            for (int i = 0; i < 2; ++i) {
                file().execute(QStringLiteral("INSERT INTO produto_lancado (id, venda_id, nome_produto, quantidade, valor_unitario, "
                                              "valor_final, removido) VALUES (?, ?, 'Prato', 1, 15, 15, 0)"),
                               {QStringLiteral("%1-l%2").arg(id).arg(i), id});
            }
            file().execute(QStringLiteral("INSERT INTO complemento_lancado (id, produto_lancado_id, nome_complemento, quantidade, "
                                          "valor_unitario) VALUES (?, ?, 'Bacon', 1, 2.5)"),
                           {id + QStringLiteral("-c"), id + QStringLiteral("-l0")});
            file().execute(QStringLiteral("INSERT INTO observacao_lancada (id, produto_lancado_id, observacao) VALUES (?, ?, 'sem cebola')"),
                           {id + QStringLiteral("-o"), id + QStringLiteral("-l0")});
            file().execute(QStringLiteral("INSERT INTO taxa_lancada (id, venda_id, nome, tipo, valor, quantidade, valor_calculado) "
                                          "VALUES (?, ?, 'Taxa de serviço', 'percentual', 0.1, 1, 3.25)"),
                           {id + QStringLiteral("-t"), id});
            file().execute(QStringLiteral("INSERT INTO pagamento (id, venda_id, valor, meio_pagamento_id) VALUES (?, ?, 20, 'dinheiro')"),
                           {id + QStringLiteral("-p1"), id});
            file().execute(QStringLiteral("INSERT INTO pagamento (id, venda_id, valor, meio_pagamento_id) VALUES (?, ?, 22.5, 'pix')"),
                           {id + QStringLiteral("-p2"), id});
        });
    }

    /// Every row of the sale in `c`, table/id → its recovered columns as SQLite's JSON.
    static std::map<std::pair<QString, QString>, QString> rowsOf(sql::Connection &c, const QString &sale) {
        std::map<std::pair<QString, QString>, QString> rows;
        for (const QString &table : recoveredSaleTables()) {
            QStringList parts;
            for (const QString &column : recoveredSaleColumns(table)) parts << QStringLiteral("'%1', \"%1\"").arg(column);
            const QString where = table == QLatin1String("venda") ? QStringLiteral("id = ?1")
                                  : (table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada"))
                                      ? QStringLiteral("produto_lancado_id IN (SELECT id FROM produto_lancado WHERE venda_id = ?1)")
                                      : QStringLiteral("venda_id = ?1");
            for (const auto &row : c.select(QStringLiteral("SELECT id, json_object(%1) FROM %2 WHERE %3")
                                                .arg(parts.join(QStringLiteral(", ")), table, where),
                                            {sale})) {
                rows[{table, row.at(0).toText()}] = row.at(1).toText();
            }
        }
        return rows;
    }

    /// The back office's copy of the sale comes down into the rebuilt file, each row as `edit` leaves it
    /// (false drops it).
    void backOfficeHolds(const QString &sale,
                         const std::function<bool(const QString &table, sql::ColumnMap &row)> &edit = {}) {
        std::vector<DownloadedChange> changes;
        for (const QString &table : recoveredSaleTables()) {
            const QStringList columns = recoveredSaleColumns(table);
            for (const auto &[key, json] : rowsOf(file(), sale)) {
                if (key.first != table) continue;
                DownloadedChange change;
                change.table = table;
                change.id = key.second;
                for (const QString &column : columns) {
                    const auto value = file().selectFirst(QStringLiteral("SELECT \"%1\" FROM %2 WHERE id = ?").arg(column, table), {key.second});
                    change.data.emplace_back(column, value->at(0));
                }
                if (edit && !edit(table, change.data)) continue;
                changes.push_back(std::move(change));
            }
        }
        test::runTask(rebuilt.applyDownload(std::move(changes)));
    }

    static void set(sql::ColumnMap &row, const QString &column, sql::SqlValue value) {
        for (auto &[name, current] : row) {
            if (name == column) current = std::move(value);
        }
    }

    std::optional<RecoveryNotice> rebuildAndSettle(const QStringList &namedByTheQueue = {}) {
        const FileSales sales = readSalesFromFile(path, kTerminal, namedByTheQueue);
        keepSalesForRecovery(fresh(), sales, SalvagePlan{}, QStringLiteral("app.db.danificado-20260310-150600"));
        return settleRecoveredSales(fresh());
    }

    /// The queued transactions of the rebuilt file: tx → its changes as "op table/id".
    std::map<qint64, QStringList> queued() {
        std::map<qint64, QStringList> byTx;
        for (const auto &row : fresh().select(QStringLiteral("SELECT tx_id, op, table_name, row_id FROM sync_crud ORDER BY id"))) {
            byTx[row.at(0).toInt()] << row.at(1).toText() + u' ' + row.at(2).toText() + u'/' + row.at(3).toText();
        }
        return byTx;
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("app.db"));
    VirtualTime clock;
    SyncDatabase damaged{path, syncSchema(), clock};
    SyncDatabase rebuilt{dir.filePath(QStringLiteral("app.db.refazendo")), syncSchema(), clock};
};

TEST_F(SaleRecovery, eachSaleIsWrittenBackWholeOrLeftAsTheBackOfficeHoldsIt) {
    // Lacking at the back office, finished here.
    sell(QStringLiteral("ausente"), 1, kFinished);
    // The back office holds it open, without its payments: the finish never reached it.
    sell(QStringLiteral("aberta-la"), 2, kFinished);
    // The back office holds it finished, all but the complement.
    sell(QStringLiteral("sem-complemento"), 3, kFinished);
    // Changed at the back office after the damaged file's last change.
    sell(QStringLiteral("mais-nova"), 4, kFinished);
    // A shared table, which the sharing server holds.
    sell(QStringLiteral("compartilhada"), 5, {}, QStringLiteral("2026-03-10T15:04:00.000Z"), true);
    // Open here and lacking at the back office: queued again as it is.
    sell(QStringLiteral("aberta"), 6, {});
    // Already there as it is here.
    sell(QStringLiteral("igual"), 7, kFinished);
    // Cancelled at the back office, and a payment changed there, both at the damaged file's own change time.
    sell(QStringLiteral("cancelada-la"), 10, kFinished);
    sell(QStringLiteral("pagamento-la"), 11, kFinished);
    // Another terminal's, and one whose finish the back office confirmed: not this rebuild's to judge.
    sell(QStringLiteral("outro-terminal"), 8, kFinished, QStringLiteral("2026-03-10T15:04:00.000Z"), false, QStringLiteral("terminal-2"));
    sell(QStringLiteral("confirmada"), 9, kFinished, QStringLiteral("2026-03-10T15:04:00.000Z"), false, kTerminal, kFinished);
    backOfficeHolds(QStringLiteral("aberta-la"), [](const QString &table, sql::ColumnMap &row) {
        if (table == QLatin1String("pagamento")) return false;
        if (table == QLatin1String("venda")) set(row, QStringLiteral("data_finalizacao"), nullptr);
        return true;
    });
    backOfficeHolds(QStringLiteral("sem-complemento"), [](const QString &table, sql::ColumnMap &) {
        return table != QLatin1String("complemento_lancado");
    });
    backOfficeHolds(QStringLiteral("mais-nova"), [](const QString &table, sql::ColumnMap &row) {
        if (table == QLatin1String("venda")) {
            set(row, QStringLiteral("data_ultima_modificacao"), QStringLiteral("2026-03-10T16:00:00.000Z"));
            set(row, QStringLiteral("identificacao"), QStringLiteral("Ana"));
        }
        return true;
    });
    backOfficeHolds(QStringLiteral("compartilhada"), [](const QString &table, sql::ColumnMap &) {
        return table != QLatin1String("observacao_lancada");
    });
    backOfficeHolds(QStringLiteral("igual"));
    backOfficeHolds(QStringLiteral("cancelada-la"), [](const QString &table, sql::ColumnMap &row) {
        if (table == QLatin1String("venda")) set(row, QStringLiteral("data_cancelamento"), QStringLiteral("2026-03-10T15:30:00.000Z"));
        return true;
    });
    backOfficeHolds(QStringLiteral("pagamento-la"), [](const QString &table, sql::ColumnMap &row) {
        if (table == QLatin1String("pagamento")) set(row, QStringLiteral("meio_pagamento_id"), QStringLiteral("credito"));
        return true;
    });
    std::map<QString, std::map<std::pair<QString, QString>, QString>> before;
    for (const QString &sale : {QStringLiteral("mais-nova"), QStringLiteral("cancelada-la"), QStringLiteral("pagamento-la")}) {
        before[sale] = rowsOf(fresh(), sale);
    }

    // Written back and queued: not told as sent before the back office has answered their uploads.
    EXPECT_FALSE(rebuildAndSettle());
    EXPECT_FALSE(readRecoveryNotice(fresh()));
    const auto transactions = queued();
    // Each under a key of its own.
    EXPECT_EQ(fresh().selectFirst(QStringLiteral("SELECT count(DISTINCT op_id) FROM sync_crud WHERE tx_changes IS NOT NULL"))->at(0).toInt(), 4);
    fresh().execute(QStringLiteral("DELETE FROM sync_crud"));
    const std::optional<RecoveryNotice> notice = settleRecoveredSales(fresh());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->recovered, (QStringList{QStringLiteral("venda nº 1 (R$ 42,50)"), QStringLiteral("venda nº 2 (R$ 42,50)"),
                                              QStringLiteral("venda nº 3 (R$ 42,50)"), QStringLiteral("venda nº 6 (R$ 42,50)")}));
    ASSERT_EQ(notice->toCheck.size(), 4) << notice->text().toStdString();
    const QString differs = QStringLiteral(" (R$ 42,50) está no servidor diferente do arquivo danificado");
    EXPECT_TRUE(notice->toCheck[0].startsWith(QStringLiteral("A venda nº 4") + differs)) << notice->toCheck[0].toStdString();
    EXPECT_TRUE(notice->toCheck[1].startsWith(QStringLiteral("A venda nº 5 (R$ 42,50) é de mesa compartilhada")));
    EXPECT_TRUE(notice->toCheck[2].startsWith(QStringLiteral("A venda nº 10") + differs));
    EXPECT_TRUE(notice->toCheck[3].startsWith(QStringLiteral("A venda nº 11") + differs));
    EXPECT_TRUE(notice->summary.first().contains(QStringLiteral("app.db.danificado-20260310-150600")));

    // Each recovered sale whole in its tables, and queued as one transaction of puts of all its rows.
    ASSERT_EQ(transactions.size(), 4U);
    auto tx = transactions.begin();
    for (const QString &sale : {QStringLiteral("ausente"), QStringLiteral("aberta-la"), QStringLiteral("sem-complemento"),
                                QStringLiteral("aberta")}) {
        const auto rows = rowsOf(file(), sale);
        EXPECT_EQ(rowsOf(fresh(), sale), rows) << sale.toStdString();
        QStringList puts;
        for (const auto &[key, json] : rows) puts << QStringLiteral("put ") + key.first + u'/' + key.second;
        QStringList got = tx->second;
        puts.sort();
        got.sort();
        EXPECT_EQ(got, puts) << sale.toStdString();
        ++tx;
    }
    for (const auto &[sale, rows] : before) EXPECT_EQ(rowsOf(fresh(), sale), rows) << sale.toStdString() << " overwritten";
    EXPECT_TRUE(rowsOf(fresh(), QStringLiteral("outro-terminal")).empty());
    EXPECT_TRUE(rowsOf(fresh(), QStringLiteral("confirmada")).empty());
    // The account stays until confirmed, and the next settle has nothing more to do.
    EXPECT_EQ(readRecoveryNotice(fresh()), notice);
    EXPECT_FALSE(recoveryPending(fresh()));
    EXPECT_FALSE(settleRecoveredSales(fresh()));
    EXPECT_TRUE(queued().empty());
    confirmRecoveryNotice(fresh());
    EXPECT_FALSE(readRecoveryNotice(fresh()));
}

// A page of the line table overwritten: no sale can be known whole and none is written back. Once the back
// office's copy has come down, a sale it holds as far as it was read (the queue's uploads) is told as
// recovered, those it lacks are named to be entered again with their number and total.
TEST_F(SaleRecovery, aSaleWhoseRowsCannotAllBeReadIsNamedToBeEnteredAgainOnlyWhenTheBackOfficeLacksIt) {
    for (int numero = 1; numero <= 3; ++numero) sell(QStringLiteral("venda-%1").arg(numero), numero, kFinished);
    // Enough lines that the table spans pages of its own.
    file().transaction([&] {
        for (int i = 0; i < 60; ++i) {
            file().execute(QStringLiteral("INSERT INTO produto_lancado (id, venda_id, nome_produto) VALUES (?, 'venda-2', ?)"),
                           {QStringLiteral("extra-%1").arg(i), QString(400, u'x')});
        }
    });
    // The queue gave the first back whole and the back office took it.
    backOfficeHolds(QStringLiteral("venda-1"));
    damaged.close();
    const std::vector<qint64> leaves = test::pagesOf(path, QStringLiteral("produto_lancado"), QStringLiteral("leaf"));
    ASSERT_GE(leaves.size(), 2U);
    QRandomGenerator random(77);
    test::overwritePages(path, {leaves.back()}, 0, random);

    const FileSales sales = readSalesFromFile(path, kTerminal, {});
    EXPECT_FALSE(sales.tablesWhole);
    SalvagePlan plan;
    plan.requeuedSales << QStringLiteral("venda-1");
    plan.changesLost = true;
    keepSalesForRecovery(fresh(), sales, plan, QStringLiteral("app.db.danificado-20260310-150600"));
    EXPECT_FALSE(readRecoveryNotice(fresh())) << "told before the back office's copy came down";
    EXPECT_EQ(highestNumberAwaitingRecovery(fresh()), 3) << "a new sale would take a number already given";
    // A salvaged change queued without its row in the tables holds its number as well.
    fresh().execute(QStringLiteral("INSERT INTO sync_crud (tx_id, op, table_name, row_id, data, op_id) VALUES "
                                   "(1, 'PUT', 'venda', 'da-fila', '{\"numero_venda\":9}', 'op-1')"));
    EXPECT_EQ(highestNumberAwaitingRecovery(fresh()), 9);
    fresh().execute(QStringLiteral("DELETE FROM sync_crud"));
    const std::optional<RecoveryNotice> notice = settleRecoveredSales(fresh());
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->toCheck.size(), 2) << notice->text().toStdString();
    for (int numero = 2; numero <= 3; ++numero) {
        EXPECT_EQ(notice->toCheck[numero - 2], QStringLiteral("A venda nº %1 (R$ 42,50) não pôde ser recuperada por inteiro e não "
                                                              "foi enviada ao servidor: lance-a de novo.").arg(numero));
    }
    EXPECT_EQ(notice->recovered, QStringList{QStringLiteral("venda nº 1 (R$ 42,50)")});
    EXPECT_TRUE(queued().empty());
}

// A sale read without its number or total is named by what the back office holds of it, else by the time
// it was made: never "venda sem número" while anything tells which sale it was.
TEST_F(SaleRecovery, aSaleReadWithoutItsNumberIsNamedByItsTime) {
    FileSales sales;
    sales.tablesWhole = false;
    FileSaleRow line{QStringLiteral("produto_lancado"), QStringLiteral("l1"), QStringLiteral("sem-venda"), {}};
    for (const QString &column : recoveredSaleColumns(QStringLiteral("produto_lancado"))) {
        if (column == QLatin1String("venda_id")) line.values.emplace_back(QStringLiteral("sem-venda"));
        else if (column == QLatin1String("data_lancamento")) line.values.emplace_back(QStringLiteral("2026-03-10T15:02:00.000Z"));
        else line.values.emplace_back(nullptr);
    }
    sales.rows.push_back(line);
    sales.sales.insert(QStringLiteral("sem-venda"), {});
    keepSalesForRecovery(fresh(), sales, SalvagePlan{}, QStringLiteral("app.db.danificado-20260310-150600"));
    const std::optional<RecoveryNotice> notice = settleRecoveredSales(fresh());
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->toCheck.size(), 1);
    const QString at = QDateTime::fromString(QStringLiteral("2026-03-10T15:02:00.000Z"), Qt::ISODateWithMs)
                           .toLocalTime()
                           .toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
    EXPECT_TRUE(notice->toCheck[0].startsWith(QStringLiteral("A venda de ") + at + QStringLiteral(" não pôde"))) << notice->toCheck[0].toStdString();
}

// A sale held aside whose own number no row gave is named by whatever the damaged file still says of it:
// its code, the time it was made, its senha or table and what was sold in it, and its total; from the
// queue's changes, from its lines alone, or from its kitchen ticket.
TEST_F(SaleRecovery, aSaleHeldWithoutItsNumberIsNamedByWhatWasSalvagedOfIt) {
    const auto change = [](qint64 place, const char *table, const QString &id, const QString &data,
                           std::optional<qint64> count = std::nullopt) {
        QueuedChange c;
        c.clientId = place;
        c.transactionId = 1;
        c.op = QStringLiteral("put");
        c.table = QLatin1String(table);
        c.rowId = id;
        c.data = data;
        c.transactionChanges = count;
        return c;
    };
    const QString at = QDateTime::fromString(QStringLiteral("2026-03-10T15:02:00.000Z"), Qt::ISODateWithMs)
                           .toLocalTime()
                           .toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
    struct Case {
        const char *name;
        std::vector<QueuedChange> changes;
        LocalRows local;
        QString named;
    };
    const Case cases[] = {
        {"as mudanças da fila",
         {change(1, "venda", QStringLiteral("v1"),
                 QStringLiteral("{\"codigo_venda\":\"QLXGBVYX\",\"senha\":\"12\",\"valor_final\":42.5,"
                                "\"data_criacao\":\"2026-03-10T15:02:00.000Z\"}"),
                 9),
          change(2, "produto_lancado", QStringLiteral("v1-l1"),
                 QStringLiteral("{\"venda_id\":\"v1\",\"nome_produto\":\"Pudim de leite\",\"quantidade\":2,\"removido\":0}")),
          change(3, "produto_lancado", QStringLiteral("v1-l2"),
                 QStringLiteral("{\"venda_id\":\"v1\",\"nome_produto\":\"Suco\",\"quantidade\":1,\"removido\":0}")),
          change(4, "produto_lancado", QStringLiteral("v1-l3"),
                 QStringLiteral("{\"venda_id\":\"v1\",\"nome_produto\":\"Cafezinho\",\"quantidade\":1,\"removido\":1}"))},
         {},
         QStringLiteral("venda QLXGBVYX de %1, senha 12, com 2 Pudim de leite, 1 Suco (R$ 42,50)").arg(at)},
        {"só as linhas",
         {change(1, "produto_lancado", QStringLiteral("v2-l1"),
                 QStringLiteral("{\"venda_id\":\"v2\",\"nome_produto\":\"Picanha\",\"quantidade\":0.5,"
                                "\"data_lancamento\":\"2026-03-10T15:02:00.000Z\"}"),
                 4)},
         {},
         QStringLiteral("venda de %1, com 0,5 Picanha").arg(at)},
        {"o pedido da cozinha",
         {change(1, "pagamento", QStringLiteral("v3-p"), QStringLiteral("{\"venda_id\":\"v3\",\"valor\":20}"), 3)},
         {{{QStringLiteral("order_printing_job"),
            QStringLiteral("{\"id\":\"e3\",\"venda_id\":\"v3\",\"codigo_venda\":\"BBHHOHGX\",\"numero_mesa\":\"7\","
                           "\"tipo_venda\":\"mesa\"}")},
           {QStringLiteral("produto_printing"),
            QStringLiteral("{\"id\":\"pp3\",\"order_printing_job_id\":\"e3\",\"nome\":\"Caipirinha\",\"quantidade\":3}")}},
          {}},
         QStringLiteral("venda BBHHOHGX, mesa 7, com 3 Caipirinha")},
    };
    for (const Case &caso : cases) {
        SCOPED_TRACE(caso.name);
        const SalvagePlan plan = planSalvage(SalvagedQueue{caso.changes, false});
        ASSERT_EQ(plan.heldSales.size(), 1);
        keepSalesForRecovery(fresh(), FileSales{}, plan, QStringLiteral("app.db.danificado-20260310-150600"));
        keepLocalRows(fresh(), caso.local);
        const std::optional<RecoveryNotice> notice = settleRecoveredSales(fresh());
        ASSERT_TRUE(notice);
        ASSERT_EQ(notice->toCheck.size(), 1) << notice->text().toStdString();
        EXPECT_EQ(notice->toCheck[0], QStringLiteral("A ") + caso.named +
                                          QStringLiteral(" não pôde ser recuperada por inteiro e não foi enviada ao servidor: lance-a de novo."));
        fresh().execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_local"));
    }
}

// Once the recovery has settled, each finished sale it went through whose note nothing asks for any more
// (no job of the damaged file's came back for it, none was made since, the back office's copy shows no
// note) is to be asked for, an NFC-e or an NF-e as the sale was closed; asked for, none is asked again. A
// sale cancelled, still open, closed without a note, or with its note's job back, is not.
TEST_F(SaleRecovery, eachRecoveredFinishedSaleWithNoRequestOfItsNoteLeftIsAskedForOnce) {
    const QString jobs = QStringLiteral("CREATE TABLE jobs (id TEXT PRIMARY KEY, key TEXT, payload TEXT, status TEXT)");
    const auto feedback = [](const char *reason) {
        return QStringLiteral("{\"status\":\"PENDING\",\"reason\":\"%1\"}").arg(QLatin1String(reason));
    };
    struct Sale {
        const char *id;
        QString finished;
        const char *reason;
    };
    const Sale sold[] = {
        {"nfce", kFinished, "INQUEUE"},         {"nfe", kFinished, "ENVIOUPARANFE"},    {"emitida", kFinished, "INQUEUE"},
        {"com-tarefa", kFinished, "INQUEUE"},   {"tarefa-guardada", kFinished, "INQUEUE"}, {"cancelada", kFinished, "INQUEUE"},
        {"aberta", {}, "INQUEUE"},               {"sem-fiscal", kFinished, "FISCALDISABLED"},
    };
    int numero = 0;
    for (const Sale &sale : sold) sell(QLatin1String(sale.id), ++numero, sale.finished);
    file().execute(jobs);
    file().execute(QStringLiteral("INSERT INTO jobs VALUES ('guardada', 'emitir_nota_from_venda', '{\"vendaId\":\"tarefa-guardada\"}', "
                                  "'waiting_dependency')"));
    for (const Sale &sale : sold) {
        file().execute(QStringLiteral("UPDATE venda SET feedback_emissao_fiscal = ? WHERE id = ?"),
                       {feedback(sale.reason), QString::fromLatin1(sale.id)});
    }
    // The back office holds each as the file does; a note was issued for one, another was cancelled there.
    for (const Sale &sale : sold) backOfficeHolds(QLatin1String(sale.id));
    damaged.close();
    fresh().execute(QStringLiteral("UPDATE venda SET data_cancelamento = ? WHERE id = 'cancelada'"), {kFinished});
    fresh().execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, venda_pos_id) VALUES ('r', 'EMITIDA', 'emitida')"));
    fresh().execute(jobs);
    fresh().execute(QStringLiteral("INSERT INTO jobs VALUES ('feita', 'emitir_nota_from_venda', '{\"vendaId\":\"com-tarefa\"}', 'pending')"));

    keepLocalRows(fresh(), readLocalRowsFromFile(path));
    keepSalesForRecovery(fresh(), readSalesFromFile(path, kTerminal, {}), SalvagePlan{},
                         QStringLiteral("app.db.danificado-20260310-150600"));
    EXPECT_TRUE(recoveredNotesToRequest(fresh()).empty()) << "asked before the recovery settled";
    ASSERT_TRUE(settleRecoveredSales(fresh()));
    const std::vector<NoteToRequest> expected{{QStringLiteral("nfce"), false}, {QStringLiteral("nfe"), true}};
    EXPECT_EQ(recoveredNotesToRequest(fresh()), expected);
    // The kept job back in its table asks as well.
    (void)restoreLocalRows(fresh());
    EXPECT_EQ(recoveredNotesToRequest(fresh()), expected);
    forgetRecoveredNotes(fresh());
    EXPECT_TRUE(recoveredNotesToRequest(fresh()).empty());
}

// The failures of the damaged file's prints that could not be read: a receipt whose job failed but whose
// record for the failed-print banner was lost, a receipt of which nothing could be read, a kitchen ticket a
// printer didn't take whose failure was lost; each named on the account with its sale. Read whole, the
// same file names none of them.
TEST_F(SaleRecovery, aFailedPrintWhoseRecordWasLostIsNamedOnTheAccount) {
    for (int numero = 1; numero <= 4; ++numero) sell(QStringLiteral("venda-%1").arg(numero), numero, kFinished);
    for (int numero = 1; numero <= 4; ++numero) backOfficeHolds(QStringLiteral("venda-%1").arg(numero));
    damaged.close();
    const auto job = [](const char *id, const char *key, const QString &payload, const char *status) {
        return std::pair{QStringLiteral("jobs"), QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                                                                                          {QStringLiteral("key"), QLatin1String(key)},
                                                                                          {QStringLiteral("payload"), payload},
                                                                                          {QStringLiteral("status"), QLatin1String(status)}})
                                                     .toJson(QJsonDocument::Compact))};
    };
    LocalRows local;
    local.rows = {
        job("r1", "print_checkout", QStringLiteral("{\"vendaId\":\"venda-1\"}"), "failed"),
        job("r2", "print_checkout", QStringLiteral("{\"vendaId\":\"venda-2\"}"), "failed"),
        {QStringLiteral("impressao_recusada"), QStringLiteral("{\"id\":\"rec2\",\"tipo\":\"comprovante\",\"referencia\":\"venda-2\"}")},
        job("p4", "print_order", QStringLiteral("{\"vendaId\":\"venda-4\",\"printingJobId\":\"e4\"}"), "completed"),
        job("r4", "print_checkout", QStringLiteral("{\"vendaId\":\"venda-4\"}"), "completed"),
        {QStringLiteral("order_printing_job"), QStringLiteral("{\"id\":\"e4\",\"venda_id\":\"venda-4\"}")},
        {QStringLiteral("produto_printing"),
         QStringLiteral("{\"id\":\"pp4\",\"order_printing_job_id\":\"e4\",\"impressora_id\":\"coz\",\"impressora_nome\":\"Cozinha\","
                        "\"success\":0}")},
    };
    for (const bool readWhole : {false, true}) {
        SCOPED_TRACE(readWhole ? "lidas inteiras" : "lidas em parte");
        local.unread = readWhole ? QStringList{}
                                 : QStringList{QStringLiteral("impressao_recusada"), QStringLiteral("falha_impressao"), QStringLiteral("jobs")};
        keepSalesForRecovery(fresh(), readSalesFromFile(path, kTerminal, {}), SalvagePlan{},
                             QStringLiteral("app.db.danificado-20260310-150600"));
        keepLocalRows(fresh(), local);
        const std::optional<RecoveryNotice> notice = settleRecoveredSales(fresh());
        ASSERT_TRUE(notice);
        const QStringList expected =
            readWhole ? QStringList{}
                      : QStringList{QStringLiteral("O comprovante da venda nº 1 (R$ 42,50) não foi impresso e a falha não pôde ser lida do "
                                                   "arquivo danificado: imprima-o de novo pela venda."),
                                    QStringLiteral("Confira se o comprovante da venda nº 3 (R$ 42,50) foi impresso: as falhas de impressão "
                                                   "do arquivo danificado não puderam ser lidas por inteiro."),
                                    QStringLiteral("O pedido da venda nº 4 (R$ 42,50) não foi impresso na Cozinha e a falha não pôde ser lida "
                                                   "do arquivo danificado: confira-o com a produção.")};
        EXPECT_EQ(notice->toCheck, expected);
        fresh().execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_local"));
    }
}

// The terminal's own work that the back office never sees: a fiscal request waiting, a kitchen ticket and
// its print failure still to reprint. What the damaged file's local tables still hold comes back into the
// rebuilt one once its local tables exist; a failure whose ticket was lost is left out.
TEST_F(SaleRecovery, theDamagedFilesJobsTicketsAndPrintFailuresComeBack) {
    const QStringList tables{
        QStringLiteral("CREATE TABLE order_printing_job (id TEXT PRIMARY KEY, venda_id TEXT, numero_mesa INTEGER)"),
        QStringLiteral("CREATE TABLE falha_impressao (id TEXT PRIMARY KEY, order_printing_job_id TEXT REFERENCES order_printing_job (id), "
                       "impressora_nome TEXT, resolucao TEXT)"),
        QStringLiteral("CREATE TABLE jobs (id TEXT PRIMARY KEY, key TEXT, payload TEXT, status TEXT, attempts INTEGER)")};
    for (const QString &create : tables) file().execute(create);
    file().execute(QStringLiteral("INSERT INTO order_printing_job VALUES ('ticket', 'venda-1', 7)"));
    file().execute(QStringLiteral("INSERT INTO falha_impressao VALUES ('falha', 'ticket', 'Cozinha', NULL)"));
    file().execute(QStringLiteral("INSERT INTO jobs VALUES ('nota', 'emitir_nota_from_venda', '{\"vendaId\":\"venda-1\"}', 'pending', 2)"));
    damaged.close();

    const LocalRows local = readLocalRowsFromFile(path);
    keepLocalRows(fresh(), local);
    // The rebuilt file's own tables, as the local database creates them; one failure's ticket is not there.
    fresh().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    for (const QString &create : tables) fresh().execute(create);
    fresh().execute(QStringLiteral("INSERT INTO db_recovery_local (table_name, data) VALUES ('falha_impressao', "
                                   "json_object('id', 'orfa', 'order_printing_job_id', 'perdido', 'impressora_nome', 'Bar'))"));
    restoreLocalRows(fresh());

    const auto all = [&](const QString &sql) {
        QStringList rows;
        for (const auto &row : fresh().select(sql)) {
            QStringList values;
            for (int i = 0; i < row.size(); ++i) values << (row.at(i).isNull() ? QStringLiteral("NULL") : row.at(i).toText());
            rows << values.join(u'|');
        }
        return rows;
    };
    EXPECT_EQ(all(QStringLiteral("SELECT * FROM order_printing_job")), QStringList{QStringLiteral("ticket|venda-1|7")});
    EXPECT_EQ(all(QStringLiteral("SELECT * FROM falha_impressao")), QStringList{QStringLiteral("falha|ticket|Cozinha|NULL")});
    EXPECT_EQ(all(QStringLiteral("SELECT * FROM jobs")),
              QStringList{QStringLiteral("nota|emitir_nota_from_venda|{\"vendaId\":\"venda-1\"}|pending|2")});
    EXPECT_TRUE(all(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'db_recovery_local'")).isEmpty());
    // Once: a second open finds nothing more to bring back.
    restoreLocalRows(fresh());
    EXPECT_EQ(all(QStringLiteral("SELECT id FROM jobs")), QStringList{QStringLiteral("nota")});
}

// A receipt of a sale the rebuilt file doesn't hold yet would fail for want of it: it stays kept while the
// recovery is unsettled, and joins the queue once the settling has written its sale back; a job naming no
// sale comes back at once.
TEST_F(SaleRecovery, aJobOfASaleStillToRecoverWaitsUntilTheRecoverySettles) {
    sell(QStringLiteral("perdida"), 1, QStringLiteral("2026-03-10T15:03:00.000Z"));
    const QString jobs = QStringLiteral("CREATE TABLE jobs (id TEXT PRIMARY KEY, key TEXT, payload TEXT, status TEXT)");
    file().execute(jobs);
    file().execute(QStringLiteral("INSERT INTO jobs VALUES ('recibo', 'print_checkout', '{\"vendaId\":\"perdida\"}', 'pending')"));
    file().execute(QStringLiteral("INSERT INTO jobs VALUES ('limpeza', 'cleanup_jobs', '{}', 'pending')"));
    damaged.close();

    keepLocalRows(fresh(), readLocalRowsFromFile(path));
    keepSalesForRecovery(fresh(), readSalesFromFile(path, kTerminal, {}), SalvagePlan{},
                         QStringLiteral("app.db.danificado-20260310-150600"));
    fresh().execute(jobs);
    const auto ids = [&] {
        QStringList found;
        for (const auto &row : fresh().select(QStringLiteral("SELECT id FROM jobs ORDER BY id"))) found << row.at(0).toText();
        return found;
    };
    EXPECT_TRUE(restoreLocalRows(fresh()));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("limpeza")});
    // A second open before the settling keeps it still.
    EXPECT_FALSE(restoreLocalRows(fresh()));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("limpeza")});

    // The settling writes the sale back (its account comes once the upload is answered).
    static_cast<void>(settleRecoveredSales(fresh()));
    ASSERT_TRUE(fresh().selectFirst(QStringLiteral("SELECT 1 FROM venda WHERE id = 'perdida'")));
    EXPECT_TRUE(restoreLocalRows(fresh()));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("limpeza"), QStringLiteral("recibo")}));
    EXPECT_FALSE(fresh().selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'db_recovery_local'")));
}

} // namespace
} // namespace pdv
