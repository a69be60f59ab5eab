// The offline road end to end through the terminal's own start-up sequence and connectivity service, which
// probes the loopback back office: the back office goes away mid-session and comes back. Offline, the
// terminal says so after its debounce, the offline route guard and the table-operation guard refuse, "Meu
// Caixa" refuses, and a counter sale is stored and printed on the store's printers (which stay); the jobs
// parked while offline run again when the back office returns, the sale reaches it exactly once and "Meu
// Caixa" opens again.
#include "core/job/application/job_engine.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "e2e/app_instance.h"
#include "infrastructure/platform/secure_storage.h"
#include "infrastructure/services/connectivity_service.h"
#include "infrastructure/services/reachability_checker.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "support/escpos_decoder.h"
#include "support/terminal_process.h"
#include "support/wait_until.h"

#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::offline_road_e2e_test {
namespace {

using test::AppInstance;

// The seed's cash payment method.
const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");
// The periodic check finds a change within its interval and one probe's time-out; the rest is slack for a
// loaded machine running sanitizer builds.
constexpr int kNoticeLimitMs = int((InternetReachabilityChecker::checkInterval + InternetReachabilityChecker::probeTimeout).count()) + 10'000;

QQuickItem *withText(QQuickItem *item, const QString &text) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("text").toString() == text || child->property("label").toString() == text) return child;
        if (QQuickItem *found = withText(child, text)) return found;
    }
    return nullptr;
}

// Every visible text under item, for a failure's message.
QStringList visibleTexts(QQuickItem *item) {
    QStringList texts;
    if (!item) return texts;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible()) continue;
        const QString text = child->property("text").toString();
        if (!text.isEmpty()) texts << text;
        texts << visibleTexts(child);
    }
    return texts;
}

// Each change of the service's raw and stable states, with the time it came.
struct ConnectivityTrace {
    explicit ConnectivityTrace(Connectivity &service) {
        clock.start();
        raw = service.rawChanges().listen([this](bool online) { rawAt.emplace_back(online, clock.elapsed()); });
        stable = service.stableOnline().changes().listen(
            [this](const bool &online) { stableAt.emplace_back(online, clock.elapsed()); });
    }
    [[nodiscard]] std::optional<qint64> last(const std::vector<std::pair<bool, qint64>> &changes, bool online) const {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            if (it->first == online) return it->second;
        }
        return std::nullopt;
    }
    QElapsedTimer clock;
    std::vector<std::pair<bool, qint64>> rawAt;
    std::vector<std::pair<bool, qint64>> stableAt;
    Subscription raw;
    Subscription stable;
};

class OfflineRoad : public test::TerminalWithBackOffice<> {
protected:

