// The complement and user forms end to end: the seed synced from the loopback back office into a real app.db,
// each list and its form shown by the real router in a real window, a record created from "Novo" and then
// edited from its row, every write recorded by the back office (a PIN only masked), and each record brought
// back by the sync into the list opened with hasNewItem.
#include "app_kit/app_router.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_complementos_model.h"
#include "pages/cadastros/cadastrar/usuarios/cadastro_usuarios_model.h"
#include "shared/http/network_http_client.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// From the seed: the manager, who may edit the menu and the users, and the waiter's profile.
const QString kGerenteFormsSeed = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kPerfilGarcomSeed = QStringLiteral("d106098c-385d-58ff-a3bc-4a8fe668955a");

class CadastroFormsEndToEnd : public test::ScreenEndToEnd {
protected:
    void SetUp() override {
        installPersistedAppState(&sessao);
        test::ScreenEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ui.window->resize(1366, 1400);
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sessao.token = session.token;
        sync = std::make_unique<test::SyncTerminal>(backOffice, session);
        sync->connect();
        ASSERT_TRUE(test::waitUntil([&] {
            return sync->count(QStringLiteral("usuario_pdv")) >= 2 && sync->count(QStringLiteral("perfil_pdv")) >= 2 &&
                   sync->count(QStringLiteral("complemento_produto")) >= 1;
        })) << "o seed não chegou ao app.db";
        usuarios = std::make_unique<DbUsuarioPdvReader>(sync->databases());
        services = std::make_unique<ScreenServices>(ScreenServices{
            .clock = clock,
            .scheduler = scheduler,
            .notifier = notifier,
            .prompter = prompter,
            .usuarios = *usuarios,
            .databases = sync->databases(),
            .checkInternet = [] { return true; },
            .authToken = [token = session.token] { return token; },
            .backOfficeUrl = backOffice.url(QStringLiteral("/api/v1")),
            .complementos = [this]() -> ComplementoProdutoGroup & { return complementos; },
            .usuariosPdv = [this]() -> UsuarioPdvGroup & { return usuariosPdv; }});
        router->setScreenServices(services.get());
        const std::optional<UsuarioPdvEntity> gerente = test::runTask(usuarios->findById(kGerenteFormsSeed));
        ASSERT_TRUE(gerente.has_value());
        gerenteParam = *usuarioParam(gerente->toStruct());
    }
    void TearDown() override {
        router.reset();
        installPersistedAppState(nullptr);
        test::ScreenEndToEnd::TearDown();
    }

    QStringList complementosShown() const {
        auto *model = qobject_cast<CadastroComplementosModel *>(router->currentPageModel());
        QStringList out;
        if (!model) return out;
        for (const ComplementoEntityStruct &c : model->complementos()) out << c.nome();
        return out;
    }
    QStringList usuariosShown() const {
        auto *model = qobject_cast<CadastroUsuariosModel *>(router->currentPageModel());
        QStringList out;
        if (!model) return out;
        for (const UsuarioPdvEntityStruct &u : model->usuarios()) out << u.nome();
        return out;
    }
    bool naRota(const char *name) const {
        return QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String(name); }, 10000);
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
    static QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }
    QString idOf(const QString &table, const QString &nome) const {
        for (const QJsonValue &value : backOffice.rows(table)) {
            if (value.toObject().value(QStringLiteral("nome")).toString() == nome) {
                return value.toObject().value(QStringLiteral("id")).toString();
            }
        }
        return {};
    }

    test::SeedSession sessao;
    test::BackOfficeSession session;
    std::unique_ptr<test::SyncTerminal> sync;
    std::unique_ptr<DbUsuarioPdvReader> usuarios;
    QString gerenteParam;
    // The registry calls drop empty values on the way, as the app's chain does.
    ApiManager manager{std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>())};
    ApiCallChainPtr chain =
        std::make_shared<const ApiCallChain>(manager, ApiInterceptors{std::make_shared<RemoveNullishBodyFields>()});
    ComplementoProdutoGroup complementos{chain};
    UsuarioPdvGroup usuariosPdv{chain};
    Notifier notifier{ui.host.engine(), appRouter, scheduler};
    QmlPasswordPrompter prompter{ui.host.engine(), appRouter};
    std::unique_ptr<ScreenServices> services;
};

