/*
 * Exercises the complement-group list page as a model, with no window. Each test opens it through
 * the fixture, which builds the model, attaches an item-model tester, starts it and drains the
 * event queue so that the gate and the first load finish before anything is checked. The tests
 * then call the page's actions and read the outcome from the rows and from the fakes for router,
 * notifier, prompter and clock. Those fakes belong to the fixture and keep recording across models
 * opened in the same test. The last test covers the shared text-cutting helper.
 */
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastro_grupo_complementos_model.h"
#include "ui/gate/protected_gate.h"
#include "unit/pages/cadastros/grupo_complementos_fixture.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::kGarcom;
using test::kGerente;
using test::usuarioStruct;

// Decodes a user back from the serialized text of a navigation parameter, so the tests compare ids
// rather than raw strings.
std::optional<UsuarioPdvEntityStruct> userOf(const Router::QueryParameters &query, const QString &name) {
    return deserializeParam<UsuarioPdvEntityStruct>(query.value(name));
}

class CadastroGrupoComplementosTest : public test::GrupoComplementosScreens {
protected:
    // The model tester is attached before start(), so the row changes of the first load are
    // watched too. Warning mode logs a broken model rule instead of aborting. Draining the events
    // afterwards lets the access check and the load complete, so callers see a settled page.
    std::unique_ptr<CadastroGrupoComplementosModel> open(CadastroListParams params) {
        auto model = std::make_unique<CadastroGrupoComplementosModel>(router, services, std::move(params));
        tester = std::make_unique<QAbstractItemModelTester>(model->gruposModel(),
                                                             QAbstractItemModelTester::FailureReportingMode::Warning);
        model->start();
        test::drainEvents();
        return model;
    }
    // The waiter is the user received and the manager the responsible one, so the gate passes
    // without a password. hasNewItem only decides whether the page expects a second, delayed load.
    std::unique_ptr<CadastroGrupoComplementosModel> openAsGerente(bool hasNewItem = false) {
        return open({hasNewItem, usuarioStruct(kGarcom, false), usuarioStruct(kGerente, true)});
    }

    // Replaced at each open(), so when a test holds two models only the latest is still being
    // checked.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Each case gives the users received, the answers the prompter will type in order, the number of
// modals expected and the user the page must end up with. The wrong password followed by the right
// one counts as one modal, because the retry happens inside it.
TEST_F(CadastroGrupoComplementosTest, accessComesFromTheResponsibleUserOrAPasswordAndLoadsOnce) {
    const struct {
        const char *name;
        CadastroListParams params;
        std::deque<std::optional<QString>> passwords;
        int modals;
        QString pageUser;
    } cases[] = {
        {"the user who was let in before passes", {false, usuarioStruct(kGarcom, false), usuarioStruct(kGerente, true)},
         {}, 0, kGerente},
        {"without usuarioPdvAcesso the logged-in user is the responsible one", {false, usuarioStruct(kGerente, true), {}},
         {}, 0, kGerente},
        {"a user without the permission types a manager's password after a wrong one",
         {false, usuarioStruct(kGarcom, false), {}}, {QStringLiteral("0000"), QStringLiteral("1234")}, 1, kGerente},
        // The profile in the struct is not trusted: the gate reads the user again, and an empty id never passes.
        {"an empty id is asked for a password", {false, usuarioStruct(QString(), true), {}}, {QStringLiteral("1234")},
         1, kGerente},
    };
    // The cases share one fixture, so the modal count, the queued answers and the recorded
    // navigations are reset before each page is opened.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        prompter.modals = 0;
        prompter.passwords = k.passwords;
        router.replaced.clear();
        const auto model = open(k.params);
        EXPECT_EQ(prompter.modals, k.modals);
        EXPECT_EQ(model->frame()->gate()->status(), ProtectedGate::Status::Authorized);
        EXPECT_EQ(nomes(*model), (QStringList{QStringLiteral("Adicionais da casa para pizzas"),
                                              QStringLiteral("Bordas"), QStringLiteral("Extras")}));
        ASSERT_TRUE(model->frame()->pageUser().has_value());
        EXPECT_EQ(model->frame()->pageUser()->id(), k.pageUser);
        // The page's user must not carry a password, since it is passed on to the next page.
        EXPECT_FALSE(model->frame()->pageUser()->hasPassword());
        // The page's user goes on as usuarioPdvAcesso; usuarioPdv stays as received.
        QCoro::Task<> opening = model->novoAsync();
        test::runTask(std::move(opening));
        test::drainEvents();
        ASSERT_EQ(router.replaced.size(), 1u);
        EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastrarNovoGrupoComplementos"));
        EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("isEditing")), QStringLiteral("false"));
        EXPECT_EQ(userOf(router.replaced[0].query, QStringLiteral("usuarioPdvAcesso"))->id(), k.pageUser);
        // open() received a copy of the parameters, so the case still holds the user as it was
        // passed in.
        EXPECT_EQ(userOf(router.replaced[0].query, QStringLiteral("usuarioPdv"))->id(), k.params.usuarioPdv->id());
        // Looks at the raw serialized text, so the manager's password would be found under
        // whatever key it was written.
        EXPECT_FALSE(router.replaced[0].query.value(QStringLiteral("usuarioPdvAcesso")).contains(QStringLiteral("1234")));
    }
}

