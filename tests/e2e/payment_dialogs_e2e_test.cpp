// The payment screen's bill and adjustment dialogs end to end over a real window, on the seed synced from the
// loopback back office: the bill opened from the bar's "Conta" printed on the back office's printer sink and
// refused by it once the sink is switched off; the sale's increase and discount authorised by the manager's
// PIN and the seed's fees launched through the bar's menu, the sale finished and read back from app.db; a
// sale whose percentages fall between centavos shown, uploaded and printed with the same centavos.
#include "e2e/payment_screen_end_to_end.h"
#include "support/escpos_decoder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::payment_dialogs_e2e_test {
namespace {

// The seed's fees: a 10 % service fee and a R$ 15,00 cover charge.
const QString kTaxaServico = QStringLiteral("ecc5d778-1ff6-5d0c-894a-d0ea73d3ecfe");
const QString kCouvert = QStringLiteral("2df2b51a-e079-5685-9e69-24de361e8795");

class PaymentDialogsEndToEnd : public test::PaymentScreenEndToEnd {
protected:
    /// The picker's row of the printer of that name, chosen by a tap.
    void escolheImpressora(const QString &nome) {
        ASSERT_NE(ui.waitFor("impressoraRow0"), nullptr);
        for (int i = 0;; ++i) {
            QQuickItem *linha = ui.find(QStringLiteral("impressoraRow%1").arg(i));
            ASSERT_NE(linha, nullptr) << "impressora fora da lista: " << nome.toStdString();
            const auto *rotulo = linha->findChild<QQuickItem *>(QStringLiteral("impressoraNome"));
            if (rotulo && rotulo->property("text").toString() == nome) {
                ui.tap(linha);
                return;
            }
        }
    }
    bool mostra(const char *name, const QString &text) {
        passaAPausaDoLeitor();
        return QTest::qWaitFor([&] { return ui.textOf(name) == text; }, 5000);
    }
};

TEST_F(PaymentDialogsEndToEnd, theBillPrintsOnTheChosenSinkAndKeepsThePickerWhenTheSinkIsOff) {
    const QString bar = QStringLiteral("Bar");
    ASSERT_NO_FATAL_FAILURE(abrePagamento(vendaBalcao(usuario(test::kAna), {"Feijoada", "Café expresso"})));

    ASSERT_NO_FATAL_FAILURE(tocaBarra(QStringLiteral("Conta")));
    ASSERT_NE(ui.waitFor("contaVenda"), nullptr);
    EXPECT_EQ(ui.textOf("contaTotal"), QStringLiteral("R$ 50,00"));

    // Detailed, on the bar's printer: the sink gets the bill, the sheet tells it, its cross closes the picker.
    ui.tapNamed("contaImprimir");
    ASSERT_NE(ui.waitFor("selectPrinterFromList"), nullptr);
    ASSERT_NO_FATAL_FAILURE(escolheImpressora(bar));
    ui.tapNamed("detalhadaButton");
    ui.tapNamed("imprimirButton");
    EXPECT_EQ(esperaAviso(), QStringLiteral("Sucesso | Pedido impresso com sucesso"));
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(bar).size() == 1; }, 10'000));
    const QString conta = backOffice.printedJob(bar, 0);
    // A partial print of the open sale, not a reprint.
    for (const char *linha : {"*** IMPRESSAO PARCIAL ***", "FEIJOADA", "CAFE EXPRESSO", "TOTAL REST.:"}) {
        EXPECT_TRUE(conta.contains(QString::fromLatin1(linha))) << linha << "\n" << conta.toStdString();
    }
    EXPECT_NE(ui.find(QStringLiteral("selectPrinterFromList")), nullptr);   // until the sheet is closed
    fechaAviso();
    EXPECT_TRUE(fechou("selectPrinterFromList"));
    EXPECT_NE(ui.find(QStringLiteral("contaVenda")), nullptr);

    // The same printer switched off: the failure is told and the picker stays for another try.
    ASSERT_TRUE(backOffice.setPrinterMode(bar, QStringLiteral("refuse")));
    ui.tapNamed("contaImprimir");
    ASSERT_NE(ui.waitFor("selectPrinterFromList"), nullptr);
    ASSERT_NO_FATAL_FAILURE(escolheImpressora(bar));
    ui.tapNamed("imprimirButton");
    EXPECT_EQ(esperaAviso(),
              QStringLiteral("Erro ao imprimir pedido | Verifique a conexão com a impressora e tente novamente"));
    fechaAviso();
    EXPECT_NE(ui.find(QStringLiteral("selectPrinterFromList")), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("contaVenda")), nullptr);
    EXPECT_EQ(backOffice.printerJobs(bar).size(), 1);

    ui.tapNamed("cancelarButton");
    EXPECT_TRUE(fechou("selectPrinterFromList"));
    ui.tapNamed("contaCancelar");
    EXPECT_TRUE(fechou("contaVenda"));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("PagamentoInicio"));
    EXPECT_TRUE(reporter.falhas.isEmpty()) << reporter.falhas.join(u'\n').toStdString();
}

