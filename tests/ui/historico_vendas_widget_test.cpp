// The sales history in a window, reached through its route on the app's router: the gate's password, the
// chips, the period sheet, the search and the endless list, driven by taps; fails on any QML warning.
#include "app/route_table.h"
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "support/run_task.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/pages/venda/historico_fixture.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Opens the sales history through the app's own route table, so the router, the page's model and
// its QML are tested together. SetUp puts a RootStack in the window and attaches the StackRouter
// to it; a test then seeds sales, sets the clock and the prompter's passwords, goes to the route
// and calls settle() before it reads the page. The search delay runs on the fixture's clock, which
// a test moves by hand, while loads and transitions are waited for in real time, up to 15 seconds.
// TearDown drops the router first, then reports the collected QML warnings as failures.
class HistoricoVendasWidgetTest : public HistoricoFixture {
protected:
    void SetUp() override {
        HistoricoFixture::SetUp();
        ASSERT_NE(ui.window, nullptr);
        // The parent goes in as an initial property, so that anchors.fill has something to fill at
        // creation. m_stack owns the object; stack is a borrowed view of it and is null if the
        // root is not an item.
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(stackRouter.get());
        stackRouter->setScreenServices(&screens);
        stackRouter->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    void TearDown() override {
        // The router goes while the stack item and the window, both members, still exist, and
        // before the warnings are read, so that one raised by its teardown still counts.
        stackRouter.reset();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
        HistoricoFixture::TearDown();
    }
    void settle() const {
        // Without this first drain a navigation still queued would leave busy false, and the wait
        // below would end at once.
        drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        drainEvents();
    }
    int rowsShown() const {
        // A missing list and an empty one both give 0, so waiting for a number above 0 also waits
        // for the list to appear. count is the rows loaded in the view, not the ones that fit on
        // screen.
        QQuickItem *list = ui.find(QStringLiteral("vendasList"));
        return list ? list->property("count").toInt() : 0;
    }
    QString textOf(const char *name) const { return ui.textOf(name); }

    // Declaration order matters: the notifier takes ui's engine and appRouter, and screens takes
    // the notifier, so each must come after what it uses.
    test::UiWindow ui;
    AppRouter appRouter;
    std::unique_ptr<StackRouter> stackRouter = std::make_unique<StackRouter>(createRoutes());
    Notifier sheets{ui.host.engine(), appRouter, clock};
    ScreenServices screens{.clock = clock, .scheduler = clock, .notifier = sheets, .prompter = prompter, .usuarios = reader, .databases = source, .terminal = loadedTerminalContext()};
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

TEST_F(HistoricoVendasWidgetTest, passwordChipsPeriodSearchScrollAndARow) {
    // 25 sales on the 14th and a cancelled one on the 13th make 26 in all; with the clock at noon
    // on the 14th, "Hoje" must leave out just the cancelled one.
    putVendas(25, QDateTime(QDate(2026, 1, 14), QTime(9, 0)));
    putVenda({.id = "can", .numero = 99, .codigo = "CANC", .criacao = QDateTime(QDate(2026, 1, 13), QTime(9, 0)),
              .cancelamento = QDateTime(QDate(2026, 1, 13), QTime(9, 5))});
    clock.setNow(QDateTime(QDate(2026, 1, 14), QTime(12, 0)));
    // The first password is refused and the second opens the page, hence exactly one refusal
    // below.
    prompter.passwords = {QStringLiteral("1111"), QStringLiteral("1234")};
    stackRouter->go(QStringLiteral("/historicoVendas"));
    settle();
    EXPECT_EQ(prompter.refusals, QStringList{QStringLiteral("Usuário não possui permissão")});
    // 10 of the 26 sales are the first page; the chips count the whole history, not the rows
    // loaded so far.
    ASSERT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 10; }, 15'000)) << rowsShown();
    EXPECT_EQ(textOf("chipConcluidaNumero"), QStringLiteral("25"));
    EXPECT_EQ(textOf("chipCanceladaNumero"), QStringLiteral("1"));
    EXPECT_EQ(textOf("chipFalhaNumero"), QStringLiteral("0"));

    // Scrolled to the end, the next page comes.
    auto *list = ui.find(QStringLiteral("vendasList"));
    ASSERT_NE(list, nullptr);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    EXPECT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 20; }, 15'000)) << rowsShown();

