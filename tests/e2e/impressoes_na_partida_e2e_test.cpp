// Prints after a restart and prints a printer refused, in the app's own window over the loopback back
// office and its printer sinks. A counter sale of a product no printer of this terminal takes is finished;
// the manager then routes the product to the kitchen and the bar; the built terminal, started again over
// the same app.db and left at its login, prints nothing. And a receipt the bar (the finalization printer)
// refuses is named on the failed-print banner; "Reimprimir" prints it once the bar takes jobs again.
#include "e2e/app_instance.h"
#include "support/escpos_decoder.h"
#include "support/terminal_process.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::impressoes_na_partida_e2e {
namespace {

using test::AppInstance;

const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");
const QString kEmpresa = QStringLiteral("01615272-8762-52e3-9468-0882fb55941d");
const QString kCaipirinha = QStringLiteral("f01ff1f3-5120-5cb5-a4e7-607c7d58c4f9");
const QString kRotaCaipirinha = QStringLiteral("ab983d32-1618-50ba-8722-52af789e2e2a");
const QString kBar = QStringLiteral("09ef1e21-a039-53bc-abf6-406e8b1fceed");
const QString kCozinha = QStringLiteral("d3510f35-0189-5508-8fa2-86b9a01fd5ba");
// A printer of the company that this terminal has no use of: a product routed only to it reaches none here.
const QString kDelivery = QStringLiteral("5d1f0a4e-9a57-4c1e-8d7b-2f0e6a1c3b90");
const QString kRotaCozinha = QStringLiteral("c2b7e1f0-4d3a-4f6e-9b8c-1a2d3e4f5a6b");

class ImpressoesNaPartida : public test::TerminalWithBackOffice<> {
protected:

