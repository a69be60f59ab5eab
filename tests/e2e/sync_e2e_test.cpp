// The terminal's sync against the loopback back office: the seeded restaurant arrives, local writes
// reach the back office once each, a refused upload is sent again, and one terminal's write reaches another.
#include "e2e/sync_terminal.h"
#include "support/damaged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;
using test::SyncTerminal;

constexpr int syncLimitMs = 60'000;

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The ids of the rows an upload carried.
QStringList uploadedIds(const QJsonObject &entry) {
    QStringList ids;
    for (const QJsonValue &change : entry.value(QStringLiteral("body")).toArray()) {
        ids << change.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    }
    return ids;
}

class SyncEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
    }

    // Connects the terminal and waits until the seeded products are in its app.db.
    void connectAndWaitForTheSeed(SyncTerminal &terminal) {
        const qint64 products = backOffice.rows(QStringLiteral("produto")).size();
        ASSERT_GT(products, 0);
        terminal.connect();
        ASSERT_TRUE(test::waitUntil([&] { return terminal.count(QStringLiteral("produto")) == products; }, syncLimitMs))
            << "the seeded products did not arrive; sync status: " << terminal.status().downloadError.toStdString();
    }

    // Until nothing waits for upload and the back office holds the row.
    bool waitUntilUploaded(SyncTerminal &terminal, const QString &table, const QString &id) {
        return test::waitUntil(
            [&] { return !terminal.hasPendingUploads() && !backOffice.row(table, id).isEmpty(); }, syncLimitMs);
    }

    QList<QJsonObject> uploadsOf(const QString &id) const {
        QList<QJsonObject> found;
        for (const QJsonObject &entry : backOffice.logOf(QStringLiteral("POST /api/v1/powersync/sync-updates"))) {
            if (uploadedIds(entry).contains(id)) found << entry;
        }
        return found;
    }

    BackOfficePeer backOffice;
    test::BackOfficeSession session;
};

TEST_F(SyncEndToEnd, aFreshTerminalGetsItsSyncTokenAndTheSeededRowsLandInAppDb) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));

    // Every seeded row of every table, not only the products.
    for (const QString &table : {QStringLiteral("empresa"), QStringLiteral("terminal"), QStringLiteral("usuario_pdv"),
                                 QStringLiteral("perfil_pdv"), QStringLiteral("grupo_produtos"), QStringLiteral("taxa"),
                                 QStringLiteral("meio_pagamento"), QStringLiteral("impressora_terminal_map"),
                                 QStringLiteral("produto_grupo_complemento_map")}) {
        EXPECT_EQ(terminal.count(table), backOffice.rows(table).size()) << table.toStdString();
    }
    const QJsonObject company = backOffice.rows(QStringLiteral("empresa")).first().toObject();
    EXPECT_EQ(terminal.count(QStringLiteral("empresa"), QStringLiteral("id = ? AND nome_fantasia = ?"),
                             {company.value(QStringLiteral("id")).toString(),
                              company.value(QStringLiteral("nome_fantasia")).toString()}),
              1);
    // A printer's port is the sink's, put in place of the seed's marker.
    EXPECT_EQ(terminal.count(QStringLiteral("impressora_terminal_map"), QStringLiteral("porta = ?"),
                             {QString::number(backOffice.printerPort(QStringLiteral("Cozinha")))}),
              1);
    EXPECT_TRUE(terminal.status().connected);

    const QList<QJsonObject> tokens = backOffice.logOf(QStringLiteral("POST /api/v1/powersync/token"));
    ASSERT_FALSE(tokens.isEmpty());
    const QJsonObject body = tokens.first().value(QStringLiteral("body")).toObject();
    EXPECT_EQ(tokens.first().value(QStringLiteral("status")).toInt(), 200);
    EXPECT_EQ(body.value(QStringLiteral("username")).toString(), test::demoUser);
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), QStringLiteral("***"));
    EXPECT_EQ(body.value(QStringLiteral("terminalId")).toString(), session.terminalId);
    const QList<QJsonObject> streams = backOffice.logOf(QStringLiteral("POST /sync/stream"));
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(streams.first().value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
              QStringLiteral("Token ***"));
}

