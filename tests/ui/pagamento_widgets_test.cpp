// The keypad, the payments strip and the payment bar in a window: key sizes in both layouts, presses
// through to the amount, the strip's tiles, and the bar's entries reaching its model.
#include "app_kit/custom_functions.h"
#include "app_kit/qml_action.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"
#include "fakes/fake_dialogs.h"
#include "pages/pagamento/pagamento_inicio/components/pagamentos_list_model.h"
#include "support/run_task.h"
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// The payment screen's amount rule behind the keypad, as its page model applies it.
class TypedAmount : public QObject {
    Q_OBJECT
public:
    // Works on the formatted text, not on the number: digits enter at the right, so "0,12" and a 5
    // become "1,25". The returned task is already finished, which is enough for a key that waits
    // on its action.
    Q_INVOKABLE QCoro::QmlTask digit(const QString &newValue) {
        valor = paymentOnDigitClick(valor.formatted(), newValue);
        return qmlAction(done(), QStringLiteral("TESTE"), &reporter);
    }
    // The reverse step: the last digit falls away and the rest moves right, so "1,25" becomes
    // "0,12".
    Q_INVOKABLE QCoro::QmlTask deleteDigit() {
        valor = paymentOnRemoveDigitClick(valor.formatted());
        return qmlAction(done(), QStringLiteral("TESTE"), &reporter);
    }
    // Counts the change signals, separately from the amount, because a press may leave the amount
    // as it was.
    Q_INVOKABLE void notified() { ++notices; }

    static QCoro::Task<> done() { co_return; }

    // Deleting from an empty text gives the starting "0,00", so the start follows the same rule as
    // the keys.
    ValorDigitadoPagamentoStruct valor = paymentOnRemoveDigitClick(QString());
    int notices = 0;
    test::IgnoringReporter reporter;
};

// `host` is declared before `window`, so the window is destroyed first and its host after it.
class PagamentoWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The style and the fonts have to be in place before the first QML is loaded, since
        // controls take their style when they are loaded.
        test::useMaterialStyle();
        loadBundledFonts();
    }
    void TearDown() override {
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }

    // Wraps the content in a window of the given size. The content must carry `id: content`, which
    // the alias refers to. The three null properties let a test hand in only the object it needs;
    // the others stay null. Gives null if the QML could not be created.
    QQuickItem *show(int width, int height, const QByteArray &content, const QVariantMap &properties) {
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\nWindow { visible: true; width: ")
                               + QByteArray::number(width) + "; height: " + QByteArray::number(height)
                               + "\n    property var handlers: null\n    property var payments: null\n"
                                 "    property var bar: null\n    property alias content: content\n"
                               + content + "\n}\n";
        // Replaces the window of an earlier call, so item pointers taken from that one are no
        // longer valid.
        window = host.create(qml, properties);
        if (!window) return nullptr;
        (void)QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(window.get()));
        return window->property("content").value<QQuickItem *>();
    }
    QQuickItem *named(const char *name) const {
        auto *w = qobject_cast<QQuickWindow *>(window.get());
        if (!w) return nullptr;
        // Climbs to the topmost ancestor, so that items placed outside the window's own content
        // are found as well.
        QQuickItem *root = w->contentItem();
        while (root->parentItem()) root = root->parentItem();
        return within(root, name);
    }
    /// The visible item of that name in the item's visual tree.
    static QQuickItem *within(QQuickItem *item, const char *name) {
        if (!item) return nullptr;
        // A hidden item with the right name does not end the search. A null result therefore means
        // "not visible" just as much as "not there".
        if (item->objectName() == QLatin1String(name) && item->isVisible()) return item;
        // Depth first through the visual children, so the first match wins when a name occurs more
        // than once.
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = within(child, name)) return found;
        }
        return nullptr;
    }
    void tap(QQuickItem *item) {
        // The centre is turned into window coordinates, which the click needs. The events are
        // drained afterwards, so a check may follow the tap directly.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(qobject_cast<QQuickWindow *>(window.get()), Qt::LeftButton, {}, centre.toPoint());
        test::drainEvents();
    }

    test::QmlTestHost host;
    std::unique_ptr<QObject> window;
};

// Joins the keypad to `handlers`: each action returns the handler's task to the keypad, and
// `changed` only counts.
const QByteArray kKeypad = R"(TecladoPagamentoWidget { id: content; anchors.fill: parent
    digitAction: function(newValue) { return handlers.digit(newValue) }
    deleteAction: function() { return handlers.deleteDigit() }
    onChanged: handlers.notified() })";