    /// Onboarding to the synced seed, with the print jobs running as the start-up runs them.
    static void entra(AppInstance &app) {
        ASSERT_TRUE(app.shown());
        ASSERT_TRUE(app.accessThroughOnboarding());
        ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
        ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
        ASSERT_TRUE(test::waitUntil([&] {
            return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
                   app.count(QStringLiteral("impressora_terminal_map")) >= 2 &&
                   app.count(QStringLiteral("produto_impressora_map")) >= 30 &&
                   app.count(QStringLiteral("preferencias_terminal")) >= 1;
        }, 60'000)) << "o seed não chegou ao app.db";
        app.runJobs();
    }
    /// Home → "Balcão" behind the PIN → the one product the search finds → paid with R$ 300,00 in cash →
    /// finished with "Imprimir". Gives the sale's code.
    static void vendeNoBalcao(AppInstance &app, const QString &busca, const QString &produto, QString &codigo) {
        ASSERT_TRUE(app.openThroughPin(QStringLiteral("Balcão"), "VendaBalcao"));
        ASSERT_TRUE(app.settle());
        ASSERT_TRUE(app.typeInto("produtosSearchInput", busca));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *tile = app.find(QStringLiteral("produtoTile0"));
            return tile && test::comTextoOuRotulo(tile, produto) && !app.find(QStringLiteral("produtoTile1"));
        }, 10'000)) << busca.toStdString();
        ASSERT_TRUE(app.tapNamed("produtoTile0"));
        QQuickItem *pagar = app.waitFor("centerButton");
        ASSERT_NE(pagar, nullptr);
        app.tap(pagar);
        ASSERT_TRUE(app.onRoute("PagamentoInicio"));
        ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
        for (const char *tecla : {"tecla3", "tecla0", "tecla0", "tecla0", "tecla0"}) ASSERT_TRUE(app.tapNamed(tecla));
        ASSERT_NE(test::comTextoOuRotulo(app.find(QStringLiteral("valorCard")), QStringLiteral("300,00")), nullptr);
        ASSERT_NO_FATAL_FAILURE(test::pagaEmDinheiroEConfirma(app, kDinheiro, QStringLiteral("Imprimir")));
        const auto venda = app.connection()->selectFirst(QStringLiteral(
            "SELECT codigo_venda FROM venda WHERE tipo_venda = 'balcao' AND data_finalizacao IS NOT NULL "
            "ORDER BY data_finalizacao DESC LIMIT 1"));
        ASSERT_TRUE(venda.has_value());
        codigo = venda->at(0).toText();
    }
    /// No print job of a sale still to run.
    static bool impressoesAssentadas(AppInstance &app) {
        const auto row = app.connection()->selectFirst(QStringLiteral(
            "SELECT count(*) FROM jobs WHERE \"key\" IN ('print_order', 'print_checkout') AND status IN ('pending', "
            "'running')"));
        return row && row->at(0).toInt() == 0;
    }
    [[nodiscard]] qsizetype naImpressora(const QString &nome) const { return backOffice.printerJobs(nome).size(); }

    test::ClosedInternetProxy internet;
};

TEST_F(ImpressoesNaPartida, aSaleFinishedWithoutAPrinterPrintsNothingWhenTheBuiltTerminalStartsAfterItsProductIsRouted) {
    // The caipirinha goes to a printer this terminal doesn't use: sold here, it reaches no printer.
    const QString agora = QStringLiteral("2026-01-05T09:00:00.000-03:00");
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("impressora"), kDelivery,
                                  {{QStringLiteral("nome"), QStringLiteral("Delivery")},
                                   {QStringLiteral("codigo_interno"), QStringLiteral("DLV")},
                                   {QStringLiteral("empresa_id"), kEmpresa},
                                   {QStringLiteral("data_criacao"), agora},
                                   {QStringLiteral("data_atualizacao"), agora}}));
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto_impressora_map"), kRotaCaipirinha,
                                  {{QStringLiteral("impressora_id"), kDelivery},
                                   {QStringLiteral("produto_id"), kCaipirinha},
                                   {QStringLiteral("empresa_id"), kEmpresa}}));
    QStringList tarefasAntes;
    qsizetype cozinhaAntes = 0;
    qsizetype barAntes = 0;
    {
        AppInstance app(machine, backOffice);
        ASSERT_NO_FATAL_FAILURE(entra(app));
        QString codigo;
        ASSERT_NO_FATAL_FAILURE(vendeNoBalcao(app, QStringLiteral("caipi"), QStringLiteral("Caipirinha"), codigo));
        ASSERT_TRUE(test::waitUntil([&] { return impressoesAssentadas(app); }, 20'000));
        // The receipt went to the bar, the finalization printer; no kitchen ticket went anywhere.
        ASSERT_TRUE(test::waitUntil([&] { return naImpressora(QStringLiteral("Bar")) == 1; }, 20'000));
        EXPECT_EQ(naImpressora(QStringLiteral("Cozinha")), 0);
        const auto linha = app.connection()->selectFirst(QStringLiteral(
            "SELECT pp.impressora_id IS NULL, pp.success FROM produto_printing pp JOIN order_printing_job e ON "
            "e.id = pp.order_printing_job_id WHERE e.codigo_venda = ?"),
            {codigo});
        ASSERT_TRUE(linha.has_value()) << "o pedido da venda não foi guardado";
        EXPECT_EQ(linha->at(0).toInt(), 1);
        EXPECT_EQ(linha->at(1).toInt(), 0) << "a linha sem impressora fica resolvida como tal";

        // The manager routes the caipirinha to the bar and the kitchen; the terminal gets the routes.
        ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto_impressora_map"), kRotaCaipirinha,
                                      {{QStringLiteral("impressora_id"), kBar},
                                       {QStringLiteral("produto_id"), kCaipirinha},
                                       {QStringLiteral("empresa_id"), kEmpresa}}));
        ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto_impressora_map"), kRotaCozinha,
                                      {{QStringLiteral("impressora_id"), kCozinha},
                                       {QStringLiteral("produto_id"), kCaipirinha},
                                       {QStringLiteral("empresa_id"), kEmpresa}}));
        ASSERT_TRUE(test::waitUntil([&] {
            const auto rotas = app.connection()->selectFirst(
                QStringLiteral("SELECT count(*) FROM produto_impressora_map WHERE produto_id = ? AND impressora_id IN (?, ?)"),
                {kCaipirinha, kBar, kCozinha});
            return rotas && rotas->at(0).toInt() == 2;
        }, 30'000)) << "as rotas novas não chegaram ao app.db";
        for (const sql::SqlRow &row : app.connection()->select(QStringLiteral("SELECT id FROM jobs WHERE \"key\" = 'print_order'"))) {
            tarefasAntes << row.at(0).toText();
        }
        cozinhaAntes = naImpressora(QStringLiteral("Cozinha"));
        barAntes = naImpressora(QStringLiteral("Bar"));
    }

    // The built terminal over the same app.db and preferences, left at its login.
    test::TerminalFolders folders(backOffice.environment());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folders.databasePath()).path()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folders.settingsPath()).path()));
    ASSERT_TRUE(QFile::copy(machine.databasePath(), folders.databasePath()));
    ASSERT_TRUE(QFile::copy(machine.settingsPath(), folders.settingsPath()));
    {
        // Its recurring jobs made anew: once they have run, so has the start's first pass over the jobs,
        // which would have printed anything the start took up before them.
        const auto copia = sql::Connection::open(folders.databasePath());
        copia->execute(QStringLiteral("DELETE FROM jobs WHERE id IN ('clean_up_jobs', 'cleanup_printing_jobs', "
                                      "'terminal_checkin', 'terminal_login')"));
    }
    test::TerminalProcess terminal(folders, internet.url(), false);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !terminal.running() || (test::waitsForItsInterval(folders, QStringLiteral("terminal_checkin")) &&
                                           test::waitsForItsInterval(folders, QStringLiteral("terminal_login")));
        },
        test::terminalBootLimitMs))
        << terminal.errors().toStdString();
    ASSERT_TRUE(terminal.running()) << terminal.errors().toStdString();

    QStringList tarefasDepois;
    {
        const auto db = test::openBeside(folders.databasePath());
        for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT id FROM jobs WHERE \"key\" = 'print_order'"))) {
            tarefasDepois << row.at(0).toText();
        }
    }
    EXPECT_EQ(tarefasDepois, tarefasAntes) << "a partida pôs um pedido para imprimir";
    (void)test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(naImpressora(QStringLiteral("Cozinha")), cozinhaAntes) << backOffice.printedJob(QStringLiteral("Cozinha"), 0).toStdString();
    EXPECT_EQ(naImpressora(QStringLiteral("Bar")), barAntes);
    EXPECT_FALSE(terminal.errors().contains(QStringLiteral("Pedido sem tarefa de impressão"))) << terminal.errors().toStdString();
    terminal.terminate();
    EXPECT_TRUE(terminal.endsCleanlyWithin(5000)) << terminal.errors().toStdString();
}

