/*
 * Checks when a payment may go to the card terminal, which acquirer handles it and what is sent.
 * All of it depends on the platform recorded in the static TovraAppState when the context is
 * loaded, so each test loads a context first, then builds the service and asks it. Fake channels
 * answer the platform discovery and record the calls made to them, while some tests use the
 * default channels or set the platform directly. The context must be unloaded afterwards, or the
 * platform would leak into the next case.
 */
#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_acquirer_channels.h"
#include "infrastructure/services/payment_service.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;

// A terminal context loaded on the platform that the channels answer for.
class PaymentServiceTest : public ::testing::Test {
protected:
    // Replaces the channels and loads the context through the real discoverPlataform, so the
    // platform comes from the fakes' answers and is not simply set. Build the service after this
    // call: one made earlier would refer to channels that have been destroyed.
    void load(PlataformOptions terminal) {
        channels = std::make_unique<test::FakeAcquirerChannels>(terminal);
        test::FakeAcquirerChannels *current = channels.get();
        test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                          [current] { return discoverPlataform(*current); }));
        // Clearing them lets a test read the list as only what the service itself did.
        channels->calls.clear();   // the device checks of loading
    }
    // The context is static and outlives the fixture. It is unloaded and pending events are run
    // while the channels still exist, since members are destroyed after TearDown.
    void TearDown() override {
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    // Without a forma the method keeps the fiscal form that ausente gave it, which is how the
    // "meio removido" case is built.
    static MeioPagamentoEntity meio(std::optional<FormasPagamentoAceitas> forma, bool tefAtivo) {
        MeioPagamentoEntity m = MeioPagamentoEntity::ausente(QStringLiteral("m1"));
        if (forma) m.formaPagamentoFiscal = FormaPagamentoFiscal{*forma, QStringLiteral("03")};
        m.tefAtivo = tefAtivo;
        return m;
    }

    std::unique_ptr<test::FakeAcquirerChannels> channels;
};

TEST_F(PaymentServiceTest, sendsToTheTerminalOnlyTheMarkedNonCashFormsOfAnAcquirersPlatform) {
    struct Case {
        const char *name;
        PlataformOptions plataform;
        std::optional<FormasPagamentoAceitas> forma;
        bool tefAtivo;
        bool expected;
    };
    using F = FormasPagamentoAceitas;
    // Three conditions must hold together: an acquirer's platform, a form other than money, and
    // tefAtivo set. Each refused case breaks just one of them; for example "stone debito sem tef"
    // has the right platform and form but no mark.
    const std::vector<Case> cases{
        {"stone credito", PlataformOptions::Stone, F::CREDIT, true, true},
        {"cielo pix", PlataformOptions::Cielo, F::PIX, true, true},
        {"pagbank vale presente", PlataformOptions::PagSeguro, F::VALE_PRESENTE, true, true},
        {"stone dinheiro", PlataformOptions::Stone, F::MONEY, true, false},
        {"stone debito sem tef", PlataformOptions::Stone, F::DEBIT, false, false},
        {"stone meio removido", PlataformOptions::Stone, std::nullopt, true, false},
        {"windows credito", PlataformOptions::Windows, F::CREDIT, true, false},
    };
    for (const Case &c : cases) {
        load(c.plataform);
        const auto service = makePaymentService(*channels);
        EXPECT_EQ(service->canProceedWithTef(meio(c.forma, c.tefAtivo)), c.expected) << c.name;
        // The decision is made from the loaded context and the payment method alone, without
        // asking the device.
        EXPECT_TRUE(channels->calls.empty()) << c.name;
        TovraAppState::markNotLoaded();
    }
}

