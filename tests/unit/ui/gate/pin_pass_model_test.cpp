// The password page's model on virtual time: when it checks, what a failure shows and for how long,
// and where the back arrow goes.
#include "fakes/fake_router.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "unit/ui/gate/pin_check_fakes.h"
#include "ui/gate/pin_pass_model.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// The model comes last so that it is destroyed before the clock, router and check it was given.
// `succeeded` and `context` record what the success callback received.
struct PinPageFixture {
    VirtualTime time;
    test::FakeRouter router;
    test::FakePinCheck check;
    std::vector<QString> succeeded;
    QObject *context = nullptr;
    bool cancelled = false;
    std::unique_ptr<PinPassModel> model;

    explicit PinPageFixture(bool withCancel = false) {
        PinPassParams params;
        params.authorizeByPassword = check.authorize();
        params.onSuccess = [this](UsuarioPdvEntity user, QObject *ctx) -> QCoro::Task<> {
            succeeded.push_back(user.nome);
            context = ctx;
            co_return;
        };
        if (withCancel) {
            params.onCancel = [this](QObject *) -> QCoro::Task<> {
                cancelled = true;
                co_return;
            };
        }
        // The callbacks must be in place by now, because the parameters are moved into the model.
        model = std::make_unique<PinPassModel>(std::move(params), router, time);
    }
    void press(const char *digits) const {
        for (const char d : std::string(digits)) model->pressDigit(QString(QLatin1Char(d)));
    }
};

// The check starts on the completion at 300 ms, not on the fourth key. The success callback
// receives the model itself as its context object, and the field has given up the focus by then.
TEST(PinPassPage, fourDigitsRunOneCheck300msLaterAndHandTheUserOn) {
    PinPageFixture f;
    f.model->pin()->setFocused(true);
    f.press("1234");
    f.time.advance(299ms);
    EXPECT_TRUE(f.check.typed.isEmpty());
    f.time.advance(1ms);
    test::drainEvents();
    EXPECT_EQ(f.check.typed, QStringList{QStringLiteral("1234")});
    EXPECT_EQ(f.succeeded, std::vector<QString>{QStringLiteral("Rita")});
    EXPECT_EQ(f.context, f.model.get());
    EXPECT_FALSE(f.model->pin()->focused());
    // Neither success nor idle time starts another check, although the digits were never erased by
    // the test.
    f.time.advance(5s);
    EXPECT_EQ(f.check.typed.size(), 1);
}

// Unlike the dialog, the page neither caps the keypad at four nor blocks it while a check runs.
// The first check starts at 300 ms with "1234", the second at 600 ms with "12345", and both are
// waiting at once.
TEST(PinPassPage, keysStayLiveDuringACheckSoAFifthDigitStartsASecondCheckWithFiveCharacters) {
    PinPageFixture f;
    f.check.hold = true;
    // Answers by length, so the text on screen tells which check it came from: four characters
    // lack the permission, five are a wrong password.
    f.check.answer = [](const QString &typed) -> UsuarioPdvEntity {
        throw PermissionError(typed.size() == 4 ? QStringLiteral("Usuário não possui permissão")
                                                : QStringLiteral("Senha incorreta"));
    };
    f.press("1234");
    f.time.advance(300ms);
    f.press("5");   // while the first check waits
    f.time.advance(300ms);
    EXPECT_EQ(f.check.typed, (QStringList{QStringLiteral("1234"), QStringLiteral("12345")}));
    // Both checks resume, in the order they started, and both fail. The text left on screen is
    // that of the second.
    f.check.release();
    test::drainEvents();
    EXPECT_EQ(f.model->shownError(), QStringLiteral("Senha incorreta"));
    EXPECT_TRUE(f.succeeded.empty());
}

// A null `answer` keeps the fake's default user, so the check passes and the failure can come from
// the continuation instead.
struct PageFailureCase {
    const char *name;
    std::function<UsuarioPdvEntity(const QString &)> answer;
    bool continuationFails;
    QString shown;
};

