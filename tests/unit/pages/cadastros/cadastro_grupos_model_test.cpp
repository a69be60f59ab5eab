/*
 * Exercises the product-group list page as a model, with no window. Each test opens the page
 * through the fixture, waits for the gate and the first load, then calls its actions and reads the
 * rows, the recorded navigations and the error sheets. Searches here take effect as soon as the
 * events are drained, with no clock advance, while the reload after a save does need the fake
 * clock. The router's record grows across pages opened in one test, so later checks index into it.
 */
#include "app_kit/custom_functions.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "pages/cadastros/cadastrar/grupos/cadastro_grupos_model.h"
#include "ui/gate/protected_gate.h"
#include "unit/pages/cadastros/grupos_produtos_fixture.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::kGarcom;
using test::kGerente;
using test::usuarioStruct;

// Decodes the user carried by a navigation parameter, so the tests can compare ids.
std::optional<UsuarioPdvEntityStruct> usuarioDe(const Router::QueryParameters &query, const QString &name) {
    return deserializeParam<UsuarioPdvEntityStruct>(query.value(name));
}

class CadastroGruposTest : public test::GruposProdutosScreens {
protected:
    // Attaches the model tester before start(), so the first load is checked as well, and drains
    // the events so the caller receives a page whose access check and load are done.
    std::unique_ptr<CadastroGruposModel> open(CadastroListParams params) {
        auto model = std::make_unique<CadastroGruposModel>(router, services, std::move(params));
        tester = std::make_unique<QAbstractItemModelTester>(model->gruposModel(),
                                                             QAbstractItemModelTester::FailureReportingMode::Warning);
        model->start();
        test::drainEvents();
        return model;
    }
    // With the manager as the responsible user the gate needs no password; the waiter stays the
    // user received.
    std::unique_ptr<CadastroGruposModel> openAsGerente(bool hasNewItem = false) {
        return open({hasNewItem, usuarioStruct(kGarcom, false), usuarioStruct(kGerente, true)});
    }