// A nullopt answer stands for closing the password modal. Nobody was authorized, so the waiter
// goes back to the menu in both roles, and the group list stays empty.
TEST_F(CadastroGrupoComplementosTest, cancellingThePasswordLeadsToCadastrosAndLoadsNothing) {
    prompter.passwords = {std::nullopt};
    const auto model = open({false, usuarioStruct(kGarcom, false), {}});
    EXPECT_EQ(model->frame()->gate()->status(), ProtectedGate::Status::Denied);
    EXPECT_TRUE(model->grupos().empty());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Cadastros"));
    EXPECT_EQ(userOf(router.replaced[0].query, QStringLiteral("usuarioPdv"))->id(), kGarcom);
    EXPECT_EQ(userOf(router.replaced[0].query, QStringLiteral("usuarioPdvAcesso"))->id(), kGarcom);
}

// Follows the row count through the delayed load: 3 at opening, still 3 at 999 ms although gc4 is
// already stored, and 4 at 1000 ms.
TEST_F(CadastroGrupoComplementosTest, afterASaveItLoadsOnceMoreOneSecondLaterAndNeverAgain) {
    const auto model = openAsGerente(true);
    EXPECT_EQ(model->grupos().size(), 3u);
    // The group the form just created arrives through the sync meanwhile.
    test::putGrupoComplementos(c(), {QStringLiteral("gc4"), QStringLiteral("Molhos")});
    time.advance(999ms);
    EXPECT_EQ(model->grupos().size(), 3u);
    time.advance(1ms);
    EXPECT_EQ(model->grupos().size(), 4u);
    test::putGrupoComplementos(c(), {QStringLiteral("gc5"), QStringLiteral("Queijos")});
    // A second start() must not schedule another load: gc5 is stored, yet five seconds later the
    // page still shows 4 groups.
    model->start();
    time.advance(5s);
    test::drainEvents();
    EXPECT_EQ(model->grupos().size(), 4u);

    // Without a new item there is only the opening load. It finds gc1 to gc5, and gc6, stored
    // afterwards, stays out however long the clock runs.
    const auto semNovo = openAsGerente(false);
    test::putGrupoComplementos(c(), {QStringLiteral("gc6"), QStringLiteral("Caldas")});
    time.advance(5s);
    EXPECT_EQ(semNovo->grupos().size(), 5u);
}

TEST_F(CadastroGrupoComplementosTest, rowsCountsAndTheEmptyList) {
    const auto model = openAsGerente();
    EXPECT_EQ(model->quantidadeTexto(), QStringLiteral("3"));
    EXPECT_FALSE(model->vazia());
    const QAbstractItemModel &rows = *model->gruposModel();
    // Looks the role up by name, as a QML delegate does. A name the model does not publish would
    // give 0, which is Qt::DisplayRole.
    const auto role = [&](int row, const char *name) {
        const int r = rows.roleNames().key(name);
        return rows.data(rows.index(row, 0), r);
    };
    // The name is cut to 18 characters plus the ellipsis: "Adicionais da casa" is exactly 18 long.
    EXPECT_EQ(role(0, "nome").toString(), QStringLiteral("Adicionais da casa…"));
    EXPECT_EQ(role(1, "nome").toString(), QStringLiteral("Bordas"));
    // The count includes inactive complements: this group shows 2 here, but holds only 1 once the
    // × has left the active ones.
    EXPECT_EQ(role(0, "quantidade").toString(), QStringLiteral("2"));
    EXPECT_TRUE(role(0, "obrigatorio").toBool());
    EXPECT_EQ(role(0, "corIcone").value<QColor>(), QColor(QStringLiteral("#003366")));

    // The links are deleted before the groups, so no link is left pointing at a missing group.
    c().execute(QStringLiteral("DELETE FROM complemento_grupo_complementos_map"));
    c().execute(QStringLiteral("DELETE FROM grupo_complementos"));
    model->atualizar();
    test::drainEvents();
    EXPECT_TRUE(model->vazia());
    EXPECT_EQ(model->quantidadeTexto(), QStringLiteral("0"));
}