TEST_F(PagamentoWidgetsTest, keypadKeysInBothLayoutsAndPressesTypeTheAmount) {
    struct Layout {
        int width;
        int height;
        double keySpacing;
        double rowSpacing;
        int digitSize;
        bool zeroSpansTwo;
    };
    // A wide window, where the zero spans two columns, and a narrow one, where zero and delete
    // share the last row equally.
    for (const Layout &l : {Layout{1024, 600, 12, 10, 36, true}, Layout{400, 700, 6, 5, 28, false}}) {
        TypedAmount handlers;
        QQuickItem *keypad = show(l.width, l.height, kKeypad, {{QStringLiteral("handlers"), QVariant::fromValue<QObject *>(&handlers)}});
        ASSERT_NE(keypad, nullptr);
        // Three keys and two gaps fill a row: (1024 - 24) / 3 = 333.33 when wide, (400 - 12) / 3 =
        // 129.33 when narrow.
        const double k = (l.width - 2 * l.keySpacing) / 3;
        QQuickItem *tres = named("tecla3");
        QQuickItem *zero = named("tecla0");
        QQuickItem *apagar = named("teclaApagar");
        ASSERT_TRUE(tres && zero && apagar);
        EXPECT_NEAR(tres->width(), k, 0.01) << l.width;
        // Four rows with three gaps: (600 - 30) / 4 = 142.5 when wide, (700 - 15) / 4 = 171.25
        // when narrow.
        EXPECT_NEAR(tres->height(), (l.height - 3 * l.rowSpacing) / 4, 0.01) << l.width;
        // Two columns and the gap between them make 678.67 when wide; half the row less its one
        // gap makes 197 when narrow.
        const double zeroWidth = l.zeroSpansTwo ? 2 * k + l.keySpacing : (l.width - l.keySpacing) / 2;
        EXPECT_NEAR(zero->width(), zeroWidth, 0.01) << l.width;
        EXPECT_NEAR(apagar->width(), l.zeroSpansTwo ? k : zeroWidth, 0.01) << l.width;
        if (l.zeroSpansTwo) {   // the delete key lines up under "3"
            EXPECT_NEAR(apagar->mapToScene({0, 0}).x(), tres->mapToScene({0, 0}).x(), 0.01);
        }
        EXPECT_EQ(tres->property("options").value<QObject *>()->property("textStyle").isValid(), true);

        tap(apagar);   // delete on "0,00" stays
        EXPECT_EQ(handlers.valor.formatted(), QStringLiteral("0,00"));
        tap(zero);
        EXPECT_EQ(handlers.valor.formatted(), QStringLiteral("0,00"));
        // The amount goes from "0,00" over "0,01" and "0,12" to "1,25".
        for (const char *key : {"tecla1", "tecla2", "tecla5"}) tap(named(key));
        EXPECT_EQ(handlers.valor.formatted(), QStringLiteral("1,25"));
        EXPECT_DOUBLE_EQ(handlers.valor.value(), 1.25);
        tap(apagar);
        EXPECT_EQ(handlers.valor.formatted(), QStringLiteral("0,12"));
        // Delete, zero, three digits and delete again: the first two left the amount unchanged and
        // still count.
        EXPECT_EQ(handlers.notices, 6);   // one per press
        // A key never takes the focus away from a field.
        EXPECT_FALSE(tres->hasActiveFocus());
        // The window's QML uses `handlers`, which ends with this round of the loop, so the window
        // has to go first.
        window.reset();
    }
}

TEST_F(PagamentoWidgetsTest, keypadStopsAtElevenDigits) {
    TypedAmount handlers;
    ASSERT_NE(show(400, 700, kKeypad, {{QStringLiteral("handlers"), QVariant::fromValue<QObject *>(&handlers)}}), nullptr);
    // Thirteen presses, of which eleven count: nine digits before the comma and two after it. The
    // last two are ignored and do not push out the first ones.
    for (int i = 0; i < 13; ++i) tap(named("tecla9"));
    EXPECT_EQ(handlers.valor.formatted(), QStringLiteral("999999999,99"));
    // At the limit, delete still takes off one digit and leaves ten.
    tap(named("teclaApagar"));
    EXPECT_EQ(handlers.valor.formatted(), QStringLiteral("99999999,99"));
}

// Both test payments get the same display name, "Dinheiro", so a difference in their icons can
// come only from `forma`, the fiscal name.
PagamentoEntityStruct pagamentoDe(const char *id, double valor, const char *forma) {
    PagamentoEntityStruct p;
    p.setId(QString::fromLatin1(id));
    p.setValor(valor);
    MeioPagamentoEntityStruct meio;
    meio.setNome(QStringLiteral("Dinheiro"));
    FormaPagamentoFiscalStruct fiscal;
    fiscal.setNome(QString::fromLatin1(forma));
    meio.setFormaPagamentoFiscal(fiscal);
    p.setMeioPagamento(meio);
    p.setDataCriacao(QDateTime::currentDateTimeUtc());
    return p;
}

