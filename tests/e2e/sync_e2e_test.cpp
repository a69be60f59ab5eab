// The terminal's sync against the loopback back office: the seeded restaurant arrives, local writes
// reach the back office once each, a refused upload is sent again, and one terminal's write reaches another.
#include "app_kit/actions/balcao_create_new_venda.h"
#include "app_kit/actions/helper_update_produto_in_venda.h"
#include "app_kit/actions/pagamento_new_pagamento_action.h"
#include "app_kit/actions/venda_add_complemento_action.h"
#include "app_kit/actions/venda_add_observacao_produto_action.h"
#include "app_kit/actions/venda_add_produto_action.h"
#include "app_kit/actions/venda_finaliza_venda.h"
#include "app_kit/actions/venda_selected_complementos_list.h"
#include "app_kit/actions/venda_upsert_venda.h"
#include "core/cardapio/application/produto_data_provider.h"
#include "core/cardapio/factories/make_produto_data_provider.h"
#include "core/fiscal/factories/make_emitir_nota_dependency_reactor.h"
#include "core/job/engine_initializer.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pagamento/infra/models/meio_pagamento_row.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/taxas/factories/make_taxa_repository.h"
#include "core/taxas/infra/repositories/taxa_db_repository.h"
#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/use_cases/add_taxa_use_case.h"
#include "database/powersync/sale_recovery.h"
#include "e2e/app_instance.h"
#include "e2e/sync_terminal.h"
#include "infrastructure/services/payment_service.h"
#include "shared/helpers/format_money.h"
#include "shared/helpers/session_secret_keys.h"
#include "support/damaged_file.h"
#include "ui/gate/db_usuario_pdv_reader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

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
        {id, QStringLiteral("2026-03-10T12:00:00.000Z"), QStringLiteral("2026-03-10T12:00:00.000Z"),
         QStringLiteral("2026-03-10T12:00:00.000Z")});
    ASSERT_TRUE(waitUntilUploaded(terminal, QStringLiteral("venda"), id));
    terminal.connection()->execute(QStringLiteral("UPDATE venda SET data_finalizacao = ? WHERE id = ?"),
                                   {QStringLiteral("2026-03-10T12:30:00.000Z"), id});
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
    // The fresh file holds only what was recovered until sync fills it.
    EXPECT_EQ(terminal.count(QStringLiteral("produto")), 0);
    EXPECT_EQ(sql::Connection::open(terminal.databasePath())->selectFirst(QStringLiteral("PRAGMA quick_check"))->at(0).toText(),
              QStringLiteral("ok"));

    terminal.connect();
    EXPECT_TRUE(waitUntilUploaded(terminal, QStringLiteral("venda"), venda));
    EXPECT_EQ(backOffice.row(QStringLiteral("venda"), venda).value(QStringLiteral("numero_venda")).toInt(), 4321);
    EXPECT_TRUE(test::waitUntil([&] { return terminal.count(QStringLiteral("produto")) == products; }, syncLimitMs));
    ASSERT_TRUE(test::waitUntil([&] { return terminal.recoveryNotice().has_value(); }, syncLimitMs));
    const QString notice = terminal.recoveryNotice()->text();
    EXPECT_TRUE(notice.contains(aside.first())) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("venda nº 4321 (R$ 45,50)"))) << notice.toStdString();
    // It stays, across a restart too, until confirmed.
    terminal.reopen();
    ASSERT_TRUE(terminal.recoveryNotice());
    EXPECT_EQ(terminal.recoveryNotice()->text(), notice);
    terminal.confirmRecoveryNotice();
    terminal.reopen();
    EXPECT_FALSE(terminal.recoveryNotice());
}



// ---- the terminal's own sales over a damaged app.db ----

const QString kAna = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");
const QString kPix = QStringLiteral("aad0e4dc-28f4-53ea-aeea-f445f82e2901");

/// A sale's rows in a database, table/id → the columns a recovery carries, as SQLite's JSON of them.
using SaleRows = std::map<std::pair<QString, QString>, QJsonObject>;

SaleRows saleRowsIn(sql::Connection &c, const QString &venda) {
    SaleRows rows;
    for (const QString &table : recoveredSaleTables()) {
        QStringList parts;
        for (const QString &column : recoveredSaleColumns(table)) parts << QStringLiteral("'%1', \"%1\"").arg(column);
        QString where = QStringLiteral("venda_id = ?1");
        if (table == QLatin1String("venda")) where = QStringLiteral("id = ?1");
        if (table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada")) {
            where = QStringLiteral("produto_lancado_id IN (SELECT id FROM produto_lancado WHERE venda_id = ?1)");
        }
        for (const auto &row : c.select(QStringLiteral("SELECT id, json_object(%1) FROM %2 WHERE %3")
                                            .arg(parts.join(QStringLiteral(", ")), table, where),
                                        {venda})) {
            rows[{table, row.at(0).toText()}] = QJsonDocument::fromJson(row.at(1).toText().toUtf8()).object();
        }
    }
    return rows;
}

/// Counter sales made as the counter screen makes them, through its actions: a dish with one complement
/// of each of its groups and a note, a drink, the cover charge, paid part in cash and the rest by PIX and
/// finished; or left open and saved.
class CounterSales {
public:
    explicit CounterSales(test::AppInstance &app) : m_app(app) {
        const auto databases = m_app.databaseServices();
        DbUsuarioPdvReader usuarios(*databases);
        const std::optional<UsuarioPdvEntity> ana = test::runTask(usuarios.findById(kAna));
        if (!ana) throw std::runtime_error("sem a usuária do seed");
        m_usuario = ana->toStruct();
        const auto db = databases->appDb();
        PagamentoDbRepository pagamentos(db, std::make_shared<PessoasDbRepository>(db));
        const QHash<QString, MeioPagamentoRow> meios = test::runTask(pagamentos.fetchMeiosPagamentoMap({kDinheiro, kPix}));
        if (!meios.contains(kDinheiro) || !meios.contains(kPix)) throw std::runtime_error("sem os meios de pagamento do seed");
        m_dinheiro = PagamentoMapper::meioPagamentoFromRow(meios.value(kDinheiro)).toStruct();
        m_pix = PagamentoMapper::meioPagamentoFromRow(meios.value(kPix)).toStruct();
        for (const ProdutoEntity &produto : test::runTask(makeProdutoDataProvider(*databases)->getAll(std::nullopt, {}))) {
            if (produto.permiteAlterarPreco) continue;
            const bool withGroups = m_app.connection()
                                        ->selectFirst(QStringLiteral("SELECT 1 FROM produto_grupo_complemento_map WHERE produto_id = ?"),
                                                      {produto.id})
                                        .has_value();
            (withGroups ? m_pratos : m_bebidas).push_back(produto.toStruct());
        }
        if (m_pratos.empty() || m_bebidas.empty()) throw std::runtime_error("sem produtos com e sem complementos no cardápio");
        for (const TaxaEntity &taxa : test::runTask(makeTaxaRepository(*databases)->findManyTaxas(true, std::nullopt))) {
            if (taxa.nome == QStringLiteral("Couvert artístico")) m_couvert = taxa;
        }
        if (!m_couvert) throw std::runtime_error("sem o couvert do seed");
    }

    /// One sale; its id.
    QString sell(bool finish) {
        const VendaActionsContext context{m_app.databaseServices(), m_clock, {}, m_payments};
        const TryModifyVendaOutputStruct nova = test::runTask(balcaoCreateNewVenda(context, m_usuario));
        if (!nova.success()) throw std::runtime_error(nova.message().toStdString());
        VendaEntityStruct venda = launchDish(nova.venda(), m_pratos.at(m_sold % m_pratos.size()));
        const AddProdutoOutputStruct bebida =
            test::runTask(vendaAddProdutoAction(m_clock, venda, m_bebidas.at(m_sold % m_bebidas.size()), m_usuario));
        venda = bebida.venda();
        const VendaPtr entidade = VendaDomainMapper::fromStruct(venda, m_clock);
        venda = VendaDomainPresenter::toStruct(*makeAddTaxaUseCase(*m_app.databaseServices(), m_clock)
                                                    ->execute(m_usuario.id(), UsuarioPdvEntity::fromStruct(m_usuario), *m_couvert, *entidade)
                                                    .venda);
        ++m_sold;
        if (!finish) {
            const TryBaseOutputStruct salva = test::runTask(vendaUpsertVenda(context, venda));
            if (!salva.success()) throw std::runtime_error(salva.message().toStdString());
            return venda.id();
        }
        const TryModifyVendaOutputStruct emDinheiro = test::runTask(pagamentoNewPagamentoAction(context, venda, m_usuario, m_dinheiro, 10));
        if (!emDinheiro.success()) throw std::runtime_error(emDinheiro.message().toStdString());
        const TryModifyVendaOutputStruct noPix = test::runTask(pagamentoNewPagamentoAction(context, emDinheiro.venda(), m_usuario, m_pix, 0));
        if (!noPix.success()) throw std::runtime_error(noPix.message().toStdString());
        const TryBaseOutputStruct finalizada =
            test::runTask(vendaFinalizaVenda(context, noPix.venda(), FiscalPayload{FiscalOption::imprimir, {}}));
        if (!finalizada.success()) throw std::runtime_error(finalizada.message().toStdString());
        return venda.id();
    }

private:
    VendaEntityStruct launchDish(const VendaEntityStruct &venda, const ProdutoEntityStruct &produto) {
        const AddProdutoOutputStruct lancado = test::runTask(vendaAddProdutoAction(m_clock, venda, produto, m_usuario));
        ProdutoLancadoEntityStruct linha = lancado.produtoLancado();
        for (const sql::SqlRow &grupo : m_app.connection()->select(
                 QStringLiteral("SELECT grupo_complementos_id FROM produto_grupo_complemento_map WHERE produto_id = ? "
                                "ORDER BY grupo_complementos_id"),
                 {produto.id})) {
            const QString grupoId = grupo.at(0).toText();
            const auto opcoes = test::runTask(vendaSelectedComplementosList(*m_app.databaseServices(), linha, grupoId));
            if (opcoes.empty()) continue;
            const TryModifyProdutoLancadoOuputStruct com = test::runTask(
                vendaAddComplementoAction(*m_app.databaseServices(), m_clock, opcoes.front().complemento(), linha, grupoId));
            if (!com.success()) throw std::runtime_error(com.message().toStdString());
            linha = com.produtoLancado();
        }
        const TryModifyProdutoLancadoOuputStruct anotada = test::runTask(
            vendaAddObservacaoProdutoAction(*m_app.databaseServices(), m_clock, QStringLiteral("sem cebola"), linha));
        if (!anotada.success()) throw std::runtime_error(anotada.message().toStdString());
        return test::runTask(helperUpdateProdutoInVenda(m_clock, lancado.venda(), anotada.produtoLancado()));
    }

