// The counter-sale screen end to end over a real window: the seed synced from the loopback back office into
// a real app.db, "VendaBalcao" opened for a logged-in user through the app's routes. A product is launched by
// a tap on its tile, one through the search dialog whose price is set in the manual price dialog, and one
// read from a keyboard-wedge scanner that opens its complements; the round button goes to the payment screen
// with the counter sale, which is paid in cash and finished. app.db holds the lines as they were launched.
#include "e2e/payment_screen_end_to_end.h"
#include "pages/venda/venda_balcao/venda_balcao_model.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::venda_balcao_e2e_test {
namespace {

using namespace std::chrono_literals;

// The seed's products carry no EAN: the terminal's menu is given one for the reader.
const QString kEanHamburguer = QStringLiteral("7891234567895");

class VendaBalcaoEndToEnd : public test::PaymentScreenEndToEnd {
protected:
    VendaBalcaoModel *tela() const { return qobject_cast<VendaBalcaoModel *>(router->currentPageModel()); }
    /// The screen's own waits (the scroll after a launch, the search settling) run on the test's time.
    void passa(std::chrono::milliseconds ms) {
        agenda.advance(ms);
        test::drainEvents();
    }
    bool linhas(int n) const {
        return QTest::qWaitFor([&] { return tela() && tela()->lancados()->rowCount() == n; }, 10'000);
    }
};

TEST_F(VendaBalcaoEndToEnd, aCounterSaleLaunchedByTapSearchAndScannerIsPaidAndStoredAsLaunched) {
    sync->connection()->execute(QStringLiteral("UPDATE produto SET codigo_ean = ? WHERE nome = ?"),
                                {kEanHamburguer, QStringLiteral("Hambúrguer da casa")});
    const UsuarioPdvEntity ana = usuario(test::kAna);
    router->goNamed(QStringLiteral("VendaBalcao"), {{QStringLiteral("usuarioPdv"), *usuarioParam(ana.toStruct())}}, {},
                    NavigationMode::Replace);
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela() && tela()->hasVenda() && tela()->produtos()->rowCount() > 0; }, 10'000));
    EXPECT_EQ(tela()->venda()->tipoVenda(), QStringLiteral("balcao"));
    // Opening the screen stores nothing: the new sale lives in memory until it is saved or paid.
    EXPECT_FALSE(sync->connection()
                     ->selectFirst(QStringLiteral("SELECT id FROM venda WHERE id = ?"), {tela()->venda()->id()})
                     .has_value());

    // A tap on a tile of the first group.
    QQuickItem *agua = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (agua = test::comTexto(stack, QStringLiteral("Água mineral"))) != nullptr; },
                                15'000));
    QTest::qWait(300);
    ui.tap(agua);
    ASSERT_TRUE(linhas(1));
    passa(200ms);

    // The search dialog: a product whose price is set at the counter asks for it before it is launched.
    tela()->onSearchProduct();
    ASSERT_NE(ui.waitFor("searchProductBox"), nullptr);
    ui.typeInto("pesquisarField", QStringLiteral("quilo"));
    passa(100ms);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.textOf("produtoNome0") == QStringLiteral("Comida por quilo") && !ui.find(QStringLiteral("produtoRow1"));
    }, 15'000)) << ui.textOf("produtoNome0").toStdString();
    ui.tapNamed("produtoRow0");
    passa(100ms);   // the search shows the chosen row before it hands the product over
    ASSERT_NE(ui.waitFor("precoField"), nullptr);
    EXPECT_EQ(ui.textOf("precoField"), QStringLiteral("69,90"));
    ui.typeInto("precoField", QStringLiteral("24,90"));
    ui.tapNamed("aplicarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("searchProductBox")) == nullptr; }, 15'000));
    ASSERT_TRUE(linhas(2));
    passa(350ms);
    passa(200ms);

    // The scanner types the code into the window with no field focused; the product opens its complements,
    // whose "Confirmar" first opens the doneness it must have.
    for (const QChar ch : kEanHamburguer) QTest::keyClick(ui.window, ch.toLatin1());
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_NE(ui.waitFor("complementsSheet"), nullptr);
    ASSERT_TRUE(linhas(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementoCard0")) != nullptr; }, 15'000));
    ui.tapNamed("confirmarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.textOf("complementsAvisoTexto") == QStringLiteral("Escolha ao menos 1 em Ponto da carne") &&
               ui.textOf("complementoNome0") == QStringLiteral("Ao ponto");
    }, 15'000));
    const QString complemento = ui.textOf("complementoNome0");
    ui.tapNamed("complementoCard0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    ui.tapNamed("confirmarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsSheet")) == nullptr; }, 15'000));
    passa(200ms);
    const QString vendaId = tela()->venda()->id();

    // The round button: 100 ms later the payment screen, with the counter sale.
    QQuickItem *pagar = test::dentro(stack, QStringLiteral("centerButton"));
    ASSERT_NE(pagar, nullptr);
    ui.tap(pagar);
    test::drainEvents();
    passa(100ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("PagamentoInicio"); }, 10'000));
    settle();
    ASSERT_NE(ui.waitFor("pagamentoBody"), nullptr);
    ASSERT_NO_FATAL_FAILURE(pagaEmDinheiroEFinaliza({"tecla2", "tecla0", "tecla0", "tecla0", "tecla0"}));

    const std::vector<sql::SqlRow> rows = sync->connection()->select(
        QStringLiteral("SELECT p.nome, l.valor_unitario, l.id FROM produto_lancado l JOIN produto p ON p.id = l.produto_id "
                       "WHERE l.venda_id = ? ORDER BY p.nome"),
        {vendaId});
    QStringList lancados;
    QString hamburguerId;
    for (const sql::SqlRow &row : rows) {
        lancados << QStringLiteral("%1 %2").arg(row.at(0).toText()).arg(row.at(1).toReal());
        if (row.at(0).toText() == QStringLiteral("Hambúrguer da casa")) hamburguerId = row.at(2).toText();
    }
    EXPECT_EQ(lancados, (QStringList{QStringLiteral("Comida por quilo 24.9"), QStringLiteral("Hambúrguer da casa 36"),
                                     QStringLiteral("Água mineral 4")}));
    const std::vector<sql::SqlRow> complementos = sync->connection()->select(
        QStringLiteral("SELECT c.nome FROM complemento_lancado l JOIN complemento_produto c ON c.id = l.complemento_id "
                       "WHERE l.produto_lancado_id = ?"),
        {hamburguerId});
    ASSERT_EQ(complementos.size(), 1U);
    EXPECT_EQ(complementos.front().at(0).toText(), complemento);
    const auto venda = sync->connection()->selectFirst(
        QStringLiteral("SELECT tipo_venda, data_finalizacao FROM venda WHERE id = ?"), {vendaId});
    ASSERT_TRUE(venda.has_value());
    EXPECT_EQ(venda->at(0).toText(), QStringLiteral("balcao"));
    EXPECT_FALSE(venda->at(1).toText().isEmpty());
}

} // namespace
} // namespace pdv::venda_balcao_e2e_test
