// Closing sales over a real database: the number and the row, the print and removal jobs in the jobs table,
// the pending deletion and the cached table list, and the refusals that must leave nothing written.
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/pdv_application/use_cases/finalize_venda_mesa_use_case.h"
#include "core/shared/cache/make_cache_store.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "fakes/fixed_database_source.h"
#include "shared/cache/cache_store.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::finalize_test {
namespace {

using test::runTask;
using test::utc;
using test::vendaErrorMessage;

// Closes table sales, both local and shared with a server, and compares the sale row, the queued
// jobs, the cache and the pending deletions with what is expected. mesaPaga supplies a paid table
// and mesaUseCase a use case for the chosen location, both over one database. The use cases of a
// test share the cache and the deletion store, so the effects of one are visible to the next.
// Fiscal is off until fiscalLigado is called, which has to happen before the sale is finalized.
class FinalizeVendaTest : public test::VendaDbFixture {
protected:
    FinalizeVendaTest() {
        clock.setNow(utc("2026-03-10T16:00:00.000Z"));
        // Stopped, the published engine stores what is enqueued and runs nothing: the test reads the rows.
        engine = std::make_shared<JobEngine>(std::make_shared<JobDbRepository>(db),
                                             std::make_shared<JobHandlerRegistry>(), clock, clock);
        engine->stop();
        TovraAppServices::setJobEngine(engine);
        int i = 0;
        // These seeds make 6 the next number: the highest in use counts, not the free 4.
        for (const int numero : {0, 3, 5}) {
            const QByteArray id = "outra-" + QByteArray::number(i++);
            (void)runTask(repo->saveVenda("e1", numero, "t1", ptr(balcao({}, numero, id.constData()))));
        }
    }
    // The published pointer is process-wide and would otherwise keep the engine, and with it this
    // test's database, alive for the next test.
    ~FinalizeVendaTest() override { TovraAppServices::setJobEngine(nullptr); }

    // Fiscal is switched on in two places that must agree: the flag read by the session given to
    // the use case, and the preference row in the database behind the configuration repository of
    // the fiscal processor.
    void fiscalLigado() {
        fiscalAtivo = true;
        c().execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, compartilhar_mesas, "
                                   "fiscal_ativo, senha_numero_min, senha_numero_max, senha_proximo_numero) "
                                   "VALUES ('pref-1', 't1', 'e1', 1, 1, 1, 1000, 1)"));
    }

    /// A table with one line, paid in cash; stored open (number 0) unless it is shared.
    std::shared_ptr<const VendaMesaEntity> mesaPaga(bool compartilhada) {
        const VendaPtr aberta = ptr(mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 0, "venda-m1", compartilhada));
        // Only the open table without its payment is stored; the payment exists just in the
        // returned object. A shared table has no row here at all, so finalizing it has to insert
        // one.
        if (!compartilhada) (void)runTask(repo->saveVenda("e1", 0, "t1", aberta));
        const VendaPtr paga = aberta->addNewPagamento(clock, test::meio(pagamento::FormasPagamentoAceitas::MONEY),
                                                      test::usuario(), 100).venda;
        return std::dynamic_pointer_cast<const VendaMesaEntity>(paga);
    }

    // The location says where the open table lives. The local group is the same in both cases,
    // because a closed sale is stored in this database even when the table came from the server.
    FinalizeVendaMesaUseCase mesaUseCase(PersistenceLocation location) {
        const std::shared_ptr<const AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
        FinalizeVendaLocal local{repo, makeOrderPrintFacade(PersistenceLocation::local, *databases, {}, nullptr),
                                 makeLocalOrderPrintingRepository(*databases), std::make_shared<JobDbRepository>(db)};
        // The fiscal flag is captured through the fixture and read when the session is asked, not
        // copied when the use case is built.
        return FinalizeVendaMesaUseCase(std::move(local), location, fiscal, cache, pendentes,
                                        VendaSessao{[] { return QStringLiteral("e1"); },
                                                    [] { return QStringLiteral("t1"); }, [this] { return fiscalAtivo; }},
                                        clock);
    }

    /// "key payload" of the print and removal jobs, in the order they were stored; a job that carries its
    /// kitchen event is marked " +pedido" in place of the event.
    QStringList jobs() {
        QStringList out;
        // The key filter hides the fiscal emission job, so the expected lists hold prints and
        // removals only and tests that expect that job have to count it separately. Event data is
        // cut out because its ids change on each run.
        for (const sql::SqlRow &row : c().select(QStringLiteral(
                 "SELECT key, json_remove(payload, '$.orderData', '$.printingJobId'), "
                 "json_extract(payload, '$.printingJobId') IS NOT NULL FROM jobs "
                 "WHERE key LIKE 'print%' OR key LIKE 'delete%' ORDER BY rowid"))) {
            out << row.at(0).toText() + u' ' + row.at(1).toText() +
                       (row.at(2).toInt() != 0 ? QStringLiteral(" +pedido") : QString());
        }
        return out;
    }

    std::shared_ptr<JobEngine> engine;
    bool fiscalAtivo = false;
    std::shared_ptr<FiscalProcessor> fiscal = std::make_shared<FiscalProcessor>(
        std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1"), [] { return QStringLiteral("t1"); }),
        repo, clock);
    std::shared_ptr<MultiLevelCacheStore> cache = makeMultilevelCacheStore(db);
    // Built over the cache, so it must stay declared after it: members are initialized in the
    // order of their declaration.
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes = std::make_shared<PendingRemoteMesaDeletionStore>(
        cache, clock, [] { return QStringLiteral("e1"); }, [] { return QStringLiteral("t1"); });
};

