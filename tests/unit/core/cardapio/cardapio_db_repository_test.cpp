/*
 * Exercises the menu read repository against a real database file filled row by row, and checks
 * which entities come back, in what order, and how many rows were left out. MenuDbFile supplies
 * the writing connection and the database handed to CardapioDbRepository. Each read returns a task
 * that runTask drives to its result, and small helpers flatten that result to strings so that a
 * table of cases can compare it in one line. The fixture serves the filter tests with one shared
 * menu, while tests that damage tables or rows build their own file. The last tests cover logging
 * of unreadable rows, database errors and the provider factories.
 */
#include "core/cardapio/repositories/cardapio_db_repository.h"

#include "core/cardapio/application/complemento_produto_data_provider.h"
#include "core/cardapio/application/grupo_complementos_data_provider.h"
#include "core/cardapio/application/grupo_produto_data_provider.h"
#include "core/cardapio/application/produto_data_provider.h"
#include "core/cardapio/factories/make_complemento_produto_data_provider.h"
#include "core/cardapio/factories/make_grupo_complementos_data_provider.h"
#include "core/cardapio/factories/make_grupo_produto_data_provider.h"
#include "core/cardapio/factories/make_produto_data_provider.h"
#include "core/shared/application/app_database_source.h"
#include "menu_rows.h"
#include "shared/errors/errors.h"
#include "shared/sql/sql_error.h"
#include "fakes/fixed_database_source.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace pdv::cardapio_repo_test {
namespace {

using test::runTask;

// Keeps the order and the repeats of the result, because the cases below check both: a product
// linked twice to a complement group must show up as two equal ids.
QStringList produtoIds(const std::vector<ProdutoEntity> &produtos) {
    QStringList ids;
    for (const auto &p : produtos) ids << p.id;
    return ids;
}

/// "Grupo[Complemento,Complemento]" per group, so one line shows groups, their order and their complements.
QStringList gruposText(const std::vector<GrupoComplementosEntity> &grupos) {
    QStringList out;
    for (const auto &g : grupos) {
        QStringList nomes;
        for (const auto &k : g.complementos) nomes << k.nome;
        // A group without complements gives an empty join and so prints as "Molhos[]", which tells
        // it apart from a group that is missing from the list.
        out << g.nome + u'[' + nomes.join(u',') + u']';
    }
    return out;
}

// A small menu: groups of products (one without products, one whose only product is inactive and
// deleted), products with and without EAN, one product whose group row is missing, complements and
// complement groups with their links.
class CardapioDbRepositoryTest : public ::testing::Test {
protected:
    // Rows go in through file's own connection after repo has already been built from the same
    // database, so reads see data written later. The values are chosen to collide with one
    // another; changing one name, ordem or link can alter the expected lists of several tests.
    CardapioDbRepositoryTest() {
        auto &c = file.c();
        test::putGrupoProdutos(c, {QStringLiteral("gp1"), QStringLiteral("Pizzas"), 2});
        // The trailing false makes this group inactive. Its ordem of 1 puts it before gp1, so the
        // order of insertion can't pass for the order by ordem, and its name holds a percent sign
        // for the search that must match it literally.
        test::putGrupoProdutos(c, {QStringLiteral("gp2"), QStringLiteral("Doces 100%"), 1, false});
        // No product points to gp3, so it is the one group that drops out when only groups with
        // products are asked for.
        test::putGrupoProdutos(c, {QStringLiteral("gp3"), QStringLiteral("Bebidas"), 3});
        test::putGrupoProdutos(c, {QStringLiteral("gp4"), QStringLiteral("Sucos"), 4});
        test::putProduto(c, {.id = QStringLiteral("p1"), .nome = QStringLiteral("Pizza Calabresa"),
                             .grupo = QStringLiteral("gp1"), .ordem = 3, .ean = QStringLiteral("7891000100103")});
        // Inactive in both flags and carrying a deletion date, yet still listed when no filter is
        // set. It is also the only product of gp2, which shows that such a product is enough for
        // its group to count as having products.
        test::putProduto(c, {.id = QStringLiteral("p2"), .nome = QStringLiteral("pizza doce"),
                             .grupo = QStringLiteral("gp2"), .ordem = 1, .ativo = false, .ativoLocal = false,
                             .permiteAlterarPreco = true, .dataExclusao = QStringLiteral("2026-03-01T00:00:00Z")});
        // The EAN 789 is also the beginning of p1's code, so an EAN filter that matched by part
        // would return both products instead of p3 alone.
        test::putProduto(c, {.id = QStringLiteral("p3"), .nome = QStringLiteral("Suco 50% laranja"),
                             .grupo = QStringLiteral("gp4"), .ordem = 2, .ean = QStringLiteral("789"),
                             .permiteAlterarPreco = false});
        // Active but not ativoLocal, so the two flags can be told apart: filtering on ativo keeps
        // p4, and adding ativoLocal drops it.
        test::putProduto(c, {.id = QStringLiteral("p4"), .nome = QStringLiteral("Suco_Uva"),
                             .grupo = QStringLiteral("gp4"), .ordem = 4, .ean = QStringLiteral("1234"),
                             .ativoLocal = false});
        // No row gp-sumido exists. With ordem 0 this product would head the unfiltered list if it
        // were let through, so its absence is plain to see.
        test::putProduto(c, {.id = QStringLiteral("p5"), .nome = QStringLiteral("Pizza órfã"),
                             .grupo = QStringLiteral("gp-sumido"), .ordem = 0});

        test::putComplemento(c, {QStringLiteral("c1"), QStringLiteral("Bacon")});
        // An inactive complement linked to two groups: gc1 keeps Bacon when only active ones are
        // wanted, while gc2 is left with nothing.
        test::putComplemento(c, {QStringLiteral("c2"), QStringLiteral("Azeitona"), false});
        test::putComplemento(c, {QStringLiteral("c3"), QStringLiteral("Cebola")});
        test::putComplemento(c, {QStringLiteral("c4"), QStringLiteral("Borda_Recheada")});
        test::putGrupoComplementos(c, {QStringLiteral("gc1"), QStringLiteral("Adicionais")});
        test::putGrupoComplementos(c, {QStringLiteral("gc2"), QStringLiteral("Bordas")});
        test::putGrupoComplementos(c, {QStringLiteral("gc3"), QStringLiteral("Molhos")});
        // An inactive group whose one complement, Cebola, is active. Asking for inactive groups
        // must still show Cebola, so the false value must not be applied to the complements as
        // well.
        test::putGrupoComplementos(c, {QStringLiteral("gc4"), QStringLiteral("Extras"), false});
        test::linkComplemento(c, QStringLiteral("c1"), QStringLiteral("gc1"));
        test::linkComplemento(c, QStringLiteral("c2"), QStringLiteral("gc1"));
        test::linkComplemento(c, QStringLiteral("c2"), QStringLiteral("gc2"));
        test::linkComplemento(c, QStringLiteral("c3"), QStringLiteral("gc4"));
        test::linkProduto(c, QStringLiteral("p1"), QStringLiteral("gc1"));
        // A second link between the same product and group. Reads that go through the links are
        // expected to repeat the entity, not to merge the two rows.
        test::linkProduto(c, QStringLiteral("p1"), QStringLiteral("gc1"), QStringLiteral("-bis"));
        test::linkProduto(c, QStringLiteral("p4"), QStringLiteral("gc1"));
        test::linkProduto(c, QStringLiteral("p1"), QStringLiteral("gc2"));
    }

