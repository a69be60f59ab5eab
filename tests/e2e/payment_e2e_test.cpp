// A card payment's whole loop against the loopback back office: taking it on a shared table or at the
// counter with a scripted Stone acquirer, the acquirer's answer on the bus, the confirmation where the sale
// lives, and the payment screen the operator is led to.

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/pdv_application/events/listeners/payment_listeners.h"
#include "core/pdv_application/events/listeners/ui_event_listener.h"
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "fakes/fake_payment_service.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/virtual_time.h"
#include "unit/core/venda/venda_fixtures.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace pdv::payment_e2e_test {
namespace {

using test::runTask;

const QString kCredito = QStringLiteral("c2348fb0-024c-53e4-82f8-f3d23c90c9c7");

// Only the id is filled in, with the seed's company, and every other field keeps its default.
// There are no company parameters to give, so TovraAppState::init has to manage with nullopt.
class EmpresaDoSeed final : public EmpresaRepository {
public:
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = test::kSeedEmpresa;
        co_return empresa;
    }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override { co_return std::nullopt; }
};

/// The screen as the payment loop sees it: where it was sent, and the sheets it showed.
class TelaGravada final : public PaymentScreenNavigator {
public:
    // The counter sale's test gets this same answer, so a route recorded there says nothing about
    // which screen the sale came from.
    [[nodiscard]] QString currentBaseRoute() const override { return QStringLiteral("/vendaMesa"); }
    // Both tests wait for an entry here to know that the loop has run through to navigation.
    void replaceNamed(const QString &name, const QMap<QString, QString> &query) override { rotas.emplace_back(name, query); }
    void showErrorSheet(const QString &message, const QString &) override { folhas << message; }

    std::vector<std::pair<QString, QMap<QString, QString>>> rotas;
    QStringList folhas;
};

// The fixture's credit method under the id in kCredito, with TEF switched on so that the payment
// goes by way of the acquirer.
MeioPagamentoEntity credito() {
    MeioPagamentoEntity meio = test::meio(pagamento::FormasPagamentoAceitas::CREDIT);
    meio.id = kCredito;
    meio.tefAtivo = true;
    return meio;
}