// Sending the invoice requires a customer, and this payload has one with an id and a name. The
// refusal test uses the same option without it.
FiscalPayload comCliente() {
    ClienteEntity cliente;
    cliente.id = QStringLiteral("cli-9");
    cliente.nome = QStringLiteral("Joana");
    return FiscalPayload{FiscalOption::enviarNfe, EnviarNfePayload{cliente}};
}

// A local table's kitchen job carries its event, shown by the trailing mark; the remote job in the
// shared table test does not.
const char *const kPedidoLocal =
    R"(print_order {"vendaId":"venda-m1","persistenceLocation":"local","removeRemoteRegistry":true} +pedido)";
const char *const kReciboLocal =
    R"(print_checkout {"vendaId":"venda-m1","persistenceLocation":"local","imprimirContingencia":"false"})";
// Differs from the plain receipt only in the contingency value, which is the text "true" and not a
// JSON boolean.
const char *const kReciboContingencia =
    R"(print_checkout {"vendaId":"venda-m1","persistenceLocation":"local","imprimirContingencia":"true"})";

// One choice on the closing screen with the jobs it must queue, in order. The fiscal field decides
// whether fiscalLigado runs before the sale is closed.
struct OpcaoCase {
    const char *nome;
    FiscalOption option;
    bool fiscal;
    std::vector<const char *> jobs;
};

class FinalizeMesaOpcoes : public FinalizeVendaTest, public ::testing::WithParamInterface<OpcaoCase> {};

TEST_P(FinalizeMesaOpcoes, aLocalTableClosesUnderTheNextNumberAndQueuesItsPrints) {
    const OpcaoCase &k = GetParam();
    if (k.fiscal) fiscalLigado();
    // Only enviarNfe needs more than the option itself; the other choices go without extra data.
    const FiscalPayload payload = k.option == FiscalOption::enviarNfe ? comCliente() : FiscalPayload{k.option, {}};
    const FinalizeVendaResult r = runTask(mesaUseCase(PersistenceLocation::local).execute(mesaPaga(false), payload));

    EXPECT_FALSE(r.fiscalFalhou());
    EXPECT_EQ(r.mensagem(), QStringLiteral("Venda finalizada com sucesso"));
    const sql::SqlRow row = vendaRow(QStringLiteral("venda-m1"));
    // The row was stored open with 0 and takes 6 on closing. The count further down shows it was
    // updated in place and not added a second time.
    EXPECT_EQ(row.at("numero_venda").toInt(), 6);
    EXPECT_EQ(row.at("status_mesa").toText(), QStringLiteral("encerrada"));
    EXPECT_EQ(row.at("data_finalizacao").toText(), QStringLiteral("2026-03-10T16:00:00.000Z"));
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = 'venda-m1'")), 1);
    QStringList esperados;
    // The names hold UTF-8 text, so they are converted before the comparison with the rows.
    for (const char *job : k.jobs) esperados << QString::fromUtf8(job);
    EXPECT_EQ(jobs(), esperados);
    // The fiscal step ran on the closed sale.
    EXPECT_FALSE(row.at("feedback_emissao_fiscal").isNull());
}

// The receipt depends on two things. imprimir marks it as contingency only when fiscal is on, and
// enviarNfe prints the plain one even with fiscal on. naoImprimir drops the receipt but keeps the
// kitchen order.
INSTANTIATE_TEST_SUITE_P(
    Finalize, FinalizeMesaOpcoes,
    ::testing::Values(OpcaoCase{"naoImprimir", FiscalOption::naoImprimir, true, {kPedidoLocal}},
                      OpcaoCase{"imprimirFiscalDesligado", FiscalOption::imprimir, false, {kPedidoLocal, kReciboLocal}},
                      OpcaoCase{"imprimirFiscalLigado", FiscalOption::imprimir, true, {kPedidoLocal, kReciboContingencia}},
                      OpcaoCase{"enviarNfe", FiscalOption::enviarNfe, true, {kPedidoLocal, kReciboLocal}}),
    [](const ::testing::TestParamInfo<OpcaoCase> &info) { return std::string(info.param.nome); });

