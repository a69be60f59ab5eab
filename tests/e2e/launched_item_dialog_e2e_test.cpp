// The launched-item dialog end to end: the seed synced from the loopback back office into a real app.db, a
// counter sale stored there, the dialog opened over a real window through its opener, the password typed in
// the real modal; the sale stored again holds what the operator did.
#include "app_kit/app_router.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/cardapio/application/produto_data_provider.h"
#include "core/cardapio/factories/make_produto_data_provider.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "fakes/fake_router.h"
#include "shared/helpers/persisted_app_state.h"
#include "pages/venda/sales_widgets/modifica_produto_lancado/modifica_produto_lancado_model.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"

#include <QQmlExtensionPlugin>
#include <QTest>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

namespace pdv {
namespace {

// From the seed: the waiter may not give discounts nor remove a stored line; the manager may, and her
// profile asks for a reason.
const QString kEmpresa = QStringLiteral("01615272-8762-52e3-9468-0882fb55941d");
const QString kGarcom = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kSenhaGerente = QStringLiteral("1234");

class ReportingNowhere final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { failures << message; }
    QStringList failures;
};

class LaunchedItemDialogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
        installPersistedAppState(&sessao);
    }
    void TearDown() override {
        installPersistedAppState(nullptr);
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    /// Runs the opener until the dialog has closed and hands back what it returned.
    std::optional<VendaEntityStruct> closed(QCoro::Task<std::optional<VendaEntityStruct>> opened) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("modificaProdutoCard")) == nullptr; }, 15'000));
        return test::runTask(std::move(opened));
    }
    static ProdutoLancadoEntityStruct linha(const VendaEntityStruct &venda, const QString &nome) {
        for (const ProdutoLancadoEntityStruct &p : venda.produtosLancados()) {
            if (p.produto().nome == nome) return p;
        }
        ADD_FAILURE() << "sem a linha " << nome.toStdString();
        return {};
    }

    /// The seed synced into a real app.db and a counter sale stored there with "Água mineral", then reopened
    /// from storage and given "Refrigerante lata", as the sale screen does before the operator opens a line.
    struct Venda {
        std::unique_ptr<test::SyncTerminal> sync;
        std::unique_ptr<DbUsuarioPdvReader> usuarios;
        std::shared_ptr<VendaDbRepository> vendas;
        QString id;
        VendaEntityStruct venda;
    };
    void preparaVenda(Venda &out) {
        const test::BackOfficeSession session = backOffice.login();
        out.sync = std::make_unique<test::SyncTerminal>(backOffice, session);
        test::SyncTerminal &sync = *out.sync;
        sync.connect();
        ASSERT_TRUE(test::waitUntil([&] {
            return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2 &&
                   sync.count(QStringLiteral("produto")) > 0;
        })) << "o seed não chegou ao app.db";
        const AppDatabaseSource &databases = sync.databases();
        out.usuarios = std::make_unique<DbUsuarioPdvReader>(databases);
        const std::optional<UsuarioPdvEntity> garcom = test::runTask(out.usuarios->findById(kGarcom));
        ASSERT_TRUE(garcom.has_value());
        std::map<QString, ProdutoEntity> cardapio;
        for (const ProdutoEntity &p : test::runTask(makeProdutoDataProvider(databases)->getAll(std::nullopt, {}))) {
            cardapio.emplace(p.nome, p);
        }
        ASSERT_EQ(cardapio.count(QStringLiteral("Água mineral")), 1u);
        ASSERT_EQ(cardapio.count(QStringLiteral("Refrigerante lata")), 1u);

        const AddProdutoLancadoUseCase lancar(clock);
        const VendaPtr aberta = std::make_shared<const VendaBalcaoEntity>(
            VendaBalcaoEntity::create(clock, {}, RegistroPagamentosEntity::create({}), *garcom));
        const VendaPtr comAgua = lancar.execute(cardapio.at(QStringLiteral("Água mineral")), *garcom, *aberta).venda;
        // The terminal's local sale repository, for the seed's terminal.
        const auto db = databases.appDb();
        const auto pessoas = std::make_shared<PessoasDbRepository>(db);
        out.vendas = std::make_shared<VendaDbRepository>(
            kEmpresa, db, pessoas, std::make_shared<ClientesDbRepository>(db),
            std::make_shared<PagamentoDbRepository>(db, pessoas), [terminal = session.terminalId] { return terminal; });
        ASSERT_TRUE(test::runTask(out.vendas->saveVenda(kEmpresa, 1, session.terminalId, comAgua)).has_value());
        const std::optional<VendaRow> guardada = test::runTask(out.vendas->getVendaById(comAgua->id()));
        ASSERT_TRUE(guardada.has_value());
        const VendaPtr reaberta = VendaDomainMapper::fromStruct(VendaDomainPresenter::fromRowToStruct(*guardada), clock);
        out.id = comAgua->id();
        out.venda = VendaDomainPresenter::toStruct(
            *lancar.execute(cardapio.at(QStringLiteral("Refrigerante lata")), *garcom, *reaberta).venda);
    }

    test::BackOfficePeer backOffice;
    test::SeedSession sessao;
    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    ReportingNowhere reporter;
    SystemClock clock;
    QtScheduler scheduler;
};

