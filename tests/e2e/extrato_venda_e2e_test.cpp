// The sale statement end to end with the fiscal mode on: the seed synced from the loopback back office into a
// real app.db, a closed sale with its lines, fee and payments uploaded and its issued note synced down, the statement opened from the sales
// history in a real window; the receipt reprinted and the NFC-e printed with the back office's DANFE on its
// printer sinks, the correction and the cancellation posted to it, and the cancelled note's summary coming
// down the sync into the fiscal block without a reload.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "e2e/venda_completa.h"
#include "pages/venda/extrato_venda/extrato_venda_model.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/core/print/print_http_stack.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::extrato_e2e {
namespace {

const QString kGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kCliente = QStringLiteral("f990f551-5978-50aa-b9bf-fe1f9838c758");   // Maria Souza
const QString kVendas = QStringLiteral("/api/v1/operacao-pdv/vendas/");

class SempreOnline final : public Connectivity {
public:
    ValueNotifier<bool> stable{true};
    [[nodiscard]] bool isOnline() const override { return true; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return true; }
};

QCoro::Task<PlataformOptions> nesteWindows() { co_return PlataformOptions::Windows; }

class ExtratoVendaEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        installPersistedAppState(&sessao);
        // The receipt's contingency block links to the back office's consultation page, so the whole
        // configuration the terminal is started with is loaded, not only the API's address.
        Environment::load(parseDotEnv(backOffice.environment()));
        TovraAppServices::setConnectivityService(std::make_shared<SempreOnline>());
        ThermalPrinterProvider::configure({});
        TovraAppState::markNotLoaded();
        ui.window->resize(1366, 768);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(router.get());
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    void TearDown() override {
        router.reset();
        test::runTask(ThermalPrinterProvider::clearAll());
        TovraAppState::markNotLoaded();
        TovraAppServices::setConnectivityService(nullptr);
        Environment::load({});
        installPersistedAppState(nullptr);
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        test::drainEvents();
    }
    ExtratoVendaModel *extrato() const { return qobject_cast<ExtratoVendaModel *>(router->currentPageModel()); }
    /// The notice shown now, as "title | message"; empty when none.
    QString aviso() const {
        const QString titulo = ui.textOf("notifyTitle");
        return titulo.isEmpty() ? QString() : titulo + QStringLiteral(" | ") + ui.textOf("notifyMessage");
    }
    QString esperaAviso() {
        (void)QTest::qWaitFor([this] { return !aviso().isEmpty(); }, 10000);
        return aviso();
    }
    void fechaAviso() {
        ui.tapNamed("notifyClose");
        (void)QTest::qWaitFor([this] { return ui.find(QStringLiteral("notifyClose")) == nullptr; }, 3000);
    }
    /// The sale's fiscal summary as the back office writes it when the note changes.
    QJsonObject resumo(const QString &vendaId, const QString &status) const {
        const QString agora = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        return {{QStringLiteral("status"), status},
                {QStringLiteral("numero"), 1001},
                {QStringLiteral("serie"), QStringLiteral("1")},
                {QStringLiteral("data_emissao"), agora},
                {QStringLiteral("tipo_doc"), QStringLiteral("NFCE")},
                {QStringLiteral("modelo"), 65},
                {QStringLiteral("documento_fiscal_id"), QStringLiteral("doc-") + vendaId},
                {QStringLiteral("chave_fiscal"), QStringLiteral("35260312345678000190650010000010011000010010")},
                {QStringLiteral("retorno_sefaz"), QStringLiteral("Autorizado o uso da NF-e")},
                {QStringLiteral("codigo_retorno"), QStringLiteral("100")},
                {QStringLiteral("empresa_id"), test::kSeedEmpresa},
                {QStringLiteral("venda_pos_id"), vendaId},
                {QStringLiteral("data_criacao"), agora},
                {QStringLiteral("data_ultima_modificacao"), agora},
                {QStringLiteral("terminal_id"), session.terminalId}};
    }

