/*
 * Exercises the read actions behind the lists, the barcode lookup and the internet check. The list
 * tests fill a menu database, run an action to completion and compare the returned ids or names in
 * order, mostly from tables of filters and expected results. The failure tests run the same
 * actions over a source with no open database and look at the type and text of the error that
 * comes out. The internet check depends on a service held in static state, so its test sets that
 * service and clears it again.
 */
#include "core/pdv_application/actions/check_internet.h"
#include "core/pdv_application/actions/registry_list_actions.h"

#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "fakes/fixed_database_source.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "unit/core/cardapio/menu_rows.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using test::runTask;

// Two groups: one with an active and an inactive complement, linked to a product; one holding only an
// inactive complement. An inactive group with an active complement.
class RegistryListActions : public ::testing::Test {
protected:
    RegistryListActions() {
        auto &c = file.c();
        test::putGrupoProdutos(c, {QStringLiteral("gp1"), QStringLiteral("Pizzas"), 1});
        test::putProduto(c, {.id = QStringLiteral("p1"), .nome = QStringLiteral("Pizza"), .grupo = QStringLiteral("gp1")});
        test::putComplemento(c, {QStringLiteral("c1"), QStringLiteral("Bacon")});
        test::putComplemento(c, {QStringLiteral("c2"), QStringLiteral("Azeitona"), false});
        test::putComplemento(c, {QStringLiteral("c3"), QStringLiteral("Cebola")});
        test::putGrupoComplementos(c, {QStringLiteral("gc1"), QStringLiteral("Adicionais")});
        test::putGrupoComplementos(c, {QStringLiteral("gc2"), QStringLiteral("Bordas")});
        test::putGrupoComplementos(c, {QStringLiteral("gc3"), QStringLiteral("Extras"), false});
        // The inactive c2 belongs to two groups, once beside the active c1 and once alone. This
        // separates hiding a complement from dropping a group that has no active one left.
        test::linkComplemento(c, QStringLiteral("c1"), QStringLiteral("gc1"));
        test::linkComplemento(c, QStringLiteral("c2"), QStringLiteral("gc1"));
        test::linkComplemento(c, QStringLiteral("c2"), QStringLiteral("gc2"));
        test::linkComplemento(c, QStringLiteral("c3"), QStringLiteral("gc3"));
        test::linkProduto(c, QStringLiteral("p1"), QStringLiteral("gc1"));
    }

    /// "Grupo[Complemento,…]" per group.
    QStringList grupos(QString search, std::optional<bool> ativo, std::optional<QString> produtoId) {
        QStringList out;
        // The parameters are taken by value, so moving them into the action leaves the caller's
        // table of cases untouched.
        for (const GrupoComplementosEntityStruct &g :
             runTask(grupoComplementosListAction(databases, std::move(search), ativo, std::move(produtoId)))) {
            QStringList nomes;
            for (const ComplementoEntityStruct &k : g.complementos()) nomes << k.nome();
            // A group whose complements were all filtered out would print as "Bordas[]", so it
            // cannot be mistaken for a group that was dropped.
            out << g.nome() + u'[' + nomes.join(u',') + u']';
        }
        return out;
    }

    // The file must be declared before the source, because members are built in order of
    // declaration and the source is initialised from the file's database.
    test::MenuDbFile file;
    test::FixedDatabaseSource databases{file.db()};
};