TEST_F(SyncEndToEnd, aWriteToASyncedTableReachesTheBackOfficeExactlyOnce) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));
    const QString id = newId();
    terminal.connection()->execute(
        QStringLiteral("INSERT INTO cliente (id, nome, ativo, cpf) VALUES (?, ?, 1, ?)"),
        {id, QStringLiteral("João da Silva"), QStringLiteral("52998224725")});
    ASSERT_TRUE(waitUntilUploaded(terminal, QStringLiteral("cliente"), id));
    // The round trip ends with the back office's copy applied back over the local row.
    ASSERT_TRUE(test::waitUntil([&] {
        const SyncStatus status = terminal.status();
        return !status.uploading && !status.downloading;
    }, syncLimitMs));

    const QJsonObject row = backOffice.row(QStringLiteral("cliente"), id);
    EXPECT_EQ(row.value(QStringLiteral("nome")).toString(), QStringLiteral("João da Silva"));
    EXPECT_EQ(row.value(QStringLiteral("ativo")).toInt(), 1); // sent as true, kept as the column's 0/1
    EXPECT_EQ(row.value(QStringLiteral("cpf")).toString(), QStringLiteral("52998224725"));
    const QList<QJsonObject> uploads = uploadsOf(id);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().value(QStringLiteral("status")).toInt(), 204);
    EXPECT_EQ(terminal.count(QStringLiteral("cliente"), QStringLiteral("id = ?"), {id}), 1);
}

TEST_F(SyncEndToEnd, theBackOfficesSyncStampsNeverGoUpAndSurviveTheTerminalsLaterChanges) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));
    const QString id = newId();
    terminal.connection()->execute(
        QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, valor_final, total_desconto, "
                       "total_acrescimo, data_criacao, data_ultima_modificacao, data_ultimo_produto_lancado, "
                       "venda_compartilhada) VALUES (?, 1, 'BALC0001', 'balcao', 10, 0, 0, ?, ?, ?, 0)"),
        {id, QStringLiteral("2026-03-10T12:00:00.000"), QStringLiteral("2026-03-10T12:00:00.000"),
         QStringLiteral("2026-03-10T12:00:00.000")});
    ASSERT_TRUE(waitUntilUploaded(terminal, QStringLiteral("venda"), id));
    terminal.connection()->execute(QStringLiteral("UPDATE venda SET data_finalizacao = ? WHERE id = ?"),
                                   {QStringLiteral("2026-03-10T12:30:00.000"), id});
    // The back office stamps the finished sale, and the stamp comes down.
    ASSERT_TRUE(test::waitUntil([&] {
        return terminal.count(QStringLiteral("venda"), QStringLiteral("id = ? AND finalizacao_synced_at IS NOT NULL"), {id}) == 1;
    }, syncLimitMs));
    terminal.connection()->execute(QStringLiteral("UPDATE venda SET identificacao = 'Ana' WHERE id = ?"), {id});
    ASSERT_TRUE(test::waitUntil([&] {
        return !terminal.hasPendingUploads() &&
               backOffice.row(QStringLiteral("venda"), id).value(QStringLiteral("identificacao")).toString() == QStringLiteral("Ana");
    }, syncLimitMs));

    const QList<QJsonObject> uploads = uploadsOf(id);
    ASSERT_GE(uploads.size(), 3);
    for (const QJsonObject &upload : uploads) {
        for (const QJsonValue &change : upload.value(QStringLiteral("body")).toArray()) {
            const QJsonObject data = change.toObject().value(QStringLiteral("data")).toObject();
            EXPECT_FALSE(data.contains(QStringLiteral("firstSyncedAt"))) << QJsonDocument(data).toJson().toStdString();
            EXPECT_FALSE(data.contains(QStringLiteral("finalizacaoSyncedAt"))) << QJsonDocument(data).toJson().toStdString();
        }
    }
    EXPECT_FALSE(backOffice.row(QStringLiteral("venda"), id).value(QStringLiteral("finalizacao_synced_at")).toString().isEmpty());
}

