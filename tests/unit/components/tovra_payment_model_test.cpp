// The payment-in-progress dialog's state without a window: what each run of terminal events shows, and
// what its retry, cancel and confirm do, failures included.
#include "components/tovra_payment/tovra_payment_model.h"
#include "fakes/fake_dialogs.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv::tovra_payment_model_test {
namespace {

using Indicator = TovraPaymentModel::Indicator;
using Button = TovraPaymentModel::Button;

// Drives the payment model through published terminal events and compares its visible state as one
// line of text. The fixture builds each model over counting retry and cancel callbacks, a scripted
// dialog host and a recording reporter. Events travel through the shared checkout stream, and
// publish drains the event loop, so a test can read the model straight afterwards. Most tests call
// firstFrame before anything else, because until then the button is None and no dot is lit. Retry
// and cancel are coroutines run to their end with runTask, after which the counters, the reporter
// and the model's flags tell what happened.
class RecordingReporter final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { messages << message; }
    QStringList messages;
};

/// What the dialog shows, in one comparable line.
QString shown(const TovraPaymentModel &m) {
    // Enum values are printed by key, so a failed comparison reads as names instead of numbers.
    // All six values go to a single arg call, which substitutes in one pass: a "%1" inside a
    // terminal message would stay as text.
    return QStringLiteral("%1 | %2 | %3 | %4 | %5 on %6")
        .arg(m.message(), QString::fromLatin1(QMetaEnum::fromType<Indicator>().valueToKey(int(m.indicator()))),
             QString::fromLatin1(QMetaEnum::fromType<Button>().valueToKey(int(m.button()))),
             m.dotColors().join(QLatin1Char(' ')), m.amountColor(), m.cardColor());
}

class TovraPaymentModelTest : public ::testing::Test {
protected:
    // The callbacks and the close listener capture the fixture, so a model must not outlive its
    // test. The counters belong to the fixture and keep adding up across models.
    std::unique_ptr<TovraPaymentModel> abrir() {
        CheckoutRequest request{QStringLiteral("Crédito"), QStringLiteral("Cartão de Crédito"), 25.9,
                                [this]() -> QCoro::Task<> {
                                    // Counted before the possible throw, so a failed attempt shows
                                    // in the counter too; the cancel callback does the same.
                                    ++retries;
                                    if (failRetry) throw PlatformError(QStringLiteral("terminal ocupado"));
                                    co_return;
                                },
                                [this]() -> QCoro::Task<> {
                                    ++cancels;
                                    if (failCancel) throw PlatformError(QStringLiteral("sem resposta"));
                                    co_return;
                                }};
        auto model = std::make_unique<TovraPaymentModel>(std::move(request), CheckoutOverlayController::events(),
                                                         dialogs, &reporter);
        QObject::connect(model.get(), &TovraPaymentModel::closeRequested, [this] { ++closes; });
        return model;
    }
    // Goes through the shared controller and not through a model, so whatever is subscribed at
    // that moment receives the event. Without the drain a test could read the model before
    // delivery.
    static void publish(CheckoutEventType type, const char *message) {
        CheckoutOverlayController::emitEvent({type, QString::fromUtf8(message)});
        test::drainEvents();
    }

    test::FakeDialogHost dialogs;
    RecordingReporter reporter;
    int retries = 0;
    int cancels = 0;
    int closes = 0;
    // Read when a callback runs, not when the model is built, so a test can switch between failing
    // and working on the same open dialog.
    bool failRetry = false;
    bool failCancel = false;
};

// Starts at the separator because the message is the part that varies: "AGUARDE..." followed by
// this text is the full line for a dialog that has just drawn its first frame.
const char *const kRunning = " | Paying | Cancel | #00D4AA #404040 #404040 | #B4DD2B on #057CB8";

