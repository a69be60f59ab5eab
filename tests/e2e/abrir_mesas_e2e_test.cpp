// The open-tables screen end to end with table sharing on: a logged-in terminal on the synced seed goes
// from the home page's "Mesa" tile through the password page to the back office's tables, opens table 12
// from the keypad (the back office then holds it locked for the operator), sees a lock that another
// terminal takes, and rides out the back office going away and coming back.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/session_services.h"
#include "app_kit/nav/stack_router.h"
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "fakes/fixed_database_source.h"
#include "infrastructure/services/connectivity_service.h"
#include "infrastructure/services/reachability_checker.h"
#include "pages/mesa/abrir_mesas/abrir_mesas_model.h"
#include "pages/venda/venda_mesa/venda_mesa_model.h"
#include "shared/cache/cached_query.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::abrir_mesas_e2e_test {
namespace {

using namespace std::chrono_literals;

const QString kMesas = QStringLiteral("/compartilhador/api/v1/mesas");

class EmpresaDoSeed final : public EmpresaRepository {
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

// The device's network as the terminal sees it: the test says when it drops and returns.
class RedeDoTeste final : public ReachabilityChecker {
public:
    bool online = true;
    QCoro::Task<bool> hasInternetAccess() override { co_return online; }
    Stream<bool> onStatusChange() override { return m_status.stream(); }
    void report(bool connected) {
        online = connected;
        m_status.add(connected);
    }

private:
    StreamController<bool> m_status{Delivery::Sync};
};

// A table opened 20 minutes ago by terminal B's waiter.
test::MesaAutoria doB(const QString &nome) {
    test::MesaAutoria quem;
    quem.usuarioId = test::kBruno;
    quem.usuarioNome = nome;
    quem.terminalId = test::kTerminalB;
    quem.quando = QDateTime::currentDateTimeUtc().addSecs(-1200).toString(Qt::ISODateWithMs);
    return quem;
}

class AbrirMesasEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice->started()) << backOffice->output().toStdString();
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        Environment::load(parseDotEnv(backOffice->environment()));
        installPersistedAppState(&sessao);
        const auto relogio = std::make_shared<QtScheduler>();
        conectividade = std::make_shared<ConnectivityService>(redeDoTerminal(relogio), relogio);
        test::runTask(conectividade->initialize());
        TovraAppServices::setConnectivityService(conectividade);

        const test::BackOfficeSession session = backOffice->login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        terminalId = session.terminalId;
        sessaoB = test::loginNoTerminalB(*backOffice);
        ASSERT_FALSE(sessaoB.token.isEmpty());
        sync = std::make_unique<test::SyncTerminal>(*backOffice, session);
        sync->connect();
        ASSERT_TRUE(test::waitUntil([&] {
            return sync->count(QStringLiteral("usuario_pdv")) >= 2 && sync->count(QStringLiteral("perfil_pdv")) >= 2 &&
                   sync->count(QStringLiteral("preferencias_terminal")) > 0;
        }, 60'000)) << "o seed não chegou ao app.db";
        dbs = std::make_shared<test::FixedDatabaseSource>(sync->databases().appDb());
        TovraAppState::markNotLoaded();
        test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(terminalId),
                                          std::make_shared<EmpresaDoSeed>(), test::windows));
        ASSERT_TRUE(TovraAppState::compartilharMesas());

