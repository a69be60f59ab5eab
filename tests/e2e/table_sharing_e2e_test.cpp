// Table sharing end to end: two terminals, each with its own app.db synced from the loopback back office,
// its own login and token, sharing one table through the back office's table-sharing REST routes and
// socket, through the terminal's real client and remote sale repository.

#include "core/cardapio/factories/make_produto_data_provider.h"
#include "core/cardapio/application/produto_data_provider.h"
#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/mesa/infra/http/remote_http_venda_handler.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "e2e/sync_terminal.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <map>

namespace pdv {
namespace {

using test::runTask;

const QString kEmpresaSeed = QStringLiteral("01615272-8762-52e3-9468-0882fb55941d");
using test::comoTerminal;
using test::kAna;
using test::kBruno;
using test::kTerminalB;
using test::seedComDoisTerminais;
using test::TerminalCompartilhado;

// Turns the outcome of a call into one string, so that a single EXPECT_EQ checks both the kind of
// error and its message. Work that returns normally gives "ok"; a lost connection gives
// "ConnectionError " plus its message. The two specific catches stand before std::exception, which
// would otherwise take any error derived from it and report it as "outro".
QString falhaDe(const std::function<void()> &work) {
    try {
        work();
    } catch (const ConnectionError &e) {
        return QStringLiteral("ConnectionError ") + e.message();
    } catch (const MesaAlreadyLockedError &e) {
        return QStringLiteral("MesaAlreadyLockedError ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("outro ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("ok");
}

// googletest builds a new fixture object for each test, so each one gets its own back office and
// seed folder, and tables saved by one test can't show up in the other's listings.
class TableSharingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip comes before the started() check, so a machine that can't run the back office
        // reports a skipped test and not a failed one. TearDown still runs after a skip.
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice->started()) << backOffice->output().toStdString();
        // Only a pointer to the fixture's member is handed over, so TearDown has to clear it
        // before the fixture is destroyed.
        installPersistedAppState(&sessaoEmpresa);
    }
    void TearDown() override {
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    [[nodiscard]] test::BackOfficeSession loginNoTerminalB() const { return test::loginNoTerminalB(*backOffice); }

    // Must stay declared before backOffice: members are initialised in declaration order, and the
    // back office's seed argument is built from this folder. Destruction runs the other way, so
    // the folder outlives the peer.
    QTemporaryDir pasta;
    std::unique_ptr<test::BackOfficePeer> backOffice = std::make_unique<test::BackOfficePeer>(
        QStringList{QStringLiteral("--seed"), seedComDoisTerminais(pasta)});
    test::SeedSession sessaoEmpresa;
    SystemClock clock;
};

// One table's life across both terminals: A saves it, B lists it, the lock passes from A to B, B
// adds a line, A reads that line back and then deletes the table.
TEST_F(TableSharingEndToEnd, twoTerminalsShareOneTableThroughItsLockUntilItIsDeleted) {
    const test::BackOfficeSession sessaoA = backOffice->login();
    const test::BackOfficeSession sessaoB = loginNoTerminalB();
    ASSERT_FALSE(sessaoA.token.isEmpty());
    ASSERT_EQ(sessaoB.terminalId, kTerminalB);
    ASSERT_NE(sessaoA.token, sessaoB.token);
    TerminalCompartilhado a(*backOffice, sessaoA);
    TerminalCompartilhado b(*backOffice, sessaoB);
    // The users and products looked up below come from the seed, so both terminals must have
    // received it first.
    ASSERT_TRUE(test::waitUntil([&] { return a.sincronizado() && b.sincronizado(); }, 60'000)) << "o seed não chegou";
    ASSERT_NE(a.sync.databasePath(), b.sync.databasePath());
    const UsuarioPdvEntity ana = a.usuario(kAna);
    const UsuarioPdvEntity bruno = b.usuario(kBruno);
    ASSERT_FALSE(ana.id.isEmpty());
    ASSERT_FALSE(bruno.id.isEmpty());

    // B listens on the table-sharing socket with its own token.
    QtScheduler scheduler;
    SocketIoOptions opcoes;
    opcoes.path = QStringLiteral("/ws");
    // With reconnection off, a dropped socket stays dropped and the waits below fail, instead of a
    // silent retry hiding it.
    opcoes.reconnection = false;
    // Declared before socketB because the handler captures it by reference: locals are destroyed
    // in reverse order, so the list outlives the socket.
    std::vector<Json> criadas;
    SocketIoClient socketB(QUrl(backOffice->url()), opcoes, scheduler);
    socketB.on(QStringLiteral("MESA_CREATED"), [&criadas](const Json &args) { criadas.push_back(args); });
    socketB.setAuth(Json{{"token", (QStringLiteral("Bearer ") + sessaoB.token).toStdString()}});
    socketB.connect();
    // B has to be connected before A saves; an event sent earlier would miss it, and the later
    // wait for criadas would run out.
    ASSERT_TRUE(test::waitUntil([&] { return socketB.connected(); }, 20'000));

    // A opens table 7 with one line and saves it.
    comoTerminal(sessaoA.terminalId);
    const AddProdutoLancadoUseCase lancar(clock);
    const auto aberta = std::make_shared<const VendaMesaEntity>(
        VendaMesaEntity::create(clock, true, QStringLiteral("7"), {}, RegistroPagamentosEntity::create({}), ana));
    // aberta is const and stays without lines; the sale holding the water is the one returned in
    // venda, and that is the one to save.
    const VendaPtr comAgua = lancar.execute(a.produto(QStringLiteral("Água mineral")), ana, *aberta).venda;
    const auto vendasA = a.vendas();
    const auto vendasB = b.vendas();
    (void)runTask(vendasA->saveVenda(kEmpresaSeed, 0, sessaoA.terminalId, comAgua));
    const QString mesaId = comAgua->id();

    const std::vector<MesaResumidaResponse> vistasPorB = runTask(vendasB->findManyMesasResumidas());
    ASSERT_EQ(vistasPorB.size(), 1U);
    EXPECT_EQ(vistasPorB.front().id, mesaId);
    EXPECT_EQ(vistasPorB.front().numeroMesa, QStringLiteral("7"));
    EXPECT_EQ(vistasPorB.front().abertoPorNome, ana.nome);
    EXPECT_FALSE(vistasPorB.front().bloqueada);
    // The REST answer above says nothing about the socket, whose event arrives on its own time,
    // hence a separate wait.
    ASSERT_TRUE(test::waitUntil([&] { return !criadas.empty(); }, 20'000));
    // The handler receives the event's arguments as an array, with the table in its first element;
    // this guards the [0] below.
    ASSERT_TRUE(criadas.front().is_array() && !criadas.front().empty());
    EXPECT_EQ(MesaResumidaResponse::fromJson(criadas.front()[0]).numeroMesa, QStringLiteral("7"));

    // A holds the table; B can't take it until A lets go.
    const LockRegister bloqueioA{ana.id, ana.nome, sessaoA.terminalId, QStringLiteral("PDV01"), QStringLiteral("Caixa 1"),
                                 QDateTime::currentDateTimeUtc()};
    const LockRegister bloqueioB{bruno.id, bruno.nome, kTerminalB, QStringLiteral("PDV02"), QStringLiteral("Caixa 2"),
                                 QDateTime::currentDateTimeUtc()};
    EXPECT_EQ(falhaDe([&] { runTask(a.locks()->createLockRegister(mesaId, bloqueioA)); }), QStringLiteral("ok"));
    EXPECT_TRUE(runTask(vendasB->findManyMesasResumidas()).front().bloqueada);
    // The refusal names who holds the table.
    EXPECT_EQ(falhaDe([&] { runTask(b.locks()->createLockRegister(mesaId, bloqueioB)); }),
              QStringLiteral("MesaAlreadyLockedError ") + MesaAlreadyLockedError(ana.nome, QStringLiteral("Caixa 1")).message());
    EXPECT_EQ(falhaDe([&] { runTask(a.locks()->deleteLockRegister(mesaId)); }), QStringLiteral("ok"));
    // The same register that was refused two steps earlier is now accepted, so the release alone
    // made the difference. B keeps the lock from here until its change is stored.
    EXPECT_EQ(falhaDe([&] { runTask(b.locks()->createLockRegister(mesaId, bloqueioB)); }), QStringLiteral("ok"));

    // B reads the table over its own file, launches a soda and stores it back.
    const std::optional<VendaRow> lidaPorB = runTask(vendasB->getVendaById(mesaId));
    ASSERT_TRUE(lidaPorB.has_value());
    const VendaPtr emB = VendaDomainMapper::fromRow(*lidaPorB);
    // Both terminals live in this one process, so the current one is switched before B launches
    // its line. The row A reads back is expected to carry kTerminalB.
    comoTerminal(kTerminalB);
    // The soda is added to the sale B has just read, not to a new one, so A's water is kept: 1
    // line + 1 line = the 2 that A finds below.
    const VendaPtr comRefri = lancar.execute(b.produto(QStringLiteral("Refrigerante lata")), bruno, *emB).venda;
    (void)runTask(vendasB->updateVenda(comRefri));
    EXPECT_EQ(falhaDe([&] { runTask(b.locks()->deleteLockRegister(mesaId)); }), QStringLiteral("ok"));

    // A sees B's change, rebuilt over A's own file.
    const std::optional<VendaRow> lidaPorA = runTask(vendasA->getVendaById(mesaId));
    ASSERT_TRUE(lidaPorA.has_value());
    // An ASSERT, because the next line indexes [1]: the water is at 0 and B's soda at 1.
    ASSERT_EQ(lidaPorA->produtosLancados.size(), 2U);
    const ProdutoLancadoRow &refri = lidaPorA->produtosLancados[1];
    EXPECT_EQ(refri.produtoLancado.nomeProduto, QStringLiteral("Refrigerante lata"));
    ASSERT_TRUE(refri.produto.has_value());
    EXPECT_EQ(refri.lancadoPor.usuarioPdv.nome, bruno.nome);
    EXPECT_EQ(lidaPorA->venda.terminalId, kTerminalB);
    const VendaPtr emA = VendaDomainMapper::fromRow(*lidaPorA);
    EXPECT_EQ(emA->produtosLancados().size(), 2U);

    // A deletes it; B's read gives nothing.
    runTask(vendasA->deleteVendaById(mesaId));
    EXPECT_FALSE(runTask(vendasB->getVendaById(mesaId)).has_value());
    EXPECT_TRUE(runTask(vendasB->findManyMesasResumidas()).empty());
    // Objects released with deleteLater are destroyed here, while the terminals and the socket are
    // still in scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A save whose answer comes too late must surface as a connection error, and sending the same sale
// again must not create a second table.
TEST_F(TableSharingEndToEnd, aSaveThatStallsIsALostConnectionAndItsResendLeavesOneDocument) {
    const test::BackOfficeSession sessao = backOffice->login();
    TerminalCompartilhado a(*backOffice, sessao);
    ASSERT_TRUE(test::waitUntil([&] { return a.sincronizado(); }, 60'000)) << "o seed não chegou";
    const UsuarioPdvEntity ana = a.usuario(kAna);
    comoTerminal(sessao.terminalId);
    const AddProdutoLancadoUseCase lancar(clock);
    const auto aberta = std::make_shared<const VendaMesaEntity>(
        VendaMesaEntity::create(clock, true, QStringLiteral("8"), {}, RegistroPagamentosEntity::create({}), ana));
    const VendaPtr venda = lancar.execute(a.produto(QStringLiteral("Água mineral")), ana, *aberta).venda;
    const auto vendas = a.vendas();

    // Holds back one POST to this route by 4000 ms. With times at 1 the resend goes through
    // undelayed. The error expected next appears only if the client gives up before those 4000 ms.
    ASSERT_TRUE(backOffice->addFault(QJsonObject{{QStringLiteral("route"), QStringLiteral("POST /compartilhador/api/v1/mesas")},
                                                 {QStringLiteral("kind"), QStringLiteral("delay")},
                                                 {QStringLiteral("ms"), 4000},
                                                 {QStringLiteral("times"), 1}}));
    EXPECT_EQ(falhaDe([&] { (void)runTask(vendas->saveVenda(kEmpresaSeed, 0, sessao.terminalId, venda)); }),
              QStringLiteral("ConnectionError (POST failed): No Internet connection"));

    // Resends the very same venda, and so the same id, which is what lets both requests end up as
    // one document.
    EXPECT_EQ(falhaDe([&] { (void)runTask(vendas->saveVenda(kEmpresaSeed, 0, sessao.terminalId, venda)); }),
              QStringLiteral("ok"));
    // However late the stalled request lands, the table is one document.
    (void)test::waitUntil([] { return false; }, 3000);
    const std::vector<MesaResumidaResponse> abertas = runTask(vendas->findManyMesasResumidas());
    ASSERT_EQ(abertas.size(), 1U);
    EXPECT_EQ(abertas.front().id, venda->id());
    const std::optional<VendaRow> lida = runTask(vendas->getVendaById(venda->id()));
    ASSERT_TRUE(lida.has_value());
    // The single line shows that the resend didn't repeat the water inside the document either.
    EXPECT_EQ(lida->produtosLancados.size(), 1U);
}

} // namespace
} // namespace pdv