// Two terminals, A and B, are logged in to one back office. A takes the payment through the use
// case, the fake acquirer's answer is then published by the test, and three listeners carry it on:
// the Stone answer, the confirmation and the navigation, which ends in tela. B never pays; it
// reads the sale through its own repository, so what it sees comes from the server and not from
// A's memory.
class PaymentEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest still runs TearDown after a skip or a failed assertion here, so TearDown must
        // cope with listeners that were never made.
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice->started()) << backOffice->output().toStdString();
        installPersistedAppState(&sessao);
        sessaoA = backOffice->login();
        sessaoB = test::loginNoTerminalB(*backOffice);
        ASSERT_FALSE(sessaoA.token.isEmpty());
        a = std::make_unique<test::TerminalCompartilhado>(*backOffice, sessaoA);
        b = std::make_unique<test::TerminalCompartilhado>(*backOffice, sessaoB);
        // Products and users are read from A's own database, so nothing below can be built before
        // the seed has reached it.
        ASSERT_TRUE(test::waitUntil([&] { return a->sincronizado() && b->sincronizado(); }, 60'000)) << "o seed não chegou";
        dbsA = std::make_shared<test::FixedDatabaseSource>(a->sync.databases().appDb());
        // The token goes in before init. The app state is static and may still hold what an
        // earlier test loaded, hence markNotLoaded first.
        sessao.token = sessaoA.token;
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(sessaoA.terminalId),
                                    std::make_shared<EmpresaDoSeed>(), test::windows));

        // Terminal A's payment loop, as the boot subscribes it.
        const VendaRepositoryFactory vendas = [this](PersistenceLocation location) {
            return makeLocalOrRemoteVendaRepository(location, *dbsA, [this] { return a->vendas(); });
        };
        stone = std::make_unique<StonePaymentProcessedListener>(vendas);
        confirmacao = std::make_unique<PaymentSuccesfulListenner>(vendas);
        // Neither test advances tempo, so the navigation they wait for has to come without any
        // virtual time passing.
        navegacao = std::make_unique<UIEventListener>(tela, tempo);
        stone->listen();
        confirmacao->listen();
        navegacao->listen();
    }
    // The listeners go first, so no late event reaches them while the session and app state are
    // being taken away. The session pointer is cleared because sessao dies with the fixture, and
    // the events left are drained while the members still exist.
    void TearDown() override {
        stone.reset();
        confirmacao.reset();
        navegacao.reset();
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    MesaRemoteFactories remotoA() {
        return {[this] { return a->vendas(); }, [this] { return a->locks(); }};
    }
    // Read on first use, since the user exists only once A has synced, then kept for the later
    // calls.
    [[nodiscard]] const UsuarioPdvEntity &ana() {
        if (m_ana.id.isEmpty()) m_ana = a->usuario(test::kAna);
        return m_ana;
    }
    // The product is in the sale that is returned, not in the one passed in, so callers must go on
    // with the result.
    VendaPtr comAgua(VendaPtr venda) {
        return AddProdutoLancadoUseCase(clock).execute(a->produto(QStringLiteral("Água mineral")), ana(), *venda).venda;
    }
    // Needs a sale with at least one payment; at(0) has nothing to return otherwise.
    static PagamentoEntity pagamentoDe(const VendaPtr &venda) { return venda->pagamentos().at(0); }

    // Declared before backOffice, whose initializer uses it. Members are destroyed in reverse, so
    // the folder outlives the back office started from it.
    QTemporaryDir pasta;
    std::unique_ptr<test::BackOfficePeer> backOffice = std::make_unique<test::BackOfficePeer>(
        QStringList{QStringLiteral("--seed"), test::seedComDoisTerminais(pasta)});
    test::SeedSession sessao;
    test::BackOfficeSession sessaoA;
    test::BackOfficeSession sessaoB;
    std::unique_ptr<test::TerminalCompartilhado> a;
    std::unique_ptr<test::TerminalCompartilhado> b;
    std::shared_ptr<test::FixedDatabaseSource> dbsA;
    SystemClock clock;
    VirtualTime tempo;
    std::shared_ptr<TelaGravada> tela = std::make_shared<TelaGravada>();
    std::shared_ptr<test::FakePaymentService> adquirente = std::make_shared<test::FakePaymentService>();
    std::unique_ptr<StonePaymentProcessedListener> stone;
    std::unique_ptr<PaymentSuccesfulListenner> confirmacao;
    std::unique_ptr<UIEventListener> navegacao;

private:
    UsuarioPdvEntity m_ana;
};