        // The table-sharing socket, as the app registers it at start.
        SocketIoOptions opcoes;
        opcoes.path = QStringLiteral("/ws");
        opcoes.reconnection = false;
        socket = std::make_unique<SocketIoClient>(QUrl(backOffice->url()), opcoes, agenda);
        socket->setAuth(Json{{"token", (QStringLiteral("Bearer ") + sessao.token).toStdString()}});
        registro.registerOn(*socket);
        socket->connect();
        ASSERT_TRUE(test::waitUntil([&] { return socket->connected(); }, 20'000));

        auto session_ = std::make_shared<SessionServices>();
        session_->ensureValidSession = []() -> QCoro::Task<EnsureValidSessionResult> {
            co_return EnsureValidSessionResult::ok();
        };
        session_->usuarios = [this] { return makeUsuarioPdvDataProvider(*dbs); };
        usuarios = std::make_unique<DbUsuarioPdvReader>(sync->databases());
        screens = std::make_unique<ScreenServices>(ScreenServices{.clock = clock,
                                                                  .scheduler = agenda,
                                                                  .notifier = notifier,
                                                                  .prompter = prompter,
                                                                  .usuarios = *usuarios,
                                                                  .databases = sync->databases(),
                                                                  .terminal = loadedTerminalContext(),
                                                                  .connectivity = [this]() -> Connectivity & {
                                                                      return *conectividade;
                                                                  },
                                                                  .dialogs = &dialogs,
                                                                  .databaseSource = dbs,
                                                                  .session = session_});

        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(router.get());
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
        router->setScreenServices(screens.get());
    }
    void TearDown() override {
        // A reload of the list may still be on its way when a test ends (the reconnection's): its answer is
        // stored through this test's cache and clock, which go with it.
        EXPECT_TRUE(QTest::qWaitFor([] { return detail::CachedQueryEngine::inFlightCount() == 0; }, 15'000))
            << "uma busca da lista de mesas ficou pendente";
        router.reset();
        if (socket) registro.dispose(*socket);
        socket.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TovraAppServices::setConnectivityService(nullptr);
        if (conectividade) conectividade->dispose();
        Environment::load({});
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    /// The window at both screen sizes, into PDV_SCREENSHOT_DIR when it is set.
    void fotografa(const QString &nome) {
        const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
            ui.window->resize(size);
            settle();
            ui.window->grabWindow().save(QStringLiteral("%1/%2_%3x%4.png").arg(dir, nome).arg(size.width()).arg(size.height()));
        }
    }
    /// What tells the terminal whether it is online: the test's own switch, by default.
    virtual std::shared_ptr<ReachabilityChecker> redeDoTerminal(std::shared_ptr<Scheduler>) { return rede; }
    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        test::drainEvents();
    }
    // The table's id, as terminal B opens it.
    QString abreComoB(const test::BackOfficePeer &peer, const test::BackOfficeSession &b, const QString &numero) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        EXPECT_EQ(peer.call("POST", kMesas, test::vendaMesaCompartilhada(id, numero, doB(QStringLiteral("Bruno Garçom"))),
                            b.asTerminal()).status,
                  201);
        return id;
    }
    QJsonArray resumos(const test::BackOfficePeer &peer) const {
        return peer.call("GET", kMesas + QStringLiteral("/resumo"), QByteArray(), sessaoB.asTerminal()).json().toArray();
    }
    AbrirMesasModel *tela() const { return qobject_cast<AbrirMesasModel *>(router->currentPageModel()); }
    bool mostra(const char *tile) {
        return QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(tile)) != nullptr; }, 15'000);
    }

    QTemporaryDir pasta;
    QString seed = test::seedComDoisTerminais(pasta);
    std::unique_ptr<test::BackOfficePeer> backOffice =
        std::make_unique<test::BackOfficePeer>(QStringList{QStringLiteral("--seed"), seed});
    test::ServicosAutenticados autenticados;
    test::SeedSession sessao;
    QString terminalId;
    test::BackOfficeSession sessaoB;
    std::shared_ptr<RedeDoTeste> rede = std::make_shared<RedeDoTeste>();
    std::shared_ptr<ConnectivityService> conectividade;
    SystemClock clock;
    QtScheduler agenda;
    std::unique_ptr<test::SyncTerminal> sync;
    std::shared_ptr<test::FixedDatabaseSource> dbs;
    std::unique_ptr<SocketIoClient> socket;
    MesaSocketIoEventRegister registro;
    test::UiWindow ui;
    AppRouter appRouter;
    FalhasGuardadas reporter;
    Notifier notifier{ui.host.engine(), appRouter, agenda};
    QmlPasswordPrompter prompter{ui.host.engine(), appRouter};
    DialogHost dialogs{ui.host.engine(), appRouter, reporter};
    std::unique_ptr<DbUsuarioPdvReader> usuarios;
    std::unique_ptr<ScreenServices> screens;
    std::unique_ptr<StackRouter> router = std::make_unique<StackRouter>(createRoutes());
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