TEST_F(PaymentDialogsEndToEnd, aSupervisorsIncreaseAndDiscountAndTheSeedsFeesAreStoredWithTheFinishedSale) {
    // The waiter's sale of 100,00: the waiter may launch fees but not change the sale's price.
    const VendaPtr aberta = vendaBalcao(usuario(test::kBruno),
                                        {"Feijoada", "Hambúrguer da casa", "Pudim de leite", "Café expresso"});
    ASSERT_NO_FATAL_FAILURE(abrePagamento(aberta));

    // 10 % more and R$ 15,00 off, confirmed by Enter; one PIN of the manager authorises both.
    ASSERT_NO_FATAL_FAILURE(tocaMenu(2));
    ASSERT_NE(ui.waitFor("descontoAcrescimoVenda"), nullptr);
    ui.tapNamed("acrescimoField");
    for (const char c : {'1', '0'}) QTest::keyClick(ui.window, c);
    ui.tapNamed("descontoTipo");
    ASSERT_TRUE(mostra("descontoLabel", QStringLiteral("Valor fixo (R$)")));
    ui.tapNamed("descontoField");
    for (const char c : {'1', '5'}) QTest::keyClick(ui.window, c);
    EXPECT_TRUE(mostra("resumoAcrescimos", QStringLiteral("R$ 10,00")));
    EXPECT_TRUE(mostra("resumoDescontos", QStringLiteral("R$ 15,00")));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_NE(ui.waitFor("pinPassField"), nullptr);
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    passaAPausaDoLeitor();
    ASSERT_TRUE(fechou("descontoAcrescimoVenda"));
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);   // asked once

    // The service fee switched on and the cover charge tapped twice, then "Salvar".
    ASSERT_NO_FATAL_FAILURE(tocaMenu(1));
    ASSERT_NE(ui.waitFor("taxasVenda"), nullptr);
    const QByteArray servico = (QStringLiteral("switch_") + kTaxaServico).toLatin1();
    const QByteArray couvert = (QStringLiteral("fixa_") + kCouvert).toLatin1();
    ASSERT_NE(ui.waitFor(servico.constData()), nullptr);
    EXPECT_EQ(ui.textOf("percentualTexto"), QStringLiteral("10%"));
    ui.tapNamed(servico.constData());
    EXPECT_TRUE(mostra("totalPercentuais", QStringLiteral("R$ 10,00")));
    ui.tapNamed(couvert.constData());
    EXPECT_TRUE(mostra("fixaNome", QStringLiteral("1x Couvert artístico")));
    ui.tapNamed(couvert.constData());
    EXPECT_TRUE(mostra("fixaNome", QStringLiteral("2x Couvert artístico")));
    EXPECT_EQ(ui.textOf("totalFixas"), QStringLiteral("R$ 30,00"));
    EXPECT_EQ(ui.textOf("totalTaxas"), QStringLiteral("R$ 40,00"));
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(fechou("taxasVenda"));

    // 100 + 10 - 15 + 10 + 30 = 135,00 in cash.
    ASSERT_NO_FATAL_FAILURE(pagaEmDinheiroEFinaliza({"tecla1", "tecla3", "tecla5", "tecla0", "tecla0"}));

    const auto venda = sync->connection()->selectFirst(
        QStringLiteral("SELECT valor_final, total_acrescimo, tipo_acrescimo, valor_acrescimo, total_desconto, "
                       "tipo_desconto, valor_desconto, data_finalizacao FROM venda WHERE id = ?"),
        {aberta->id()});
    ASSERT_TRUE(venda.has_value());
    EXPECT_DOUBLE_EQ(venda->at(0).toReal(), 135.0);
    EXPECT_DOUBLE_EQ(venda->at(1).toReal(), 10.0);
    EXPECT_EQ(venda->at(2).toText(), QStringLiteral("porcentagem"));
    EXPECT_DOUBLE_EQ(venda->at(3).toReal(), 0.1);
    EXPECT_DOUBLE_EQ(venda->at(4).toReal(), 15.0);
    EXPECT_EQ(venda->at(5).toText(), QStringLiteral("fixo"));
    EXPECT_DOUBLE_EQ(venda->at(6).toReal(), 15.0);
    EXPECT_FALSE(venda->at(7).toText().isEmpty());

    const auto taxas = sync->connection()->select(
        QStringLiteral("SELECT taxa_id, tipo, quantidade, valor_calculado, data_remocao FROM taxa_lancada "
                       "WHERE venda_id = ? ORDER BY nome"),
        {aberta->id()});
    ASSERT_EQ(taxas.size(), 2u);
    EXPECT_EQ(taxas[0].at(0).toText(), kCouvert);
    EXPECT_EQ(taxas[0].at(1).toText(), QStringLiteral("fixo"));
    EXPECT_EQ(taxas[0].at(2).toInt(), 2);
    EXPECT_DOUBLE_EQ(taxas[0].at(3).toReal(), 30.0);
    EXPECT_TRUE(taxas[0].at(4).isNull());
    EXPECT_EQ(taxas[1].at(0).toText(), kTaxaServico);
    EXPECT_EQ(taxas[1].at(1).toText(), QStringLiteral("percentual"));
    EXPECT_EQ(taxas[1].at(2).toInt(), 1);
    EXPECT_DOUBLE_EQ(taxas[1].at(3).toReal(), 10.0);
    EXPECT_TRUE(taxas[1].at(4).isNull());
}