TEST(PinPassPage, aFailureIsShownFor500msWithTheShakeThenThePinEmpties) {
    const auto refuse = [](QString text) {
        // The text is captured by value because the returned function is called long after
        // `refuse` has ended.
        return [text](const QString &) -> UsuarioPdvEntity { throw PermissionError(text); };
    };
    // Refusals are trimmed, and one made of spaces falls back to a stock sentence. Errors of other
    // kinds show their own text, as the lookup error does with its "ValidationError: " prefix. The
    // last row lets the check pass and makes the success callback throw: the page treats that like
    // a refused password.
    const std::vector<PageFailureCase> cases = {
        {"senha incorreta", refuse(QStringLiteral("Senha incorreta")), false, QStringLiteral("Senha incorreta")},
        {"sem permissão", refuse(QStringLiteral("  Usuário não possui permissão\n")), false,
         QStringLiteral("Usuário não possui permissão")},
        {"texto em branco", refuse(QStringLiteral("   ")), false, QStringLiteral("Falha ao prosseguir")},
        {"erro da consulta",
         [](const QString &) -> UsuarioPdvEntity { throw NotFoundDomainError(QStringLiteral("usuário")); }, false,
         QStringLiteral("ValidationError: usuário")},
        {"a continuação falha", nullptr, true, QStringLiteral("Módulo indisponível")},
    };
    for (const PageFailureCase &c : cases) {
        test::PinLogCapture log;
        VirtualTime time;
        test::FakeRouter router;
        test::FakePinCheck check;
        if (c.answer) check.answer = c.answer;
        PinPassParams params;
        params.authorizeByPassword = check.authorize();
        // Throws inside the coroutine, so the error reaches the model when it awaits the callback,
        // not when it calls it.
        params.onSuccess = [&c](UsuarioPdvEntity, QObject *) -> QCoro::Task<> {
            if (c.continuationFails) throw ValidationDomainError(QStringLiteral("Módulo indisponível"));
            co_return;
        };
        PinPassModel model(std::move(params), router, time);
        int shakes = 0;
        int stops = 0;
        QObject::connect(&model, &PinPassModel::shakeRequested, [&] { ++shakes; });
        QObject::connect(&model, &PinPassModel::shakeStopped, [&] { ++stops; });
        for (const char d : std::string("9876")) model.pressDigit(QString(QLatin1Char(d)));
        time.advance(300ms);
        test::drainEvents();
        EXPECT_TRUE(model.error()) << c.name;
        EXPECT_EQ(model.shownError(), c.shown) << c.name;
        EXPECT_EQ(shakes, 1) << c.name;
        // Counted from the failure, not from the last key. At 499 ms the digits and the words are
        // both still there, and the next millisecond clears them together, where the dialog would
        // keep the words.
        time.advance(499ms);
        EXPECT_EQ(model.pin()->text(), QStringLiteral("9876")) << c.name;
        EXPECT_EQ(model.shownError(), c.shown) << c.name;
        time.advance(1ms);
        EXPECT_EQ(model.pin()->text(), QString()) << c.name;
        EXPECT_FALSE(model.error()) << c.name;
        EXPECT_EQ(model.shownError(), QString()) << c.name;
        // The model announces the end of the shake itself, once, at the moment the PIN empties.
        EXPECT_EQ(stops, 1) << c.name;
        // Logged with the failure's text, never with the typed PIN.
        const QString logged = c.shown == QLatin1String("Falha ao prosseguir") ? QString() : c.shown;
        EXPECT_EQ(log.lines().filter(QStringLiteral("Error ") + logged).size(), 1)
            << c.name << log.lines().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(log.lines().filter(QStringLiteral("9876")).isEmpty()) << c.name;
        // Straight after, a new PIN is checked.
        for (const char d : std::string("1111")) model.pressDigit(QString(QLatin1Char(d)));
        // No pause is needed after the clearing: the new digits start from an empty field and
        // complete 300 ms later as usual. `last()` is used because the refused "9876" is also in
        // the list.
        time.advance(300ms);
        test::drainEvents();
        EXPECT_EQ(check.typed.last(), QStringLiteral("1111")) << c.name;
    }
}

// Tried with a check that passes and one that throws, since the two resume into different paths:
// one would call the success callback, the other would show an error and start the clearing timer.
TEST(PinPassPage, aCheckThatEndsAfterThePageWentChangesNothing) {
    for (const bool passes : {true, false}) {
        PinPageFixture f;
        f.check.hold = true;
        if (!passes) {
            f.check.answer = [](const QString &) -> UsuarioPdvEntity {
                throw PermissionError(QStringLiteral("Senha incorreta"));
            };
        }
        f.press("1234");
        f.time.advance(300ms);
        // The page goes while its check is held. The gate belongs to the fixture's fake, so the
        // check can still be released and finish with nobody to tell.
        f.model.reset();
        f.check.release();
        test::drainEvents();
        EXPECT_TRUE(f.succeeded.empty());
        f.time.advance(1s);   // no clearing timer left behind into a gone page
    }
}

// Leaving replaces the route with the home page, marked as not coming from a login. A cancel
// callback takes the place of that navigation entirely, so the router must record nothing.
TEST(PinPassPage, theBackArrowRunsOnCancelOrOpensTheHomePage) {
    {
        PinPageFixture f;
        f.model->back();
        test::drainEvents();
        ASSERT_EQ(f.router.replaced.size(), 1U);
        EXPECT_EQ(f.router.replaced[0].name, QStringLiteral("HomePage"));
        EXPECT_EQ(f.router.replaced[0].query.value(QStringLiteral("fromLogin")), QStringLiteral("false"));
    }
    {
        PinPageFixture f(true);
        f.model->back();
        test::drainEvents();
        EXPECT_TRUE(f.cancelled);
        EXPECT_TRUE(f.router.replaced.empty());
    }
}

} // namespace
} // namespace pdv
