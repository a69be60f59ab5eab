// The home page's model with no window: what each outcome of session validation leads to, the tiles'
// password gates and the queries they open their modules with, the exit, the logout and the drawer's values.
#include "pages/home/switch_mesa_compartilhada/switch_mesa_compartilhada_model.h"
#include "unit/pages/home/home_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

using Step = EnsureValidSessionFailureStep;

// The last argument is true for missingToken alone, which is also the one step in the cases below
// that ends on the Onboarding route.
EnsureValidSessionResult failed(Step step, const QString &message) {
    return EnsureValidSessionResult::error(step, message, step == Step::missingToken);
}

class HomePageModelTest : public HomeFixture {
protected:
    // Names of the routes that replaced the page, in the order they were asked for. They pile up
    // in the router until a test clears them, so a loop over cases has to clear router.replaced
    // itself.
    QStringList replacedRoutes() const {
        QStringList out;
        for (const auto &n : router.replaced) out << n.name;
        return out;
    }
};

// One run of ensureSessionReady. The run must use up exactly the listed results, because the
// number of validations is compared with results.size().
struct ValidationCase {
    const char *name;
    // What successive validations give, in order. A QString stands for an error that escapes the
    // validation instead of being returned as a failed result.
    std::vector<std::variant<EnsureValidSessionResult, QString>> results;
    // Answers to the retry dialog, in order. When the list is empty and the dialog still appears,
    // it goes unanswered and the session stays not ready.
    std::vector<QVariant> retryAnswers;
    bool ready;
    QStringList routes;
    QStringList retryDialogs;
    QStringList warnings;
};

TEST_F(HomePageModelTest, eachOutcomeOfValidationLeadsWhereItShould) {
    const QString timeout =
        QStringLiteral("Timeout aguardando sincronização do terminal. Verifique sua conexão com a internet.");
    // A recorded custom dialog reads "file | message", so the failure's message is appended to
    // this prefix.
    const QString retry = QStringLiteral("EnsureSessionRetryDialog.qml | ");
    // The logged warning goes on with the step's name, " - " and the message, for example "login -
    // 401". An escaping error has another wording, and a missing token is logged as its bare
    // message.
    const QString line = QStringLiteral("Falha ao garantir sessão válida: EnsureValidSessionFailureStep.");
    // Three kinds of failure show here. A missing token leaves for Onboarding, login and check-in
    // failures still make the page ready, and the rest ask through the retry dialog. In "sync
    // withheld twice" the two true answers lead to three validations, two dialogs and two
    // warnings.
    const std::vector<ValidationCase> cases{
        {"success", {EnsureValidSessionResult::ok()}, {}, true, {}, {}, {}},
        {"no token",
         {failed(Step::missingToken, QStringLiteral("Token vazio, redirecionando para pagina de login"))},
         {},
         false,
         {QStringLiteral("Onboarding")},
         {},
         {QStringLiteral("Token vazio, redirecionando para pagina de login")}},
        {"login failed: tiles anyway",
         {failed(Step::login, QStringLiteral("401"))}, {}, true, {}, {}, {line + QStringLiteral("login - 401")}},
        {"check-in failed offline: tiles anyway",
         {failed(Step::checkin, QStringLiteral("offline"))}, {}, true, {}, {}, {line + QStringLiteral("checkin - offline")}},
        {"context not loaded, retried once",
         {failed(Step::loadAppState, QStringLiteral("db")), EnsureValidSessionResult::ok()},
         {true},
         true,
         {},
         {retry + QStringLiteral("db")},
         {line + QStringLiteral("loadAppState - db")}},
        {"sync withheld twice, then connected",
         {failed(Step::powersync, timeout), failed(Step::powersync, timeout), EnsureValidSessionResult::ok()},
         {true, true},
         true,
         {},
         {retry + timeout, retry + timeout},
         {line + QStringLiteral("powersync - ") + timeout, line + QStringLiteral("powersync - ") + timeout}},
        {"unexpected offers the retry too",
         {failed(Step::unexpected, QStringLiteral("?")), EnsureValidSessionResult::ok()},
         {true},
         true,
         {},
         {retry + QStringLiteral("?")},
         {line + QStringLiteral("unexpected - ?")}},
        {"an escaping error offers the retry too",
         {QStringLiteral("caiu")},
         {},
         false,
         {},
         {retry + QStringLiteral("caiu")},
         {QStringLiteral("Erro inesperado ao garantir sessão válida: caiu")}},
    };
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The queues, the recorded dialogs and warnings, the routes and the counter all belong to
        // the fixture and outlive a case, so they are set afresh here; a leftover would be counted
        // against the next case.
        validationQueue.assign(c.results.begin(), c.results.end());
        dialogs.customAnswers.assign(c.retryAnswers.begin(), c.retryAnswers.end());
        dialogs.customs.clear();
        warnings.clear();
        router.replaced.clear();
        validations = 0;
        // A new model for each case starts out not ready, which is what lets the spy expect
        // exactly one change for a ready outcome and none for the others.
        auto model = homePage(false);
        QSignalSpy readySpy(model.get(), &HomePageModel::sessionReadyChanged);
        EXPECT_EQ(runTask(model->ensureSessionReady()), c.ready);
        drainEvents();
        EXPECT_EQ(model->sessionReady(), c.ready);
        EXPECT_EQ(readySpy.size(), c.ready ? 1 : 0);
        EXPECT_EQ(replacedRoutes(), c.routes);
        EXPECT_EQ(dialogs.customs, c.retryDialogs);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(validations, int(c.results.size())) << "each retry validates again, and only then";
    }
}