    test::AppInstance &m_app;
    SystemClock m_clock;
    std::shared_ptr<IPaymentService> m_payments = makePaymentService();
    UsuarioPdvEntityStruct m_usuario;
    MeioPagamentoEntityStruct m_dinheiro;
    MeioPagamentoEntityStruct m_pix;
    std::vector<ProdutoEntityStruct> m_pratos;
    std::vector<ProdutoEntityStruct> m_bebidas;
    std::optional<TaxaEntity> m_couvert;
    size_t m_sold = 0;
};

/// Where the pictures of the account go: PDV_SCREENS_DIR when given (scripts/screens.sh), else the
/// system's temporary folder.
QString pictureOf(QQuickWindow *window, const QString &name) {
    const QString folder = qEnvironmentVariableIsEmpty("PDV_SCREENS_DIR") ? QDir::tempPath() : qEnvironmentVariable("PDV_SCREENS_DIR");
    const QString path = folder + QStringLiteral("/%1x%2-%3.png").arg(window->width()).arg(window->height()).arg(name);
    window->grabWindow().save(path);
    return path;
}

/// Whether the terminal's context loads; false at once when the start stopped on a question instead, which
/// nothing here answers (its reason is on the window: retryReason).
bool contextLoads(test::AppInstance &terminal) {
    (void)test::waitUntil([&] { return TovraAppState::isInitialized() || terminal.find(QStringLiteral("retryReason")); }, 120'000);
    return TovraAppState::isInitialized();
}

/// The account's dialog as the manager meets it: every line readable in the window (the list scrolls
/// when it is longer than the window allows), the lines to check above those recovered, and neither Esc
/// nor a tap outside it closes it; Enter confirms it.
void expectTheAccountDialog(test::AppInstance &app, const RecoveryNotice &notice, const QString &picture) {
    QQuickItem *card = app.waitFor("recoveryNoticeDialog");
    ASSERT_NE(card, nullptr) << "o relato não foi mostrado";
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        app.window->resize(size);
        QTest::qWait(300);
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_GE(box.top(), 0);
        EXPECT_LE(box.bottom(), size.height()) << "o relato passa da janela";
        EXPECT_LE(box.right(), size.width());
        QQuickItem *button = app.find(QStringLiteral("confirmRecoveryButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_LE(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())).bottom(), size.height());
        std::printf("[relato] %s\n", qPrintable(pictureOf(app.window, picture)));
    }
    app.window->resize(1366, 768);
    QTest::qWait(300);
    // Each line shown, those to check first; the list scrolls to the last one.
    QQuickItem *scroll = app.find(QStringLiteral("recoveryScroll"));
    ASSERT_NE(scroll, nullptr);
    std::vector<std::pair<qreal, QString>> shown;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == QLatin1String("recoveryToCheck") || child->objectName() == QLatin1String("recoveryRecovered")) {
                shown.emplace_back(child->mapToItem(scroll, QPointF(0, 0)).y(), child->property("text").toString());
            }
            collect(child);
        }
    };
    collect(scroll);
    std::sort(shown.begin(), shown.end());
    QStringList expected;
    for (const QString &line : notice.toCheck) expected << QStringLiteral("• ") + line;
    for (const QString &line : notice.recovered) expected << QStringLiteral("• ") + line;
    QStringList got;
    for (const auto &[y, text] : shown) got << text;
    EXPECT_EQ(got, expected);

    QTest::keyClick(app.window, Qt::Key_Escape);
    QTest::mouseClick(app.window, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(500);
    EXPECT_NE(app.find(QStringLiteral("recoveryNoticeDialog")), nullptr) << "Esc ou um toque fora fechou o relato";
    EXPECT_TRUE(app.databases().recoveryNotice());
    QTest::keyClick(app.window, Qt::Key_Return);
    EXPECT_TRUE(app.waitUntilGone("recoveryNoticeDialog"));
    // The confirmation is written once the dialog's answer has come back, just after it went.
    EXPECT_TRUE(test::waitUntil([&] { return !app.databases().recoveryNotice(); }, 10'000)) << "o relato não foi dado por lido";
    EXPECT_FALSE(app.connection()->selectFirst(QStringLiteral("SELECT 1 FROM db_recovery_notice")));
}

/// The terminal of a restaurant sells five counter sales while the back office refuses its uploads (1 to
/// 4 paid and finished, 5 left open and saved), stops, and its app.db is damaged; at its next start the
/// database is rebuilt and, once the first sync has brought the back office's copy down, each sale is at
/// the back office with every row as the damaged file holds it, or named on the account for the manager.
class DamagedAppDbEndToEnd : public test::TerminalWithBackOffice<> {
protected:
    struct Sale {
        QString id;
        QString label;
        bool finished = false;
        SaleRows rows;
    };

    /// First access, then the sales made as the back office refuses every upload, with the sales' jobs
    /// running; the terminal stops. `fiscal`: the fiscal mode on at the back office first, so that each
    /// finished sale asks for its note. The process's one full start is left to the start over the damage.
    void sellWhileTheBackOfficeRefuses(bool fiscal = false, bool receiptsRefused = false) {
        if (fiscal) {
            QJsonObject preferencias = backOffice.rows(QStringLiteral("preferencias_terminal")).first().toObject();
            preferencias[QStringLiteral("fiscal_ativo")] = 1;
            ASSERT_TRUE(backOffice.putRow(QStringLiteral("preferencias_terminal"), preferencias.value(QStringLiteral("id")).toString(),
                                          preferencias));
        }
        {
            test::AppInstance app(machine, backOffice);
            ASSERT_TRUE(app.shown());
            ASSERT_TRUE(app.accessThroughOnboarding());
            ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
            ASSERT_TRUE(test::waitUntil([&] {
                return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
                       app.count(QStringLiteral("produto_grupo_complemento_map")) >= 3 &&
                       app.count(QStringLiteral("meio_pagamento")) >= 4 && app.count(QStringLiteral("taxa")) >= 2 &&
                       (!fiscal || app.connection()
                                       ->selectFirst(QStringLiteral("SELECT 1 FROM preferencias_terminal WHERE fiscal_ativo = 1"))
                                       .has_value());
            }, 120'000)) << "o seed não chegou ao app.db";
        }
        ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("POST /api/v1/powersync/sync-updates")},
                                         {QStringLiteral("kind"), QStringLiteral("status")},
                                         {QStringLiteral("status"), 503}}));
        // The bar is the finalization printer: refusing, it leaves each receipt among the failed prints.
        if (receiptsRefused) {
            ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Bar"), QStringLiteral("refuse")));
        }
        test::AppInstance app(machine, backOffice);
        ASSERT_TRUE(app.shown());
        app.runJobs();
        ASSERT_TRUE(contextLoads(app)) << "a sessão não carregou: " << app.textOf("retryReason").toStdString();
        // The first start may have stopped before the whole seed came down; this one goes on with it.
        ASSERT_TRUE(test::waitUntil([&] {
            return app.connection()
                ->selectFirst(QStringLiteral("SELECT 1 FROM taxa WHERE nome = ?"), {QStringLiteral("Couvert artístico")})
                .has_value();
        }, 120'000)) << "o couvert do seed não chegou";
        try {
            CounterSales counter(app);
            for (int i = 0; i < 5; ++i) sales.push_back(Sale{counter.sell(i < 4), {}, i < 4, {}});
        } catch (const std::exception &e) {
            FAIL() << "a venda falhou: " << e.what();
        }
        for (Sale &sale : sales) {
            sale.rows = saleRowsIn(*app.connection(), sale.id);
            const QJsonObject venda = sale.rows.at({QStringLiteral("venda"), sale.id});
            sale.label = QStringLiteral("venda nº %1 (%2)")
                             .arg(venda.value(QStringLiteral("numero_venda")).toInt())
                             .arg(formatMoney(venda.value(QStringLiteral("valor_final")).toDouble(), true));
        }
        ASSERT_GT(app.count(QStringLiteral("sync_crud")), 40);
        if (receiptsRefused) {
            ASSERT_TRUE(test::waitUntil([&] {
                const auto refused = app.connection()->selectFirst(QStringLiteral(
                    "SELECT count(*) FROM impressao_recusada WHERE tipo = 'comprovante' AND resolucao IS NULL"));
                return refused && refused->at(0).toInt() == 4;
            }, 60'000)) << "os comprovantes recusados não ficaram entre as falhas de impressão";
            ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Bar"), QStringLiteral("none")));
        }
    }

    /// The note requests of a sale the back office took.
    [[nodiscard]] qsizetype emissions(const Sale &sale) const {
        qsizetype taken = 0;
        for (const QJsonObject &entry :
             backOffice.logOf(QStringLiteral("POST /api/v1/operacao-pdv/vendas/") + sale.id + QStringLiteral("/emitir-nota"))) {
            const int status = entry.value(QStringLiteral("status")).toInt();
            if (status >= 200 && status < 300) ++taken;
        }
        return taken;
    }
    /// Each finished sale at the back office asks for its note once, and no other sale asks for one:
    /// waited for until no note job of those sales is left to run.
    void expectEachNoteOfASaleAtTheBackOfficeAskedOnce() {
        QStringList there;
        for (const Sale &sale : sales) {
            if (sale.finished && differences(sale).isEmpty()) there << sale.id;
        }
        for (const Sale &sale : sales) {
            if (!there.contains(sale.id)) continue;
            EXPECT_TRUE(test::waitUntil([&] { return emissions(sale) >= 1; }, 120'000)) << sale.label.toStdString() << ": a nota não foi pedida";
        }
        EXPECT_TRUE(test::waitUntil([&] {
            for (const QString &id : there) {
                const auto left = app->connection()->selectFirst(QStringLiteral(
                    "SELECT count(*) FROM jobs WHERE \"key\" IN ('emitir_nota_from_venda', 'solicita_emissao_fiscal_venda') "
                    "AND status IN ('pending', 'running', 'waiting_network', 'waiting_dependency') "
                    "AND json_extract(payload, '$.vendaId') = ?"),
                    {id});
                if (!left || left->at(0).toInt() != 0) return false;
            }
            return true;
        }, 120'000)) << "notas ainda na fila";
        for (const Sale &sale : sales) EXPECT_EQ(emissions(sale), there.contains(sale.id) ? 1 : 0) << sale.label.toStdString();
    }

    /// A line of the account about a sale's receipt or order ticket, not about the sale.
    static bool aboutAPrint(const QString &line) {
        return line.contains(QStringLiteral("comprovante da ")) || line.contains(QStringLiteral("pedido da "));
    }
    /// Each receipt the bar refused of a finished sale at the back office waits again among the failed
    /// prints, or the account names it.
    void expectEachRefusedReceiptWaitingOrNamed() const {
        for (const Sale &sale : sales) {
            if (!sale.finished || !differences(sale).isEmpty()) continue;
            const auto waiting = app->connection()->selectFirst(
                QStringLiteral("SELECT count(*) FROM impressao_recusada WHERE tipo = 'comprovante' AND referencia = ? AND "
                               "resolucao IS NULL"),
                {sale.id});
            const bool named = std::any_of(notice.toCheck.cbegin(), notice.toCheck.cend(), [&](const QString &line) {
                return aboutAPrint(line) && line.contains(QStringLiteral("comprovante da ") + sale.label + u' ');
            });
            EXPECT_TRUE((waiting && waiting->at(0).toInt() == 1) != named)
                << sale.label.toStdString() << ": o comprovante recusado não voltou às falhas de impressão nem está no relato "
                << "(ou os dois): " << notice.text().toStdString();
        }
    }

    /// Every line of the account to check names its sale by what the manager can find: its number, or its
    /// time with what was sold in it.
    void expectEveryLineToCheckNamesItsSale() const {
        for (const QString &line : notice.toCheck) {
            const bool named = std::any_of(sales.cbegin(), sales.cend(), [&](const Sale &sale) {
                if (line.contains(sale.label + u' ') || line.contains(sale.label + u':')) return true;
                bool atItsTime = false;
                bool withItsProducts = false;
                for (const auto &[key, row] : sale.rows) {
                    for (const char *column : {"data_criacao", "data_lancamento"}) {
                        const QDateTime at = QDateTime::fromString(row.value(QLatin1String(column)).toString(), Qt::ISODateWithMs);
                        if (at.isValid() && line.contains(at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")))) {
                            atItsTime = true;
                        }
                    }
                    if (key.first == QLatin1String("produto_lancado") &&
                        line.contains(row.value(QStringLiteral("nome_produto")).toString())) {
                        withItsProducts = true;
                    }
                }
                return atItsTime && withItsProducts;
            });
            EXPECT_TRUE(named) << "uma linha do relato não diz de que venda é: " << line.toStdString();
        }
    }

    /// The data folder's files copied aside, and put back over whatever is there since.
    struct KeptFolder {
        QTemporaryDir copy;
        QStringList files;
    };
    void keepFolder(KeptFolder &kept) const {
        ASSERT_TRUE(kept.copy.isValid());
        kept.files = QDir(machine.path()).entryList(QDir::Files);
        for (const QString &name : kept.files) ASSERT_TRUE(QFile::copy(machine.path() + u'/' + name, kept.copy.filePath(name)));
    }
    void putFolderBack(const KeptFolder &kept) const {
        for (const QString &name : QDir(machine.path()).entryList(QDir::Files)) QFile::remove(machine.path() + u'/' + name);
        for (const QString &name : kept.files) ASSERT_TRUE(QFile::copy(kept.copy.filePath(name), machine.path() + u'/' + name));
    }

    /// Lets the back office take uploads again and starts the terminal over the damaged file; with
    /// `stopAtTheSetAside`, a first start rebuilds it and stops just after the damaged file was set aside,
    /// before the rebuilt one took its place.
    void restartOverTheDamage(bool stopAtTheSetAside) {
        ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);
        if (stopAtTheSetAside) {
            {
                test::AppInstance rebuilding(machine, backOffice);
                ASSERT_TRUE(rebuilding.shown());
            }
            ASSERT_TRUE(QFile::rename(machine.databasePath(), machine.databasePath() + QStringLiteral(".refazendo")));
        }
        app = std::make_unique<test::AppInstance>(machine, backOffice, nullptr, test::AppInstance::Start::full);
        ASSERT_TRUE(app->booted());
        // The start-up's job engine follows the process's first database only: a test that starts over the
        // damage again runs this start's jobs itself, started as the start-up starts them, before the
        // recovery has settled.
        if (++fullStarts > 1) runThisStartsJobs();
        ASSERT_NO_FATAL_FAILURE(waitForTheAccount());
    }

    /// Until the rebuilt database's account is ready and the queue is empty. A start that stopped on a question
    /// instead fails at once, naming it: nothing goes on until someone answers, so no budget would help.
    void waitForTheAccount() {
        const auto stopped = [&] { return app->find(QStringLiteral("retryReason")) != nullptr; };
        ASSERT_TRUE(test::waitUntil([&] { return app->databases().recoveryNotice().has_value() || stopped(); }, 180'000))
            << "o relato do banco refeito não ficou pronto";
        ASSERT_FALSE(stopped()) << "a partida parou numa pergunta: " << app->textOf("retryReason").toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return app->count(QStringLiteral("sync_crud")) == 0 || stopped(); }, 120'000));
        ASSERT_FALSE(stopped()) << "a partida parou numa pergunta: " << app->textOf("retryReason").toStdString();
        notice = *app->databases().recoveryNotice();
    }

    /// The jobs of this start as its own start-up runs them: the engine, with the reactor that wakes a note
    /// once its sale has reached the back office.
    void runThisStartsJobs() {
        const std::shared_ptr<DbServices> databases = app->databaseServices();
        jobs = std::make_unique<EngineInitializer>(
            jobsClock, jobsScheduler, databases,
            [this, databases](std::shared_ptr<JobRepository> repository) {
                return EngineInitializer::defaultHandlers(std::move(repository), jobsClock, databases);
            },
            [this, databases](std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository)
                -> std::shared_ptr<JobDependencyReactor> {
                return makeEmitirNotaDependencyReactor(std::move(engine), std::move(repository), *databases, jobsClock,
                                                       jobsScheduler);
            });
        test::runTask(jobs->init(databases->appDb()));
    }
    /// The terminal stops: the jobs this fixture ran first, as its start-up stops them.
    void stopTheTerminal() {
        if (jobs) {
            jobs->shutdown();
            (void)test::waitUntil([] { return JobEngine::runningInThisProcess().isEmpty(); }, 30'000);
            jobs.reset();
            TovraAppServices::setJobEngine(nullptr);
        }
        app.reset();
    }
    void TearDown() override { stopTheTerminal(); }

    /// The morning after: the machine was off overnight and the back office restarted meanwhile, so the
    /// stored login is due again and none of the terminal's tokens is good any more.
    void theNightPasses() {
        machine.passTheNight();
        ASSERT_TRUE(backOffice.revokeSessions());
        ASSERT_TRUE(backOffice.revokeSyncTokens());
        loginsBefore = backOffice.logOf(kLoginRoute).size();
    }
    /// Whether the start logged in again since the night passed.
    [[nodiscard]] bool loggedInAgain() const {
        const QList<QJsonObject> logins = backOffice.logOf(kLoginRoute);
        for (qsizetype i = loginsBefore; i < logins.size(); ++i) {
            if (logins.at(i).value(QStringLiteral("status")).toInt() == 200) return true;
        }
        return false;
    }

    /// What the back office holds of a sale against the damaged file's rows: empty when every row is there
    /// as it was, else what differs.
    QStringList differences(const Sale &sale) const {
        QStringList wrong;
        QSet<QString> lines;
        for (const auto &[key, expected] : sale.rows) {
            if (key.first == QLatin1String("produto_lancado")) lines.insert(key.second);
            const QJsonObject there = backOffice.row(key.first, key.second);
            if (there.isEmpty()) {
                wrong << key.first + QStringLiteral(" ausente");
                continue;
            }
            for (auto it = expected.begin(); it != expected.end(); ++it) {
                const QJsonValue got = there.value(it.key());
                const bool same = it.value().isNull() ? (got.isNull() || got.isUndefined())
                                  : it.value().isDouble() ? (got.isDouble() && std::abs(got.toDouble() - it.value().toDouble()) < 1e-9)
                                                          : got == it.value();
                if (!same) wrong << key.first + u'.' + it.key();
            }
        }
        // Nothing of the sale at the back office that the damaged file doesn't hold.
        for (const QString &table : recoveredSaleTables()) {
            if (table == QLatin1String("venda")) continue;
            const bool ofLine = table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada");
            for (const QJsonValue &row : backOffice.rows(table)) {
                const QJsonObject o = row.toObject();
                const bool ours = ofLine ? lines.contains(o.value(QStringLiteral("produto_lancado_id")).toString())
                                         : o.value(QStringLiteral("venda_id")).toString() == sale.id;
                if (ours && !sale.rows.contains({table, o.value(QStringLiteral("id")).toString()})) wrong << table + QStringLiteral(" a mais");
            }
        }
        return wrong;
    }

    /// Each sale at the back office as the damaged file holds it and named as recovered, or named for the
    /// manager to check or enter again; never both, never neither. `finishedWhole`: a finished sale must be
    /// whole at the back office (the damaged file's sale tables read).
    void expectEachSaleWholeOrNamed(bool finishedWhole) {
        qsizetype namedByTime = 0;
        for (const Sale &sale : sales) {
            const QStringList wrong = differences(sale);
            // A sale whose number was on a lost page is named by the time it was made, that of one of its rows:
            // such a line can only be told apart by the sales that are not whole.
            QStringList times;
            for (const auto &[key, row] : sale.rows) {
                for (const char *column : {"data_criacao", "data_lancamento"}) {
                    const QDateTime at = QDateTime::fromString(row.value(QLatin1String(column)).toString(), Qt::ISODateWithMs);
                    if (at.isValid()) times << at.toLocalTime().toString(QStringLiteral("'A venda de 'dd/MM/yyyy 'às' HH:mm"));
                }
            }
            // The lines about the sale itself: those about its prints are told apart (aboutAPrint).
            const auto named = [&](const QStringList &names) {
                return std::any_of(notice.toCheck.cbegin(), notice.toCheck.cend(), [&](const QString &line) {
                    return !aboutAPrint(line) &&
                           std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return line.contains(name); });
                });
            };
            const bool toCheck = named({sale.label + u' '});
            const bool recovered = notice.recovered.contains(sale.label);
            if (!wrong.isEmpty() && !toCheck && named(times)) {
                ++namedByTime;
                EXPECT_FALSE(recovered) << sale.label.toStdString();
                continue;
            }
            if (wrong.isEmpty()) {
                EXPECT_TRUE(recovered) << sale.label.toStdString() << " não está entre as recuperadas: " << notice.text().toStdString();
                EXPECT_FALSE(toCheck) << sale.label.toStdString();
            } else {
                EXPECT_TRUE(toCheck) << sale.label.toStdString() << " (" << wrong.join(QStringLiteral(", ")).toStdString()
                                     << ") não está no relato: " << notice.text().toStdString();
                EXPECT_FALSE(recovered) << sale.label.toStdString();
                if (finishedWhole) {
                    EXPECT_FALSE(sale.finished) << sale.label.toStdString() << ": " << wrong.join(u',').toStdString();
                }
            }
        }
        // Each line naming a sale by its time stands for one not whole at the back office.
        const auto byTime = std::count_if(notice.toCheck.cbegin(), notice.toCheck.cend(),
                                          [](const QString &line) { return line.startsWith(QLatin1String("A venda de ")); });
        EXPECT_LE(byTime, namedByTime) << notice.text().toStdString();
    }

    static inline const QString kLoginRoute = QStringLiteral("POST /api/v1/auth/login/pdv");

    std::vector<Sale> sales;
    std::unique_ptr<test::AppInstance> app;
    SystemClock jobsClock;
    QtScheduler jobsScheduler;
    std::unique_ptr<EngineInitializer> jobs;
    /// The full starts of this process (ctest runs each test in one of its own).
    static inline int fullStarts = 0;
    RecoveryNotice notice;
    qsizetype loginsBefore = 0;
};

std::vector<qint64> queueLeaves(const QString &path) {
    return test::pagesOf(path, QStringLiteral("sync_crud"), QStringLiteral("leaf"));
}

// The leaf of the schema's tree that holds the statement creating a table.
qint64 schemaPageNaming(const QString &path, const QString &table) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray creates = QStringLiteral("CREATE TABLE \"%1\" (").arg(table).toUtf8();
    for (const qint64 page : test::pagesOf(path, QStringLiteral("sqlite_schema"), QStringLiteral("leaf"))) {
        file.seek((page - 1) * 4096);
        if (file.read(4096).contains(creates)) return page;
    }
    return 0;
}

// Random bytes over three of the queue's pages, a quarter, half and three quarters into it.
void damageThreeQueuePages(const QString &path) {
    const std::vector<qint64> leaves = queueLeaves(path);
    ASSERT_GE(leaves.size(), 4U);
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(path, {leaves[leaves.size() / 4], leaves[leaves.size() / 2], leaves[3 * leaves.size() / 4]},
                                                 0, *QRandomGenerator::global()));
}

TEST_F(DamagedAppDbEndToEnd, threeDamagedQueuePagesLoseNoSale) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    ASSERT_NO_FATAL_FAILURE(damageThreeQueuePages(machine.databasePath()));
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    expectEachSaleWholeOrNamed(true);
    expectTheAccountDialog(*app, notice, QStringLiteral("relato-tres-paginas"));
}

// The three damaged queue pages found the morning after: the login is due before the sync that brings the
// terminal's rows into the rebuilt file, and the start still logs in, syncs and recovers.
TEST_F(DamagedAppDbEndToEnd, threeDamagedQueuePagesFoundTheMorningAfterAreRecovered) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    ASSERT_NO_FATAL_FAILURE(damageThreeQueuePages(machine.databasePath()));
    ASSERT_NO_FATAL_FAILURE(theNightPasses());
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    EXPECT_TRUE(loggedInAgain());
    EXPECT_TRUE(test::waitUntil([] { return TovraAppState::isInitialized(); }, 60'000)) << "o contexto do terminal não carregou";
    expectEachSaleWholeOrNamed(true);
    expectTheAccountDialog(*app, notice, QStringLiteral("relato-manha-seguinte"));
}

// The same morning after with the back office out of reach when the terminal starts: the home page says so
// and asks nothing; once the back office answers, the terminal logs in, syncs and recovers by itself, and
// the account kept meanwhile is shown then.
TEST_F(DamagedAppDbEndToEnd, theMorningAfterWithTheBackOfficeDownTheTerminalGoesOnOnceItAnswers) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    ASSERT_NO_FATAL_FAILURE(damageThreeQueuePages(machine.databasePath()));
    ASSERT_NO_FATAL_FAILURE(theNightPasses());
    ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);
    ASSERT_TRUE(backOffice.goAway());
    app = std::make_unique<test::AppInstance>(machine, backOffice, nullptr, test::AppInstance::Start::full);
    ASSERT_TRUE(app->booted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->textOf("loadingMessage").contains(QStringLiteral("servidor")); }, 60'000))
        << "a página inicial não diz que o servidor não responde: " << app->textOf("loadingMessage").toStdString();
    std::printf("[servidor fora] %s\n", qPrintable(pictureOf(app->window, QStringLiteral("servidor-fora-inicio"))));
    // A few of the terminal's own logins refused for want of the back office, each kept in its log of
    // attempts: an attempt that ended on a question would have been the last.
    const auto unanswered = [&] {
        const auto row = app->connection()->selectFirst(
            QStringLiteral("SELECT count(*) FROM request_attempts WHERE failure_category = 'connection'"));
        return row ? row->at(0).toInt() : 0;
    };
    EXPECT_TRUE(test::waitUntil([&] { return unanswered() >= 3 || app->find(QStringLiteral("retryButton")); }, 60'000))
        << "o terminal não tentou de novo: " << unanswered() << " tentativas sem resposta";
    EXPECT_EQ(app->find(QStringLiteral("retryButton")), nullptr) << "a partida parou numa pergunta";
    EXPECT_FALSE(app->databases().recoveryNotice()) << "o relato foi escrito antes de a sincronização trazer a cópia do servidor";

    ASSERT_TRUE(backOffice.comeBack());
    ASSERT_NO_FATAL_FAILURE(waitForTheAccount());
    EXPECT_TRUE(loggedInAgain());
    EXPECT_TRUE(test::waitUntil([] { return TovraAppState::isInitialized(); }, 60'000)) << "o contexto do terminal não carregou";
    expectEachSaleWholeOrNamed(true);
    ASSERT_NO_FATAL_FAILURE(expectTheAccountDialog(*app, notice, QStringLiteral("relato-servidor-voltou")));
    EXPECT_NE(app->waitFor("tile_0"), nullptr) << app->currentRoute().toStdString();
    EXPECT_EQ(app->find(QStringLiteral("retryButton")), nullptr);
}

// Sales the back office took while its answers were lost, so still queued here, then changed there before
// the recovery: one cancelled, one paid by another means. The damaged file's older copy of each is listed to
// be checked and never written over what the back office holds.
TEST_F(DamagedAppDbEndToEnd, aSaleChangedAtTheBackOfficeBeforeTheRecoveryIsListedAndNeverOverwritten) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    // The uploads taken and their answers lost: the back office holds the sales whole, the terminal's file
    // still queues them as it did before they went.
    KeptFolder beforeTheUploads;
    ASSERT_NO_FATAL_FAILURE(keepFolder(beforeTheUploads));
    ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);
    {
        test::AppInstance uploading(machine, backOffice);
        ASSERT_TRUE(uploading.shown());
        ASSERT_TRUE(test::waitUntil([&] {
            return std::all_of(sales.cbegin(), sales.cend(), [&](const Sale &sale) { return differences(sale).isEmpty(); });
        }, 120'000)) << "as vendas não chegaram inteiras ao servidor";
    }
    ASSERT_NO_FATAL_FAILURE(putFolderBack(beforeTheUploads));
    const QString later = QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODateWithMs);
    QJsonObject cancelled = backOffice.row(QStringLiteral("venda"), sales[0].id);
    ASSERT_FALSE(cancelled.isEmpty());
    cancelled[QStringLiteral("data_cancelamento")] = later;
    cancelled[QStringLiteral("cancelado_por_id")] = kAna;
    cancelled[QStringLiteral("motivo_cancelamento")] = QStringLiteral("Cancelada pelo gerente no escritório");
    cancelled[QStringLiteral("data_ultima_modificacao")] = later;
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("venda"), sales[0].id, cancelled));
    QJsonObject repaid;
    for (const QJsonValue &row : backOffice.rows(QStringLiteral("pagamento"))) {
        if (row.toObject().value(QStringLiteral("venda_id")).toString() == sales[1].id &&
            row.toObject().value(QStringLiteral("meio_pagamento_id")).toString() == kPix) {
            repaid = row.toObject();
        }
    }
    ASSERT_FALSE(repaid.isEmpty()) << "sem o pagamento no PIX da segunda venda";
    repaid[QStringLiteral("meio_pagamento_id")] = kDinheiro;
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("pagamento"), repaid.value(QStringLiteral("id")).toString(), repaid));

    ASSERT_NO_FATAL_FAILURE(damageThreeQueuePages(machine.databasePath()));
    ASSERT_NO_FATAL_FAILURE(theNightPasses());
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    // Each changed sale as the back office changed it, and named to be checked.
    const QJsonObject venda = backOffice.row(QStringLiteral("venda"), sales[0].id);
    EXPECT_EQ(venda.value(QStringLiteral("data_cancelamento")).toString(), later);
    EXPECT_EQ(venda.value(QStringLiteral("motivo_cancelamento")).toString(), QStringLiteral("Cancelada pelo gerente no escritório"));
    EXPECT_EQ(backOffice.row(QStringLiteral("pagamento"), repaid.value(QStringLiteral("id")).toString())
                  .value(QStringLiteral("meio_pagamento_id")).toString(), kDinheiro);
    for (const Sale *changed : {&sales[0], &sales[1]}) {
        const bool toCheck = std::any_of(notice.toCheck.cbegin(), notice.toCheck.cend(),
                                         [&](const QString &line) { return line.contains(changed->label + u' '); });
        EXPECT_TRUE(toCheck) << changed->label.toStdString() << " não está entre as vendas a conferir: " << notice.text().toStdString();
        EXPECT_FALSE(notice.recovered.contains(changed->label)) << changed->label.toStdString();
    }
    // The others were at the back office as the damaged file holds them: nothing to tell of them.
    for (const QString &line : notice.toCheck) EXPECT_FALSE(line.contains(QStringLiteral("lance-a de novo"))) << line.toStdString();
    for (size_t i = 2; i < sales.size(); ++i) {
        EXPECT_TRUE(differences(sales[i]).isEmpty()) << sales[i].label.toStdString();
        const bool toCheck = std::any_of(notice.toCheck.cbegin(), notice.toCheck.cend(),
                                         [&](const QString &line) { return line.contains(sales[i].label + u' '); });
        EXPECT_FALSE(toCheck) << sales[i].label.toStdString();
    }
}

// Every page of the queue lost, the morning after, and the back office refusing uploads: the sales come back
// from the damaged file's tables, their write-backs wait in the queue, and the terminal sells meanwhile. The
// new sale is numbered above every sale the recovery holds, nothing settles while anything waits for upload,
// and once the uploads go every sale is at the back office once. Either at the first start over the damage,
// or after a stop while the recovery was unsettled and a new start.
TEST_F(DamagedAppDbEndToEnd, aCounterSaleBeforeTheRecoverySettlesIsNumberedAboveItAndNothingIsLost) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    KeptFolder sold;
    ASSERT_NO_FATAL_FAILURE(keepFolder(sold));
    const auto refuseUploads = [&] {
        return backOffice.addFault({{QStringLiteral("route"), QStringLiteral("POST /api/v1/powersync/sync-updates")},
                                    {QStringLiteral("kind"), QStringLiteral("status")},
                                    {QStringLiteral("status"), 503}});
    };
    for (const bool stoppedFirst : {false, true}) {
        SCOPED_TRACE(stoppedFirst ? "parado com a recuperação pendente" : "na primeira partida");
        if (stoppedFirst) {
            stopTheTerminal();
            ASSERT_TRUE(backOffice.reset());
            ASSERT_TRUE(refuseUploads());
            ASSERT_NO_FATAL_FAILURE(putFolderBack(sold));
        }
        ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), queueLeaves(machine.databasePath()), 0,
                                                     *QRandomGenerator::global()));
        ASSERT_NO_FATAL_FAILURE(theNightPasses());
        if (stoppedFirst) {
            test::AppInstance rebuilding(machine, backOffice);
            ASSERT_TRUE(rebuilding.shown());
            ASSERT_TRUE(contextLoads(rebuilding)) << "o contexto do terminal não carregou: "
                                                  << rebuilding.textOf("retryReason").toStdString();
            // The validation ended, its check-in answered: nothing of this start is left in flight at its stop.
            ASSERT_NE(rebuilding.waitFor("tile_0"), nullptr);
            ASSERT_TRUE(test::waitUntil([&] { return rebuilding.count(QStringLiteral("sync_crud")) > 0; }, 60'000))
                << "nada da recuperação ficou na fila";
            EXPECT_FALSE(rebuilding.databases().recoveryNotice());
        }
        // The sales' jobs as the start runs them: a process has one full start, and this test starts twice.
        app = std::make_unique<test::AppInstance>(machine, backOffice);
        ASSERT_TRUE(app->shown());
        app->runJobs();
        ASSERT_TRUE(contextLoads(*app)) << "o contexto do terminal não carregou: " << app->textOf("retryReason").toStdString();
        ASSERT_TRUE(test::waitUntil([&] {
            return app->connection()
                ->selectFirst(QStringLiteral("SELECT 1 FROM taxa WHERE nome = ?"), {QStringLiteral("Couvert artístico")})
                .has_value();
        }, 120'000)) << "o couvert do seed não chegou";
        QString novaId;
        try {
            novaId = CounterSales(*app).sell(true);
        } catch (const std::exception &e) {
            FAIL() << "a venda falhou: " << e.what();
        }
        const qint64 numero = app->connection()
                                  ->selectFirst(QStringLiteral("SELECT numero_venda FROM venda WHERE id = ?"), {novaId})
                                  ->at(0).toInt();
        for (const Sale &sale : sales) {
            EXPECT_GT(numero, sale.rows.at({QStringLiteral("venda"), sale.id}).value(QStringLiteral("numero_venda")).toInteger())
                << "a venda nova tomou o número de uma que a recuperação guarda: " << sale.label.toStdString();
        }
        // The new sale's upload refused a few times over, downloads going on meanwhile: nothing settled.
        const auto uploads = [&] { return backOffice.logOf(QStringLiteral("POST /api/v1/powersync/sync-updates")).size(); };
        const qsizetype before = uploads();
        ASSERT_TRUE(test::waitUntil([&] { return uploads() >= before + 5; }, 60'000));
        EXPECT_FALSE(app->databases().recoveryNotice()) << "a recuperação foi relatada com envios ainda na fila";

        ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);
        ASSERT_NO_FATAL_FAILURE(waitForTheAccount());
        QHash<qint64, int> byNumber;
        for (const QJsonValue &row : backOffice.rows(QStringLiteral("venda"))) {
            ++byNumber[row.toObject().value(QStringLiteral("numero_venda")).toInteger()];
        }
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) EXPECT_EQ(it.value(), 1) << "venda nº " << it.key();
        EXPECT_TRUE(test::waitUntil([&] { return !backOffice.row(QStringLiteral("venda"), novaId).isEmpty(); }, 60'000));
        expectEachSaleWholeOrNamed(true);
        if (HasFatalFailure()) return;
    }
}

// The fiscal mode on: the sales finished while the back office refused their uploads left their note
// requests waiting in the damaged file's jobs. Recovered the morning after, each finished sale asks for its
// note once, as any finished sale does.
TEST_F(DamagedAppDbEndToEnd, aFinishedSaleWithItsNotePendingInTheDamagedFileAsksForItOnce) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses(true));
    for (const Sale &sale : sales) ASSERT_EQ(emissions(sale), 0) << sale.label.toStdString();
    {
        const auto damaged = sql::Connection::open(machine.databasePath());
        const auto waiting = damaged->selectFirst(QStringLiteral(
            "SELECT count(*) FROM jobs WHERE \"key\" IN ('emitir_nota_from_venda', 'solicita_emissao_fiscal_venda') "
            "AND status IN ('pending', 'running', 'waiting_network', 'waiting_dependency')"));
        ASSERT_TRUE(waiting && waiting->at(0).toInt() >= 4) << "as notas das vendas finalizadas não ficaram na fila de tarefas";
    }
    ASSERT_NO_FATAL_FAILURE(damageThreeQueuePages(machine.databasePath()));
    ASSERT_NO_FATAL_FAILURE(theNightPasses());
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    expectEachSaleWholeOrNamed(true);
    for (const Sale &sale : sales) {
        if (!sale.finished) continue;
        EXPECT_TRUE(test::waitUntil([&] { return emissions(sale) >= 1; }, 120'000)) << sale.label.toStdString() << ": a nota não foi pedida";
    }
    // Until no note job of these sales is left to run: none asks twice.
    EXPECT_TRUE(test::waitUntil([&] {
        const auto left = app->connection()->selectFirst(QStringLiteral(
            "SELECT count(*) FROM jobs WHERE \"key\" IN ('emitir_nota_from_venda', 'solicita_emissao_fiscal_venda') "
            "AND status IN ('pending', 'running', 'waiting_network', 'waiting_dependency')"));
        return left && left->at(0).toInt() == 0;
    }, 120'000));
    for (const Sale &sale : sales) {
        EXPECT_EQ(emissions(sale), sale.finished ? 1 : 0) << sale.label.toStdString();
    }
}

// The terminal stopped before the receipts of its last sales were printed: their jobs wait in the damaged
// file. Recovered the morning after, each receipt runs once its sale is back in the file, and runs once.
TEST_F(DamagedAppDbEndToEnd, aReceiptWaitingInTheDamagedFileRunsOnceItsSaleIsBack) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    const QString ofSale = QStringLiteral("\"key\" = 'print_checkout' AND json_extract(payload, '$.vendaId') = ?");
    {
        const auto damaged = sql::Connection::open(machine.databasePath());
        for (const Sale &sale : sales) {
            if (!sale.finished) continue;
            const auto jobs = damaged->selectFirst(QStringLiteral("SELECT count(*) FROM jobs WHERE ") + ofSale, {sale.id});
            ASSERT_TRUE(jobs && jobs->at(0).toInt() == 1) << sale.label.toStdString() << ": sem a tarefa do comprovante";
        }
        damaged->execute(QStringLiteral("UPDATE jobs SET status = 'pending', attempts = 0, finished_at = NULL, locked_at = NULL "
                                        "WHERE \"key\" = 'print_checkout'"));
    }
    ASSERT_NO_FATAL_FAILURE(damageThreeQueuePages(machine.databasePath()));
    ASSERT_NO_FATAL_FAILURE(theNightPasses());
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    expectEachSaleWholeOrNamed(true);
    EXPECT_TRUE(test::waitUntil([&] {
        const auto left = app->connection()->selectFirst(QStringLiteral(
            "SELECT count(*) FROM jobs WHERE \"key\" = 'print_checkout' AND status IN ('pending', 'running', 'waiting_network', "
            "'waiting_dependency')"));
        return left && left->at(0).toInt() == 0;
    }, 120'000)) << "comprovantes ainda na fila";
    for (const Sale &sale : sales) {
        if (!sale.finished) continue;
        QStringList states;
        for (const auto &row : app->connection()->select(QStringLiteral("SELECT status FROM jobs WHERE ") + ofSale, {sale.id})) {
            states << row.at(0).toText();
        }
        EXPECT_EQ(states.join(u',').toStdString(), "completed") << sale.label.toStdString();
    }
}

// The damaged file found on a terminal whose session had ended: the first access opens the welcome, and the
// account, ready once the first sync has settled the sales, comes above it whichever opened first: a tap on
// the account's button reaches it, and the welcome is still there after.
TEST_F(DamagedAppDbEndToEnd, theAccountShowsAboveTheWelcomeOfAFirstAccess) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    ASSERT_NO_FATAL_FAILURE(damageThreeQueuePages(machine.databasePath()));
    test::runTask(machine.credentials.remove(SessionSecretKeys::authToken));
    ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);
    app = std::make_unique<test::AppInstance>(machine, backOffice, nullptr, test::AppInstance::Start::full);
    ASSERT_TRUE(app->booted());
    ASSERT_TRUE(app->accessThroughOnboarding());
    ASSERT_NE(app->waitFor("confirmButton"), nullptr) << "sem as boas-vindas";
    ASSERT_NE(app->waitFor("recoveryNoticeDialog"), nullptr) << "o relato não foi mostrado";
    ASSERT_NE(app->find(QStringLiteral("confirmButton")), nullptr) << "as boas-vindas fecharam sozinhas";
    std::printf("[relato e boas-vindas] %s\n", qPrintable(pictureOf(app->window, QStringLiteral("relato-sobre-boas-vindas"))));
    QQuickItem *confirmAccount = app->find(QStringLiteral("confirmRecoveryButton"));
    ASSERT_NE(confirmAccount, nullptr);
    // A tap reaches only the topmost dialog: the account's, when it is above.
    app->tap(confirmAccount);
    EXPECT_TRUE(app->waitUntilGone("recoveryNoticeDialog")) << "o toque no botão do relato não o alcançou";
    EXPECT_TRUE(test::waitUntil([&] { return !app->databases().recoveryNotice(); }, 10'000));
    EXPECT_NE(app->find(QStringLiteral("confirmButton")), nullptr) << "as boas-vindas sumiram com o toque no relato";
}

// The database lost overnight while the preferences and the credential store kept the session: the start
// logs in again, the sync fills a new file, the home page opens and a sale made then reaches the back office.
TEST_F(DamagedAppDbEndToEnd, aDatabaseLostOvernightIsFilledAgainAndTheTerminalSells) {
    {
        test::AppInstance first(machine, backOffice);
        ASSERT_TRUE(first.shown());
        ASSERT_TRUE(first.accessThroughOnboarding());
        ASSERT_TRUE(first.tapNamed("confirmButton")) << "sem as boas-vindas";
    }
    machine.loseTheDatabase();
    ASSERT_NO_FATAL_FAILURE(theNightPasses());
    test::AppInstance again(machine, backOffice, nullptr, test::AppInstance::Start::full);
    ASSERT_TRUE(again.booted());
    ASSERT_TRUE(contextLoads(again)) << "o contexto do terminal não carregou: " << again.textOf("retryReason").toStdString();
    EXPECT_TRUE(loggedInAgain());
    ASSERT_NE(again.waitFor("tile_0"), nullptr) << again.currentRoute().toStdString();
    EXPECT_EQ(again.find(QStringLiteral("retryButton")), nullptr);
    std::printf("[base perdida] %s\n", qPrintable(pictureOf(again.window, QStringLiteral("base-perdida-inicio"))));
    ASSERT_TRUE(test::waitUntil([&] {
        return again.connection()
            ->selectFirst(QStringLiteral("SELECT 1 FROM taxa WHERE nome = ?"), {QStringLiteral("Couvert artístico")})
            .has_value();
    }, 120'000)) << "o seed não chegou ao banco novo";
    QString venda;
    try {
        venda = CounterSales(again).sell(true);
    } catch (const std::exception &e) {
        FAIL() << "a venda falhou: " << e.what();
    }
    EXPECT_TRUE(test::waitUntil([&] { return !backOffice.row(QStringLiteral("venda"), venda).isEmpty(); }, 60'000));
}

// The database lost while the preferences and the credential store kept the terminal in service: once the
// login and the first sync have filled a new file, the manager reads that the local database was lost, that
// the sales made since the last sync the terminal knows may be missing at the back office, and when that
// sync was. Confirmed, it is not told again at the next start.
TEST_F(DamagedAppDbEndToEnd, aLostDatabaseIsToldAfterTheLoginWithTheTimeOfTheLastSync) {
    QDateTime lastSync;
    {
        test::AppInstance first(machine, backOffice);
        ASSERT_TRUE(first.shown());
        ASSERT_TRUE(first.accessThroughOnboarding());
        ASSERT_TRUE(first.tapNamed("confirmButton")) << "sem as boas-vindas";
        ASSERT_TRUE(test::waitUntil([&] { return first.count(QStringLiteral("produto")) >= 30; }, 120'000));
        const std::optional<QDateTime> synced = first.databases().powerSyncDb()->status().value().lastSyncedAt;
        ASSERT_TRUE(synced.has_value());
        lastSync = synced->toLocalTime();
    }
    machine.loseTheDatabase();
    ASSERT_NO_FATAL_FAILURE(theNightPasses());
    {
        test::AppInstance again(machine, backOffice, nullptr, test::AppInstance::Start::full);
        ASSERT_TRUE(again.booted());
        QQuickItem *card = again.waitFor("recoveryNoticeDialog");
        ASSERT_NE(card, nullptr) << "a perda do banco não foi dita";
        EXPECT_TRUE(loggedInAgain()) << "dito antes do login";
        EXPECT_GT(again.count(QStringLiteral("produto")), 0) << "dito antes de a sincronização encher o banco novo";
        const QStringList shown = [&] {
            QStringList texts;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (!item->isVisible()) return;
                if (const QString text = item->property("text").toString(); !text.isEmpty()) texts << text;
                for (QQuickItem *child : item->childItems()) walk(child);
            };
            walk(card);
            return texts;
        }();
        const QString all = shown.join(u'\n');
        EXPECT_TRUE(shown.contains(QStringLiteral("Banco de dados perdido"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("podem não ter chegado ao servidor"))) << all.toStdString();
        const QString at = lastSync.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
        EXPECT_TRUE(all.contains(at)) << at.toStdString() << "\n" << all.toStdString();
        std::printf("[banco perdido] %s\n", qPrintable(pictureOf(again.window, QStringLiteral("banco-perdido-aviso"))));
        ASSERT_TRUE(again.tapNamed("confirmRecoveryButton"));
        EXPECT_TRUE(again.waitUntilGone("recoveryNoticeDialog"));
        ASSERT_NE(again.waitFor("tile_0"), nullptr) << again.currentRoute().toStdString();
    }
    {
        const QDateTime started = QDateTime::currentDateTimeUtc();
        test::AppInstance third(machine, backOffice, nullptr, test::AppInstance::Start::full);
        ASSERT_TRUE(third.booted());
        ASSERT_NE(third.waitFor("tile_0"), nullptr);
        // A download applied in this start: a notice still kept comes with the first one.
        ASSERT_TRUE(test::waitUntil([&] {
            const std::optional<QDateTime> at = third.databases().powerSyncDb()->status().value().lastSyncedAt;
            return at && *at >= started;
        }, 60'000)) << "nenhum download aplicado nesta partida";
        test::drainEvents();
        EXPECT_FALSE(third.databases().recoveryNotice()) << "confirmado, o aviso ficou no banco";
        EXPECT_EQ(third.find(QStringLiteral("recoveryNoticeDialog")), nullptr) << "confirmado, não volta";
    }

    // Lost again with the session too: the start is a first access, and the notice comes over its welcome.
    machine.loseTheDatabase();
    test::runTask(machine.credentials.remove(SessionSecretKeys::authToken));
    test::AppInstance fourth(machine, backOffice, nullptr, test::AppInstance::Start::full);
    ASSERT_TRUE(fourth.booted());
    ASSERT_TRUE(fourth.accessThroughOnboarding());
    ASSERT_NE(fourth.waitFor("confirmButton"), nullptr) << "sem as boas-vindas";
    ASSERT_NE(fourth.waitFor("recoveryNoticeDialog"), nullptr) << "a perda do banco não foi dita depois do primeiro acesso";
    std::printf("[banco perdido, primeiro acesso] %s\n",
                qPrintable(pictureOf(fourth.window, QStringLiteral("banco-perdido-sobre-boas-vindas"))));
    ASSERT_TRUE(fourth.tapNamed("confirmRecoveryButton"));
    EXPECT_TRUE(fourth.waitUntilGone("recoveryNoticeDialog")) << "o toque no botão do aviso não o alcançou";
    EXPECT_NE(fourth.find(QStringLiteral("confirmButton")), nullptr) << "as boas-vindas sumiram com o toque no aviso";
}

// Every page of the queue lost with the counter's senha changes in it: the rebuilt file takes the back
// office's preferences, whose next senha is one the recovered sales already hold. The next counter sale is
// handed the senha after the highest of them.
TEST_F(DamagedAppDbEndToEnd, aCounterSaleAfterARebuildTakesTheSenhaAfterEveryRecoveredOne) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    QList<qint64> given;
    for (const Sale &sale : sales) {
        const QString senha = sale.rows.at({QStringLiteral("venda"), sale.id}).value(QStringLiteral("senha")).toString();
        if (!senha.isEmpty()) given << senha.toLongLong();
    }
    ASSERT_GE(given.size(), 2) << "as vendas do balcão não receberam senha";
    const qint64 highest = *std::max_element(given.cbegin(), given.cend());
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), queueLeaves(machine.databasePath()), 0,
                                                 *QRandomGenerator::global()));
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    ASSERT_TRUE(test::waitUntil([] { return TovraAppState::isInitialized(); }, 120'000)) << "o contexto do terminal não carregou";
    EXPECT_EQ(backOffice.rows(QStringLiteral("preferencias_terminal")).first().toObject().value(QStringLiteral("senha_proximo_numero")).toInt(), 1)
        << "a fila danificada ainda levou a senha ao servidor";
    QString nova;
    try {
        nova = CounterSales(*app).sell(true);
    } catch (const std::exception &e) {
        FAIL() << "a venda falhou: " << e.what();
    }
    const QString senha = app->connection()->selectFirst(QStringLiteral("SELECT senha FROM venda WHERE id = ?"), {nova})->at(0).toText();
    EXPECT_EQ(senha, QString::number(highest + 1)) << "senhas recuperadas: " << [&] {
        QStringList texts;
        for (const qint64 s : given) texts << QString::number(s);
        return texts.join(u',').toStdString();
    }();
    EXPECT_FALSE(given.contains(senha.toLongLong())) << "a venda nova repetiu a senha " << senha.toStdString();
}

// Random pages overwritten, over twenty seeds, each the morning after: of the queue, the sale tables, the
// schema (SQLite then reads no table of the file), the jobs and the refused prints. Every sale is whole at the
// back office and told as recovered, or named for the manager by what identifies it; a sale whose rows all lie
// on intact pages is never to be entered again; no number is given twice; each finished sale at the back
// office asks for its note once, whether or not its job was read.
TEST_F(DamagedAppDbEndToEnd, randomDamagedPagesOverTwentySeedsTellEverySaleTruly) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses(true, true));
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    const QStringList files = QDir(machine.path()).entryList(QDir::Files);
    for (const QString &name : files) ASSERT_TRUE(QFile::copy(machine.path() + u'/' + name, kept.filePath(name)));
    std::vector<qint64> pages;
    std::set<qint64> salePages;
    for (const QString &table : QStringList{QStringLiteral("sync_crud"), QStringLiteral("sqlite_schema"), QStringLiteral("jobs"),
                                            QStringLiteral("impressao_recusada")} + recoveredSaleTables()) {
        const std::vector<qint64> of = test::pagesOf(machine.databasePath(), table);
        pages.insert(pages.end(), of.begin(), of.end());
        if (recoveredSaleTables().contains(table)) salePages.insert(of.begin(), of.end());
    }
    ASSERT_GT(pages.size(), 40U);
    const QJsonObject fiscal = backOffice.rows(QStringLiteral("preferencias_terminal")).first().toObject();
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "semente " << seed);
        if (seed > 1) {
            ASSERT_TRUE(backOffice.reset());
            ASSERT_TRUE(backOffice.putRow(QStringLiteral("preferencias_terminal"), fiscal.value(QStringLiteral("id")).toString(), fiscal));
            for (const QString &name : QDir(machine.path()).entryList(QDir::Files)) QFile::remove(machine.path() + u'/' + name);
            for (const QString &name : files) ASSERT_TRUE(QFile::copy(kept.filePath(name), machine.path() + u'/' + name));
        }
        QRandomGenerator random(seed);
        std::vector<qint64> damaged;
        const int count = 1 + int(random.bounded(8));
        for (int i = 0; i < count; ++i) damaged.push_back(pages.at(random.bounded(quint32(pages.size()))));
        const bool salesIntact = std::none_of(damaged.cbegin(), damaged.cend(), [&](qint64 page) { return salePages.count(page) > 0; });
        ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), damaged, 0, random));
        ASSERT_NO_FATAL_FAILURE(theNightPasses());
        ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
        expectEachSaleWholeOrNamed(false);
        expectEveryLineToCheckNamesItsSale();
        if (salesIntact) {
            for (const Sale &sale : sales) {
                EXPECT_TRUE(differences(sale).isEmpty()) << sale.label.toStdString() << ", de linhas em páginas intactas, não está "
                                                         << "inteira no servidor: " << notice.text().toStdString();
            }
        }
        QHash<qint64, int> byNumber;
        for (const QJsonValue &row : backOffice.rows(QStringLiteral("venda"))) ++byNumber[row.toObject().value(QStringLiteral("numero_venda")).toInteger()];
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) EXPECT_EQ(it.value(), 1) << "venda nº " << it.key();
        expectEachNoteOfASaleAtTheBackOfficeAskedOnce();
        expectEachRefusedReceiptWaitingOrNamed();
        stopTheTerminal();
        if (HasFatalFailure()) return;
    }
}

// The page of the schema that page 1 is, and one more: the one that names the sale tables, or the one that
// names the jobs and the refused prints; and a queue page, so that the queue alone can't give every sale
// back. SQLite reads no table of the file: each sale, the request of its note still pending and its receipt
// the bar refused are read from their pages; the sales whole at the back office, each note asked once,
// each receipt waiting again among the failed prints.
TEST_F(DamagedAppDbEndToEnd, damagedSchemaPagesLoseNoSaleNorItsPendingNoteNorItsRefusedReceipt) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses(true, true));
    KeptFolder sold;
    ASSERT_NO_FATAL_FAILURE(keepFolder(sold));
    const QJsonObject fiscal = backOffice.rows(QStringLiteral("preferencias_terminal")).first().toObject();
    for (const QString &named : {QStringLiteral("venda"), QStringLiteral("jobs")}) {
        SCOPED_TRACE(named.toStdString());
        if (named != QLatin1String("venda")) {
            stopTheTerminal();
            ASSERT_TRUE(backOffice.reset());
            ASSERT_TRUE(backOffice.putRow(QStringLiteral("preferencias_terminal"), fiscal.value(QStringLiteral("id")).toString(), fiscal));
            ASSERT_NO_FATAL_FAILURE(putFolderBack(sold));
        }
        const qint64 naming = schemaPageNaming(machine.databasePath(), named);
        ASSERT_GT(naming, 1) << "sem a página do esquema que cria " << named.toStdString();
        const std::vector<qint64> leaves = queueLeaves(machine.databasePath());
        ASSERT_GE(leaves.size(), 4U);
        ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), {naming, leaves[leaves.size() / 2]}, 0,
                                                     *QRandomGenerator::global()));
        ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), {1}, 100, *QRandomGenerator::global()));
        ASSERT_NO_FATAL_FAILURE(theNightPasses());
        ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
        expectEachSaleWholeOrNamed(true);
        for (const Sale &sale : sales) {
            EXPECT_TRUE(differences(sale).isEmpty()) << sale.label.toStdString() << ": " << differences(sale).join(u',').toStdString();
            EXPECT_TRUE(notice.recovered.contains(sale.label)) << sale.label.toStdString() << ": " << notice.text().toStdString();
        }
        EXPECT_TRUE(notice.toCheck.isEmpty()) << notice.text().toStdString();
        ASSERT_NO_FATAL_FAILURE(expectTheAccountDialog(*app, notice, QStringLiteral("relato-esquema-") + named));
        expectEachNoteOfASaleAtTheBackOfficeAskedOnce();
        for (const Sale &sale : sales) {
            const auto waiting = app->connection()->selectFirst(
                QStringLiteral("SELECT count(*) FROM impressao_recusada WHERE tipo = 'comprovante' AND referencia = ? AND "
                               "resolucao IS NULL"),
                {sale.id});
            EXPECT_EQ(waiting ? waiting->at(0).toInt() : -1, sale.finished ? 1 : 0)
                << sale.label.toStdString() << ": o comprovante recusado não voltou às falhas de impressão";
        }
        if (HasFatalFailure()) return;
    }
}

