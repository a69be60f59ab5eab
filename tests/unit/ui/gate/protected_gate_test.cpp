/*
 * Runs ProtectedGate, the check that stands between a page and its content, against an in-memory
 * user store and a scripted password prompt. Each gate is built with the user its page was handed.
 * checkAccess then looks that user up by id and leaves the status at Authorized or Denied, or at
 * Checking in page mode. Tests either run the check to its end with runTask or call start and
 * drain the event loop. The last test leaves the gate aside and checks what QmlPasswordPrompter
 * passes to the router.
 */
#include "app_kit/app_router.h"
#include "fakes/fake_router.h"
#include "support/run_task.h"
#include "ui/gate/protected_gate.h"
#include "ui/gate/usuario_pdv_reader.h"

#include <QQmlEngine>
#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace pdv {
namespace {

// The local database's users as they are now.
class FakeUsuarioReader final : public UsuarioPdvReader {
public:
    // Records the id before the lookup, so a miss counts as a read too; an unknown id gives
    // nullopt.
    QCoro::Task<std::optional<UsuarioPdvEntity>> findById(QString id) override {
        reads << id;
        const auto it = users.find(id);
        std::optional<UsuarioPdvEntity> found;
        if (it != users.end()) found = it->second;
        co_return found;
    }
    std::map<QString, UsuarioPdvEntity> users;
    QStringList reads;
};

// Plays the operator: the tests queue what the modal returns and call the page's success callback
// themselves, so the password check inside the renderer never runs here.
class FakePrompter final : public PasswordPrompter {
public:
    // Each call uses up one queued answer. With an empty queue it returns nullopt, the same result
    // as a queued nullopt, so a test that forgets to queue an answer looks like a dismissed modal.
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer renderer) override {
        ++modals;
        lastRenderer = std::move(renderer);
        std::optional<UsuarioPdvEntity> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    // Only stores the callback and returns. Nothing succeeds until a test invokes pageSuccess.
    void renderPage(PasswordInputRenderer renderer, PinPassOnSuccess onSuccess) override {
        ++pages;
        lastRenderer = std::move(renderer);
        pageSuccess = std::move(onSuccess);
    }
    int modals = 0;
    int pages = 0;
    std::deque<std::optional<UsuarioPdvEntity>> answers;
    PasswordInputRenderer lastRenderer;
    PinPassOnSuccess pageSuccess;
};

// Fills the password as well ("senha-g1" for "g1"), which gives the later hasPassword check
// something to detect.
UsuarioPdvEntity gateUser(const QString &id, bool ativo, bool acessoHistorico) {
    UsuarioPdvEntity u;
    u.id = id;
    u.nome = QStringLiteral("Usuário ") + id;
    u.password = QStringLiteral("senha-") + id;
    u.ativo = ativo;
    u.perfilPdv.acessoHistorico = acessoHistorico;
    return u;
}

// Both flags must hold: a deactivated user fails even when the profile grants access to the
// history.
bool mayOpenHistory(const UsuarioPdvEntity &u) {
    return u.ativo && u.perfilPdv.acessoHistorico;
}

class ProtectedGateTest : public ::testing::Test {
protected:
    // Leaves the success callbacks unset, so a test that needs one adds it before the options are
    // moved into the gate. The password callback merely has to exist, because FakePrompter does
    // not call it.
    ProtectedOptions options(ProtectedRenderType type = ProtectedRenderType::dialog) {
        ProtectedOptions o;
        o.hasPermission = mayOpenHistory;
        o.authorizeByPassword = [](QString) -> QCoro::Task<UsuarioPdvEntity> { co_return UsuarioPdvEntity{}; };
        o.renderType = type;
        return o;
    }
    // All gates of one test share the fixture's reader and prompter, so reads and prompt counts
    // add up across them.
    std::unique_ptr<ProtectedGate> gate(std::optional<UsuarioPdvEntityStruct> user, ProtectedOptions o) {
        return std::make_unique<ProtectedGate>(reader, prompter, std::move(o), std::move(user));
    }