    /// The home page, under either of its routes: "_initialize" is the one a start opens on.
    static bool onHomePage(AppInstance &app) {
        return QTest::qWaitFor([&] {
            const QString route = app.currentRoute();
            return route == QLatin1String("HomePage") || route == QLatin1String("_initialize");
        }, 20'000);
    }
    static VendaScreenModel *screen(AppInstance &app) {
        return qobject_cast<VendaScreenModel *>(app.router().currentPageModel());
    }
    static void launchBySearch(AppInstance &app, const QString &search, const QString &product) {
        ASSERT_TRUE(app.typeInto("produtosSearchInput", search));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *tile = app.find(QStringLiteral("produtoTile0"));
            return tile && withText(tile, product) && !app.find(QStringLiteral("produtoTile1"));
        }, 10'000)) << search.toStdString();
        ASSERT_TRUE(app.tapNamed("produtoTile0"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen(app) && screen(app)->lancados()->rowCount() >= 1; }, 10'000));
    }
    /// R$ 300,00 typed on the payment screen's keypad, then the cash method tapped.
    static void typeCashPayment(AppInstance &app) {
        ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
        for (const char *key : {"tecla3", "tecla0", "tecla0", "tecla0", "tecla0"}) ASSERT_TRUE(app.tapNamed(key));
        const QByteArray cash = (QStringLiteral("meio_") + kDinheiro).toLatin1();
        ASSERT_TRUE(app.tapNamed(cash.constData()));
    }
    /// From the home page, through the PIN when it is asked for.
    static void openFromHome(AppInstance &app, const QString &tile, const char *route) {
        ASSERT_TRUE(onHomePage(app)) << app.currentRoute().toStdString();
        ASSERT_TRUE(app.settle());
        ASSERT_TRUE(app.openThroughPin(tile, route)) << tile.toStdString() << " " << app.currentRoute().toStdString();
    }
    /// The session job's row: status and whether it waits for its next interval.
    std::pair<QString, bool> sessionJob(AppInstance &app, const QString &id) const {
        const auto row = app.connection()->selectFirst(
            QStringLiteral("SELECT status, scheduled_at - created_at > 600 FROM jobs WHERE id = ?"), {id});
        if (!row) return {};
        return {row->at(0).toText(), row->at(1).toInt() != 0};
    }
    /// The jobs a printer sink kept, oldest first, read from its folder: the sinks stay while the back
    /// office's HTTP side (and with it the control API) is away.
    QStringList keptJobs(const QString &printer) const {
        const QDir folder(backOffice.dataDir() + QStringLiteral("/impressoras/") + printer);
        QStringList files;
        for (const QString &name : folder.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name)) {
            files << folder.filePath(name);
        }
        return files;
    }
    static QString printed(const QString &file) {
        QFile job(file);
        return job.open(QIODevice::ReadOnly) ? test::decodeEscPos(job.readAll()) : QString();
    }
    /// How many accepted uploads created this sale (its "put").
    int uploadsOf(const QString &id) const {
        int count = 0;
        for (const QJsonObject &entry : backOffice.logOf(QStringLiteral("POST /api/v1/powersync/sync-updates"))) {
            if (entry.value(QStringLiteral("status")).toInt() >= 300) continue;
            for (const QJsonValue &change : entry.value(QStringLiteral("body")).toArray()) {
                const QJsonObject c = change.toObject();
                if (c.value(QStringLiteral("table")).toString() == QLatin1String("venda") &&
                    c.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString() == id &&
                    c.value(QStringLiteral("op")).toString().compare(QLatin1String("put"), Qt::CaseInsensitive) == 0) {
                    ++count;
                }
            }
        }
        return count;
    }

};

