#pragma once

// What an end-to-end check of a registration screen starts from: the screen check's window and back office,
// the session logged into the seed's company, the seed synced into a real app.db, and the terminal's
// services over it, its registry calls dropping empty values on the way as the app's chain does. Then the
// helpers the registration checks read the back office's log and the shown lists with.

#include "app_kit/nav/screen_services.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/app_info_headers_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "backend/schema/util/param_serialization.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/network_http_client.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace pdv::test {

inline QCoro::Task<AppInfo> appInfoDoCadastro() { co_return AppInfo{QStringLiteral("1.0.0"), QStringLiteral("1")}; }
inline QCoro::Task<DeviceInfo> deviceInfoDoCadastro() { co_return DeviceInfo{QStringLiteral("CAIXA-TESTE"), PlataformOptions::Windows}; }

class CadastroEndToEnd : public ScreenEndToEnd {
protected:
    /// At least that many rows of a table in app.db.
    struct Minimo {
        const char *tabela;
        qint64 linhas;
    };

    // The registries are read for the logged-in company, as in the app after its login.
    void SetUp() override {
        installPersistedAppState(&sessao);
        ScreenEndToEnd::SetUp();
    }
    void TearDown() override {
        router.reset();
        installPersistedAppState(nullptr);
        ScreenEndToEnd::TearDown();
    }

    /// Logs in and syncs app.db until it holds the seed's users and profiles and what the check names.
    /// Called inside ASSERT_NO_FATAL_FAILURE.
    void conectar(std::initializer_list<Minimo> seed) {
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        sync = std::make_unique<SyncTerminal>(backOffice, session);
        sync->connect();
        const std::vector<Minimo> minimos(seed);
        ASSERT_TRUE(waitUntil([&] {
            if (sync->count(QStringLiteral("usuario_pdv")) < 2 || sync->count(QStringLiteral("perfil_pdv")) < 2) return false;
            for (const Minimo &m : minimos) {
                if (sync->count(QString::fromLatin1(m.tabela)) < m.linhas) return false;
            }
            return true;
        })) << "o seed não chegou ao app.db";
        usuarios = std::make_unique<DbUsuarioPdvReader>(sync->databases());
    }
    /// Hands the router the terminal's services over that app.db, with the registry calls the check wires
    /// in; the screens' waits run on that scheduler.
    void servir(const std::function<void(ScreenServices &)> &completar = {}, Scheduler *espera = nullptr) {
        services = std::make_unique<ScreenServices>(ScreenServices{
            .clock = clock,
            .scheduler = espera ? *espera : static_cast<Scheduler &>(scheduler),
            .notifier = notifier,
            .prompter = prompter,
            .usuarios = *usuarios,
            .databases = sync->databases(),
            .checkInternet = [] { return true; },
            .authToken = [token = session.token] { return token; },
            .backOfficeUrl = backOffice.url(QStringLiteral("/api/v1"))});
        if (completar) completar(*services);
        router->setScreenServices(services.get());
    }

    /// A seed user as a route's parameter; none when app.db doesn't hold it.
    std::optional<QString> usuarioDoSeed(const QString &id) const {
        const std::optional<UsuarioPdvEntity> usuario = runTask(usuarios->findById(id));
        if (!usuario) return std::nullopt;
        return usuarioParam(usuario->toStruct());
    }
    bool naRota(const char *name, int ms = 10000) const {
        return QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String(name); }, ms);
    }
    /// The names on the shown list's rows, read from its model; empty while another page shows.
    template <class Model, class Itens>
    QStringList nomesNaLista(Itens (Model::*itens)() const) const {
        auto *model = qobject_cast<Model *>(router->currentPageModel());
        QStringList out;
        if (!model) return out;
        for (const auto &item : (model->*itens)()) {
            // A product is read by its member; the other records by their getter.
            if constexpr (requires { item.nome(); }) out << item.nome(); else out << item.nome;
        }
        return out;
    }
    /// The list opened after a save loads again a second later; a pull covers a sync slower than that.
    bool mostra(const std::function<QStringList()> &shown, const QString &nome) {
        if (!QTest::qWaitFor([&] { return shown().contains(nome); }, 2000)) {
            QMetaObject::invokeMethod(router->currentPageModel(), "atualizar");
        }
        return QTest::qWaitFor([&] { return shown().contains(nome); }, 5000);
    }

    /// The one write of that method and path, as the back office logged it.
    QJsonObject unicaEscrita(const QString &route) const {
        const QList<QJsonObject> calls = backOffice.logOf(route);
        EXPECT_EQ(calls.size(), 1) << route.toStdString();
        return calls.isEmpty() ? QJsonObject() : calls[0];
    }
    /// The back office's writes under that path, in order: every method but GET, or only the one named.
    QList<QJsonObject> escritas(const QString &prefixo, const QString &metodo = {}) const {
        QList<QJsonObject> out;
        for (const QJsonValue &entry : backOffice.log()) {
            const QJsonObject call = entry.toObject();
            const QString method = call.value(QStringLiteral("method")).toString();
            if (!call.value(QStringLiteral("path")).toString().startsWith(prefixo)) continue;
            if (metodo.isEmpty() ? method == QLatin1String("GET") : method != metodo) continue;
            out << call;
        }
        return out;
    }
    /// The id the back office gave the row of that name.
    QString idOf(const QString &table, const QString &nome) const {
        for (const QJsonValue &value : backOffice.rows(table)) {
            if (value.toObject().value(QStringLiteral("nome")).toString() == nome) {
                return value.toObject().value(QStringLiteral("id")).toString();
            }
        }
        return {};
    }
    static QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

    /// With PDV_SCREENS_DIR set, the window as it is now at 1366×768 and at 1920×1080, saved there as
    /// "<size>-<nome>.png" for a person to look at; the window's own size comes back after.
    void fotografa(const QString &nome) {
        const QString pasta = qEnvironmentVariable("PDV_SCREENS_DIR");
        if (pasta.isEmpty()) return;
        const QSize antes = ui.window->size();
        for (const QSize tamanho : {QSize(1366, 768), QSize(1920, 1080)}) {
            ui.window->resize(tamanho);
            QTest::qWait(400);
            ui.window->grabWindow().save(
                pasta + QStringLiteral("/%1x%2-").arg(tamanho.width()).arg(tamanho.height()) + nome + QStringLiteral(".png"));
        }
        ui.window->resize(antes);
        QTest::qWait(200);
    }

    SeedSession sessao;
    BackOfficeSession session;
    std::unique_ptr<SyncTerminal> sync;
    std::unique_ptr<DbUsuarioPdvReader> usuarios;
    ApiManager manager{std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>())};
    // The registry calls' chain as the app builds it, less the re-login: the seeded token never expires.
    AppInfoHeadersProvider cabecalhos{&appInfoDoCadastro, &deviceInfoDoCadastro};
    ApiCallChainPtr chain = std::make_shared<const ApiCallChain>(
        manager, ApiInterceptors{std::make_shared<AppInfoHeadersInterceptor>([this]() -> AppInfoHeadersProvider & { return cabecalhos; }),
                                 std::make_shared<RemoveNullishBodyFields>()});
    Notifier notifier{ui.host.engine(), appRouter, scheduler};
    QmlPasswordPrompter prompter{ui.host.engine(), appRouter};
    std::unique_ptr<ScreenServices> services;
};

} // namespace pdv::test
