// The print road end to end: a terminal's synced app.db, its real job engine on virtual time and the sale
// use cases, printing on the loopback back office's printer sinks. The kitchen takes the senha, the bar
// prints tokens, the cashier takes the receipts; one dish goes to both the kitchen and the bar.

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/job/engine_initializer.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/factories/make_finalize_venda_balcao.h"
#include "core/pdv_application/factories/make_on_save_mesa.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"
#include "core/pdv_application/use_cases/on_save_mesa_use_case.h"
#include "core/print/application/services/printer_job_grouper.h"
#include "core/print/application/use_cases/reprint_use_cases.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/environment.h"
#include "support/escpos_decoder.h"
#include "unit/core/job/job_test_support.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// The kitchen's and the bar's ids are those of printers in the seed, and must change with it.
const QString kCozinha = QStringLiteral("d3510f35-0189-5508-8fa2-86b9a01fd5ba");
const QString kBar = QStringLiteral("09ef1e21-a039-53bc-abf6-406e8b1fceed");
// This printer is not looked up in the seed: seedDaEstrada adds it under this id.
const QString kCaixa = QStringLiteral("5f0c8e52-7a1d-4b8e-9c3f-2d6e1a7b9c40");
// The product given a second printer. SetUp counts its routes to know that the changed seed has
// arrived.
const QString kPorcao = QStringLiteral("851ffd65-6968-5fa2-8d45-747b8f3509e5");

// The row is taken by value, so the source stays as it was. Named columns are replaced or added
// and the rest are kept, which lets a copied row stay complete without listing its columns; a copy
// needs at least a new id.
QJsonObject comColunas(QJsonObject row, const QJsonObject &colunas) {
    for (auto it = colunas.begin(); it != colunas.end(); ++it) row[it.key()] = it.value();
    return row;
}

/// The seed with the bar in token mode, a cashier's printer for the receipts, the fries sent to the bar as
/// well as to the kitchen, and Ana renamed so that her name needs the printer's code page.
QString seedDaEstrada(const QTemporaryDir &pasta) {
    // As JSON values are copies, each table changed below has to be put back into tabelas, and
    // tabelas into seed at the end. A missing seed or an unwritable copy gives an empty path.
    QFile original(QStringLiteral(PDV_PEERS_DIR "/backoffice/seed.json"));
    if (!original.open(QIODevice::ReadOnly)) return {};
    QJsonObject seed = QJsonDocument::fromJson(original.readAll()).object();
    QJsonObject tabelas = seed.value(QStringLiteral("tabelas")).toObject();

    QJsonArray impressoras = tabelas.value(QStringLiteral("impressora")).toArray();
    // The cashier's printer is a copy of the first one under its own id, name and code, so its
    // remaining settings are the same.
    impressoras.append(comColunas(impressoras.first().toObject(), {{QStringLiteral("id"), kCaixa},
                                                                   {QStringLiteral("nome"), QStringLiteral("Caixa")},
                                                                   {QStringLiteral("codigo_interno"), QStringLiteral("CX")}}));
    tabelas[QStringLiteral("impressora")] = impressoras;

    QJsonArray mapas;
    for (const QJsonValue &value : tabelas.value(QStringLiteral("impressora_terminal_map")).toArray()) {
        QJsonObject mapa = value.toObject();
        // The bar prints tokens and leaves the senha out; the test relies on both when it reads
        // the counter sale's tokens.
        if (mapa.value(QStringLiteral("impressora_id")).toString() == kBar) {
            mapa = comColunas(mapa, {{QStringLiteral("modo_ficha"), 1}, {QStringLiteral("imprimir_senha"), 0}});
        }
        mapas.append(mapa);
    }
    // Gives the cashier a port of its own, so its tickets are counted apart from the others.
    // Columns not named here, modo_ficha among them, come from the first map as it stands.
    mapas.append(comColunas(mapas.first().toObject(), {{QStringLiteral("id"), QStringLiteral("a1e3c5d7-0b2f-4e6a-8c9d-1f3b5d7e9a20")},
                                                       {QStringLiteral("impressora_id"), kCaixa},
                                                       {QStringLiteral("imprimir_senha"), 0},
                                                       {QStringLiteral("porta"), QStringLiteral("$PORTA_CAIXA")}}));
    tabelas[QStringLiteral("impressora_terminal_map")] = mapas;

    QJsonArray preferencias = tabelas.value(QStringLiteral("preferencias_terminal")).toArray();
    // Sends the receipt of a finished sale to the cashier's printer.
    preferencias[0] = comColunas(preferencias.first().toObject(), {{QStringLiteral("impressora_finalizacao_id"), kCaixa}});
    tabelas[QStringLiteral("preferencias_terminal")] = preferencias;

    QJsonArray rotas = tabelas.value(QStringLiteral("produto_impressora_map")).toArray();
    // Added beside the existing route and not in its place, so the fries end up with two rows, one
    // for each printer.
    rotas.append(comColunas(rotas.first().toObject(), {{QStringLiteral("id"), QStringLiteral("c4f6a8b0-2d4e-4f60-8a1c-3e5f7a9b1c42")},
                                                       {QStringLiteral("impressora_id"), kBar},
                                                       {QStringLiteral("produto_id"), kPorcao}}));
    tabelas[QStringLiteral("produto_impressora_map")] = rotas;

    QJsonArray usuarios;
    for (const QJsonValue &value : tabelas.value(QStringLiteral("usuario_pdv")).toArray()) {
        QJsonObject usuario = value.toObject();
        // The accented letters test the printer's encoding. The product names cannot do so, since
        // the tickets show them without accents.
        if (usuario.value(QStringLiteral("id")).toString() == test::kAna) usuario[QStringLiteral("nome")] = QStringLiteral("João Conceição");
        usuarios.append(usuario);
    }
    tabelas[QStringLiteral("usuario_pdv")] = usuarios;

    seed[QStringLiteral("tabelas")] = tabelas;
    QFile copia(pasta.filePath(QStringLiteral("seed.json")));
    if (!copia.open(QIODevice::WriteOnly)) return {};
    copia.write(QJsonDocument(seed).toJson());
    // Going out of scope closes and flushes the file, so the seed is complete when the back office
    // opens it.
    return copia.fileName();
}