    FakeUsuarioReader reader;
    FakePrompter prompter;
};

TEST_F(ProtectedGateTest, aUserWhoMayPassSeesTheContentWithoutAPrompt) {
    reader.users[QStringLiteral("u1")] = gateUser(QStringLiteral("u1"), true, true);
    auto g = gate(gateUser(QStringLiteral("u1"), true, true).toStruct(), options());
    EXPECT_EQ(g->status(), ProtectedGate::Status::Checking);
    test::runTask(g->checkAccess());
    EXPECT_EQ(g->status(), ProtectedGate::Status::Authorized);
    EXPECT_EQ(prompter.modals, 0);
    // One read, by the id of the user handed in, settles the check.
    EXPECT_EQ(reader.reads, QStringList{QStringLiteral("u1")});
}

// One row of the table below; a missing stored user leaves the database empty.
struct PromptCase {
    const char *what;
    std::optional<UsuarioPdvEntityStruct> reached;   // the user the page was handed
    std::optional<UsuarioPdvEntity> stored;          // the same user in the local database now
};

// The page's own copy of the user may be stale or forged: only the stored user and profile decide.
TEST_F(ProtectedGateTest, anyoneTheDatabaseDoesNotLetInGetsThePrompt) {
    const UsuarioPdvEntity permitted = gateUser(QStringLiteral("u1"), true, true);
    // Wherever a row hands the page a user, that copy would pass mayOpenHistory by itself, so a
    // gate that decided on the copy would end Authorized and fail the row. The row without an id
    // goes further: a permitted user is stored under that same id, and the prompt must still
    // appear.
    const std::vector<PromptCase> cases = {
        {"nenhum usuário", std::nullopt, std::nullopt},
        {"id vazio", gateUser(QString(), true, true).toStruct(), gateUser(QString(), true, true)},
        {"desativado depois de chegar à página", permitted.toStruct(), gateUser(QStringLiteral("u1"), false, true)},
        {"permissão revogada", permitted.toStruct(), gateUser(QStringLiteral("u1"), true, false)},
        {"usuário desconhecido", permitted.toStruct(), std::nullopt},
    };
    for (const PromptCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Reader and prompter outlive each row. Without this reset, the user stored for the
        // revoked row would still be there when the unknown user is checked.
        reader.users.clear();
        if (c.stored) reader.users[c.stored->id] = *c.stored;
        prompter.modals = 0;
        // A nullopt answer is a modal that ends without a user, which must turn into Denied.
        prompter.answers = {std::nullopt};
        auto g = gate(c.reached, options());
        test::runTask(g->checkAccess());
        EXPECT_EQ(prompter.modals, 1);
        EXPECT_EQ(g->status(), ProtectedGate::Status::Denied);
    }
}

TEST_F(ProtectedGateTest, afterAModalPasswordTheContentIsBuiltWithWhoTypedIt) {
    const UsuarioPdvEntity gerente = gateUser(QStringLiteral("g1"), true, true);
    prompter.answers = {gerente};
    QString modalSuccess;
    ProtectedOptions o = options();
    // Captures a local by reference, which holds because runTask finishes the check before the
    // test returns.
    o.onModalSuccess = [&modalSuccess](UsuarioPdvEntity u) -> QCoro::Task<> {
        modalSuccess = u.id;
        co_return;
    };
    // u2 lacks the right and is not in the store either, so the check has to reach the modal.
    auto g = gate(gateUser(QStringLiteral("u2"), true, false).toStruct(), std::move(o));
    test::runTask(g->checkAccess());
    EXPECT_EQ(g->status(), ProtectedGate::Status::Authorized);
    EXPECT_EQ(modalSuccess, QStringLiteral("g1"));
    ASSERT_TRUE(g->currentUser().has_value());
    EXPECT_EQ(g->currentUser()->id(), QStringLiteral("g1"));
    // The modal's answer carried "senha-g1", yet the user exposed to the content must come without
    // a password.
    EXPECT_FALSE(g->currentUser()->hasPassword());
}

TEST_F(ProtectedGateTest, pageModeHandsThePromptToThePasswordPage) {
    ProtectedOptions withSuccess = options(ProtectedRenderType::page);
    QString pageSuccess;
    withSuccess.onPageSuccess = [&pageSuccess](UsuarioPdvEntity u, QObject *) -> QCoro::Task<> {
        pageSuccess = u.id;
        co_return;
    };
    auto g = gate(std::nullopt, std::move(withSuccess));
    test::runTask(g->checkAccess());
    EXPECT_EQ(prompter.pages, 1);
    EXPECT_EQ(prompter.modals, 0);
    EXPECT_TRUE(prompter.lastRenderer.authorizeByPassword);
    // Handing over to the page does not decide anything: the gate keeps Checking, and the success
    // callback runs later, when the page reports a user.
    EXPECT_EQ(g->status(), ProtectedGate::Status::Checking);
    test::runTask(prompter.pageSuccess(gateUser(QStringLiteral("g2"), true, true), nullptr));
    EXPECT_EQ(pageSuccess, QStringLiteral("g2"));

    // Without a success action the ring stays and nothing opens.
    auto silent = gate(std::nullopt, options(ProtectedRenderType::page));
    test::runTask(silent->checkAccess());
    // Still 1 from the first gate, so the second one did not open a page.
    EXPECT_EQ(prompter.pages, 1);
    EXPECT_EQ(silent->status(), ProtectedGate::Status::Checking);
}

TEST_F(ProtectedGateTest, onlyAnotherUserChecksAgain) {
    reader.users[QStringLiteral("u1")] = gateUser(QStringLiteral("u1"), true, true);
    auto g = gate(gateUser(QStringLiteral("u1"), true, true).toStruct(), options());
    // start only sets the check going; its result is visible once the events have been drained.
    g->start();
    test::drainEvents();
    EXPECT_EQ(g->status(), ProtectedGate::Status::Authorized);

    g->setCurrentUser(gateUser(QStringLiteral("u1"), true, true).toStruct());   // equal by value
    test::drainEvents();
    EXPECT_EQ(reader.reads.size(), 1);
    EXPECT_EQ(g->status(), ProtectedGate::Status::Authorized);

    prompter.answers = {std::nullopt};
    g->setCurrentUser(gateUser(QStringLiteral("u3"), true, true).toStruct());
    // The old Authorized must be gone at once, before any event runs, or the content would stay
    // open to the new user during the check.
    EXPECT_EQ(g->status(), ProtectedGate::Status::Checking);
    test::drainEvents();
    // u3 is not stored, so the second read finds nobody and the queued nullopt ends in Denied.
    EXPECT_EQ(reader.reads.size(), 2);
    EXPECT_EQ(g->status(), ProtectedGate::Status::Denied);
}

TEST(QmlPasswordPrompter, thePasswordPageGetsTheCallbacksThatExist) {
    QQmlEngine engine;
    AppRouter appRouter;
    test::FakeRouter router;
    appRouter.init(&router);
    QmlPasswordPrompter prompter(engine, appRouter);
    // The second callback is left empty, so the route gets two extras and no onCancel key.
    PasswordInputRenderer renderer{[](QString) -> QCoro::Task<UsuarioPdvEntity> { co_return UsuarioPdvEntity{}; }, {}};
    prompter.renderPage(renderer, [](UsuarioPdvEntity, QObject *) -> QCoro::Task<> { co_return; });
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("PinPass"));
    EXPECT_TRUE(router.replaced[0].query.isEmpty());
    const NavigationExtra &extra = router.replaced[0].extra;
    EXPECT_EQ(extra.size(), 2u);
    // The pointer form of any_cast gives nullptr unless the stored type matches exactly, so this
    // also fails if a bare lambda was stored instead of the declared callback type.
    EXPECT_NE(std::any_cast<PinPassOnSuccess>(&extra.at(QStringLiteral("onSuccess"))), nullptr);
    EXPECT_NE(std::any_cast<AuthorizeByPassword>(&extra.at(QStringLiteral("authorizeByPassword"))), nullptr);
    EXPECT_EQ(extra.count(QStringLiteral("onCancel")), 0u);
}

} // namespace
} // namespace pdv
