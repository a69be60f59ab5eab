// The password dialog's model on virtual time: one check at a time, four digits at most, a failure shown
// for 600 ms, and what the caller gets back.
#include "ui/gate/pin_pass_dialog_model.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "unit/ui/gate/pin_check_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// The model is declared last and so destroyed first, while the clock and the check it was built
// with still exist. The callbacks capture `this`, so a fixture has to stay where it was made.
struct PinDialogFixture {
    VirtualTime time;
    test::FakePinCheck check;
    int cancels = 0;
    int closes = 0;
    std::unique_ptr<PinPassDialogModel> model;

    explicit PinDialogFixture(bool withCancel = false) {
        PinPassOnCancel onCancel;
        if (withCancel) {
            // Counts and does nothing more, which lets a test see whether the dialog stays open
            // until someone dismisses it.
            onCancel = [this](QObject *) -> QCoro::Task<> {
                ++cancels;
                co_return;
            };
        }
        model = std::make_unique<PinPassDialogModel>(check.authorize(), onCancel, time);
        QObject::connect(model.get(), &PinPassDialogModel::closeRequested, [this] { ++closes; });
    }
    // Goes through the model, as the on-screen keys do, so the model's own limits apply; tests
    // that want to pass them by call `pin()` directly.
    void press(const char *digits) const {
        for (const char d : std::string(digits)) model->pressDigit(QString(QLatin1Char(d)));
    }
    [[nodiscard]] bool answered() const { return model->result().isFinished(); }
};

TEST(PinPassDialog, aPassedCheckClosesTheDialogWithTheUser) {
    PinDialogFixture f;
    f.press("12345");   // the fifth press adds nothing
    EXPECT_EQ(f.model->pin()->text(), QStringLiteral("1234"));
    f.time.advance(300ms);
    // The check's outcome travels through coroutines and the event loop, which virtual time does
    // not turn, so events are drained after the clock moves.
    test::drainEvents();
    EXPECT_EQ(f.check.typed, QStringList{QStringLiteral("1234")});
    // QFuture's `result()` blocks until there is an answer, so the test must stop here if none has
    // come.
    ASSERT_TRUE(f.answered());
    ASSERT_TRUE(f.model->result().result().has_value());
    EXPECT_EQ(f.model->result().result()->nome, QStringLiteral("Rita"));
    EXPECT_EQ(f.closes, 1);
}

TEST(PinPassDialog, whileACheckRunsKeysDoNothingAndAnotherCompletionIsIgnored) {
    PinDialogFixture f;
    f.check.hold = true;
    f.press("1234");
    f.time.advance(300ms);
    EXPECT_TRUE(f.model->busy());
    // Straight to the field, past the model's block on keys, leaving "123". The "9" pressed next
    // goes through the model and is lost.
    f.model->pin()->backspace();
    f.press("9");
    EXPECT_EQ(f.model->pin()->text(), QStringLiteral("123"));
    f.model->pin()->type(QStringLiteral("7"));   // the keyboard still reaches the field
    // "1237" is four digits again and completes 300 ms later. That and the direct call below both
    // find a check running, so "1234" stays the one password asked about.
    f.time.advance(300ms);
    test::runTask(f.model->onPinCompleted());
    EXPECT_EQ(f.check.typed, QStringList{QStringLiteral("1234")});
    f.check.release();
    test::drainEvents();
    EXPECT_TRUE(f.answered());
}

// `thrown` is the error's raw text and `shown` what the operator reads: surrounding spaces are
// trimmed away.
struct DialogFailureCase {
    const char *name;
    QString thrown;
    QString shown;
};