    test::MenuDbFile file;
    // Must stay declared after file: members are initialised in the order of declaration, and this
    // initialiser calls file.db(). Destruction runs the other way, so the repository goes before
    // the database it reads.
    CardapioDbRepository repo{file.db()};
};

// Each case pairs a free-text search with field filters and lists the ids in the order expected.
// Without a complement group the order is by ordem, giving p2, p3, p1, p4 for 1, 2, 3, 4. With a
// complement group it is by name, so Pizza Calabresa comes twice and then Suco_Uva.
TEST_F(CardapioDbRepositoryTest, productFiltersAndSearches) {
    // Wraps the text in an optional so that a blank search, which is present but holds only
    // spaces, is a different input from nullopt. Both must end in the full list.
    const auto s = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    const struct {
        const char *name;
        // The underscore case shows why escaping matters: as a wildcard, "co_" would also match
        // the "co " in "Suco 50% laranja" and bring in p3 beside p4.
        std::optional<QString> search;
        ProdutoFilterOptions filter;
        QStringList expected;
    } cases[] = {
        {"everything by ordem; a product without its group row is left out (and counted)", std::nullopt, {},
         {"p2", "p3", "p1", "p4"}},
        {"a blank search is no search", s("   "), {}, {"p2", "p3", "p1", "p4"}},
        {"the name matches in any letter case", s("PIZZA"), {}, {"p2", "p1"}},
        {"the untrimmed text is matched", s(" doce"), {}, {"p2"}},
        {"a percent sign matches itself", s("50%"), {}, {"p3"}},
        {"an underscore matches itself", s("co_"), {}, {"p4"}},
        {"the EAN code matches by part", s("0001001"), {}, {"p1"}},
        {"the EAN filter matches only the whole code", std::nullopt, {.codigoEan = QStringLiteral("789")}, {"p3"}},
        {"an empty EAN filters nothing", std::nullopt, {.codigoEan = QString()}, {"p2", "p3", "p1", "p4"}},
        {"ativo", std::nullopt, {.ativo = true}, {"p3", "p1", "p4"}},
        {"inactive ones only", std::nullopt, {.ativo = false}, {"p2"}},
        {"ativoLocal", std::nullopt, {.ativoLocal = false}, {"p2", "p4"}},
        {"product group", std::nullopt, {.grupoProdutosId = QStringLiteral("gp4")}, {"p3", "p4"}},
        {"an empty product group filters nothing", s("suco"), {.grupoProdutosId = QString()}, {"p3", "p4"}},
        {"complement group: by name, a product linked twice comes twice", std::nullopt,
         {.grupoComplementosId = QStringLiteral("gc1")}, {"p1", "p1", "p4"}},
        {"complement group with the other filters", s("uva"),
         {.ativo = true, .grupoComplementosId = QStringLiteral("gc1")}, {"p4"}},
        {"a value that would break out of its quotes is only text", s("' OR '1'='1"), {}, {}},
        {"the scanned code, active here and in the registry", std::nullopt,
         {.ativo = true, .ativoLocal = true, .codigoEan = QStringLiteral("7891000100103")}, {"p1"}},
    };
    // The reads change nothing, so all cases share one fixture. The trace puts the case name into
    // a failure message, since every failure is reported from the same line.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(produtoIds(runTask(repo.findManyProdutos(k.search, k.filter))), k.expected);
    }
}