TEST_F(FinalizeVendaTest, aSharedTableIsStoredHereThenMarkedDroppedFromTheCachedListAndDeleted) {
    (void)runTask(cache->write(CacheWrite{mesa_cache::mesasResumidasKey(QStringLiteral("e1")), QStringLiteral("[]"), 1,
                                          0, 10'000, 600'000, std::nullopt}));
    // The table's own copy, as its screen cached it while it was open.
    const QString propria = mesa_cache::mesaFullKey(QStringLiteral("e1"), QStringLiteral("venda-m1"));
    (void)runTask(cache->write(CacheWrite{propria, QStringLiteral("{}"), 1, 0, 10'000, 3'000'000, std::nullopt}));
    // Both cache entries exist before this call, so finding them gone later is the work of the
    // finish.
    const FinalizeVendaResult r =
        runTask(mesaUseCase(PersistenceLocation::remote).execute(mesaPaga(true), {FiscalOption::imprimir, {}}));

    EXPECT_FALSE(r.fiscalFalhou());
    const sql::SqlRow row = vendaRow(QStringLiteral("venda-m1"));
    // The shared table had no row in this database, yet it is numbered from the same sequence as
    // the local sales.
    EXPECT_EQ(row.at("numero_venda").toInt(), 6);
    EXPECT_EQ(row.at("empresa_id").toText(), QStringLiteral("e1"));
    EXPECT_EQ(row.at("terminal_id").toText(), QStringLiteral("t1"));
    EXPECT_EQ(row.at("status_mesa").toText(), QStringLiteral("encerrada"));
    // The order of the jobs matters: the kitchen print refers to the remote table, so the removal
    // from the server is queued after it.
    EXPECT_EQ(jobs(), (QStringList{
                          R"(print_order {"vendaId":"venda-m1","persistenceLocation":"remote","removeRemoteRegistry":true})",
                          // The receipt reads the finished sale stored here, not the server's older copy.
                          R"(print_checkout {"vendaId":"venda-m1","persistenceLocation":"local","imprimirContingencia":"false"})",
                          R"(delete_remote_mesa {"vendaId":"venda-m1"})"}));
    const auto marcas = runTask(pendentes->listEntries());
    // The mark records that the table is to disappear from the server while the removal job is
    // still waiting. The assertion protects the access to the first entry.
    ASSERT_EQ(marcas.size(), 1U);
    EXPECT_EQ(marcas.front().mesaId, QStringLiteral("venda-m1"));
    EXPECT_EQ(marcas.front().source, QStringLiteral("finalize_venda_mesa"));
    // The summary list is dropped and not edited, so the next reader has to fetch it again.
    EXPECT_EQ(runTask(cache->read(mesa_cache::mesasResumidasKey(QStringLiteral("e1")))), std::nullopt);
    EXPECT_EQ(runTask(cache->read(propria)), std::nullopt) << "a closed table's copy stays for the rest of the day";
}

// A double tap or a retry must not number, store or print the sale again.
TEST_F(FinalizeVendaTest, aSecondFinalizeIsRefusedAndAddsNothing) {
    // Both kinds are tried because they start from different states: the local table has an open
    // row to check, the shared one has no row until the first finish stores it.
    for (const bool compartilhada : {false, true}) {
        c().execute(QStringLiteral("DELETE FROM jobs"));
        // Removing the sale of the previous round frees number 6 again, so both rounds can expect
        // the same number.
        runTask(repo->deleteVendaById(QStringLiteral("venda-m1")));
        const auto venda = mesaPaga(compartilhada);
        const auto location = compartilhada ? PersistenceLocation::remote : PersistenceLocation::local;
        FinalizeVendaMesaUseCase umToque = mesaUseCase(location);
        FinalizeVendaMesaUseCase outroToque = mesaUseCase(location);
        // Both calls are made with the same open sale before either result is awaited. The second
        // therefore cannot see the closing in its own object and has to find it in the database.
        auto primeira = umToque.execute(venda, {FiscalOption::imprimir, {}});
        auto segunda = outroToque.execute(venda, {FiscalOption::imprimir, {}});
        (void)runTask(std::move(primeira));
        // Taken between the two results, so the comparison below shows that the second call queued
        // nothing, whatever the first one queued.
        const QStringList depoisDaPrimeira = jobs();
        EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(std::move(segunda)); }),
                  QStringLiteral("Venda já finalizada ou cancelada"));
        EXPECT_EQ(jobs(), depoisDaPrimeira);
        EXPECT_EQ(vendaRow(QStringLiteral("venda-m1")).at("numero_venda").toInt(), 6);

        // The closed sale itself is refused as well.
        const auto fechada = std::make_shared<const VendaMesaEntity>(venda->finalizeVenda(clock, 9));
        EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(mesaUseCase(location).execute(fechada, {FiscalOption::imprimir, {}})); }),
                  QStringLiteral("Venda já finalizada ou cancelada"));
    }
}