// Gives TovraAppState::init the seed's company id without a lookup, and no company parameters.
class EmpresaDaEstrada final : public EmpresaRepository {
public:
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = test::kSeedEmpresa;
        co_return empresa;
    }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override { co_return std::nullopt; }
};

// The waits here deliver events but do not advance tempo, so the printing has to finish without a
// virtual timer coming due. The sinks keep their jobs for the whole test, which is why ticket
// counts and indexes run on from one step to the next.
class PrintRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp early but TearDown still runs, hence its check for an engine.
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice->started()) << backOffice->output().toStdString();
        ThermalPrinterProvider::configure({});
        Environment::load(parseDotEnv(backOffice->environment()));
        // Points the global state at a member of the fixture, so TearDown has to clear it before
        // that member is destroyed.
        installPersistedAppState(&sessao);
        TovraAppServices::setConnectivityService(conectividade);
        const test::BackOfficeSession login = backOffice->login();
        ASSERT_FALSE(login.token.isEmpty());
        sessao.token = login.token;
        terminal = std::make_unique<test::TerminalCompartilhado>(*backOffice, login);
        // Waits for rows that only the changed seed has, the cashier's map and the second route of
        // the fries. Printing earlier could send a ticket to the wrong place or nowhere.
        ASSERT_TRUE(test::waitUntil([&] {
            return terminal->sincronizado() &&
                   terminal->sync.count(QStringLiteral("impressora_terminal_map"), QStringLiteral("impressora_id = ?"), {kCaixa}) == 1 &&
                   terminal->sync.count(QStringLiteral("produto_impressora_map"), QStringLiteral("produto_id = ?"), {kPorcao}) == 2;
        }, 60'000)) << "o seed não chegou";
        TovraAppState::markNotLoaded();
        // The platform is given outright, as this test needs no acquirer and nothing has to be
        // discovered.
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(login.terminalId), std::make_shared<EmpresaDaEstrada>(),
                                    test::windows));
        operador = terminal->usuario(test::kAna);
        // Confirms that the renamed user was synced; the tokens are checked for this name later.
        ASSERT_EQ(operador.nome, QStringLiteral("João Conceição"));
        ligaMotor();
    }
    // The engine stops before the printers are cleared, so no job is printing at that point. The
    // global pointers are then set to null while the objects behind them still exist.
    void TearDown() override {
        if (motor) motor->shutdown();
        motor.reset();
        runTask(ThermalPrinterProvider::clearAll());
        TovraAppServices::setJobEngine(nullptr);
        TovraAppServices::setConnectivityService(nullptr);
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    void ligaMotor() {
        // Made anew on each call, because the test calls this again after reopening the database,
        // and a source kept from before would still refer to the old one.
        dbs = std::make_shared<test::FixedDatabaseSource>(terminal->sync.databases().appDb());
        // The handlers are the app's defaults. The empty reactor factory leaves out the dependency
        // reactor, which printing does not need.
        motor = std::make_unique<EngineInitializer>(
            tempo, tempo, dbs,
            [this](std::shared_ptr<JobRepository> r) { return EngineInitializer::defaultHandlers(std::move(r), tempo, dbs); },
            EngineInitializer::ReactorFactory{});
        runTask(motor->init(dbs->appDb()));
    }

    /// The decoded tickets a sink kept, oldest first.
    [[nodiscard]] QStringList tickets(const QString &sink) const {
        // The back office reports each job as the path of a file holding the bytes it received, so
        // the checks read what really crossed the connection.
        QStringList out;
        for (const QJsonValue &job : backOffice->printerJobs(sink)) {
            QFile file(job.toObject().value(QStringLiteral("file")).toString());
            if (file.open(QIODevice::ReadOnly)) out << test::decodeEscPos(file.readAll());
        }
        return out;
    }
    /// Waits until each sink has kept that many jobs, then a little more, so that a surplus shows too.
    [[nodiscard]] bool esperaTickets(int cozinha, int bar, int caixa) {
        // Totals since the back office started, not since the last call. The test's steps go from
        // 1, 1, 0 to 2, 2, 1, then 2, 3, 1 and at last 3, 3, 1.
        const auto contagem = [this] {
            return QList<int>{int(backOffice->printerJobs(QStringLiteral("Cozinha")).size()),
                              int(backOffice->printerJobs(QStringLiteral("Bar")).size()),
                              int(backOffice->printerJobs(QStringLiteral("Caixa")).size())};
        };
        const QList<int> esperada{cozinha, bar, caixa};
        // The right counts are not enough: the wait also lasts until no printer is active, so that
        // no job is still being sent when the tickets are read.
        const bool chegou = test::waitUntil([&] {
            test::drainEvents();
            return contagem() == esperada && ThermalPrinterProvider::activePrinters().isEmpty();
        }, 20'000);
        (void)test::waitUntil([] { return false; }, 500);
        test::drainEvents();
        // Compared again after the extra half second, and both lists are printed when they differ.
        // The result lets callers stop before they index a ticket that is not there.
        EXPECT_EQ(contagem(), esperada);
        return chegou && contagem() == esperada;
    }
    /// Every job of a key, by status.
    [[nodiscard]] QStringList statusDe(const QString &key) const {
        // One entry per job, oldest first, with the rowid deciding between equal times.
        QStringList out;
        for (const auto &row : terminal->sync.connection()->select(
                 QStringLiteral("SELECT status FROM jobs WHERE key = ? ORDER BY created_at, rowid"), {key})) {
            out << row.at(0).toText();
        }
        return out;
    }
    [[nodiscard]] VendaPtr comLinhas(VendaPtr venda, const QStringList &produtos) const {
        const AddProdutoLancadoUseCase lancar(tempo);
        // Adding a product returns a new sale, so the result replaces the pointer each time. It
        // works through the base type and serves tables and counter sales alike; callers cast back
        // to the type their use case takes.
        for (const QString &nome : produtos) venda = lancar.execute(terminal->produto(nome), operador, *venda).venda;
        return venda;
    }

    // Declared before backOffice because the seed is written here while that member is being
    // initialized.
    QTemporaryDir pasta;
    std::unique_ptr<test::BackOfficePeer> backOffice =
        std::make_unique<test::BackOfficePeer>(QStringList{QStringLiteral("--seed"), seedDaEstrada(pasta)});
    test::SeedSession sessao;
    test::ServicosAutenticados servicos;
    std::shared_ptr<test::FakeConnectivity> conectividade = std::make_shared<test::FakeConnectivity>();
    std::unique_ptr<test::TerminalCompartilhado> terminal;
    UsuarioPdvEntity operador;
    VirtualTime tempo{QDateTime::currentDateTimeUtc()};
    std::shared_ptr<test::FixedDatabaseSource> dbs;
    // Declared after the clock and the database source it works with, so it would also be
    // destroyed before them.
    std::unique_ptr<EngineInitializer> motor;
};

// A single test, since the steps build on each other: the reprint needs the failure, and the
// restart needs a history of jobs that have already printed.
TEST_F(PrintRoad, salesPrintWhereTheirProductsGoAFailedKitchenIsReprintedOnceAndARestartPrintsNothingMore) {
    // A local table saved with three new lines: the kitchen's and the bar's ticket, the fries on both.
    const auto salvar = makeOnSaveMesaUseCase(PersistenceLocation::local, dbs, tempo);
    const VendaPtr mesa = comLinhas(std::make_shared<VendaMesaEntity>(VendaMesaEntity::create(
                                        tempo, false, QStringLiteral("5"), {}, RegistroPagamentosEntity::create({}), operador)),
                                    {QStringLiteral("Filé à parmegiana"), QStringLiteral("Água mineral"),
                                     QStringLiteral("Porção de batata frita")});
    runTask(salvar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(mesa)));
    // Three lines make two tickets, one per printer: the filé and the fries in the kitchen, the
    // water and the fries at the bar.
    ASSERT_TRUE(esperaTickets(1, 1, 0));
    const QString cozinha = tickets(QStringLiteral("Cozinha"))[0];
    const QString bar = tickets(QStringLiteral("Bar"))[0];
    EXPECT_TRUE(cozinha.contains(QStringLiteral("MESA: 5"))) << cozinha.toStdString();
    // Product names come out in capitals without accents, so "Filé à parmegiana" has to be looked
    // for in this form.
    EXPECT_TRUE(cozinha.contains(QStringLiteral("FILE A PARMEGIANA"))) << cozinha.toStdString();
    EXPECT_TRUE(cozinha.contains(QStringLiteral("PORCAO DE BATATA FRITA"))) << cozinha.toStdString();
    EXPECT_FALSE(cozinha.contains(QStringLiteral("AGUA"))) << cozinha.toStdString();
    // A table's lines on the token printer still make one order ticket.
    EXPECT_TRUE(bar.contains(QStringLiteral("AGUA MINERAL"))) << bar.toStdString();
    EXPECT_TRUE(bar.contains(QStringLiteral("PORCAO DE BATATA FRITA"))) << bar.toStdString();
    EXPECT_FALSE(bar.contains(QStringLiteral("FILE"))) << bar.toStdString();
    for (const QString &ticket : {cozinha, bar}) {
        // A question mark is the usual substitute for a character that an encoding lacks, and
        // nothing on these tickets contains one. The single CUT shows that the lines were not
        // split into several tickets.
        EXPECT_FALSE(ticket.contains(u'?')) << ticket.toStdString();
        EXPECT_EQ(ticket.count(QStringLiteral("CUT")), 1) << ticket.toStdString();
    }

    // A counter sale finalized: its senha in the kitchen, tokens at the bar, the receipt at the cashier.
    const VendaPtr balcao = comLinhas(std::make_shared<VendaBalcaoEntity>(VendaBalcaoEntity::create(
                                          tempo, {}, RegistroPagamentosEntity::create({}), operador)),
                                      {QStringLiteral("Água mineral"), QStringLiteral("Porção de batata frita")});
    const MeioPagamentoEntity dinheiro = terminal->meioPagamento(test::kDinheiro);
    ASSERT_FALSE(dinheiro.nome.isEmpty());
    // Pays exactly the final value, so the sale closes with nothing owed and no change.
    const VendaPtr paga = balcao->addNewPagamento(tempo, dinheiro, operador, balcao->valorFinalVenda().toDouble()).venda;
    const FinalizeVendaResult fechada = runTask(makeFinalizeVendaBalcaoUseCase(dbs, tempo)->execute(
        std::dynamic_pointer_cast<const VendaBalcaoEntity>(paga), FiscalPayload{FiscalOption::imprimir, {}}));
    EXPECT_FALSE(fechada.fiscalFalhou());
    // One more job at each sink. The bar's tokens count as one, because both are in the same job.
    ASSERT_TRUE(esperaTickets(2, 2, 1));
    // Read from the stored sale, because that is the number the kitchen's ticket has to show.
    const QString senha = terminal->sync.connection()->selectFirst(
        QStringLiteral("SELECT senha FROM venda WHERE id = ?"), {paga->id()})->at(0).toText();
    ASSERT_FALSE(senha.isEmpty());
    const QString fichas = tickets(QStringLiteral("Bar"))[1];
    // Two products of one unit each make two tokens, and the operator's name is on both. Its
    // accents must come through whole.
    EXPECT_EQ(fichas.count(QStringLiteral("ATEND.: João Conceição")), 2) << fichas.toStdString();
    EXPECT_TRUE(fichas.contains(QStringLiteral("Ficha 1 de 2"))) << fichas.toStdString();
    EXPECT_TRUE(fichas.contains(QStringLiteral("Ficha 2 de 2"))) << fichas.toStdString();
    EXPECT_FALSE(fichas.contains(u'?')) << fichas.toStdString();
    // Follows from imprimir_senha = 0 in the bar's map; the kitchen's ticket for the same sale
    // does show the senha.
    EXPECT_FALSE(fichas.contains(QStringLiteral("SENHA"))) << fichas.toStdString();
    const QString pedido = tickets(QStringLiteral("Cozinha"))[1];
    EXPECT_TRUE(pedido.contains(QStringLiteral("SENHA: ") + senha)) << pedido.toStdString();
    EXPECT_TRUE(pedido.contains(QStringLiteral("PORCAO DE BATATA FRITA"))) << pedido.toStdString();
    EXPECT_FALSE(pedido.contains(QStringLiteral("AGUA"))) << pedido.toStdString();
    const QString recibo = tickets(QStringLiteral("Caixa"))[0];
    // The receipt lists the whole sale, whichever printers its products were routed to.
    EXPECT_TRUE(recibo.contains(QStringLiteral("PORCAO DE BATATA FRITA"))) << recibo.toStdString();
    EXPECT_TRUE(recibo.contains(QStringLiteral("AGUA MINERAL"))) << recibo.toStdString();
    EXPECT_FALSE(recibo.contains(QStringLiteral("SENHA"))) << recibo.toStdString();
    EXPECT_FALSE(recibo.contains(u'?')) << recibo.toStdString();
    EXPECT_EQ(statusDe(QStringLiteral("print_checkout")), QStringList{QStringLiteral("completed")});

    // The kitchen switched off: the job completes, the kitchen's line is stored failed, the bar prints.
    ASSERT_TRUE(backOffice->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("refuse")));
    // The operator opens the table again from the list, as stored.
    const std::optional<VendaRow> guardada = runTask(makeLocalVendaRepository(*dbs)->getVendaById(mesa->id()));
    ASSERT_TRUE(guardada.has_value());
    // Built on the sale as read back, so the earlier lines count as already ordered and just the
    // two new ones should print.
    const VendaPtr maisUma = comLinhas(VendaDomainMapper::fromRow(*guardada), {QStringLiteral("Feijoada"), QStringLiteral("Suco de laranja")});
    runTask(salvar->execute(std::dynamic_pointer_cast<const VendaMesaEntity>(maisUma)));
    // The kitchen stays at 2 because it refuses the connection, while the bar goes from 2 to 3
    // with the juice.
    ASSERT_TRUE(esperaTickets(2, 3, 1));
    // One job for each save of the table and one for the counter sale. The refusal does not show
    // in these statuses, so it has to be looked for in the printing events below.
    EXPECT_EQ(statusDe(QStringLiteral("print_order")),
              QStringList(3, QStringLiteral("completed")));
    EXPECT_TRUE(tickets(QStringLiteral("Bar"))[2].contains(QStringLiteral("SUCO DE LARANJA")));
    const auto eventos = runTask(makeFindManyPrintingJobsUseCase(*dbs)->execute(std::nullopt, mesa->id()));
    const std::vector<PrinterJobGroup> grupos = PrinterJobGrouper::groupJobsByPrinter(eventos, tempo.now());
    std::optional<PrinterJobGroup> falhou;
    // Exactly one group may have failed. The assertion inside the loop stops the test at a second
    // one, and the check after it catches none at all.
    for (const PrinterJobGroup &grupo : grupos) {
        if (grupo.hasFailure()) {
            ASSERT_FALSE(falhou.has_value()) << "só a cozinha falhou";
            falhou = grupo;
        }
    }
    ASSERT_TRUE(falhou.has_value());
    EXPECT_EQ(falhou->impressoraId, kCozinha);
    // Only the refused line is in the group; the filé and the fries printed there earlier must not
    // be offered again.
    ASSERT_EQ(falhou->items.size(), 1U);
    EXPECT_EQ(falhou->items[0].nome, QStringLiteral("Feijoada"));

    // The kitchen back: the reprint from the history prints it there once.
    ASSERT_TRUE(backOffice->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("none")));
    // The group itself says what to reprint and for which printer, and isFicha picks the kind of
    // ticket. The sink had to accept connections again first, or this attempt would fail like the
    // one before.
    runTask(makeReprintOrderJobUseCase(falhou->isFicha, TipoVenda::mesa, *dbs, &tempo)->execute(*falhou, falhou->jobId, operador));
    // Only the kitchen's count goes up. The juice came from the same job but had printed, so the
    // bar stays at 3.
    ASSERT_TRUE(esperaTickets(3, 3, 1));
    const QString reimpressa = tickets(QStringLiteral("Cozinha"))[2];
    EXPECT_TRUE(reimpressa.contains(QStringLiteral("FEIJOADA"))) << reimpressa.toStdString();
    EXPECT_FALSE(reimpressa.contains(QStringLiteral("SUCO"))) << reimpressa.toStdString();

    // Restart after a crash that left the last kitchen job marked running: the engine stops, the same file
    // opens again, the engine starts and recovers the job, and no sink gets anything more.
    motor->shutdown();
    // The old engine has to be gone, and the global pointer to it cleared, before its jobs are
    // edited and the database is reopened beneath it.
    motor.reset();
    TovraAppServices::setJobEngine(nullptr);
    // The reprint adds no job under this key, so the highest rowid is the table's second save. Its
    // locked_at is put before its own created_at, so the lock looks like one left behind long ago.
    terminal->sync.connection()->execute(QStringLiteral(
        "UPDATE jobs SET status = 'running', locked_at = created_at - 3600 WHERE rowid = (SELECT MAX(rowid) FROM jobs WHERE key = 'print_order')"));
    terminal->sync.reopen();
    // Builds a new source over the reopened database and starts a second engine, which finds the
    // job still marked running.
    ligaMotor();
    // One of the three was just set to running, so this can hold only after the new engine has
    // taken that job up and finished it.
    ASSERT_TRUE(test::waitUntil([&] {
        test::drainEvents();
        return statusDe(QStringLiteral("print_order")) == QStringList(3, QStringLiteral("completed"));
    }, 20'000)) << statusDe(QStringLiteral("print_order")).join(u' ').toStdString();
    // The same totals as before the restart: the recovered job repeats neither the juice nor the
    // reprinted feijoada.
    EXPECT_TRUE(esperaTickets(3, 3, 1));
    EXPECT_EQ(statusDe(QStringLiteral("print_checkout")), QStringList{QStringLiteral("completed")});
}

} // namespace
} // namespace pdv