// Every keystroke restarts the half-second wait. "bor" would run at 500 ms, but "BORD" arrives at
// 499 ms and moves the search to 999 ms, so the rows change only on the last 1 ms step. The
// upper-case text also shows that case is ignored.
TEST_F(CadastroGrupoComplementosTest, searchWaitsHalfASecondClearShowsWhatASaleCanUseRefreshShowsAll) {
    const auto model = openAsGerente();
    model->pesquisar(QStringLiteral("bor"));
    time.advance(499ms);
    EXPECT_EQ(model->grupos().size(), 3u);
    model->pesquisar(QStringLiteral("BORD"));
    time.advance(499ms);
    EXPECT_EQ(model->grupos().size(), 3u);
    time.advance(1ms);
    EXPECT_EQ(nomes(*model), QStringList{QStringLiteral("Bordas")});

    // The × drops a search still waiting, and keeps only the active groups with their active complements.
    model->pesquisar(QStringLiteral("ext"));
    test::runTask(model->limparAsync());
    // Longer than the search delay: had "ext" survived the clear, it would have run by now and
    // left only "Extras".
    time.advance(1s);
    EXPECT_EQ(model->searchBarTextController()->text(), QString());
    EXPECT_EQ(nomes(*model), QStringList{QStringLiteral("Adicionais da casa para pizzas")});
    EXPECT_EQ(model->grupos()[0].complementos().size(), 1u);

    model->pesquisar(QStringLiteral("bordas"));
    time.advance(500ms);
    // Refreshing reloads all three groups but leaves the typed text in the bar, unlike the ×,
    // which empties it.
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(model->grupos().size(), 3u);
    EXPECT_EQ(model->searchBarTextController()->text(), QStringLiteral("bordas"));
}

TEST_F(CadastroGrupoComplementosTest, aFailedLoadIsShownAndKeepsTheRowsShown) {
    const auto model = openAsGerente();
    // Removing the link table makes the next load fail after a good one, so there are rows on
    // screen to preserve.
    c().execute(QStringLiteral("DROP TABLE complemento_grupo_complementos_map"));
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(model->grupos().size(), 3u);
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar a lista | ")));
    // Something must follow the prefix, so the sheet carries the cause and not just the title.
    EXPECT_GT(notifier.sheets[0].size(), QStringLiteral("Erro ao carregar a lista | ").size());
    EXPECT_EQ(notifier.kinds[0], schema::TiposDeNotificacao::error);
}

// Both ways into the form, new and existing, check the connection first, and each refused attempt
// shows its own sheet.
TEST_F(CadastroGrupoComplementosTest, theFormOpensOnlyOnlineWithTheGroupAsLoaded) {
    const auto model = openAsGerente();
    online = false;
    test::runTask(model->novoAsync());
    test::runTask(model->abrirGrupoAsync(1));
    test::drainEvents();
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_EQ(notifier.sheets, (QStringList{QStringLiteral("Erro de conexão | Verifique a conexão do aparelho."),
                                            QStringLiteral("Erro de conexão | Verifique a conexão do aparelho.")}));
    EXPECT_EQ(notifier.heights[0], 130.0);
    // The opening flag must be released after a refusal, or the page would stay marked as opening;
    // the same row is opened successfully just below.
    EXPECT_FALSE(model->frame()->abrindo());

    online = true;
    test::runTask(model->abrirGrupoAsync(1));
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    const Router::QueryParameters &query = router.replaced[0].query;
    EXPECT_EQ(query.value(QStringLiteral("isEditing")), QStringLiteral("true"));
    // Row 1 is "Bordas", gc2. The whole group travels in the parameter, complements included.
    const auto grupo = deserializeParam<GrupoComplementosEntityStruct>(query.value(QStringLiteral("fromEditing")));
    ASSERT_TRUE(grupo.has_value());
    EXPECT_EQ(grupo->id(), QStringLiteral("gc2"));
    ASSERT_EQ(grupo->complementos().size(), 1u);
    EXPECT_EQ(grupo->complementos()[0].id(), QStringLiteral("c2"));
}

// Leaving by the back action keeps the two users apart: the waiter as received and the manager as
// the one with access.
TEST_F(CadastroGrupoComplementosTest, backGoesToCadastrosAsThePagesUser) {
    const auto model = openAsGerente();
    model->voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Cadastros"));
    EXPECT_EQ(userOf(router.replaced[0].query, QStringLiteral("usuarioPdv"))->id(), kGarcom);
    EXPECT_EQ(userOf(router.replaced[0].query, QStringLiteral("usuarioPdvAcesso"))->id(), kGerente);
}

// A text of exactly 18 characters stays whole, and one of 19 loses its last and gains the
// ellipsis. The strawberry is one character but two UTF-16 units, so "Açaí 🍓" counts as 6; cutting
// at 6 units would split it in half.
TEST(CadastroTexts, cutsCountCharactersNotUnits) {
    EXPECT_EQ(cutWithEllipsis(QStringLiteral("123456789012345678"), 18), QStringLiteral("123456789012345678"));
    EXPECT_EQ(cutWithEllipsis(QStringLiteral("1234567890123456789"), 18), QStringLiteral("123456789012345678…"));
    EXPECT_EQ(cutWithEllipsis(QStringLiteral("Açaí 🍓 com granola"), 6), QStringLiteral("Açaí 🍓…"));
}

} // namespace
} // namespace pdv