// The red dots and the shake last 600 ms; the failure's words stay under the emptied PIN until the next
// try's first digit, so that a refusal (a PIN without the permission among them) can be read.
TEST(PinPassDialog, aFailureIsShownFor600msWithKeysBackAtOnceButAddingNothingUntilThePinEmpties) {
    const std::vector<DialogFailureCase> cases = {
        {"senha incorreta", QStringLiteral("Senha incorreta"), QStringLiteral("Senha incorreta")},
        {"sem permissão", QStringLiteral(" Usuário não possui permissão "), QStringLiteral("Usuário não possui permissão")},
        {"texto em branco", QStringLiteral(""), QStringLiteral("Falha ao prosseguir")},
    };
    for (const DialogFailureCase &c : cases) {
        // Declared before the fixture, so it outlives it and also catches lines logged while the
        // model is torn down.
        test::PinLogCapture log;
        PinDialogFixture f;
        f.check.answer = [&c](const QString &) -> UsuarioPdvEntity { throw PermissionError(c.thrown); };
        int shakes = 0;
        QObject::connect(f.model.get(), &PinPassDialogModel::shakeRequested, [&] { ++shakes; });
        f.press("1234");
        f.time.advance(300ms);
        test::drainEvents();
        EXPECT_FALSE(f.model->busy()) << c.name;
        EXPECT_TRUE(f.model->error()) << c.name;
        EXPECT_EQ(f.model->shownError(), c.shown) << c.name;
        EXPECT_EQ(shakes, 1) << c.name;
        EXPECT_FALSE(f.answered()) << c.name;
        // Keys are live again, but the refused PIN still fills the four places, so this digit has
        // nowhere to go and must not turn up later in the next try.
        f.press("5");
        f.time.advance(599ms);
        EXPECT_EQ(f.model->pin()->text(), QStringLiteral("1234")) << c.name;
        EXPECT_EQ(f.model->shownError(), c.shown) << c.name;
        // The 600 ms are complete: the digits and the error state go together, while the words
        // have no timer of their own.
        f.time.advance(1ms);
        EXPECT_EQ(f.model->pin()->text(), QString()) << c.name;
        EXPECT_FALSE(f.model->error()) << c.name;
        f.time.advance(10s);
        EXPECT_EQ(f.model->shownError(), c.shown) << c.name << ": still there to be read";
        // The operator tries again at once, with no limit; the first digit takes the old words away.
        f.check.answer = [](const QString &) { return UsuarioPdvEntity{.id = QStringLiteral("u2")}; };
        f.press("4");
        EXPECT_EQ(f.model->shownError(), QString()) << c.name;
        f.press("321");
        f.time.advance(300ms);
        test::drainEvents();
        // The second try holds "4321" alone, so neither the old digits nor the ignored "5" leaked
        // into it.
        EXPECT_EQ(f.check.typed, (QStringList{QStringLiteral("1234"), QStringLiteral("4321")})) << c.name;
        EXPECT_TRUE(f.answered()) << c.name;
        EXPECT_TRUE(log.lines().isEmpty()) << c.name << log.lines().join(QLatin1Char('|')).toStdString();
    }
}

// Without a callback the cross closes the dialog and answers with an empty optional. With one, the
// result stays pending until `dismiss` is called.
TEST(PinPassDialog, theCrossAnswersNothingUnlessOnCancelTakesOver) {
    {
        PinDialogFixture f;
        f.model->closePressed();
        test::drainEvents();
        ASSERT_TRUE(f.answered());
        EXPECT_FALSE(f.model->result().result().has_value());
        EXPECT_EQ(f.closes, 1);
    }
    {
        PinDialogFixture f(true);
        f.model->closePressed();
        test::drainEvents();
        EXPECT_EQ(f.cancels, 1);
        EXPECT_FALSE(f.answered());   // the callback decides
        f.model->dismiss();
        ASSERT_TRUE(f.answered());
        EXPECT_FALSE(f.model->result().result().has_value());
    }
}

TEST(PinPassDialog, aCheckThatEndsAfterTheDialogClosedIsDropped) {
    PinDialogFixture f;
    f.check.hold = true;
    f.press("1234");
    f.time.advance(300ms);
    // Closing answers the caller while the check is still held. When the check then passes, its
    // user must not replace the empty answer or ask for a second close.
    f.model->closePressed();
    test::drainEvents();
    f.check.release();
    test::drainEvents();
    EXPECT_FALSE(f.model->result().result().has_value());
    EXPECT_EQ(f.closes, 1);

    // Gone altogether: the caller is answered with nothing.
    PinDialogFixture g;
    g.check.hold = true;
    // Taken before the model is destroyed, since there is no model to ask afterwards. Destroying
    // it has to finish this future, or the caller would wait forever.
    QFuture<std::optional<UsuarioPdvEntity>> result = g.model->result();
    g.press("1234");
    g.time.advance(300ms);
    g.model.reset();
    g.check.release();
    test::drainEvents();
    ASSERT_TRUE(result.isFinished());
    EXPECT_FALSE(result.result().has_value());
}

} // namespace
} // namespace pdv