TEST_F(PagamentoWidgetsTest, stripShowsATilePerPaymentAndATapOpensItsDetails) {
    test::FakeDialogHost dialogs;
    test::FakeNotifier notifier;
    test::TypingPrompter prompter;
    VirtualTime time;
    PagamentosListModel list({}, dialogs, notifier, prompter, time);
    const QByteArray strip = R"(PagamentosListWidget { id: content; width: parent.width; listModel: payments })";

    ASSERT_NE(show(500, 300, strip, {{QStringLiteral("payments"), QVariant::fromValue<QObject *>(&list)}}), nullptr);
    QQuickItem *view = window->property("content").value<QQuickItem *>();
    ASSERT_NE(view, nullptr);
    // The strip is built before it has a sale and must take that without a warning, which
    // `TearDown` would report.
    EXPECT_FALSE(view->isVisible());   // no sale: nothing

    VendaEntityStruct venda;
    venda.setPagamentos(std::vector<PagamentoEntityStruct>{pagamentoDe("p1", 1234.5, "dinheiro"),
                                                           pagamentoDe("p2", 3, "boleto")});
    // Set while the strip is already on screen, so the view must follow the model's change and not
    // only its first state.
    list.setVenda(venda);
    test::drainEvents();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->height(), 60);
    QQuickItem *primeiro = named("pagamentoTile0");
    ASSERT_NE(primeiro, nullptr);
    EXPECT_EQ(primeiro->width(), 160);
    // The tile shows the grouped amount without the currency; the details opened below add "R$".
    EXPECT_EQ(within(primeiro, "pagamentoValor")->property("text").toString(),
              QStringLiteral("1.234,50"));
    EXPECT_NE(within(primeiro, "pagamentoIcon"), nullptr);
    QQuickItem *segundo = named("pagamentoTile1");
    ASSERT_NE(segundo, nullptr);
    // "boleto" shows no icon. The lookup starts at this tile, so the first tile's icon cannot be
    // found by mistake.
    EXPECT_EQ(within(segundo, "pagamentoIcon"), nullptr);
    // The 160-wide tile and a gap of 8.
    EXPECT_NEAR(segundo->mapToScene({0, 0}).x() - primeiro->mapToScene({0, 0}).x(), 168, 0.01);

    tap(primeiro);
    // Asserted before the first entry is read, since an empty list would make the index invalid.
    ASSERT_EQ(dialogs.informationals.size(), 1);
    EXPECT_TRUE(dialogs.informationals[0].contains(QStringLiteral("Valor: R$ 1.234,50")));
    window.reset();   // before the model it shows
}

TEST_F(PagamentoWidgetsTest, barEntriesReachTheModel) {
    PlaceholderVendaDialogOpeners openers;
    test::FakeNotifier notifier;
    NavBarPaymentModel bar(openers, notifier);
    int finalizar = 0;
    // The callbacks are coroutines that end at once, so each press adds one to its counter and
    // leaves nothing running.
    bar.setOnFinalizar([&finalizar]() -> QCoro::Task<> {
        ++finalizar;
        co_return;
    });
    int cpf = 0;
    bar.setOnCpfCnpjNoCupom([&cpf]() -> QCoro::Task<> {
        ++cpf;
        co_return;
    });
    // The bar is 100 high and starts at 380, which puts it at the bottom of the 480-high window.
    const QByteArray markup = R"(NavBarPaymentWidget { id: content; width: 640; height: 100; y: 380; barModel: bar })";
    ASSERT_NE(show(640, 480, markup, {{QStringLiteral("bar"), QVariant::fromValue<QObject *>(&bar)}}), nullptr);

    tap(named("centerButton"));
    EXPECT_EQ(finalizar, 1);

    tap(named("acoesButton"));
    QQuickItem *menu = nullptr;
    // The pointer is assigned inside the polled condition, so the wait also delivers the menu it
    // was waiting for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = named("floatingPaymentMenu")) != nullptr; }, 15'000));
    QTest::qWait(400);   // past the entrance
    // Top to bottom: "CPF/CNPJ no Cupom", "Taxas", "Desconto e Acréscimo".
    QQuickItem *cpfEntry = within(menu, "menuEntry0");
    ASSERT_NE(cpfEntry, nullptr);
    // Searched from the entry downwards, so the button tapped is this entry's and not another's.
    tap(within(cpfEntry, "menuButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cpf == 1; }, 15'000));
    // The bar model is a local of the test, so the window that shows it is destroyed before it.
    window.reset();
}

} // namespace
} // namespace pdv

#include "pagamento_widgets_test.moc"
