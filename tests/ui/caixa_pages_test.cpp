// The cash screens in a window over their models, the back office behind a scripted gateway: typed into and
// tapped as the operator does; any QML warning fails.
#include "fakes/fixed_database_source.h"
#include "pages/caixa/encerra_caixa/encerra_caixa_model.h"
#include "pages/caixa/encerramento_page/encerramento_page_model.h"
#include "pages/caixa/insert_remove_money/insert_remove_money_model.h"
#include "pages/caixa/meu_caixa/meu_caixa_model.h"
#include "ui/field_padding.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/caixa/caixa_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace pdv::test {
namespace {

// Already complete when returned. The print callback further down returns this task instead of
// being a coroutine itself, so its record is made during the call and no suspended coroutine
// refers back to the lambda's captures.
QCoro::Task<> fechamentoImpresso() { co_return; }

// Fixture for the cash screens. The scripted gateway, router, dialogs and use cases come from the
// base CaixaFixture, so they outlive the window and page declared here. Each test makes its own
// model on the stack, hands it to show(), and calls closeView() before that model goes out of
// scope.
class CaixaPages : public ::testing::Test, protected CaixaFixture {
public:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, but TearDown still runs, with no
        // page to close.
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
    }
    void TearDown() override {
        // A second call after the test's own closeView() finds no page and does no harm. It
        // matters when a failed ASSERT left the test early. Closing comes before the warnings are
        // read, so those raised while the page goes are counted too.
        closeView();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // The page goes before the model the test made on its stack: a page outliving its model reads null.
    void closeView() {
        m_view.reset();
        // Objects handed to deleteLater() may be left waiting by an ordinary turn of the event
        // loop, so their deletion is delivered here explicitly, for every receiver. What the page
        // left behind is then gone while the model still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }
    // Builds a one-element QML document from the type name and gives it the window as parent and
    // the model under the given property: "pageModel" for the pages, "model" for the recording
    // form. Returns null when the root is not a QQuickItem, which callers assert on. The new page
    // is created before an older one in m_view is released, so close the old one first.
    QQuickItem *show(const QByteArray &type, const QString &property, QObject *model) {
        m_view = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n") + type +
                                    QByteArrayLiteral(" { anchors.fill: parent }\n"),
                                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                 {property, QVariant::fromValue(model)}});
        drainEvents();
        return qobject_cast<QQuickItem *>(m_view.get());
    }

    UiWindow ui;
    FixedDatabaseSource databases;
    // Owns the page on show. Declared after the window, so it is destroyed before it.
    std::unique_ptr<QObject> m_view;
};

TEST_F(CaixaPages, meuCaixaShowsTheBalanceAndTheMovementsThenGoesToTheClosing) {
    // One withdrawal and two deposits: 20 + 100 - 30 gives the R$90,00 awaited below.
    gateway->movimentacoes = {movimentacaoCaixa(TipoMovimentacao::sangria, 30, QStringLiteral("Depósito")),
                              movimentacaoCaixa(TipoMovimentacao::suprimento, 20),
                              movimentacaoCaixa(TipoMovimentacao::suprimento, 100)};
    MeuCaixaServices services{router,     dialogs, notifier, prompter, clock, [] { return true; }, acesso,
                              movimentacoesUseCase(), sangriaUseCase(), suprimentoUseCase()};
    MeuCaixaModel model(std::move(services), UsuarioPdvParams{usuarioCaixa(QStringLiteral("u-ana"), true, true)});
    ASSERT_NE(show("MeuCaixaWidget", QStringLiteral("pageModel"), &model), nullptr);

    // The movements arrive after the page is up, so the balance is polled while the event loop
    // turns. Once it stands, the rest of the page can be read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("saldoTexto") == QStringLiteral("R$90,00"); }, 15'000))
        << ui.textOf("saldoTexto").toStdString();
    EXPECT_EQ(ui.textOf("meuCaixaTitulo"), QStringLiteral("Meu Caixa"));
    EXPECT_EQ(ui.textOf("movimentacoesTitulo"), QStringLiteral("Movimentações"));
    QQuickItem *primeira = ui.waitFor("movimentacaoRow0");
    ASSERT_NE(primeira, nullptr);
    const auto *valor = primeira->findChild<QQuickItem *>(QStringLiteral("movimentacaoValor"));
    ASSERT_NE(valor, nullptr);
    // A withdrawal lowers the balance, yet its row shows the bare amount with no minus sign.
    EXPECT_EQ(valor->property("text").toString(), QStringLiteral("30,00"));
    // Rows are numbered from 0, so row 2 is the third and last movement.
    EXPECT_NE(ui.find(QStringLiteral("movimentacaoRow2")), nullptr);
    // The movements' names and amounts, and every title, readable on their white cards.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    ui.tapNamed("encerrarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 15'000));
    EXPECT_EQ(router.replaced.front().name, QStringLiteral("EncerramentoPage"));
    closeView();
}

