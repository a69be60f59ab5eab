// The payment screen end to end over a real window: the seed synced from the loopback back office into a
// real app.db, a counter sale opened on the payment screen through the app's routes; the operator links a
// CPF through the bar's menu and the document dialog, chooses the seed's client in the client search, pays
// in cash and finishes without a receipt. The finished sale read back from app.db holds both.
#include "e2e/payment_screen_end_to_end.h"

#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::payment_page_e2e_test {
namespace {

const QString kMaria = QStringLiteral("f990f551-5978-50aa-b9bf-fe1f9838c758");

class PaymentPageEndToEnd : public test::PaymentScreenEndToEnd {
protected:
    /// The label of the app bar's client action as shown.
    QString clienteMostrado() const {
        QQuickItem *acao = ui.find(QStringLiteral("clienteAction"));
        QObject *dados = acao ? acao->property("action").value<QObject *>() : nullptr;
        return dados ? dados->property("label").toString() : QString();
    }
};

TEST_F(PaymentPageEndToEnd, aCpfLinkedAndAClientChosenOnThePaymentScreenAreStoredWithTheFinishedSale) {
    const VendaPtr aberta = vendaBalcao(usuario(test::kAna), {"Água mineral"});
    ASSERT_NO_FATAL_FAILURE(abrePagamento(aberta));
    EXPECT_EQ(clienteMostrado(), QStringLiteral("Identificar Cliente"));

    // The CPF through the bar's "Ações" menu and the document dialog.
    ASSERT_NO_FATAL_FAILURE(tocaMenu(0));
    ASSERT_NE(ui.waitFor("cpfCnpjModal"), nullptr);
    ui.typeInto("documentoInput", QStringLiteral("52998224725"));
    EXPECT_EQ(ui.textOf("documentoInput"), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(ui.textOf("documentoMensagem"), QStringLiteral("CPF válido."));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(fechou("cpfCnpjModal"));

    // The seed's client from the search, chosen by a tap on its row and saved.
    ui.tapNamed("clienteAction");
    ASSERT_NE(ui.waitFor("searchClientDialog"), nullptr);
    const QByteArray linha = (QStringLiteral("cliente_") + kMaria).toLatin1();
    ui.tapNamed(linha.constData());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("selecionadoNome") == QStringLiteral("Maria Souza"); }, 15'000));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(fechou("searchClientDialog"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clienteMostrado() == QStringLiteral("Maria Souza"); }, 15'000))
        << clienteMostrado().toStdString();

    // 4,00 in cash, then the bar's check and "Não Imprimir".
    ASSERT_NO_FATAL_FAILURE(pagaEmDinheiroEFinaliza({"tecla4", "tecla0", "tecla0"}));

    const auto row = sync->connection()->selectFirst(
        QStringLiteral("SELECT documento_cpf_cnpj, client_id, data_finalizacao FROM venda WHERE id = ?"), {aberta->id()});
    ASSERT_TRUE(row.has_value());
    QString documento = row->at(0).toText();
    documento.remove(QRegularExpression(QStringLiteral("\\D")));
    EXPECT_EQ(documento, QStringLiteral("52998224725"));
    EXPECT_EQ(row->at(1).toText(), kMaria);
    EXPECT_FALSE(row->at(2).toText().isEmpty());
}

// The cashier at a keyboard: once the document dialog is open, the CPF is typed without a click and Enter
// saves it; none of those keys reaches the payment keypad behind the dialog, which has the keys again once
// the dialog is gone. Each key must land in the control that has the focus.
TEST_F(PaymentPageEndToEnd, aCpfTypedIntoItsDialogStaysThereAndTheKeypadHasTheKeysAgainAfterIt) {
    const VendaPtr aberta = vendaBalcao(usuario(test::kAna), {"Água mineral"});
    ASSERT_NO_FATAL_FAILURE(abrePagamento(aberta));
    const auto tecla = [this](char c) { QTest::keyClick(ui.window, c); };
    const auto emFoco = [this](const char *name) {
        QQuickItem *item = ui.find(QString::fromLatin1(name));
        QQuickItem *focus = ui.window->activeFocusItem();
        return item && focus && (item == focus || item->isAncestorOf(focus));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return emFoco("tecladoPagamento"); }, 15'000));

    ASSERT_NO_FATAL_FAILURE(tocaMenu(0));
    ASSERT_NE(ui.waitFor("cpfCnpjModal"), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return emFoco("documentoInput"); }, 15'000));
    for (const char c : QByteArrayLiteral("52998224725")) {
        tecla(c);
        ASSERT_TRUE(emFoco("documentoInput")) << "a key went elsewhere after " << c;
    }
    EXPECT_EQ(ui.textOf("documentoInput"), QStringLiteral("529.982.247-25"));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_TRUE(fechou("cpfCnpjModal"));
    EXPECT_EQ(ui.find(QStringLiteral("fiscalOptionsModal")), nullptr);
    EXPECT_NE(test::comTexto(ui.find(QStringLiteral("valorCard")), QStringLiteral("0,00")), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return emFoco("tecladoPagamento"); }, 15'000));
    for (const char c : QByteArrayLiteral("400")) tecla(c);
    passaAPausaDoLeitor();
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::comTexto(ui.find(QStringLiteral("valorCard")), QStringLiteral("4,00")) != nullptr; },
                                15'000));
    const QByteArray dinheiro = (QStringLiteral("meio_") + test::kDinheiro).toLatin1();
    ui.tapNamed(dinheiro.constData());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("pagamentoTile0")) != nullptr; }, 15'000));
    ui.tapNamed("centerButton");
    ASSERT_NE(ui.waitFor("fiscalOptionsModal"), nullptr);
    ui.tapNamed("opcao0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("ConfirmacaoVendaPage"); },
                                10'000))
        << reporter.falhas.join(u'\n').toStdString();
    settle();

    const auto row = sync->connection()->selectFirst(
        QStringLiteral("SELECT documento_cpf_cnpj, data_finalizacao FROM venda WHERE id = ?"), {aberta->id()});
    ASSERT_TRUE(row.has_value());
    QString documento = row->at(0).toText();
    documento.remove(QRegularExpression(QStringLiteral("\\D")));
    EXPECT_EQ(documento, QStringLiteral("52998224725"));
    EXPECT_FALSE(row->at(1).toText().isEmpty());
}

} // namespace
} // namespace pdv::payment_page_e2e_test
