// A PagBank payment attempt on the scripted terminal: the progress the dialog is fed, the approval it
// ends with, and the process-wide lock that keeps attempts one at a time.
#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "core/pdv_application/events/events/payment_events.h"
#include "fakes/fake_acquirer_channels.h"
#include "infrastructure/platform/acquirer/adquirente_handlers.h"
#include "infrastructure/platform/acquirer/checkout_overlay_controller.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv::pagbank_attempt_test {
namespace {

using pagamento::FormasPagamentoAceitas;

// Terminal events come in on the first channel; commands to start or abort a payment go out on the
// second.
const QString kEventos = QStringLiteral("pagSeguroEventChannel");
const QString kCanal = QStringLiteral("pagseguroChannel");

// A payment of 25.90 that is complete enough to start. Tests vary the form of payment, while the
// fiscal code stays "03" whatever the form is.
PagamentoEntity pagamento(FormasPagamentoAceitas forma = FormasPagamentoAceitas::CREDIT, const char *tef = "Ref0123456") {
    MeioPagamentoEntity meio;
    meio.id = QStringLiteral("m1");
    meio.nome = QStringLiteral("Crédito PagBank");
    meio.tefAtivo = true;
    meio.formaPagamentoFiscal = FormaPagamentoFiscal{forma, QStringLiteral("03")};
    PagamentoEntity::Data data;
    data.id = QStringLiteral("p1");
    data.valor = SaleValue::fromDouble(25.9);
    data.meioPagamento = std::move(meio);
    data.tefIdentifier = QString::fromLatin1(tef);
    return PagamentoEntity(std::move(data));
}

// Keys that aren't listed stay absent, so a case can either leave a field out or send it empty.
QVariantMap evento(std::initializer_list<std::pair<const char *, const char *>> entries) {
    QVariantMap map;
    for (const auto &[key, value] : entries) map.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    return map;
}

// The spaces around the nsu are deliberate input: the authorisation code is expected without them.
QVariantMap aprovado(const char *message = "APROVADA") {
    return evento({{"event", "PAYMENT_RESULT"}, {"errorCode", "0000"}, {"transactionCode", "T1"}, {"message", message},
                   {"nsu", " 123456 "}, {"cardBrand", "MASTERCARD"}});
}

// Holds a scripted terminal, the handler made by its factory, and a record of each output: dialogs
// opened, steps sent to the dialog and approvals published. The payment lock is shared by the
// process, so the fixture has to leave it free.
class PagbankAttemptTest : public ::testing::Test {
protected:
    PagbankAttemptTest() {
        // Stands in for the dialog. The requests are kept so that tests can use their onCancel and
        // onRetry callbacks as the buttons would.
        CheckoutOverlayController::setPresenter([this](CheckoutRequest request) { abertos.push_back(std::move(request)); });
    }
    ~PagbankAttemptTest() override {
        // An attempt a failing check left open must not refuse the next test's payment.
        if (PagbankAdquirenteHandler::paymentPending()) test::runTask(handler->cancelPayment());
        // Pending deliveries run here, while the members that the callbacks write to still exist.
        test::drainEvents();
        // The presenter captured this fixture and must not be called after it.
        CheckoutOverlayController::setPresenter({});
    }

    /// Starts an attempt; it runs until the test ends it.
    QCoro::Task<> iniciar(PagamentoEntity p = pagamento()) {
        // A QCoro task starts at the call and returns here at its first wait, so the attempt is
        // already under way when the caller gets it.
        QCoro::Task<> attempt = handler->processPayment(std::move(p));
        test::drainEvents();
        return attempt;
    }
    // Plays one event from the terminal and lets its consequences run before the test looks at
    // them.
    void terminal(QVariantMap event) {
        channels.broadcast(kEventos, std::move(event));
        test::drainEvents();
    }
    // Tries to start a second payment and returns the message it was refused with, or a marker
    // that can't be mistaken for one.
    [[nodiscard]] QString refusal() {
        try {
            test::runTask(handler->processPayment(pagamento()));
        } catch (const PdvError &e) {
            return e.message();
        }
        return QStringLiteral("<aceito>");
    }

