// The sale screens' editing end to end, in the app's own window over the loopback back office: a fresh
// machine logs in, opens table 12 from the home tile behind its PIN, launches a product whose price is set
// at the table, one that opens its complements and one read from a keyboard-wedge scanner (its repeat
// ignored), and saves: the table-sharing server holds the lines and the kitchen's sink prints them. Then,
// from the home tile, a counter sale found by the search is paid in cash and finished.
#include "core/job/engine_initializer.h"
#include "core/shared/cache/tovra_app_services.h"
#include "e2e/app_instance.h"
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

/// The visible item under `item` showing `text`.
QQuickItem *comTexto(QQuickItem *item, const QString &text) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("text").toString() == text || child->property("label").toString() == text) return child;
        if (QQuickItem *found = comTexto(child, text)) return found;
    }
    return nullptr;
}

class VendaEdicaoEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_TRUE(machine.folder.isValid());
    }
    void TearDown() override {
        if (motor) motor->shutdown();
        motor.reset();
        TovraAppServices::setJobEngine(nullptr);
    }

    /// The saves' printing and lock release run as jobs, which the harness leaves to the test.
    void startJobs(AppInstance &app) {
        dbs = std::make_shared<test::FixedDatabaseSource>(app.databases().appDb());
        motor = std::make_unique<EngineInitializer>(clock, scheduler, dbs, [this](std::shared_ptr<JobRepository> r) {
            return EngineInitializer::defaultHandlers(std::move(r), clock, dbs);
        });
        test::runTask(motor->init(dbs->appDb()));
    }
    static bool tapTile(AppInstance &app, const QString &label) {
        for (int i = 0; i < 8; ++i) {
            const QByteArray name = QStringLiteral("tile_%1").arg(i).toLatin1();
            QQuickItem *tile = app.waitFor(name.constData());
            if (tile && tile->property("label").toString() == label) {
                app.tap(tile);
                return true;
            }
        }
        return false;
    }
    static bool naRota(AppInstance &app, const char *rota) {
        return QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String(rota); }, 20'000);
    }
    static VendaScreenModel *tela(AppInstance &app) {
        return qobject_cast<VendaScreenModel *>(app.router().currentPageModel());
    }
    static bool linhas(AppInstance &app, int n) {
        return QTest::qWaitFor([&] { return tela(app) && tela(app)->lancados()->rowCount() == n; }, 10'000);
    }
    /// The inline search narrowed to one product, whose tile is tapped.
    static void lancaPelaBusca(AppInstance &app, const QString &busca, const QString &produto) {
        ASSERT_TRUE(app.typeInto("produtosSearchInput", busca));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *tile = app.find(QStringLiteral("produtoTile0"));
            return tile && comTexto(tile, produto) && !app.find(QStringLiteral("produtoTile1"));
        }, 10'000)) << busca.toStdString();
        ASSERT_TRUE(app.tapNamed("produtoTile0"));
    }
    static void pagaEmDinheiro(AppInstance &app) {
        QQuickItem *pagar = app.waitFor("centerButton");
        ASSERT_NE(pagar, nullptr);
        app.tap(pagar);
        ASSERT_TRUE(naRota(app, "PagamentoInicio"));
        ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
        for (const char *tecla : {"tecla3", "tecla0", "tecla0", "tecla0", "tecla0"}) ASSERT_TRUE(app.tapNamed(tecla));
        const QByteArray dinheiro = (QStringLiteral("meio_") + kDinheiro).toLatin1();
        ASSERT_TRUE(app.tapNamed(dinheiro.constData()));
        ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
        ASSERT_TRUE(app.tapNamed("centerButton"));
        ASSERT_NE(app.waitFor("fiscalOptionsModal"), nullptr);
        ASSERT_TRUE(app.tapNamed("opcao0"));
        ASSERT_TRUE(naRota(app, "ConfirmacaoVendaPage"));
    }
    QString impresso(const QString &impressora, int index) const {
        const QJsonArray jobs = backOffice.printerJobs(impressora);
        if (jobs.size() <= index) return {};
        QFile file(jobs.at(index).toObject().value(QStringLiteral("file")).toString());
        return file.open(QIODevice::ReadOnly) ? test::decodeEscPos(file.readAll()) : QString();
    }

    test::BackOfficePeer backOffice;
    test::TerminalMachine machine;
    SystemClock clock;
    QtScheduler scheduler;
    std::shared_ptr<test::FixedDatabaseSource> dbs;
    std::unique_ptr<EngineInitializer> motor;
};