    // Watches only the model opened last, since each open() replaces it.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The full list in ascending ordem, inactive groups included. It is what the page shows at
// opening, after a clear and after a refresh.
const QStringList kTodosPorOrdem{QStringLiteral("Pizzas tradicionais da casa"), QStringLiteral("Antigos 100%"),
                                 QStringLiteral("Bebidas"), QStringLiteral("Doces")};

TEST_F(CadastroGruposTest, rowsComeByOrdemInactiveTooWithTheirBadgeNameAndOrdem) {
    const auto model = openAsGerente();
    EXPECT_EQ(nomesGrupos(*model), kTodosPorOrdem);
    EXPECT_EQ(model->quantidadeTexto(), QStringLiteral("4"));
    const QAbstractItemModel &rows = *model->gruposModel();
    // Reads a cell by role name, as a QML delegate does, so the published names are tested along
    // with the values.
    const auto role = [&](int row, const char *name) { return rows.data(rows.index(row, 0), rows.roleNames().key(name)); };
    const struct {
        int row;
        QString nome;
        QString ordem;
        QString iconName;
        QColor cor;
    } cases[] = {
        // Cut to 16 characters, nothing appended.
        {0, QStringLiteral("Pizzas tradicion"), QStringLiteral("1"), QStringLiteral("pizza"), QColor(0xE5, 0x39, 0x35)},
        // An empty icon name, which the icon control draws as its neutral group glyph.
        {1, QStringLiteral("Antigos 100%"), QStringLiteral("2"), QString(), QColor(0x43, 0xA0, 0x47)},
        {2, QStringLiteral("Bebidas"), QStringLiteral("3"), QStringLiteral("glassCocktail"), QColor(0x1E, 0x88, 0xE5)},
        // The ordem cut to its first 6 characters.
        {3, QStringLiteral("Doces"), QStringLiteral("123456"), QStringLiteral("nao-existe"), QColor(0xFB, 0x8C, 0x00)},
    };
    // Each row is checked by position, so these cases depend on the order asserted above. "Pizzas
    // tradicionais da casa" becomes "Pizzas tradicion", 16 characters with the space, and the last
    // group's ordem shows as "123456".
    for (const auto &k : cases) {
        SCOPED_TRACE(k.row);
        EXPECT_EQ(role(k.row, "nome").toString(), k.nome);
        EXPECT_EQ(role(k.row, "ordem").toString(), k.ordem);
        EXPECT_EQ(role(k.row, "iconName").toString(), k.iconName);
        EXPECT_EQ(role(k.row, "corIcone").value<QColor>(), k.cor);
        EXPECT_EQ(role(k.row, "corDisco").value<QColor>(), applyWhiteMask(k.cor));
        // Comparing with applyWhiteMask alone would also pass if the mask changed nothing; this
        // makes sure the disc really differs from the icon's colour.
        EXPECT_NE(role(k.row, "corDisco").value<QColor>(), k.cor);
    }

    c().execute(QStringLiteral("DELETE FROM grupo_produtos"));
    model->atualizar();
    test::drainEvents();
    EXPECT_TRUE(model->grupos().empty());
    EXPECT_EQ(model->quantidadeTexto(), QStringLiteral("0"));
    // An empty table is a valid result, so the page shows 0 without an error sheet.
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

// No clock step is needed between typing and checking, because this list has no search delay.
// "BEB" finds "Bebidas", so case is ignored.
TEST_F(CadastroGruposTest, searchRunsOnEachChangeClearAndRefreshListEveryGroup) {
    const auto model = openAsGerente();
    model->pesquisar(QStringLiteral("BEB"));
    test::drainEvents();
    EXPECT_EQ(nomesGrupos(*model), QStringList{QStringLiteral("Bebidas")});
    // "%" is a character like any other, not a wildcard.
    model->pesquisar(QStringLiteral("%"));
    test::drainEvents();
    // As a wildcard, "%" would have matched all four groups; as plain text it is found in one name
    // only.
    EXPECT_EQ(nomesGrupos(*model), QStringList{QStringLiteral("Antigos 100%")});

    // Clearing empties the text and lists everything.
    model->limpar();
    test::drainEvents();
    EXPECT_EQ(model->textController()->text(), QString());
    EXPECT_EQ(nomesGrupos(*model), kTodosPorOrdem);

    model->pesquisar(QStringLiteral("doc"));
    test::drainEvents();
    EXPECT_EQ(nomesGrupos(*model), QStringList{QStringLiteral("Doces")});
    // Refreshing lists everything too, but leaves "doc" in the bar, so the text and the rows no
    // longer correspond.
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(nomesGrupos(*model), kTodosPorOrdem);
    EXPECT_EQ(model->textController()->text(), QStringLiteral("doc"));
}

// The group saved meanwhile appears at 1000 ms and not at 999 ms, taking the count from 4 to 5.
// The second start() brings no further load, so "Porções" stays out even after five more seconds.
TEST_F(CadastroGruposTest, afterASaveItLoadsOnceMoreOneSecondLater) {
    const auto model = openAsGerente(true);
    EXPECT_EQ(model->grupos().size(), 4u);
    test::putGrupoProdutos(c(), {.id = QStringLiteral("gp-novo"), .nome = QStringLiteral("Lanches"), .ordem = 9});
    time.advance(999ms);
    EXPECT_EQ(model->grupos().size(), 4u);
    time.advance(1ms);
    EXPECT_EQ(model->grupos().size(), 5u);
    test::putGrupoProdutos(c(), {.id = QStringLiteral("gp-outro"), .nome = QStringLiteral("Porções"), .ordem = 10});
    model->start();
    time.advance(5s);
    test::drainEvents();
    EXPECT_EQ(model->grupos().size(), 5u);
}

TEST_F(CadastroGruposTest, aFailedLoadIsShownAndKeepsTheRowsShown) {
    const auto model = openAsGerente();
    // The table is dropped after a good load, and a search is what runs into the failure. The four
    // rows must survive, and the sheet must say more than its prefix.
    c().execute(QStringLiteral("DROP TABLE grupo_produtos"));
    model->pesquisar(QStringLiteral("b"));
    test::drainEvents();
    EXPECT_EQ(model->grupos().size(), 4u);
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar a lista | ")));
    EXPECT_GT(notifier.sheets[0].size(), QStringLiteral("Erro ao carregar a lista | ").size());
}

// The connection stays off for the whole test, so both navigations and the absence of any sheet
// show that the list does not depend on it.
TEST_F(CadastroGruposTest, novoAndRowsOpenTheFormWithoutAskingForTheConnection) {
    const auto model = openAsGerente();
    // The form checks the connection when it saves; the list never does.
    online = false;
    test::runTask(model->novoAsync());
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    const test::FakeRouter::Navigation &novo = router.replaced[0];
    EXPECT_EQ(novo.name, QStringLiteral("CadastrarNovoGrupo"));
    EXPECT_EQ(novo.query.value(QStringLiteral("isEditing")), QStringLiteral("false"));
    // A new group has no record to edit, so the parameter is left out altogether.
    EXPECT_FALSE(novo.query.contains(QStringLiteral("fromEditing")));
    EXPECT_EQ(usuarioDe(novo.query, QStringLiteral("usuarioPdv"))->id(), kGarcom);
    EXPECT_EQ(usuarioDe(novo.query, QStringLiteral("usuarioPdvAcesso"))->id(), kGerente);
    // Only the new form slides in, from right to left in 300 ms; opening an existing row sends no
    // transition.
    ASSERT_TRUE(novo.transition.has_value());
    EXPECT_TRUE(novo.transition->hasTransition);
    EXPECT_EQ(novo.transition->transitionType, TransitionType::RightToLeft);
    EXPECT_EQ(novo.transition->duration, 300ms);

    const auto segunda = openAsGerente();
    test::runTask(segunda->abrirGrupoAsync(3));
    test::drainEvents();
    // The first page's navigation is still on record, so the row's navigation is the second entry.
    ASSERT_EQ(router.replaced.size(), 2u);
    const test::FakeRouter::Navigation &linha = router.replaced[1];
    EXPECT_EQ(linha.query.value(QStringLiteral("isEditing")), QStringLiteral("true"));
    EXPECT_FALSE(linha.transition.has_value());
    const auto grupo = deserializeParam<GrupoProdutoEntityStruct>(linha.query.value(QStringLiteral("fromEditing")));
    ASSERT_TRUE(grupo.has_value());
    // Row 3 is the last by ordem, "Doces". The icon name arrives as stored even though it is not a
    // known icon.
    EXPECT_EQ(grupo->id(), QStringLiteral("gp-doces"));
    EXPECT_EQ(grupo->iconName(), QStringLiteral("nao-existe"));
    ASSERT_TRUE(grupo->cor().has_value());
    // The colour survives the trip through the parameter with full opacity: 255 for alpha and the
    // same red, green and blue as the row.
    EXPECT_EQ(*grupo->cor(), ArgbColor::fromArgb(255, 0xFB, 0x8C, 0x00));
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

// The user received has a profile that would grant access but an empty id, so the gate still asks.
// Cancelling the single modal leaves the list empty and returns to the menu.
TEST_F(CadastroGruposTest, withoutThePermissionThePasswordIsAskedAndCancellingLeadsToCadastros) {
    prompter.passwords = {std::nullopt};
    const auto model = open({false, usuarioStruct(QString(), true), {}});
    EXPECT_EQ(prompter.modals, 1);
    EXPECT_TRUE(model->grupos().empty());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Cadastros"));
}

} // namespace
} // namespace pdv