// Every change of the third sale gone from the middle of the queue, as when each page holding them is
// lost, and a page of the menu damaged: the queue reads whole but for the gap, and the sale is given back
// from the damaged file's sale tables.
TEST_F(DamagedAppDbEndToEnd, aSaleWhollyMissingFromTheMiddleOfTheQueueIsGivenBackFromItsTables) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    {
        const auto db = sql::Connection::open(machine.databasePath());
        const QString ofTheThird = QStringLiteral(
            "tx_id IN (SELECT tx_id FROM sync_crud WHERE row_id = ?1 OR json_extract(data, '$.venda_id') = ?1 OR row_id IN "
            "(SELECT c.id FROM complemento_lancado c JOIN produto_lancado l ON l.id = c.produto_lancado_id WHERE l.venda_id = ?1 "
            "UNION SELECT o.id FROM observacao_lancada o JOIN produto_lancado l ON l.id = o.produto_lancado_id WHERE l.venda_id = ?1))");
        const auto span = db->selectFirst(QStringLiteral("SELECT min(id), max(id) FROM sync_crud WHERE ") + ofTheThird, {sales[2].id});
        ASSERT_GT(db->execute(QStringLiteral("DELETE FROM sync_crud WHERE ") + ofTheThird, {sales[2].id}), 5);
        ASSERT_TRUE(db->selectFirst(QStringLiteral("SELECT 1 FROM sync_crud WHERE id < ?"), {span->at(0)}));
        ASSERT_TRUE(db->selectFirst(QStringLiteral("SELECT 1 FROM sync_crud WHERE id > ?"), {span->at(1)}))
            << "the gap is in the middle of the queue";
    }
    const std::vector<qint64> menu = test::pagesOf(machine.databasePath(), QStringLiteral("produto"), QStringLiteral("leaf"));
    ASSERT_FALSE(menu.empty());
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), {menu.front()}, 0, *QRandomGenerator::global()));
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    expectEachSaleWholeOrNamed(true);
    EXPECT_TRUE(differences(sales[2]).isEmpty()) << differences(sales[2]).join(u',').toStdString();
}

