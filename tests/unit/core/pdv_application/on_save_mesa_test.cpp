// The table save over a real database: the stored table, its order-print events and the jobs that print
// them or give the lock back. The remote roads run over local stores: only the location changes what the
// save does after storing.
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/pdv_application/use_cases/on_save_mesa_use_case.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/shared/cache/make_cache_store.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fixed_database_source.h"
#include "shared/cache/cache_store.h"
#include "shared/helpers/json.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::on_save_test {
namespace {

using test::runTask;
using test::vendaErrorMessage;

/// A print_order job as stored: its payload and the lines its order data sends.
struct PedidoGravado {
    Json payload;
    // One entry per line in the form id×quantity, so a line l1 ordered once reads "l1×1" and a
    // whole order compares as a plain list.
    QStringList linhas;
};

// Every test gets its own database file, terminal context and job engine. The tests save tables
// through the real use case, then judge it by the rows left in the jobs, event and sale tables
// rather than by calls on mocks.
class OnSaveMesaTest : public test::VendaDbFixture {
protected:
    // The app state and the job engine are process-wide, so whatever an earlier test left is
    // dropped before the state is loaded again with this fixture's terminal and company.
    OnSaveMesaTest() {
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                    test::windows));
        // The handler registry stays empty: these tests look at the jobs as stored and never at
        // what running them does.
        engine = std::make_shared<JobEngine>(std::make_shared<JobDbRepository>(db),
                                             std::make_shared<JobHandlerRegistry>(), clock, clock);
        // Stopped before it is handed to the app services, so the jobs a save queues stay in the
        // table for jobKeys() and pedidos() to read.
        engine->stop();
        TovraAppServices::setJobEngine(engine);
    }
    // The globals would outlive this object, so they are cleared first. Draining comes last, while
    // the members are still alive, because events already posted may refer to them.
    ~OnSaveMesaTest() override {
        TovraAppServices::setJobEngine(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    // Builds the use case anew for each save, so nothing carries over between saves except the
    // database and the pendentes store. Printing and the table upsert are wired as local whatever
    // the location; the location reaches the use case itself and decides whether the local
    // transaction parts are given.
    OnSaveMesaUseCase salvar(PersistenceLocation location) {
        auto sync = std::make_shared<OrderPrintSyncFacade>(makeLocalOrderPrintingRepository(*databases), nullptr, false,
                                                           clock);
        // A table kept here is stored as the terminal wires it: sale, event and job in one transaction.
        std::optional<OnSaveMesaLocal> local;
        // For a remote table the optional stays empty, and the use case has to go through the
        // facades and the upsert instead.
        if (location == PersistenceLocation::local) {
            local = OnSaveMesaLocal{repo, makeLocalOrderPrintingRepository(*databases), std::make_shared<JobDbRepository>(db)};
        }
        return OnSaveMesaUseCase(makeOrderPrintFacade(PersistenceLocation::local, *databases, {}),
                                 std::move(sync), makeUpsertVendaMesaUseCase(PersistenceLocation::local, databases),
                                 repo, location, pendentes, clock, std::move(local));
    }
    // Runs the save to its end before returning, so a test can query the tables on the next line.
    // A failure comes out of here as an exception, which the refusal tests catch through
    // vendaErrorMessage.
    void save(PersistenceLocation location, VendaMesaEntity venda) {
        runTask(salvar(location).execute(std::make_shared<const VendaMesaEntity>(std::move(venda))));
    }

    // Keys come in insertion order with repeats kept, so the expected lists check both how many
    // jobs a save queued and in what order.
    QStringList jobKeys() {
        QStringList out;
        for (const sql::SqlRow &row : c().select(QStringLiteral("SELECT key FROM jobs ORDER BY rowid"))) {
            out << row.at(0).toText();
        }
        return out;
    }
    // Reads the print jobs alone, oldest first. The at() calls throw when a payload lacks its
    // order data or a line field, so a change in the payload's shape fails the test instead of
    // giving an empty list.
    std::vector<PedidoGravado> pedidos() {
        std::vector<PedidoGravado> out;
        for (const sql::SqlRow &row :
             c().select(QStringLiteral("SELECT payload FROM jobs WHERE key = 'print_order' ORDER BY rowid"))) {
            PedidoGravado pedido{Json::parse(row.at(0).toText().toStdString()), {}};
            for (const Json &linha : pedido.payload.at("orderData").at("produtosPrinting")) {
                // The quantity is read as a double and QString::number drops a zero fraction: 1.0
                // becomes "1", while 1.5 would stay "1.5".
                pedido.linhas << linha.at("produtoLancadoId").get<QString>() + u'×' +
                                     QString::number(linha.at("quantidade").get<double>());
            }
            out.push_back(std::move(pedido));
        }
        return out;
    }
    // Event ids in insertion order, the same order pedidos() uses, so entry i of one list can be
    // compared with entry i of the other.
    QStringList eventos() {
        QStringList out;
        for (const sql::SqlRow &row : c().select(QStringLiteral("SELECT id FROM order_printing_job ORDER BY rowid"))) {
            out << row.at(0).toText();
        }
        return out;
    }

    // Default initializers run before the constructor body and after the base class, so db and
    // clock already exist for this member and for pendentes.
    std::shared_ptr<const AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
    std::shared_ptr<JobEngine> engine;
    // The two callbacks supply the company and terminal a deletion mark is filed under; the remote
    // empty case below expects to read "t1" back from its mark.
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes = std::make_shared<PendingRemoteMesaDeletionStore>(
        makeMultilevelCacheStore(db), clock, [] { return QStringLiteral("e1"); }, [] { return QStringLiteral("t1"); });
};

// Each save prints what the one before left, even while the earlier job still waits: a skipped job would
// leave its lines counted as printed and never printed.
TEST_F(OnSaveMesaTest, eachSaveWithNewLinesStoresOneEventAndItsOwnJob) {
    const ProdutoLancadoEntity l1 = linhaCompleta("l1", "2026-03-10T15:10:00.000Z");
    const ProdutoLancadoEntity l2 = linhaCompleta("l2", "2026-03-10T15:11:00.000Z", "prod-2");
    // The first save has no earlier event to compare with, so both lines are new and go out
    // together in one order.
    save(PersistenceLocation::local, mesa({l1, l2}, 0));
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = 'venda-m1' AND numero_venda = 0")), 1);
    ASSERT_EQ(pedidos().size(), 1U);

    save(PersistenceLocation::local, mesa({l1, l2}, 0));   // nothing new
    // The table is saved whole with three lines, yet the second order must hold l3 alone: l1 and
    // l2 already belong to the first event. Three saves therefore give two events and two jobs.
    save(PersistenceLocation::local, mesa({l1, l2, linhaCompleta("l3", "2026-03-10T15:12:00.000Z")}, 0));

    const std::vector<PedidoGravado> gravados = pedidos();
    ASSERT_EQ(gravados.size(), 2U);
    EXPECT_EQ(gravados[0].linhas, (QStringList{"l1×1", "l2×1"}));
    EXPECT_EQ(gravados[1].linhas, (QStringList{"l3×1"}));
    EXPECT_EQ(eventos().size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        // The job and its event must name the same id, both at the top of the payload and inside
        // the order data, or the printing could not be tied back to its event row.
        const Json &p = gravados[size_t(i)].payload;
        EXPECT_EQ(p.at("vendaId").get<QString>(), QStringLiteral("venda-m1"));
        EXPECT_EQ(p.at("persistenceLocation").get<QString>(), QStringLiteral("local"));
        EXPECT_FALSE(p.at("removeRemoteRegistry").get<bool>());
        EXPECT_EQ(p.at("printingJobId").get<QString>(), eventos().at(i));
        EXPECT_EQ(p.at("orderData").at("id").get<QString>(), eventos().at(i));
    }
    // A table kept on this terminal has no remote lock, so no job to give one back is expected
    // beside the two prints.
    EXPECT_EQ(jobKeys(), (QStringList{"print_order", "print_order"}));
}

// The kitchen printer takes prod-1 only. The save stores the line of prod-2 settled as reaching no
// printer, in the event and in its job's order data: routing prod-2 later must not make it an order.
TEST_F(OnSaveMesaTest, aLineWhoseProductNoPrinterTakesIsSettledWithTheSave) {
    c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                               "data_criacao) VALUES ('p-cozinha', 'COZINH', 'Cozinha', 'e1', "
                               "'2026-01-01T09:00:00.000Z', '2026-01-01T09:00:00.000Z')"));
    // The printer is mapped to t1, the terminal these tests run as, and is active.
    c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, modelo, "
                               "ativo, modo_ficha, tipo_conexao, ip, porta, imprimir_senha) VALUES ('map-1', "
                               "'p-cozinha', 't1', 'e1', 'generico', 1, 0, 'ethernet', '127.0.0.1', '9100', 0)"));
    c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) VALUES "
                               "('m1', 'p-cozinha', 'prod-1', 'e1')"));
    save(PersistenceLocation::local,
         mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z"), linhaCompleta("l2", "2026-03-10T15:11:00.000Z", "prod-2")},
              0));

    QStringList linhas;
    // The success column has three states: NULL is a line still to be sent, 0 is one settled
    // without reaching a printer, and another value is a printed one. Here l1 must be NULL and l2
    // must be 0.
    for (const sql::SqlRow &row : c().select(QStringLiteral(
             "SELECT produto_lancado_id, impressora_id IS NULL, success FROM produto_printing ORDER BY produto_lancado_id"))) {
        linhas << row.at(0).toText() + u' ' + (row.at(2).isNull() ? QStringLiteral("a enviar")
                                               : row.at(2).toInt() == 0 ? QStringLiteral("sem impressora")
                                                                        : QStringLiteral("impressa"));
    }
    EXPECT_EQ(linhas, (QStringList{"l1 a enviar", "l2 sem impressora"}));
    const std::vector<PedidoGravado> gravados = pedidos();
    ASSERT_EQ(gravados.size(), 1U);
    // The settled line is not left out of the order data. Both lines travel, in table order, and
    // only success tells them apart: null for l1, false for l2.
    const Json &enviadas = gravados[0].payload.at("orderData").at("produtosPrinting");
    ASSERT_EQ(enviadas.size(), 2U);
    EXPECT_TRUE(enviadas.at(0).at("success").is_null());
    EXPECT_FALSE(enviadas.at(1).at("success").get<bool>());
}