    test::BackOfficePeer backOffice;
    // The DANFE request goes through the authenticated stack, which signs it with the app's headers.
    test::SharedHttpStack httpStack{nullptr};
    test::BackOfficeSession session;
    test::SeedSession sessao;
    test::UiWindow ui;
    AppRouter appRouter;
    std::unique_ptr<StackRouter> router = std::make_unique<StackRouter>(createRoutes());
    SystemClock clock;
    QtScheduler scheduler;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

TEST_F(ExtratoVendaEndToEnd, fromTheHistoryReprintsPrintsTheNoteCorrectsAndCancelsIt) {
    // The fiscal mode is switched on in the back office before the terminal first syncs.
    QJsonObject preferencias = backOffice.rows(QStringLiteral("preferencias_terminal")).first().toObject();
    preferencias[QStringLiteral("fiscal_ativo")] = 1;
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("preferencias_terminal"),
                                  preferencias.value(QStringLiteral("id")).toString(), preferencias));
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("impressora_terminal_map")) >= 2 && sync.count(QStringLiteral("produto")) >= 30 &&
               sync.count(QStringLiteral("complemento_produto")) >= 6 && sync.count(QStringLiteral("meio_pagamento")) >= 4 &&
               sync.count(QStringLiteral("preferencias_terminal"), QStringLiteral("fiscal_ativo = 1")) == 1;
    })) << "o seed não chegou ao app.db";
    test::runTask(loadTovraAppState(sync.databases(), &nesteWindows));
    ASSERT_TRUE(test::waitUntil([] { return TovraAppState::isFiscalAtivo(); }));

    // A counter sale closed an hour ago, uploaded as the sale screens leave it; its note issued meanwhile.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString quando = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODateWithMs);
    test::gravaVendaCompleta(*sync.connection(), {.id = id,
                                                  .numero = 57,
                                                  .codigo = QStringLiteral("A1B2"),
                                                  .terminalId = session.terminalId,
                                                  .usuarioId = kGerente,
                                                  .quando = quando});
    ASSERT_TRUE(test::waitUntil([&] { return !backOffice.row(QStringLiteral("venda"), id).isEmpty(); }))
        << "a venda não subiu";
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("resumo_fiscal"), QStringLiteral("resumo-") + id,
                                  resumo(id, QStringLiteral("EMITIDA"))));
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("resumo_fiscal"), QStringLiteral("venda_pos_id = ?"), {id}) == 1;
    }));

    DbUsuarioPdvReader usuarios(sync.databases());
    Notifier notifier(ui.host.engine(), appRouter, scheduler);
    DialogHost dialogs(ui.host.engine(), appRouter, notifier);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const ScreenServices screens{.clock = clock,
                                 .scheduler = scheduler,
                                 .notifier = notifier,
                                 .prompter = prompter,
                                 .usuarios = usuarios,
                                 .databases = sync.databases(),
                                 .terminal = loadedTerminalContext(),
                                 .dialogs = &dialogs};
    router->setScreenServices(&screens);

    // From the history, behind the manager's password, to the sale's statement.
    router->goNamed(QStringLiteral("HistoricoVendas"), {{QStringLiteral("passwordInputStrategy"), QStringLiteral("page")}},
                    {}, NavigationMode::Replace);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return router->currentRouteName() == QStringLiteral("PinPass"); }, 15'000));
    settle();
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_NE(ui.waitFor("vendaRow0"), nullptr);
    ui.tapNamed("vendaRow0");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("ExtratoVenda"));
    ASSERT_NE(ui.waitFor("tituloVenda"), nullptr);
    EXPECT_EQ(ui.textOf("tituloVenda"), QStringLiteral("Venda Nº. 57 #A1B2"));
    EXPECT_EQ(ui.textOf("terminalTexto"), QStringLiteral("Terminal: ") + TovraAppState::codigoTerminal());
    // Each line with its complement and note, the fee, the payments and the change, as the sale was stored.
    ASSERT_NE(ui.waitFor("item1"), nullptr);
    test::esperaExtratoDaVendaCompleta(ui.find(QStringLiteral("extratoVendaPage")));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return ui.textOf("resumoFiscalTexto") == QStringLiteral("Nota fiscal emitida"); }, 15'000))
        << ui.textOf("resumoFiscalTexto").toStdString();

    // The receipt, detailed, on the first printer listed; printed, the picker closes.
    ui.tapNamed("imprimirRecibo");
    ASSERT_NE(ui.waitFor("impressoraRow0"), nullptr);
    const QString impressora = ui.find(QStringLiteral("impressoraRow0"))
                                   ->findChild<QQuickItem *>(QStringLiteral("impressoraNome"))
                                   ->property("text")
                                   .toString();
    ASSERT_FALSE(impressora.isEmpty());
    ui.tapNamed("impressoraRow0");
    ui.tapNamed("detalhadaButton");
    ui.tapNamed("imprimirButton");
    EXPECT_EQ(esperaAviso(), QStringLiteral("Sucesso | Impressão realizada com sucesso"));
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(impressora).size() == 1; }, 10000));
    const QString recibo = backOffice.printedJob(impressora, 0);
    EXPECT_TRUE(recibo.contains(QStringLiteral("A1B2"))) << recibo.toStdString();
    fechaAviso();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("selectPrinterFromList")) == nullptr; }, 15'000));

    // The NFC-e: the back office's DANFE goes to the printer chosen, with no layout to choose.
    ui.tapNamed("acoesNota");
    ASSERT_NE(ui.waitFor("fiscalActionsModal"), nullptr);
    ui.tapNamed("acao2");
    ASSERT_NE(ui.waitFor("impressoraRow0"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("modoImpressao")), nullptr);
    ui.tapNamed("impressoraRow0");
    ui.tapNamed("imprimirButton");
    EXPECT_EQ(esperaAviso(), QStringLiteral("Sucesso | NFC-e enviada para impressão com sucesso"));
    const QList<QJsonObject> danfes = backOffice.logOf(QStringLiteral("GET ") + kVendas + id + QStringLiteral("/danfe"));
    ASSERT_EQ(danfes.size(), 1);
    EXPECT_EQ(danfes.first().value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(impressora).size() == 2; }, 10000));
    fechaAviso();
    if (ui.find(QStringLiteral("selectPrinterFromList"))) ui.tapNamed("cancelarButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("selectPrinterFromList")) == nullptr; }, 15'000));

    // The correction keeps the note's number and takes a client from the picker; the back office gets both.
    ui.tapNamed("acoesNota");
    ASSERT_NE(ui.waitFor("fiscalActionsModal"), nullptr);
    ui.tapNamed("acao1");
    ASSERT_NE(ui.waitFor("corrigirNotaModal"), nullptr);
    ui.tapNamed("selecionarClienteButton");
    ASSERT_NE(ui.waitFor("searchClientDialog"), nullptr);
    ui.tapNamed(QStringLiteral("cliente_%1").arg(kCliente).toLatin1().constData());
    ui.tapNamed("salvarButton");
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.textOf("clienteNome") == QStringLiteral("Maria Souza"); }, 15'000))
        << ui.textOf("clienteNome").toStdString();
    ui.tapNamed("confirmarButton");
    EXPECT_EQ(esperaAviso(), QStringLiteral("Emissão em andamento | Solicitação enviada com sucesso, aguarde alguns "
                                            "segundos..."));
    const QList<QJsonObject> correcoes =
        backOffice.logOf(QStringLiteral("POST ") + kVendas + id + QStringLiteral("/reemitir-nota"));
    ASSERT_EQ(correcoes.size(), 1);
    EXPECT_EQ(correcoes.first().value(QStringLiteral("body")).toObject(), (QJsonObject{{QStringLiteral("numero"), 1001}}));
    EXPECT_TRUE(test::waitUntil([&] {
        return backOffice.row(QStringLiteral("venda"), id).value(QStringLiteral("client_id")).toString() == kCliente;
    })) << "o cliente da correção não subiu com a venda";
    fechaAviso();

    // The cancellation with its reason.
    ui.tapNamed("acoesNota");
    ASSERT_NE(ui.waitFor("fiscalActionsModal"), nullptr);
    ui.tapNamed("acao0");
    ASSERT_NE(ui.waitFor("cancelarNotaModal"), nullptr);
    ui.typeInto("justificativaField", QStringLiteral("Cliente desistiu da compra"));
    ui.tapNamed("confirmarButton");
    EXPECT_EQ(esperaAviso(), QStringLiteral("Cancelamento em andamento | Solicitação de cancelamento enviada com sucesso, "
                                            "aguarde alguns segundos..."));
    const QList<QJsonObject> cancelamentos =
        backOffice.logOf(QStringLiteral("POST ") + kVendas + id + QStringLiteral("/cancelar-nota"));
    ASSERT_EQ(cancelamentos.size(), 1);
    EXPECT_EQ(cancelamentos.first().value(QStringLiteral("body")).toObject(),
              (QJsonObject{{QStringLiteral("justificativa"), QStringLiteral("Cliente desistiu da compra")}}));
    fechaAviso();

    // The back office cancels the note; its summary comes down and the block follows where it stands.
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("resumo_fiscal"), QStringLiteral("resumo-") + id,
                                  resumo(id, QStringLiteral("CANCELADA"))));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return ui.textOf("resumoFiscalTexto") == QStringLiteral("Nota fiscal cancelada"); }, 10000))
        << ui.textOf("resumoFiscalTexto").toStdString();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("ExtratoVenda"));
}

} // namespace
} // namespace pdv::extrato_e2e