    // "Cancelada" lists the cancelled sale alone; a second tap lists everything again.
    ui.tapNamed("chipCanceladaBox");
    EXPECT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 1; }, 15'000)) << rowsShown();
    // This filter narrows the counts too: the completed sales go from 25 to 0.
    EXPECT_EQ(textOf("chipConcluidaNumero"), QStringLiteral("0"));
    ui.tapNamed("chipCanceladaBox");
    // Back to 10, not the 20 reached by scrolling: the reload starts again from the first page.
    EXPECT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 10; }, 15'000)) << rowsShown();

    // "Falha" empties the list; the counts stay.
    ui.tapNamed("chipFalhaBox");
    // With no rows the scroll area itself leaves the page, so its absence is what is waited for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("vendasScroll")) == nullptr; }, 15'000));
    EXPECT_EQ(textOf("chipConcluidaNumero"), QStringLiteral("25"));
    ui.tapNamed("chipFalhaBox");
    EXPECT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 10; }, 15'000));

    // The period sheet: "Hoje" loads, then closes the sheet; the bin clears the period.
    ui.tapNamed("filtroButton");
    ui.tapNamed("filtroHoje");
    // As the sheet closes after the load, the checks that follow can read the page without
    // waiting.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("vendasFilter")) == nullptr; }, 15'000));
    EXPECT_NE(ui.find(QStringLiteral("limparPeriodoButton")), nullptr);
    EXPECT_EQ(textOf("chipCanceladaNumero"), QStringLiteral("0"));   // yesterday's cancelled sale is out
    ui.tapNamed("limparPeriodoButton");
    EXPECT_TRUE(QTest::qWaitFor([this] { return textOf("chipCanceladaNumero") == QStringLiteral("1"); }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("limparPeriodoButton")), nullptr);

    // The search rests 200 ms before it loads.
    ui.typeInto("searchField", QStringLiteral("C24"));
    drainEvents();
    // The fixture's clock has not moved since the typing, so the old 10 rows must still be there;
    // advancing by exactly the debounce starts the search.
    EXPECT_EQ(rowsShown(), 10);
    clock.advance(HistoricoVendasModel::searchDebounce);
    EXPECT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 1; }, 15'000)) << rowsShown();
    EXPECT_EQ(textOf("codigo"), QStringLiteral("#C24"));

    // A row opens its statement in the history's place.
    ui.tapNamed("vendaRow0");
    settle();
    EXPECT_EQ(stackRouter->currentRouteName(), QStringLiteral("ExtratoVenda"));
    // A depth of 1 shows that the statement replaced the history instead of being pushed over it.
    EXPECT_EQ(stackRouter->depth(), 1);
}

// A count of any size stays inside its box, drawn smaller past what the chip's third holds, and the boxes
// inside their thirds: six digits ran out of the box of a few.
TEST_F(HistoricoVendasWidgetTest, countsOfAnySizeFitTheirBoxes) {
    putVendas(1, QDateTime(QDate(2026, 1, 14), QTime(9, 0)));
    putVenda({.id = "can", .numero = 99, .codigo = "CANC", .criacao = QDateTime(QDate(2026, 1, 13), QTime(9, 0)),
              .cancelamento = QDateTime(QDate(2026, 1, 13), QTime(9, 5))});
    clock.setNow(QDateTime(QDate(2026, 1, 14), QTime(12, 0)));
    prompter.passwords = {QStringLiteral("1234")};
    stackRouter->go(QStringLiteral("/historicoVendas"));
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return textOf("chipConcluidaNumero") == QStringLiteral("1"); }, 15'000));
    for (const QSize tela : {QSize(1366, 768), QSize(1920, 1080)}) {
        ui.window->resize(tela);
        // One, six and ten digits, the last being the largest signed 32-bit number. The update has
        // no WHERE, so every kept total becomes n and the cancelled chip must show it as well.
        for (const qint64 n : {qint64(7), qint64(900004), qint64(2147483647)}) {
            // The kept totals are what the chips show: set, then read again by a chip's two taps.
            c().execute(QStringLiteral("UPDATE venda_historico_contagem SET n = ?"), {n});
            ui.tapNamed("chipCanceladaBox");
            // Reading 0 proves that the filtered load has landed; only then does the second tap
            // bring a fresh n, not a number left from before.
            ASSERT_TRUE(QTest::qWaitFor([this] { return textOf("chipConcluidaNumero") == QStringLiteral("0"); }, 15'000));
            ui.tapNamed("chipCanceladaBox");
            ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("chipConcluidaNumero") == QString::number(n); }, 15'000))
                << textOf("chipConcluidaNumero").toStdString();
            ASSERT_EQ(textOf("chipCanceladaNumero"), QString::number(n));
            settle();
            // The right edge of the previous box: each box must start at or after it, which also
            // fixes the order from left to right.
            qreal fimAnterior = 0;
            for (const char *chip : {"chipConcluida", "chipCancelada", "chipFalha"}) {
                QQuickItem *box = ui.find(QString::fromLatin1(chip) + QStringLiteral("Box"));
                QQuickItem *numero = ui.find(QString::fromLatin1(chip) + QStringLiteral("Numero"));
                ASSERT_TRUE(box && numero) << chip;
                // contentWidth is the width of the drawn text, which can exceed the item's own
                // width; comparing the item's width would miss an overflow.
                const qreal conteudo = numero->property("contentWidth").toReal();
                EXPECT_LE(conteudo, box->width() - 8) << chip << " com " << n << " em " << tela.width();
                // An empty text would pass the check above with a width of 0.
                EXPECT_GT(conteudo, 0) << chip;
                // Mapped two levels up, to an item the three chips share; within its own third, a
                // box's x says nothing about its neighbours.
                const QPointF inicio = box->mapToItem(box->parentItem()->parentItem(), QPointF(0, 0));
                EXPECT_GE(inicio.x(), fimAnterior) << chip << " com " << n << ": sobre a caixa ao lado";
                EXPECT_LE(box->width(), box->parentItem()->width()) << chip << " com " << n;
                fimAnterior = inicio.x() + box->width();
            }
            // Pictures are saved only when the variable names a folder, one for each count and
            // window size.
            if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
                ui.window->grabWindow().save(QDir(dir).filePath(
                    QStringLiteral("historico_contagens_%1_%2x%3.png").arg(n).arg(tela.width()).arg(tela.height())));
            }
        }
    }
}

} // namespace
} // namespace pdv::test