TEST_F(AbrirMesasEndToEnd, fromTheHomeTileTableTwelveIsOpenedLockedAndAnotherTerminalsLockAndAnOutageShow) {
    const QString mesa7 = abreComoB(*backOffice, sessaoB, QStringLiteral("7"));

    // Home → "Mesa" → the password page → the back office's tables.
    router->goNamed(QStringLiteral("HomePage"), {}, {}, NavigationMode::Go);
    settle();
    ui.tapNamed("tile_1");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("PinPass"));
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("AbrirMesas"); }, 10'000));
    settle();
    ASSERT_TRUE(mostra("mesaTile_7")) << "the back office's table";
    ASSERT_NE(tela(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tela()->mesasSincronizadas(); }, 15'000));
    EXPECT_EQ(tela()->nomeOperador(), QStringLiteral("Ana Gerente"));

    // "12" typed on the keyboard and Enter: the table is created and held for Ana on this terminal.
    ui.tapNamed("centerButton");
    ASSERT_NE(ui.waitFor("mesaTeclado"), nullptr);
    QTest::keyClick(ui.window, Qt::Key_1);
    QTest::keyClick(ui.window, Qt::Key_2);
    EXPECT_EQ(ui.textOf("numeroNovaMesa"), QStringLiteral("12"));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("VendaMesa"); }, 15'000))
        << reporter.falhas.join(u'\n').toStdString();
    const QString location = QUrl::fromPercentEncoding(router->currentLocation().toUtf8());
    EXPECT_TRUE(location.contains(QStringLiteral("mesaNumber=12"))) << location.toStdString();
    EXPECT_TRUE(location.contains(QStringLiteral("existentMesa=true"))) << location.toStdString();
    EXPECT_TRUE(location.contains(QStringLiteral("fromContext="))) << location.toStdString();
    QJsonObject doze;
    for (const QJsonValue &r : resumos(*backOffice)) {
        if (r.toObject().value(QStringLiteral("numeroMesa")).toString() == u"12") doze = r.toObject();
    }
    ASSERT_FALSE(doze.isEmpty()) << "table 12 is on the back office";
    EXPECT_TRUE(doze.value(QStringLiteral("bloqueada")).toBool());
    const QJsonObject trava = doze.value(QStringLiteral("bloqueioInfo")).toObject();
    EXPECT_EQ(trava.value(QStringLiteral("usuarioNome")).toString(), QStringLiteral("Ana Gerente"));
    EXPECT_EQ(trava.value(QStringLiteral("terminalId")).toString(), terminalId);

    // Back on the list, terminal B takes table 7: its lock shows and its tap names the holder.
    const std::optional<UsuarioPdvEntity> ana = test::runTask(usuarios->findById(test::kAna));
    ASSERT_TRUE(ana.has_value());
    router->goNamed(QStringLiteral("AbrirMesas"), {{QStringLiteral("usuarioPdv"), *usuarioParam(ana->toStruct())}}, {},
                    NavigationMode::Replace);
    settle();
    ASSERT_TRUE(mostra("mesaTile_12"));
    const Json lockB{{"usuarioId", test::kBruno},      {"usuarioNome", "Bruno Garçom"}, {"terminalId", test::kTerminalB},
                     {"codigoTerminal", "PDV02"},       {"nomeTerminal", "Caixa 2"},     {"dataBloqueio", test::utcNow()}};
    ASSERT_EQ(backOffice->call("POST", kMesas + u'/' + mesa7 + QStringLiteral("/lock"), lockB, sessaoB.asTerminal()).status, 201);
    // The lock event writes the list through the cache; a reload within 10 s of it is served from there.
    QElapsedTimer desdeAGravacao;
    desdeAGravacao.start();
    QQuickItem *tile7 = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        tile7 = ui.find(QStringLiteral("mesaTile_7"));
        if (!tile7) return false;
        for (QQuickItem *child : tile7->childItems()) {
            if (child->objectName() == u"mesaCadeado" && child->isVisible()) return true;
        }
        return false;
    }, 15'000)) << "the lock pushed by the socket";
    ui.tap(tile7);
    ASSERT_NE(ui.waitFor("message"), nullptr);
    EXPECT_EQ(ui.textOf("dialogTitle"), QStringLiteral("Erro ao abrir mesa"));
    EXPECT_EQ(ui.textOf("message"),
              QStringLiteral("O usuário Bruno Garçom está com a mesa aberta neste momento no terminal Caixa 2."));
    ui.tapNamed("okButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("message")) == nullptr; }, 15'000));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("AbrirMesas"));

    // The back office goes away with the network: "Sem conexão"; a retry fails and arms a reload.
    const int porta = backOffice->port();
    backOffice->stop();
    rede->report(false);
    ASSERT_NE(ui.waitFor("semConexao"), nullptr);
    ui.tapNamed("tentarNovamenteMesas");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela() && tela()->reloadOnReconnect(); }, 15'000));
    EXPECT_TRUE(mostra("mesaTile_7")) << "a failed fetch never empties the grid";

    // It comes back (its tables gone with it) and B opens table 5: the list reloads by itself.
    test::BackOfficePeer devolta(
        {QStringLiteral("--seed"), seed, QStringLiteral("--port-base"), QString::number(porta)});
    ASSERT_TRUE(devolta.started()) << devolta.output().toStdString();
    sessao.token = devolta.login().token;
    const test::BackOfficeSession b = test::loginNoTerminalB(devolta);
    abreComoB(devolta, b, QStringLiteral("5"));
    QTest::qWait(int(std::max<qint64>(0, 10'500 - desdeAGravacao.elapsed())));
    rede->report(true);
    ASSERT_TRUE(mostra("mesaTile_5")) << "the list reloaded on reconnection";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("semConexao")) == nullptr; }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("mesaTile_7")), nullptr);
}

