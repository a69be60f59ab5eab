/*
 * Checks the small text and motion rules that dialogs use as plain functions, then drives the
 * model of the "can't proceed" notice. The rule tests run tables of inputs through one function.
 * The model tests hold a retry open on a signal, so the state can be looked at before, during and
 * after the wait, and a recording reporter catches the failures that would reach the operator.
 * Leaving the notice goes through the router unless the caller supplied its own dismiss action.
 */
#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "fakes/fake_router.h"
#include "support/run_task.h"
#include "ui/dialogs/dialog_host.h"

#include <QCoro/QCoroSignal>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace pdv {
namespace {

// "Blank" is decided after trimming, so a run of spaces or a lone newline gives no value at all
// rather than an empty reason.
TEST(DialogRules, aReasonIsTrimmedAndABlankOneRefused) {
    const struct {
        const char *typed;
        std::optional<QString> reason;
    } cases[] = {
        {"  mesa errada  ", QStringLiteral("mesa errada")},
        {"cliente desistiu", QStringLiteral("cliente desistiu")},
        {"\n\tx ", QStringLiteral("x")},
        {"", std::nullopt},
        {"    ", std::nullopt},
        {" \n ", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(acceptedReason(QString::fromLatin1(c.typed)), c.reason) << c.typed;
}

TEST(DialogRules, theConfirmWordIsComparedTrimmedAndLowerCased) {
    const struct {
        const char *typed;
        bool accepted;
    } cases[] = {
        {"cancelar", true},   {" CANCELAR ", true}, {"Cancelar", true},          {"cancela", false},
        {"cancelar.", false}, {"", false},          {"cancelar pagamento", false},
    };
    for (const auto &c : cases) {
        // The whole trimmed, lower-cased text must equal the word: " CANCELAR " becomes "cancelar"
        // and passes, while "cancelar pagamento" fails although it starts with it.
        EXPECT_EQ(confirmWordMatches(QString::fromLatin1(c.typed), QStringLiteral("cancelar")), c.accepted) << c.typed;
    }
    EXPECT_EQ(confirmWordLabel(QStringLiteral("cancelar")), QStringLiteral("Digite \"CANCELAR\" para confirmar"));
}

// The label is rebuilt with ": " and the value keeps its leading space. "Hora: 12:30" splits into
// "Hora", " 12" and "30", and the third piece is dropped. A line with no colon is all value.
TEST(DialogRules, aLabelledLineKeepsTheFirstTwoPiecesAroundItsColons) {
    const struct {
        const char *line;
        const char *label;
        const char *value;
    } cases[] = {
        {"Valor: R$ 10,00", "Valor: ", " R$ 10,00"},
        {"Hora: 12:30", "Hora: ", " 12"},
        {"Mesa:", "Mesa: ", ""},
        {"Sem rótulo", "", "Sem rótulo"},
    };
    for (const auto &c : cases) {
        // The table holds accented text, so it is read as UTF-8; Latin-1 would split "ó" into two
        // characters.
        const LabeledLine line = splitLabeledLine(QString::fromUtf8(c.line));
        EXPECT_EQ(line.label, QString::fromUtf8(c.label)) << c.line;
        EXPECT_EQ(line.value, QString::fromUtf8(c.value)) << c.line;
    }
}

TEST(DialogRules, theShakeSwingsTenTimesAndFadesFromEightPixels) {
    EXPECT_DOUBLE_EQ(shakeOffset(0), 0);
    EXPECT_NEAR(shakeOffset(1), 0, 1e-12);
    EXPECT_NEAR(shakeOffset(0.025), 0.975 * 8, 1e-9);   // the first crest: sin(π/2)
    EXPECT_NEAR(shakeOffset(0.075), -0.925 * 8, 1e-9);  // the first trough
    int signChanges = 0;
    for (int i = 1; i < 1000; ++i) {
        // The half-step of 0.0005 keeps samples off the zero crossings, which fall at multiples of
        // 0.05. Twenty half-waves meet at nineteen inner crossings.
        const double a = shakeOffset((i - 1) / 1000.0 + 0.0005), b = shakeOffset(i / 1000.0 + 0.0005);
        if ((a < 0) != (b < 0)) ++signChanges;
    }
    EXPECT_EQ(signChanges, 19);   // ten swings: out and back, twenty half-waves
}

class RecordingReporter : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { messages << message; }
    QStringList messages;
};

// A signal to wait on, so that the test decides when a retry ends. Q_OBJECT in a .cpp file needs
// the .moc include at the bottom.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

// Counts the run before suspending, so a started retry shows at once. `fail` is copied at the
// call, and changing the test's variable later affects the next retry, not a waiting one.
QCoro::Task<> waitFor(Gate *gate, int *runs, bool fail) {
    ++*runs;
    co_await qCoro(gate, &Gate::opened);
    if (fail) throw std::runtime_error("sem rede");
}

TEST(CantProceedMesaOpDialogModel, runsOneRetryAtATimeAndClearsCheckingAfterAFailure) {
    AppRouter router;
    RecordingReporter reporter;
    Gate gate;
    int runs = 0;
    bool fail = true;
    CantProceedMesaOpDialogModel model([&] { return waitFor(&gate, &runs, fail); }, {}, router, reporter, [] {});
    EXPECT_TRUE(model.hasRetry());

    // QCoro tasks start eagerly: this runs up to the gate and returns suspended, which leaves the
    // model checking while the test goes on.
    QCoro::Task<> first = model.retryAsync();
    EXPECT_TRUE(model.isChecking());
    test::runTask(model.retryAsync());   // a second tap while checking does nothing
    EXPECT_EQ(runs, 1);

    // The emission must follow the suspension, because a signal sent before anyone waits is lost.
    Q_EMIT gate.opened();
    test::runTask(std::move(first));
    EXPECT_FALSE(model.isChecking());
    EXPECT_EQ(reporter.messages, QStringList{QStringLiteral("sem rede")});

    fail = false;
    QCoro::Task<> second = model.retryAsync();
    Q_EMIT gate.opened();
    test::runTask(std::move(second));
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(model.isChecking());
    // Still the one message from the first retry: a retry that succeeds reports nothing.
    EXPECT_EQ(reporter.messages.size(), 1);
}

TEST(CantProceedMesaOpDialogModel, aRetryEndingAfterTheNoticeWentChangesNothing) {
    AppRouter router;
    RecordingReporter reporter;
    Gate gate;
    int runs = 0;
    auto *model = new CantProceedMesaOpDialogModel([&] { return waitFor(&gate, &runs, false); }, {}, router,
                                                   reporter, [] {});
    QCoro::Task<> retry = model->retryAsync();
    // Deleted while the retry is suspended. The wait holds its own pointers to the gate and the
    // counter, so it still resumes, and the model's part must then notice that the model is gone.
    delete model;
    Q_EMIT gate.opened();
    EXPECT_NO_THROW(test::runTask(std::move(retry)));
    EXPECT_TRUE(reporter.messages.isEmpty());
}

TEST(CantProceedMesaOpDialogModel, sairGoesHomeOrShowsTheRouterError) {
    RecordingReporter reporter;
    int closes = 0;
    {
        // This router never had init called, so leaving fails: the error text is reported and the
        // notice stays open.
        AppRouter router;
        CantProceedMesaOpDialogModel model({}, {}, router, reporter, [&] { ++closes; });
        EXPECT_FALSE(model.hasRetry());
        test::runTask(model.sairAsync());
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(reporter.messages,
                  QStringList{QStringLiteral("Router global está indefinido, chame o método init antes de utiliza-lo")});
    }
    AppRouter router;
    test::FakeRouter fake;
    router.init(&fake);
    CantProceedMesaOpDialogModel model({}, {}, router, reporter, [&] { ++closes; });
    test::runTask(model.sairAsync());
    ASSERT_EQ(fake.replaced.size(), 1u);
    EXPECT_EQ(fake.replaced[0].name, QStringLiteral("HomePage"));
    EXPECT_EQ(fake.replaced[0].query, (Router::QueryParameters{{QStringLiteral("fromLogin"), QStringLiteral("false")}}));
    EXPECT_EQ(closes, 1);

    int dismissed = 0;
    // Receives the closer and decides when to use it. Calling it reaches the model's close
    // callback, which takes `closes` from 1 to 2, while the router keeps its single earlier
    // replacement.
    const DialogAction onDismiss = [&](DialogCloser close) -> QCoro::Task<> {
        ++dismissed;
        close();
        co_return;
    };
    CantProceedMesaOpDialogModel custom({}, onDismiss, router, reporter, [&] { ++closes; });
    test::runTask(custom.sairAsync());
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(fake.replaced.size(), 1u);
}

} // namespace
} // namespace pdv

#include "dialog_rules_test.moc"