TEST_F(TovraPaymentModelTest, eachRunOfEventsShowsItsState) {
    struct Step {
        CheckoutEventType type;
        const char *message;
    };
    struct Case {
        const char *name;
        std::vector<Step> events;
        QString expected;
    };
    const std::vector<Case> cases{
        {"só aberto", {}, QStringLiteral("AGUARDE...") + QString::fromLatin1(kRunning)},
        {"processando muda só a mensagem", {{CheckoutEventType::processing, "Processando"}},
         QStringLiteral("Processando") + QString::fromLatin1(kRunning)},
        {"cartão pedido acende o segundo ponto", {{CheckoutEventType::waitingCard, "APROXIME O CARTAO"}},
         QStringLiteral("APROXIME O CARTAO | Paying | Cancel | #00D4AA #00D4AA #404040 | #B4DD2B on #057CB8")},
        {"aprovado",
         {{CheckoutEventType::waitingCard, "INSIRA"}, {CheckoutEventType::success, "APROVADA"}},
         QStringLiteral("Pagamento finalizado com sucesso | Success | Confirm | #00D4AA #00D4AA #00D4AA | white on #14AE5C")},
        {"erro mantém a mensagem", {{CheckoutEventType::error, "NEGADA"}},
         QStringLiteral("NEGADA | TryAgain | Cancel | #404040 #404040 #404040 | white on #C34848")},
        {"erro e depois aprovado",
         {{CheckoutEventType::error, "NEGADA"}, {CheckoutEventType::success, "OK"}},
         QStringLiteral("Pagamento finalizado com sucesso | Success | Confirm | #00D4AA #00D4AA #00D4AA | white on #14AE5C")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case keeps the message and dots of one run out of the next, and the
        // previous one is destroyed before this one is opened.
        const auto model = abrir();
        model->firstFrame();
        for (const Step &s : c.events) publish(s.type, s.message);
        EXPECT_EQ(shown(*model), c.expected);
    }
}

TEST_F(TovraPaymentModelTest, beforeItsFirstFrameTheDialogWaitsButSeesTheStartingStep) {
    const auto model = abrir();
    EXPECT_EQ(shown(*model), QStringLiteral("AGUARDE... | Paying | None | #404040 #404040 #404040 | #B4DD2B on #057CB8"));
    // Subscribed from the start, so the handler's first step, published right after opening, is shown.
    publish(CheckoutEventType::starting, "Iniciando pagamento");
    EXPECT_EQ(model->message(), QStringLiteral("Iniciando pagamento"));
    EXPECT_EQ(model->button(), Button::None);
}

TEST_F(TovraPaymentModelTest, tryingAgainRunsAgainKeepingTheErrorMessageAndSurvivesAFailingRetry) {
    const auto model = abrir();
    model->firstFrame();
    publish(CheckoutEventType::error, "NEGADA");
    test::runTask(model->retryAsync());
    EXPECT_EQ(retries, 1);
    // The retry brings back the running indicator, the Cancel button and the first lit dot, while
    // the text stays "NEGADA" until another event replaces it.
    EXPECT_EQ(shown(*model), QStringLiteral("NEGADA") + QString::fromLatin1(kRunning));

    failRetry = true;
    publish(CheckoutEventType::error, "NEGADA DE NOVO");
    test::runTask(model->retryAsync());
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(reporter.messages, QStringList{QStringLiteral("terminal ocupado")});
    // The callback's exception does not leave retryAsync: its text goes to the reporter, and the
    // model is neither busy nor closed, so the success published next still leads to Confirm.
    EXPECT_FALSE(model->busy());
    EXPECT_FALSE(model->closed());
    publish(CheckoutEventType::success, "OK");
    EXPECT_EQ(model->button(), Button::Confirm);
}

TEST_F(TovraPaymentModelTest, cancellingAsksFirstAndDecliningChangesNothing) {
    const auto model = abrir();
    model->firstFrame();
    publish(CheckoutEventType::waitingCard, "INSIRA O CARTAO");
    const QString before = shown(*model);
    // One answer for each of the two calls: an explicit no, then no answer at all. Both must leave
    // the payment running.
    dialogs.confirmAnswers = {false, std::nullopt};
    test::runTask(model->cancelAsync());
    test::runTask(model->cancelAsync());
    EXPECT_EQ(dialogs.confirms, QStringList(2, QStringLiteral("Tem certeza que deseja cancelar este pagamento?")));
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(shown(*model), before);

    // A failing cancel keeps the dialog open and usable.
    failCancel = true;
    dialogs.confirmAnswers = {true};
    test::runTask(model->cancelAsync());
    // The confirmed cancel did reach the callback, which counted itself and then threw, so the
    // count is 1 while no close was requested.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(reporter.messages, QStringList{QStringLiteral("sem resposta")});

    failCancel = false;
    dialogs.confirmAnswers = {true};
    test::runTask(model->cancelAsync());
    // The second confirmed attempt on the same model brings the total to 2, and this time the
    // dialog closes.
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(model->closed());
}

TEST_F(TovraPaymentModelTest, confirmingClosesAndAClosedDialogListensNoMore) {
    const auto model = abrir();
    model->firstFrame();
    publish(CheckoutEventType::success, "APROVADA");
    model->confirm();
    EXPECT_EQ(closes, 1);
    // If the closed model were still subscribed, this late error would replace the success text
    // checked below.
    publish(CheckoutEventType::error, "tarde demais");
    EXPECT_EQ(model->message(), QStringLiteral("Pagamento finalizado com sucesso"));
}

} // namespace
} // namespace pdv::tovra_payment_model_test