TEST_F(SyncEndToEnd, anUploadAnswered500IsRetriedAndNothingIsLost) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("POST /api/v1/powersync/sync-updates")},
                                     {QStringLiteral("kind"), QStringLiteral("status")},
                                     {QStringLiteral("status"), 500},
                                     {QStringLiteral("times"), 1}}));
    const QString first = newId();
    const QString second = newId();
    const auto connection = terminal.connection();
    connection->transaction([&] {
        connection->execute(QStringLiteral("INSERT INTO cliente (id, nome, ativo) VALUES (?, ?, 1)"), {first, QStringLiteral("Primeiro")});
        connection->execute(QStringLiteral("INSERT INTO cliente (id, nome, ativo) VALUES (?, ?, 0)"), {second, QStringLiteral("Segundo")});
    });
    ASSERT_TRUE(waitUntilUploaded(terminal, QStringLiteral("cliente"), second));

    EXPECT_EQ(backOffice.row(QStringLiteral("cliente"), first).value(QStringLiteral("nome")).toString(), QStringLiteral("Primeiro"));
    EXPECT_EQ(backOffice.row(QStringLiteral("cliente"), second).value(QStringLiteral("ativo")).toInt(), 0);
    const QList<QJsonObject> uploads = uploadsOf(first);
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_EQ(uploads[0].value(QStringLiteral("status")).toInt(), 500);
    EXPECT_EQ(uploads[1].value(QStringLiteral("status")).toInt(), 204);
    EXPECT_EQ(uploadedIds(uploads[1]), (QStringList{first, second}));
    EXPECT_TRUE(test::waitUntil([&] { return terminal.status().uploadError.isEmpty(); }, syncLimitMs));
    EXPECT_EQ(terminal.count(QStringLiteral("cliente"), QStringLiteral("id IN (?, ?)"), {first, second}), 2);
}

// The back office takes a finished sale but its answer never reaches the terminal, which then stops as a
// killed process would, before it could record anything. At its next start the queued transaction is sent
// again under the same idempotency key, and the back office counts the sale once.
TEST_F(SyncEndToEnd, anUploadSentAgainAfterItsAnswerWasLostAndTheTerminalRestartedIsAppliedOnce) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("POST /api/v1/powersync/sync-updates")},
                                     {QStringLiteral("kind"), QStringLiteral("lose_answer")}}));
    const QString venda = newId();
    terminal.connection()->execute(
        QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, valor_final, total_desconto, "
                       "total_acrescimo, terminal_id, data_criacao, data_finalizacao) VALUES (?, 77, 'V0077', 'balcao', "
                       "45.5, 0, 0, ?, '2026-03-10T15:00:00.000Z', '2026-03-10T15:05:00.000Z')"),
        {venda, session.terminalId});
    ASSERT_TRUE(test::waitUntil([&] { return !uploadsOf(venda).isEmpty(); }, syncLimitMs));
    terminal.close();
    ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);

    terminal.reopen();
    ASSERT_TRUE(terminal.hasPendingUploads()) << "no answer ever came: the sale is still queued";
    terminal.connect();
    ASSERT_TRUE(waitUntilUploaded(terminal, QStringLiteral("venda"), venda));

    const QList<QJsonObject> uploads = uploadsOf(venda);
    ASSERT_GE(uploads.size(), 2);
    EXPECT_EQ(uploads.first().value(QStringLiteral("fault")).toString(), QStringLiteral("lose_answer"));
    EXPECT_EQ(uploads.last().value(QStringLiteral("status")).toInt(), 204);
    QSet<QString> keys;
    for (const QJsonObject &upload : uploads) {
        keys.insert(upload.value(QStringLiteral("headers")).toObject().value(QStringLiteral("idempotency-key")).toString());
        for (const QJsonValue &change : upload.value(QStringLiteral("body")).toArray()) {
            EXPECT_EQ(change.toObject().keys(), (QStringList{"data", "op", "table"})) << "nothing but the contract's keys";
        }
    }
    ASSERT_EQ(keys.size(), 1) << "every sending carried the key the transaction was queued with";
    EXPECT_FALSE(keys.begin()->isEmpty());
    int aplicadas = 0;
    for (const QJsonValue &applied : backOffice.call("GET", QStringLiteral("/_control/uploads")).json().toArray()) {
        const QJsonObject o = applied.toObject();
        if (o.value(QStringLiteral("table")).toString() == QStringLiteral("venda") &&
            o.value(QStringLiteral("id")).toString() == venda) {
            ++aplicadas;
        }
    }
    EXPECT_EQ(aplicadas, 1);
    EXPECT_EQ(backOffice.row(QStringLiteral("venda"), venda).value(QStringLiteral("numero_venda")).toInt(), 77);
}