// The back office out of reach while the local copy waits for the terminal's rows: the page says so, asks
// nothing and validates again by itself every few seconds until the session is ready.
TEST_F(HomePageModelTest, aBackOfficeOutOfReachIsWaitedForWithoutAQuestion) {
    // The same step brings up the retry dialog in the table above. The awaitsBackOffice flag alone
    // turns the failure into a silent wait.
    EnsureValidSessionResult unreachable =
        failed(Step::loadAppState, QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente."));
    unreachable.awaitsBackOffice = true;
    // Two failures and then a success give validations at 0, 5 and 10 seconds of the fake clock.
    validationQueue.assign({unreachable, unreachable, EnsureValidSessionResult::ok()});
    auto model = homePage(false);
    QSignalSpy waiting(model.get(), &HomePageModel::waitingMessageChanged);
    // The task is kept rather than handed to runTask, because the pause ends only when this test
    // moves the clock. A QCoro task starts running at once, so the first validation has already
    // happened when the call returns.
    QCoro::Task<bool> ready = model->ensureSessionReady();
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(model->waitingMessage(),
              QStringLiteral("Sem conexão com o servidor. O PDV continua sozinho assim que ele responder."));
    EXPECT_FALSE(model->sessionReady());
    // 4900 ms and then 100 ms pin the pause at 5 seconds from both sides: nothing just before it,
    // the second validation exactly on it.
    time.advance(std::chrono::milliseconds(4900));
    drainEvents();
    EXPECT_EQ(validations, 1) << "validated again before the pause";
    time.advance(std::chrono::milliseconds(100));
    drainEvents();
    EXPECT_EQ(validations, 2);
    time.advance(std::chrono::seconds(5));
    drainEvents();
    // Checked before runTask, which would otherwise wait for a task that no further clock movement
    // is going to finish.
    ASSERT_TRUE(ready.isReady());
    EXPECT_TRUE(runTask(std::move(ready)));
    EXPECT_EQ(validations, 3);
    EXPECT_TRUE(model->sessionReady());
    EXPECT_TRUE(model->waitingMessage().isEmpty());
    // One change sets the message and one empties it. The second failure in between leaves the
    // same text in place and signals nothing.
    EXPECT_EQ(waiting.size(), 2) << "said once, taken away once";
    EXPECT_TRUE(dialogs.customs.isEmpty()) << dialogs.customs.join(u',').toStdString();
}

// Two conditions meet here: the page was opened from the login, and its session became ready.
// Taking away either one leaves no greeting.
TEST_F(HomePageModelTest, theWelcomeFollowsOnlyAFirstAccessThatReachedTheTiles) {
    // The company's name goes inside bold markup, so its own &, < and > must arrive escaped or
    // they would be read as tags.
    nomeEmpresa = QStringLiteral("Bar & Cia <1>");
    auto fromLogin = homePage(true);
    runTask(fromLogin->startAsync());
    EXPECT_EQ(dialogs.successes,
              QStringList{QStringLiteral("Seja bem-vindo <b>Bar &amp; Cia &lt;1&gt;</b>. Boas vendas! | Começar")});

    dialogs.successes.clear();
    // The temporary model lives until the end of the full expression, so it outlasts the task that
    // runTask waits for.
    runTask(homePage(false)->startAsync());
    EXPECT_TRUE(dialogs.successes.isEmpty()) << "a return from a module greets nobody";

    // Opened from the login, but the missing token sends the page to Onboarding, so the tiles are
    // never reached.
    validationQueue = {failed(Step::missingToken, QStringLiteral("Token vazio"))};
    runTask(homePage(true)->startAsync());
    EXPECT_TRUE(dialogs.successes.isEmpty());

    // Greeted once the operator's retry got through.
    validationQueue = {failed(Step::powersync, QStringLiteral("t")), EnsureValidSessionResult::ok()};
    // The first validation fails, this answer accepts the retry and the second validation
    // succeeds, which must greet once and not once per validation.
    dialogs.customAnswers = {true};
    runTask(homePage(true)->startAsync());
    EXPECT_EQ(dialogs.successes.size(), 1);
}

// What one tile must do: the module it opens, who may pass its password page and how the route is
// opened.
struct TileCase {
    int tile;
    QString route;
    bool password;
    // Left empty for tiles without a password, where no answer is compared.
    QString gerente, caixa, inativo;   // what the password page answers to 1111, 2222 and 3333
    QStringList queryKeys;
    // Without a value, the navigation must carry no transition, or one whose hasTransition is
    // false; ms is then not looked at.
    std::optional<TransitionType> transition;
    int ms;
};

TEST_F(HomePageModelTest, eachTileOpensItsModuleBehindItsOwnGate) {
    const QString ok = QStringLiteral("ok");
    const QString sem = QStringLiteral("Usuário não possui permissão");
    // The first number is the index given to navigateToModule. Password 1111 passes at each gated
    // tile, 2222 passes at Cadastros alone and 3333 nowhere.
    const std::vector<TileCase> cases{
        {0, QStringLiteral("VendaBalcao"), true, ok, sem, sem, {QStringLiteral("usuarioPdv")}, TransitionType::BottomToTop, 100},
        {1, QStringLiteral("AbrirMesas"), true, ok, sem, sem, {QStringLiteral("usuarioPdv")}, std::nullopt, 0},
        {2, QStringLiteral("HistoricoVendas"), false, {}, {}, {}, {QStringLiteral("passwordInputStrategy")},
         TransitionType::BottomToTop, 100},
        {3, QStringLiteral("MeuCaixa"), false, {}, {}, {}, {}, std::nullopt, 0},
        {4, QStringLiteral("HistoricoEncerramentos"), false, {}, {}, {}, {}, std::nullopt, 0},
        {5, QStringLiteral("VisaoGeral"), false, {}, {}, {}, {}, std::nullopt, 0},
        {6, QStringLiteral("Configurar"), true, ok, sem, sem, {}, TransitionType::Fade, 300},
        // Any active user opens the registrations; an inactive one opens nothing.
        {7, QStringLiteral("Cadastros"), true, ok, ok, sem,
         {QStringLiteral("usuarioPdv"), QStringLiteral("usuarioPdvAcesso")}, TransitionType::Fade, 300},
    };
    // A tile added to the table without a case here stops the test at this line instead of going
    // unchecked.
    ASSERT_EQ(HomePageModel::tileTable().size(), cases.size());
    auto model = homePage(false);
    for (const TileCase &c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        router.replaced.clear();
        prompter.pages = 0;
        model->navigateToModule(c.tile);
        drainEvents();
        if (c.password) {
            ASSERT_EQ(prompter.pages, 1);
            ASSERT_TRUE(router.replaced.empty()) << "nothing opens before the password";
            // A password that is let through answers with the user's id, such as "u-tudo". That is
            // folded into "ok" so the table can hold one word for it, while a refusal is compared
            // by its exact text.
            const auto answer = [&](const char *password) {
                const QString got = prompter.typeOnPage(QString::fromLatin1(password));
                return got.startsWith(QStringLiteral("u-")) ? ok : got;
            };
            EXPECT_EQ(answer("1111"), c.gerente);
            EXPECT_EQ(answer("2222"), c.caixa);
            EXPECT_EQ(answer("3333"), c.inativo);
            EXPECT_EQ(prompter.typeOnPage(QStringLiteral("9999")), QStringLiteral("Senha incorreta"));
            // The user comes from the page's own gate, so what pageSuccess receives below is a
            // user that this tile really authorised.
            const UsuarioPdvEntity gerente = runTask(prompter.pageRenderer.authorizeByPassword(QStringLiteral("1111")));
            EXPECT_FALSE(prompter.pageRenderer.onCancel) << "cancelling returns to a new home page";
            // With the model destroyed first, the success callback has to do its navigation
            // without touching it. A callback that captured the model would be using freed memory
            // here.
            model.reset();   // the password page has replaced the home page by now
            runTask(prompter.pageSuccess(gerente, nullptr));
            drainEvents();
            // The next tile needs a live home page again, since this one was given up to the
            // password page.
            model = homePage(false);
        } else {
            EXPECT_EQ(prompter.pages, 0);
        }
        // One press gives one navigation. For a gated tile it comes from pageSuccess, as the
        // router was still empty while the passwords were tried.
        ASSERT_EQ(router.replaced.size(), 1u);
        const FakeRouter::Navigation &n = router.replaced.front();
        EXPECT_EQ(n.name, c.route);
        EXPECT_EQ(n.query.keys(), c.queryKeys);
        if (n.query.contains(QStringLiteral("usuarioPdv"))) {
            // The user travels as text in the query, so the test looks for the id that must be
            // there and the password that must not.
            EXPECT_TRUE(n.query.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-tudo")));
            EXPECT_FALSE(n.query.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("1111")))
                << "a password never travels in a route";
        }
        if (n.query.contains(QStringLiteral("usuarioPdvAcesso"))) {
            // Cadastros receives the authorised user under both keys, with identical content.
            EXPECT_EQ(n.query.value(QStringLiteral("usuarioPdvAcesso")), n.query.value(QStringLiteral("usuarioPdv")));
        }
        if (n.query.contains(QStringLiteral("passwordInputStrategy"))) {
            EXPECT_EQ(n.query.value(QStringLiteral("passwordInputStrategy")), QStringLiteral("page"));
        }
        // Asserted rather than expected, because the lines below dereference the transition. A
        // transition present with hasTransition false counts as none.
        ASSERT_EQ(n.transition.has_value() && n.transition->hasTransition, c.transition.has_value());
        if (c.transition) {
            EXPECT_EQ(n.transition->transitionType, *c.transition);
            EXPECT_EQ(n.transition->duration.count(), c.ms);
        }
    }
}

TEST_F(HomePageModelTest, theExitClosesTheAppOnlyWhenConfirmed) {
    auto model = homePage(false);
    // A dialog closed without an answer and an explicit refusal must behave alike: neither may end
    // the app.
    for (const std::optional<bool> answer : {std::optional<bool>{}, std::optional<bool>{false}}) {
        dialogs.confirmAnswers = {answer};
        runTask(model->sairAsync());
    }
    EXPECT_EQ(exits, 0);
    dialogs.confirmAnswers = {true};
    runTask(model->sairAsync());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(dialogs.confirms.front(),
              QStringLiteral("Tem certeza que deseja sair? O app será iniciado do zero no próximo login | "
                             "Confirmar/Cancelar"));
}

TEST_F(HomePageModelTest, aConfirmedLogoutAsksAnAuthorisedPasswordThenWipesAndGoesToOnboarding) {
    auto model = homePage(false);
    QSignalSpy closes(model.get(), &HomePageModel::closeDrawerRequested);
    QSignalSpy loading(model.get(), &HomePageModel::loadingChanged);
    dialogs.confirmAnswers = {true};
    // The prompt goes on after a refusal. An unknown password, one without permission and an
    // inactive user's are turned down in turn, and the fourth is accepted, which gives the three
    // refusals expected below.
    prompter.passwords = {QStringLiteral("9999"), QStringLiteral("2222"), QStringLiteral("3333"), QStringLiteral("1111")};
    runTask(model->pedirLogoutAsync());
    drainEvents();

    EXPECT_EQ(closes.size(), 1);
    EXPECT_EQ(prompter.refusals, (QStringList{QStringLiteral("Senha incorreta"), QStringLiteral("Usuário não possui permissão"),
                                              QStringLiteral("Usuário não possui permissão")}));
    // The order matters. "verificou" comes first because a refusal at that point must leave the
    // rest undone, as aRefusedLogoutSaysWhyAndKeepsEverything shows.
    EXPECT_EQ(logout.steps, (QStringList{QStringLiteral("verificou"), QStringLiteral("sync"), QStringLiteral("dados"),
                                         QStringLiteral("sockets"), QStringLiteral("sessão")}));
    EXPECT_EQ(replacedRoutes(), QStringList{QStringLiteral("Onboarding")});
    EXPECT_EQ(loading.size(), 2) << "on for the wipe, off after it";
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(HomePageModelTest, aLogoutNotConfirmedOrWithoutPasswordChangesNothing) {
    auto model = homePage(false);
    // One answer for each of the two calls below. Neither confirms, so the password prompt must
    // not open at all.
    dialogs.confirmAnswers = {std::nullopt, false};
    runTask(model->pedirLogoutAsync());
    runTask(model->pedirLogoutAsync());
    EXPECT_EQ(prompter.modals, 0);

    dialogs.confirmAnswers = {true};
    runTask(model->pedirLogoutAsync());   // the password dialog closed with nothing typed
    drainEvents();
    // The count is still one after three calls: the prompt opened for the confirmed logout alone.
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_TRUE(logout.steps.isEmpty());
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(HomePageModelTest, aRefusedLogoutSaysWhyAndKeepsEverything) {
    logout.unsynced = true;
    auto model = homePage(false);
    prompter.passwords = {QStringLiteral("1111")};
    // Calling onLogout directly skips the confirmation dialog and begins at the password prompt.
    runTask(model->onLogout());
    drainEvents();
    // The run stops after the check, so no data, socket or session step has happened and the
    // terminal stays usable.
    EXPECT_EQ(logout.steps, QStringList{QStringLiteral("verificou")});
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("Erro ao sair do terminal | Existem vendas ainda não sincronizadas com o "
                                         "servidor. Verifique sua conexão e aguarde a sincronização antes de sair.")});
    EXPECT_EQ(dialogs.errorsClosedByOk, 1) << "its \"Ok\" must close it";
}

TEST_F(HomePageModelTest, theDrawerShowsTheContextOnlyOnceLoadedAndTheVersionOnceRead) {
    contextLoaded = false;
    auto model = homePage(false);
    EXPECT_FALSE(model->contextLoaded());
    EXPECT_EQ(model->nomeEmpresa(), QString()) << "an unloaded context is not read";
    // A placeholder stands here until the real version has been read, which the refresh below
    // brings in.
    EXPECT_EQ(model->versaoApp(), QStringLiteral("1.0.0"));

    contextLoaded = true;
    model->refreshDrawer();
    drainEvents();
    EXPECT_TRUE(model->contextLoaded());
    EXPECT_EQ(model->nomeEmpresa(), QStringLiteral("Bar do Zé"));
    EXPECT_EQ(model->codigoTerminal(), QStringLiteral("PDV-07"));
    // The id is shortened by the same rule that HomeTerminalId checks at the end.
    EXPECT_EQ(model->terminalIdCurto(), QStringLiteral("0f8e2d..."));
    EXPECT_EQ(model->versaoApp(), QStringLiteral("2.3.4"));
}

TEST_F(HomePageModelTest, theTableSharingSwitchShowsThePreferenceOnceValidationHasLoadedTheContext) {
    // The switch is built with the page, long before the context loads; it must not keep what it showed then.
    for (const bool sharing : {false, true}) {
        SCOPED_TRACE(sharing);
        contextLoaded = false;
        compartilharMesas = sharing;
        validationQueue.assign({EnsureValidSessionResult::ok()});
        auto model = homePage(false);
        // Taken before the context loads, so the checks below look at the very object that was
        // built with the old value and not at a replacement.
        SwitchMesaCompartilhadaModel &shown = model->switchMesaCompartilhadaModel();

        contextLoaded = true;
        // Validation itself has to update the switch, since refreshDrawer has not been called yet
        // in this round.
        EXPECT_TRUE(runTask(model->ensureSessionReady()));
        drainEvents();
        EXPECT_EQ(shown.second(), sharing);
        EXPECT_EQ(shown.knobAtEnd(), sharing);

        // A drawer opened later shows the preference as it is then.
        compartilharMesas = !sharing;
        // The preference was flipped behind the model's back. It shows once the drawer is
        // refreshed, in both directions as the loop runs.
        model->refreshDrawer();
        drainEvents();
        EXPECT_EQ(shown.second(), !sharing);
    }
}

// The dots are added even when nothing was cut: "abc" becomes "abc..." and an empty id becomes
// "...". Code showing the id must not take the dots as proof of a longer one.
TEST(HomeTerminalId, theIdIsCutToSixCharactersAndMarkedAsCut) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("0f8e2d4c-1111-2222-3333-444455556666"), QStringLiteral("0f8e2d...")},
        {QStringLiteral("abc"), QStringLiteral("abc...")},
        {QStringLiteral("abcdef"), QStringLiteral("abcdef...")},
        {QString(), QStringLiteral("...")},
    };
    for (const auto &[id, shown] : cases) EXPECT_EQ(terminalIdResumido(id), shown) << id.toStdString();
}

} // namespace
} // namespace pdv::test
