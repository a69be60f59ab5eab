// The payment screen end to end over a real window: the seed synced from the loopback back office into a
// real app.db, a counter sale opened on the payment screen through the app's routes; the operator links a
// CPF through the bar's menu and the document dialog, chooses the seed's client in the client search, pays
// in cash and finishes without a receipt. The finished sale read back from app.db holds both.
#include "app_kit/app_router.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "backend/schema/util/param_serialization.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/job/engine_initializer.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "fakes/fake_acquirer_channels.h"
#include "fakes/fixed_database_source.h"
#include "infrastructure/services/payment_service.h"
#include "shared/helpers/environment.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/core/job/job_test_support.h"

#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::payment_page_e2e_test {
namespace {

const QString kMaria = QStringLiteral("f990f551-5978-50aa-b9bf-fe1f9838c758");

class EmpresaDoSeedNaTela final : public EmpresaRepository {
public:
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = test::kSeedEmpresa;
        co_return empresa;
    }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override { co_return std::nullopt; }
};

class FalhasGuardadas final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { falhas << message; }
    QStringList falhas;
};

/// The visible item of that name under item.
QQuickItem *dentro(QQuickItem *item, const QString &name) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name && child->isVisible()) return child;
        if (QQuickItem *found = dentro(child, name)) return found;
    }
    return nullptr;
}

class PaymentPageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        ThermalPrinterProvider::configure({});
        Environment::load(parseDotEnv(backOffice.environment()));
        installPersistedAppState(&sessao);
        TovraAppServices::setConnectivityService(conectividade);

        const test::BackOfficeSession session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        sync = std::make_unique<test::SyncTerminal>(backOffice, session);
        sync->connect();
        ASSERT_TRUE(test::waitUntil([&] {
            return sync->count(QStringLiteral("usuario_pdv")) >= 2 && sync->count(QStringLiteral("produto")) > 0 &&
                   sync->count(QStringLiteral("meio_pagamento")) > 0 && sync->count(QStringLiteral("cliente")) > 0 &&
                   sync->count(QStringLiteral("preferencias_terminal")) > 0;
        }, 60'000)) << "o seed não chegou ao app.db";
        dbs = std::make_shared<test::FixedDatabaseSource>(sync->databases().appDb());
        TovraAppState::markNotLoaded();
        test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(session.terminalId),
                                          std::make_shared<EmpresaDoSeedNaTela>(), test::windows));
        motor = std::make_unique<EngineInitializer>(clock, agenda, dbs, [this](std::shared_ptr<JobRepository> r) {
            return EngineInitializer::defaultHandlers(std::move(r), clock, dbs);
        });
        test::runTask(motor->init(dbs->appDb()));

        usuarios = std::make_unique<DbUsuarioPdvReader>(sync->databases());
        screens = std::make_unique<ScreenServices>(ScreenServices{
            .clock = clock,
            .scheduler = agenda,
            .notifier = notifier,
            .prompter = prompter,
            .usuarios = *usuarios,
            .databases = sync->databases(),
            .dialogs = &dialogs,
            .databaseSource = dbs,
            .payments = [this] { return std::shared_ptr<IPaymentService>(makePaymentService(desktop)); }});

        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(router.get());
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
        router->setScreenServices(screens.get());
    }
    void TearDown() override {
        router.reset();
        if (motor) motor->shutdown();
        motor.reset();
        test::runTask(ThermalPrinterProvider::clearAll());
        TovraAppServices::setJobEngine(nullptr);
        TovraAppServices::setConnectivityService(nullptr);
        Environment::load({});
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 3000);
        test::drainEvents();
    }
    bool fechou(const char *name) {
        return QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(name)) == nullptr; }, 5000);
    }
    /// The label of the app bar's client action as shown.
    QString clienteMostrado() const {
        QQuickItem *acao = ui.find(QStringLiteral("clienteAction"));
        QObject *dados = acao ? acao->property("action").value<QObject *>() : nullptr;
        return dados ? dados->property("label").toString() : QString();
    }

    test::BackOfficePeer backOffice;
    test::SeedSession sessao;
    std::shared_ptr<test::FakeConnectivity> conectividade = std::make_shared<test::FakeConnectivity>();
    SystemClock clock;
    // The confirmation page's move on to the counter screen waits on it: the sale is read before.
    VirtualTime agenda;
    std::unique_ptr<test::SyncTerminal> sync;
    std::shared_ptr<test::FixedDatabaseSource> dbs;
    std::unique_ptr<EngineInitializer> motor;
    test::UiWindow ui;
    AppRouter appRouter;
    FalhasGuardadas reporter;
    Notifier notifier{ui.host.engine(), appRouter, agenda};
    QmlPasswordPrompter prompter{ui.host.engine(), appRouter};
    DialogHost dialogs{ui.host.engine(), appRouter, reporter};
    // A desktop: no acquirer answers, every payment is recorded as entered.
    test::FakeAcquirerChannels desktop;
    std::unique_ptr<DbUsuarioPdvReader> usuarios;
    std::unique_ptr<ScreenServices> screens;
    std::unique_ptr<StackRouter> router = std::make_unique<StackRouter>(createRoutes());
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