struct EstradaCase {
    const char *nome;
    PersistenceLocation location;
    bool vazia;
    // The job keys expected after one save, in the order they were queued.
    QStringList jobs;
    bool linhaGuardada;   // the sale row remains
    // Whether the save leaves an entry in pendentes, the store of remote tables waiting to be
    // deleted.
    bool marcada;
};

class OnSaveMesaEstradas : public OnSaveMesaTest, public ::testing::WithParamInterface<EstradaCase> {};

TEST_P(OnSaveMesaEstradas, theLocationAndAnEmptyTableDecideWhatFollowsTheStore) {
    const EstradaCase &k = GetParam();
    // Both branches must have the same type for the conditional to compile, hence the spelled-out
    // empty vector.
    const std::vector<ProdutoLancadoEntity> linhas =
        k.vazia ? std::vector<ProdutoLancadoEntity>{} : std::vector{linhaCompleta("l1", "2026-03-10T15:10:00.000Z")};
    save(k.location, mesa(linhas, 0));

    EXPECT_EQ(jobKeys(), k.jobs);
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = 'venda-m1'")), k.linhaGuardada ? 1 : 0);
    const auto marcas = runTask(pendentes->listEntries());
    EXPECT_EQ(marcas.size(), k.marcada ? 1U : 0U);
    // EXPECT_EQ does not stop the test, so the emptiness check keeps front() from being called on
    // an empty list when the mark is absent.
    if (k.marcada && !marcas.empty()) {
        EXPECT_EQ(marcas.front().source, QStringLiteral("on_save_mesa_empty"));
        EXPECT_EQ(marcas.front().terminalId, QStringLiteral("t1"));
    }
}

