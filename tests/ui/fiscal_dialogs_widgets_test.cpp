// The fiscal dialogs and the reserved payment pages in a window: each view drawn over its model and
// driven by taps and keys; fails on any QML warning.
#include "app/route_table.h"
#include "app_kit/nav/stack_router.h"
#include "components/cancelar_nota_modal/cancelar_nota_modal_model.h"
#include "components/corrigir_nota_modal/corrigir_nota_modal_model.h"
#include "components/fiscal_actions_modal/fiscal_actions_modal_model.h"
#include "components/fiscal_options_modal/fiscal_options_modal_model.h"
#include "components/nfe_cpf_cnpj_modal/nfe_cpf_cnpj_modal_model.h"
#include "fakes/fake_dialogs.h"
#include "pages/pagamento/pagamento_divide/pagamento_divide_model.h"
#include "support/run_task.h"
#include "ui/ui_window.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv::test::fiscal_widgets {
namespace {

// Keeps reported failure messages in a list in place of showing them, so a test can assert at its
// end that no model action failed. A model holds this reporter by reference or pointer at most as
// long as the test body runs, and the fixture that owns it outlives that body.
class FiscalWidgetsReporter final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { failures << message; }
    QStringList failures;
};

// Draws one dialog at a time over a model built in the test. The order inside a test matters:
// first the lists its callbacks write to, then the model, then the view from show(). Locals die in
// reverse, so the view goes before the model it reads, and the model before the lists.
class FiscalDialogsView : public ::testing::Test {
public:
    // A fatal assertion here makes gtest skip the test body, so the tests use the window without
    // checking it again.
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1024, 768);
    }
    // Runs after the test body has ended and its local views are gone, so a QML warning raised
    // while a dialog is being torn down fails the test as well.
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Wraps the type name in a small QML document, so "CancelarNotaModalWidget" becomes an element
    // centred in its parent, and hands over the window's content item and the model under the
    // names the QML uses. The caller owns the result: dropping the pointer takes the dialog down.
    // The model stays the test's and must outlive it.
    std::unique_ptr<QObject> show(const char *type, QObject *model) {
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\n") + type +
                               QByteArrayLiteral(" { anchors.centerIn: parent }\n");
        return ui.host.create(qml, {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                    {QStringLiteral("model"), QVariant::fromValue<QObject *>(model)}});
    }
    // Looks up prefix0 to prefix(count-1) and skips those that are absent. Asking for one more
    // than expected therefore proves that nothing extra is there: with "opcao" and 3, a dialog of
    // two options gives two titles.
    QStringList optionTitles(const char *prefix, int count) {
        QStringList out;
        for (int i = 0; i < count; ++i) {
            QQuickItem *option = ui.find(QString::fromLatin1(prefix) + QString::number(i));
            if (option) out << option->property("title").toString();
        }
        return out;
    }

    // Declared first and so destroyed last: the window is still there while the members below it
    // go.
    UiWindow ui;
    FakeNotifier notifier;
    FiscalWidgetsReporter reporter;
};

