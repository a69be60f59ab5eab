// The onboarding form's model with no window: what is sent, what is refused before anything is sent, and
// which dialog explains a failed first access.
#include "unit/pages/home/home_fixture.h"

#include <gtest/gtest.h>

namespace pdv::test {
namespace {

class OnboardingModelTest : public HomeFixture {
protected:
    // Writes all three fields, so leaving out the code also clears one typed earlier in the same
    // model.
    void fill(OnboardingModel &m, const QString &user, const QString &password, const QString &codigo = {}) {
        m.setUsername(user);
        m.setPassword(password);
        m.setCodigoTerminal(codigo);
    }
};

// A field holding nothing but spaces or tabs counts as blank. The refusal leaves the fields
// exactly as typed, spaces included, because trimming is done for what is sent and not in the
// form.
TEST_F(OnboardingModelTest, blankFieldsAreRefusedAndNothingTypedIsLost) {
    const std::vector<std::pair<QString, QString>> cases{
        {QString(), QStringLiteral("1234")}, {QStringLiteral("ana"), QString()},
        {QStringLiteral("   "), QStringLiteral("1234")}, {QStringLiteral("ana"), QStringLiteral(" \t ")}};
    auto model = onboarding();
    for (const auto &[user, password] : cases) {
        dialogs.informationals.clear();
        // A code is filled in on purpose. If the blank check came after the question about the
        // code, the confirmation dialog would appear and the last expectation would fail.
        fill(*model, user, password, QStringLiteral("T-1"));
        runTask(model->onAccess());
        EXPECT_EQ(dialogs.informationals,
                  QStringList{QStringLiteral("Campos obrigatórios | Informe usuário e senha para continuar.")});
        EXPECT_EQ(model->username(), user);
        EXPECT_EQ(model->password(), password);
    }
    EXPECT_TRUE(firstAccesses.isEmpty());
    EXPECT_TRUE(dialogs.confirms.isEmpty()) << "the code is asked about only for a complete form";
}

TEST_F(OnboardingModelTest, aSuccessfulAccessSendsTrimmedTextsUnderTheOverlayAndOpensTheHomePageFromLogin) {
    auto model = onboarding();
    fill(*model, QStringLiteral("  ana "), QStringLiteral(" 12 34 "));
    runTask(model->onAccess());
    drainEvents();
    // Trimming takes the outer spaces only: " 12 34 " is sent as "12 34". The empty code is sent
    // as no code at all, recorded here as "<nenhum>".
    EXPECT_EQ(firstAccesses, QStringList{QStringLiteral("ana|12 34|<nenhum>")});
    // Noted while the access was running; by now the overlay is gone, so looking at loading()
    // alone could not show that it had been on.
    EXPECT_TRUE(loadingDuringAccess);
    EXPECT_FALSE(model->loading());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
    // This query value marks the arrival as coming from the login, the case in which the home page
    // gives its welcome.
    EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("fromLogin")), QStringLiteral("true"));
}

TEST_F(OnboardingModelTest, aCodeEvenHiddenAsksFirstAndOnlyAConfirmationSendsIt) {
    auto model = onboarding();
    model->setCodigoAberto(true);
    fill(*model, QStringLiteral("ana"), QStringLiteral("1234"), QStringLiteral(" T-9 "));
    // Hiding the field does not clear it. The code would still bind the terminal, so the question
    // has to be asked although the operator no longer sees the text.
    model->setCodigoAberto(false);
    // Closing the question and refusing it both end the attempt before anything is sent, with the
    // form free for another try.
    for (const std::optional<bool> answer : {std::optional<bool>{}, std::optional<bool>{false}}) {
        dialogs.confirmAnswers = {answer};
        runTask(model->onAccess());
        EXPECT_FALSE(model->loading());
    }
    EXPECT_TRUE(firstAccesses.isEmpty());
    ASSERT_EQ(dialogs.confirms.size(), 2);
    EXPECT_EQ(dialogs.confirms[0], QStringLiteral("Usar terminal existente? | Continuar/Cancelar"));
    // The text names the code already trimmed, " T-9 " as T-9, so the operator confirms the same
    // value that is sent.
    EXPECT_EQ(dialogs.descriptions[0],
              QStringLiteral("Você está vinculando este dispositivo ao terminal T-9.\n\nAo continuar, esse terminal "
                             "poderá ser desconectado dos outros dispositivos vinculados a ele.\n\nConfirme apenas se "
                             "esse terminal realmente deve passar a operar neste dispositivo."));

    dialogs.confirmAnswers = {true};
    runTask(model->onAccess());
    EXPECT_EQ(firstAccesses, QStringList{QStringLiteral("ana|1234|T-9")});
}