TEST_F(FinalizeVendaTest, everyRefusalComesBeforeTheFirstWrite) {
    // A shared table is used because mesaPaga leaves it unstored: the sale count starts at zero,
    // and one row would already reveal a write.
    const auto paga = mesaPaga(true);
    const auto semPagamento = std::make_shared<const VendaMesaEntity>(
        mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 0, "venda-m1", true));
    // A row of the table: what is finalized, with which payload, whether the engine is withdrawn
    // first, and the message expected.
    struct Caso {
        std::shared_ptr<const VendaMesaEntity> venda;
        FiscalPayload payload;
        bool semEngine;
        const char *erro;
    };
    // A missing customer is refused in both of its forms, with no payload at all and with a
    // payload whose customer is empty. The last row shows that the engine is checked up front,
    // before a sale could be closed with nobody to run its jobs.
    for (const Caso &k : {Caso{semPagamento, {FiscalOption::imprimir, {}}, false, "Finalize o pagamento antes de concluir"},
                          Caso{paga, {FiscalOption::enviarNfe, {}}, false, "Cliente não vinculado na venda"},
                          Caso{paga, {FiscalOption::enviarNfe, EnviarNfePayload{}}, false, "Cliente não vinculado na venda"},
                          Caso{paga, {FiscalOption::imprimir, {}}, true, "JobEngine is not initialized"}}) {
        // Set on every round, so a row does not depend on what the previous one left published.
        TovraAppServices::setJobEngine(k.semEngine ? nullptr : engine);
        EXPECT_EQ(vendaErrorMessage([&] {
                      (void)runTask(mesaUseCase(PersistenceLocation::remote).execute(k.venda, k.payload));
                  }),
                  QString::fromUtf8(k.erro));
        // All three places a finish writes to for a shared table are checked: the sale, the jobs
        // and the pending deletions.
        EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = 'venda-m1'")), 0);
        EXPECT_EQ(count(QStringLiteral("jobs")), 0);
        EXPECT_TRUE(runTask(pendentes->listEntries()).empty());
    }
}

// The fiscal request is stored with the closed sale: a refused fiscal write leaves the table open, with
// its payment, and nothing queued, so the operator finalizes again.
TEST_F(FinalizeVendaTest, aRefusedFiscalWriteLeavesTheTableOpenAndNothingQueued) {
    fiscalLigado();
    const auto paga = mesaPaga(false);
    (void)runTask(repo->updateVenda(paga));
    // Fires only when the fiscal feedback is filled in, so the refusal hits the fiscal part of the
    // closing and not the sale's other updates.
    c().execute(QStringLiteral("CREATE TEMP TRIGGER fiscal_falha BEFORE UPDATE ON venda "
                               "WHEN NEW.feedback_emissao_fiscal IS NOT NULL BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    EXPECT_TRUE(vendaErrorMessage([&] {
                    (void)runTask(mesaUseCase(PersistenceLocation::local).execute(paga, {FiscalOption::imprimir, {}}));
                }).contains(QStringLiteral("disco cheio")));

    const sql::SqlRow row = vendaRow(QStringLiteral("venda-m1"));
    EXPECT_TRUE(row.at("data_finalizacao").isNull());
    // Still 0, so the number meant for the closing was given back with the rest.
    EXPECT_EQ(row.at("numero_venda").toInt(), 0);
    // The payment was stored with the open table before the trigger existed, and it must survive
    // the failed closing.
    EXPECT_EQ(count(QStringLiteral("pagamento"), QStringLiteral("venda_id = 'venda-m1'")), 1);
    EXPECT_EQ(count(QStringLiteral("jobs")), 0);
    // The kitchen event is checked apart from the jobs because it has a table of its own and could
    // be left behind without a job that prints it.
    EXPECT_EQ(count(QStringLiteral("order_printing_job")), 0);

    c().execute(QStringLiteral("DROP TRIGGER fiscal_falha"));
    const FinalizeVendaResult r =
        runTask(mesaUseCase(PersistenceLocation::local).execute(paga, {FiscalOption::imprimir, {}}));
    EXPECT_FALSE(r.fiscalFalhou());
    // The retry gets 6, the number the failed attempt would have had.
    EXPECT_EQ(vendaRow(QStringLiteral("venda-m1")).at("numero_venda").toInt(), 6);
    // Exactly one emission request exists after two attempts. It is counted directly because
    // jobs() filters this key out.
    EXPECT_EQ(count(QStringLiteral("jobs"), QStringLiteral("key = 'emitir_nota_from_venda'")), 1);
}

} // namespace
} // namespace pdv::finalize_test