/// At most two decimals: the double is the one nearest to a whole number of centavos.
bool emCentavos(double valor) { return valor == std::round(valor * 100) / 100; }

/// The amount at the end of the receipt's row that carries `rotulo`, in centavos; -1 without one. `depois`
/// skips the rows before the first one that carries it.
qint64 naLinha(const QString &recibo, const QString &rotulo, const QString &depois = {}) {
    static const QRegularExpression valor(QStringLiteral("(\\d{1,3}(?:\\.\\d{3})*),(\\d{2})\\s*$"));
    const qsizetype inicio = depois.isEmpty() ? 0 : recibo.indexOf(depois);
    for (const QString &linha : recibo.mid(std::max<qsizetype>(inicio, 0)).split(u'\n')) {
        if (!linha.contains(rotulo)) continue;
        const QRegularExpressionMatch m = valor.match(linha);
        if (m.hasMatch()) return m.captured(1).remove(u'.').toLongLong() * 100 + m.captured(2).toLongLong();
    }
    return -1;
}

// 79,90 and 4,00 with 5 % off and the 10 % service fee: 4,195 off and 8,39 of fee, 88,095 exact. The screen,
// the rows that go up to the back office and the receipt carry 4,20, 8,39 and 88,09, and the receipt's rows
// add up to what it asks.
TEST_F(PaymentDialogsEndToEnd, aSaleWhosePercentagesFallBetweenCentavosIsShownUploadedAndPrintedInTheSameCentavos) {
    const VendaPtr aberta = vendaBalcao(usuario(test::kBruno), {"Picanha na chapa", "Água mineral"});
    ASSERT_NO_FATAL_FAILURE(abrePagamento(aberta));

    ASSERT_NO_FATAL_FAILURE(tocaMenu(2));
    ASSERT_NE(ui.waitFor("descontoAcrescimoVenda"), nullptr);
    ui.tapNamed("descontoField");
    QTest::keyClick(ui.window, '5');
    EXPECT_TRUE(mostra("resumoDescontos", QStringLiteral("R$ 4,20")));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_NE(ui.waitFor("pinPassField"), nullptr);
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    passaAPausaDoLeitor();
    ASSERT_TRUE(fechou("descontoAcrescimoVenda"));

    ASSERT_NO_FATAL_FAILURE(tocaMenu(1));
    ASSERT_NE(ui.waitFor("taxasVenda"), nullptr);
    const QByteArray servico = (QStringLiteral("switch_") + kTaxaServico).toLatin1();
    ASSERT_NE(ui.waitFor(servico.constData()), nullptr);
    ui.tapNamed(servico.constData());
    EXPECT_TRUE(mostra("totalTaxas", QStringLiteral("R$ 8,39")));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(fechou("taxasVenda"));

    // The screen: 4,20 off, 8,39 of fees, 88,09 to pay.
    QQuickItem *corpo = ui.find(QStringLiteral("pagamentoBody"));
    EXPECT_TRUE(mostra("totalValor", QStringLiteral("88,09")));
    EXPECT_NE(test::comTexto(corpo, QStringLiteral("4,20")), nullptr);
    EXPECT_NE(test::comTexto(corpo, QStringLiteral("8,39")), nullptr);
    EXPECT_NE(test::comTexto(ui.find(QStringLiteral("primeiroCard")), QStringLiteral("88,09")), nullptr);

    // 100,00 in cash: 11,91 of change; finished with the receipt.
    for (const char *tecla : {"tecla1", "tecla0", "tecla0", "tecla0", "tecla0"}) ui.tapNamed(tecla);
    ASSERT_NE(test::comTexto(ui.find(QStringLiteral("valorCard")), QStringLiteral("100,00")), nullptr);
    ui.tapNamed((QStringLiteral("meio_") + test::kDinheiro).toLatin1().constData());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("pagamentoTile0")) != nullptr; }, 15'000));
    EXPECT_NE(test::comTexto(ui.find(QStringLiteral("primeiroCard")), QStringLiteral("11,91")), nullptr);
    ui.tapNamed("centerButton");
    QQuickItem *opcoes = ui.waitFor("fiscalOptionsModal");
    ASSERT_NE(opcoes, nullptr);
    QQuickItem *imprimir = test::comTexto(opcoes, QStringLiteral("Imprimir"));
    ASSERT_NE(imprimir, nullptr);
    ui.tap(imprimir);
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("ConfirmacaoVendaPage"); }, 10'000))
        << reporter.falhas.join(u'\n').toStdString();

    // What the back office received.
    QJsonObject venda;
    ASSERT_TRUE(test::waitUntil([&] {
        venda = backOffice.row(QStringLiteral("venda"), aberta->id());
        return !venda.value(QStringLiteral("data_finalizacao")).toString().isEmpty();
    }, 30'000)) << "a venda finalizada não chegou ao back office";
    EXPECT_EQ(venda.value(QStringLiteral("valor_final")).toDouble(), 88.09);
    EXPECT_EQ(venda.value(QStringLiteral("total_desconto")).toDouble(), 4.2);
    double taxa = -1;
    for (const QJsonValue &t : backOffice.rows(QStringLiteral("taxa_lancada"))) {
        if (t.toObject().value(QStringLiteral("venda_id")).toString() == aberta->id())
            taxa = t.toObject().value(QStringLiteral("valor_calculado")).toDouble();
    }
    EXPECT_EQ(taxa, 8.39);
    double pago = 0;
    for (const QJsonValue &p : backOffice.rows(QStringLiteral("pagamento"))) {
        if (p.toObject().value(QStringLiteral("venda_id")).toString() == aberta->id())
            pago += p.toObject().value(QStringLiteral("valor")).toDouble();
    }
    EXPECT_EQ(pago, 100.0);
    // Every amount of every upload, as sent: whole centavos.
    int valores = 0;
    for (const QJsonObject &envio : backOffice.logOf(QStringLiteral("POST /api/v1/powersync/sync-updates"))) {
        for (const QJsonValue &mudanca : envio.value(QStringLiteral("body")).toArray()) {
            const QJsonObject dados = mudanca.toObject().value(QStringLiteral("data")).toObject();
            for (const char *chave : {"valorFinal", "totalDesconto", "totalAcrescimo", "valorCalculado", "valor",
                                      "valorUnitario"}) {
                const QJsonValue v = dados.value(QString::fromLatin1(chave));
                if (!v.isDouble()) continue;
                ++valores;
                EXPECT_TRUE(emCentavos(v.toDouble())) << chave << " = " << v.toDouble();
            }
        }
    }
    EXPECT_GT(valores, 0) << "nenhum valor enviado";

    // The receipt on the finalization printer: its rows add up to what it asks, which went up.
    ASSERT_TRUE(test::waitUntil([&] { return !backOffice.printerJobs(QStringLiteral("Bar")).isEmpty(); }, 20'000))
        << "o comprovante não foi impresso";
    const QString recibo = backOffice.printedJob(QStringLiteral("Bar"), 0);
    const qint64 produtos = naLinha(recibo, QStringLiteral("PICANHA")) + naLinha(recibo, QStringLiteral("AGUA"));
    const qint64 desconto = naLinha(recibo, QStringLiteral("DESC.(-):"));
    const qint64 totalProdutos = naLinha(recibo, QStringLiteral("TOTAL:"));
    const qint64 taxaImpressa = naLinha(recibo, QStringLiteral("Taxa de servico"));
    const qint64 totalTaxas = naLinha(recibo, QStringLiteral("TOTAL:"), QStringLiteral("TAXAS:"));
    const qint64 aPagar = naLinha(recibo, QStringLiteral("TOTAL A PAGAR:"));
    const qint64 troco = naLinha(recibo, QStringLiteral("TROCO:"));
    EXPECT_EQ(produtos, 8390) << recibo.toStdString();
    EXPECT_EQ(desconto, 420) << recibo.toStdString();
    EXPECT_EQ(totalProdutos, produtos - desconto) << recibo.toStdString();
    EXPECT_EQ(taxaImpressa, 839) << recibo.toStdString();
    EXPECT_EQ(totalTaxas, taxaImpressa) << recibo.toStdString();
    EXPECT_EQ(aPagar, totalProdutos + totalTaxas) << recibo.toStdString();
    EXPECT_EQ(aPagar, 8809) << recibo.toStdString();
    EXPECT_EQ(troco, 10000 - aPagar) << recibo.toStdString();
}

// A discount above the sale's value is refused on a sheet at the window's foot, beside the dialog. Its cross
// lies outside the dialog: closing the sheet there must leave the dialog open with what was typed, and the
// next keys still go to the dialog, never to the payment keypad behind it.
TEST_F(PaymentDialogsEndToEnd, closingTheRefusalsSheetBesideTheAdjustmentDialogKeepsTheDialogAndWhatWasTyped) {
    const VendaPtr aberta = vendaBalcao(usuario(test::kAna), {"Água mineral"});
    ASSERT_NO_FATAL_FAILURE(abrePagamento(aberta));
    ASSERT_NO_FATAL_FAILURE(tocaMenu(2));
    ASSERT_NE(ui.waitFor("descontoAcrescimoVenda"), nullptr);
    ui.tapNamed("descontoTipo");
    ASSERT_TRUE(mostra("descontoLabel", QStringLiteral("Valor fixo (R$)")));
    ui.tapNamed("descontoField");
    for (const char c : {'9', '9'}) QTest::keyClick(ui.window, c);
    ASSERT_TRUE(mostra("descontoField", QStringLiteral("99")));
    QTest::keyClick(ui.window, Qt::Key_Return);
    EXPECT_EQ(esperaAviso(), QStringLiteral("Erro ao realizar operação | O desconto não pode ser maior que o valor da venda."));

    QQuickItem *cruz = ui.waitFor("notifyClose");
    ASSERT_NE(cruz, nullptr);
    QQuickItem *dialogo = ui.find(QStringLiteral("descontoAcrescimoVenda"));
    ASSERT_NE(dialogo, nullptr);
    const QRectF areaDoDialogo = dialogo->mapRectToScene(QRectF(0, 0, dialogo->width(), dialogo->height()));
    ASSERT_FALSE(areaDoDialogo.contains(cruz->mapToScene(QPointF(cruz->width() / 2, cruz->height() / 2))))
        << "the cross must lie outside the dialog for this check";
    if (const QString dir = qEnvironmentVariable("PDV_SCREENS_DIR"); !dir.isEmpty())
        ui.window->grabWindow().save(dir + QStringLiteral("/1366x768-aviso-ao-lado-do-dialogo.png"));
    ui.tap(cruz);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("notifyClose")) == nullptr; }, 5000));
    QTest::qWait(400);   // past the sheet's and a dialog's closing transitions

    ASSERT_NE(ui.find(QStringLiteral("descontoAcrescimoVenda")), nullptr) << "the sheet's cross closed the dialog";
    EXPECT_EQ(ui.textOf("descontoField"), QStringLiteral("99"));
    QTest::keyClick(ui.window, Qt::Key_Backspace);
    QTest::keyClick(ui.window, Qt::Key_Backspace);
    QTest::keyClick(ui.window, '2');
    EXPECT_TRUE(mostra("descontoField", QStringLiteral("2")));
    EXPECT_NE(test::comTexto(ui.find(QStringLiteral("valorCard")), QStringLiteral("0,00")), nullptr)
        << "a key reached the payment keypad behind the dialog";
    if (const QString dir = qEnvironmentVariable("PDV_SCREENS_DIR"); !dir.isEmpty())
        ui.window->grabWindow().save(dir + QStringLiteral("/1366x768-aviso-fechado-dialogo-aberto.png"));
}

} // namespace
} // namespace pdv::payment_dialogs_e2e_test