    test::FakeAcquirerChannels channels{PlataformOptions::PagSeguro};
    // Declared after the channels it is made from, so it is destroyed before them.
    std::unique_ptr<AdquirenteHandler> handlerBase = makePagbankAcquirerHandler(channels);
    // The factory returns the base type. The cast isn't checked at run time and relies on the
    // factory making exactly this handler.
    PagbankAdquirenteHandler *handler = static_cast<PagbankAdquirenteHandler *>(handlerBase.get());
    std::vector<CheckoutRequest> abertos;
    std::vector<CheckoutEvent> eventos;
    // The subscriptions come after the vectors they fill, so they are destroyed first.
    Subscription vistos = CheckoutOverlayController::events().listen([this](const CheckoutEvent &e) { eventos.push_back(e); });
    std::vector<std::shared_ptr<const PaymentSuccessfulEvent>> aprovados;
    Subscription aprovacoes = AppEventBus::on<PaymentSuccessfulEvent>().listen(
        [this](const std::shared_ptr<const PaymentSuccessfulEvent> &e) { aprovados.push_back(e); });
};

// A single open attempt receives all the cases in turn, and each event must give exactly one step.
TEST_F(PagbankAttemptTest, eachTerminalEventBecomesTheDialogsStep) {
    struct Case {
        QVariantMap event;
        CheckoutEventType type;
        const char *message;
    };
    // Approval takes both errorCode "0000" and a transactionCode: an empty transactionCode, a
    // missing errorCode or another code such as "A7" is an error. The card prompt is recognised in
    // capitals only, so "insira o cartao" counts as processing, and an event without a message
    // shows "Processando".
    const Case cases[] = {
        {evento({{"event", "PROGRESS"}, {"message", "APROXIME, INSIRA OU PASSE O CARTAO"}}), CheckoutEventType::waitingCard,
         "APROXIME, INSIRA OU PASSE O CARTAO"},
        // Asking for the card is tested before the result.
        {evento({{"event", "PAYMENT_RESULT"}, {"message", "INSIRA O CARTAO"}, {"errorCode", "0000"}, {"transactionCode", "T"}}),
         CheckoutEventType::waitingCard, "INSIRA O CARTAO"},
        {evento({{"event", "PROGRESS"}, {"message", "insira o cartao"}}), CheckoutEventType::processing, "insira o cartao"},
        {evento({{"event", "PROGRESS"}}), CheckoutEventType::processing, "Processando"},
        {evento({{"event", "PAYMENT_RESULT"}, {"errorCode", "0000"}, {"transactionCode", ""}, {"message", "SEM CODIGO"}}),
         CheckoutEventType::error, "SEM CODIGO"},
        {evento({{"event", "PAYMENT_RESULT"}, {"transactionCode", "T1"}, {"message", "SEM ERRO"}}), CheckoutEventType::error,
         "SEM ERRO"},
        {evento({{"event", "PAYMENT_RESULT"}, {"errorCode", "A7"}, {"transactionCode", "T1"}, {"message", "NEGADA"}}),
         CheckoutEventType::error, "NEGADA"},
    };
    QCoro::Task<> attempt = iniciar();
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].label, QStringLiteral("Crédito PagBank"));
    EXPECT_DOUBLE_EQ(abertos[0].amount, 25.9);
    // The starting step is sent before the terminal has reported anything.
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].type, CheckoutEventType::starting);
    EXPECT_EQ(eventos[0].message, QStringLiteral("Iniciando pagamento"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        eventos.clear();
        terminal(c.event);
        ASSERT_EQ(eventos.size(), 1u);
        EXPECT_EQ(eventos[0].type, c.type);
        EXPECT_EQ(eventos[0].message, QString::fromUtf8(c.message));
    }
    // Errors keep the attempt open for a retry or a cancel.
    EXPECT_TRUE(PagbankAdquirenteHandler::paymentPending());
    // The lock refuses the second payment before its dialog, which is why the count of opened
    // dialogs stays at one.
    EXPECT_EQ(refusal(), QStringLiteral("Já existe um pagamento em andamento"));
    EXPECT_EQ(abertos.size(), 1u);
    EXPECT_TRUE(aprovados.empty());
    // Cancelling comes first, because the attempt's task completes only once the attempt has
    // ended.
    test::runTask(handler->cancelPayment());
    test::runTask(std::move(attempt));
}