// Where the letters of a text are drawn, in the window.
QRectF inkOf(const QQuickItem *text) {
    // The content can be wider than the item that holds it, so the width is capped at the item's
    // own.
    const double width = std::min(text->width(), text->property("contentWidth").toDouble());
    const int align = text->property("effectiveHorizontalAlignment").toInt();
    // Finds where the letters start. In an item 200 wide with 80 of text, that is 120 when aligned
    // right, 60 when centred and 0 otherwise.
    const double left = align == Qt::AlignRight ? text->width() - width
                        : align == Qt::AlignHCenter ? (text->width() - width) / 2 : 0;
    // Only the sides are trimmed to the letters; top and bottom are those of the whole item.
    return text->mapRectToScene(QRectF(left, 0, width, text->height()));
}

// The movements' heading stands whole below the badge over its card, at both screen sizes, and every
// amount has its two decimals.
TEST_F(CaixaPages, meuCaixaShowsTheMovementsHeadingWholeAndEachAmountWithTwoDecimals) {
    // The amounts cover a whole number, a single decimal and a thousands separator. Their balance
    // is 50 - 12.5 + 1234.5 = 1272, shown as R$1.272,00.
    gateway->movimentacoes = {movimentacaoCaixa(TipoMovimentacao::suprimento, 50, QStringLiteral("Fundo de troco")),
                              movimentacaoCaixa(TipoMovimentacao::sangria, 12.5, QStringLiteral("Gelo")),
                              movimentacaoCaixa(TipoMovimentacao::suprimento, 1234.5)};
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ui.window->resize(size);
        // The services are moved into the model, so each size builds its own set and loads the
        // same movements again.
        MeuCaixaServices services{router,     dialogs, notifier, prompter, clock, [] { return true; }, acesso,
                                  movimentacoesUseCase(), sangriaUseCase(), suprimentoUseCase()};
        MeuCaixaModel model(std::move(services), UsuarioPdvParams{usuarioCaixa(QStringLiteral("u-ana"), true, true)});
        ASSERT_NE(show("MeuCaixaWidget", QStringLiteral("pageModel"), &model), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("saldoTexto") == QStringLiteral("R$1.272,00"); }, 15'000))
            << ui.textOf("saldoTexto").toStdString();
        QQuickItem *titulo = ui.waitFor("movimentacoesTitulo");
        QQuickItem *badge = ui.find(QStringLiteral("movimentacoesBadge"));
        ASSERT_NE(titulo, nullptr);
        ASSERT_NE(badge, nullptr);
        // Compares the letters rather than the item's full box, as the blank part of a wide title
        // may pass beside the badge without hiding anything.
        const QRectF letras = inkOf(titulo);
        const QRectF disco = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
        EXPECT_FALSE(letras.intersects(disco)) << "título " << letras.top() << "–" << letras.bottom() << ", selo "
                                               << disco.top() << "–" << disco.bottom();

        QStringList valores;
        for (int i = 0; i < 3; ++i) {
            QQuickItem *linha = ui.find(QStringLiteral("movimentacaoRow%1").arg(i));
            ASSERT_NE(linha, nullptr) << i;
            valores << linha->findChild<QQuickItem *>(QStringLiteral("movimentacaoValor"))->property("text").toString();
        }
        EXPECT_EQ(valores, (QStringList{QStringLiteral("50,00"), QStringLiteral("12,50"), QStringLiteral("1.234,50")}));
        // Pictures are saved only when the variable names a directory; the checks don't depend on
        // them.
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            ui.window->grabWindow().save(
                QStringLiteral("%1/meu_caixa_%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
        }
        // The model is local to this turn of the loop, so the page has to close before the turn
        // ends.
        closeView();
    }
}