TEST_F(RegistryListActions, complementGroupsComeAsStructsFilteredAsAsked) {
    // With the active flag, Adicionais loses Azeitona and keeps Bacon. Bordas goes because its
    // only complement is inactive, and Extras goes because the group itself is inactive although
    // Cebola is active. Without the flag all three groups come, inactive ones included.
    const struct {
        const char *name;
        QString search;
        std::optional<bool> ativo;
        std::optional<QString> produtoId;
        QStringList expected;
    } cases[] = {
        {"every group by name with every complement", {}, std::nullopt, std::nullopt,
         {"Adicionais[Azeitona,Bacon]", "Bordas[Azeitona]", "Extras[Cebola]"}},
        {"an empty product id filters nothing", {}, std::nullopt, QString(),
         {"Adicionais[Azeitona,Bacon]", "Bordas[Azeitona]", "Extras[Cebola]"}},
        {"active: active groups with an active complement, those alone", {}, true, QString(), {"Adicionais[Bacon]"}},
        {"the product's groups", {}, std::nullopt, QStringLiteral("p1"), {"Adicionais[Azeitona,Bacon]"}},
        {"a search in any case", QStringLiteral("BOR"), std::nullopt, std::nullopt, {"Bordas[Azeitona]"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(grupos(k.search, k.ativo, k.produtoId), k.expected);
    }
    const std::vector<GrupoComplementosEntityStruct> todos =
        runTask(grupoComplementosListAction(databases, {}, std::nullopt, std::nullopt));
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing
    // came.
    ASSERT_FALSE(todos.empty());
    EXPECT_EQ(todos.front().id(), QStringLiteral("gc1"));
    // The constructor gives gc1 no such settings, so this flag and the two limits below rest on
    // defaults set beneath it; changing those defaults changes these expectations.
    EXPECT_TRUE(todos.front().obrigatorio());
    EXPECT_EQ(todos.front().qtdMinina(), 1);
    EXPECT_EQ(todos.front().qtdMaxima(), 3);
}

TEST_F(RegistryListActions, complementsOfEveryGroupByName) {
    QStringList ativos;
    for (const ComplementoEntityStruct &k : runTask(complementosListAction(databases, QString(), true))) {
        ativos << k.id();
    }
    // c3 is returned although its only group is inactive: the flag looks at the complement itself
    // and not at the groups holding it.
    EXPECT_EQ(ativos, (QStringList{QStringLiteral("c1"), QStringLiteral("c3")}));
    // c2 is linked to two groups yet counted once, which gives 3 complements and not one entry for
    // each of the 4 links.
    EXPECT_EQ(runTask(complementosListAction(databases, std::nullopt, std::nullopt)).size(), 3u);
}

// The sale screens' product reads: the order of the provider, each filter as given.
TEST_F(RegistryListActions, productsAndGroupsComeInTheProvidersOrder) {
    auto &c = file.c();
    test::putGrupoProdutos(c, {QStringLiteral("gp2"), QStringLiteral("Bebidas"), 0});
    // p2 is entered before p3 but has the higher ordem, so the expected p3, p2 cannot come from
    // insertion order or from the ids.
    test::putProduto(c, {.id = QStringLiteral("p2"), .nome = QStringLiteral("Suco"), .grupo = QStringLiteral("gp2"),
                         .ordem = 2});
    test::putProduto(c, {.id = QStringLiteral("p3"), .nome = QStringLiteral("Refri"), .grupo = QStringLiteral("gp2"),
                         .ordem = 1, .ativoLocal = false});
    const auto produtoIds = [](const std::vector<ProdutoEntityStruct> &produtos) {
        QStringList ids;
        for (const ProdutoEntityStruct &p : produtos) ids << p.id;
        return ids;
    };
    // p3 is switched off locally, yet it appears wherever that filter is unset; only the case that
    // asks for locally active products reduces gp2 to p2.
    const struct {
        const char *name;
        QString search;
        std::optional<QString> grupo;
        std::optional<bool> ativoLocal;
        QStringList expected;
    } cases[] = {
        {"every product by ordem", {}, std::nullopt, std::nullopt, {"p1", "p3", "p2"}},
        {"an empty group id filters nothing", {}, QString(), std::nullopt, {"p1", "p3", "p2"}},
        {"one group", {}, QStringLiteral("gp2"), std::nullopt, {"p3", "p2"}},
        {"active here", {}, QStringLiteral("gp2"), true, {"p2"}},
        {"a search", QStringLiteral("suc"), std::nullopt, std::nullopt, {"p2"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // The argument before the local flag stays unset in every case, so a product that
        // disappears was removed by the search, the group or the local flag.
        EXPECT_EQ(produtoIds(runTask(produtosListAction(databases, k.search, k.grupo, std::nullopt, k.ativoLocal))),
                  k.expected);
    }

    QStringList grupos;
    for (const GrupoProdutoEntityStruct &g : runTask(grupoProdutosListAction(databases, {}, false))) grupos << g.id();
    EXPECT_EQ(grupos, (QStringList{"gp2", "gp1"}));
    // With the flag only groups that hold a product come.
    test::putGrupoProdutos(c, {QStringLiteral("gp3"), QStringLiteral("Vazio"), 2});
    // The same list collects both results; without clearing it, the second comparison would see
    // the ids of the first call as well.
    grupos.clear();
    for (const GrupoProdutoEntityStruct &g : runTask(grupoProdutosListAction(databases, {}, true))) grupos << g.id();
    // gp3 was added without a product and is left out, while gp2 and gp1 keep their order.
    EXPECT_EQ(grupos, (QStringList{"gp2", "gp1"}));
}

// A barcode finds one sellable product by its exact code, or nothing: never a product that is switched
// off here or at the back office, nor one whose code merely contains the read.
TEST_F(RegistryListActions, aBarcodeFindsOnlyAnActiveProductByItsExactCode) {
    auto &c = file.c();
    test::putProduto(c, {.id = QStringLiteral("ean-ok"), .nome = QStringLiteral("Água"), .grupo = QStringLiteral("gp1"),
                         .ean = QStringLiteral("7891000100103")});
    // Each of the two unsellable products has a single switch set to false, so a lookup that
    // forgot either check would fail on exactly one case.
    test::putProduto(c, {.id = QStringLiteral("ean-off"), .nome = QStringLiteral("Chá"), .grupo = QStringLiteral("gp1"),
                         .ean = QStringLiteral("7891000053508"), .ativo = false});
    test::putProduto(c, {.id = QStringLiteral("ean-local-off"), .nome = QStringLiteral("Café"),
                         .grupo = QStringLiteral("gp1"), .ean = QStringLiteral("7896005800027"), .ativoLocal = false});
    // The fourth code is the first 12 digits of the 13 in 7891000100103, so a lookup by prefix or
    // substring would wrongly find ean-ok. The code of zeros belongs to no product put here.
    const struct {
        QString ean;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("7891000100103"), QStringLiteral("ean-ok")},
        {QStringLiteral("7891000053508"), std::nullopt},
        {QStringLiteral("7896005800027"), std::nullopt},
        {QStringLiteral("789100010010"), std::nullopt},
        {QStringLiteral("0000000000000"), std::nullopt},
        // A blank read must not fall through to "every active product".
        {QString(), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.ean.toStdString());
        const std::optional<ProdutoEntityStruct> found = runTask(produtoPorEanAction(databases, k.ean));
        // Reducing the result to an optional id lets "nothing found" be compared in the same way
        // as a found product.
        EXPECT_EQ(found ? std::optional<QString>(found->id) : std::nullopt, k.expected);
    }
}

// Every list reads through its provider and wraps a failure below in a plain error with the same text;
// the printers' list alone lets the original error through.
TEST(RegistryListActionsFailure, everyListWrapsTheFailureButThePrintersList) {
    // A source built without a database makes every read below fail, so no rows are needed to
    // provoke the error.
    const test::FixedDatabaseSource closed;
    const QString expected = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");
    // The actions return different types; wrapping each call in a function without a result lets
    // them share one table.
    const struct {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"produtos", [&] { (void)runTask(produtosListAction(closed, {}, std::nullopt, true, true)); }},
        {"grupoProdutos", [&] { (void)runTask(grupoProdutosListAction(closed, {}, true)); }},
        {"grupoComplementos", [&] { (void)runTask(grupoComplementosListAction(closed, {}, true, std::nullopt)); }},
        {"complementos", [&] { (void)runTask(complementosListAction(closed, {}, true)); }},
        {"clientes", [&] { (void)runTask(clientesListAction(closed, {})); }},
        {"usuariosPdv", [&] { (void)runTask(usuariosPdvListAction(closed, {})); }},
        {"perfisPdv", [&] { (void)runTask(perfisPdvListAction(closed)); }},
        {"produtoPorEan", [&] { (void)runTask(produtoPorEanAction(closed, QStringLiteral("7891000100103"))); }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Handlers are tried in order, so the one for StateError must stay first: if that type can
        // also be caught as PdvError, the later handler would accept an unwrapped error and the
        // check would be lost.
        try {
            k.run();
            // ADD_FAILURE records the failure without leaving the test, so the remaining lists are
            // still checked and the trace names the one at fault.
            ADD_FAILURE() << "no failure";
        } catch (const StateError &) {
            ADD_FAILURE() << "the original error escaped unwrapped";
        } catch (const PdvError &e) {
            EXPECT_EQ(e.text(), expected);
        }
    }
    // The printers' list is kept out of the table because the handler for StateError there would
    // report its normal behaviour as a failure.
    EXPECT_THROW((void)runTask(impressorasListAction(closed)), StateError);
}

TEST(RegistryListActionsFailure, aFailureBelowIsThrownWithItsText) {
    const test::FixedDatabaseSource closed;
    const QString expected = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");
    // Only the text is compared here. The groups are also read without an active filter, so the
    // message does not depend on that filter being set.
    try {
        (void)runTask(grupoComplementosListAction(closed, {}, std::nullopt, std::nullopt));
        ADD_FAILURE() << "no failure";
    } catch (const PdvError &e) {
        EXPECT_EQ(e.text(), expected);
    }
    try {
        (void)runTask(complementosListAction(closed, {}, true));
        ADD_FAILURE() << "no failure";
    } catch (const PdvError &e) {
        EXPECT_EQ(e.text(), expected);
    }
}

// The raw flag and the debounced value are separate fields that do not follow each other, so a
// test can make them disagree and see which one the code reads.
class SwitchableConnectivity final : public Connectivity {
public:
    bool online = true;
    ValueNotifier<bool> stable{true};
    [[nodiscard]] bool isOnline() const override { return online; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return online; }
};

TEST(CheckInternet, readsTheRawFlagAndFailsBeforeTheServiceExists) {
    // The service lives in static state, so it is cleared first; the missing-service error must
    // not depend on which tests ran earlier.
    TovraAppServices::setConnectivityService(nullptr);
    try {
        (void)checkInternet();
        ADD_FAILURE() << "no failure";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ConnectivityService is not initialized"));
    }
    // The test keeps its own pointer to the service so that it can change the flag after handing
    // the service over.
    const auto connectivity = std::make_shared<SwitchableConnectivity>();
    TovraAppServices::setConnectivityService(connectivity);
    EXPECT_TRUE(checkInternet());
    // The raw flag, not the debounced one: a drop shows at once.
    connectivity->online = false;
    // At this point online is false while stable still holds true, so a false answer can only come
    // from the raw flag.
    EXPECT_FALSE(checkInternet());
    // Clearing the static service keeps this fake from reaching later tests in the same process.
    TovraAppServices::setConnectivityService(nullptr);
}

} // namespace
} // namespace pdv