// The authorisation code is the trimmed nsu, or else the trimmed pixTxIdCode, or else empty. The
// approval itself is published in all three situations.
TEST_F(PagbankAttemptTest, anApprovalEndsTheAttemptWithItsAuthorisationCode) {
    struct Case {
        QVariantMap result;
        const char *codigo;
    };
    QVariantMap pix = aprovado();
    pix.remove(QStringLiteral("nsu"));
    pix.insert(QStringLiteral("pixTxIdCode"), QStringLiteral(" E1234 "));
    // An nsu made of blanks counts as missing, so the code falls back to E1234.
    QVariantMap nsuVazio = pix;
    nsuVazio.insert(QStringLiteral("nsu"), QStringLiteral("  "));
    QVariantMap nenhum = aprovado();
    nenhum.remove(QStringLiteral("nsu"));
    const Case cases[] = {{aprovado(), "123456"}, {pix, "E1234"}, {nsuVazio, "E1234"}, {nenhum, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codigo);
        aprovados.clear();
        eventos.clear();
        QCoro::Task<> attempt = iniciar();
        terminal(c.result);
        // The wait is over and the next payment may start at once.
        test::runTask(std::move(attempt));
        EXPECT_FALSE(PagbankAdquirenteHandler::paymentPending());
        // Just the starting step and the success; the approval passes through no processing step.
        ASSERT_EQ(eventos.size(), 2u);
        EXPECT_EQ(eventos[1].type, CheckoutEventType::success);
        ASSERT_EQ(aprovados.size(), 1u);
        // The bus delivers the base type, so the cast checks that the payment is identified by its
        // TEF reference.
        const auto *byTefId = dynamic_cast<const PaymentSuccessfulByTefId *>(aprovados[0].get());
        ASSERT_NE(byTefId, nullptr);
        EXPECT_EQ(byTefId->tefId, QStringLiteral("Ref0123456"));
        EXPECT_FALSE(byTefId->shouldNotify);
        EXPECT_EQ(byTefId->codigoAutorizacao, QString::fromUtf8(c.codigo));
        EXPECT_EQ(byTefId->cnpjAdquirente, QStringLiteral("08561701000101"));
        EXPECT_EQ(byTefId->tipoIntegracao, TipoIntegracaoPagamento::Integrado);
        // Compared with the brand parsed from the same text, so the test doesn't depend on how
        // that text is mapped.
        EXPECT_EQ(byTefId->cardBrand.bandeira(), BandeiraCartao::fromSdk(QStringLiteral("MASTERCARD")).bandeira());
        // A late event of the finished attempt reaches nobody.
        terminal(aprovado());
        EXPECT_EQ(aprovados.size(), 1u);
    }
    // One start for each of the four cases; the late events started nothing.
    EXPECT_EQ(channels.callsOf(kCanal, QStringLiteral("pagSeguroPayment")).size(), 4u);
}

// The terminal can refuse with a reply such as "BUSY" or by failing the call. Either way
// processPayment returns normally, the lock is freed and no approval is published.
TEST_F(PagbankAttemptTest, aStartTheTerminalRefusesEndsTheAttemptSilently) {
    for (const bool platformFailure : {false, true}) {
        SCOPED_TRACE(platformFailure);
        eventos.clear();
        if (platformFailure) {
            channels.fail(kCanal, QStringLiteral("pagSeguroPayment"), QStringLiteral("terminal ocupado"));
        } else {
            channels.answer(kCanal, QStringLiteral("pagSeguroPayment"), QStringLiteral("BUSY"));
        }
        // No terminal event is needed here: the refused start alone completes the task.
        test::runTask(handler->processPayment(pagamento()));
        test::drainEvents();
        EXPECT_FALSE(PagbankAdquirenteHandler::paymentPending());
        // Only the starting step: the dialog keeps it, with its Cancel.
        ASSERT_EQ(eventos.size(), 1u);
        EXPECT_EQ(eventos[0].type, CheckoutEventType::starting);
        // An approval arriving now has no open attempt to belong to, so it is dropped.
        terminal(aprovado());
        EXPECT_TRUE(aprovados.empty());
    }
    // The dialog's cancel still reaches the terminal.
    test::runTask(abertos.back().onCancel());
    // The single abort is the one from the dialog; the refused starts sent none.
    EXPECT_EQ(channels.callsOf(kCanal, QStringLiteral("pagSeguroAbortPayment")).size(), 1u);
}