// The terminal's own reachability checks, which ask the loopback back office, decide whether it is online.
class AbrirMesasComAsChecagensDoTerminal : public AbrirMesasEndToEnd {
protected:
    std::shared_ptr<ReachabilityChecker> redeDoTerminal(std::shared_ptr<Scheduler> relogio) override {
        return makeInternetReachabilityChecker(std::move(relogio));
    }
};

// The back office goes away while the tables are on screen: its checks find it gone and "Sem conexão" covers
// the grid, though no fetch of the list failed. It comes back: once the terminal counts itself online again
// (the stable state its uploads and downloads follow), the notice goes by itself, nobody tapping it.
TEST_F(AbrirMesasComAsChecagensDoTerminal, theOfflineNoticeGoesByItselfWhenTheBackOfficeAnswersAgain) {
    // A check that finds a change takes up to an interval and a probe's time-out; the rest is for a loaded
    // machine under the sanitizers.
    constexpr int kUmaChecagem =
        int((InternetReachabilityChecker::checkInterval + InternetReachabilityChecker::probeTimeout).count()) + 10'000;
    abreComoB(*backOffice, sessaoB, QStringLiteral("7"));
    const std::optional<UsuarioPdvEntity> ana = test::runTask(usuarios->findById(test::kAna));
    ASSERT_TRUE(ana.has_value());
    router->goNamed(QStringLiteral("AbrirMesas"), {{QStringLiteral("usuarioPdv"), *usuarioParam(ana->toStruct())}}, {},
                    NavigationMode::Replace);
    settle();
    ASSERT_TRUE(mostra("mesaTile_7"));
    ASSERT_TRUE(conectividade->isOnline());
    EXPECT_EQ(ui.find(QStringLiteral("semConexao")), nullptr);

    ASSERT_TRUE(backOffice->goAway());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("semConexao")) != nullptr; }, kUmaChecagem))
        << "the checks never found the back office gone";
    EXPECT_FALSE(conectividade->isOnline());
    ASSERT_NE(tela(), nullptr);
    EXPECT_FALSE(tela()->reloadOnReconnect()) << "no fetch failed: the notice came from the checks alone";
    fotografa(QStringLiteral("mesas_sem_conexao"));

    ASSERT_TRUE(backOffice->comeBack());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("semConexao")) == nullptr; }, kUmaChecagem))
        << "the notice stayed after the back office answered again";
    EXPECT_TRUE(conectividade->stableOnline().value()) << "the notice went before the sync counted the terminal online";
    EXPECT_TRUE(conectividade->isOnline());
    EXPECT_TRUE(mostra("mesaTile_7"));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("AbrirMesas"));
    fotografa(QStringLiteral("mesas_de_volta"));
}

