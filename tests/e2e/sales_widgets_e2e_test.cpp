// The product search and the complements dialog end to end: the seed synced from the loopback back office
// into a real app.db, a counter sale stored there; products found by a typed name and by a reader's EAN
// over a real window, launched through the search's callback as the sale screen does, then given
// complements and a note; the sale stored again holds them.
#include "app_kit/actions/venda_add_produto_action.h"
#include "app_kit/app_router.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "fakes/fake_router.h"
#include "pages/venda/sales_widgets/complements/complements_model.h"
#include "pages/venda/sales_widgets/search_product/search_product_model.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/wait_until.h"
#include "app_kit/qml_action.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/ui_window.h"

#include <QQmlExtensionPlugin>
#include <QTest>
#include <gtest/gtest.h>

// Drives one counter sale through the search and complements dialogs and back to the database. The
// fixture holds the back office peer, the window and the router; the test keeps the sale as a
// struct that changes hands. The sale is first saved empty, each product launch replaces the
// struct, and the complements dialog returns a further one, which is mapped back to an entity and
// stored. Each dialog follows the same order: open it to get a task, work it through the window
// until it has gone, then run the task to its end.
Q_IMPORT_QML_PLUGIN(PdvPlugin)

namespace pdv {
namespace {

const QString kEmpresa = QStringLiteral("01615272-8762-52e3-9468-0882fb55941d");
const QString kGarcom = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
// The seed's products carry no EAN: the terminal's menu is given one for the reader.
const QString kEan = QStringLiteral("7891000100103");

// Keeps the failure messages in a list instead of showing them, so the test can require at its end
// that there were none.
class NoReporter final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { failures << message; }
    QStringList failures;
};

class SalesWidgetsEndToEnd : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs
    // and may meet a fixture that never installed the session.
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
    // The installed state points at a member of this fixture, so it is taken out before that
    // member is destroyed. Warnings gathered by the window fail the test even when its own checks
    // passed.
    void TearDown() override {
        installPersistedAppState(nullptr);
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    test::BackOfficePeer backOffice;
    test::SeedSession sessao;
    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    NoReporter reporter;
    SystemClock clock;
    QtScheduler scheduler;
};

TEST_F(SalesWidgetsEndToEnd, productsFoundByNameAndByReaderGetComplementsAndANoteThatAreStored) {
    const test::BackOfficeSession session = backOffice.login();
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    // The steps below need all of these rows: the waiter is looked up by id, the products by name,
    // and the hamburger's complement groups come through the two maps.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("produto")) > 0 &&
               sync.count(QStringLiteral("produto_grupo_complemento_map")) > 0 &&
               sync.count(QStringLiteral("complemento_grupo_complementos_map")) > 0;
    })) << "o seed não chegou ao app.db";
    // Has to follow the wait above: an UPDATE that matches no row changes nothing, and the
    // reader's search would then find no product.
    sync.connection()->execute(QStringLiteral("UPDATE produto SET codigo_ean = ? WHERE nome = ?"),
                               {kEan, QStringLiteral("Hambúrguer da casa")});
    const AppDatabaseSource &databases = sync.databases();
    DbUsuarioPdvReader usuarios(databases);
    const std::optional<UsuarioPdvEntity> garcom = test::runTask(usuarios.findById(kGarcom));
    ASSERT_TRUE(garcom.has_value());

    const auto db = databases.appDb();
    const auto pessoas = std::make_shared<PessoasDbRepository>(db);
    const auto vendas = std::make_shared<VendaDbRepository>(
        kEmpresa, db, pessoas, std::make_shared<ClientesDbRepository>(db),
        std::make_shared<PagamentoDbRepository>(db, pessoas), [terminal = session.terminalId] { return terminal; });
    // The sale starts without products or payments, so the lines read back at the end can only
    // come from the two launches.
    const VendaPtr aberta = std::make_shared<const VendaBalcaoEntity>(
        VendaBalcaoEntity::create(clock, {}, RegistroPagamentosEntity::create({}), *garcom));
    ASSERT_TRUE(test::runTask(vendas->saveVenda(kEmpresa, 1, session.terminalId, aberta)).has_value());
    // This struct is the working copy that the launches change. The entity stays as first saved
    // and later serves only for its id.
    VendaEntityStruct venda = VendaDomainPresenter::toStruct(*aberta);

    DialogHost dialogs(ui.host.engine(), router, reporter);
    // The sale screen's launch handler: the chosen product goes into its sale.
    QStringList lancados;
    const UsuarioPdvEntityStruct usuario = garcom->toStruct();
    // The inner lambda is the coroutine and captures nothing: its arguments are kept in the
    // coroutine's frame, while captures would die with the temporary closure at the first
    // suspension. The sale, the name list and the clock go in as pointers, so they must outlive
    // the task.
    const OnProductSelected lancar = [&](ProdutoEntityStruct produto) -> QCoro::Task<> {
        return [](VendaEntityStruct *v, QStringList *nomes, const Clock *c, UsuarioPdvEntityStruct u,
                  ProdutoEntityStruct p) -> QCoro::Task<> {
            // The action gets the sale as the previous launch left it and its result replaces the
            // whole struct, so the second launch adds to a sale that already holds the drink.
            const AddProdutoOutputStruct out = co_await vendaAddProdutoAction(*c, *v, p, u);
            *v = out.venda();
            *nomes << p.nome;
        }(&venda, &lancados, &clock, usuario, std::move(produto));
    };
    const SearchProductServices buscar{clock, scheduler, dialogs, databases, [] { return false; }};

    // By typed name.
    auto porNome = openSearchProduct(buscar, lancar);
    ui.waitFor("searchProductBox");
    ui.typeInto("pesquisarField", QStringLiteral("Refri"));
    // Waiting for the right first row and no second one makes sure the filter has been applied
    // before the tap; an earlier tap could launch another product.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.textOf("produtoNome0") == QStringLiteral("Refrigerante lata") && !ui.find(QStringLiteral("produtoRow1"));
    }, 15'000)) << ui.textOf("produtoNome0").toStdString();
    EXPECT_EQ(ui.textOf("produtoPreco0"), QStringLiteral("R$ 6,00"));
    ui.tapNamed("produtoRow0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("searchProductBox")) == nullptr; }, 15'000));
    test::runTask(std::move(porNome));

    // By a reader typing the EAN into the window while no field has the focus.
    auto porLeitor = openSearchProduct(buscar, lancar);
    ui.waitFor("searchProductBox");
    // At least two rows must show before the scan. The later wait for the second row to go then
    // proves that the EAN narrowed the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("produtoRow1")) != nullptr; }, 15'000));
    for (const QChar ch : kEan) QTest::keyClick(ui.window, ch.toLatin1());
    QTest::keyClick(ui.window, Qt::Key_Return);
    // The field must hold all 13 digits, so a key lost or typed twice while the focus moves fails
    // here.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.textOf("pesquisarField") == kEan && ui.textOf("produtoNome0") == QStringLiteral("Hambúrguer da casa") &&
               !ui.find(QStringLiteral("produtoRow1"));
    }, 15'000)) << ui.textOf("pesquisarField").toStdString();
    ui.tapNamed("produtoRow0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("searchProductBox")) == nullptr; }, 15'000));
    test::runTask(std::move(porLeitor));
    ASSERT_EQ(lancados, (QStringList{"Refrigerante lata", "Hambúrguer da casa"}));

    // The hamburger's complements: two of its "Adicionais", its doneness and a note.
    ProdutoLancadoEntityStruct hamburguer;
    for (const ProdutoLancadoEntityStruct &p : venda.produtosLancados())
        if (p.produto().nome == QStringLiteral("Hambúrguer da casa")) hamburguer = p;
    const std::vector<GrupoComplementosEntityStruct> grupos =
        test::runTask(grupoComplementosListAction(databases, {}, true, hamburguer.produto().id));
    ASSERT_EQ(grupos.size(), 2U);
    auto complementos = openComplements({clock, dialogs, databases}, grupos, venda, hamburguer);
    ui.waitFor("complementsSheet");
    // The sheet opens on the menu's first group, the doneness; the "Adicionais" come second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("grupoPill1")) != nullptr; }, 15'000));
    ui.tapNamed("grupoPill1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementoCard1")) != nullptr; }, 15'000));
    // The names are read from the cards, not written in the test, and are compared below with what
    // was stored.
    const QString primeiro = ui.textOf("complementoNome0");
    const QString segundo = ui.textOf("complementoNome1");
    ui.tapNamed("complementoCard0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    ui.tapNamed("complementoCard1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade1") == QStringLiteral("1"); }, 15'000));
    ui.tapNamed("observacaoPill");
    ui.typeInto("novaObservacaoField", QStringLiteral("sem cebola"));
    // "Confirmar" first opens the doneness the hamburger must have; the note waits in its field.
    ui.tapNamed("confirmarButton");
    // The first confirmation is refused and changes the group on show, so card 0 is now a
    // doneness. Its name can be read only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.textOf("complementsAvisoTexto") == QStringLiteral("Escolha ao menos 1 em Ponto da carne") &&
               ui.find(QStringLiteral("complementoCard0")) != nullptr;
    }, 15'000));
    const QString ponto = ui.textOf("complementoNome0");
    ui.tapNamed("complementoCard0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    // With one doneness chosen the minimum of 1 is met and the sheet closes. The note was never
    // added by a tap of its own; the check on the stored notes shows that confirming takes it from
    // the field.
    ui.tapNamed("confirmarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsSheet")) == nullptr; }, 15'000));
    const std::optional<VendaEntityStruct> comComplementos = test::runTask(std::move(complementos));
    ASSERT_TRUE(comComplementos.has_value());

    // The sale screen stores what the dialog returned; the stored sale reads back with it all.
    ASSERT_TRUE(
        test::runTask(vendas->updateVenda(VendaDomainMapper::fromStruct(*comComplementos, clock))).has_value());
    // Read again by the id of the first save, which shows that the id survived the trip through
    // struct and mapper.
    const std::optional<VendaRow> final = test::runTask(vendas->getVendaById(aberta->id()));
    ASSERT_TRUE(final.has_value());
    const VendaEntityStruct armazenada = VendaDomainPresenter::fromRowToStruct(*final);
    QStringList itens;
    QStringList nomesComplementos;
    QStringList notas;
    for (const ProdutoLancadoEntityStruct &p : armazenada.produtosLancados()) {
        itens << p.produto().nome;
        for (const ComplementoLancadoEntityStruct &c : p.complementos()) nomesComplementos << c.complemento().nome();
        for (const ObservacaoProdutoLancadaEntityStruct &o : p.observacoes()) notas << o.observacao();
    }
    EXPECT_EQ(itens, (QStringList{"Refrigerante lata", "Hambúrguer da casa"}));
    // Both lists are sorted because the order of stored complements is not under test. Three names
    // are expected, two extras and one doneness, and a missing or repeated one still fails.
    nomesComplementos.sort();
    QStringList esperados{primeiro, segundo, ponto};
    esperados.sort();
    EXPECT_EQ(nomesComplementos, esperados);
    EXPECT_EQ(notas, QStringList{"sem cebola"});
    EXPECT_TRUE(reporter.failures.isEmpty()) << reporter.failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace pdv
