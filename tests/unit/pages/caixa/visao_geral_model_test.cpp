/*
 * Drives the till overview page's model without a window and checks the figures, texts and routes
 * it gives the page. A test first fills the state inherited from the fixture (stored users, queued
 * operations, the online flag), then opens a model, calls start() and drains the event loop; only
 * then are the figures, dialogs or routes there to be read. Access and connection come before
 * reading: without either, the read counter stays at zero. The last two tests need no such state,
 * as they check static rules for widths and for a card's defaults.
 */
#include "app_kit/app_pie_chart_model.h"
#include "backend/schema/util/param_serialization.h"
#include "pages/caixa/visao_geral/components/total_of_sales_graph_page_model.h"
#include "unit/pages/caixa/caixa_consulta_fixture.h"

#include <QVariantMap>
#include <gtest/gtest.h>

#include <cmath>

namespace pdv::test {
namespace {

// The fakes used below without a declaration (operacoes, reader, prompter, dialogs, router,
// notifier) are inherited state. They live for a whole test, so a test that loops over cases has
// to clear whatever it compares in full.
class VisaoGeralTest : public CaixaConsultaFixture {
protected:
    // Builds the model without starting it, so a test can look at what start() does by itself. The
    // test owns the model; the fixture only gets a bare pointer to it in visaoAberta.
    std::unique_ptr<VisaoGeralModel> open(OptionalUsuario usuario = std::nullopt) {
        auto model = std::make_unique<VisaoGeralModel>(visaoServices(), UsuarioPdvParams{std::move(usuario)});
        visaoAberta = model.get();
        return model;
    }
    // Opened by a user who may see the overview: the figures are read at once.
    std::unique_ptr<VisaoGeralModel> openAuthorized() {
        // The user is both stored in the reader and passed to the page, because the stored record
        // has its say too: an inactive stored user is turned away even when the page's own copy
        // allows access.
        reader.users[QStringLiteral("u-gerente")] = usuario("u-gerente", true);
        auto model = open(usuario("u-gerente", true).toStruct());
        model->start();
        drainEvents();
        return model;
    }
    // Reads one field of each card as text, in card order. A key the card lacks gives an empty
    // string, so an empty expected value does not tell a missing field from a blank one.
    static QStringList cardField(const VisaoGeralModel &model, const char *field) {
        QStringList out;
        for (const QVariant &card : model.cards()) out << card.toMap().value(QString::fromLatin1(field)).toString();
        return out;
    }
    // The same reading for the legend rows, whose order is the rank of the payment means.
    static QStringList legendField(const VisaoGeralModel &model, const char *field) {
        QStringList out;
        for (const QVariant &row : model.legenda()) out << row.toMap().value(QString::fromLatin1(field)).toString();
        return out;
    }
    // The labels the pie draws for the model's sections.
    static QStringList pieLabels(const VisaoGeralModel &model) {
        // Feeds the model's values and colours to a real pie model, so the percentages are the
        // ones the chart itself works out. A zero value gets no section, which is why this list
        // can be shorter than the legend.
        AppPieChartModel pie;
        pie.setValues(model.chartValues());
        pie.setColors(model.chartColors());
        QStringList out;
        for (const PieSection &s : pie.sections()) out << s.title;
        return out;
    }
};

// In the first case the four highest add up to 300 + 300 + 120 + 50 = 770, so 300 gives 38.96,
// shown as 39%, and 50 gives 6.49, shown as 6.5%. Counting the dropped 10 as well would make the
// total 780 and the labels 38% and 6.4%. Crédito and Débito tie at 300 and keep the order they
// came in, so the sort has to be stable.
TEST_F(VisaoGeralTest, theChartKeepsTheFourHighestMeansInRankColoursWithSharesOverThoseFour) {
    const struct {
        const char *caso;
        std::vector<SomaVendaMeioPagamento> meios;
        QStringList nomes;
        QStringList cores;
        QStringList valores;
        QStringList rotulos;
    } cases[] = {
        {"six means, a tie kept in the back office's order",
         {meio("Pix", 50), meio("Crédito", 300), meio("Vale", 10), meio("Débito", 300), meio("Cheque", 0),
          meio("Dinheiro", 120)},
         {QStringLiteral("Crédito"), QStringLiteral("Débito"), QStringLiteral("Dinheiro"), QStringLiteral("Pix")},
         {QStringLiteral("#8338ec"), QStringLiteral("#b4dd2b"), QStringLiteral("#4a94de"), QStringLiteral("#003366")},
         {QStringLiteral("300,00"), QStringLiteral("300,00"), QStringLiteral("120,00"), QStringLiteral("50,00")},
         {QStringLiteral("39%"), QStringLiteral("39%"), QStringLiteral("16%"), QStringLiteral("6.5%")}},
        {"one means", {meio("Dinheiro", 1152.45)}, {QStringLiteral("Dinheiro")}, {QStringLiteral("#8338ec")},
         {QStringLiteral("1.152,45")}, {QStringLiteral("100%")}},
        {"a zero amount is listed but not drawn", {meio("Pix", 0), meio("Dinheiro", 80)},
         {QStringLiteral("Dinheiro"), QStringLiteral("Pix")}, {QStringLiteral("#8338ec"), QStringLiteral("#b4dd2b")},
         {QStringLiteral("80,00"), QStringLiteral("0,00")}, {QStringLiteral("100%")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        // The means go in unsorted, as listed in the case; ranking them and cutting the list to
        // four is left to the code under test.
        operacoes.push_back(operacao("2026-03-10T13:00:00Z", 3, 0, 5, 770, k.meios));
        const auto model = openAuthorized();
        EXPECT_EQ(legendField(*model, "nome"), k.nomes);
        QStringList cores;
        // The colour is stored as a QColor in the row, so it is compared through name(), which
        // gives lower-case #rrggbb. Colours go by rank and not by means: Dinheiro is #4a94de when
        // third and #8338ec when first.
        for (const QVariant &row : model->legenda()) cores << row.toMap().value(QStringLiteral("cor")).value<QColor>().name();
        EXPECT_EQ(cores, k.cores);
        EXPECT_EQ(legendField(*model, "valor"), k.valores);
        // In the zero case the legend has two rows but the pie has one label, and the 80 left
        // takes the full 100%.
        EXPECT_EQ(pieLabels(*model), k.rotulos);
    }
}

// Both ways of having nothing to draw end in an empty chart: no operation at all, and an operation
// that lists no payment means.
TEST_F(VisaoGeralTest, initChartInfoWithoutAnOperationIsEmpty) {
    EXPECT_TRUE(initChartInfo(std::nullopt).empty());
    EXPECT_TRUE(initChartInfo(operacao("2026-03-10T13:00:00Z", 0, 0, 0, 0)).empty());
}

TEST_F(VisaoGeralTest, anOpenOperationShowsItsLocalOpeningTimeItsCountsAndItsRevenue) {
    // After the opening time come the completed sales, the cancelled sales, the products sold and
    // the net revenue, in the order the four cards show them.
    operacoes.push_back(operacao("2026-03-10T13:00:00Z", 12, 2, 37, 1234.5, {meio("Dinheiro", 1234.5)}));
    const auto model = openAuthorized();

    EXPECT_EQ(leituras, 1);
    // Comparing the whole vector also proves there was a single read, and that it happened while
    // loading() was still true.
    EXPECT_EQ(loadingAoLer, std::vector<bool>{true}) << "the overlay covers the page while reading";
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(model->acessoLiberado());
    EXPECT_EQ(model->online(), true);
    // 13:00 UTC is 10:00 in São Paulo.
    EXPECT_EQ(model->periodo(), QStringLiteral("10/3 10:00 - Até o momento"));
    EXPECT_TRUE(model->mostraFaturamento());
    EXPECT_EQ(cardField(*model, "titulo"), (QStringList{QStringLiteral("Vendas efetivadas"),
                                                        QStringLiteral("Vendas Canceladas"),
                                                        QStringLiteral("Produtos vendidos"),
                                                        QStringLiteral("Faturamento líquido")}));
    EXPECT_EQ(cardField(*model, "valor"), (QStringList{QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("37"),
                                                       QStringLiteral("R$ 1.234,50")}));
    QStringList cores;
    for (const QVariant &card : model->cards()) cores << card.toMap().value(QStringLiteral("cor")).value<QColor>().name();
    EXPECT_EQ(cores, (QStringList{QStringLiteral("#006699"), QStringLiteral("#c34848"), QStringLiteral("#8338ec"),
                                  QStringLiteral("#0e8a4a")}));
    const QVariantList cards = model->cards();
    // The icon mode travels in the map as a plain int, hence the casts of the enum.
    EXPECT_EQ(cards[0].toMap().value(QStringLiteral("iconMode")).toInt(), int(TotalOfSalesGraphPageModel::IconMode::No));
    EXPECT_EQ(cards[1].toMap().value(QStringLiteral("iconMode")).toInt(), int(TotalOfSalesGraphPageModel::IconMode::Yes));
    EXPECT_EQ(cards[2].toMap().value(QStringLiteral("iconMode")).toInt(),
              int(TotalOfSalesGraphPageModel::IconMode::Absent));
    // NaN stands for "no size given" and compares unequal even to itself, so it needs isnan. The
    // card then falls back to 26, while the revenue card asks for 18.
    EXPECT_TRUE(std::isnan(cards[0].toMap().value(QStringLiteral("valueSize")).toDouble()));
    EXPECT_EQ(cards[3].toMap().value(QStringLiteral("valueSize")).toDouble(), 18.0);
    EXPECT_TRUE(notifier.sheets.isEmpty());
    EXPECT_TRUE(prompter.renderers.empty());
}

// A missing operation is a known answer, shown as blanks and zeros with no sheet. A failed read is
// not: each card shows a dash, so nobody takes an unread figure for zero, and the failure's
// message appears both in the period line and in the sheet.
TEST_F(VisaoGeralTest, noOpenOperationIsTrulyNothingButAnyOtherFailureLeavesTheFiguresUnknown) {
    const struct {
        const char *caso;
        std::optional<Answer<OperacaoCaixa>> resposta;   // none: the back office has no open operation
        QString periodo;
        QStringList valores;
        QStringList sheets;
    } cases[] = {
        {"no open operation", std::nullopt, QStringLiteral("Nenhuma operação no momento"),
         {QString(), QStringLiteral("0"), QString(), QStringLiteral("R$ 0,00")}, {}},
        {"offline back office", failureOf<ConnectionError>("(GET failed) : No Internet connection"),
         QStringLiteral("(GET failed) : No Internet connection"),
         {QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—")},
         {QStringLiteral("Erro ao carregar visão geral | (GET failed) : No Internet connection")}},
        {"refused", failureOf<ApiError>("Sessão expirada"), QStringLiteral("Sessão expirada"),
         {QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("—")},
         {QStringLiteral("Erro ao carregar visão geral | Sessão expirada")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        // The sheets are compared as a whole list, so those of the case before must go first.
        notifier.sheets.clear();
        // The case without an operation pushes nothing and runs first, before any answer has been
        // added.
        if (k.resposta) operacoes.push_back(*k.resposta);
        const auto model = openAuthorized();
        EXPECT_EQ(model->periodo(), k.periodo);
        EXPECT_EQ(cardField(*model, "valor"), k.valores);
        EXPECT_FALSE(model->mostraFaturamento());
        EXPECT_TRUE(model->legenda().isEmpty());
        EXPECT_FALSE(model->loading());
        EXPECT_EQ(notifier.sheets, k.sheets);
    }
}

TEST_F(VisaoGeralTest, anOperationWithoutProductsSoldHidesTheRevenueButKeepsTheLegend) {
    // One cancelled sale and a means of 10, but no completed sales, products or revenue. The
    // period line reads as if no operation were open, yet the cancelled count and the legend still
    // come from this one.
    operacoes.push_back(operacao("2026-03-10T13:00:00Z", 0, 1, 0, 0, {meio("Dinheiro", 10)}));
    const auto model = openAuthorized();
    EXPECT_EQ(model->periodo(), QStringLiteral("Nenhuma operação no momento"));
    EXPECT_FALSE(model->mostraFaturamento());
    EXPECT_EQ(legendField(*model, "nome"), QStringList{QStringLiteral("Dinheiro")});
    EXPECT_EQ(cardField(*model, "valor"),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("R$ 0,00")}));
}

TEST_F(VisaoGeralTest, offlineTheDialogLeadsHomeAndNothingIsRead) {
    // Must be set before the model starts. The user is authorized here, so it is the connection
    // alone that stops the read.
    online = false;
    const auto model = openAuthorized();
    EXPECT_EQ(model->online(), false);
    EXPECT_EQ(leituras, 0);
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("Você precisa estar conectado a internet para acessar essa página.")});
    // These two are asserts because the next lines index the list and call the action, which would
    // crash on an empty one.
    ASSERT_EQ(dialogs.errorActions.size(), 1u);
    ASSERT_TRUE(dialogs.errorActions[0]);
    bool fechado = false;
    // The action is handed the callback that closes the dialog, and has to do both things: call it
    // and replace the route with the home page. The flag is captured by reference, so the task is
    // run to its end within this scope.
    runTask(dialogs.errorActions[0]([&fechado] { fechado = true; }));
    drainEvents();
    EXPECT_TRUE(fechado);
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
}

TEST_F(VisaoGeralTest, whoMayNotSeeTheOverviewIsSentToThePasswordPageWhichReopensItForTheUserFound) {
    // Only these two users are stored. The second flag of usuario() makes the other one inactive
    // although it has the permission.
    reader.users[QStringLiteral("u-garcom")] = usuario("u-garcom", false);
    reader.users[QStringLiteral("u-inativo")] = usuario("u-inativo", true, false);
    UsuarioPdvEntityStruct semId = usuario("", true).toStruct();
    const struct {
        const char *caso;
        OptionalUsuario usuario;
    } cases[] = {
        {"no user", std::nullopt},
        {"a user without id", semId},
        {"a user without the permission", usuario("u-garcom", false).toStruct()},
        // The page's copy says it may; the stored user is inactive.
        {"an inactive user", usuario("u-inativo", true).toStruct()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        // Each case expects exactly one prompt and one route, so what the case before left behind
        // is cleared.
        prompter.renderers.clear();
        prompter.onSuccess.clear();
        router.replaced.clear();
        const auto model = open(k.usuario);
        model->start();
        drainEvents();
        EXPECT_EQ(leituras, 0);
        EXPECT_FALSE(model->acessoLiberado());
        ASSERT_EQ(prompter.onSuccess.size(), 1u);
        ASSERT_TRUE(prompter.onSuccess[0]);
        // The password is asked for on a page and not in a modal.
        EXPECT_EQ(prompter.modals, 0);

        UsuarioPdvEntity gerente = usuario("u-gerente", true);
        // The password is set only so that the last check can prove it is dropped when the user is
        // written into the route.
        gerente.password = QStringLiteral("1234");
        // Plays the part of a correct password: the callback gets the user found, and the overview
        // must reopen for that user and not for the one first refused.
        runTask(prompter.onSuccess[0](gerente, nullptr));
        drainEvents();
        ASSERT_EQ(router.replaced.size(), 1u);
        EXPECT_EQ(router.replaced[0].name, QStringLiteral("VisaoGeral"));
        const QString param = router.replaced[0].query.value(QStringLiteral("usuarioPdv"));
        // Reading the parameter back with the matching deserializer checks that the reopened page
        // could restore the user from it.
        const std::optional<UsuarioPdvEntityStruct> passado = deserializeParam<UsuarioPdvEntityStruct>(param);
        ASSERT_TRUE(passado.has_value());
        EXPECT_EQ(passado->id(), QStringLiteral("u-gerente"));
        EXPECT_FALSE(param.contains(QStringLiteral("1234"))) << "the password never travels in a location";
    }
}

// The widths come in pairs around the limits: 766 and 767 for the margin going from 20 to 30, 990
// and 991 for the margin going to 150 and the columns from 2 to 4 together.
TEST_F(VisaoGeralTest, marginsAndCardColumnsFollowTheWindowWidth) {
    const struct {
        double width;
        double margin;
        int columns;
    } cases[] = {{500, 20, 2}, {766, 20, 2}, {767, 30, 2}, {800, 30, 2}, {990, 30, 2}, {991, 150, 4}, {1000, 150, 4},
                 {1920, 150, 4}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.width);
        EXPECT_EQ(VisaoGeralModel::sideMargin(k.width), k.margin);
        EXPECT_EQ(VisaoGeralModel::cardColumns(k.width), k.columns);
    }
}

// An empty title or value and a NaN size count as not given and get the default; anything else
// passes through unchanged.
TEST(TotalOfSalesGraphPageModel, aCardShowsDefaultsForWhatItWasNotGiven) {
    EXPECT_EQ(TotalOfSalesGraphPageModel::tituloExibido({}), QStringLiteral("Title"));
    EXPECT_EQ(TotalOfSalesGraphPageModel::tituloExibido(QStringLiteral("Vendas")), QStringLiteral("Vendas"));
    EXPECT_EQ(TotalOfSalesGraphPageModel::valorExibido({}), QStringLiteral("0"));
    EXPECT_EQ(TotalOfSalesGraphPageModel::valorExibido(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(TotalOfSalesGraphPageModel::tamanhoValor(std::nan("")), 26.0);
    EXPECT_EQ(TotalOfSalesGraphPageModel::tamanhoValor(18), 18.0);

    using Mode = TotalOfSalesGraphPageModel::IconMode;
    // Absent still yields an icon and a colour of its own, so a card without a mode is not left
    // bare.
    const struct {
        Mode mode;
        const char *icon;
        const char *color;
    } icons[] = {{Mode::No, "check-circle-outline", "#ffffff"},
                 {Mode::Yes, "cancel", "#ffffff"},
                 {Mode::Absent, "chart-bar", "#eeeef5"}};
    for (const auto &k : icons) {
        SCOPED_TRACE(k.icon);
        EXPECT_EQ(TotalOfSalesGraphPageModel::iconName(int(k.mode)), QString::fromLatin1(k.icon));
        EXPECT_EQ(TotalOfSalesGraphPageModel::iconColor(int(k.mode)).name(), QString::fromLatin1(k.color));
    }
}

} // namespace
} // namespace pdv::test