TEST_F(CadastroFormsEndToEnd, aComplementCreatedAndEditedFromItsListComesBackThroughTheSync) {
    router->goNamed(QStringLiteral("CadastroComplementos"), {{QStringLiteral("usuarioPdv"), gerenteParam}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !complementosShown().isEmpty(); }, 5000));

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastroNovoComplemento"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cadastrar Novo Complemento"));
    ui.typeInto("nomeField", QStringLiteral("Catupiry"));
    ui.tapNamed("statusSwitch");
    ui.tapNamed("modificaValorSwitch");
    ASSERT_NE(ui.waitFor("valorField"), nullptr);
    ui.typeInto("valorField", QStringLiteral("450"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("valorField") == QStringLiteral("4.50"); }, 3000));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroComplementos"));
    settle();

    const QJsonObject post = unicaEscrita(QStringLiteral("POST /api/v1/cardapio/complementos-produto"));
    EXPECT_EQ(post.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Catupiry","valor":4.5,"ativo":true,"tipoImpactoPreco":"aumenta"})"))
        << QJsonDocument(post).toJson().toStdString();
    EXPECT_EQ(post.value(QStringLiteral("status")).toInt(), 201);
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("complemento_produto"), QStringLiteral("nome = 'Catupiry'")) == 1;
    })) << "o complemento não voltou pelo sync";
    ASSERT_TRUE(mostra([this] { return complementosShown(); }, QStringLiteral("Catupiry")))
        << complementosShown().join(u',').toStdString();

    // Its edit: the stored value as stored, a description added and the impact turned to a decrease.
    const QByteArray row = "complementoRow" + QByteArray::number(complementosShown().indexOf(QStringLiteral("Catupiry")));
    ui.tapNamed(row.constData());
    ASSERT_TRUE(naRota("CadastroNovoComplemento"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Complemento"));
    ASSERT_NE(ui.waitFor("valorField"), nullptr);
    EXPECT_EQ(ui.textOf("valorField"), QStringLiteral("4.5"));
    ui.tapNamed("impactoBotao");
    ui.typeInto("descricaoField", QStringLiteral("Cremoso"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroComplementos"));
    const QString id = idOf(QStringLiteral("complemento_produto"), QStringLiteral("Catupiry"));
    ASSERT_FALSE(id.isEmpty());
    const QJsonObject patch = unicaEscrita(QStringLiteral("PATCH /api/v1/cardapio/complementos-produto/") + id);
    EXPECT_EQ(patch.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Catupiry","descricao":"Cremoso","valor":4.5,"ativo":true,"tipoImpactoPreco":"diminui"})"))
        << QJsonDocument(patch).toJson().toStdString();
    EXPECT_EQ(patch.value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("complemento_produto"),
                           QStringLiteral("nome = 'Catupiry' AND tipo_impacto_preco = 'diminui' AND "
                                          "descricao = 'Cremoso'")) == 1;
    })) << "a edição não voltou pelo sync";
    settle();
}

TEST_F(CadastroFormsEndToEnd, aUserCreatedAndEditedFromItsListComesBackThroughTheSyncWithItsPinNeverLogged) {
    router->goNamed(QStringLiteral("CadastroUsuarios"), {{QStringLiteral("usuarioPdv"), gerenteParam}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return usuariosShown().size() >= 2; }, 5000)) << usuariosShown().size();

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoUsuario"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cadastrar Novo Usuário"));
    ui.typeInto("nomeField", QStringLiteral("carla"));
    ui.typeInto("numeroField", QStringLiteral("11912345678"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.find(QStringLiteral("perfilDropDown"))->property("options").toStringList().contains(kPerfilGarcomSeed);
    }, 5000));
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.find(QStringLiteral("perfilDropDown")), "select",
                                          Q_ARG(QString, kPerfilGarcomSeed)));
    ui.typeInto("senhaField", QStringLiteral("2468"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroUsuarios"));
    settle();

    const QJsonObject post = unicaEscrita(QStringLiteral("POST /api/v1/pessoas/usuarios-pdv"));
    EXPECT_EQ(post.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Carla","ativo":true,"password":"***","perfilPdvId":"d106098c-385d-58ff-a3bc-4a8fe668955a",
                       "telefone":"(11) 9 1234-5678"})"))
        << QJsonDocument(post).toJson().toStdString();
    EXPECT_EQ(post.value(QStringLiteral("status")).toInt(), 201);
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("usuario_pdv"), QStringLiteral("nome = 'Carla'")) == 1;
    })) << "o usuário não voltou pelo sync";
    ASSERT_TRUE(mostra([this] { return usuariosShown(); }, QStringLiteral("Carla")))
        << usuariosShown().join(u',').toStdString();

    // Its edit: switched off with the PIN left empty, so the stored one stays.
    const QByteArray row = "usuarioRow" + QByteArray::number(usuariosShown().indexOf(QStringLiteral("Carla")));
    ui.tapNamed(row.constData());
    ASSERT_TRUE(naRota("CadastrarNovoUsuario"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Usuário"));
    EXPECT_EQ(ui.textOf("nomeCabecalho"), QStringLiteral("Carla"));
    ui.tapNamed("statusSwitch");
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroUsuarios"));
    const QString id = idOf(QStringLiteral("usuario_pdv"), QStringLiteral("Carla"));
    ASSERT_FALSE(id.isEmpty());
    const QJsonObject patch = unicaEscrita(QStringLiteral("PATCH /api/v1/pessoas/usuarios-pdv/") + id);
    EXPECT_EQ(patch.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Carla","ativo":false,"perfilPdvId":"d106098c-385d-58ff-a3bc-4a8fe668955a",
                       "telefone":"(11) 9 1234-5678"})"))
        << QJsonDocument(patch).toJson().toStdString();
    EXPECT_EQ(patch.value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("usuario_pdv"), QStringLiteral("nome = 'Carla' AND ativo = 0")) == 1;
    })) << "a edição não voltou pelo sync";
    // The back office kept the PIN; its log never shows it.
    EXPECT_EQ(backOffice.row(QStringLiteral("usuario_pdv"), id).value(QStringLiteral("password")).toString(),
              QStringLiteral("2468"));
    EXPECT_FALSE(QJsonDocument(backOffice.log()).toJson().contains("2468"));
    settle();
}

} // namespace
} // namespace pdv
