// The card-result loop over a real local database, with the table-sharing server scripted: what each
// answer confirms, and where the payment screen is asked to go.
#include "core/pdv_application/events/events/payment_events.h"
#include "core/pdv_application/events/listeners/payment_listeners.h"
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "fakes/fake_payment_service.h"
#include "fakes/fixed_database_source.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::payment_listeners_test {
namespace {

using test::runTask;
using test::utc;

/// The table-sharing server: it holds the rows it is given, or fails every call as a server answering 500.
class ScriptedServer final : public VendaLocalOrRemoteRepository {
public:
    // Read by fail(), which the confirmation and the two card-sale lookups call first. The
    // remaining methods ignore it and give their empty answer.
    bool failing = false;
    // Returned whatever id is asked for; left empty, it stands for a server that doesn't hold the
    // sale.
    std::optional<VendaRow> byTefId;
    std::optional<VendaRow> lastWithTef;
    // What the server was asked to confirm, in order. A call refused by fail() throws before it is
    // recorded, so this holds accepted confirmations only.
    std::vector<ConfirmTefPayment> confirmations;

    // The card-result tests script nothing through this or the other methods with a fixed empty
    // answer; they are here because the interface requires them.
    QCoro::Task<std::optional<VendaRow>> saveVenda(QString, int, QString, VendaPtr) override { co_return std::nullopt; }
    QCoro::Task<std::optional<VendaRow>> updateVenda(VendaPtr) override { co_return std::nullopt; }
    QCoro::Task<> deleteVendaById(QString) override { co_return; }
    QCoro::Task<> confirmTefPayment(ConfirmTefPayment confirmacao) override {
        fail();
        confirmations.push_back(std::move(confirmacao));
        co_return;
    }
    QCoro::Task<std::optional<VendaRow>> getVendaById(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<VendaRow>> getVendaByTefIdentifier(QString) override {
        fail();
        // co_return moves from a member it is handed: the sale is read again after its confirmation.
        std::optional<VendaRow> row = byTefId;
        co_return row;
    }
    QCoro::Task<std::optional<VendaRow>> getLastVendaWithTefPayment(QString) override {
        fail();
        std::optional<VendaRow> row = lastWithTef;
        co_return row;
    }
    QCoro::Task<std::vector<MesaResumidaResponse>> findManyMesasResumidas() override { co_return {}; }

private:
    // Called inside coroutine bodies, so the error reaches the listener when it awaits the task,
    // as a failed network request would.
    void fail() const {
        if (failing) throw ApiError(QStringLiteral("Erro interno do servidor"), 500);
    }
};

// Records the events of one type posted on the bus, from its construction on.
template <class T>
struct Captured {
    std::vector<std::shared_ptr<const T>> events;
    // Declared after events, so it is built after the vector it fills and destroyed before it. The
    // callback holds this, so a Captured has to stay where it was built.
    Subscription subscription =
        AppEventBus::on<T>().listen([this](const std::shared_ptr<const T> &event) { events.push_back(event); });
};

// Joins a real local sale store with the scripted server. Events are posted on the app-wide bus,
// the listeners under test react to them, and the three Captured members record what came out.
class PaymentListenersTest : public test::VendaDbFixture {
protected:
    PaymentListenersTest() {
        clock.setNow(utc("2026-03-10T16:00:00.000Z"));
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                    test::windows));
        // The listeners get their repositories through this factory. The remote one is the script
        // and the local one writes to the test database, so pagamentoRow() shows whether a
        // confirmation happened locally.
        vendas = [this](PersistenceLocation location) -> std::shared_ptr<VendaLocalOrRemoteRepository> {
            if (location == PersistenceLocation::remote) return server;
            return repo;
        };
    }
    ~PaymentListenersTest() override {
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    /// A counter sale stored with one card payment sent to the terminal under `tefId`; each sale needs its
    /// own line id, as a launched item's id is unique across sales.
    VendaPtr vendaComTef(const QString &tefId, const char *id = "venda-b1", const char *linhaId = "l1") {
        // The fake acquirer accepts the payment as a card-terminal one and hands out the given id,
        // which is what a later answer is matched by.
        auto acquirer = std::make_shared<test::FakePaymentService>();
        acquirer->tef = true;
        acquirer->nextTefId = tefId;
        const auto processar = makeProcessPaymentUseCase(PersistenceLocation::local, databases, acquirer, clock);
        // The payment goes through the real use case, so the row is stored as a sale at the
        // counter would store it, still unconfirmed.
        return runTask(processar->execute(test::meio(pagamento::FormasPagamentoAceitas::CREDIT),
                                          ptr(balcao({linhaCompleta(linhaId, "2026-03-10T15:10:00.000Z")}, std::nullopt, id)),
                                          test::usuario(), 0));
    }

    // Takes the first payment without a filter, so it suits tests with one stored sale, and it
    // needs at least one row. Callers read the columns by position: 0 confirmed, 1 integration
    // type, 2 cnpj, 3 authorization code, 4 card brand.
    sql::SqlRow pagamentoRow() {
        return *c().selectFirst(QStringLiteral("SELECT is_tef_confirmed, tipo_integracao, cnpj_adquirente, "
                                               "codigo_autorizacao, bandeira_cartao FROM pagamento"));
    }

    /// Turns the event loop until `done` holds: each step of the loop posts the next event.
    static bool settle(const std::function<bool()> &done) {
        // The limit of 40 turns makes a missing event end as a failed check rather than a hang.
        for (int i = 0; i < 40 && !done(); ++i) test::drainEvents();
        return done();
    }
    // Its condition is never met, so all 40 turns run. Tests use it to give an unwanted or second
    // event time to show up before they claim there is none.
    static void settle() { settle([] { return false; }); }

    std::shared_ptr<const AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
    std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
    VendaRepositoryFactory vendas;
    // As members, these subscribe before a test body posts its first event, so nothing is missed.
    Captured<PaymentSuccessfulEvent> approved;
    Captured<NavigateOnPaymentSuccessEvent> succeeded;
    Captured<NavigateOnPaymentFailEvent> failed;
};

TEST_F(PaymentListenersTest, anApprovedStoneAnswerConfirmsTheLocalSaleEvenWhenTheServerFails) {
    const VendaPtr venda = vendaComTef(QStringLiteral("9001"));
    // With every scripted card call failing, the confirmation can succeed only if a server error
    // is treated as a reason to try the local sale.
    server->failing = true;
    // Two listeners form the chain: the first turns the terminal's answer into a
    // payment-successful event, and the second confirms the sale and asks for navigation. Both
    // must be listening before the answer is posted.
    StonePaymentProcessedListener stone(vendas);
    PaymentSuccesfulListenner successful(vendas);
    stone.listen();
    successful.listen();

    // Each field can be followed to the row below: order_id 9001 finds the payment, atk 99 becomes
    // the authorization code and brand visa is stored as "01". The answer carries no cnpj, yet the
    // event and the row must both have one.
    AppEventBus::emit(StonePaymentProcessedEvent::fromUri(QStringLiteral("tovra://pay?code=0&order_id=9001&atk=99&brand=visa")));
    ASSERT_TRUE(settle([&] { return !succeeded.events.empty(); }));

    ASSERT_EQ(approved.events.size(), 1u);
    // The bus delivers the event under its base type; the cast checks that it is the variant that
    // identifies the payment by its card-terminal id.
    const auto *byTefId = dynamic_cast<const PaymentSuccessfulByTefId *>(approved.events[0].get());
    ASSERT_NE(byTefId, nullptr);
    EXPECT_EQ(byTefId->tefId, QStringLiteral("9001"));
    EXPECT_EQ(byTefId->cnpjAdquirente, QStringLiteral("16501555000157"));
    const sql::SqlRow row = pagamentoRow();
    EXPECT_EQ(row.at(0).toInt(), 1);
    EXPECT_EQ(row.at(1).toText(), QStringLiteral("1"));
    EXPECT_EQ(row.at(2).toText(), QStringLiteral("16501555000157"));
    EXPECT_EQ(row.at(3).toText(), QStringLiteral("99"));
    EXPECT_EQ(row.at(4).toText(), QStringLiteral("01"));
    // The screen gets the sale as read again, confirmed.
    ASSERT_EQ(succeeded.events.size(), 1u);
    EXPECT_TRUE(succeeded.events[0]->shouldNotify);
    EXPECT_EQ(succeeded.events[0]->venda.id(), venda->id());
    EXPECT_TRUE(succeeded.events[0]->venda.pagamentos().at(0).isTefConfirmed());
    EXPECT_TRUE(failed.events.empty());
}

TEST_F(PaymentListenersTest, aSaleTheServerHoldsIsConfirmedThereAndNotLocally) {
    (void)vendaComTef(QStringLiteral("9001"));
    // The server is given a copy of the local row, so the same sale exists on both sides and the
    // test can tell which of them was confirmed.
    server->byTefId = runTask(repo->getVendaById(QStringLiteral("venda-b1")));
    PaymentSuccesfulListenner successful(vendas);
    successful.listen();
    // Listening twice must not double the reaction; the single confirmation and single navigation
    // below depend on it.
    successful.listen();

    AppEventBus::emit(PaymentSuccessfulByTefId(QStringLiteral("9001"), false, QStringLiteral("A1"),
                                               QStringLiteral("08561701000101"), TipoIntegracaoPagamento::Integrado,
                                               BandeiraCartao(BandeirasDisponiveis::elo)));
    ASSERT_TRUE(settle([&] { return !succeeded.events.empty(); }));
    // Keeps turning after the first navigation, since a duplicate from the second listen() could
    // arrive later.
    settle();

    ASSERT_EQ(server->confirmations.size(), 1u);
    EXPECT_EQ(server->confirmations[0].tefIdentifier, QStringLiteral("9001"));
    EXPECT_EQ(server->confirmations[0].cnpjAdquirente, QStringLiteral("08561701000101"));
    EXPECT_EQ(server->confirmations[0].bandeiraCartao.bandeira(), BandeirasDisponiveis::elo);
    // The local payment carries the same id but stays unconfirmed, because the server's copy took
    // the confirmation.
    EXPECT_EQ(pagamentoRow().at(0).toInt(), 0);
    ASSERT_EQ(succeeded.events.size(), 1u);
    EXPECT_FALSE(succeeded.events[0]->shouldNotify);
}

// Neither side knows the id: the server has no row set, and the local sale was sent under 9001. An
// approval that matches no sale must leave that sale alone.
TEST_F(PaymentListenersTest, anUnknownTefIdConfirmsNothingAndNavigatesNowhere) {
    (void)vendaComTef(QStringLiteral("9001"));
    PaymentSuccesfulListenner successful(vendas);
    successful.listen();
    AppEventBus::emit(PaymentSuccessfulByTefId(QStringLiteral("outro"), true, QStringLiteral("A1"),
                                               QStringLiteral("16501555000157"), TipoIntegracaoPagamento::Integrado,
                                               BandeiraCartao()));
    settle();
    EXPECT_TRUE(server->confirmations.empty());
    EXPECT_EQ(pagamentoRow().at(0).toInt(), 0);
    EXPECT_TRUE(succeeded.events.empty());
}

struct FailureCase {
    const char *answer;
    // Chooses how the answer is read: true for the Cielo JSON, false for the Stone address.
    bool cielo;
    const char *message;
};

TEST_F(PaymentListenersTest, aRefusedCardLeadsToThePaymentScreenOfThisTerminalsLastCardSale) {
    (void)vendaComTef(QStringLiteral("9001"));
    // The lookup of the last card sale fails on the server too, so each case has to find the sale
    // in the local database.
    server->failing = true;
    StonePaymentProcessedListener stone(vendas);
    CieloPaymentProcessedListener cielo(vendas);
    stone.listen();
    cielo.listen();
    // The first case has no order_id and still leads to the stored sale, so the screen is chosen
    // by the last card sale and not by the answer's own reference. The Cielo answer with code 1
    // shows its reason text, while code 4 gets a fixed message in place of its "x".
    const FailureCase cases[] = {
        {"?code=-6", false, "Pagamento não autorizado"},
        {"?code=-2&order_id=9001", false, "Pagamento cancelado"},
        {"?code=42&order_id=9001", false, "Erro ao processar pagamento"},
        {R"({"code":4,"reason":"x"})", true,
         "Erro na autenticação da integração com a Cielo. Entre em contato com o suporte."},
        {R"({"code":1,"reason":"Cancelada na maquininha"})", true, "Cancelada na maquininha"},
        // An approval without its reference can't be confirmed: the operator sees why.
        {R"({"payments":[]})", true, "ValidationError: paymentTefId não existe no evento Cielo"},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.answer);
        // The capture lives for the whole test, so it is emptied for each answer to be counted
        // alone.
        failed.events.clear();
        const QString answer = QString::fromUtf8(c.answer);
        if (c.cielo) {
            // The second argument is true when the answer has no "code". Among these cases that is
            // the one with an empty payments list, so it enters as an approval and fails on its
            // missing reference.
            AppEventBus::emit(CieloPaymentProcessedEvent::fromJson(answer, !answer.contains(QLatin1String("code"))));
        } else {
            AppEventBus::emit(StonePaymentProcessedEvent::fromUri(answer));
        }
        ASSERT_TRUE(settle([&] { return !failed.events.empty(); }));
        // One answer must ask for one navigation, so the loop runs on to let a second one appear.
        settle();
        ASSERT_EQ(failed.events.size(), 1u);
        EXPECT_EQ(failed.events[0]->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failed.events[0]->venda.id(), QStringLiteral("venda-b1"));
    }
    // Checked once for all the cases: not even the approval with no payments may post a
    // payment-successful event.
    EXPECT_TRUE(approved.events.empty());
}

