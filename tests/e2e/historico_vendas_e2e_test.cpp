// The sales history end to end: the seed synced from the loopback back office into a real app.db, closed
// sales stored there (one with its lines, fee and payments), the screen reached through the app's routes in
// a real window; the manager's password typed on the password page, the list scrolled, filtered and
// searched; a note the back office issues arrives through sync and turns its row green without a reload; a
// row opens the statement.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "database/local_db/app_database.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "e2e/venda_completa.h"
#include "pages/venda/historico_vendas/historico_vendas_model.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv {
namespace {

const QString kEmpresaSeed = QStringLiteral("01615272-8762-52e3-9468-0882fb55941d");
const QString kGerenteSeed = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");

class HistoricoVendasEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        installPersistedAppState(&sessao);
        // The smallest screen the terminal is sold with: the statement shows the whole sale there.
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
        installPersistedAppState(nullptr);
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        test::drainEvents();
    }
    int rowsShown() const {
        QQuickItem *list = ui.find(QStringLiteral("vendasList"));
        return list ? list->property("count").toInt() : 0;
    }
    /// The status text of the first row shown.
    QString primeiraNota() const {
        QQuickItem *nota = ui.find(QStringLiteral("notaStatus"));
        return nota ? nota->property("statusTexto").toString() : QString();
    }

    test::BackOfficePeer backOffice;
    test::SeedSession sessao;
    test::UiWindow ui;
    AppRouter appRouter;
    std::unique_ptr<StackRouter> router = std::make_unique<StackRouter>(createRoutes());
    SystemClock clock;
    QtScheduler scheduler;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