// Where the error banner is drawn, its own colour shows: nothing covers it.
bool bannerShows(QQuickWindow *window, QQuickItem *banner) {
    const QPointF centre = banner->mapToScene(QPointF(banner->width() * 0.75, banner->height() / 2));
    const QImage image = window->grabWindow();
    if (image.isNull()) return false;
    const qreal ratio = image.devicePixelRatio();
    const QColor shown = image.pixelColor(int(centre.x() * ratio), int(centre.y() * ratio));
    return shown == banner->property("color").value<QColor>();
}

// The "+" panel tells why a table was not opened, over itself, and keeps the number typed: the server's
// own message for a refusal, "Não foi possível abrir a mesa: " and the reason when the server can't be
// reached; while it waits, it shows so.
TEST_F(AbrirMesasEndToEnd, theAddTablePanelTellsARefusalOrAnUnreachableServerAndKeepsTheNumber) {
    const std::optional<UsuarioPdvEntity> ana = test::runTask(usuarios->findById(test::kAna));
    ASSERT_TRUE(ana.has_value());
    router->goNamed(QStringLiteral("AbrirMesas"), {{QStringLiteral("usuarioPdv"), *usuarioParam(ana->toStruct())}}, {},
                    NavigationMode::Replace);
    settle();
    ASSERT_NE(tela(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tela()->mesasSincronizadas(); }, 15'000));
    ui.tapNamed("centerButton");
    ASSERT_NE(ui.waitFor("mesaTeclado"), nullptr);
    QTest::keyClick(ui.window, Qt::Key_1);
    EXPECT_EQ(ui.textOf("numeroNovaMesa"), QStringLiteral("1"));
    const auto bannerFechado = [&] {
        return QTest::qWaitFor([&] { return ui.find(QStringLiteral("notifyMessage")) == nullptr; }, 10'000);
    };

    // Another terminal opened table 1 meanwhile: the server refuses, in its words.
    ASSERT_TRUE(backOffice->addFault(QJsonObject{
        {QStringLiteral("route"), QStringLiteral("POST ") + kMesas},
        {QStringLiteral("kind"), QStringLiteral("status")},
        {QStringLiteral("status"), 409},
        {QStringLiteral("body"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Já existe uma mesa aberta com o número 1")}}},
        {QStringLiteral("times"), 1}}));
    QTest::keyClick(ui.window, Qt::Key_Return);
    QQuickItem *banner = ui.waitFor("notifyBox");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(ui.textOf("notifyTitle"), QStringLiteral("Erro ao abrir mesa"));
    EXPECT_EQ(ui.textOf("notifyMessage"), QStringLiteral("Já existe uma mesa aberta com o número 1"));
    EXPECT_EQ(ui.textOf("numeroNovaMesa"), QStringLiteral("1"));
    EXPECT_EQ(ui.find(QStringLiteral("abrindoMesa")), nullptr) << "the answer came: nothing is being opened";
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("AbrirMesas"));
    // On both screens the notice shows over the panel, and both are inside the window.
    const QString fotos = qEnvironmentVariable("PDV_SCREENS_DIR");
    for (const QSize tamanho : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(tamanho.width());
        ui.window->resize(tamanho);
        QTest::qWait(400);
        EXPECT_TRUE(bannerShows(ui.window, banner)) << "o aviso ficou por baixo do painel";
        for (const char *nome : {"notifyBox", "floatingAddTable"}) {
            QQuickItem *item = ui.find(QString::fromLatin1(nome));
            ASSERT_NE(item, nullptr) << nome;
            const QRectF onde = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_TRUE(QRectF(0, 0, tamanho.width(), tamanho.height()).contains(onde)) << nome;
        }
        if (!fotos.isEmpty()) {
            ui.window->grabWindow().save(fotos + QStringLiteral("/%1x%2-nova-mesa-recusada.png").arg(tamanho.width()).arg(tamanho.height()));
        }
    }
    ui.window->resize(1366, 768);
    QTest::qWait(200);
    ui.tapNamed("notifyClose");
    ASSERT_TRUE(bannerFechado());
    ASSERT_NE(ui.find(QStringLiteral("mesaTeclado")), nullptr) << "o painel fechou com o aviso";

    // The server can't be reached: the connection is cut, at every try (the network layer sends again on a
    // connection cut before any answer).
    ASSERT_TRUE(backOffice->addFault(QJsonObject{{QStringLiteral("route"), QStringLiteral("POST ") + kMesas},
                                                 {QStringLiteral("kind"), QStringLiteral("drop")},
                                                 {QStringLiteral("times"), 10}}));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_NE(ui.waitFor("notifyBox"), nullptr);
    EXPECT_EQ(ui.textOf("notifyMessage"), QStringLiteral("Não foi possível abrir a mesa: sem conexão com o servidor de mesas."));
    EXPECT_EQ(ui.textOf("numeroNovaMesa"), QStringLiteral("1"));
    if (!fotos.isEmpty()) ui.window->grabWindow().save(fotos + QStringLiteral("/1366x768-nova-mesa-sem-conexao.png"));
    ui.tapNamed("notifyClose");
    ASSERT_TRUE(bannerFechado());
    ASSERT_EQ(backOffice->call("DELETE", QStringLiteral("/_control/faults")).status, 204);

    // A slow answer: the panel shows it is opening the table meanwhile, then the table opens.
    ASSERT_TRUE(backOffice->addFault(QJsonObject{{QStringLiteral("route"), QStringLiteral("POST ") + kMesas},
                                                 {QStringLiteral("kind"), QStringLiteral("delay")},
                                                 {QStringLiteral("ms"), 3000},
                                                 {QStringLiteral("times"), 1}}));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_NE(ui.waitFor("abrindoMesa"), nullptr);
    EXPECT_EQ(ui.textOf("abrindoMesaTexto"), QStringLiteral("Abrindo a mesa 1..."));
    if (!fotos.isEmpty()) ui.window->grabWindow().save(fotos + QStringLiteral("/1366x768-nova-mesa-abrindo.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("VendaMesa"); }, 15'000));
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *mesa = qobject_cast<VendaMesaModel *>(router->currentPageModel());
        return mesa && mesa->mesaReady();
    }, 15'000));
}

} // namespace
} // namespace pdv::abrir_mesas_e2e_test