TEST_F(LaunchedItemDialogEndToEnd, aTypedQuantityASupervisorsDiscountAndARemovalWithReasonAreStored) {
    Venda preparada;
    ASSERT_NO_FATAL_FAILURE(preparaVenda(preparada));
    VendaEntityStruct venda = preparada.venda;
    const AppDatabaseSource &databases = preparada.sync->databases();
    DbUsuarioPdvReader &usuarios = *preparada.usuarios;
    const std::shared_ptr<VendaDbRepository> vendas = preparada.vendas;

    DialogHost dialogs(ui.host.engine(), router, reporter);
    Notifier notifier(ui.host.engine(), router, scheduler);
    QmlPasswordPrompter prompter(ui.host.engine(), router);
    const ModificaProdutoLancadoServices services{clock, scheduler, dialogs, notifier, prompter, usuarios, databases};

    // The new line: a 10 % discount that the waiter may not give, typed in by the manager's password, then
    // a quantity typed just before "Confirmar".
    auto refrigerante = openModificaProdutoLancado(services, venda, linha(venda, QStringLiteral("Refrigerante lata")));
    ui.typeInto("valorField", QStringLiteral("10"));
    ui.typeInto("pinPassField", kSenhaGerente);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("valorFinal") == QStringLiteral("R$ 5,40"); }, 15'000))
        << ui.textOf("valorFinal").toStdString();
    ui.typeInto("quantidadeField", QStringLiteral("3"));
    ui.tapNamed("confirmarButton");
    const std::optional<VendaEntityStruct> depoisDoDesconto = closed(std::move(refrigerante));
    ASSERT_TRUE(depoisDoDesconto.has_value());
    venda = *depoisDoDesconto;

    // The stored line: the waiter may not remove it; the manager's password, then her reason.
    auto agua = openModificaProdutoLancado(services, venda, linha(venda, QStringLiteral("Água mineral")));
    ui.tapNamed("excluirButton");
    ui.typeInto("pinPassField", kSenhaGerente);
    ui.typeInto("reason", QStringLiteral("cliente desistiu"));
    ui.tapNamed("confirmButton");
    const std::optional<VendaEntityStruct> depoisDaRemocao = closed(std::move(agua));
    ASSERT_TRUE(depoisDaRemocao.has_value());

    // The sale screen stores what the dialog returned; the stored sale has it all.
    ASSERT_TRUE(test::runTask(vendas->updateVenda(VendaDomainMapper::fromStruct(*depoisDaRemocao, clock))).has_value());
    const std::optional<VendaRow> final = test::runTask(vendas->getVendaById(preparada.id));
    ASSERT_TRUE(final.has_value());
    const VendaEntityStruct armazenada = VendaDomainPresenter::fromRowToStruct(*final);
    const ProdutoLancadoEntityStruct refri = linha(armazenada, QStringLiteral("Refrigerante lata"));
    EXPECT_EQ(refri.quantidade(), 3.0);
    EXPECT_EQ(refri.desconto().displayValue(), 10.0);
    EXPECT_EQ(refri.valorFinal(), 16.2);
    EXPECT_FALSE(refri.removido());
    const ProdutoLancadoEntityStruct removida = linha(armazenada, QStringLiteral("Água mineral"));
    EXPECT_TRUE(removida.removido());
    EXPECT_EQ(removida.motivoRemocao(), QStringLiteral("cliente desistiu"));
    EXPECT_EQ(removida.removidoPor().id(), kGerente);
    EXPECT_TRUE(reporter.failures.isEmpty()) << reporter.failures.join(QLatin1Char('\n')).toStdString();
}