TEST_F(PaymentServiceTest, aDesktopHasNoAcquirerAndRefusesWhatOnlyATerminalDoes) {
    test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                      [] { return discoverPlataform(defaultPlatformChannels()); }));
    EXPECT_EQ(TovraAppState::currentPlataform(), PlataformOptions::Windows);
    const auto service = makePaymentService();
    EXPECT_FALSE(service->canProceedWithTef(meio(FormasPagamentoAceitas::CREDIT, true)));

    // A value, a marked credit method and an identifier are all filled in, so that the platform is
    // what is left to refuse.
    PagamentoEntity::Data data;
    data.valor = SaleValue::fromDouble(10);
    data.meioPagamento = meio(FormasPagamentoAceitas::CREDIT, true);
    data.tefIdentifier = QStringLiteral("1");
    // ADD_FAILURE records the failure without throwing, so the remaining calls are still checked.
    // An exception of another type is not caught here and fails the whole test.
    const auto expectRefused = [](const std::function<void()> &call, const char *what) {
        try {
            call();
            ADD_FAILURE() << what << " não falhou";
        } catch (const ValidationDomainError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Current plataform doesn't support tef")) << what;
        }
    };
    expectRefused([&] { (void)service->adquirente(); }, "adquirente");
    expectRefused([&] { (void)service->generateTefIdentifier(); }, "generateTefIdentifier");
    expectRefused([&] { test::runTask(service->processPayment(PagamentoEntity(data))); }, "processPayment");
}

TEST_F(PaymentServiceTest, picksTheHandlerOfThePlatformFoundWhenTheContextWasLoaded) {
    // Nothing is loaded yet, and that is an error, unlike a loaded platform without an acquirer,
    // which gives a null handler below.
    EXPECT_THROW((void)makeCurrentAdquirenteHandler(), ValidationDomainError);

    struct Case {
        PlataformOptions plataform;
        std::optional<Adquirente> adquirente;
    };
    for (const Case &c : {Case{PlataformOptions::Stone, Adquirente::Stone}, Case{PlataformOptions::PagSeguro, Adquirente::PagSeguro},
                          Case{PlataformOptions::Cielo, Adquirente::Cielo}, Case{PlataformOptions::Windows, std::nullopt},
                          Case{PlataformOptions::Unkown, std::nullopt}}) {
        // The closure needs its own copy of the value. A coroutine lambda reads its captures from
        // the closure object, not from its frame, so that object must live until the task has
        // finished.
        const PlataformOptions found = c.plataform;
        test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                          [found]() -> QCoro::Task<PlataformOptions> { co_return found; }));
        const auto handler = makeCurrentAdquirenteHandler();
        // Stops the test on a mismatch, since the lines below dereference both the handler and the
        // expected acquirer.
        ASSERT_EQ(handler != nullptr, c.adquirente.has_value()) << toString(found).toStdString();
        if (handler) {
            EXPECT_EQ(handler->adquirente(), *c.adquirente);
            EXPECT_EQ(makePaymentService()->adquirente(), *c.adquirente);
        }
        TovraAppState::markNotLoaded();
    }
}

TEST_F(PaymentServiceTest, aStonePaymentGoesOutWithTheIdentifierTheServiceDrew) {
    load(PlataformOptions::Stone);
    const auto service = makePaymentService(*channels);
    PagamentoEntity::Data data;
    data.valor = SaleValue::fromDouble(12.34);
    data.meioPagamento = meio(FormasPagamentoAceitas::CREDIT, true);
    // Drawn once and passed on to the payment, so the id in the deep link can be compared with it.
    const QString identifier = service->generateTefIdentifier();
    const PagamentoEntity enviado = PagamentoEntity(data).convertToTef(identifier, service->adquirente());

    test::runTask(service->processPayment(enviado));

    const auto sent = channels->callsOf(QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink"));
    ASSERT_EQ(sent.size(), 1u);
    // The amount travels as whole cents: 12.34 becomes 1234.
    EXPECT_EQ(sent[0].arguments.at("amount").get<qint64>(), 1234);
    // orderId is sent as a JSON number. Turned back into text it has no leading zeros, so the
    // comparison also shows that the identifier survives the trip through an integer.
    EXPECT_EQ(QString::number(sent[0].arguments.at("orderId").get<qint64>()), identifier);
}

} // namespace
} // namespace pdv