// After the closing the back office knows no open operation: the screen says so in place of a balance,
// and nothing can be recorded or closed until a sale opens the next one.
TEST_F(CaixaPages, meuCaixaOfAClosedRegisterSaysSoAndRecordsNothing) {
    gateway->operacaoAberta = false;
    MeuCaixaServices services{router,     dialogs, notifier, prompter, clock, [] { return true; }, acesso,
                              movimentacoesUseCase(), sangriaUseCase(), suprimentoUseCase()};
    MeuCaixaModel model(std::move(services), UsuarioPdvParams{usuarioCaixa(QStringLiteral("u-ana"), true, true)});
    ASSERT_NE(show("MeuCaixaWidget", QStringLiteral("pageModel"), &model), nullptr);
    // Waits for the list request as well as the message, so the checks below read the answer and
    // not a page still loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway->listas == 1 && ui.find(QStringLiteral("semOperacaoTexto")); }, 15'000));
    EXPECT_EQ(ui.textOf("semOperacaoTexto"),
              QStringLiteral("Nenhuma operação em andamento no momento, faça uma venda para iniciar uma nova operação"));
    EXPECT_EQ(ui.find(QStringLiteral("saldoTexto")), nullptr) << "no R$0,00 for a register that is closed";
    for (const char *botao : {"insercaoButton", "sangriaButton", "encerrarButton"}) {
        QQuickItem *item = ui.find(QString::fromLatin1(botao));
        ASSERT_NE(item, nullptr) << botao;
        EXPECT_FALSE(item->isEnabled()) << botao;
        // The tap is sent to the disabled button on purpose: the checks after the loop show that
        // it opens no dialog and leads nowhere.
        ui.tap(item);
    }
    // Lets anything the taps might have started run first; otherwise the empty lists below would
    // prove little.
    drainEvents();
    EXPECT_TRUE(dialogs.files.isEmpty());
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        ui.window->grabWindow().save(dir + QStringLiteral("/meu_caixa_fechado_1366x768.png"));
    }

    // A sale opens the next operation: the same screen, reloaded after a recording dialog, takes it.
    gateway->operacaoAberta = true;
    // Runs the reload to its end, so the balance is read without polling. No movements were
    // scripted, so the open register shows zero, where the closed one showed no balance at all.
    runTask(model.atualizar());
    EXPECT_EQ(ui.textOf("saldoTexto"), QStringLiteral("R$0,00"));
    EXPECT_TRUE(ui.find(QStringLiteral("insercaoButton"))->isEnabled());
    closeView();
}

TEST_F(CaixaPages, withoutAccessOnlyTheRingShows) {
    MeuCaixaServices services{router,     dialogs, notifier, prompter, clock, [] { return true; }, acesso,
                              movimentacoesUseCase(), sangriaUseCase(), suprimentoUseCase()};
    // With no user in the parameters, the model has to ask for access.
    MeuCaixaModel model(std::move(services), UsuarioPdvParams{std::nullopt});
    ASSERT_NE(show("MeuCaixaWidget", QStringLiteral("pageModel"), &model), nullptr);
    // Waits until access has been asked for once. Checked earlier, the missing balance could just
    // mean that the page had not got that far.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.pages == 1; }, 15'000));
    EXPECT_NE(ui.find(QStringLiteral("acessoRing")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("saldoTexto")), nullptr);
    closeView();
}

