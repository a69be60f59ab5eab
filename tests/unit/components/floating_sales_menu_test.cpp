// The sales menu's intents and what the bar's handler does with each: the new sale, the cancel and its
// failures, and where the two histories take the operator.
#include "app_kit/nav/route_pages.h"
#include "backend/schema/enums/enums.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "components/floating_sales_menu/floating_sales_menu_model.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <any>

namespace pdv {
namespace {

using test::runTask;

// Builds the sale each case starts from. The name "antes" differs from the one the identify test
// saves, so an unchanged sale can't pass for the new one. With no responsavel the setter is never
// called, which leaves the field at its default instead of storing a user with an empty id.
VendaEntityStruct menuVenda(const char *tipo, const char *id, std::optional<QString> responsavel) {
    VendaEntityStruct v;
    v.setId(QString::fromLatin1(id));
    v.setTipoVenda(QString::fromLatin1(tipo));
    v.setIdentificacao(QStringLiteral("antes"));
    if (responsavel) v.setUltimoResponsavel(UsuarioPdvEntityStruct({.id = *responsavel, .nome = QStringLiteral("Ana")}));
    return v;
}

struct MenuFixture : ::testing::Test {
    // The handler must reach the fixture's own router and notifier, since the tests read their
    // records afterwards. Only the identify test supplies an opener; the others run with an empty
    // one, so their intents must not call it.
    FloatingSalesMenuServices services(FloatingSalesMenuServices::OpenIdentify open = {}) {
        return {router, notifier, std::move(open), &openHistoricoImpressoes};
    }
    // Each callback writes to the fixture through this, so a test can read the counters once
    // runTask returns. The sincronizando flag keeps its default here, and a test that needs it
    // sets it on the returned context.
    FloatingSalesMenuContext context(VendaEntityStruct venda) {
        FloatingSalesMenuContext c;
        c.venda = std::move(venda);
        c.showSyncingMessage = [this] { ++syncingMessages; };
        // The count goes up before the throw, so a refused cancel still shows as one attempt.
        // cancelFails is read when the coroutine runs, not when the context is built.
        c.cancelVenda = [this]() -> QCoro::Task<> {
            ++cancels;
            if (cancelFails) throw ValidationDomainError(QStringLiteral("Sem permissão para cancelar"));
            co_return;
        };
        c.onVendaChanged = [this](VendaEntityStruct v) { novas.push_back(std::move(v)); };
        c.rebuild = [this] { ++rebuilds; };
        return c;
    }
    test::FakeRouter router;
    test::FakeNotifier notifier;
    int syncingMessages = 0;
    int cancels = 0;
    bool cancelFails = false;
    int rebuilds = 0;
    std::vector<VendaEntityStruct> novas;
};

TEST(FloatingSalesMenuIntent, textsAndTheIndexTheMenuAnswers) {
    const std::pair<FloatingSalesMenuIntent, const char *> textos[] = {
        {FloatingSalesMenuIntent::identifyVenda, "FloatingSalesMenuIntent.identifyVenda"},
        {FloatingSalesMenuIntent::cancelVenda, "FloatingSalesMenuIntent.cancelVenda"},
        {FloatingSalesMenuIntent::historicoImpressoes, "FloatingSalesMenuIntent.historicoImpressoes"},
        {FloatingSalesMenuIntent::historicoVendas, "FloatingSalesMenuIntent.historicoVendas"},
    };
    // Goes both ways for each intent: its text, then its integer value wrapped as the menu's
    // answer and mapped back to the same intent.
    for (const auto &[intent, texto] : textos) {
        EXPECT_EQ(toString(intent), QString::fromLatin1(texto));
        EXPECT_EQ(floatingSalesMenuIntentFrom(QVariant(int(intent))), intent);
    }
    // Answers that name no intent must give nullopt. QVariant().toInt() and the same call on "x"
    // both yield 0, so an unchecked conversion would take an empty or textual answer for index 0.
    // The values 4 and -1 cover integers outside the range.
    EXPECT_EQ(floatingSalesMenuIntentFrom(QVariant()), std::nullopt);
    EXPECT_EQ(floatingSalesMenuIntentFrom(QVariant(4)), std::nullopt);
    EXPECT_EQ(floatingSalesMenuIntentFrom(QVariant(-1)), std::nullopt);
    EXPECT_EQ(floatingSalesMenuIntentFrom(QVariant(QStringLiteral("x"))), std::nullopt);
}

TEST_F(MenuFixture, onlyASavedIdentificationBecomesTheNewSale) {
    struct Case {
        const char *name;
        std::optional<SalesActionReturnStruct> result;
        bool throws;
        bool changes;
    };
    // Same id as the sale passed in, so only the name tells them apart. The spaces around "  Maria
    // " show that the handler passes the name on untrimmed.
    VendaEntityStruct nomeada = menuVenda("balcao", "v1", std::nullopt);
    nomeada.setIdentificacao(QStringLiteral("  Maria  "));
    // A change needs both the SetIdentificacao action and a sale in the result: SearchClient with
    // a sale changes nothing, and neither does SetIdentificacao without one. Only the throwing
    // case notifies; closing without saving stays silent.
    const Case cases[] = {
        {"salvo", SalesActionReturnStruct({schema::AvailableActionsInVenda::SetIdentificacao, nomeada}), false, true},
        {"fechado sem salvar", std::nullopt, false, false},
        {"outra ação", SalesActionReturnStruct({schema::AvailableActionsInVenda::SearchClient, nomeada}), false, false},
        {"sem venda", SalesActionReturnStruct({schema::AvailableActionsInVenda::SetIdentificacao, std::nullopt}), false,
         false},
        {"falhou", std::nullopt, true, false},
    };
    for (const Case &c : cases) {
        // All cases share one fixture, so what an earlier case recorded has to go before this one
        // is counted.
        novas.clear();
        notifier.failures.clear();
        std::vector<QString> abertas;
        const auto result = c.result;
        const bool throws = c.throws;
        // The opener captures result and throws by value but abertas by reference, which holds
        // because runTask finishes within this iteration.
        runTask(handleFloatingSalesMenuIntent(
            services([&abertas, result, throws](VendaEntityStruct v) -> QCoro::Task<std::optional<SalesActionReturnStruct>> {
                abertas.push_back(v.id());
                if (throws) throw ValidationDomainError(QStringLiteral("Falha ao nomear"));
                co_return result;
            }),
            FloatingSalesMenuIntent::identifyVenda, context(menuVenda("balcao", "v1", std::nullopt))));
        // The opener runs exactly once with the current sale's id, whatever it then returns or
        // throws.
        EXPECT_EQ(abertas, std::vector<QString>{QStringLiteral("v1")}) << c.name;
        // ASSERT rather than EXPECT, because novas[0] is read next and would be out of bounds on
        // an empty vector.
        ASSERT_EQ(novas.size(), c.changes ? 1U : 0U) << c.name;
        if (c.changes) { EXPECT_EQ(novas[0].identificacao(), QStringLiteral("  Maria  ")); }
        EXPECT_EQ(notifier.failures.size(), c.throws ? 1 : 0) << c.name;
    }
}

TEST_F(MenuFixture, cancelWaitsForTheScreensActionAndShowsItsFailure) {
    struct Case {
        const char *name;
        bool sincronizando;
        bool fails;
        int cancels;
        int syncing;
        int rebuilds;
        int failures;
    };
    // While syncing, the message is shown once and neither the cancel nor a rebuild happens.
    // Otherwise there are two rebuilds whether the cancel returns or throws, so an exception must
    // not skip one.
    const Case cases[] = {
        {"cancelada", false, false, 1, 0, 2, 0},
        {"sincronizando", true, false, 0, 1, 0, 0},
        {"falhou", false, true, 1, 0, 2, 1},
    };
    for (const Case &c : cases) {
        cancels = syncingMessages = rebuilds = 0;
        notifier.failures.clear();
        cancelFails = c.fails;
        FloatingSalesMenuContext ctx = context(menuVenda("mesa", "v1", std::nullopt));
        ctx.sincronizando = c.sincronizando;
        runTask(handleFloatingSalesMenuIntent(services(), FloatingSalesMenuIntent::cancelVenda, std::move(ctx)));
        EXPECT_EQ(cancels, c.cancels) << c.name;
        EXPECT_EQ(syncingMessages, c.syncing) << c.name;
        EXPECT_EQ(rebuilds, c.rebuilds) << c.name;
        ASSERT_EQ(notifier.failures.size(), c.failures) << c.name;
        // Looks for the error's text inside the notice, so wording around it is allowed.
        if (c.failures) { EXPECT_TRUE(notifier.failures[0].contains(QStringLiteral("Sem permissão para cancelar"))); }
        // novas is not cleared between cases: no cancel, successful or not, may report a changed
        // sale.
        EXPECT_TRUE(novas.empty());
    }
}

TEST_F(MenuFixture, printHistoryIsPushedWithTheKindTheResponsibleAndForATableTheSale) {
    struct Case {
        const char *name;
        VendaEntityStruct venda;
        TipoVenda tipo;
        QString usuarioId;
        std::optional<QString> vendaId;
    };
    // The counter sale has an id too, "v-balcao", yet expects no vendaId: the kind of sale
    // decides, not whether an id exists.
    const Case cases[] = {
        {"mesa", menuVenda("mesa", "v-mesa", QStringLiteral("u-ana")), TipoVenda::mesa, QStringLiteral("u-ana"),
         QStringLiteral("v-mesa")},
        {"balcão sem responsável", menuVenda("balcao", "v-balcao", std::nullopt), TipoVenda::balcao, QString(),
         std::nullopt},
    };
    for (const Case &c : cases) {
        router.went.clear();
        runTask(handleFloatingSalesMenuIntent(services(), FloatingSalesMenuIntent::historicoImpressoes, context(c.venda)));
        ASSERT_EQ(router.went.size(), 1U) << c.name;
        const test::FakeRouter::Navigation &n = router.went[0];
        EXPECT_EQ(n.name, QStringLiteral("HistoricoImpressoes"));
        // any_cast needs the exact stored type, so the kind must travel as the TipoVenda enum; a
        // string here would throw.
        EXPECT_EQ(std::any_cast<TipoVenda>(n.extra.at(QStringLiteral("tipoVenda"))), c.tipo) << c.name;
        // An absent responsible still goes as a user record, an empty one.
        ASSERT_TRUE(n.extra.count(QStringLiteral("usuarioPdv"))) << c.name;
        // QString() compares equal to an empty string, so a null or an empty id both satisfy the
        // case without a responsible.
        EXPECT_EQ(std::any_cast<UsuarioPdvEntityStruct>(n.extra.at(QStringLiteral("usuarioPdv"))).id(), c.usuarioId);
        // Checks that the key itself is absent for the counter; an entry holding an empty id would
        // fail.
        EXPECT_EQ(n.extra.count(QStringLiteral("vendaId")) > 0, c.vendaId.has_value()) << c.name;
        if (c.vendaId) { EXPECT_EQ(std::any_cast<QString>(n.extra.at(QStringLiteral("vendaId"))), *c.vendaId); }
    }
}

TEST_F(MenuFixture, salesHistoryReplacesTheScreenSlidingFromTheRight) {
    runTask(handleFloatingSalesMenuIntent(services(), FloatingSalesMenuIntent::historicoVendas,
                                          context(menuVenda("mesa", "v-mesa", QStringLiteral("u-ana")))));
    // Lets events still queued after the task run before the router's record is read.
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1U);
    const test::FakeRouter::Navigation &n = router.replaced[0];
    EXPECT_EQ(n.name, QStringLiteral("HistoricoVendas"));
    EXPECT_EQ(n.query.value(QStringLiteral("tipoVenda")), QStringLiteral("mesa"));
    // Query values are text, unlike the typed extras of the print history, so the sale is read
    // back from its serialized form before its id is compared.
    const std::optional<VendaEntityStruct> contexto =
        deserializeParam<VendaEntityStruct>(n.query.value(QStringLiteral("vendaContext")));
    ASSERT_TRUE(contexto.has_value());
    EXPECT_EQ(contexto->id(), QStringLiteral("v-mesa"));
    ASSERT_TRUE(n.transition.has_value());
    EXPECT_TRUE(n.transition->hasTransition);
    EXPECT_EQ(n.transition->transitionType, TransitionType::RightToLeft);
    EXPECT_EQ(n.transition->duration, std::chrono::milliseconds(300));
    // The screen must be replaced only, with nothing pushed as well.
    EXPECT_TRUE(router.went.empty());
}

} // namespace
} // namespace pdv