TEST_F(OnboardingModelTest, aFailedAccessIsExplainedByTheStepThatFailed) {
    using S = FirstAccessFailureStep;
    // Login and me have titles of their own; the other steps, and a failure that names no step,
    // share the one about preparing the access.
    const std::vector<std::pair<std::optional<S>, QString>> cases{
        {S::login, QStringLiteral("Erro ao fazer login")},   {S::me, QStringLiteral("Erro")},
        {S::prepareLogin, QStringLiteral("Erro ao preparar acesso")}, {S::powersync, QStringLiteral("Erro ao preparar acesso")},
        {S::loadAppState, QStringLiteral("Erro ao preparar acesso")}, {S::checkin, QStringLiteral("Erro ao preparar acesso")},
        {S::unexpected, QStringLiteral("Erro ao preparar acesso")},   {std::nullopt, QStringLiteral("Erro ao preparar acesso")},
    };
    auto model = onboarding();
    fill(*model, QStringLiteral("ana"), QStringLiteral("1234"));
    for (const auto &[step, title] : cases) {
        dialogs.informationals.clear();
        // The message passes through unchanged as the dialog's text, so the step decides nothing
        // but the title.
        firstAccessResult = FirstAccessResult{false, QStringLiteral("motivo"), step};
        runTask(model->onAccess());
        EXPECT_EQ(dialogs.informationals, QStringList{title + QStringLiteral(" | motivo")});
        EXPECT_FALSE(model->loading());
    }
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_EQ(model->password(), QStringLiteral("1234")) << "the form stays as typed";
}

TEST_F(OnboardingModelTest, anEscapingErrorIsShownAsALoginErrorAndTheOverlayGoes) {
    firstAccessEscapes = true;
    auto model = onboarding();
    fill(*model, QStringLiteral("ana"), QStringLiteral("1234"));
    runTask(model->onAccess());
    ASSERT_EQ(dialogs.informationals.size(), 1);
    EXPECT_TRUE(dialogs.informationals[0].startsWith(QStringLiteral("Erro ao fazer login | ")));
    // The reason's wording is left open, but it must not be empty: the text has to be longer than
    // the title and its separator.
    EXPECT_GT(dialogs.informationals[0].size(), QStringLiteral("Erro ao fazer login | ").size());
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(router.replaced.empty());
}

// Counts in the Brazilian form, clamped to the announced rows; no bar until the checkpoint announces any.
TEST_F(OnboardingModelTest, theFirstSyncsProgressIsShownWhileTheAccessWaitsAndGoesWithIt) {
    // A fraction of -1 means that there is no bar to draw, which differs from 0, a bar that has
    // not moved yet.
    struct Case {
        SyncProgress progress;
        QString message;
        double fraction;
    };
    // Rows may arrive before a total is announced, as in {500, 0}, and that shows neither counts
    // nor a bar. With a total, 120340 of 215116 gives about 0.559. A count past the total is held
    // at it, so 1234 of 999 reads "999 de 999" with a full bar.
    const std::vector<Case> cases{
        {{0, 0}, QStringLiteral("Sincronizando dados..."), -1},
        {{500, 0}, QStringLiteral("Sincronizando dados..."), -1},
        {{0, 215'116}, QStringLiteral("Sincronizando dados: 0 de 215.116"), 0},
        {{120'340, 215'116}, QStringLiteral("Sincronizando dados: 120.340 de 215.116"), 120'340.0 / 215'116.0},
        {{1'234, 999}, QStringLiteral("Sincronizando dados: 999 de 999"), 1},
        {{1'234'567, 2'000'000}, QStringLiteral("Sincronizando dados: 1.234.567 de 2.000.000"), 0.6172835},
    };
    // The fake access ends one second later on the fake clock, which keeps it pending while the
    // progress cases run.
    accessTakes = std::chrono::seconds(1);
    auto model = onboarding();
    model->setUsername(QStringLiteral("ana"));
    model->setPassword(QStringLiteral("1234"));
    // Started and kept, not awaited: waiting here would never end, as the clock is moved further
    // down.
    QCoro::Task<> access = model->onAccess();
    ASSERT_TRUE(model->loading());
    for (const Case &c : cases) {
        syncProgress = c.progress;
        model->refreshSyncProgress();
        EXPECT_EQ(model->mensagemCarregando(), c.message);
        EXPECT_NEAR(model->progressoSync(), c.fraction, 1e-6) << c.message.toStdString();
    }
    time.advance(std::chrono::seconds(1));
    runTask(std::move(access));
    EXPECT_FALSE(model->loading());
    // The finished access takes its progress with it, so a later attempt does not begin with the
    // counts of this one.
    EXPECT_EQ(model->mensagemCarregando(), QStringLiteral("Sincronizando dados..."));
    EXPECT_EQ(model->progressoSync(), -1);
}

TEST_F(OnboardingModelTest, onlyTheStoredUserNameIsOfferedAgain) {
    // Set before the model is built, because the stored name is already expected in the form
    // before start() is called.
    storedUsername = QStringLiteral("ana");
    auto model = onboarding();
    EXPECT_EQ(model->username(), QStringLiteral("ana"));
    EXPECT_EQ(model->password(), QString());
    EXPECT_FALSE(model->passwordVisibility());
    // The version arrives through start(), and the events are drained so that its reading can
    // finish.
    model->start();
    drainEvents();
    EXPECT_EQ(model->versaoTexto(), QStringLiteral("Versão 2.3.4"));
}

} // namespace
} // namespace pdv::test