// Uses its own file because the fixture's names carry too few accents. Stored names and searched
// text differ in case, in accents or in both, and must still meet; the EAN is found by any run of
// its digits, so "0000045" finds the code that ends in it.
TEST(CardapioDbRepositorySearch, namesAreFoundIgnoringCaseAndAccentsAndTheEanByPart) {
    test::MenuDbFile file;
    auto &c = file.c();
    test::putGrupoProdutos(c, {QStringLiteral("g1"), QStringLiteral("Sobremesas")});
    test::putGrupoProdutos(c, {QStringLiteral("g2"), QStringLiteral("Cafés e Chás")});
    // The group name Sobremesas contains an "e" but this product's name does not. The search for
    // "e" must therefore leave it out, which shows that the product search doesn't look into the
    // name of the group.
    test::putProduto(c, {.id = QStringLiteral("acai"), .nome = QStringLiteral("Açaí 300 ml"), .grupo = QStringLiteral("g1"),
                         .ordem = 1, .ean = QStringLiteral("7891000000045")});
    test::putProduto(c, {.id = QStringLiteral("pao"), .nome = QStringLiteral("PÃO DE QUEIJO"), .grupo = QStringLiteral("g1"),
                         .ordem = 2});
    test::putProduto(c, {.id = QStringLiteral("cafe"), .nome = QStringLiteral("Café expresso"), .grupo = QStringLiteral("g2"),
                         .ordem = 3});
    // Two letters that behave differently: ü loses its accent and is found by a plain u, while ø
    // is only matched across letter case.
    test::putProduto(c, {.id = QStringLiteral("strudel"), .nome = QStringLiteral("Strüdel ødegaard"),
                         .grupo = QStringLiteral("g2"), .ordem = 4});
    test::putComplemento(c, {QStringLiteral("k1"), QStringLiteral("Limão")});
    test::putComplemento(c, {QStringLiteral("k2"), QStringLiteral("Gelo")});
    test::putGrupoComplementos(c, {QStringLiteral("gc1"), QStringLiteral("Preparação")});
    CardapioDbRepository repo(file.db());
    const struct {
        const char *search;
        QStringList expected;
    } produtos[] = {
        {"acai", {"acai"}},
        {"AÇAÍ", {"acai"}},
        {"aÇaÍ 3", {"acai"}},
        {"pão", {"pao"}},
        {"Pao De", {"pao"}},
        {"CAFE", {"cafe"}},
        {"café", {"cafe"}},
        // Outside the Latin-1 letters the general path folds: ü to u; ø has no accent to drop.
        {"STRUDEL", {"strudel"}},
        {"ØDEGAARD", {"strudel"}},
        {"0000045", {"acai"}},
        {"e", {"pao", "cafe", "strudel"}},
        {"açaí%", {}},
    };
    // The case with a percent sign after the name expects nothing: as a wildcard it would have
    // found the product, but as plain text no stored name contains it.
    for (const auto &k : produtos) {
        SCOPED_TRACE(k.search);
        EXPECT_EQ(produtoIds(runTask(repo.findManyProdutos(QString::fromUtf8(k.search), {}))), k.expected);
    }
    // Generic because the three lists checked below hold different entity types that share only
    // the nome field used here.
    const auto nomes = [](const auto &lista) {
        QStringList out;
        for (const auto &e : lista) out << e.nome;
        return out;
    };
    // The other three lists must fold case and accents just as the product search does, so each
    // one is searched with an unaccented spelling of a stored name.
    EXPECT_EQ(nomes(runTask(repo.findManyGruposProdutos(std::nullopt, std::nullopt, QStringLiteral("CAFES")))),
              QStringList{QStringLiteral("Cafés e Chás")});
    EXPECT_EQ(nomes(runTask(repo.findManyComplementosProdutos(QStringLiteral("LIMAO"), {}))),
              QStringList{QStringLiteral("Limão")});
    EXPECT_EQ(nomes(runTask(repo.findManyGruposComplementos(QStringLiteral("preparacao"), {}))),
              QStringList{QStringLiteral("Preparação")});
}