TEST_F(SyncEndToEnd, theSecondTerminalSeesTheFirstOnesWrites) {
    SyncTerminal first(backOffice, session);
    SyncTerminal second(backOffice, backOffice.login());
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(first));
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(second));
    const QString product = backOffice.rows(QStringLiteral("produto")).first().toObject().value(QStringLiteral("id")).toString();
    const QString client = newId();
    const QString seededClient = backOffice.rows(QStringLiteral("cliente")).first().toObject().value(QStringLiteral("id")).toString();

    // A new row, a changed column and a removed row: each kind of change travels.
    first.connection()->execute(QStringLiteral("INSERT INTO cliente (id, nome, ativo) VALUES (?, 'Carla Dias', 1)"), {client});
    first.connection()->execute(QStringLiteral("UPDATE produto SET valor = 99.5 WHERE id = ?"), {product});
    first.connection()->execute(QStringLiteral("DELETE FROM cliente WHERE id = ?"), {seededClient});

    EXPECT_TRUE(test::waitUntil(
        [&] {
            return second.count(QStringLiteral("cliente"), QStringLiteral("id = ? AND nome = 'Carla Dias'"), {client}) == 1 &&
                   second.count(QStringLiteral("produto"), QStringLiteral("id = ? AND valor = 99.5"), {product}) == 1 &&
                   second.count(QStringLiteral("cliente"), QStringLiteral("id = ?"), {seededClient}) == 0;
        },
        syncLimitMs));
    // The patch kept the product's other columns.
    EXPECT_EQ(second.count(QStringLiteral("produto"), QStringLiteral("id = ? AND nome IS NOT NULL AND ativo = 1"), {product}), 1);
}

// A damaged app.db is never opened: it is kept aside under a dated name, a fresh one is filled by sync, and
// the sale that had not reached the back office is read out of the damaged file and uploaded.
TEST_F(SyncEndToEnd, aDamagedAppDbIsKeptAsideRebuiltBySyncAndItsUnsentSaleUploaded) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));
    const qint64 products = terminal.count(QStringLiteral("produto"));

    // Offline, a sale is stored and queued for upload; then the terminal stops.
    terminal.reopen();
    const QString venda = newId();
    terminal.connection()->execute(
        QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, valor_final, total_desconto, "
                       "total_acrescimo, empresa_id, terminal_id, data_criacao, data_finalizacao) "
                       "VALUES (?, 4321, 'V4321', 'balcao', 45.5, 0, 0, ?, ?, '2026-03-10T15:00:00.000Z', "
                       "'2026-03-10T15:05:00.000Z')"),
        {venda, backOffice.rows(QStringLiteral("empresa")).first().toObject().value(QStringLiteral("id")).toString(),
         session.terminalId});
    ASSERT_TRUE(terminal.hasPendingUploads());
    terminal.close();

    // Random bytes over the middle of the file, of a file packed first: bytes over free pages would do no harm.
    sql::Connection::open(terminal.databasePath())->execute(QStringLiteral("VACUUM"));
    QFile file(terminal.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, 128 * 1024) << "app.db menor que o esperado";
    QByteArray noise(32 * 1024, Qt::Uninitialized);
    for (char &byte : noise) byte = char(QRandomGenerator::global()->bounded(256));
    file.seek(size / 2);
    file.write(noise);
    file.close();

    terminal.reopen();
    // The damaged file itself, beside any WAL or shared-memory file kept aside under the same name.
    const QStringList aside = QDir(terminal.folder())
                                  .entryList(QDir::Files)
                                  .filter(QRegularExpression(QStringLiteral("^app\\.db\\.danificado-\\d{8}-\\d{6}$")));
    ASSERT_EQ(aside.size(), 1) << QDir(terminal.folder()).entryList().join(u' ').toStdString();
    EXPECT_EQ(QFileInfo(terminal.folder() + u'/' + aside.first()).size(), size);
    const std::optional<QString> notice = terminal.recoveryNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->contains(aside.first())) << notice->toStdString();
    EXPECT_TRUE(notice->contains(QStringLiteral("venda nº 4321 (R$ 45,50)"))) << notice->toStdString();
    // The fresh file holds only what was recovered until sync fills it.
    EXPECT_EQ(terminal.count(QStringLiteral("produto")), 0);
    EXPECT_EQ(sql::Connection::open(terminal.databasePath())->selectFirst(QStringLiteral("PRAGMA quick_check"))->at(0).toText(),
              QStringLiteral("ok"));

    terminal.connect();
    EXPECT_TRUE(waitUntilUploaded(terminal, QStringLiteral("venda"), venda));
    EXPECT_EQ(backOffice.row(QStringLiteral("venda"), venda).value(QStringLiteral("numero_venda")).toInt(), 4321);
    EXPECT_TRUE(test::waitUntil([&] { return terminal.count(QStringLiteral("produto")) == products; }, syncLimitMs));
}