// The schema's pages overwritten: SQLite reads no table of the damaged file, the queue is read from its
// pages and every sale it holds whole goes up whole.
TEST_F(DamagedAppDbEndToEnd, damagedSchemaPagesStillGiveBackEverySaleTheQueueHoldsWhole) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    std::vector<qint64> schema = test::pagesOf(machine.databasePath(), QStringLiteral("sqlite_schema"));
    ASSERT_GT(schema.size(), 1U);
    schema.erase(schema.begin());
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), schema, 0, *QRandomGenerator::global()));
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), {1}, 100, *QRandomGenerator::global()));
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(false));
    expectEachSaleWholeOrNamed(false);
}

// The three damaged queue pages again, the first start stopped just after it set the damaged file aside:
// what the first sync must settle was kept in the rebuilt file, and the next start settles it.
TEST_F(DamagedAppDbEndToEnd, aStopJustAfterTheSetAsideLosesNoSale) {
    ASSERT_NO_FATAL_FAILURE(sellWhileTheBackOfficeRefuses());
    const std::vector<qint64> leaves = queueLeaves(machine.databasePath());
    ASSERT_GE(leaves.size(), 4U);
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(machine.databasePath(), {leaves[1], leaves[leaves.size() / 2], leaves.back()}, 0,
                                                 *QRandomGenerator::global()));
    ASSERT_NO_FATAL_FAILURE(restartOverTheDamage(true));
    expectEachSaleWholeOrNamed(true);
}