TEST_F(PaymentEndToEnd, aCardPaymentOnASharedTableIsConfirmedOnTheServerForEveryTerminal) {
    const VendaPtr aberta = comAgua(std::make_shared<const VendaMesaEntity>(
        VendaMesaEntity::create(clock, true, QStringLiteral("9"), {}, RegistroPagamentosEntity::create({}), ana())));
    // The server numbers the sale when it first stores it: the payment updates that numbered sale.
    (void)runTask(a->vendas()->saveVenda(test::kSeedEmpresa, 0, sessaoA.terminalId, aberta));
    const std::optional<VendaRow> guardada = runTask(a->vendas()->getVendaById(aberta->id()));
    ASSERT_TRUE(guardada);
    const VendaPtr mesa = VendaDomainMapper::fromRow(*guardada);

    adquirente->tef = true;
    // Three outcomes are kept apart: empty when the hook never ran or B found no sale, false when
    // the payment was there unconfirmed, true when it was confirmed too early. Only false passes.
    std::optional<bool> confirmadoNoServidorAoIniciar;
    // Runs when the payment is handed to the acquirer, before any answer exists. A missing
    // confirmation flag counts as unconfirmed.
    adquirente->onProcess = [&](const PagamentoEntity &pagamento) {
        const std::optional<VendaRow> row = runTask(b->vendas()->getVendaByTefIdentifier(*pagamento.tefIdentifier()));
        if (row) confirmadoNoServidorAoIniciar = row->pagamentos.at(0).pagamento.isTefConfirmed.value_or(false);
    };
    const VendaPtr armazenada = runTask(
        makeProcessPaymentUseCase(PersistenceLocation::remote, dbsA, adquirente, clock, remotoA())
            ->execute(credito(), mesa, ana(), 0));
    ASSERT_EQ(confirmadoNoServidorAoIniciar, std::optional(false)) << "o pagamento não estava no servidor antes do cartão";
    const QString tefId = *pagamentoDe(armazenada).tefIdentifier();

    // The atk value becomes the authorization code: 99 here is the "99" B reads at the end.
    test::FakePaymentService::answerStone(adquirente->processed.at(0), QStringLiteral("code=0&atk=99&brand=visa"));
    ASSERT_TRUE(test::waitUntil([&] { return !tela->rotas.empty(); }, 30'000));

    // B's look before the card, then A's search and A's reading again after the confirmation.
    EXPECT_EQ(backOffice->logOf(QStringLiteral("GET /compartilhador/api/v1/mesas/by-tefid/") + tefId).size(), 3);
    const QList<QJsonObject> confirmacoes = backOffice->logOf(QStringLiteral("POST /compartilhador/api/v1/pagamentos/confirm-tef-payment"));
    // Exactly one, so a confirmation sent twice fails as well.
    ASSERT_EQ(confirmacoes.size(), 1);
    EXPECT_TRUE(QJsonDocument(confirmacoes[0]).toJson().contains("16501555000157"));
    const auto &[rota, query] = tela->rotas.at(0);
    EXPECT_EQ(rota, QStringLiteral("PagamentoInicio"));
    EXPECT_TRUE(query.value(QStringLiteral("notification")).contains(QStringLiteral("Pagamento confirmado")));
    EXPECT_TRUE(query.value(QStringLiteral("vendaContextParameter")).contains(tefId));

    const std::optional<VendaRow> vistaPorB = runTask(b->vendas()->getVendaByTefIdentifier(tefId));
    ASSERT_TRUE(vistaPorB);
    // The flag is optional, so an absent value fails here just as false does.
    EXPECT_EQ(vistaPorB->pagamentos.at(0).pagamento.isTefConfirmed, true);
    EXPECT_EQ(vistaPorB->pagamentos.at(0).pagamento.codigoAutorizacao, QStringLiteral("99"));
}

TEST_F(PaymentEndToEnd, aCounterSaleIsConfirmedLocallyWhileTheServerFails) {
    // Set before the payment, when its TEF identifier is not yet known, hence the wildcard. Only
    // this lookup fails; the other routes go on answering.
    ASSERT_TRUE(backOffice->addFault({{QStringLiteral("route"), QStringLiteral("GET /compartilhador/api/v1/mesas/by-tefid/*")},
                                      {QStringLiteral("kind"), QStringLiteral("status")}}));
    const VendaPtr balcao = comAgua(std::make_shared<const VendaBalcaoEntity>(
        VendaBalcaoEntity::create(clock, {}, RegistroPagamentosEntity::create({}), ana())));
    adquirente->tef = true;
    // No remote factories are passed: the sale is stored in A's app.db alone.
    const VendaPtr armazenada = runTask(
        makeProcessPaymentUseCase(PersistenceLocation::local, dbsA, adquirente, clock)->execute(credito(), balcao, ana(), 0));
    const QString tefId = *pagamentoDe(armazenada).tefIdentifier();

    test::FakePaymentService::answerStone(adquirente->processed.at(0), QStringLiteral("code=0&atk=77&brand=mastercard"));
    ASSERT_TRUE(test::waitUntil([&] { return !tela->rotas.empty(); }, 30'000));

    // Read straight from the table, so the check does not lean on the repository that wrote the
    // row.
    const auto row = a->sync.connection()->selectFirst(
        QStringLiteral("SELECT is_tef_confirmed, tipo_integracao, codigo_autorizacao FROM pagamento WHERE tef_identifier = ?"),
        {tefId});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toInt(), 1);
    EXPECT_EQ(row->at(1).toText(), QStringLiteral("1"));
    EXPECT_EQ(row->at(2).toText(), QStringLiteral("77"));
    // Shows that the failing lookup was really tried, so the local confirmation did not pass
    // merely because the server was never asked. The number of attempts is left open.
    EXPECT_FALSE(backOffice->logOf(QStringLiteral("GET /compartilhador/api/v1/mesas/by-tefid/") + tefId).isEmpty());
}

} // namespace
} // namespace pdv::payment_e2e_test
