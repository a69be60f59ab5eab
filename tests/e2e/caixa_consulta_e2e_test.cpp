// The overview and the closing history end to end, in the app's own window over the loopback back office:
// a fresh machine logs in, the seed syncs into its app.db, and each screen is opened from its home tile:
// the overview behind the manager's password showing the seed's open operation as the back office sums it,
// then that operation closed and listed in the history, whose reprint reaches the back office's printer sink.
#include "core/caixa/factories/make_encerra_current_operacao_use_case.h"
#include "e2e/app_instance.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::caixa_consulta_e2e {
namespace {

using test::AppInstance;

const QString kGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");   // Ana Gerente, PIN 1234

class CaixaConsultaEndToEnd : public test::TerminalWithBackOffice<> {
protected:

    /// The notice shown now, as "title | message"; empty when none.
    static QString aviso(const AppInstance &app) {
        const QString titulo = app.textOf("notifyTitle");
        return titulo.isEmpty() ? QString() : titulo + QStringLiteral(" | ") + app.textOf("notifyMessage");
    }
    static QString esperaAviso(const AppInstance &app) {
        (void)QTest::qWaitFor([&] { return !aviso(app).isEmpty(); }, 10000);
        return aviso(app);
    }
    static QString textIn(const AppInstance &app, const char *parent, const char *child) {
        QQuickItem *item = app.find(QString::fromLatin1(parent));
        QQuickItem *text = item ? item->findChild<QQuickItem *>(QString::fromLatin1(child)) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

};

TEST_F(CaixaConsultaEndToEnd, fromTheHomeTilesTheOverviewShowsTheOpenOperationThenItsClosingIsListedAndReprinted) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] {
        return app.count(QStringLiteral("usuario_pdv")) >= 2 && app.count(QStringLiteral("perfil_pdv")) >= 2 &&
               app.count(QStringLiteral("impressora_terminal_map")) >= 2;
    }, 60'000)) << "o seed não chegou ao app.db";

    // "Visão Geral": nobody yet, so the manager's password on its page.
    ASSERT_TRUE(app.tapHomeTile(QStringLiteral("Visão\nGeral")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("PinPass"); }, 10'000));
    ASSERT_TRUE(app.typeInto("pinPassField", QStringLiteral("1234")));
    // The seed opened the operation at 12:00 UTC, 9:00 in São Paulo; two sales made, one cancelled, four
    // products, 27,00 net; 19,00 and 8,00 by payment means.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.textOf("visaoGeralPeriodo") == QStringLiteral("5/1 9:00 - Até o momento"); }, 20'000))
        << app.textOf("visaoGeralPeriodo").toStdString();
    EXPECT_EQ(app.currentRoute(), QStringLiteral("VisaoGeral"));
    EXPECT_EQ(textIn(app, "visaoGeralCard0", "totalValor"), QStringLiteral("2"));
    EXPECT_EQ(textIn(app, "visaoGeralCard1", "totalValor"), QStringLiteral("1"));
    EXPECT_EQ(textIn(app, "visaoGeralCard2", "totalValor"), QStringLiteral("4"));
    EXPECT_EQ(textIn(app, "visaoGeralCard3", "totalValor"), QStringLiteral("R$ 27,00"));
    EXPECT_EQ(textIn(app, "legendaLinha0", "legendaValor"), QStringLiteral("19,00"));
    EXPECT_EQ(textIn(app, "legendaLinha1", "legendaValor"), QStringLiteral("8,00"));
    EXPECT_NE(app.find(QStringLiteral("visaoGeralPizza")), nullptr);

    ASSERT_TRUE(app.tapNamed("voltarButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("HomePage"); }, 10'000));

    // The manager closes the register; the closing joins the history.
    (void)test::runTask(makeEncerraCurrentOperacaoUseCase()->execute(kGerente, 40));

    // "Encerramentos", with no password.
    ASSERT_TRUE(app.tapHomeTile(QStringLiteral("Encerra\nmentos")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("HistoricoEncerramentos"); }, 10'000));
    ASSERT_NE(app.waitFor("encerramentoCard0"), nullptr);
    EXPECT_EQ(app.textOf("cardResponsavel"), QStringLiteral("Ana Gerente"));
    EXPECT_EQ(app.textOf("cardAbertura"), QStringLiteral("5/1 9:00"));
    EXPECT_FALSE(app.textOf("cardEncerramento").isEmpty());
    EXPECT_NE(app.textOf("cardEncerramento"), QStringLiteral("—"));

    ASSERT_TRUE(app.tapNamed("cardImprimir"));
    QQuickItem *linha = app.waitFor("impressoraRow0");
    ASSERT_NE(linha, nullptr);
    QQuickItem *nome = linha->findChild<QQuickItem *>(QStringLiteral("impressoraNome"));
    ASSERT_NE(nome, nullptr);
    const QString impressora = nome->property("text").toString();
    ASSERT_FALSE(impressora.isEmpty());
    app.tap(linha);
    ASSERT_TRUE(app.tapNamed("imprimirButton"));
    EXPECT_EQ(esperaAviso(app), QStringLiteral("Sucesso | Fechamento impresso com sucesso"));
    EXPECT_TRUE(app.waitUntilGone("selectPrinterFromList"));
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(impressora).size() == 1; }, 10000));
    const QString ticket = backOffice.printedJob(impressora, 0);
    EXPECT_TRUE(ticket.contains(QStringLiteral("FECHAMENTO TERMINAL #PDV01"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("Ana Gerente"))) << ticket.toStdString();
    EXPECT_EQ(app.currentRoute(), QStringLiteral("HistoricoEncerramentos"));
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv::caixa_consulta_e2e
