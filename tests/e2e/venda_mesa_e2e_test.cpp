// The table-sale screen end to end with table sharing on: a second terminal posts a table with two lines to
// the loopback back office's table-sharing server; this terminal (its own synced app.db, its real router
// over a real window) opens it on "VendaMesa", launches a third line by a tap on a tile, saves it (the back
// office holds the save and the lock is released by the job engine), reopens it and goes to payment, and
// cancels it with the manager's password and a reason, which closes it on the back office.
#include "app/route_table.h"
#include "app_kit/actions/mesa_on_open_existent_mesa.h"
#include "app_kit/app_router.h"
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "backend/schema/util/param_serialization.h"
#include "core/job/engine_initializer.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "fakes/fixed_database_source.h"
#include "pages/venda/venda_mesa/venda_mesa_model.h"
#include "shared/helpers/environment.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/core/job/job_test_support.h"
#include "shared/helpers/json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::venda_mesa_e2e_test {
namespace {

const QString kMesasRemotas = QStringLiteral("/compartilhador/api/v1/mesas");

class EmpresaDoSeedNaMesa final : public EmpresaRepository {
public:
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = test::kSeedEmpresa;
        co_return empresa;
    }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override { co_return std::nullopt; }
};

// This terminal, sharing its tables.
class TerminalQueCompartilhaMesas final : public ConfiguracoesRepositoryContract {
public:
    explicit TerminalQueCompartilhaMesas(QString id) : m_id(std::move(id)) {}
    QCoro::Task<TerminalEntity> getTerminal() override {
        TerminalEntity terminal;
        terminal.id = m_id;
        terminal.codigoInterno = QStringLiteral("PDV01");
        co_return terminal;
    }
    Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override {
        return Stream<PreferenciasTerminalEntity>([](Stream<PreferenciasTerminalEntity>::Listener listener) {
            PreferenciasTerminalEntity p;
            p.compartilharMesas = true;
            listener(p);
            return Subscription();
        });
    }

private:
    QString m_id;
};

/// The visible item under `item` whose objectName or text is `key`.
QQuickItem *mesaE2eFind(QQuickItem *item, const QString &key, bool byText) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->isVisible() && (byText ? child->property("text").toString() == key : child->objectName() == key))
            return child;
        if (QQuickItem *found = mesaE2eFind(child, key, byText)) return found;
    }
    return nullptr;
}

class VendaMesaEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice->started()) << backOffice->output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        ThermalPrinterProvider::configure({});
        Environment::load(parseDotEnv(backOffice->environment()));
        installPersistedAppState(&sessao);
        TovraAppServices::setConnectivityService(conectividade);

        sessaoA = backOffice->login();
        sessaoB = test::loginNoTerminalB(*backOffice);
        ASSERT_FALSE(sessaoA.token.isEmpty());
        ASSERT_FALSE(sessaoB.token.isEmpty());
        sessao.token = sessaoA.token;
        a = std::make_unique<test::TerminalCompartilhado>(*backOffice, sessaoA);
        b = std::make_unique<test::TerminalCompartilhado>(*backOffice, sessaoB);
        ASSERT_TRUE(test::waitUntil([&] { return a->sincronizado() && b->sincronizado(); }, 60'000)) << "o seed não chegou";
        dbs = std::make_shared<test::FixedDatabaseSource>(a->sync.databases().appDb());
        motor = std::make_unique<EngineInitializer>(clock, scheduler, dbs, [this](std::shared_ptr<JobRepository> r) {
            return EngineInitializer::defaultHandlers(std::move(r), clock, dbs);
        });
        test::runTask(motor->init(dbs->appDb()));

        usuarios = std::make_unique<DbUsuarioPdvReader>(a->sync.databases());
        screens = std::make_unique<ScreenServices>(ScreenServices{.clock = clock,
                                                                  .scheduler = scheduler,
                                                                  .notifier = notifier,
                                                                  .prompter = prompter,
                                                                  .usuarios = *usuarios,
                                                                  .databases = a->sync.databases(),
                                                                  .terminal = loadedTerminalContext(),
                                                                  .connectivity = [this]() -> Connectivity & {
                                                                      return *conectividade;
                                                                  },
                                                                  .dialogs = &dialogs,
                                                                  .databaseSource = dbs});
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        test::drainEvents();
    }
    QQuickItem *esperaTexto(const QString &texto) const {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = mesaE2eFind(stack, texto, true)) != nullptr; }, 5000);
        return found;
    }
    VendaMesaModel *tela() const { return qobject_cast<VendaMesaModel *>(router->currentPageModel()); }
    bool naRota(const QString &nome) const {
        return QTest::qWaitFor([&] {
            test::drainEvents();
            return router->currentRouteName() == nome;
        }, 15'000);
    }

    /// Locks the table for the user, as the open-tables list does, and opens it on the table screen.
    void abreDaLista(const QString &mesaId, const UsuarioPdvEntity &usuario, int linhas = 2) {
        const VendaActionsContext contexto{dbs, clock};
        const TryBaseOutputStruct aberta = test::runTask(mesaOnOpenExistentMesa(contexto, mesaId, usuario.toStruct()));
        ASSERT_TRUE(aberta.success()) << aberta.message().toStdString();
        router->goNamed(QStringLiteral("VendaMesa"),
                        withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(usuario.toStruct())},
                                      {QStringLiteral("mesaIdFromList"), mesaId},
                                      {QStringLiteral("existentMesa"), QStringLiteral("true")},
                                      {QStringLiteral("mesaNumber"), QStringLiteral("9")}}),
                        {}, NavigationMode::Replace);
        settle();
        ASSERT_EQ(router->currentRouteName(), QStringLiteral("VendaMesa"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela() && tela()->mesaReady() && tela()->lancados()->rowCount() == linhas; },
                                    15'000))
            << "a mesa não ficou pronta";
    }
    /// The table as the table-sharing server lists it; empty when it is not listed as open.
    QJsonObject noResumo(const QString &mesaId) const {
        const QJsonArray abertas =
            backOffice->call("GET", kMesasRemotas + QStringLiteral("/resumo"), QByteArray(), sessaoA.asTerminal()).json().toArray();
        for (const QJsonValue &v : abertas) {
            if (v.toObject().value(QStringLiteral("id")).toString() == mesaId) return v.toObject();
        }
        return {};
    }

    QTemporaryDir pasta;
    /// Table 9 as the second terminal posts it for Bruno: "Água mineral" and "Refrigerante lata", saved there.
    VendaPtr mesaNoveDoOutroTerminal(const UsuarioPdvEntity &bruno) {
        test::comoTerminal(test::kTerminalB);
        const AddProdutoLancadoUseCase lancar(clock);
        const auto vazia = std::make_shared<const VendaMesaEntity>(
            VendaMesaEntity::create(clock, true, QStringLiteral("9"), {}, RegistroPagamentosEntity::create({}), bruno));
        const VendaPtr comAgua = lancar.execute(b->produto(QStringLiteral("Água mineral")), bruno, *vazia).venda;
        const VendaPtr comRefri = lancar.execute(b->produto(QStringLiteral("Refrigerante lata")), bruno, *comAgua).venda;
        (void)test::runTask(b->vendas()->saveVenda(test::kSeedEmpresa, 0, test::kTerminalB, comRefri));
        return comRefri;
    }

    std::unique_ptr<test::BackOfficePeer> backOffice = std::make_unique<test::BackOfficePeer>(
        QStringList{QStringLiteral("--seed"), test::seedComDoisTerminais(pasta)});
    test::ServicosAutenticados servicos;
    test::SeedSession sessao;
    test::BackOfficeSession sessaoA;
    test::BackOfficeSession sessaoB;
    std::shared_ptr<test::FakeConnectivity> conectividade = std::make_shared<test::FakeConnectivity>();
    SystemClock clock;
    QtScheduler scheduler;
    std::unique_ptr<test::TerminalCompartilhado> a;
    std::unique_ptr<test::TerminalCompartilhado> b;
    std::shared_ptr<test::FixedDatabaseSource> dbs;
    std::unique_ptr<EngineInitializer> motor;
    test::UiWindow ui;
    AppRouter appRouter;
    Notifier notifier{ui.host.engine(), appRouter, scheduler};
    QmlPasswordPrompter prompter{ui.host.engine(), appRouter};
    DialogHost dialogs{ui.host.engine(), appRouter, notifier};
    std::unique_ptr<DbUsuarioPdvReader> usuarios;
    std::unique_ptr<ScreenServices> screens;
    std::unique_ptr<StackRouter> router = std::make_unique<StackRouter>(createRoutes());
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