TEST_F(PaymentListenersTest, theServersLastCardSaleComesBeforeTheLocalOne) {
    (void)vendaComTef(QStringLiteral("9001"));
    (void)vendaComTef(QStringLiteral("9002"), "venda-b2", "l2");
    // The server answers with venda-b1 although venda-b2 was stored after it locally. Asking the
    // local database first would lead to venda-b2, so the expected id shows which side is asked
    // first.
    server->lastWithTef = runTask(repo->getVendaById(QStringLiteral("venda-b1")));
    StonePaymentProcessedListener stone(vendas);
    stone.listen();
    AppEventBus::emit(StonePaymentProcessedEvent::fromUri(QStringLiteral("?code=-6")));
    ASSERT_TRUE(settle([&] { return !failed.events.empty(); }));
    EXPECT_EQ(failed.events[0]->venda.id(), QStringLiteral("venda-b1"));
}

// The server answers normally but holds nothing, and no sale is stored locally. With no sale to
// show, the refusal must end without a navigation event.
TEST_F(PaymentListenersTest, withoutAnyCardSaleNoFailureNavigationIsAsked) {
    StonePaymentProcessedListener stone(vendas);
    stone.listen();
    AppEventBus::emit(StonePaymentProcessedEvent::fromUri(QStringLiteral("?code=-6")));
    settle();
    EXPECT_TRUE(failed.events.empty());
}

} // namespace
} // namespace pdv::payment_listeners_test