// Follows single rows through the mapping from columns to entity. The fixture doesn't set values
// such as the code 42 or the price 12.5; they come from the putProduto helper, so a change there
// has to be repeated here.
TEST_F(CardapioDbRepositoryTest, aProductComesWithItsGroupNameAndItsStoredValues) {
    const auto produtos = runTask(repo.findManyProdutos(std::nullopt, {}));
    // An assertion that stops the test, because the lines below index into the list and a shorter
    // one would be read past its end.
    ASSERT_EQ(produtos.size(), 4u);
    const ProdutoEntity &doce = produtos[0];
    EXPECT_EQ(doce.id, QStringLiteral("p2"));
    EXPECT_EQ(doce.nomeGrupo, QStringLiteral("Doces 100%"));
    EXPECT_EQ(doce.grupoProdutoId, QStringLiteral("gp2"));
    EXPECT_EQ(doce.codigoProduto, 42);
    // A product stored without an EAN or a description gives an empty optional, not an empty
    // string, so callers can tell a missing value from a blank one.
    EXPECT_EQ(doce.codigoEan, std::nullopt);
    EXPECT_EQ(doce.descricao, std::nullopt);
    EXPECT_DOUBLE_EQ(doce.valor, 12.5);
    EXPECT_EQ(doce.unidadeMedida, QStringLiteral("UN"));
    EXPECT_TRUE(doce.incideTaxa);
    EXPECT_TRUE(doce.permiteAcrescimo);
    EXPECT_FALSE(doce.permiteDesconto);
    EXPECT_TRUE(doce.abreComplementos);
    EXPECT_TRUE(doce.permiteAlterarPreco);
    // The stored times are compared as UTC, so the result doesn't depend on the time zone of the
    // machine that runs the test.
    EXPECT_EQ(doce.dataCriacao, QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(doce.dataAtualizacao, QDateTime(QDate(2026, 2, 1), QTime(12, 30), Qt::UTC));
    // permite_alterar_preco: null reads as false, a stored false stays false.
    EXPECT_FALSE(produtos[1].permiteAlterarPreco);
    // Index 2 is p1, for which the fixture gives no value for this flag; index 1 above is p3, for
    // which it gives false. The positions follow the order by ordem.
    EXPECT_FALSE(produtos[2].permiteAlterarPreco);
    EXPECT_EQ(produtos[2].codigoEan, QStringLiteral("7891000100103"));
}

// The two switches are optional and not symmetrical. For ativo, true narrows the list; for
// comProdutos, true keeps groups that have a product, but false lifts the restriction instead of
// asking for groups without products. Since gp4 has two products and is still expected once, the
// check for products must not multiply the groups.
TEST_F(CardapioDbRepositoryTest, productGroupFilters) {
    const struct {
        const char *name;
        std::optional<bool> ativo;
        std::optional<bool> comProdutos;
        QString search;
        QStringList expected;
    } cases[] = {
        {"all by ordem", std::nullopt, std::nullopt, {}, {"gp2", "gp1", "gp3", "gp4"}},
        {"with products: once each, an inactive deleted product is enough", std::nullopt, true, {},
         {"gp2", "gp1", "gp4"}},
        {"the switch off lists every group", std::nullopt, false, {}, {"gp2", "gp1", "gp3", "gp4"}},
        {"ativo", true, std::nullopt, {}, {"gp1", "gp3", "gp4"}},
        {"ativo with products", true, true, {}, {"gp1", "gp4"}},
        {"search", std::nullopt, std::nullopt, QStringLiteral("bid"), {"gp3"}},
        {"a blank search is no search", std::nullopt, std::nullopt, QStringLiteral("  "), {"gp2", "gp1", "gp3", "gp4"}},
        {"a percent sign matches itself", std::nullopt, std::nullopt, QStringLiteral("%"), {"gp2"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QStringList ids;
        for (const auto &g : runTask(repo.findManyGruposProdutos(k.ativo, k.comProdutos, k.search))) ids << g.id;
        EXPECT_EQ(ids, k.expected);
    }
    // Reads one group by its exact name to check the fields the table above doesn't look at. The
    // colour and icon come from the row helper; the ordem of 2 comes from the fixture.
    const auto grupos = runTask(repo.findManyGruposProdutos(std::nullopt, std::nullopt, QStringLiteral("Pizzas")));
    ASSERT_EQ(grupos.size(), 1u);
    EXPECT_EQ(grupos[0].corHex, QStringLiteral("#1E88E5"));
    EXPECT_EQ(grupos[0].iconName, QStringLiteral("pizza"));
    EXPECT_EQ(grupos[0].ordem, 2);
    EXPECT_TRUE(grupos[0].ativoLocal);
}

// Complements come back by name, so Azeitona, the second one inserted, leads the list. An empty
// group id together with ativo false must leave just the flag in force. The search "a_o" guards
// the escaping: with a wildcard it would match the "aco" in Bacon.
TEST_F(CardapioDbRepositoryTest, complementFilters) {
    const struct {
        const char *name;
        std::optional<QString> search;
        ComplementosFilterOptions filter;
        QStringList expected;
    } cases[] = {
        {"all by name", std::nullopt, {}, {"Azeitona", "Bacon", "Borda_Recheada", "Cebola"}},
        {"a group's, inactive too", std::nullopt, {QStringLiteral("gc1")}, {"Azeitona", "Bacon"}},
        {"a group's active ones", std::nullopt, {QStringLiteral("gc1"), true}, {"Bacon"}},
        {"inactive ones", std::nullopt, {QString(), false}, {"Azeitona"}},
        {"search in any letter case", QStringLiteral("BAC"), {}, {"Bacon"}},
        {"an underscore matches itself", QStringLiteral("a_r"), {}, {"Borda_Recheada"}},
        {"an underscore is no wildcard", QStringLiteral("a_o"), {}, {}},
        {"a group without complements", std::nullopt, {QStringLiteral("gc3")}, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QStringList nomes;
        for (const auto &c : runTask(repo.findManyComplementosProdutos(k.search, k.filter))) nomes << c.nome;
        EXPECT_EQ(nomes, k.expected);
    }
}

// Here ativo true works on two levels. It drops inactive groups, hides inactive complements in the
// rest, and then drops groups that have nothing left: Bordas holds only the inactive Azeitona and
// Molhos holds nothing, so Adicionais[Bacon] is all that remains. With no value, even the empty
// Molhos[] is listed.
TEST_F(CardapioDbRepositoryTest, complementGroupFilters) {
    const struct {
        const char *name;
        QString search;
        GrupoComplementosFilterOptions filter;
        QStringList expected;
    } cases[] = {
        {"all by name with all their complements", {}, {},
         {"Adicionais[Azeitona,Bacon]", "Bordas[Azeitona]", "Extras[Cebola]", "Molhos[]"}},
        {"ativo true: inactive complements hidden, groups left empty left out", {}, {.ativo = true},
         {"Adicionais[Bacon]"}},
        {"ativo false: the inactive groups with all their complements", {}, {.ativo = false}, {"Extras[Cebola]"}},
        {"a product's groups; a group linked twice comes twice", {}, {.produtoId = QStringLiteral("p1")},
         {"Adicionais[Azeitona,Bacon]", "Adicionais[Azeitona,Bacon]", "Bordas[Azeitona]"}},
        {"a product's active groups", {}, {.produtoId = QStringLiteral("p1"), .ativo = true},
         {"Adicionais[Bacon]", "Adicionais[Bacon]"}},
        {"an empty product filters nothing", QStringLiteral("BOR"), {.produtoId = QString()}, {"Bordas[Azeitona]"}},
        {"a percent sign matches itself", QStringLiteral("%"), {}, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(gruposText(runTask(repo.findManyGruposComplementos(k.search, k.filter))), k.expected);
    }
}

// Unlike the filtered list with ativo true, the lookup by id returns inactive complements too.
// They are in name order, which is why index 0 below is the inactive Azeitona and index 1 is
// Bacon.
TEST_F(CardapioDbRepositoryTest, aGroupByIdHasAllItsComplementsAndAnUnknownIdIsNotFound) {
    const auto grupo = runTask(repo.getGrupoComplementosById(QStringLiteral("gc1")));
    EXPECT_EQ(gruposText({grupo}), QStringList{QStringLiteral("Adicionais[Azeitona,Bacon]")});
    EXPECT_TRUE(grupo.obrigatorio);
    EXPECT_EQ(grupo.qtdMinima, 1);
    EXPECT_EQ(grupo.qtdMaxima, 3);
    EXPECT_EQ(grupo.ordem, 7);
    EXPECT_TRUE(grupo.ativo);
    EXPECT_FALSE(grupo.complementos[0].ativo);
    EXPECT_EQ(grupo.complementos[1].tipoImpactoPreco, QStringLiteral("aumenta"));

    // An empty id is an error here, whereas an empty id in a filter means no filter. The last id
    // holds quotes and an always-true condition, and would find gc1 if it were pasted into the
    // query text.
    for (const QString &id : {QStringLiteral("gc9"), QString(), QStringLiteral("gc1' OR '1'='1")}) {
        try {
            (void)runTask(repo.getGrupoComplementosById(id));
            // Reached only if the lookup returned instead of throwing. It records the failure and
            // lets the loop go on to the remaining ids.
            ADD_FAILURE() << "found " << id.toStdString();
        } catch (const NotFoundDomainError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Grupo de complementos não encontrado"));
        }
    }
}

// Ids that can't be resolved are simply absent from the map and raise no error. Of the four ids
// asked for, p1 is given twice and fills one key, p9 doesn't exist, and p5 has a row but no group
// row, which the value needs for its grupoProdutos part.
TEST_F(CardapioDbRepositoryTest, rowMapsHoldTheFoundIdsOnly) {
    const auto produtos = runTask(repo.fetchProdutosRowsMap(
        {QStringLiteral("p1"), QStringLiteral("p9"), QStringLiteral("p5"), QStringLiteral("p1")}));
    EXPECT_EQ(produtos.keys(), QStringList{QStringLiteral("p1")});
    EXPECT_EQ(produtos.value(QStringLiteral("p1")).grupoProdutos.nome, QStringLiteral("Pizzas"));
    EXPECT_EQ(produtos.value(QStringLiteral("p1")).produto.codigoEan, QStringLiteral("7891000100103"));

    auto complementos = runTask(repo.fetchComplementosMap({QStringLiteral("c2"), QStringLiteral("c9"),
                                                          QStringLiteral("c3")}));
    QStringList ids = complementos.keys();
    // Sorted first so that the comparison doesn't depend on the order in which the map hands out
    // its keys.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("c2"), QStringLiteral("c3")}));
    EXPECT_EQ(complementos.value(QStringLiteral("c2")).nome, QStringLiteral("Azeitona"));

    // An empty id list must give an empty map, and must not fail or fall back to reading the whole
    // table.
    EXPECT_TRUE(runTask(repo.fetchProdutosRowsMap({})).isEmpty());
    EXPECT_TRUE(runTask(repo.fetchComplementosMap({})).isEmpty());
}

// Asks for 2400 ids at once, half of them without a row, so found and missing ids alternate along
// the whole list. A lookup that kept only part of a long list would return fewer than 1200
// entries.
TEST_F(CardapioDbRepositoryTest, aLongListOfIdsIsReadWhole) {
    QStringList ids;
    // One transaction around the 1200 inserts saves a commit for each row.
    file.c().transaction([&] {
        for (int i = 0; i < 1200; ++i) {
            const QString id = QStringLiteral("x%1").arg(i);
            test::putComplemento(file.c(), {id, QStringLiteral("Item %1").arg(i)});
            ids << id << id + QStringLiteral("-sem-linha");
        }
    });
    const auto complementos = runTask(repo.fetchComplementosMap(ids));
    EXPECT_EQ(complementos.size(), 1200);
    // This is the last id that has a row, so it shows that the end of the list was read as well.
    EXPECT_TRUE(complementos.contains(QStringLiteral("x1199")));
}

/// What the read layer logs, caught from Qt's message handler.
class CardapioLogCapture {
public:
    // Clears what an earlier capture left, because the storage is static and outlives each object.
    // Only then does it install the handler, keeping the previous one for the destructor to put
    // back. While the object lives, messages go to the list and are not passed on to the previous
    // handler.
    CardapioLogCapture() {
        lines().clear();
        m_previous = qInstallMessageHandler(&CardapioLogCapture::handler);
    }
    ~CardapioLogCapture() { qInstallMessageHandler(m_previous); }
    // A copy would restore the previous handler a second time, and could do so while the other
    // object was still meant to be capturing.
    CardapioLogCapture(const CardapioLogCapture &) = delete;
    CardapioLogCapture &operator=(const CardapioLogCapture &) = delete;
    [[nodiscard]] static QStringList containing(const QString &text) { return lines().filter(text); }

private:
    // Static because qInstallMessageHandler takes a plain function pointer: the handler has no
    // object to write to and reaches the list through this function.
    static QStringList &lines() {
        static QStringList captured;
        return captured;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    QtMessageHandler m_previous = nullptr;
};

/// The names a list read gave and how many rows it left out.
template <class Entity>
std::pair<QStringList, int> nomesEOmitidos(const ReadList<Entity> &lista) {
    QStringList nomes;
    for (const auto &e : lista) nomes << e.nome;
    // Rows left out are reported beside the names, so a case can check that a bad row vanished
    // from the list and was still accounted for.
    return {nomes, lista.omitted};
}

// Each case writes one good row and one bad row, reads the list, and expects the good one, an
// omission count of 1 and a single log line giving table, id, column and reason. One bad row must
// neither fail the whole read nor disappear unnoticed.
TEST(CardapioDbRepositoryOmissions, aRowThatCantBeReadIsLeftOutCountedAndLoggedOnceNamingItsColumn) {
    // The log names each row once for the life of the process: every run of this test uses new ids.
    const QString run = QUuid::createUuid().toString(QUuid::Id128).left(8);
    using Put = std::function<void(sql::Connection &, const QString &)>;
    using Read = std::function<std::pair<QStringList, int>(CardapioDbRepository &)>;
    const auto produtos = [](CardapioDbRepository &r) { return nomesEOmitidos(runTask(r.findManyProdutos(std::nullopt, {}))); };
    // Writes a group with a sound product and a second product under the id of the bad row. Both
    // are valid at this point; each case then spoils one column of the second, so the omission can
    // only come from that column.
    const auto comGrupo = [](sql::Connection &c, const QString &bad) {
        test::putGrupoProdutos(c, {QStringLiteral("g"), QStringLiteral("Pratos")});
        test::putProduto(c, {.id = QStringLiteral("ok"), .nome = QStringLiteral("Feijoada"), .grupo = QStringLiteral("g")});
        test::putProduto(c, {.id = bad, .nome = QStringLiteral("Açaí 300 ml"), .grupo = QStringLiteral("g")});
    };
    const struct {
        const char *name;
        Put put;
        Read read;
        QStringList expected;
        QString table, column, reason;
    } cases[] = {
        {"a product synced without its unit",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             c.execute(QStringLiteral("UPDATE produto SET unidade_medida = NULL WHERE id = ?"), {bad});
         },
         produtos, {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("unidade_medida"),
         QStringLiteral("valor nulo em coluna obrigatória")},
        {"a product whose ordem is a word",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             c.execute(QStringLiteral("UPDATE produto SET ordem = 'primeiro' WHERE id = ?"), {bad});
         },
         produtos, {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("ordem"),
         QStringLiteral("valor não inteiro")},
        {"a product whose group row is gone",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             c.execute(QStringLiteral("UPDATE produto SET grupo_produtos_id = 'sumido' WHERE id = ?"), {bad});
         },
         produtos, {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("grupo_produtos_id"),
         QStringLiteral("grupo de produtos ausente ou ilegível: sumido")},
        {"a product's broken date",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             c.execute(QStringLiteral("UPDATE produto SET data_criacao = 'ontem' WHERE id = ?"), {bad});
         },
         produtos, {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("data_criacao"),
         QStringLiteral("data inválida")},
        {"a product whose flag holds 7: counted on the list of active ones, not hidden by it",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             // The value 7 is neither true nor false. A plain comparison in the query would drop
             // the row silently when active products are asked for, so the read has to notice it
             // and count it even though the filter is on.
             c.execute(QStringLiteral("UPDATE produto SET ativo = 7 WHERE id = ?"), {bad});
         },
         [](CardapioDbRepository &r) {
             return nomesEOmitidos(runTask(r.findManyProdutos(std::nullopt, {.ativo = true, .ativoLocal = true})));
         },
         {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("ativo"),
         QStringLiteral("valor fora do contrato")},
        {"a product priced -5",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             // This and the next two cases probe both ends of the price range: a negative value, a
             // round ten million, and a number that is finite as a double but far too large. All
             // three must give the same reason.
             c.execute(QStringLiteral("UPDATE produto SET valor = -5 WHERE id = ?"), {bad});
         },
         produtos, {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("valor"),
         QStringLiteral("valor fora dos limites")},
        {"a product priced R$ 10,000,000",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             c.execute(QStringLiteral("UPDATE produto SET valor = 10000000 WHERE id = ?"), {bad});
         },
         produtos, {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("valor"),
         QStringLiteral("valor fora dos limites")},
        {"a product priced 1e300",
         [&](sql::Connection &c, const QString &bad) {
             comGrupo(c, bad);
             c.execute(QStringLiteral("UPDATE produto SET valor = 1e300 WHERE id = ?"), {bad});
         },
         produtos, {QStringLiteral("Feijoada")}, QStringLiteral("produto"), QStringLiteral("valor"),
         QStringLiteral("valor fora dos limites")},
        {"a complement whose price impact the terminal doesn't know",
         [](sql::Connection &c, const QString &bad) {
             test::putComplemento(c, {QStringLiteral("c"), QStringLiteral("Bacon")});
             test::putComplemento(c, {bad, QStringLiteral("Ovo")});
             c.execute(QStringLiteral("UPDATE complemento_produto SET tipo_impacto_preco = 'dobra' WHERE id = ?"), {bad});
         },
         [](CardapioDbRepository &r) { return nomesEOmitidos(runTask(r.findManyComplementosProdutos(std::nullopt, {}))); },
         {QStringLiteral("Bacon")}, QStringLiteral("complemento_produto"), QStringLiteral("tipo_impacto_preco"),
         QStringLiteral("valor fora do contrato")},
        {"a complement of a group priced 1e300: the group stays, without it",
         [](sql::Connection &c, const QString &bad) {
             test::putGrupoComplementos(c, {QStringLiteral("gc"), QStringLiteral("Adicionais")});
             test::putComplemento(c, {QStringLiteral("c"), QStringLiteral("Bacon")});
             test::putComplemento(c, {bad, QStringLiteral("Ovo")});
             c.execute(QStringLiteral("UPDATE complemento_produto SET valor = 1e300 WHERE id = ?"), {bad});
             test::linkComplemento(c, QStringLiteral("c"), QStringLiteral("gc"));
             test::linkComplemento(c, bad, QStringLiteral("gc"));
         },
         [](CardapioDbRepository &r) {
             const auto grupos = runTask(r.findManyGruposComplementos({}, {.ativo = true}));
             // Folds two counters into the one number a case can check. A broken complement
             // belongs in omittedWithin and must leave omitted at 0; if a group was counted as
             // missing, the result is -1, which can't equal the expected 1.
             return std::pair{gruposText(grupos), grupos.omitted == 0 ? grupos.omittedWithin : -1};
         },
         {QStringLiteral("Adicionais[Bacon]")}, QStringLiteral("complemento_produto"), QStringLiteral("valor"),
         QStringLiteral("valor fora dos limites")},
        {"a product group's broken date",
         [](sql::Connection &c, const QString &bad) {
             test::putGrupoProdutos(c, {QStringLiteral("g"), QStringLiteral("Pratos")});
             // The date has the right shape but names month 13 and day 45, so checking the pattern
             // alone would let it through.
             test::putGrupoProdutos(c, {.id = bad, .nome = QStringLiteral("Doces"), .dataCriacao = QStringLiteral("2026-13-45")});
         },
         [](CardapioDbRepository &r) { return nomesEOmitidos(runTask(r.findManyGruposProdutos(std::nullopt, std::nullopt, {}))); },
         {QStringLiteral("Pratos")}, QStringLiteral("grupo_produtos"), QStringLiteral("data_criacao"),
         QStringLiteral("data inválida")},
        {"a complement's broken deletion date",
         [](sql::Connection &c, const QString &bad) {
             test::putComplemento(c, {QStringLiteral("c"), QStringLiteral("Bacon")});
             test::putComplemento(c, {bad, QStringLiteral("Ovo"), true, QStringLiteral("nunca")});
         },
         [](CardapioDbRepository &r) { return nomesEOmitidos(runTask(r.findManyComplementosProdutos(std::nullopt, {}))); },
         {QStringLiteral("Bacon")}, QStringLiteral("complemento_produto"), QStringLiteral("data_exclusao"),
         QStringLiteral("data inválida")},
        {"a complement of a group: the group stays, without it",
         [](sql::Connection &c, const QString &bad) {
             test::putGrupoComplementos(c, {QStringLiteral("gc"), QStringLiteral("Adicionais")});
             test::putComplemento(c, {QStringLiteral("c"), QStringLiteral("Bacon")});
             test::putComplemento(c, {bad, QStringLiteral("Ovo"), true, QStringLiteral("nunca")});
             test::linkComplemento(c, QStringLiteral("c"), QStringLiteral("gc"));
             test::linkComplemento(c, bad, QStringLiteral("gc"));
         },
         [](CardapioDbRepository &r) {
             // Counted as the complement it is: no group is missing.
             const auto grupos = runTask(r.findManyGruposComplementos({}, {}));
             return std::pair{gruposText(grupos), grupos.omitted == 0 ? grupos.omittedWithin : -1};
         },
         {QStringLiteral("Adicionais[Bacon]")}, QStringLiteral("complemento_produto"), QStringLiteral("data_exclusao"),
         QStringLiteral("data inválida")},
        {"a complement group's broken date",
         [](sql::Connection &c, const QString &bad) {
             test::putGrupoComplementos(c, {QStringLiteral("gc"), QStringLiteral("Adicionais")});
             test::putGrupoComplementos(c, {bad, QStringLiteral("Bordas")});
             c.execute(QStringLiteral("UPDATE grupo_complementos SET data_criacao = 'ontem' WHERE id = ?"), {bad});
         },
         [](CardapioDbRepository &r) { return nomesEOmitidos(runTask(r.findManyGruposComplementos({}, {}))); },
         {QStringLiteral("Adicionais")}, QStringLiteral("grupo_complementos"), QStringLiteral("data_criacao"),
         QStringLiteral("data inválida")},
        {"a complement group without a name",
         [](sql::Connection &c, const QString &bad) {
             test::putGrupoComplementos(c, {QStringLiteral("gc"), QStringLiteral("Adicionais")});
             test::putGrupoComplementos(c, {bad, QStringLiteral("Bordas")});
             c.execute(QStringLiteral("UPDATE grupo_complementos SET nome = NULL WHERE id = ?"), {bad});
         },
         [](CardapioDbRepository &r) { return nomesEOmitidos(runTask(r.findManyGruposComplementos({}, {}))); },
         {QStringLiteral("Adicionais")}, QStringLiteral("grupo_complementos"), QStringLiteral("nome"),
         QStringLiteral("valor nulo em coluna obrigatória")},
    };
    int k = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case, so that one case's damaged row can't add to the omission count
        // of the next.
        test::MenuDbFile file;
        // The synced tables take what the back office sends: no NOT NULL, no type checks.
        for (const char *tabela : {"produto", "grupo_produtos", "complemento_produto", "grupo_complementos"}) {
            const QString t = QString::fromLatin1(tabela);
            // Creating a table from a select copies the columns and rows but not the constraints.
            // Copy, drop and rename therefore leave a table with the same name that accepts nulls
            // and words. This has to happen before put runs, or its updates could be refused.
            file.c().execute(QStringLiteral("CREATE TABLE %1_solta AS SELECT * FROM %1").arg(t));
            file.c().execute(QStringLiteral("DROP TABLE %1").arg(t));
            file.c().execute(QStringLiteral("ALTER TABLE %1_solta RENAME TO %1").arg(t));
        }
        // Each case's bad row has its own id, so each logs its own line.
        const QString id = QStringLiteral("ruim-%1-%2").arg(run).arg(++k);
        c.put(file.c(), id);
        CardapioDbRepository repo(file.db());
        // Installed after the rows are written and just before the first read, so it holds the
        // messages of the two reads. It is declared last of the three objects, so the normal
        // handler is back before the repository and the file are destroyed.
        const CardapioLogCapture log;
        const auto [nomes, omitidos] = c.read(repo);
        EXPECT_EQ(nomes, c.expected);
        EXPECT_EQ(omitidos, 1);
        // Read again, as a list is at each key stroke: counted again, logged once.
        EXPECT_EQ(c.read(repo).second, 1);
        // The comma closes the id. Without it, the id ending in -1 would also match the one ending
        // in -10.
        const QStringList lines = CardapioLogCapture::containing(QStringLiteral("id ") + id + u',');
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        // The form of arg that takes all values at once fills the four places in a single pass, so
        // text inside an id or a reason is never taken for a placeholder.
        EXPECT_TRUE(lines[0].contains(QStringLiteral("tabela %1, id %2, coluna %3: %4").arg(c.table, id, c.column, c.reason)))
            << lines[0].toStdString();
    }
}

// A missing table is a fault of the whole database, not of one row, so it must not be treated like
// the unreadable rows above and turned into a shorter list. The caller has to receive the SqlError
// itself.
TEST(CardapioDbRepositoryErrors, aDatabaseErrorReachesTheCallerUnchanged) {
    test::MenuDbFile file;
    file.c().execute(QStringLiteral("DROP TABLE produto_grupo_complemento_map"));
    CardapioDbRepository repo(file.db());
    EXPECT_THROW((void)runTask(repo.findManyGruposComplementos({}, {.produtoId = QStringLiteral("p1")})),
                 sql::SqlError);
    file.c().execute(QStringLiteral("DROP TABLE complemento_grupo_complementos_map"));
    // The group row has to exist, because an unknown id ends in a not-found error. With the row
    // present, the lookup goes on to the complements and meets the missing link table.
    test::putGrupoComplementos(file.c(), {QStringLiteral("g"), QStringLiteral("G")});
    EXPECT_THROW((void)runTask(repo.getGrupoComplementosById(QStringLiteral("g"))), sql::SqlError);
}

// Checks the wiring from a database source to a working provider. A source without a database must
// already fail when the provider is made, not at its first read, and the four factories must give
// the same message.
TEST(CardapioFactories, everyFactoryFailsWithoutADatabaseAndServesWithOne) {
    const test::FixedDatabaseSource closed;
    const std::vector<std::pair<const char *, std::function<void(const AppDatabaseSource &)>>> factories{
        {"produto", [](const AppDatabaseSource &s) { (void)makeProdutoDataProvider(s); }},
        {"grupoProduto", [](const AppDatabaseSource &s) { (void)makeGrupoProdutoDataProvider(s); }},
        {"complementoProduto", [](const AppDatabaseSource &s) { (void)makeComplementoProdutoDataProvider(s); }},
        {"grupoComplementos", [](const AppDatabaseSource &s) { (void)makeGrupoComplementosDataProvider(s); }},
    };
    for (const auto &[name, make] : factories) {
        try {
            make(closed);
            ADD_FAILURE() << name << ": nothing thrown";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."))
                << name;
        }
    }

    // The smallest menu that gives each provider one result, with one row of each kind and a link
    // between the complement and its group. Without that link, the last two reads, which ask for
    // active entries through the group, would come back empty.
    test::MenuDbFile file;
    test::putGrupoProdutos(file.c(), {QStringLiteral("g"), QStringLiteral("Lanches")});
    test::putProduto(file.c(),
                     {.id = QStringLiteral("p"), .nome = QStringLiteral("X-Tudo"), .grupo = QStringLiteral("g")});
    test::putComplemento(file.c(), {QStringLiteral("c"), QStringLiteral("Ovo")});
    test::putGrupoComplementos(file.c(), {QStringLiteral("gc"), QStringLiteral("Extras")});
    test::linkComplemento(file.c(), QStringLiteral("c"), QStringLiteral("gc"));
    const test::FixedDatabaseSource open(file.db());
    // The provider is a temporary that lives until the end of the full expression. The task is run
    // inside that same expression, so the provider is still there while it reads.
    EXPECT_EQ(runTask(makeProdutoDataProvider(open)->getAll(QStringLiteral("tudo"), {})).size(), 1u);
    EXPECT_EQ(runTask(makeGrupoProdutoDataProvider(open)->getAll(true, true, {})).size(), 1u);
    EXPECT_EQ(runTask(makeComplementoProdutoDataProvider(open)->getAll(std::nullopt, {QStringLiteral("gc"), true}))
                  .size(),
              1u);
    EXPECT_EQ(gruposText(runTask(makeGrupoComplementosDataProvider(open)->getAll({}, {.ativo = true}))),
              QStringList{QStringLiteral("Extras[Ovo]")});
}

} // namespace
} // namespace pdv::cardapio_repo_test