TEST_F(VendaEdicaoEndToEnd, aTableEditedFromTheHomeTileIsSavedAndPrintedThenACounterSaleFoundByTheSearchIsPaid) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] {
        return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
               app.count(QStringLiteral("impressora_terminal_map")) >= 2 && app.count(QStringLiteral("produto_impressora_map")) >= 20;
    }, 60'000)) << "o seed não chegou ao app.db";
    app.connection()->execute(QStringLiteral("UPDATE produto SET codigo_ean = ? WHERE nome = ?"),
                              {kEan, QStringLiteral("Frango grelhado")});
    startJobs(app);

    // Home → "Mesa" → the PIN → table 12 typed on the new-table keyboard.
    ASSERT_TRUE(tapTile(app, QStringLiteral("Mesa")));
    ASSERT_TRUE(naRota(app, "PinPass"));
    ASSERT_TRUE(app.typeInto("pinPassField", QStringLiteral("1234")));
    ASSERT_TRUE(naRota(app, "AbrirMesas"));
    ASSERT_TRUE(app.tapNamed("centerButton"));
    ASSERT_NE(app.waitFor("mesaTeclado"), nullptr);
    QTest::keyClick(app.window, Qt::Key_1);
    QTest::keyClick(app.window, Qt::Key_2);
    QTest::keyClick(app.window, Qt::Key_Return);
    ASSERT_TRUE(naRota(app, "VendaMesa"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return tela(app) && tela(app)->mesaReady();
    }, 20'000)) << "a mesa não ficou pronta";
    const QString mesaId = tela(app)->venda()->id();

    // A product priced at the table: the dialog shows its price, "24,90" replaces it.
    ASSERT_NO_FATAL_FAILURE(lancaPelaBusca(app, QStringLiteral("quilo"), QStringLiteral("Comida por quilo")));
    ASSERT_NE(app.waitFor("precoField"), nullptr);
    EXPECT_EQ(app.textOf("precoField"), QStringLiteral("69.90"));
    ASSERT_TRUE(app.typeInto("precoField", QStringLiteral("24,90")));
    ASSERT_TRUE(app.tapNamed("aplicarButton"));
    ASSERT_TRUE(app.waitUntilGone("manualPriceDialog"));
    ASSERT_TRUE(linhas(app, 1));

    // A dish that opens its complements; one is chosen.
    ASSERT_NO_FATAL_FAILURE(lancaPelaBusca(app, QStringLiteral("hamb"), QStringLiteral("Hambúrguer da casa")));
    ASSERT_NE(app.waitFor("complementsSheet"), nullptr);
    ASSERT_TRUE(linhas(app, 2));
    ASSERT_NE(app.waitFor("complementoCard0"), nullptr);
    const QString complemento = app.textOf("complementoNome0");
    ASSERT_TRUE(app.tapNamed("complementoCard0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 5000));
    ASSERT_TRUE(app.tapNamed("confirmarButton"));
    ASSERT_TRUE(app.waitUntilGone("complementsSheet"));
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
    QQuickItem *salvar = comTexto(app.find(QStringLiteral("navBarSales")), QStringLiteral("Salvar"));
    ASSERT_NE(salvar, nullptr);
    app.tap(salvar);
    ASSERT_TRUE(naRota(app, "AbrirMesas"));
    const QString token = app.appState().authToken();
    QJsonObject salva;
    ASSERT_TRUE(test::waitUntil([&] {
        const test::BackOfficeSession sessao{token, {}};
        salva = backOffice.call("GET", QStringLiteral("/compartilhador/api/v1/mesas/") + mesaId, QByteArray(),
                                sessao.authorization()).json().toObject();
        return !salva.isEmpty();
    }, 20'000)) << "a mesa não chegou ao servidor";
    const QByteArray guardada = QJsonDocument(salva).toJson(QJsonDocument::Compact);
    for (const char *nome : {"Comida por quilo", "Hambúrguer da casa", "Frango grelhado"}) {
        EXPECT_TRUE(QString::fromUtf8(guardada).contains(QString::fromUtf8(nome))) << nome << ": " << guardada.toStdString();
    }
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Cozinha")).size() >= 1; }, 20'000))
        << "a cozinha não recebeu o pedido";
    const QString pedido = impresso(QStringLiteral("Cozinha"), 0);
    // The ticket prints names in capitals without accents; the reader's repeat is not on it.
    for (const char *linha : {"COMIDA POR QUILO", "HAMBURGUER DA CASA", "FRANGO GRELHADO"}) {
        EXPECT_EQ(pedido.count(QString::fromLatin1(linha)), 1) << linha << "\n" << pedido.toStdString();
    }
    EXPECT_TRUE(pedido.contains(QStringLiteral("MESA: 12"))) << pedido.toStdString();
    EXPECT_TRUE(pedido.contains(complemento)) << complemento.toStdString() << "\n" << pedido.toStdString();

    // Home → "Balcão": a product found by the search, paid in cash and finished.
    QQuickItem *mesas = app.waitFor("abrirMesasPage");
    ASSERT_NE(mesas, nullptr);
    QQuickItem *voltar = mesas->findChild<QQuickItem *>(QStringLiteral("backButton"));
    ASSERT_NE(voltar, nullptr);
    app.tap(voltar);
    ASSERT_TRUE(naRota(app, "HomePage"));
    ASSERT_TRUE(tapTile(app, QStringLiteral("Balcão")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return app.currentRoute() == QLatin1String("PinPass") || app.currentRoute() == QLatin1String("VendaBalcao");
    }, 10'000));
    if (app.currentRoute() == QLatin1String("PinPass")) {
        ASSERT_TRUE(app.typeInto("pinPassField", QStringLiteral("1234")));
    }
    ASSERT_TRUE(naRota(app, "VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return tela(app) && tela(app)->hasVenda();
    }, 20'000));
    ASSERT_NO_FATAL_FAILURE(lancaPelaBusca(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite")));
    ASSERT_TRUE(linhas(app, 1));
    const QString vendaBalcao = tela(app)->venda()->id();
    ASSERT_NO_FATAL_FAILURE(pagaEmDinheiro(app));
    const auto balcao = app.connection()->selectFirst(
        QStringLiteral("SELECT tipo_venda, data_finalizacao FROM venda WHERE id = ?"), {vendaBalcao});
    ASSERT_TRUE(balcao.has_value());
    EXPECT_EQ(balcao->at(0).toText(), QStringLiteral("balcao"));
    EXPECT_FALSE(balcao->at(1).toText().isEmpty());
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv::venda_edicao_e2e
