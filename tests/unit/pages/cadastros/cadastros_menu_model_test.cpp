/*
 * Drives the registry menu model without a window, over the fixture's database, notifier and
 * router. Each test opens a model, calls start() where it needs the counts, drains the event loop
 * and only then reads the tiles, the sheets or the recorded navigations. Position ties everything
 * together: the index given to abrir is also the index of the tile's title, count and route in the
 * expected lists. Rows are changed straight through c(), before or after start(), to pin down when
 * the model reads them.
 */
#include "pages/geral/cadastros/cadastros_model.h"
#include "unit/pages/cadastros/cadastro_lists_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::kAdmin;
using test::kGarcom;

class CadastrosMenuTest : public test::CadastroListsScreens {
protected:
    std::unique_ptr<CadastrosModel> open(UsuarioAcessoParams params = {}) {
        return std::make_unique<CadastrosModel>(router, services, std::move(params));
    }
    // Returns the counts as the text each tile exposes, in tile order, so the starting zero, the
    // dash of a failure and the digits can be compared as they are shown.
    static QStringList contagens(const CadastrosModel &model) {
        QStringList out;
        for (const QVariant &tile : model.tiles()) out << tile.toMap().value(QStringLiteral("contagem")).toString();
        return out;
    }
};

TEST_F(CadastrosMenuTest, tilesShowZeroUntilCountedThenEveryRowOfEachRegistryInPlainDigits) {
    // Inactive rows count too; more than a thousand shows without a thousands separator.
    for (int i = 0; i < 1234; ++i) {
        // Even values of i are active, so 617 of the 1234 rows are inactive; a count that skipped
        // them would show 617.
        test::putGrupoProdutos(c(), {.id = QStringLiteral("gp%1").arg(i), .nome = QStringLiteral("G"), .ordem = i,
                                     .ativo = i % 2 == 0});
    }
    const auto model = open();
    const QStringList titulos{QStringLiteral("Usuários"),          QStringLiteral("Produtos"),
                              QStringLiteral("Grupos de Produtos"), QStringLiteral("Clientes"),
                              QStringLiteral("Grupo de Complementos"), QStringLiteral("Complementos")};
    QStringList vistos;
    for (const QVariant &tile : model->tiles()) vistos << tile.toMap().value(QStringLiteral("titulo")).toString();
    EXPECT_EQ(vistos, titulos);
    // Nothing has been counted before start(), so all six tiles still hold their starting zero.
    EXPECT_EQ(contagens(*model), QStringList(6, QStringLiteral("0")));

    model->start();
    test::drainEvents();
    EXPECT_EQ(contagens(*model), (QStringList{QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("1234"),
                                              QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_TRUE(notifier.sheets.isEmpty());

    // Counted once per visit.
    c().execute(QStringLiteral("DELETE FROM cliente"));
    // The clients are gone by now, so a second count would turn tile 3 into 0. It stays at 3
    // because start() does not count again on the same model.
    model->start();
    test::drainEvents();
    EXPECT_EQ(contagens(*model)[3], QStringLiteral("3"));
}

TEST_F(CadastrosMenuTest, aFailedCountShowsADashOnEveryTileAndSaysWhy) {
    // Breaks one of the six counts. The expected result is a dash on all six tiles and a single
    // sheet, so counts that did work are not shown beside a failed one.
    c().execute(QStringLiteral("DROP TABLE cliente"));
    const auto model = open();
    model->start();
    test::drainEvents();
    EXPECT_EQ(contagens(*model), QStringList(6, QStringLiteral("-")));
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao contar os cadastros | ")));
    // The text must go on past the fixed prefix, which means that the cause of the failure is part
    // of the sheet.
    EXPECT_GT(notifier.sheets[0].size(), QStringLiteral("Erro ao contar os cadastros | ").size());
    // The menu still leads on.
    model->abrir(3);
    test::drainEvents();
    EXPECT_EQ(router.replaced.size(), 1u);
}

TEST_F(CadastrosMenuTest, aTileReplacesTheMenuWithItsListHandingTheUsersOn) {
    // The fallback goes one way: without usuarioPdvAcesso the list receives usuarioPdv in both
    // parameters, while a missing usuarioPdv stays missing even when usuarioPdvAcesso is there.
    const struct {
        const char *caso;
        OptionalUsuario usuarioPdv;
        OptionalUsuario usuarioPdvAcesso;
        std::optional<QString> esperadoPdv;
        std::optional<QString> esperadoAcesso;
    } cases[] = {
        {"both", comoParametro(kGarcom), comoParametro(kAdmin), kGarcom, kAdmin},
        {"only usuarioPdv", comoParametro(kGarcom), std::nullopt, kGarcom, kGarcom},
        {"only usuarioPdvAcesso", std::nullopt, comoParametro(kAdmin), std::nullopt, kAdmin},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    const QStringList rotas{QStringLiteral("CadastroUsuarios"),  QStringLiteral("CadastroProdutos"),
                            QStringLiteral("CadastroGrupos"),    QStringLiteral("CadastroClientes"),
                            QStringLiteral("CadastroGrupoComplementos"), QStringLiteral("CadastroComplementos")};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        // The router is shared by the cases, so its record is emptied first; otherwise the index
        // would reach navigations of the case before.
        router.replaced.clear();
        const auto model = open({k.usuarioPdv, k.usuarioPdvAcesso});
        for (int tile = 0; tile < 6; ++tile) model->abrir(tile);
        test::drainEvents();
        ASSERT_EQ(router.replaced.size(), 6u);
        for (int tile = 0; tile < 6; ++tile) {
            const test::FakeRouter::Navigation &n = router.replaced[size_t(tile)];
            EXPECT_EQ(n.name, rotas[tile]);
            EXPECT_FALSE(n.query.contains(QStringLiteral("hasNewItem")));
            const auto pdv = usuarioDe(n.query, QStringLiteral("usuarioPdv"));
            const auto acesso = usuarioDe(n.query, QStringLiteral("usuarioPdvAcesso"));
            // Comparing optionals keeps a parameter that was not sent apart from one sent with an
            // empty id.
            EXPECT_EQ(pdv ? std::optional<QString>(pdv->id()) : std::nullopt, k.esperadoPdv);
            EXPECT_EQ(acesso ? std::optional<QString>(acesso->id()) : std::nullopt, k.esperadoAcesso);
            ASSERT_TRUE(n.transition.has_value());
            EXPECT_TRUE(n.transition->hasTransition);
            EXPECT_EQ(n.transition->transitionType, TransitionType::RightToLeft);
            EXPECT_EQ(n.transition->duration, 300ms);
        }
    }
}

TEST_F(CadastrosMenuTest, backLeadsHomeAndTheIconButtonOnlyWritesItsLine) {
    const auto model = open({comoParametro(kGarcom), comoParametro(kAdmin)});
    testing::internal::CaptureStdout();
    model->iconePressionado();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "IconButton pressed ...\n");
    test::drainEvents();
    EXPECT_TRUE(router.replaced.empty());

    model->voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
    EXPECT_TRUE(router.replaced[0].query.isEmpty());
    // Going home carries no transition, unlike the tiles, which ask for a 300 ms slide.
    EXPECT_FALSE(router.replaced[0].transition.has_value());
}

} // namespace
} // namespace pdv