TEST_F(HistoricoVendasEndToEnd, passwordPageScrollChipSearchAndANoteIssuedThroughSync) {
    const test::BackOfficeSession session = backOffice.login();
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
               sync.count(QStringLiteral("produto")) >= 30 && sync.count(QStringLiteral("complemento_produto")) >= 6 &&
               sync.count(QStringLiteral("meio_pagamento")) >= 4;
    })) << "o seed não chegou ao app.db";

    // Fifteen counter sales closed this morning, the newest cancelled, as the sale screens store them; the
    // eighth with its lines, fee and payments.
    const auto db = sync.databases().appDb();
    const QDateTime manha = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 0; i < 15; ++i) {
        const QString quando = manha.addSecs(60LL * i).toUTC().toString(Qt::ISODateWithMs);
        const QString id = QStringLiteral("e2e-venda-%1").arg(i);
        const QString codigo = QStringLiteral("E2E%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i == 7) {
            test::gravaVendaCompleta(db->connection(), {.id = id,
                                                        .numero = 500 + i,
                                                        .codigo = codigo,
                                                        .terminalId = session.terminalId,
                                                        .usuarioId = kGerenteSeed,
                                                        .quando = quando});
            continue;
        }
        const bool cancelada = i == 14;
        db->connection().execute(
            QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, venda_compartilhada, "
                           "empresa_id, terminal_id, valor_final, total_desconto, total_acrescimo, data_criacao, "
                           "data_ultima_modificacao, data_ultimo_produto_lancado, data_finalizacao, "
                           "data_cancelamento, ultimo_responsavel_id, aberto_por_id) VALUES (?, ?, ?, 'balcao', 0, "
                           "?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?)"),
            {id, 500 + i, codigo, kEmpresaSeed, session.terminalId, quando, quando, quando,
             cancelada ? sql::SqlValue() : sql::SqlValue(quando), cancelada ? sql::SqlValue(quando) : sql::SqlValue(),
             kGerenteSeed, kGerenteSeed});
    }

    DbUsuarioPdvReader usuarios(sync.databases());
    Notifier notifier(ui.host.engine(), appRouter, scheduler);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const ScreenServices screens{.clock = clock,
                                 .scheduler = scheduler,
                                 .notifier = notifier,
                                 .prompter = prompter,
                                 .usuarios = usuarios,
                                 .databases = sync.databases(),
                                 // A context of the test's own, never loaded into TovraAppState: what the
                                 // statement shows of the terminal comes from what its screen was handed.
                                 .terminal = {.isLoaded = [] { return true; },
                                              .nomeEmpresa = [] { return QStringLiteral("Bar do Zé"); },
                                              .terminalId = [] { return QStringLiteral("t-historico"); },
                                              .codigoTerminal = [] { return QStringLiteral("PDV07"); },
                                              .compartilharMesas = [] { return false; },
                                              .isFiscalAtivo = [] { return false; },
                                              .leitorHabilitado = [] { return false; }}};
    router->setScreenServices(&screens);

    // From the home page's tile: nobody yet, the password on its page.
    router->goNamed(QStringLiteral("HistoricoVendas"), {{QStringLiteral("passwordInputStrategy"), QStringLiteral("page")}},
                    {}, NavigationMode::Replace);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return router->currentRouteName() == QStringLiteral("PinPass"); }, 15'000));
    settle();
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 10; }, 8000)) << rowsShown();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("HistoricoVendas"));
    EXPECT_EQ(ui.textOf("chipConcluidaNumero"), QStringLiteral("14"));
    EXPECT_EQ(ui.textOf("chipCanceladaNumero"), QStringLiteral("1"));

    // Scrolled to its end, the list brings the last five.
    QMetaObject::invokeMethod(ui.find(QStringLiteral("vendasList")), "positionViewAtEnd");
    EXPECT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 15; }, 15'000)) << rowsShown();

    // "Concluída", then a search.
    ui.tapNamed("chipConcluidaBox");
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.textOf("chipCanceladaNumero") == QStringLiteral("0"); }, 15'000));
    ui.typeInto("searchField", QStringLiteral("E2E07"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return rowsShown() == 1; }, 15'000)) << rowsShown();
    EXPECT_EQ(ui.textOf("codigo"), QStringLiteral("#E2E07"));
    // What the sale came to, its fee and change included, in the row.
    EXPECT_EQ(ui.textOf("valorTexto"), QStringLiteral("114,29"));
    EXPECT_EQ(primeiraNota(), QStringLiteral("Venda sem nota fiscal emitida"));

    // The back office issues the note; sync brings it down and the row turns green where it stands.
    const QString agora = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("resumo_fiscal"), QStringLiteral("e2e-resumo-7"),
                                  {{QStringLiteral("status"), QStringLiteral("EMITIDA")},
                                   {QStringLiteral("numero"), 77},
                                   {QStringLiteral("tipo_doc"), QStringLiteral("NFCE")},
                                   {QStringLiteral("modelo"), 65},
                                   {QStringLiteral("empresa_id"), kEmpresaSeed},
                                   {QStringLiteral("venda_pos_id"), QStringLiteral("e2e-venda-7")},
                                   {QStringLiteral("data_criacao"), agora},
                                   {QStringLiteral("data_ultima_modificacao"), agora}}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return primeiraNota() == QStringLiteral("Nota emitida"); }, 10000))
        << primeiraNota().toStdString();
    QQuickItem *nota = ui.find(QStringLiteral("notaStatus"));
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(nota->property("statusColor").value<QColor>(), QColor(0xFF14AE5C));
    EXPECT_EQ(rowsShown(), 1);

    // The row opens its statement in the history's place.
    ui.tapNamed("vendaRow0");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("ExtratoVenda"));
    // The statement shows the sale the row was: read whole as it opened, handed to the page as it is.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.textOf("tituloVenda") == QStringLiteral("Venda Nº. 507 #E2E07"); }, 15'000))
        << ui.textOf("tituloVenda").toStdString();
    EXPECT_EQ(ui.textOf("tipoVenda"), QStringLiteral("Balcão "));
    EXPECT_EQ(ui.textOf("terminalTexto"), QStringLiteral("Terminal: PDV07"));
    // Read whole: each line with its complement and note, the fee, both payments and the change.
    ASSERT_NE(ui.waitFor("item1"), nullptr);
    test::esperaExtratoDaVendaCompleta(ui.find(QStringLiteral("extratoVendaPage")));
    if (const QString dir = qEnvironmentVariable("PDV_SCREENS_DIR"); !dir.isEmpty()) {
        ui.window->grabWindow().save(dir + QStringLiteral("/historico-extrato-aberto.png"));
    }
}

} // namespace
} // namespace pdv