TEST_F(OfflineRoad, theBackOfficeGoesAwayMidSessionAndComesBack) {
    AppInstance app(machine, backOffice, nullptr, AppInstance::Start::full);
    ASSERT_TRUE(app.booted());
    ASSERT_TRUE(app.shown());
    Connectivity &net = TovraAppServices::connectivityService();
    ASSERT_NE(dynamic_cast<ConnectivityService *>(&net), nullptr) << "not the terminal's own service";
    EXPECT_TRUE(net.isOnline()) << "the probe of the back office found it away";
    // No address of its own to ask: the back office's root, which answers 404 as an API server does.
    ASSERT_FALSE(backOffice.logOf(QStringLiteral("HEAD /")).isEmpty());
    EXPECT_EQ(backOffice.logOf(QStringLiteral("HEAD /")).first().value(QStringLiteral("status")).toInt(), 404);

    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] {
        return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
               app.count(QStringLiteral("impressora_terminal_map")) >= 2 && app.count(QStringLiteral("meio_pagamento")) >= 1;
    }, 60'000)) << "o seed não chegou ao app.db";
    ASSERT_TRUE(TovraAppState::compartilharMesas());
    // The session jobs ran at start: once the login had stored a session, their next runs wait an interval.
    ASSERT_TRUE(test::waitUntil([&] {
        return sessionJob(app, QStringLiteral("terminal_checkin")).second && sessionJob(app, QStringLiteral("terminal_login")).second;
    }, 60'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.tablesSocketConnected(); }, 20'000)) << "sem o socket das mesas";

    // Online: table 12 opened with one dish, on its way to the payment screen.
    ASSERT_NO_FATAL_FAILURE(openFromHome(app, QStringLiteral("Mesa"), "AbrirMesas"));
    ASSERT_TRUE(app.onRoute("AbrirMesas"));
    ASSERT_TRUE(app.tapNamed("centerButton"));
    ASSERT_NE(app.waitFor("mesaTeclado"), nullptr);
    QTest::keyClick(app.window, Qt::Key_1);
    QTest::keyClick(app.window, Qt::Key_2);
    QTest::keyClick(app.window, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("VendaMesa"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen(app) && screen(app)->mesaReady(); }, 20'000));
    const QString tableSale = app.router().currentLocation();
    ASSERT_NO_FATAL_FAILURE(launchBySearch(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite")));
    ASSERT_TRUE(app.tapNamed("centerButton"));
    ASSERT_TRUE(app.onRoute("PagamentoInicio"));

    // The back office goes away: the terminal's own checks notice, and the stable state follows after its debounce.
    // Counted now: the back office's log is out of reach while it is away.
    const qsizetype checkinsBefore = backOffice.logOf(QStringLiteral("POST /api/v1/operacao-pdv/terminais/checkin")).size();
    ConnectivityTrace trace(net);
    // The back office comes back without the sync token the terminal holds, as one restarted meanwhile.
    ASSERT_TRUE(backOffice.revokeSyncTokens());
    ASSERT_TRUE(backOffice.goAway());
    ASSERT_TRUE(test::waitUntil([&] { return trace.last(trace.stableAt, false).has_value(); }, kNoticeLimitMs))
        << "o terminal não percebeu a queda";
    ASSERT_TRUE(trace.last(trace.rawAt, false).has_value());
    const qint64 debounce = *trace.last(trace.stableAt, false) - *trace.last(trace.rawAt, false);
    EXPECT_GE(debounce, ConnectivityService::offlineDebounce.count() - 5);
    EXPECT_LT(debounce, ConnectivityService::offlineDebounce.count() + 3000);
    EXPECT_FALSE(net.isOnline());

    // The table-operation guard: no payment on a shared table while offline; "Sair" leads home.
    ASSERT_NO_FATAL_FAILURE(typeCashPayment(app));
    ASSERT_NE(app.waitFor("exitButton"), nullptr) << "o aviso da mesa não apareceu";
    const QStringList shown = visibleTexts(app.window->contentItem());
    EXPECT_TRUE(shown.contains(QStringLiteral("Erro ao realizar operação"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("O compartilhamento de mesas está ativado, mas você está sem conexão com a "
                                              "internet. Conecte-se à internet ou desabilite o compartilhador.")))
        << shown.join(u'|').toStdString();
    EXPECT_EQ(app.find(QStringLiteral("pagamentoTile0")), nullptr) << "o pagamento foi aceito offline";
    ASSERT_TRUE(app.tapNamed("exitButton"));
    ASSERT_TRUE(app.onRoute("HomePage"));

    // The offline route guard covers the table-sale screen, and lets go once the operator leaves it.
    app.router().go(tableSale);
    ASSERT_TRUE(app.onRoute("VendaMesa"));
    ASSERT_NE(app.waitFor("offlineNotice"), nullptr) << "a tela da mesa não foi coberta";
    EXPECT_NE(withText(app.find(QStringLiteral("offlineNotice")), QStringLiteral("Sem conexão com a internet")), nullptr);
    app.router().goNamed(QStringLiteral("HomePage"), {{QStringLiteral("fromLogin"), QStringLiteral("false")}}, {},
                         NavigationMode::Replace);
    ASSERT_TRUE(app.onRoute("HomePage"));
    ASSERT_TRUE(app.waitUntilGone("offlineNotice"));

    // "Meu Caixa" needs the back office.
    ASSERT_NO_FATAL_FAILURE(openFromHome(app, QStringLiteral("Meu\nCaixa"), "MeuCaixa"));
    ASSERT_NE(app.waitFor("semInternetMessage"), nullptr);
    EXPECT_EQ(app.textOf("semInternetMessage"), QStringLiteral("Você precisa estar conectado a internet para acessar essa página."));
    ASSERT_TRUE(app.tapNamed("semInternetOk"));
    ASSERT_TRUE(app.onRoute("HomePage"));

    // A counter sale offline: paid in cash, stored, its receipt printed on the store's printer; nothing uploaded.
    const qsizetype printedBefore = keptJobs(QStringLiteral("Bar")).size();
    ASSERT_NO_FATAL_FAILURE(openFromHome(app, QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(app.onRoute("VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen(app) && screen(app)->hasVenda(); }, 20'000));
    ASSERT_NO_FATAL_FAILURE(launchBySearch(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite")));
    const QString counterSale = screen(app)->venda()->id();
    ASSERT_TRUE(app.tapNamed("centerButton"));
    ASSERT_TRUE(app.onRoute("PagamentoInicio"));
    ASSERT_NO_FATAL_FAILURE(typeCashPayment(app));
    ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr) << "o balcão não aceitou o pagamento offline";
    ASSERT_TRUE(app.tapNamed("centerButton"));
    QQuickItem *options = app.waitFor("fiscalOptionsModal");
    ASSERT_NE(options, nullptr);
    QQuickItem *print = withText(options, QStringLiteral("Imprimir"));
    ASSERT_NE(print, nullptr);
    app.tap(print);
    ASSERT_TRUE(app.onRoute("ConfirmacaoVendaPage"));
    const auto stored = app.connection()->selectFirst(
        QStringLiteral("SELECT tipo_venda, data_finalizacao FROM venda WHERE id = ?"), {counterSale});
    ASSERT_TRUE(stored.has_value()) << "a venda offline não está no app.db";
    EXPECT_EQ(stored->at(0).toText(), QStringLiteral("balcao"));
    EXPECT_FALSE(stored->at(1).toText().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return keptJobs(QStringLiteral("Bar")).size() > printedBefore; }, 20'000))
        << "o comprovante não foi impresso offline: " << [&] {
               QStringList rows;
               for (const auto &row : app.connection()->select(QStringLiteral("SELECT key, status, attempts FROM jobs")))
                   rows << row.at(0).toText() + u':' + row.at(1).toText() + u':' + row.at(2).toText();
               return rows.join(u' ').toStdString();
           }();
    const QString receipt = printed(keptJobs(QStringLiteral("Bar")).constLast());
    for (const QString &line : {QStringLiteral("BALCAO #"), QStringLiteral("PUDIM DE LEITE"), QStringLiteral("TROCO:")}) {
        EXPECT_TRUE(receipt.contains(line)) << line.toStdString() << "\n" << receipt.toStdString();
    }
    EXPECT_TRUE(test::runTask(app.databases().powerSyncDb()->hasPendingUploads()));

    // The session jobs come due while offline: the engine parks them without spending an attempt.
    app.connection()->execute(QStringLiteral("UPDATE jobs SET scheduled_at = created_at WHERE id IN (?, ?)"),
                              {QStringLiteral("terminal_checkin"), QStringLiteral("terminal_login")});
    test::runTask(TovraAppServices::jobEngine().tick());
    ASSERT_TRUE(test::waitUntil([&] {
        return sessionJob(app, QStringLiteral("terminal_checkin")).first == QLatin1String("waiting_network") &&
               sessionJob(app, QStringLiteral("terminal_login")).first == QLatin1String("waiting_network");
    }, 20'000));

    // The back office returns: online again after the debounce, the parked jobs run, the sale goes up once.
    const QDateTime returnedAt = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(backOffice.comeBack());
    ASSERT_TRUE(test::waitUntil([&] { return trace.last(trace.stableAt, true).has_value(); }, kNoticeLimitMs))
        << "o terminal não percebeu a volta";
    const qint64 back = *trace.last(trace.stableAt, true) - *trace.last(trace.rawAt, true);
    EXPECT_GE(back, ConnectivityService::onlineDebounce.count() - 5);
    EXPECT_LT(back, ConnectivityService::onlineDebounce.count() + 3000);
    ASSERT_TRUE(test::waitUntil([&] {
        return sessionJob(app, QStringLiteral("terminal_checkin")).second && sessionJob(app, QStringLiteral("terminal_login")).second;
    }, 30'000)) << "os trabalhos estacionados não voltaram a rodar";
    EXPECT_EQ(backOffice.logOf(QStringLiteral("POST /api/v1/operacao-pdv/terminais/checkin")).size(), checkinsBefore + 1);
    ASSERT_TRUE(test::waitUntil([&] { return !backOffice.row(QStringLiteral("venda"), counterSale).isEmpty(); }, 60'000))
        << "a venda offline não chegou ao back office";
    // The stale token costs one refused upload at most: the terminal fetches a new one at once and sends
    // again, instead of offering the old one at every retry until its stream reconnects.
    int refused = 0;
    QDateTime firstAccepted;
    QStringList syncCalls;
    for (const QJsonValue &value : backOffice.log()) {
        const QJsonObject entry = value.toObject();
        const QString route = entry.value(QStringLiteral("method")).toString() + u' ' + entry.value(QStringLiteral("path")).toString();
        const int status = entry.value(QStringLiteral("status")).toInt();
        if (route == QLatin1String("POST /api/v1/powersync/sync-updates") && status == 401) ++refused;
        if (route == QLatin1String("POST /api/v1/powersync/sync-updates") || route == QLatin1String("POST /api/v1/powersync/token")) {
            syncCalls << route.section(u'/', -1) + u' ' + QString::number(status);
        }
        const QDateTime at = QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        if (!firstAccepted.isValid() && route == QLatin1String("POST /api/v1/powersync/sync-updates") && status == 204 &&
            at >= returnedAt) {
            firstAccepted = at;
        }
    }
    EXPECT_LE(refused, 1) << syncCalls.join(u", ").toStdString();
    const qsizetype stale = syncCalls.indexOf(QStringLiteral("sync-updates 401"));
    if (stale >= 0) {
        // The next upload, right behind a new token, went through.
        qsizetype next = stale + 1;
        while (next < syncCalls.size() && !syncCalls[next].startsWith(QLatin1String("sync-updates"))) ++next;
        ASSERT_LT(next, syncCalls.size()) << syncCalls.join(u", ").toStdString();
        EXPECT_EQ(syncCalls[next], QStringLiteral("sync-updates 204")) << syncCalls.join(u", ").toStdString();
        EXPECT_EQ(syncCalls[next - 1], QStringLiteral("token 200")) << syncCalls.join(u", ").toStdString();
    }
    // The upload loop offers the waiting sale again every few seconds while the back office is away; how long
    // after the return the first one went through is kept with the results.
    ASSERT_TRUE(firstAccepted.isValid());
    RecordProperty("uploadAfterReturnMs", int(returnedAt.msecsTo(firstAccepted)));
    ASSERT_TRUE(test::waitUntil([&] { return !test::runTask(app.databases().powerSyncDb()->hasPendingUploads()); }, 30'000));
    EXPECT_EQ(uploadsOf(counterSale), 1);

    // "Meu Caixa" opens again.
    app.router().goNamed(QStringLiteral("HomePage"), {{QStringLiteral("fromLogin"), QStringLiteral("false")}}, {},
                         NavigationMode::Replace);
    ASSERT_NO_FATAL_FAILURE(openFromHome(app, QStringLiteral("Meu\nCaixa"), "MeuCaixa"));
    ASSERT_TRUE(app.onRoute("MeuCaixa"));
    QTest::qWait(500);
    EXPECT_EQ(app.find(QStringLiteral("semInternetMessage")), nullptr);
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

// The back office goes away and comes back: the download stream is asked for again within a second of the
// connectivity service seeing it return, as the parked jobs are, not at the end of a pause. The sync
// client's own pause between attempts is two minutes here, so only the return can bring it back in time.
TEST_F(OfflineRoad, downloadsComeBackWithinASecondOfTheConnectivityServiceSeeingTheBackOfficeReturn) {
    using namespace std::chrono_literals;
    machine.syncRetryDelay = 120s;
    AppInstance app(machine, backOffice, nullptr, AppInstance::Start::full);
    ASSERT_TRUE(app.booted());
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] { return app.count(QStringLiteral("produto")) >= 30; }, 60'000)) << "o seed não chegou";
    ASSERT_TRUE(test::waitUntil([&] { return app.databases().powerSyncDb()->status().value().connected; }, 60'000));

    Connectivity &net = TovraAppServices::connectivityService();
    std::optional<QDateTime> seenBack;
    const Subscription stable = net.stableOnline().changes().listen([&seenBack](const bool &online) {
        if (online) seenBack = QDateTime::currentDateTimeUtc();
    });
    ASSERT_TRUE(backOffice.goAway());
    ASSERT_TRUE(test::waitUntil([&] { return !net.stableOnline().value(); }, kNoticeLimitMs)) << "o terminal não percebeu a queda";
    // The stream was cut with the back office: it waits out its pause.
    ASSERT_TRUE(test::waitUntil([&] { return !app.databases().powerSyncDb()->status().value().connected; }, 30'000));
    ASSERT_TRUE(backOffice.comeBack());
    const QDateTime back = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(test::waitUntil([&] { return seenBack.has_value(); }, kNoticeLimitMs)) << "o terminal não percebeu a volta";

    const auto timeOf = [](const QJsonObject &entry) {
        return QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    };
    std::optional<QDateTime> streamAt;
    (void)test::waitUntil([&] {
        for (const QJsonObject &entry : backOffice.logOf(QStringLiteral("POST /sync/stream"))) {
            if (!streamAt && timeOf(entry) >= back) streamAt = timeOf(entry);
        }
        return streamAt.has_value();
    }, 5'000);
    QStringList seen;
    for (const QJsonValue &value : backOffice.log()) {
        const QJsonObject entry = value.toObject();
        if (timeOf(entry) < back) continue;
        seen << entry.value(QStringLiteral("time")).toString() + u' ' + entry.value(QStringLiteral("method")).toString() + u' '
                    + entry.value(QStringLiteral("path")).toString();
    }
    ASSERT_TRUE(streamAt.has_value()) << "o download não voltou; o serviço de conectividade viu a volta às "
                                      << seenBack->toString(Qt::ISODateWithMs).toStdString() << ":\n"
                                      << seen.join(u'\n').toStdString();
    std::printf("[volta] conectividade %s, download %s: %lld ms depois\n", qPrintable(seenBack->toString(Qt::ISODateWithMs)),
                qPrintable(streamAt->toString(Qt::ISODateWithMs)), qint64(seenBack->msecsTo(*streamAt)));
    EXPECT_LE(seenBack->msecsTo(*streamAt), 1'000) << seen.join(u'\n').toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return app.databases().powerSyncDb()->status().value().connected; }, 30'000));
}

// A terminal that logged in before starts again while the back office is away: with its session in the
// system's credential store it opens its home page and sells at the counter; the sale reaches the back
// office once it returns. Runs only in the private keyring session that its CTest entry starts.
TEST_F(OfflineRoad, aTerminalThatLoggedInBeforeStartsOfflineAndSellsAtTheCounter) {
    if (!test::insidePrivateKeyringSession()) GTEST_SKIP() << "roda só dentro de with_keyring.sh";
    machine.keyring = std::make_unique<KeychainSecureStorage>();
    {
        AppInstance first(machine, backOffice);
        ASSERT_TRUE(first.shown());
        ASSERT_TRUE(first.accessThroughOnboarding()) << backOffice.output().toStdString();
        ASSERT_TRUE(first.tapNamed("confirmButton")) << "sem as boas-vindas";
        ASSERT_TRUE(test::waitUntil([&] {
            return first.count(QStringLiteral("produto")) >= 30 && first.count(QStringLiteral("usuario_pdv")) >= 2 &&
                   first.count(QStringLiteral("impressora_terminal_map")) >= 2;
        }, 60'000)) << "o seed não chegou ao app.db";
        ASSERT_FALSE(static_cast<KeychainSecureStorage &>(*machine.keyring).memoryOnly())
            << "o cofre de credenciais da sessão não respondeu";
    }
    // The session is in the store only: nothing of it is left in the clear in the machine's data folder.
    const std::optional<QString> token = test::runTask(machine.keyring->read(QStringLiteral("ff_authToken")));
    ASSERT_TRUE(token.has_value() && !token->isEmpty());
    for (const QString &name : QDir(machine.path()).entryList(QDir::Files)) {
        QFile file(machine.path() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(token->toUtf8())) << name.toStdString();
        EXPECT_FALSE(bytes.contains(test::demoPassword.toUtf8())) << name.toStdString();
    }

    ASSERT_TRUE(backOffice.goAway());
    AppInstance app(machine, backOffice, nullptr, AppInstance::Start::full);
    ASSERT_TRUE(app.booted());
    ASSERT_TRUE(app.shown());
    EXPECT_FALSE(TovraAppServices::connectivityService().isOnline());
    ASSERT_TRUE(onHomePage(app)) << app.currentRoute().toStdString();
    ASSERT_NE(app.waitFor("tile_0"), nullptr);

    ASSERT_NO_FATAL_FAILURE(openFromHome(app, QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(app.onRoute("VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen(app) && screen(app)->hasVenda(); }, 20'000));
    ASSERT_NO_FATAL_FAILURE(launchBySearch(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite")));
    const QString sale = screen(app)->venda()->id();
    ASSERT_TRUE(app.tapNamed("centerButton"));
    ASSERT_TRUE(app.onRoute("PagamentoInicio"));
    ASSERT_NO_FATAL_FAILURE(typeCashPayment(app));
    ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr) << "o balcão não aceitou o pagamento offline";
    ASSERT_TRUE(app.tapNamed("centerButton"));
    QQuickItem *options = app.waitFor("fiscalOptionsModal");
    ASSERT_NE(options, nullptr);
    QQuickItem *noPrint = withText(options, QStringLiteral("Não Imprimir"));
    ASSERT_NE(noPrint, nullptr);
    app.tap(noPrint);
    ASSERT_TRUE(app.onRoute("ConfirmacaoVendaPage"));
    ASSERT_TRUE(app.connection()->selectFirst(QStringLiteral("SELECT 1 FROM venda WHERE id = ? AND data_finalizacao IS NOT NULL"),
                                              {sale}).has_value());

    ASSERT_TRUE(backOffice.comeBack());
    ASSERT_TRUE(test::waitUntil([&] { return !backOffice.row(QStringLiteral("venda"), sale).isEmpty(); }, kNoticeLimitMs + 60'000))
        << "a venda offline não chegou ao back office";
    ASSERT_TRUE(test::waitUntil([&] { return !test::runTask(app.databases().powerSyncDb()->hasPendingUploads()); }, 30'000));
    EXPECT_EQ(uploadsOf(sale), 1);
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
    for (const QString &key : {QStringLiteral("ff_authToken"), QStringLiteral("ff_username"), QStringLiteral("ff_password")}) {
        test::runTask(machine.keyring->remove(key));
    }
}

} // namespace
} // namespace pdv::offline_road_e2e_test