/// Counter sales made while the back office can't be reached, each as the counter makes it: the sale
/// opened, its lines and payment saved, then finished, each step a transaction of its own. Long product
/// names make the queue span many pages.
class OfflineCounterSales {
public:
    struct Sale {
        QString id;
        int numero = 0;
        double total = 0;
        QStringList lines;
        QString payment;
    };

    OfflineCounterSales(SyncTerminal &terminal, QString empresa, QString terminalId)
        : m_terminal(terminal), m_empresa(std::move(empresa)), m_terminalId(std::move(terminalId)) {}

    void sell(int numero, int lineCount) {
        sql::Connection &c = *m_terminal.connection();
        Sale sale{newId(), numero, 8.0 * lineCount, {}, newId()};
        c.transaction([&] {
            c.execute(QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, valor_final, "
                                     "total_desconto, total_acrescimo, empresa_id, terminal_id, data_criacao) "
                                     "VALUES (?, ?, ?, 'balcao', 0, 0, 0, ?, ?, '2026-03-10T15:00:00.000Z')"),
                      {sale.id, qint64(numero), QStringLiteral("V%1").arg(numero), m_empresa, m_terminalId});
        });
        c.transaction([&] {
            for (int i = 0; i < lineCount; ++i) {
                const QString line = newId();
                c.execute(QStringLiteral("INSERT INTO produto_lancado (id, venda_id, empresa_id, terminal_id, quantidade, "
                                         "valor_unitario, valor_final, removido, nome_produto, data_lancamento) "
                                         "VALUES (?, ?, ?, ?, 1, 8, 8, 0, ?, '2026-03-10T15:01:00.000Z')"),
                          {line, sale.id, m_empresa, m_terminalId, QStringLiteral("Prato %1 ").arg(i).repeated(100)});
                sale.lines << line;
            }
            c.execute(QStringLiteral("INSERT INTO pagamento (id, venda_id, empresa_id, terminal_id, valor) VALUES (?, ?, ?, ?, ?)"),
                      {sale.payment, sale.id, m_empresa, m_terminalId, sale.total});
        });
        c.transaction([&] {
            c.execute(QStringLiteral("UPDATE venda SET valor_final = ?, data_finalizacao = '2026-03-10T15:05:00.000Z' WHERE id = ?"),
                      {sale.total, sale.id});
        });
        m_sales.push_back(sale);
    }

    [[nodiscard]] const std::vector<Sale> &sales() const { return m_sales; }

private:
    SyncTerminal &m_terminal;
    QString m_empresa;
    QString m_terminalId;
    std::vector<Sale> m_sales;
};

class DamagedAppDbEndToEnd : public SyncEndToEnd {
protected:
    /// Offline, the counter sells `count` sales of a few lines each, numbered from 3; then the terminal stops.
    void sellOffline(SyncTerminal &terminal, int count) {
        terminal.reopen();
        const QString empresa = backOffice.rows(QStringLiteral("empresa")).first().toObject().value(QStringLiteral("id")).toString();
        sales = std::make_unique<OfflineCounterSales>(terminal, empresa, session.terminalId);
        for (int i = 0; i < count; ++i) sales->sell(3 + i, 3 + i % 3);
        ASSERT_TRUE(terminal.hasPendingUploads());
        terminal.close();
    }

    /// What the back office holds of a sale: "inteira" when it is there exactly as sold (number, total,
    /// finished, every line and the payment), "ausente" when nothing of it is there, else what differs.
    QString atTheBackOffice(const OfflineCounterSales::Sale &sale) {
        const QJsonObject venda = backOffice.row(QStringLiteral("venda"), sale.id);
        QStringList lines;
        for (const QJsonValue &row : backOffice.rows(QStringLiteral("produto_lancado"))) {
            if (row.toObject().value(QStringLiteral("venda_id")).toString() == sale.id) lines << row.toObject().value(QStringLiteral("id")).toString();
        }
        const QJsonObject payment = backOffice.row(QStringLiteral("pagamento"), sale.payment);
        if (venda.isEmpty() && lines.isEmpty() && payment.isEmpty()) return QStringLiteral("ausente");
        QStringList wrong;
        if (venda.value(QStringLiteral("numero_venda")).toInt() != sale.numero) wrong << QStringLiteral("número");
        if (std::abs(venda.value(QStringLiteral("valor_final")).toDouble() - sale.total) > 0.005) wrong << QStringLiteral("total");
        if (venda.value(QStringLiteral("data_finalizacao")).toString().isEmpty()) wrong << QStringLiteral("não finalizada");
        QStringList expected = sale.lines;
        expected.sort();
        lines.sort();
        if (lines != expected) wrong << QStringLiteral("itens %1 de %2").arg(lines.size()).arg(expected.size());
        if (std::abs(payment.value(QStringLiteral("valor")).toDouble() - sale.total) > 0.005) wrong << QStringLiteral("pagamento");
        return wrong.isEmpty() ? QStringLiteral("inteira") : wrong.join(QStringLiteral(", "));
    }