// An empty local table is gone at once, with no job. An empty remote one keeps its row and gets a
// mark and a delete_remote_mesa job. With a line, both locations print, and the remote one also
// queues the release of its lock after the print.
INSTANTIATE_TEST_SUITE_P(
    Salvar, OnSaveMesaEstradas,
    ::testing::Values(
        EstradaCase{"localComLinha", PersistenceLocation::local, false, {"print_order"}, true, false},
        EstradaCase{"localVazia", PersistenceLocation::local, true, {}, false, false},
        EstradaCase{"remotaComLinha", PersistenceLocation::remote, false, {"print_order", "delete_remote_lock_register"},
                    true, false},
        EstradaCase{"remotaVazia", PersistenceLocation::remote, true, {"delete_remote_mesa"}, true, true}),
    [](const ::testing::TestParamInfo<EstradaCase> &info) { return std::string(info.param.nome); });

// Unlike the empty cases above, this table still carries its removed line. It must not be taken
// for an empty one: no deletion job, no mark, and the row stays.
TEST_F(OnSaveMesaTest, aTableWhoseLinesWereAllRemovedIsKeptAndStillGivesItsLockBack) {
    const ProdutoLancadoEntity l1 = linhaCompleta("l1", "2026-03-10T15:10:00.000Z");
    save(PersistenceLocation::remote, mesa({l1}, 0));
    // The removal starts from the table as read back from the database, the way a reopened table
    // would, not from the object first saved.
    const VendaPtr gravada = ptr(VendaMesaMapper::fromRow(*runTask(repo->getVendaById(QStringLiteral("venda-m1")))));
    const VendaPtr semLinhas = gravada->removeProduto(clock, QStringLiteral("l1"), test::usuario());
    // Removing flags the line and keeps it in the list. The rest of the test depends on that, so
    // it stops here if the list came back empty.
    ASSERT_EQ(semLinhas->produtosLancados().size(), 1U);
    // removeProduto returns the general sale type, while save takes a table, hence the cast back.
    save(PersistenceLocation::remote, *std::dynamic_pointer_cast<const VendaMesaEntity>(semLinhas));

    // The first save gives the print and the lock release. The second has nothing new to print, so
    // it adds just another lock release.
    EXPECT_EQ(jobKeys(), (QStringList{"print_order", "delete_remote_lock_register", "delete_remote_lock_register"}));
    EXPECT_EQ(count(QStringLiteral("produto_lancado"), QStringLiteral("removido = 1")), 1);
    EXPECT_TRUE(runTask(pendentes->listEntries()).empty());
}