// The second round makes the abort call fail, and cancelling must still complete, end the attempt
// and free the lock.
TEST_F(PagbankAttemptTest, cancellingAbortsOnTheTerminalAndFreesTheLockEvenWhenTheAbortFails) {
    for (const bool abortFails : {false, true}) {
        SCOPED_TRACE(abortFails);
        if (abortFails) channels.fail(kCanal, QStringLiteral("pagSeguroAbortPayment"), QStringLiteral("sem resposta"));
        QCoro::Task<> attempt = iniciar();
        // A refusal by the card leaves the attempt open, so the cancel below acts on a payment
        // that already shows an error.
        terminal(evento({{"event", "PAYMENT_RESULT"}, {"errorCode", "99"}, {"message", "NEGADA"}}));
        ASSERT_TRUE(PagbankAdquirenteHandler::paymentPending());
        test::runTask(abertos.back().onCancel());
        test::runTask(std::move(attempt));
        EXPECT_FALSE(PagbankAdquirenteHandler::paymentPending());
        // The approval comes too late: after a cancel it must not be taken as a payment.
        terminal(aprovado());
        EXPECT_TRUE(aprovados.empty());
    }
    // One abort per round, counting the one that failed.
    EXPECT_EQ(channels.callsOf(kCanal, QStringLiteral("pagSeguroAbortPayment")).size(), 2u);
}

// A retry stays within the open attempt: it sends the start command again without a new dialog, a
// new reference or a second subscription.
TEST_F(PagbankAttemptTest, aRetryStartsTheSameReferenceAgainOnTheSameSubscription) {
    QCoro::Task<> attempt = iniciar(pagamento(FormasPagamentoAceitas::PIX));
    terminal(evento({{"event", "PAYMENT_RESULT"}, {"errorCode", "99"}, {"message", "NEGADA"}}));
    // Called as the dialog's button would, while the task of the first start is still waiting.
    test::runTask(abertos.at(0).onRetry());
    const auto starts = channels.callsOf(kCanal, QStringLiteral("pagSeguroPayment"));
    ASSERT_EQ(starts.size(), 2u);
    // Comparing the serialised arguments covers every field sent, the reference included.
    EXPECT_EQ(starts[0].arguments.dump(), starts[1].arguments.dump());
    terminal(aprovado());
    test::runTask(std::move(attempt));
    // Two starts but one approval; a second subscription would have reported the same result
    // twice.
    EXPECT_EQ(aprovados.size(), 1u);
    EXPECT_FALSE(PagbankAdquirenteHandler::paymentPending());
}

// Cash has no processor on the terminal, so the payment is refused with an exception and not with
// a step in the dialog.
TEST_F(PagbankAttemptTest, aMeansWithoutProcessorIsRefusedBeforeTheDialog) {
    try {
        test::runTask(handler->processPayment(pagamento(FormasPagamentoAceitas::MONEY)));
        ADD_FAILURE() << "aceito";
    } catch (const ValueNotSupported &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Payment method not supported"));
    }
    EXPECT_TRUE(abertos.empty());
    // The refusal must not leave the lock taken, or the next payment would be turned away.
    EXPECT_FALSE(PagbankAdquirenteHandler::paymentPending());
}

} // namespace
} // namespace pdv::pagbank_attempt_test