TEST_F(VendaMesaEndToEnd, aTablePostedByAnotherTerminalIsSavedPaidForAndCancelled) {
    // The second terminal opens table 9 with two lines on the server.
    const UsuarioPdvEntity bruno = b->usuario(test::kBruno);
    ASSERT_FALSE(bruno.id.isEmpty());
    const VendaPtr comRefri = mesaNoveDoOutroTerminal(bruno);
    const QString mesaId = comRefri->id();
    ASSERT_FALSE(noResumo(mesaId).isEmpty());

    // This terminal, sharing tables.
    TovraAppState::markNotLoaded();
    test::runTask(TovraAppState::init(std::make_shared<TerminalQueCompartilhaMesas>(sessaoA.terminalId),
                                      std::make_shared<EmpresaDoSeedNaMesa>(), test::windows));
    test::drainEvents();
    ASSERT_TRUE(TovraAppState::compartilharMesas());

    // Opened from the list: its two lines, and a third launched by a tap on a tile; "Salvar" stores it and the
    // lock goes.
    abreDaLista(mesaId, bruno);
    EXPECT_TRUE(noResumo(mesaId).value(QStringLiteral("bloqueada")).toBool());
    QQuickItem *cafe = esperaTexto(QStringLiteral("Café expresso"));
    ASSERT_NE(cafe, nullptr);
    QTest::qWait(300);
    ui.tap(cafe);
    ASSERT_TRUE(QTest::qWaitFor([this] { return tela()->lancados()->rowCount() == 3; }, 10'000));
    const qsizetype salvasAntes = backOffice->logOf(QStringLiteral("POST ") + kMesasRemotas).size();
    QQuickItem *salvar = esperaTexto(QStringLiteral("Salvar"));
    ASSERT_NE(salvar, nullptr);
    ui.tap(salvar);
    ASSERT_TRUE(naRota(QStringLiteral("AbrirMesas")));
    const QList<QJsonObject> salvas = backOffice->logOf(QStringLiteral("POST ") + kMesasRemotas);
    ASSERT_GT(salvas.size(), salvasAntes);
    EXPECT_EQ(salvas.back().value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(test::waitUntil([&] { return !noResumo(mesaId).value(QStringLiteral("bloqueada")).toBool(); }, 20'000))
        << "a mesa continua bloqueada";

    // Reopened with the three lines: the round button goes to payment with the table.
    abreDaLista(mesaId, bruno, 3);
    QQuickItem *pagar = mesaE2eFind(stack, QStringLiteral("centerButton"), false);
    ASSERT_NE(pagar, nullptr);
    ui.tap(pagar);
    ASSERT_TRUE(naRota(QStringLiteral("PagamentoInicio")));
    settle();

    // Back on the table as the payment screen returns to it; the waiter may not cancel, the manager's
    // password does, and her profile asks for the reason.
    const VendaEntityStruct naTela = VendaDomainPresenter::toStruct(*comRefri);
    router->goNamed(QStringLiteral("VendaMesa"),
                    withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(bruno.toStruct())},
                                  {QStringLiteral("existentMesa"), QStringLiteral("true")},
                                  {QStringLiteral("mesaNumber"), QStringLiteral("9")},
                                  {QStringLiteral("fromContext"), serializeParam(naTela)}}),
                    {}, NavigationMode::Replace);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return tela() && tela()->mesaReady(); }, 15'000));
    ui.tapNamed("acoesButton");
    QQuickItem *menu = ui.waitFor("floatingSalesMenu");
    ASSERT_NE(menu, nullptr);
    QTest::qWait(400);
    QQuickItem *cancelar = mesaE2eFind(mesaE2eFind(menu, QStringLiteral("menuEntry3"), false), QStringLiteral("menuButton"), false);
    ASSERT_NE(cancelar, nullptr);
    ui.tap(cancelar);
    // The PIN modal is a popup: its field is what shows in the window's tree.
    ASSERT_NE(ui.waitFor("pinPassField"), nullptr);
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_NE(ui.waitFor("reason"), nullptr);
    ui.typeInto("reason", QStringLiteral("Cliente desistiu"));
    ui.tapNamed("confirmButton");
    ASSERT_TRUE(naRota(QStringLiteral("AbrirMesas")));
    EXPECT_TRUE(test::waitUntil([&] { return noResumo(mesaId).isEmpty(); }, 20'000)) << "a mesa continua aberta";
}


// Another terminal's document holding what the contract doesn't allow, stored on the table-sharing server as
// a broken build of that terminal could leave it: each bad value refuses the whole document; the error says
// the server's table holds an invalid value (the connection worked) and on a second line which; "Ok" goes back to the tables and nothing of
// the document is written anywhere. A name of 300,000 characters is not refused: it is read cut and laid out
// in the lines' width.
TEST_F(VendaMesaEndToEnd, aDocumentWithAValueTheContractRefusesSaysWhichAndChangesNothing) {
    const UsuarioPdvEntity bruno = b->usuario(test::kBruno);
    ASSERT_FALSE(bruno.id.isEmpty());
    const VendaPtr comRefri = mesaNoveDoOutroTerminal(bruno);
    const QString mesaId = comRefri->id();
    const QString naMesa = kMesasRemotas + u'/' + mesaId;
    const Json original = Json::parse(backOffice->call("GET", naMesa, QByteArray(), sessaoA.asTerminal()).body.toStdString());
    ASSERT_EQ(original["produtosLancados"].size(), 2u);

    TovraAppState::markNotLoaded();
    test::runTask(TovraAppState::init(std::make_shared<TerminalQueCompartilhaMesas>(sessaoA.terminalId),
                                      std::make_shared<EmpresaDoSeedNaMesa>(), test::windows));
    test::drainEvents();

    const auto guarda = [&](const Json &corpo) {
        const test::HttpAnswer answer =
            backOffice->call("PUT", QStringLiteral("/_control/mesas/") + mesaId, QByteArray::fromStdString(corpo.dump()));
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    };
    const auto documento = [&](const char *ponteiro, const Json &valor) {
        Json d = original;
        d[Json::json_pointer(ponteiro)] = valor;
        return Json{{"documento", d}};
    };
    const auto abre = [&] {
        router->goNamed(QStringLiteral("VendaMesa"),
                        withoutNulls({{QStringLiteral("usuarioPdv"), usuarioParam(bruno.toStruct())},
                                      {QStringLiteral("mesaIdFromList"), mesaId},
                                      {QStringLiteral("existentMesa"), QStringLiteral("true")},
                                      {QStringLiteral("mesaNumber"), QStringLiteral("9")}}),
                        {}, NavigationMode::Replace);
        settle();
    };
    std::string profundo = R"({"id":"x","aninhado":)";
    profundo += std::string(5000, '[') + std::string(5000, ']') + "}";
    Json grandeDemais = original;
    grandeDemais["identificacao"] = std::string(1024 * 1024, 'x');
    const struct {
        const char *nome;
        Json corpo;
        QString motivo;
    } casos[] = {
        {"1e300", documento("/produtosLancados/0/quantidade", 1e300), QStringLiteral("Valor inválido em produtosLancados[0].quantidade")},
        {"valor de dez milhões", documento("/produtosLancados/1/valorUnitario", 10'000'000),
         QStringLiteral("Valor inválido em produtosLancados[1].valorUnitario")},
        {"quantidade -3", documento("/produtosLancados/1/quantidade", -3), QStringLiteral("Valor inválido em produtosLancados[1].quantidade")},
        {"enum desconhecido", documento("/statusMesa", "quebrada"), QStringLiteral("Valor inválido em statusMesa")},
        {"nulo", documento("/abertoPorId", nullptr), QStringLiteral("Valor inválido em abertoPorId")},
        {"aninhamento", Json{{"texto", profundo}}, QStringLiteral("Resposta não é um JSON válido")},
        {"mais de 1 MiB", Json{{"documento", grandeDemais}}, QStringLiteral("Documento da mesa com mais de 1 MiB")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        guarda(caso.corpo);
        const qsizetype salvas = backOffice->logOf(QStringLiteral("POST ") + kMesasRemotas).size();
        abre();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.textOf("message").isEmpty(); }, 15'000)) << "nenhum erro";
        EXPECT_EQ(ui.textOf("message"),
                  QStringLiteral("A mesa no servidor tem um valor inválido\n") + caso.motivo);
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty() && caso.nome == std::string("1e300")) {
            for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
                ui.window->resize(size);
                settle();
                ui.window->grabWindow().save(
                    QStringLiteral("%1/mesa_valor_invalido_%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
            }
        }
        ASSERT_TRUE(tela());
        EXPECT_FALSE(tela()->mesaReady());
        ui.tapNamed("okButton");
        ASSERT_TRUE(naRota(QStringLiteral("AbrirMesas")));
        settle();
        // Nothing of the refused document went back to the server.
        EXPECT_EQ(backOffice->logOf(QStringLiteral("POST ") + kMesasRemotas).size(), salvas);
    }

    // A name of 300,000 characters: read cut, the table opens, its line laid out in the list's width.
    guarda(documento("/produtosLancados/0/nomeProduto", std::string(300'000, 'N')));
    abre();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela() && tela()->mesaReady() && tela()->lancados()->rowCount() == 2; }, 15'000))
        << ui.textOf("message").toStdString();
    EXPECT_EQ(tela()->lancados()->at(0)->produto().nome, QString(500, u'N') + QChar(0x2026));
    QQuickItem *nome = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (nome = ui.find(QStringLiteral("lancadoNome"))) != nullptr; }, 15'000));
    EXPECT_TRUE(nome->property("truncated").toBool());
    EXPECT_LE(nome->property("lineCount").toInt(), 2);
}

// A table whose shared document this terminal can't read is refused on opening; its lock goes at once, so
// that another terminal may take it, and once the document is mended this terminal opens it again. A lock
// this terminal and user hold and never released (the screen left by no way of its own) lets them in again,
// and still keeps the other terminal out.
TEST_F(VendaMesaEndToEnd, aTableThatCantBeReadIsReleasedAndOpensAgainHereAndElsewhere) {
    const UsuarioPdvEntity bruno = b->usuario(test::kBruno);
    ASSERT_FALSE(bruno.id.isEmpty());
    const VendaPtr comRefri = mesaNoveDoOutroTerminal(bruno);
    const QString mesaId = comRefri->id();
    const QString mesaPath = kMesasRemotas + u'/' + mesaId;
    const QJsonObject bom = backOffice->call("GET", mesaPath, QByteArray(), sessaoB.asTerminal()).json().toObject();
    ASSERT_FALSE(bom.isEmpty());
    // Another terminal wrote a quantity that is no number.
    QJsonObject ruim = bom;
    QJsonArray linhas = ruim.value(QStringLiteral("produtosLancados")).toArray();
    QJsonObject primeira = linhas.at(0).toObject();
    primeira[QStringLiteral("quantidade")] = QStringLiteral("dois");
    linhas[0] = primeira;
    ruim[QStringLiteral("produtosLancados")] = linhas;
    ASSERT_TRUE(backOffice->putMesa(mesaId, ruim));

    TovraAppState::markNotLoaded();
    test::runTask(TovraAppState::init(std::make_shared<TerminalQueCompartilhaMesas>(sessaoA.terminalId),
                                      std::make_shared<EmpresaDoSeedNaMesa>(), test::windows));
    test::drainEvents();
    const UsuarioPdvEntity ana = a->usuario(test::kAna);
    ASSERT_FALSE(ana.id.isEmpty());
    const auto listaDeMesas = [&] {
        router->goNamed(QStringLiteral("AbrirMesas"), {{QStringLiteral("usuarioPdv"), *usuarioParam(ana.toStruct())}}, {},
                        NavigationMode::Replace);
        settle();
    };
    const auto abreNaLista = [&] {
        QQuickItem *tile = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (tile = mesaE2eFind(stack, QStringLiteral("mesaTile_9"), false)) != nullptr; },
                                    15'000));
        QTest::qWait(300);
        ui.tap(tile);
        ASSERT_TRUE(naRota(QStringLiteral("VendaMesa")));
        settle();
    };
    const auto lock = [&](const QByteArray &method) {
        // Written by hand: the contract fixes the order of the lock's keys, which a QJsonObject would sort.
        const QByteArray trava = QStringLiteral(R"({"usuarioId":"%1","usuarioNome":"Bruno Garçom","terminalId":"%2",)"
                                                R"("codigoTerminal":"PDV02","nomeTerminal":"Caixa 2","dataBloqueio":"%3"})")
                                     .arg(test::kBruno, test::kTerminalB,
                                          QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
                                     .toUtf8();
        return method == "POST" ? backOffice->call(method, mesaPath + QStringLiteral("/lock"), trava, sessaoB.asTerminal())
                                : backOffice->call(method, mesaPath + QStringLiteral("/lock"), QByteArray(), sessaoB.asTerminal());
    };

    // Opened from the list: locked for Ana here, then refused; the lock goes before "Ok" is pressed.
    listaDeMesas();
    abreNaLista();
    ASSERT_NE(ui.waitFor("message"), nullptr);
    EXPECT_EQ(ui.textOf("message"), QStringLiteral("A mesa no servidor tem um valor inválido\n"
                                                   "Valor inválido em produtosLancados[0].quantidade"));
    EXPECT_TRUE(test::waitUntil([&] { return !noResumo(mesaId).value(QStringLiteral("bloqueada")).toBool(); }, 20'000))
        << "a mesa continua bloqueada";
    const QList<QJsonObject> liberacoes = backOffice->logOf(QStringLiteral("DELETE ") + mesaPath + QStringLiteral("/lock"));
    ASSERT_EQ(liberacoes.size(), 1);
    EXPECT_EQ(liberacoes[0].value(QStringLiteral("status")).toInt(), 204);
    ui.tapNamed("okButton");
    ASSERT_TRUE(naRota(QStringLiteral("AbrirMesas")));
    settle();

    // Another terminal may take it now.
    const test::HttpAnswer deB = lock("POST");
    EXPECT_EQ(deB.status, 201);
    EXPECT_EQ(deB.json().toObject().value(QStringLiteral("status")).toString(), QStringLiteral("created"));
    EXPECT_EQ(lock("DELETE").status, 204);

    // Mended, the table opens here again with its two lines, locked for Ana at this terminal.
    ASSERT_TRUE(backOffice->putMesa(mesaId, bom));
    listaDeMesas();
    abreNaLista();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela() && tela()->mesaReady() && tela()->lancados()->rowCount() == 2; }, 15'000));
    const QJsonObject trava = noResumo(mesaId).value(QStringLiteral("bloqueioInfo")).toObject();
    EXPECT_EQ(trava.value(QStringLiteral("usuarioId")).toString(), test::kAna);
    EXPECT_EQ(trava.value(QStringLiteral("terminalId")).toString(), sessaoA.terminalId);

    // Left by no way of its own, the table keeps its lock: Ana opens it again here; the other terminal can't.
    listaDeMesas();
    abreNaLista();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela() && tela()->mesaReady() && tela()->lancados()->rowCount() == 2; }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("message")), nullptr);
    EXPECT_EQ(lock("POST").json().toObject().value(QStringLiteral("status")).toString(), QStringLiteral("already_exists"));
    EXPECT_EQ(noResumo(mesaId).value(QStringLiteral("bloqueioInfo")).toObject().value(QStringLiteral("terminalId")).toString(),
              sessaoA.terminalId);
}

} // namespace
} // namespace pdv::venda_mesa_e2e_test