    static QString label(const OfflineCounterSales::Sale &sale) {
        return QStringLiteral("venda nº %1 (R$ %2)").arg(sale.numero).arg(QString::number(sale.total, 'f', 2).replace(u'.', u','));
    }

    std::unique_ptr<OfflineCounterSales> sales;
};

// One leaf page of the upload queue overwritten. Each sale either reaches the back office whole or not
// at all, and every sale that doesn't is named in the notice as not recovered whole, kept aside in the
// new file; none arrives half.
TEST_F(DamagedAppDbEndToEnd, aDamagedQueuePageSendsEachUnsentSaleWholeOrNamesItForReentry) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));
    ASSERT_NO_FATAL_FAILURE(sellOffline(terminal, 12));
    const std::vector<qint64> leaves = test::pagesOf(terminal.databasePath(), QStringLiteral("sync_crud"), QStringLiteral("leaf"));
    ASSERT_GE(leaves.size(), 4U);
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(terminal.databasePath(), {leaves[leaves.size() / 2]}, 0, *QRandomGenerator::global()));

    terminal.reopen();
    const std::optional<QString> notice = terminal.recoveryNotice();
    ASSERT_TRUE(notice);
    terminal.connect();
    ASSERT_TRUE(test::waitUntil([&] { return !terminal.hasPendingUploads(); }, syncLimitMs));
    int whole = 0;
    int heldAside = 0;
    for (const auto &sale : sales->sales()) {
        const QString there = atTheBackOffice(sale);
        const bool named = notice->contains(label(sale) + QStringLiteral(" não pôde ser recuperada por inteiro"));
        if (there == QLatin1String("inteira")) {
            ++whole;
            EXPECT_FALSE(named) << label(sale).toStdString();
        } else {
            EXPECT_EQ(there, QStringLiteral("ausente")) << label(sale).toStdString() << " chegou pela metade";
            EXPECT_TRUE(named) << label(sale).toStdString() << " não está no aviso: " << notice->toStdString();
            ++heldAside;
        }
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(heldAside, 0) << "the page held some sale's changes";
    EXPECT_GT(terminal.count(QStringLiteral("sync_crud_aside")), 0) << "what was not read whole is kept in the new file";
}

// The schema's pages overwritten (page 1 past the file header and every other page of sqlite_schema),
// the queue's own pages intact: SQLite can't read any table, yet every unsent sale is read from the
// queue's pages and reaches the back office whole.
TEST_F(DamagedAppDbEndToEnd, damagedSchemaPagesStillGiveBackEveryUnsentSaleWhole) {
    SyncTerminal terminal(backOffice, session);
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheSeed(terminal));
    ASSERT_NO_FATAL_FAILURE(sellOffline(terminal, 4));
    std::vector<qint64> schema = test::pagesOf(terminal.databasePath(), QStringLiteral("sqlite_schema"));
    ASSERT_GT(schema.size(), 1U);
    schema.erase(schema.begin());
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(terminal.databasePath(), schema, 0, *QRandomGenerator::global()));
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(terminal.databasePath(), {1}, 100, *QRandomGenerator::global()));

    terminal.reopen();
    const std::optional<QString> notice = terminal.recoveryNotice();
    ASSERT_TRUE(notice);
    for (const auto &sale : sales->sales()) EXPECT_TRUE(notice->contains(label(sale))) << notice->toStdString();
    terminal.connect();
    ASSERT_TRUE(test::waitUntil([&] { return !terminal.hasPendingUploads(); }, syncLimitMs));
    for (const auto &sale : sales->sales()) EXPECT_EQ(atTheBackOffice(sale), QStringLiteral("inteira")) << label(sale).toStdString();
}

} // namespace
} // namespace pdv