/// The name of the focused control: the first named item from the focus up (a key stop is its control's).
QString nomeDoFoco(const test::UiWindow &ui) {
    for (QQuickItem *item = ui.window->activeFocusItem(); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) return item->objectName();
    }
    return QStringLiteral("(nenhum)");
}

// By keys alone: Tab walks every control of the dialog in reading order, and the stored line is removed with
// "Excluir", the manager's PIN and her reason, none of it tapped.
TEST_F(LaunchedItemDialogEndToEnd, everyControlIsReachedByTabInReadingOrderAndAStoredLineIsRemovedByKeys) {
    Venda preparada;
    ASSERT_NO_FATAL_FAILURE(preparaVenda(preparada));
    DialogHost dialogs(ui.host.engine(), router, reporter);
    Notifier notifier(ui.host.engine(), router, scheduler);
    QmlPasswordPrompter prompter(ui.host.engine(), router);
    const ModificaProdutoLancadoServices services{clock,    scheduler, dialogs, notifier, prompter, *preparada.usuarios,
                                                  preparada.sync->databases()};
    ui.window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window));

    auto agua = openModificaProdutoLancado(services, preparada.venda, linha(preparada.venda, QStringLiteral("Água mineral")));
    ASSERT_NE(ui.waitFor("modificaProdutoCard"), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nomeDoFoco(ui) == u"quantidadeField"; }, 15'000)) << nomeDoFoco(ui).toStdString();
    QStringList caminho{nomeDoFoco(ui)};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(ui.window, Qt::Key_Tab);
        caminho << nomeDoFoco(ui);
    }
    const QStringList esperado{QStringLiteral("quantidadeField"), QStringLiteral("maisButton"),
                               QStringLiteral("switchAcrescimoDesconto"), QStringLiteral("valorField"),
                               QStringLiteral("switchTipoDescontoAcrescimo"), QStringLiteral("excluirButton"),
                               QStringLiteral("confirmarButton"), QStringLiteral("fecharButton"),
                               QStringLiteral("menosButton"), QStringLiteral("quantidadeField")};
    EXPECT_EQ(caminho, esperado) << caminho.join(QStringLiteral(" → ")).toStdString();

    // Back to "Excluir" by Shift+Tab, Enter; the PIN and the reason typed where the dialogs put the keys.
    for (int i = 0; i < 10 && nomeDoFoco(ui) != u"excluirButton"; ++i) QTest::keyClick(ui.window, Qt::Key_Backtab);
    ASSERT_EQ(nomeDoFoco(ui), QStringLiteral("excluirButton"));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_NE(ui.waitFor("pinPassField"), nullptr);
    for (const QChar c : kSenhaGerente) QTest::keyClick(ui.window, char(c.unicode()));
    QQuickItem *motivo = ui.waitFor("reason");
    ASSERT_NE(motivo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return motivo->isAncestorOf(ui.window->activeFocusItem()); }, 15'000))
        << nomeDoFoco(ui).toStdString();
    for (const QChar c : QStringLiteral("cliente desistiu")) QTest::keyClick(ui.window, char(c.unicode()));
    // Backwards from the reason: its buttons follow it, and the chain wraps to the last of them.
    for (int i = 0; i < 6 && nomeDoFoco(ui) != u"confirmButton"; ++i) QTest::keyClick(ui.window, Qt::Key_Backtab);
    ASSERT_EQ(nomeDoFoco(ui), QStringLiteral("confirmButton"));
    QTest::keyClick(ui.window, Qt::Key_Return);

    const std::optional<VendaEntityStruct> depois = closed(std::move(agua));
    ASSERT_TRUE(depois.has_value());
    const ProdutoLancadoEntityStruct removida = linha(*depois, QStringLiteral("Água mineral"));
    EXPECT_TRUE(removida.removido());
    EXPECT_EQ(removida.motivoRemocao(), QStringLiteral("cliente desistiu"));
    EXPECT_EQ(removida.removidoPor().id(), kGerente);
    EXPECT_TRUE(reporter.failures.isEmpty()) << reporter.failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace pdv