// A crash or a refused write anywhere in the save: the table, its kitchen event and the job that prints
// it are all stored, or none is. Each case refuses one of the three writes, after the others have run.
class OnSaveMesaTudoOuNada : public OnSaveMesaTest, public ::testing::WithParamInterface<const char *> {};

// The parameter is the name of the table whose inserts are refused. A first good save gives an
// earlier state to fall back to, which shows that the refused save neither adds to it nor damages
// it.
TEST_P(OnSaveMesaTudoOuNada, aRefusedWriteLeavesTheEarlierTableAndNoEventOrJob) {
    const ProdutoLancadoEntity l1 = linhaCompleta("l1", "2026-03-10T15:10:00.000Z");
    save(PersistenceLocation::local, mesa({l1}, 0));
    ASSERT_EQ(eventos().size(), 1);
    // A table name can't be a bound parameter, so it goes into the text. ABORT undoes the failing
    // statement alone and leaves the transaction open, so earlier writes of the same save vanish
    // only if the save itself rolls back.
    c().execute(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")
                    .arg(QString::fromLatin1(GetParam())));

    // The save must report the refusal to its caller; a swallowed error would look like a stored
    // table.
    EXPECT_FALSE(vendaErrorMessage([&] {
                     save(PersistenceLocation::local,
                          mesa({l1, linhaCompleta("l2", "2026-03-10T15:11:00.000Z", "prod-2")}, 0));
                 }).isEmpty());
    EXPECT_EQ(count(QStringLiteral("produto_lancado"), QStringLiteral("venda_id = 'venda-m1'")), 1)
        << "the table keeps what its last whole save stored";
    EXPECT_EQ(eventos().size(), 1);
    EXPECT_EQ(jobKeys(), (QStringList{"print_order"}));

    // Once writes work again the same save stores the line and promises it to the kitchen once.
    c().execute(QStringLiteral("DROP TRIGGER recusa"));
    save(PersistenceLocation::local, mesa({l1, linhaCompleta("l2", "2026-03-10T15:11:00.000Z", "prod-2")}, 0));
    const std::vector<PedidoGravado> gravados = pedidos();
    ASSERT_EQ(gravados.size(), 2U);
    // Had the refused attempt left l2 counted as sent, this order would be missing; had it lost
    // track of l1, l1 would be printed twice.
    EXPECT_EQ(gravados[1].linhas, (QStringList{"l2×1"}));
}

// Each table name also serves as the case name. Refusing "jobs", for instance, must take back the
// sale line and the event as well.
INSTANTIATE_TEST_SUITE_P(Salvar, OnSaveMesaTudoOuNada,
                         ::testing::Values("produto_lancado", "order_printing_job", "produto_printing", "jobs"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// Without an engine the print job can't be queued, so the save must fail as a whole: neither a
// sale nor an event may remain that no job would ever pick up. It runs on the remote road, which
// is given no local transaction parts.
TEST_F(OnSaveMesaTest, withoutAJobEngineNothingIsStored) {
    TovraAppServices::setJobEngine(nullptr);
    EXPECT_EQ(vendaErrorMessage([&] { save(PersistenceLocation::remote, mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 0)); }),
              QStringLiteral("JobEngine is not initialized"));
    EXPECT_EQ(count(QStringLiteral("venda")), 0);
    EXPECT_TRUE(eventos().isEmpty());
}

} // namespace
} // namespace pdv::on_save_test