TEST_F(ImpressoesNaPartida, aReceiptTheBarRefusesIsNamedOnTheBannerAndReimprimirPrintsItOnceTheBarTakesJobsAgain) {
    AppInstance app(machine, backOffice);
    ASSERT_NO_FATAL_FAILURE(entra(app));
    ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Bar"), QStringLiteral("refuse")));
    QString codigo;
    ASSERT_NO_FATAL_FAILURE(vendeNoBalcao(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite"), codigo));

    // The kitchen printed the pudding's ticket; the bar refused the receipt, and the banner says so.
    ASSERT_NE(app.waitFor("falhasImpressaoBanner"), nullptr) << "a falha do comprovante não foi mostrada";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.textOf("falhaImpressaoTitulo_0").isEmpty(); }, 10'000));
    EXPECT_EQ(app.textOf("falhaImpressaoTitulo_0"), QStringLiteral("Falha ao imprimir o comprovante no Bar"));
    EXPECT_EQ(app.find(QStringLiteral("falhaImpressaoTitulo_1")), nullptr) << "só o comprovante falhou";
    ASSERT_TRUE(test::waitUntil([&] { return naImpressora(QStringLiteral("Cozinha")) == 1; }, 20'000));
    EXPECT_EQ(naImpressora(QStringLiteral("Bar")), 0);

    ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Bar"), QStringLiteral("none")));
    ASSERT_TRUE(app.tapNamed("falhaImpressaoReimprimir_0"));
    ASSERT_TRUE(test::waitUntil([&] { return naImpressora(QStringLiteral("Bar")) == 1; }, 20'000))
        << "o comprovante não foi reimpresso";
    const QString recibo = backOffice.printedJob(QStringLiteral("Bar"), 0);
    for (const QString &linha : {QStringLiteral("BALCAO #") + codigo, QStringLiteral("PUDIM DE LEITE"),
                                 QStringLiteral("TOTAL A PAGAR:"), QStringLiteral("TOTAL PAGO:")}) {
        EXPECT_EQ(recibo.count(linha), 1) << linha.toStdString() << "\n" << recibo.toStdString();
    }
    EXPECT_FALSE(recibo.contains(QStringLiteral("REIMPRESSAO"))) << "o cliente nunca teve este comprovante";
    EXPECT_TRUE(app.waitUntilGone("falhasImpressaoBanner"));
    const auto guardada = app.connection()->selectFirst(QStringLiteral("SELECT resolucao FROM impressao_recusada"));
    ASSERT_TRUE(guardada.has_value());
    EXPECT_EQ(guardada->at(0).toText(), QStringLiteral("impressa"));

    // Printed once: nothing more reaches the bar without another tap.
    (void)test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(naImpressora(QStringLiteral("Bar")), 1);
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

// "Imprimir" asked for where no receipt can come out: no finalization printer chosen for the terminal, or
// the one chosen switched off here. The sale closes, the cashier reads once that nothing was printed and
// why, and the receipt's job ends failed, as a print that never happened.
TEST_F(ImpressoesNaPartida, aReceiptAskedForWithoutAReceiptPrinterTellsTheCashierOnceAndTheSaleStillCloses) {
    struct Case {
        const char *name;
        bool chosen;
        QString told;
    };
    const Case cases[] = {
        {"nenhuma escolhida", false,
         QStringLiteral("O comprovante não foi impresso: nenhuma impressora de finalização de venda está escolhida "
                        "para este terminal nas Preferências.")},
        {"a escolhida desativada", true,
         QStringLiteral("O comprovante não foi impresso: a impressora de finalização Bar está desativada neste terminal.")},
    };
    for (const Case &caso : cases) {
        SCOPED_TRACE(caso.name);
        ASSERT_TRUE(backOffice.reset());
        test::TerminalMachine terminal;
        QJsonObject preferencias = backOffice.rows(QStringLiteral("preferencias_terminal")).first().toObject();
        if (!caso.chosen) {
            preferencias[QStringLiteral("impressora_finalizacao_id")] = QJsonValue::Null;
            ASSERT_TRUE(backOffice.putRow(QStringLiteral("preferencias_terminal"), preferencias.value(QStringLiteral("id")).toString(),
                                          preferencias));
        } else {
            for (const QJsonValue &row : backOffice.rows(QStringLiteral("impressora_terminal_map"))) {
                QJsonObject map = row.toObject();
                if (map.value(QStringLiteral("impressora_id")).toString() != kBar) continue;
                map[QStringLiteral("ativo")] = 0;
                ASSERT_TRUE(backOffice.putRow(QStringLiteral("impressora_terminal_map"), map.value(QStringLiteral("id")).toString(), map));
            }
        }
        AppInstance app(terminal, backOffice);
        ASSERT_NO_FATAL_FAILURE(entra(app));
        ASSERT_TRUE(test::waitUntil([&] {
            const auto row = app.connection()->selectFirst(QStringLiteral(
                "SELECT count(*) FROM preferencias_terminal p WHERE (?1 AND p.impressora_finalizacao_id IS NOT NULL AND "
                "EXISTS (SELECT 1 FROM impressora_terminal_map m WHERE m.impressora_id = p.impressora_finalizacao_id "
                "AND m.ativo = 0)) OR (NOT ?1 AND p.impressora_finalizacao_id IS NULL)"),
                {caso.chosen});
            return row && row->at(0).toInt() == 1;
        }, 30'000)) << "as preferências do servidor não chegaram";
        QString codigo;
        ASSERT_NO_FATAL_FAILURE(vendeNoBalcao(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite"), codigo));

        ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("notifyMessage") == caso.told; }, 20'000))
            << "o caixa não soube que nada saiu: " << app.textOf("notifyMessage").toStdString();
        EXPECT_TRUE(app.onRoute("ConfirmacaoVendaPage")) << "a venda não fechou";
        const auto recibo = app.connection()->selectFirst(QStringLiteral(
            "SELECT j.status FROM jobs j JOIN venda v ON v.id = json_extract(j.payload, '$.vendaId') "
            "WHERE j.\"key\" = 'print_checkout' AND v.codigo_venda = ? AND v.data_finalizacao IS NOT NULL"),
            {codigo});
        ASSERT_TRUE(recibo.has_value()) << "sem a tarefa do comprovante";
        EXPECT_EQ(recibo->at(0).toText(), QStringLiteral("failed")) << "a tarefa conta como impressa";
        EXPECT_EQ(naImpressora(QStringLiteral("Bar")), 0);
        EXPECT_EQ(app.find(QStringLiteral("falhasImpressaoBanner")), nullptr) << "não há o que reimprimir";

        // Told once: closed, it does not come back.
        ASSERT_TRUE(app.tapNamed("notifyClose"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("notifyMessage")) == nullptr; }, 10'000));
        (void)test::waitUntil([] { return false; }, 1500);
        EXPECT_NE(app.textOf("notifyMessage"), caso.told) << "o aviso voltou";
        for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
    }
}

} // namespace
} // namespace pdv::impressoes_na_partida_e2e