TEST_F(CaixaPages, theRecordingFormLetsOnlyAmountCharactersInAndSaves) {
    InsertRemoveMoneyServices services{notifier, sangriaUseCase(), suprimentoUseCase()};
    // The false selects a withdrawal: the form shows the "badgeSangria" item and the gateway
    // records a "sangria".
    InsertRemoveMoneyModel model(false, usuarioCaixa(QStringLiteral("u-ana"), true, true), std::move(services), {});
    ASSERT_NE(show("InsertRemoveMoneyWidget", QStringLiteral("model"), &model), nullptr);
    ASSERT_NE(ui.waitFor("badgeSangria"), nullptr);

    // The letter, the space and the minus are dropped as they are typed, which leaves "12,5".
    ui.typeInto("valorField", QStringLiteral("1a2 ,5-"));
    EXPECT_EQ(model.valorTexto(), QStringLiteral("12,5"));
    ui.typeInto("descricaoField", QStringLiteral("Depósito"));
    // Its letters stand clear of the description's border.
    const std::optional<QPointF> margem = textInsetInBox(ui.find(QStringLiteral("descricaoField")));
    // Fatal, because the next lines read through the optional and it must hold a value.
    ASSERT_TRUE(margem.has_value()) << "sem borda em volta da descrição";
    EXPECT_GE(margem->x(), 8.0);
    EXPECT_GE(margem->y(), 8.0);
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.salvo(); }, 15'000));
    // The record holds kind, description, user and amount, with the typed "12,5" now the number
    // 12.5. Comparing the whole list also shows that saving wrote just once.
    EXPECT_EQ(gateway->escritas, QStringList{QStringLiteral("sangria|Depósito|u-ana|12.5")});
    closeView();
}

