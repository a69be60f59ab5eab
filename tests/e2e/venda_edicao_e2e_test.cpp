// The sale screens' editing end to end, in the app's own window over the loopback back office: a fresh
// machine logs in, opens table 12 from the home tile behind its PIN, launches a product whose price is set
// at the table, one whose doneness must be chosen before its sheet confirms, one whose sheet is cancelled
// (which takes it back out) and one read from a keyboard-wedge scanner (its repeat ignored), and saves: the
// table-sharing server holds the lines and the kitchen's sink prints them, the doneness under its dish. The
// saved table is listed again and reopens from its tile with its lines; a client chosen there alone makes
// leaving ask to save, which saves it. Reopened, it is paid in cash typed on the keyboard and finished with
// Enter, which closes it on the server and stores it in app.db. Then, from the home tile, a counter sale
// found by the search (a dish whose sheet Esc takes back out first) is paid in cash and finished with its
// receipt, which the bar's sink (the finalization printer) prints.
#include "core/job/engine_initializer.h"
#include "core/shared/cache/tovra_app_services.h"
#include "e2e/app_instance.h"
#include "e2e/sale_jobs.h"
#include "fakes/fixed_database_source.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::venda_edicao_e2e {
namespace {

using test::AppInstance;

// The seed's products carry no EAN: the terminal's menu gives one to a dish for the reader.
const QString kEan = QStringLiteral("7891234567895");
const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");

/// The texts shown under `item`, for a failure's message.
QStringList textosDe(QQuickItem *item) {
    QStringList out;
    if (!item || !item->isVisible()) return out;
    if (const QString text = item->property("text").toString(); !text.isEmpty()) out << text;
    for (QQuickItem *child : item->childItems()) out << textosDe(child);
    return out;
}

class VendaEdicaoEndToEnd : public test::TerminalWithBackOffice<> {
protected:
    void TearDown() override { jobs.stop(); }
    /// Table `numero`'s tile once it is listed without a lock; null after 20 s.
    static QQuickItem *mesaLivre(AppInstance &app, const QString &numero) {
        QQuickItem *tile = nullptr;
        const bool livre = QTest::qWaitFor([&] {
            tile = app.find(QStringLiteral("mesaTile_") + numero);
            if (!tile) return false;
            for (QQuickItem *child : tile->childItems()) {
                if (child->objectName() == u"mesaCadeado" && child->isVisible()) return false;
            }
            return true;
        }, 20'000);
        return livre ? tile : nullptr;
    }
    static VendaScreenModel *tela(AppInstance &app) {
        return qobject_cast<VendaScreenModel *>(app.router().currentPageModel());
    }
    static bool linhas(AppInstance &app, int n) {
        return QTest::qWaitFor([&] { return tela(app) && tela(app)->lancados()->rowCount() == n; }, 10'000);
    }
    /// Paid in cash and finished with the fiscal option titled `comoFinalizar`; typed and finished on the
    /// keyboard (Enter for the check mark), or by taps.
    // R$ 300,00 typed and paid in cash: what exceeds the total is the change, shown in the first card.
    static void pagaEmDinheiro(AppInstance &app, const QString &comoFinalizar, const QString &troco,
                               bool peloTeclado = false) {
        QQuickItem *pagar = app.waitFor("centerButton");
        ASSERT_NE(pagar, nullptr);
        app.tap(pagar);
        ASSERT_TRUE(app.onRoute("PagamentoInicio"));
        ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
        if (peloTeclado) {
            for (const Qt::Key tecla : {Qt::Key_3, Qt::Key_0, Qt::Key_0, Qt::Key_Comma, Qt::Key_0, Qt::Key_0})
                QTest::keyClick(app.window, tecla);
        } else {
            for (const char *tecla : {"tecla3", "tecla0", "tecla0", "tecla0", "tecla0"}) ASSERT_TRUE(app.tapNamed(tecla));
        }
        // What the operator sees typed (the keys once the scanner's pause told them a person's): keys that
        // took no taps would leave "0,00" and the payment would silently be the remainder.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return test::comTextoOuRotulo(app.find(QStringLiteral("valorCard")), QStringLiteral("300,00")) != nullptr;
        }, 15'000));
        const QByteArray dinheiro = (QStringLiteral("meio_") + kDinheiro).toLatin1();
        ASSERT_TRUE(app.tapNamed(dinheiro.constData()));
        ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
        QQuickItem *primeiro = app.find(QStringLiteral("primeiroCard"));
        EXPECT_NE(test::comTextoOuRotulo(primeiro, QStringLiteral("Troco")), nullptr);
        EXPECT_NE(test::comTextoOuRotulo(primeiro, troco), nullptr) << troco.toStdString() << " | " << textosDe(primeiro).join(u' ').toStdString();
        if (peloTeclado)
            QTest::keyClick(app.window, Qt::Key_Return);
        else
            ASSERT_TRUE(app.tapNamed("centerButton"));
        QQuickItem *opcoes = app.waitFor("fiscalOptionsModal");
        ASSERT_NE(opcoes, nullptr);
        QQuickItem *opcao = test::comTextoOuRotulo(opcoes, comoFinalizar);
        ASSERT_NE(opcao, nullptr) << comoFinalizar.toStdString();
        app.tap(opcao);
        ASSERT_TRUE(app.onRoute("ConfirmacaoVendaPage"));
    }
    /// The saved table, listed once its lock is released by the save's job, reopened from its tile.
    void reabreMesa(AppInstance &app, const QString &token, const QString &mesaId) {
        ASSERT_TRUE(test::waitUntil([&] {
            const test::BackOfficeSession sessao{token, {}};
            const QJsonArray abertas = backOffice.call("GET", QStringLiteral("/compartilhador/api/v1/mesas/resumo"),
                                                       QByteArray(), sessao.asTerminal()).json().toArray();
            for (const QJsonValue &mesa : abertas) {
                if (mesa.toObject().value(QStringLiteral("id")).toString() == mesaId)
                    return !mesa.toObject().value(QStringLiteral("bloqueada")).toBool();
            }
            return false;
        }, 20'000)) << "a mesa continua bloqueada no servidor";
        ASSERT_TRUE(app.settle());
        QQuickItem *doze = mesaLivre(app, QStringLiteral("12"));
        ASSERT_NE(doze, nullptr) << (app.find(QStringLiteral("mesasVazias")) ? "a lista de mesas está vazia"
                                                                               : "a mesa 12 não ficou livre na lista");
        app.tap(doze);
        QString aviso;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (const char *texto : {"notifyTitle", "notifyMessage", "dialogTitle", "message", "loadingMessage"}) {
                const QString visto = app.textOf(texto);
                if (!visto.isEmpty() && !aviso.contains(visto)) aviso += visto + QStringLiteral(" | ");
            }
            return app.currentRoute() == QLatin1String("VendaMesa");
        }, 20'000)) << "a mesa não abriu: " << aviso.toStdString();
        // The list's own round button goes with its page.
        ASSERT_TRUE(app.waitUntilGone("abrirMesasPage"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->mesaReady(); }, 20'000)) << "a mesa não reabriu";
        EXPECT_EQ(tela(app)->venda()->id(), mesaId);
    }

    /// A sale's finishing and its table's release run as jobs, which the harness leaves to the test.
    test::SaleJobs jobs;
};

TEST_F(VendaEdicaoEndToEnd, aTableEditedFromTheHomeTileIsSavedAndPrintedThenACounterSaleFoundByTheSearchIsPaid) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    app.shareTablesOverSocket();
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] {
        return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
               app.count(QStringLiteral("impressora_terminal_map")) >= 2 && app.count(QStringLiteral("produto_impressora_map")) >= 20;
    }, 60'000)) << "o seed não chegou ao app.db";
    app.connection()->execute(QStringLiteral("UPDATE produto SET codigo_ean = ? WHERE nome = ?"),
                              {kEan, QStringLiteral("Frango grelhado")});
    jobs.start(app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.tablesSocketConnected(); }, 20'000)) << "sem o socket das mesas";

    // Home → "Mesa" → the PIN → table 12 typed on the new-table keyboard.
    ASSERT_TRUE(app.tapHomeTile(QStringLiteral("Mesa")));
    ASSERT_TRUE(app.onRoute("PinPass"));
    ASSERT_TRUE(app.typeInto("pinPassField", QStringLiteral("1234")));
    ASSERT_TRUE(app.onRoute("AbrirMesas"));
    ASSERT_TRUE(app.tapNamed("centerButton"));
    ASSERT_NE(app.waitFor("mesaTeclado"), nullptr);
    QTest::keyClick(app.window, Qt::Key_1);
    QTest::keyClick(app.window, Qt::Key_2);
    QTest::keyClick(app.window, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("VendaMesa"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return tela(app) && tela(app)->mesaReady();
    }, 20'000)) << "a mesa não ficou pronta";
    const QString mesaId = tela(app)->venda()->id();

    // A product priced at the table: the dialog shows its price, "24,90" replaces it.
    ASSERT_NO_FATAL_FAILURE(test::lancaPelaBusca(app, QStringLiteral("quilo"), QStringLiteral("Comida por quilo")));
    ASSERT_NE(app.waitFor("precoField"), nullptr);
    EXPECT_EQ(app.textOf("precoField"), QStringLiteral("69,90"));
    ASSERT_TRUE(app.typeInto("precoField", QStringLiteral("24,90")));
    ASSERT_TRUE(app.tapNamed("aplicarButton"));
    ASSERT_TRUE(app.waitUntilGone("manualPriceDialog"));
    ASSERT_TRUE(linhas(app, 1));

    // A dish whose doneness is mandatory: "Confirmar" says so and opens that tab until one is chosen.
    ASSERT_NO_FATAL_FAILURE(test::lancaPelaBusca(app, QStringLiteral("hamb"), QStringLiteral("Hambúrguer da casa")));
    ASSERT_NE(app.waitFor("complementsSheet"), nullptr);
    ASSERT_TRUE(linhas(app, 2));
    ASSERT_NE(app.waitFor("complementoCard0"), nullptr);
    ASSERT_TRUE(app.tapNamed("confirmarButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return app.textOf("complementsAvisoTexto") == QStringLiteral("Escolha ao menos 1 em Ponto da carne");
    }, 15'000)) << app.textOf("complementsAvisoTexto").toStdString();
    ASSERT_NE(app.find(QStringLiteral("complementsSheet")), nullptr);
    const QString complemento = app.textOf("complementoNome0");
    ASSERT_TRUE(app.tapNamed("complementoCard0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    ASSERT_TRUE(app.tapNamed("confirmarButton"));
    ASSERT_TRUE(app.waitUntilGone("complementsSheet"));

    // Another steak, its sheet cancelled: it leaves the table rather than reach the kitchen undone.
    ASSERT_NO_FATAL_FAILURE(test::lancaPelaBusca(app, QStringLiteral("picanha"), QStringLiteral("Picanha na chapa")));
    ASSERT_NE(app.waitFor("complementsSheet"), nullptr);
    ASSERT_TRUE(linhas(app, 3));
    ASSERT_TRUE(app.tapNamed("cancelarButton"));
    ASSERT_TRUE(app.waitUntilGone("complementsSheet"));
    ASSERT_TRUE(linhas(app, 2));
    if (QQuickItem *limpar = app.find(QStringLiteral("produtosSearchClear"))) app.tap(limpar);

    // The scanner types the code and Enter; the same code again right after is the reader's repeat.
    for (int leitura = 0; leitura < 2; ++leitura) {
        for (const QChar ch : kEan) QTest::keyClick(app.window, ch.toLatin1());
        QTest::keyClick(app.window, Qt::Key_Return);
        ASSERT_TRUE(linhas(app, 3));
    }
    QTest::qWait(300);
    EXPECT_EQ(tela(app)->lancados()->rowCount(), 3) << "a repetição do leitor foi lançada";

    // "Salvar": back to the tables, the server holds the three lines and the kitchen prints them.
    QQuickItem *salvar = test::comTextoOuRotulo(app.find(QStringLiteral("navBarSales")), QStringLiteral("Salvar"));
    ASSERT_NE(salvar, nullptr);
    app.tap(salvar);
    ASSERT_TRUE(app.onRoute("AbrirMesas"));
    const QString token = app.appState().authToken();
    QJsonObject salva;
    ASSERT_TRUE(test::waitUntil([&] {
        const test::BackOfficeSession sessao{token, {}};
        salva = backOffice.call("GET", QStringLiteral("/compartilhador/api/v1/mesas/") + mesaId, QByteArray(),
                                sessao.asTerminal()).json().toObject();
        return !salva.isEmpty();
    }, 20'000)) << "a mesa não chegou ao servidor";
    const QByteArray guardada = QJsonDocument(salva).toJson(QJsonDocument::Compact);
    for (const char *nome : {"Comida por quilo", "Hambúrguer da casa", "Frango grelhado"}) {
        EXPECT_TRUE(QString::fromUtf8(guardada).contains(QString::fromUtf8(nome))) << nome << ": " << guardada.toStdString();
    }
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Cozinha")).size() >= 1; }, 20'000))
        << "a cozinha não recebeu o pedido";
    const QString pedido = backOffice.printedJob(QStringLiteral("Cozinha"), 0);
    // The ticket prints names in capitals without accents; the reader's repeat is not on it.
    for (const char *linha : {"COMIDA POR QUILO", "HAMBURGUER DA CASA", "FRANGO GRELHADO"}) {
        EXPECT_EQ(pedido.count(QString::fromLatin1(linha)), 1) << linha << "\n" << pedido.toStdString();
    }
    EXPECT_TRUE(pedido.contains(QStringLiteral("MESA: 12"))) << pedido.toStdString();
    EXPECT_FALSE(pedido.contains(QStringLiteral("PICANHA"))) << pedido.toStdString();
    // The doneness is printed under its dish, before the next dish.
    const QStringList linhasDoPedido = pedido.split(u'\n');
    qsizetype hamburguer = -1;
    for (qsizetype i = 0; i < linhasDoPedido.size(); ++i)
        if (linhasDoPedido[i].contains(QStringLiteral("HAMBURGUER DA CASA"))) hamburguer = i;
    ASSERT_GE(hamburguer, 0) << pedido.toStdString();
    const QString abaixo = linhasDoPedido.mid(hamburguer + 1, 3).join(u'\n');
    EXPECT_TRUE(abaixo.contains(complemento, Qt::CaseInsensitive)) << complemento.toStdString() << "\n" << pedido.toStdString();

    // The saved table reopens from its tile with its three lines. A client chosen there is its only change:
    // leaving asks to save it, and "Salvar e sair" takes the client to the server.
    ASSERT_NO_FATAL_FAILURE(reabreMesa(app, token, mesaId));
    ASSERT_TRUE(linhas(app, 3));
    ASSERT_TRUE(app.tapNamed("clienteAction"));
    ASSERT_NE(app.waitFor("cliente_f990f551-5978-50aa-b9bf-fe1f9838c758"), nullptr);
    ASSERT_TRUE(app.tapNamed("cliente_f990f551-5978-50aa-b9bf-fe1f9838c758"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("selecionadoNome") == QStringLiteral("Maria Souza"); }, 15'000));
    ASSERT_TRUE(app.tapNamed("salvarButton"));
    ASSERT_TRUE(app.waitUntilGone("searchClientDialog"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->clienteLabel() == QStringLiteral("Maria Souza"); }, 15'000));
    QQuickItem *sair = app.find(QStringLiteral("backButton"));
    ASSERT_NE(sair, nullptr);
    app.tap(sair);
    ASSERT_NE(app.waitFor("salvarESairButton"), nullptr)
        << "a cliente seria perdida sem aviso; rota: " << app.currentRoute().toStdString();
    EXPECT_EQ(app.textOf("pergunta"), QStringLiteral("Você tem novos items lançados. Deseja sair sem salvar?"));
    ASSERT_TRUE(app.tapNamed("salvarESairButton"));
    ASSERT_TRUE(app.onRoute("AbrirMesas"));
    ASSERT_TRUE(app.waitUntilGone("salvarESairButton")) << "o diálogo ficou sobre a lista de mesas";
    EXPECT_TRUE(test::waitUntil([&] {
        const test::BackOfficeSession sessao{token, {}};
        const QByteArray mesa = backOffice.call("GET", QStringLiteral("/compartilhador/api/v1/mesas/") + mesaId,
                                                QByteArray(), sessao.asTerminal()).body;
        return mesa.contains("f990f551-5978-50aa-b9bf-fe1f9838c758");
    }, 20'000)) << "a cliente não chegou ao servidor";

    // Reopened with its client, paid in cash typed on the keyboard and finished with Enter, without the
    // receipt: it leaves the list and the server.
    ASSERT_NO_FATAL_FAILURE(reabreMesa(app, token, mesaId));
    EXPECT_EQ(tela(app)->clienteLabel(), QStringLiteral("Maria Souza"));
    ASSERT_TRUE(linhas(app, 3));
    ASSERT_NO_FATAL_FAILURE(pagaEmDinheiro(app, QStringLiteral("Não Imprimir"), QStringLiteral("199,20"), true));
    ASSERT_TRUE(app.onRoute("AbrirMesas"));
    EXPECT_TRUE(app.waitUntilGone("mesaTile_12"));
    EXPECT_TRUE(test::waitUntil([&] {
        const test::BackOfficeSession sessao{token, {}};
        return backOffice.call("GET", QStringLiteral("/compartilhador/api/v1/mesas/") + mesaId, QByteArray(),
                               sessao.asTerminal()).status == 404;
    }, 20'000)) << "a mesa continua no servidor";
    const auto fechada = app.connection()->selectFirst(
        QStringLiteral("SELECT tipo_venda, data_finalizacao, numero_venda, numero_mesa FROM venda WHERE id = ?"), {mesaId});
    ASSERT_TRUE(fechada.has_value()) << "a mesa finalizada não está no app.db";
    EXPECT_EQ(fechada->at(0).toText(), QStringLiteral("mesa"));
    EXPECT_FALSE(fechada->at(1).toText().isEmpty());
    EXPECT_GT(fechada->at(2).toInt(), 0);
    EXPECT_EQ(fechada->at(3).toText(), QStringLiteral("12"));
    const auto itens = app.connection()->selectFirst(
        QStringLiteral("SELECT count(*) FROM produto_lancado WHERE venda_id = ? AND NOT removido"), {mesaId});
    ASSERT_TRUE(itens.has_value());
    EXPECT_EQ(itens->at(0).toInt(), 3);

    // Home → "Balcão": a product found by the search, paid in cash and finished.
    QQuickItem *mesas = app.waitFor("abrirMesasPage");
    ASSERT_NE(mesas, nullptr);
    QQuickItem *voltar = mesas->findChild<QQuickItem *>(QStringLiteral("backButton"));
    ASSERT_NE(voltar, nullptr);
    app.tap(voltar);
    ASSERT_TRUE(app.onRoute("HomePage"));
    ASSERT_TRUE(app.openThroughPin(QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return tela(app) && tela(app)->hasVenda();
    }, 20'000));
    ASSERT_NO_FATAL_FAILURE(test::lancaPelaBusca(app, QStringLiteral("hamb"), QStringLiteral("Hambúrguer da casa")));
    ASSERT_NE(app.waitFor("complementsSheet"), nullptr);
    ASSERT_TRUE(linhas(app, 1));
    QTest::keyClick(app.window, Qt::Key_Escape);
    ASSERT_TRUE(app.waitUntilGone("complementsSheet"));
    ASSERT_TRUE(linhas(app, 0));
    if (QQuickItem *limpar = app.find(QStringLiteral("produtosSearchClear"))) app.tap(limpar);
    ASSERT_NO_FATAL_FAILURE(test::lancaPelaBusca(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite")));
    ASSERT_TRUE(linhas(app, 1));
    const QString vendaBalcao = tela(app)->venda()->id();
    ASSERT_NO_FATAL_FAILURE(pagaEmDinheiro(app, QStringLiteral("Imprimir"), QStringLiteral("286,00")));
    const auto balcao = app.connection()->selectFirst(
        QStringLiteral("SELECT tipo_venda, data_finalizacao, codigo_venda, senha FROM venda WHERE id = ?"), {vendaBalcao});
    ASSERT_TRUE(balcao.has_value());
    EXPECT_EQ(balcao->at(0).toText(), QStringLiteral("balcao"));
    EXPECT_FALSE(balcao->at(1).toText().isEmpty());
    const QString codigo = balcao->at(2).toText();
    const QString senha = balcao->at(3).toText();
    ASSERT_FALSE(codigo.isEmpty());
    ASSERT_FALSE(senha.isEmpty()) << "a cozinha imprime senhas: o balcão ganha uma";
    // The cash taken is stored as typed; the change is what it exceeds the total by.
    const auto pago = app.connection()->selectFirst(
        QStringLiteral("SELECT sum(p.valor), v.valor_final FROM pagamento p JOIN venda v ON v.id = p.venda_id "
                       "WHERE p.venda_id = ? AND NOT p.cancelado"),
        {vendaBalcao});
    ASSERT_TRUE(pago.has_value());
    EXPECT_DOUBLE_EQ(pago->at(0).toReal(), 300.0);
    EXPECT_DOUBLE_EQ(pago->at(1).toReal(), 14.0);

    // "Imprimir" sends the receipt to the terminal's finalization printer, the bar, which no product of
    // either sale is routed to: its only job is this receipt (the table finished with "Não Imprimir").
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Bar")).size() >= 1; }, 20'000))
        << "o comprovante não foi impresso";
    const QString recibo = backOffice.printedJob(QStringLiteral("Bar"), 0);
    for (const QString &linha : {QStringLiteral("SENHA: ") + senha, QStringLiteral("BALCAO #") + codigo,
                                 QStringLiteral("*** NAO E DOCUMENTO FISCAL ***"), QStringLiteral("PUDIM DE LEITE"),
                                 QStringLiteral("TOTAL PAGO:"), QStringLiteral("Dinheiro")}) {
        EXPECT_EQ(recibo.count(linha), 1) << linha.toStdString() << "\n" << recibo.toStdString();
    }
    const QStringList trocos = recibo.split(u'\n').filter(QStringLiteral("TROCO: "));
    ASSERT_EQ(trocos.size(), 1) << recibo.toStdString();
    EXPECT_TRUE(trocos.front().contains(QStringLiteral("286,00"))) << trocos.front().toStdString();
    EXPECT_FALSE(recibo.contains(QStringLiteral("MESA"))) << recibo.toStdString();
    EXPECT_EQ(backOffice.printerJobs(QStringLiteral("Bar")).size(), 1);
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv::venda_edicao_e2e