// A long account, left unconfirmed by the terminal before: shown again at the start, whole at either size,
// until the manager confirms it.
TEST_F(DamagedAppDbEndToEnd, aLongAccountScrollsAndStaysUntilConfirmed) {
    {
        test::AppInstance app(machine, backOffice);
        ASSERT_TRUE(app.shown());
        ASSERT_TRUE(app.accessThroughOnboarding());
        ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    }
    RecoveryNotice notice;
    notice.summary << QStringLiteral("O banco de dados do PDV estava danificado. Ele foi guardado como "
                                     "app.db.danificado-20260310-150600 e um banco novo foi preenchido pela sincronização "
                                     "com o servidor.");
    for (int numero = 1; numero <= 12; ++numero) {
        notice.toCheck << QStringLiteral("A venda nº %1 (R$ %2,50) não pôde ser recuperada por inteiro e não foi enviada ao "
                                         "servidor: lance-a de novo.").arg(numero).arg(numero * 10);
    }
    for (int numero = 13; numero <= 40; ++numero) notice.recovered << QStringLiteral("venda nº %1 (R$ 1.%2,00)").arg(numero).arg(numero * 7);
    {
        // As a rebuild leaves it: the account complete in the file, not yet confirmed.
        const auto db = sql::Connection::open(machine.databasePath());
        db->execute(QStringLiteral("CREATE TABLE db_recovery_notice (texto TEXT NOT NULL)"));
        QJsonObject json{{QStringLiteral("resumo"), QJsonArray::fromStringList(notice.summary)},
                         {QStringLiteral("conferir"), QJsonArray::fromStringList(notice.toCheck)},
                         {QStringLiteral("recuperadas"), QJsonArray::fromStringList(notice.recovered)}};
        db->execute(QStringLiteral("INSERT INTO db_recovery_notice (texto) VALUES (?)"),
                    {QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))});
    }
    {
        test::AppInstance app(machine, backOffice, nullptr, test::AppInstance::Start::full);
        ASSERT_TRUE(app.booted());
        ASSERT_NO_FATAL_FAILURE(expectTheAccountDialog(app, notice, QStringLiteral("relato-longo")));
    }
    test::AppInstance again(machine, backOffice, nullptr, test::AppInstance::Start::full);
    ASSERT_TRUE(again.booted());
    // Booted, the start has read the file's account and would have shown it by now; the home page is up over it.
    EXPECT_FALSE(again.databases().recoveryNotice()) << "confirmado, o relato ficou no banco";
    ASSERT_NE(again.waitFor("tile_0"), nullptr) << again.currentRoute().toStdString();
    EXPECT_EQ(again.find(QStringLiteral("recoveryNoticeDialog")), nullptr) << "confirmado, não volta";
}

} // namespace
} // namespace pdv