TEST_F(CaixaPages, theClosingPageSendsTheTypedTotal) {
    // The last service, which prints, stays empty: this test reaches home without answering a
    // picker.
    EncerramentoPageServices services{router, dialogs, notifier, databases, encerraUseCase(), {}};
    EncerramentoPageModel model(std::move(services), ResponsavelParams{usuarioCaixa(QStringLiteral("u-ana"), true, true)});
    ASSERT_NE(show("EncerramentoPageWidget", QStringLiteral("pageModel"), &model), nullptr);
    EXPECT_EQ(ui.textOf("encerramentoTitulo"), QStringLiteral("Encerrar Caixa"));

    // Confirms with the total still blank. The error must appear, and the single entry expected in
    // the gateway at the end shows that this first tap sent nothing.
    ui.tapNamed("confirmarEncerramentoButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("totalErro") == QStringLiteral("Informe um valor válido."); }, 15'000));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    // The dot groups thousands and the comma marks decimals, so the gateway receives 1234.56.
    ui.typeInto("totalField", QStringLiteral("1.234,56"));
    ui.tapNamed("confirmarEncerramentoButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 15'000));
    EXPECT_EQ(gateway->escritas, QStringList{QStringLiteral("encerra|u-ana|1234.56")});
    EXPECT_EQ(router.replaced.front().name, QStringLiteral("HomePage"));
    closeView();
}

// The closing that waits for its picker must not resume into the model, nor reach its button, once the page
// has gone: each case leaves the page with the picker open, then ends the picker its own way; the window goes
// next and the event loop runs once more. Only a model still alive when the picker ends leads home.
TEST_F(CaixaPages, leavingTheClosingWithThePickerOpenIsSafeHoweverThePickerEnds) {
    // Each case gives the step that ends the picker after the page has gone, then the prints and
    // routes expected from it.
    const struct {
        const char *name;
        std::function<void(EncerramentoPageModel &)> depois;
        QStringList impressoes;
        QStringList rotas;
    } cases[] = {
        {"the model goes with the picker", [](EncerramentoPageModel &) {}, {}, {}},
        {"the picker is closed", [](EncerramentoPageModel &m) { m.fecharPicker(); }, {}, {QStringLiteral("HomePage")}},
        {"a printer is answered",
         [](EncerramentoPageModel &m) {
             // Waits for the answer to be handled to its end, so the print and the way home belong
             // to this case before its model is destroyed.
             runTask(m.imprimirEm(ImpressoraEntityStruct({.id = QStringLiteral("p-caixa"), .nome = QStringLiteral("Caixa")})));
         },
         {QStringLiteral("op-fechada @ Caixa")},
         {QStringLiteral("HomePage")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The router and dialogs are shared by the cases. Routes are cleared and the answer is set
        // again so that no case sees what an earlier one left.
        router.replaced.clear();
        dialogs.offerAnswers = {true};
        // Declared outside the inner block because the print callback holds it by reference: it
        // must outlive the model that owns the callback, and it is read after both are gone.
        QStringList impressoes;
        {
            // Each case has a window and engine of its own, as they must be destroyed inside the
            // test. The model and page are declared after it, so even a failed ASSERT releases the
            // page first, then the model, then the window.
            UiWindow janela;
            ASSERT_NE(janela.window, nullptr);
            janela.window->resize(1366, 768);
            EncerramentoPageServices services{
                router, dialogs, notifier, databases, encerraUseCase(),
                [&impressoes](QString operacaoId, ImpressoraEntityStruct impressora) {
                    impressoes << operacaoId + QStringLiteral(" @ ") + impressora.nome();
                    return fechamentoImpresso();
                }};
            auto model = std::make_unique<EncerramentoPageModel>(
                std::move(services), ResponsavelParams{usuarioCaixa(QStringLiteral("u-ana"), true, true)});
            std::unique_ptr<QObject> page = janela.host.create(
                QByteArrayLiteral("import QtQuick\nimport Pdv\nEncerramentoPageWidget { anchors.fill: parent }\n"),
                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(janela.window->contentItem())},
                 {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model.get())}});
            ASSERT_NE(page, nullptr);
            janela.typeInto("totalField", QStringLiteral("40"));
            janela.tapNamed("confirmarEncerramentoButton");
            // From here the closing is suspended on its picker, the state in which the page is
            // about to be left.
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->picker() != nullptr; }, 15'000));

            // The order is the point of the test: the page goes first, then the picker ends, then
            // the model goes. Ending the picker while the page still stood would test an ordinary
            // closing.
            page.reset();
            c.depois(*model);
            model.reset();
            // Read inside the block, since the warnings belong to the window that is about to go.
            for (const QString &w : janela.warnings()) ADD_FAILURE() << w.toStdString();
        }
        // Anything still queued for the page, the model or the window would run here, after all
        // three are gone.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Compared only after that last turn of the loop, so a late print or a late route home
        // counts as well.
        EXPECT_EQ(impressoes, c.impressoes);
        QStringList rotas;
        for (const auto &r : router.replaced) rotas << r.name;
        EXPECT_EQ(rotas, c.rotas);
    }
    // The gateway is not cleared between cases, so three writes mean one closing for each,
    // including the one whose model went with the picker still open.
    EXPECT_EQ(gateway->escritas.size(), 3);
}

TEST_F(CaixaPages, theFixedClosingCardGoesHome) {
    EncerraCaixaModel model(router);
    ASSERT_NE(show("EncerraCaixaWidget", QStringLiteral("pageModel"), &model), nullptr);
    // This card shows a fixed text in place of an amount; its model is given the router and
    // nothing else.
    EXPECT_EQ(ui.textOf("encerraCaixaValor"), QStringLiteral("- R$ - - , - -"));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    ui.tapNamed("voltarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 15'000));
    EXPECT_EQ(router.replaced.front().name, QStringLiteral("HomePage"));
    closeView();
}

} // namespace
} // namespace pdv::test
