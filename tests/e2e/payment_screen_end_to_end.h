#pragma once

// What an end-to-end check of the payment screen starts from: the seed synced from the loopback back office
// into a real app.db, the app's state loaded over it, the job engine running and the real router over a
// real window at 1366×768, with the real sheets, dialogs and password modal. A counter sale made in memory
// is opened on "PagamentoInicio" as the sale screens hand it over. Any QML warning fails the test.

#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/load_tovra_app_state.h"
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

#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <initializer_list>

namespace pdv::test {

class EmpresaDoSeedNaTela final : public EmpresaRepository {
public:
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = kSeedEmpresa;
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
inline QQuickItem *dentro(QQuickItem *item, const QString &name) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name && child->isVisible()) return child;
        if (QQuickItem *found = dentro(child, name)) return found;
    }
    return nullptr;
}

/// The visible item under item whose text is exactly that, as the operator reads it.
inline QQuickItem *comTexto(QQuickItem *item, const QString &text) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("text").toString() == text) return child;
        if (QQuickItem *found = comTexto(child, text)) return found;
    }
    return nullptr;
}

class PaymentScreenEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        ThermalPrinterProvider::configure({});
        Environment::load(parseDotEnv(backOffice.environment()));
        installPersistedAppState(&sessao);
        TovraAppServices::setConnectivityService(conectividade);

        const BackOfficeSession session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        sync = std::make_unique<SyncTerminal>(backOffice, session);
        sync->connect();
        ASSERT_TRUE(waitUntil([&] {
            return sync->count(QStringLiteral("usuario_pdv")) >= 2 && sync->count(QStringLiteral("produto")) > 0 &&
                   sync->count(QStringLiteral("meio_pagamento")) > 0 && sync->count(QStringLiteral("cliente")) > 0 &&
                   sync->count(QStringLiteral("preferencias_terminal")) > 0 &&
                   sync->count(QStringLiteral("taxa_terminal")) >= 2 &&
                   sync->count(QStringLiteral("impressora_terminal_map")) >= 2;
        }, 60'000)) << "o seed não chegou ao app.db";
        dbs = std::make_shared<FixedDatabaseSource>(sync->databases().appDb());
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<TerminalFixo>(session.terminalId),
                                    std::make_shared<EmpresaDoSeedNaTela>(), windows));
        motor = std::make_unique<EngineInitializer>(clock, agenda, dbs, [this](std::shared_ptr<JobRepository> r) {
            return EngineInitializer::defaultHandlers(std::move(r), clock, dbs);
        });
        runTask(motor->init(dbs->appDb()));

        usuarios = std::make_unique<DbUsuarioPdvReader>(sync->databases());
        screens = std::make_unique<ScreenServices>(ScreenServices{
            .clock = clock,
            .scheduler = agenda,
            .notifier = notifier,
            .prompter = prompter,
            .usuarios = *usuarios,
            .databases = sync->databases(),
            .terminal = loadedTerminalContext(),
            .connectivity = [this]() -> Connectivity & { return *conectividade; },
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
        runTask(ThermalPrinterProvider::clearAll());
        TovraAppServices::setJobEngine(nullptr);
        TovraAppServices::setConnectivityService(nullptr);
        Environment::load({});
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    /// Past the scanner's reader on the screen's time: typed keys are handed on once no key follows within a
    /// scanner's pause, which only shows them to be a person's.
    void passaAPausaDoLeitor() {
        agenda.advance(std::chrono::milliseconds(100));
        drainEvents();
    }
    void settle() const {
        drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        drainEvents();
    }
    bool fechou(const char *name) {
        return QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(name)) == nullptr; }, 5000);
    }

    [[nodiscard]] UsuarioPdvEntity usuario(const QString &id) const {
        const std::optional<UsuarioPdvEntity> found = runTask(usuarios->findById(id));
        EXPECT_TRUE(found.has_value()) << id.toStdString();
        return found.value_or(UsuarioPdvEntity{});
    }
    /// The seed's product of that name; an empty one (a failure) when there is none.
    [[nodiscard]] ProdutoEntity produto(const QString &nome) const {
        for (const ProdutoEntity &p : runTask(makeProdutoDataProvider(sync->databases())->getAll(std::nullopt, {}))) {
            if (p.nome == nome) return p;
        }
        ADD_FAILURE() << "produto ausente no seed: " << nome.toStdString();
        return {};
    }
    /// A counter sale opened by that user with one of each product, in memory as the counter screen holds it.
    [[nodiscard]] VendaPtr vendaBalcao(const UsuarioPdvEntity &responsavel, std::initializer_list<const char *> produtos) {
        VendaPtr venda = std::make_shared<VendaBalcaoEntity>(
            VendaBalcaoEntity::create(clock, {}, RegistroPagamentosEntity::create({}), responsavel));
        for (const char *nome : produtos) {
            venda = AddProdutoLancadoUseCase(clock).execute(produto(QString::fromUtf8(nome)), responsavel, *venda).venda;
        }
        return venda;
    }
    /// The sale on the payment screen, through the app's route, as the counter screen hands it over.
    void abrePagamento(const VendaPtr &venda) {
        router->goNamed(QStringLiteral("PagamentoInicio"),
                        {{QStringLiteral("vendaContextParameter"), *serializeParam(VendaDomainPresenter::toStruct(*venda))},
                         {QStringLiteral("tipoVenda"), QStringLiteral("balcao")}},
                        {}, NavigationMode::Replace);
        settle();
        ASSERT_EQ(router->currentRouteName(), QStringLiteral("PagamentoInicio"));
        ASSERT_NE(ui.waitFor("pagamentoBody"), nullptr);
    }
    /// An entry of the bar's "Ações" menu, by its place: 0 the document, 1 the fees, 2 discount and increase.
    void tocaMenu(int entrada) {
        ui.tapNamed("acoesButton");
        QQuickItem *menu = ui.waitFor("floatingPaymentMenu");
        ASSERT_NE(menu, nullptr);
        QTest::qWait(400);   // past the entrance
        QQuickItem *botao =
            dentro(dentro(menu, QStringLiteral("menuEntry%1").arg(entrada)), QStringLiteral("menuButton"));
        ASSERT_NE(botao, nullptr);
        ui.tap(botao);
    }
    /// A labelled item of the payment bar ("Conta").
    void tocaBarra(const QString &rotulo) {
        QQuickItem *item = comTexto(ui.waitFor("navBarPayment"), rotulo);
        ASSERT_NE(item, nullptr) << rotulo.toStdString();
        ui.tap(item);
    }
    /// The typed amount paid in cash, then the bar's check and "Não Imprimir": the sale is finished.
    void pagaEmDinheiroEFinaliza(std::initializer_list<const char *> teclas) {
        QString digitos;
        for (const char *tecla : teclas) {
            ui.tapNamed(tecla);
            digitos += QString::fromLatin1(tecla).mid(5);
        }
        // The amount card shows what was typed: keys that took no taps would leave "0,00" and the payment
        // would silently be the remainder.
        const QString digitado = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(digitos.toLongLong() / 100.0, 'f', 2);
        ASSERT_NE(comTexto(ui.find(QStringLiteral("valorCard")), digitado), nullptr) << digitado.toStdString();
        const QByteArray dinheiro = (QStringLiteral("meio_") + kDinheiro).toLatin1();
        ui.tapNamed(dinheiro.constData());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("pagamentoTile0")) != nullptr; }, 15'000));
        ui.tapNamed("centerButton");
        ASSERT_NE(ui.waitFor("fiscalOptionsModal"), nullptr);
        ui.tapNamed("opcao0");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return router->currentRouteName() == QStringLiteral("ConfirmacaoVendaPage"); }, 10'000))
            << reporter.falhas.join(u'\n').toStdString();
        settle();
        EXPECT_TRUE(reporter.falhas.isEmpty()) << reporter.falhas.join(u'\n').toStdString();
    }
    /// The sheet shown now, as "title | message"; empty when none.
    [[nodiscard]] QString aviso() const {
        const QString titulo = ui.textOf("notifyTitle");
        return titulo.isEmpty() ? QString() : titulo + QStringLiteral(" | ") + ui.textOf("notifyMessage");
    }
    QString esperaAviso() {
        (void)QTest::qWaitFor([this] { return !aviso().isEmpty(); }, 10'000);
        return aviso();
    }
    void fechaAviso() {
        ui.tapNamed("notifyClose");
        (void)QTest::qWaitFor([this] { return ui.find(QStringLiteral("notifyClose")) == nullptr; }, 3000);
    }

    BackOfficePeer backOffice;
    SeedSession sessao;
    std::shared_ptr<FakeConnectivity> conectividade = std::make_shared<FakeConnectivity>();
    SystemClock clock;
    // The confirmation page's move on to the counter screen waits on it: the sale is read before. The sheets
    // shown meanwhile stay until their cross.
    VirtualTime agenda;
    std::unique_ptr<SyncTerminal> sync;
    std::shared_ptr<FixedDatabaseSource> dbs;
    std::unique_ptr<EngineInitializer> motor;
    UiWindow ui;
    AppRouter appRouter;
    FalhasGuardadas reporter;
    Notifier notifier{ui.host.engine(), appRouter, agenda};
    QmlPasswordPrompter prompter{ui.host.engine(), appRouter};
    DialogHost dialogs{ui.host.engine(), appRouter, reporter};
    // A desktop: no acquirer answers, every payment is recorded as entered.
    FakeAcquirerChannels desktop;
    std::unique_ptr<DbUsuarioPdvReader> usuarios;
    std::unique_ptr<ScreenServices> screens;
    std::unique_ptr<StackRouter> router = std::make_unique<StackRouter>(createRoutes());
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

} // namespace pdv::test