// Two models run in turn, one with the fiscal mode off and one with it on, and both write to the
// same two lists. The counts therefore run on: one choice after the first dialog, two after the
// second.
TEST_F(FiscalDialogsView, theOptionsDialogShowsTheFieldOnlyWithTheFiscalModeAndStoresTheTypedDocument) {
    std::vector<FiscalOption> escolhidas;
    QStringList persistidos;
    auto options = [&](QString documento) {
        FiscalOptionsModalModel::Options o;
        o.documento = std::move(documento);
        o.onOptionSelected = [&escolhidas](FiscalOption opcao) -> QCoro::Task<> {
            escolhidas.push_back(opcao);
            co_return;
        };
        // Puts the text and the silent flag into one string, so a single comparison checks both,
        // and answers true as a store that succeeded.
        o.persist = [&persistidos](QString texto, bool silent) -> QCoro::Task<bool> {
            persistidos << texto + (silent ? QStringLiteral(" quieto") : QStringLiteral(" ao tocar"));
            co_return true;
        };
        return o;
    };
    {
        // The inner block ends this dialog before the next is drawn. Both name their options
        // opcao0, opcao1 and so on, so a lookup with the two alive could find the wrong one.
        FiscalOptionsModalModel off(options({}), false, notifier, reporter);
        auto view = show("FiscalOptionsModalWidget", &off);
        ASSERT_NE(ui.waitFor("opcao1"), nullptr);
        EXPECT_EQ(optionTitles("opcao", 3), (QStringList{"Não Imprimir", "Imprimir"}));
        EXPECT_EQ(ui.find(QStringLiteral("documentoField")), nullptr);
        ui.tapNamed("opcao0");
        // The choice is handed over by a coroutine that need not have run when the tap returns, so
        // the test polls with the event loop running, for at most 15 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&escolhidas] { return escolhidas.size() == 1; }, 15'000));
    }
    FiscalOptionsModalModel on(options({}), true, notifier, reporter);
    int closes = 0;
    // Counts requests to close over the whole life of the second dialog. The final value of one
    // shows that only the cancel button asked for it, not the accepted choice before it.
    QObject::connect(&on, &FiscalOptionsModalModel::closeRequested, [&closes] { ++closes; });
    auto view = show("FiscalOptionsModalWidget", &on);
    ASSERT_NE(ui.waitFor("opcao2"), nullptr);
    EXPECT_EQ(optionTitles("opcao", 3), (QStringList{"Não Imprimir", "Imprimir", "Enviar para NFe"}));

    // Three digits are too few for a document: the tap brings up a sheet and the error under the
    // field, and the list of choices stays at one entry.
    ui.typeInto("documentoField", QStringLiteral("123"));
    ui.tapNamed("opcao1");
    EXPECT_TRUE(QTest::qWaitFor([this] { return notifier.sheets.size() == 1; }, 15'000));
    EXPECT_NE(ui.find(QStringLiteral("documentoErro")), nullptr);

    // Eleven digits with the right CPF check digits. The first nine weighted 10 down to 2 add up
    // to 295, and 2950 mod 11 is 2; with that digit added and weights from 11 the sum is 347, and
    // 3470 mod 11 is 5. Typing alone removes the error, before any new tap.
    ui.typeInto("documentoField", QStringLiteral("52998224725"));
    EXPECT_EQ(ui.find(QStringLiteral("documentoErro")), nullptr);
    ui.tapNamed("opcao2");
    EXPECT_TRUE(QTest::qWaitFor([&escolhidas] { return escolhidas.size() == 2; }, 15'000));
    EXPECT_EQ(escolhidas.back(), FiscalOption::enviarNfe);
    // Reading back() of an empty list is undefined, hence the fatal check. Only the last entry is
    // compared, so earlier stores may have happened; the last one must hold the formatted document
    // and come from the tap.
    ASSERT_FALSE(persistidos.isEmpty());
    EXPECT_EQ(persistidos.back(), QStringLiteral("529.982.247-25 ao tocar"));
    ui.tapNamed("cancelarButton");
    EXPECT_EQ(closes, 1);
}

// Walks the dialog through its states: no client, refusal, client picked, confirmed, client
// removed. Lookups that expect null check that the parts of the other state are gone.
TEST_F(FiscalDialogsView, theNfeDialogTakesAPickedClientAndShowsItsRefusalInTheRedBox) {
    QStringList confirmados;
    NfeCpfCnpjModalModel::Options o;
    o.onConfirm = [&confirmados](QString digitos, ClienteEntityStruct, std::optional<VendaEntityStruct>) -> QCoro::Task<> {
        confirmados << digitos;
        co_return;
    };
    // Stands in for the client search and answers at once. The client travels inside a sale, as
    // the updated sale of the returned struct, and the dialog has to take it from there.
    o.clientes.pesquisar = [](std::optional<VendaEntityStruct>) -> QCoro::Task<std::optional<SalesActionReturnStruct>> {
        ClienteEntityStruct::Fields f;
        f.id = QStringLiteral("c-1");
        f.nome = QStringLiteral("Ana Souza");
        f.cnpj = QStringLiteral("11222333000181");
        VendaEntityStruct venda;
        venda.setCliente(ClienteEntityStruct(f));
        SalesActionReturnStruct r;
        r.setUpdatedVenda(venda);
        co_return r;
    };
    NfeCpfCnpjModalModel model(std::move(o), reporter);
    auto view = show("NfeCpfCnpjModalWidget", &model);
    ASSERT_NE(ui.waitFor("selecionarClienteButton"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("clienteCard")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("editarClienteButton")), nullptr);

    // Confirming without a client is refused inside the dialog. Nothing reaches the confirm
    // callback, which is why the later wait can expect exactly one entry.
    ui.tapNamed("confirmarButton");
    ASSERT_NE(ui.waitFor("erroBox"), nullptr);
    EXPECT_EQ(ui.textOf("erroText"), QStringLiteral("Selecione um cliente para enviar a venda para NFe."));

    // The picked client replaces the pick button with its card, and the earlier refusal disappears
    // without another confirm.
    ui.tapNamed("selecionarClienteButton");
    ASSERT_NE(ui.waitFor("clienteCard"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("erroBox")), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("editarClienteButton")), nullptr);
    EXPECT_EQ(ui.textOf("clienteNome"), QStringLiteral("Ana Souza"));
    ui.tapNamed("confirmarButton");
    EXPECT_TRUE(QTest::qWaitFor([&confirmados] { return confirmados.size() == 1; }, 15'000));
    EXPECT_EQ(confirmados, QStringList{"11222333000181"});

    // Removing the client leads back to the first state, where one can be picked again.
    ui.tapNamed("clienteRemover");
    EXPECT_NE(ui.waitFor("selecionarClienteButton"), nullptr);
}

// Three dialogs in turn, each with its own model but one shared reporter, so the single check at
// the end covers them all.
TEST_F(FiscalDialogsView, theNoteActionsCancellationAndCorrectionDialogsHandOverWhatWasEntered) {
    std::vector<FiscalAction> acoes;
    FiscalActionsModalModel menu(
        [&acoes](FiscalAction a) -> QCoro::Task<> {
            acoes.push_back(a);
            co_return;
        },
        reporter);
    {
        auto view = show("FiscalActionsModalWidget", &menu);
        ASSERT_NE(ui.waitFor("acao2"), nullptr);
        EXPECT_EQ(optionTitles("acao", 3), (QStringList{"Cancelar Nota Fiscal", "Corrigir Nota", "Imprimir NFCe"}));
        // Names count from 0, so acao1 is the second title, "Corrigir Nota", and must arrive as
        // the matching enum value.
        ui.tapNamed("acao1");
        EXPECT_TRUE(QTest::qWaitFor([&acoes] { return acoes.size() == 1; }, 15'000));
        EXPECT_EQ(acoes[0], FiscalAction::corrigirNota);
    }

    // A sale with nothing but an id is enough here: the id is what the cancellation hands over
    // beside the typed reason.
    VendaEntityStruct venda;
    venda.setId(QStringLiteral("v-9"));
    QStringList cancelamentos;
    CancelarNotaModalModel cancelar(
        [&cancelamentos](QString id, QString texto) -> QCoro::Task<> {
            cancelamentos << id + u'|' + texto;
            co_return;
        },
        venda, reporter);
    {
        // Scoped because the correction dialog below has a confirmarButton too; this view must be
        // gone before that name is tapped again.
        auto view = show("CancelarNotaModalWidget", &cancelar);
        ui.tapNamed("confirmarButton");
        ASSERT_NE(ui.waitFor("justificativaErro"), nullptr);
        EXPECT_EQ(ui.textOf("justificativaErro"), QStringLiteral("Justificativa é obrigatória"));
        // Key clicks go to the item with focus, so the field is tapped before they are sent.
        ui.tapNamed("justificativaField");
        // Iterating over a QByteArray stops after the last letter, whereas a plain string literal
        // would also send its terminating null as a key.
        for (const char c : QByteArrayLiteral("Erro")) QTest::keyClick(ui.window, c);
        EXPECT_EQ(ui.find(QStringLiteral("justificativaErro")), nullptr);
        ui.tapNamed("confirmarButton");
        EXPECT_TRUE(QTest::qWaitFor([&cancelamentos] { return cancelamentos.size() == 1; }, 15'000));
        EXPECT_EQ(cancelamentos, QStringList{"v-9|Erro"});
    }

    // Holds optionals so that a confirm without a number would show up as an empty entry and not
    // as some integer.
    std::vector<std::optional<int>> numeros;
    CorrigirNotaModalModel::Options o;
    o.venda = venda;
    o.onConfirm = [&numeros](QString, std::optional<int> numero, std::optional<ClienteEntityStruct>) -> QCoro::Task<> {
        numeros.push_back(numero);
        co_return;
    };
    CorrigirNotaModalModel corrigir(std::move(o), reporter);
    auto view = show("CorrigirNotaModalWidget", &corrigir);
    ASSERT_NE(ui.waitFor("selecionarClienteButton"), nullptr);
    // Only digits reach the field.
    ui.typeInto("numeroField", QStringLiteral("1a0-4.2"));
    // From "1a0-4.2" the a, the dash and the dot are dropped, which leaves 1042; the confirm below
    // hands it over as an integer.
    EXPECT_EQ(corrigir.numero()->text(), QStringLiteral("1042"));
    ui.tapNamed("confirmarButton");
    EXPECT_TRUE(QTest::qWaitFor([&numeros] { return numeros.size() == 1; }, 15'000));
    EXPECT_EQ(numeros, std::vector<std::optional<int>>{1042});
    EXPECT_TRUE(reporter.failures.isEmpty());
}

// The two pages behind routes that no screen opens.
class PaymentPagesView : public ::testing::Test {
public:
    // The router gets its stack here, before any test navigates, so the pages a test goes to are
    // drawn in this window.
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Events are drained first so that a navigation just asked for can start and mark the stack
    // busy; otherwise the wait could end before the transition began. The second drain handles
    // what its end posted. A timeout is not reported here but shows in the assertion that follows.
    void settle() const {
        drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        drainEvents();
    }
    // The capture stays open until the events are drained, so output from queued handlers is
    // included. gtest allows one stdout capture at a time, so calls must not nest.
    std::string stdoutOfTap(const char *name) {
        testing::internal::CaptureStdout();
        ui.tapNamed(name);
        drainEvents();
        return testing::internal::GetCapturedStdout();
    }

    // Declaration order sets the teardown: the router goes first, then the stack it drives, and
    // last the window and engine both depend on.
    UiWindow ui;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
    std::unique_ptr<StackRouter> router = createRouter();
};

// The home page is opened first and the split page pushed over it, so that the back arrow has a
// page to return to in each of the three rounds.
TEST_F(PaymentPagesView, theSplitPaymentPageShowsTheSameTilesForAnyQuantityAndOnlyItsBackArrowActs) {
    router->go(QStringLiteral("/"));
    settle();
    // No quantity, a valid one and one that is not a number: all three must lead to the same page.
    for (const char *location : {"/pagamentoDivide", "/pagamentoDivide?divideQuantity=3",
                                 "/pagamentoDivide?divideQuantity=abc"}) {
        SCOPED_TRACE(location);
        router->go(QString::fromLatin1(location), {}, NavigationMode::Push);
        settle();
        ASSERT_NE(ui.waitFor("divisaoTile2"), nullptr);
        EXPECT_NE(ui.find(QStringLiteral("divisaoTile1")), nullptr);
        EXPECT_EQ(ui.textOf("totalValor"), QStringLiteral("R$ 0,00"));
        // Cancel prints its line and nothing else happens; the next check finds the page still
        // there.
        EXPECT_EQ(stdoutOfTap("cancelarDivisaoButton"), "Button pressed ...\n");
        EXPECT_NE(ui.find(QStringLiteral("pagamentoDividePage")), nullptr);
        ui.tapNamed("voltarButton");
        settle();
        EXPECT_EQ(ui.find(QStringLiteral("pagamentoDividePage")), nullptr);
    }
}

TEST_F(PaymentPagesView, theSplitPaymentContentKeepsItsSideMarginsByWidth) {
    // Left edge expected for each window width: 300 at 1366 and 16 at 800. The window is resized
    // before the page is opened, and the width is printed when a round fails.
    for (const auto &[width, margin] : {std::pair{1366, 300.0}, std::pair{800, 16.0}}) {
        ui.window->resize(width, 768);
        router->go(QStringLiteral("/pagamentoDivide"));
        settle();
        QQuickItem *conteudo = ui.waitFor("conteudo");
        ASSERT_NE(conteudo, nullptr);
        EXPECT_DOUBLE_EQ(conteudo->mapToScene(QPointF(0, 0)).x(), margin) << width;
    }
}

// The payment bar sits under the content with no sale: its check finishes nothing and the page stays, and
// the fee entry has no sale to open.
TEST_F(PaymentPagesView, theSplitPaymentBarShowsNoSaleAndItsCheckFinishesNothing) {
    router->go(QStringLiteral("/"));
    settle();
    router->go(QStringLiteral("/pagamentoDivide"), {}, NavigationMode::Push);
    settle();
    QQuickItem *barra = ui.waitFor("barraPagamento");
    ASSERT_NE(barra, nullptr);
    ASSERT_NE(ui.find(QStringLiteral("centerButton")), nullptr);
    EXPECT_GT(barra->height(), 0);
    QQuickItem *conteudo = ui.find(QStringLiteral("conteudo"));
    ASSERT_NE(conteudo, nullptr);
    // The content's bottom edge and the bar's top edge have the same y in the scene, so there is
    // neither a gap nor an overlap between them.
    EXPECT_DOUBLE_EQ(conteudo->mapToScene(QPointF(0, conteudo->height())).y(), barra->mapToScene(QPointF(0, 0)).y());
    auto *model = qobject_cast<PagamentoDivideModel *>(
        ui.find(QStringLiteral("pagamentoDividePage"))->property("pageModel").value<QObject *>());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->barra()->hasVenda());

    // Empty output sets this tap apart from the cancel button, which prints a line.
    EXPECT_EQ(stdoutOfTap("centerButton"), "");
    settle();
    EXPECT_NE(ui.find(QStringLiteral("pagamentoDividePage")), nullptr);
    ui.tapNamed("acoesButton");
    ASSERT_NE(ui.waitFor("floatingPaymentMenu"), nullptr);
    QTest::qWait(400);   // past the entrance
    ui.tapNamed("menuEntry1");
    settle();
    EXPECT_FALSE(model->barra()->hasVenda());
    EXPECT_NE(ui.find(QStringLiteral("pagamentoDividePage")), nullptr);
}

// The route is opened with no sale and no parameters, so the name, amount and payment form
// compared here come from the page itself.
TEST_F(PaymentPagesView, theCardPaymentPageShowsItsFixedContentAndCancelOnlySaysSo) {
    router->go(QStringLiteral("/paymentPage"));
    settle();
    ASSERT_NE(ui.waitFor("cartaoCard"), nullptr);
    EXPECT_EQ(ui.textOf("appName"), QStringLiteral("TOVRA"));
    EXPECT_EQ(ui.textOf("valor"), QStringLiteral("R$ 89,90"));
    EXPECT_EQ(ui.textOf("formaPagamento"), QStringLiteral("Cartão de Crédito"));
    EXPECT_EQ(stdoutOfTap("cancelarButton"), "Button pressed ...\n");
    EXPECT_NE(ui.find(QStringLiteral("paymentPage")), nullptr);
}

} // namespace
} // namespace pdv::test::fiscal_widgets