TEST_F(PaymentPageEndToEnd, aCpfLinkedAndAClientChosenOnThePaymentScreenAreStoredWithTheFinishedSale) {
    const std::optional<UsuarioPdvEntity> ana = test::runTask(usuarios->findById(test::kAna));
    ASSERT_TRUE(ana.has_value());
    ProdutoEntity agua;
    for (const ProdutoEntity &p : test::runTask(makeProdutoDataProvider(sync->databases())->getAll(std::nullopt, {}))) {
        if (p.nome == u"Água mineral") agua = p;
    }
    ASSERT_FALSE(agua.id.isEmpty());
    const VendaBalcaoEntity vazia = VendaBalcaoEntity::create(clock, {}, RegistroPagamentosEntity::create({}), *ana);
    const VendaPtr aberta = AddProdutoLancadoUseCase(clock).execute(agua, *ana, vazia).venda;

    router->goNamed(QStringLiteral("PagamentoInicio"),
                    {{QStringLiteral("vendaContextParameter"), *serializeParam(VendaDomainPresenter::toStruct(*aberta))},
                     {QStringLiteral("tipoVenda"), QStringLiteral("balcao")}},
                    {}, NavigationMode::Replace);
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("PagamentoInicio"));
    ASSERT_NE(ui.waitFor("pagamentoBody"), nullptr);
    EXPECT_EQ(clienteMostrado(), QStringLiteral("Identificar Cliente"));

    // The CPF through the bar's "Ações" menu and the document dialog.
    ui.tapNamed("acoesButton");
    QQuickItem *menu = ui.waitFor("floatingPaymentMenu");
    ASSERT_NE(menu, nullptr);
    QTest::qWait(400);   // past the entrance
    QQuickItem *cpfNoCupom = dentro(dentro(menu, QStringLiteral("menuEntry0")), QStringLiteral("menuButton"));
    ASSERT_NE(cpfNoCupom, nullptr);
    ui.tap(cpfNoCupom);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("selecionadoNome") == QStringLiteral("Maria Souza"); }, 3000));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(fechou("searchClientDialog"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clienteMostrado() == QStringLiteral("Maria Souza"); }, 3000))
        << clienteMostrado().toStdString();

    // 4,00 in cash, then the bar's check and "Não Imprimir".
    for (const char *tecla : {"tecla4", "tecla0", "tecla0"}) ui.tapNamed(tecla);
    const QByteArray dinheiro = (QStringLiteral("meio_") + test::kDinheiro).toLatin1();
    ui.tapNamed(dinheiro.constData());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("pagamentoTile0")) != nullptr; }, 5000));
    ui.tapNamed("centerButton");
    ASSERT_NE(ui.waitFor("fiscalOptionsModal"), nullptr);
    ui.tapNamed("opcao0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("ConfirmacaoVendaPage"); }, 10'000))
        << reporter.falhas.join(u'\n').toStdString();
    settle();
    EXPECT_TRUE(reporter.falhas.isEmpty()) << reporter.falhas.join(u'\n').toStdString();

    const auto row = sync->connection()->selectFirst(
        QStringLiteral("SELECT documento_cpf_cnpj, client_id, data_finalizacao FROM venda WHERE id = ?"), {aberta->id()});
    ASSERT_TRUE(row.has_value());
    QString documento = row->at(0).toText();
    documento.remove(QRegularExpression(QStringLiteral("\\D")));
    EXPECT_EQ(documento, QStringLiteral("52998224725"));
    EXPECT_EQ(row->at(1).toText(), kMaria);
    EXPECT_FALSE(row->at(2).toText().isEmpty());
}

} // namespace
} // namespace pdv::payment_page_e2e_test
