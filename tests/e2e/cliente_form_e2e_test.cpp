// The client form end to end: the seed synced from the loopback back office into a real app.db, the client
// list and the form shown by the real router in a real window, the manager's password typed in the real
// modal, the masks typed into, the state and city taken from the locality routes, a client created and then
// edited, both writes recorded by the back office and the client brought back by the sync; and the form over
// a dialog handing the created client to whoever asked.
#include "app_kit/app_router.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/nav/stack_router.h"
#include "app_kit/qml_action.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/sync_terminal.h"
#include "pages/cadastros/cadastrar/clientes/cadastrar_novo_cliente_model.h"
#include "pages/cadastros/cadastrar/clientes/cadastrar_novo_cliente_opener.h"
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"
#include "shared/http/network_http_client.h"
#include "support/wait_until.h"
#include "ui/dialogs/dialog_host.h"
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

// From the seed: the waiter may not open the clients; the manager's PIN may.
const QString kGarcomClienteForm = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");

class FalhasDoCadastroDeCliente final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { failures << message; }
    QStringList failures;
};

class ClienteFormEndToEnd : public test::ScreenEndToEnd {
protected:
    void SetUp() override {
        test::ScreenEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The whole form fits: the taps land on what is shown.
        ui.window->resize(1366, 1700);
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        sync = std::make_unique<test::SyncTerminal>(backOffice, session);
        sync->connect();
        ASSERT_TRUE(test::waitUntil([&] {
            return sync->count(QStringLiteral("usuario_pdv")) >= 2 && sync->count(QStringLiteral("perfil_pdv")) >= 2 &&
                   sync->count(QStringLiteral("cliente")) >= 1;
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
            .clientes = [this]() -> ClientesGroup & { return clientes; },
            .localidades = [this]() -> ApiManager & { return manager; },
            .localidadesUrl = backOffice.url(QStringLiteral("/localidades")),
            .dialogs = &dialogs});
        router->setScreenServices(services.get());
    }

    QStringList clientesShown() const {
        auto *model = qobject_cast<CadastroClientesModel *>(router->currentPageModel());
        QStringList out;
        if (!model) return out;
        for (const ClienteEntityStruct &c : model->clientes()) out << c.nome();
        return out;
    }
    /// Opens the named drop-down and taps its option.
    void escolher(const char *dropDown, const QString &opcao) {
        ui.tapNamed(dropDown);
        QQuickItem *item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (item = opcaoVisivel(opcao)) != nullptr; }, 5000)) << dropDown;
        QTest::qWait(200);
        ui.tap(item);
        test::drainEvents();
    }
    QQuickItem *opcaoVisivel(const QString &opcao) const {
        QQuickItem *root = ui.window->contentItem();
        while (root->parentItem()) root = root->parentItem();
        return opcaoEm(root, opcao);
    }
    // Walked through the visual tree: a list's rows are not the QObject children of the window's items, so
    // findChildren never reaches the open menu's options.
    static QQuickItem *opcaoEm(QQuickItem *item, const QString &opcao) {
        if (!item->isVisible()) return nullptr;
        if (item->width() > 0 && item->property("modelData").toString() == opcao) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = opcaoEm(child, opcao)) return found;
        }
        return nullptr;
    }
    bool naRota(const char *name, int ms = 10000) const {
        return QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String(name); }, ms);
    }
    static QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

    test::BackOfficeSession session;
    std::unique_ptr<test::SyncTerminal> sync;
    std::unique_ptr<DbUsuarioPdvReader> usuarios;
    // The registry calls drop empty values on the way, as the app's chain does; the locality calls go
    // straight to the request maker.
    ApiManager manager{std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>())};
    ClientesGroup clientes{
        std::make_shared<const ApiCallChain>(manager, ApiInterceptors{std::make_shared<RemoveNullishBodyFields>()})};
    Notifier notifier{ui.host.engine(), appRouter, scheduler};
    QmlPasswordPrompter prompter{ui.host.engine(), appRouter};
    FalhasDoCadastroDeCliente reporter;
    DialogHost dialogs{ui.host.engine(), appRouter, reporter};
    std::unique_ptr<ScreenServices> services;
};

TEST_F(ClienteFormEndToEnd, aClientCreatedFromTheListWithItsAddressThenEditedComesBackThroughTheSync) {
    const std::optional<UsuarioPdvEntity> garcom = test::runTask(usuarios->findById(kGarcomClienteForm));
    ASSERT_TRUE(garcom.has_value());
    router->goNamed(QStringLiteral("CadastroClientes"),
                    {{QStringLiteral("usuarioPdv"), *usuarioParam(garcom->toStruct())}});
    settle();
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 5000)) << clientesShown().size();

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoCliente"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cadastrar Novo Cliente"));
    ui.typeInto("nomeField", QStringLiteral("joana lima"));
    EXPECT_EQ(ui.textOf("nomeCabecalho"), QStringLiteral("Joana lima"));
    ui.typeInto("cpfField", QStringLiteral("52998224725"));
    ui.typeInto("telefoneField", QStringLiteral("11987654321"));
    ui.tapNamed("enderecoCheck");
    ASSERT_NE(ui.waitFor("enderecoSecao"), nullptr);
    ui.typeInto("cepField", QStringLiteral("13015000"));
    ui.typeInto("ruaField", QStringLiteral("rua barão de jaguara"));
    ui.typeInto("numeroField", QStringLiteral("1000"));
    ASSERT_NE(ui.waitFor("estadoDropDown"), nullptr);
    escolher("estadoDropDown", QStringLiteral("SP"));
    ASSERT_NE(ui.waitFor("cidadeDropDown"), nullptr);
    escolher("cidadeDropDown", QStringLiteral("Campinas"));
    EXPECT_EQ(backOffice.logOf(QStringLiteral("GET /localidades/api/v1/localidades/estados")).size(), 1);
    EXPECT_EQ(backOffice.logOf(QStringLiteral("GET /localidades/api/v1/localidades/estados/SP/municipios")).size(), 1);

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroClientes"));
    settle();
    const QList<QJsonObject> posts = backOffice.logOf(QStringLiteral("POST /api/v1/pessoas/clientes"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Joana lima","cpf":"529.982.247-25","telefone":"(11) 9 8765-4321",
                       "endereco":{"rua":"Rua barão de jaguara","cep":"13015-000","numero":"1000",
                                   "cidade":"Campinas","estado":"SP"}})"))
        << QJsonDocument(posts[0]).toJson().toStdString();
    EXPECT_EQ(posts[0].value(QStringLiteral("status")).toInt(), 201);
    EXPECT_EQ(posts[0].value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
              QStringLiteral("Bearer ***"));

    // The sync brings the client into app.db; the list opened with hasNewItem loads again a second later,
    // and a pull covers a sync slower than that.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("cliente"), QStringLiteral("nome = 'Joana lima'")) == 1;
    })) << "o cliente não voltou pelo sync";
    if (!QTest::qWaitFor([&] { return clientesShown().contains(QStringLiteral("Joana lima")); }, 2000)) {
        QMetaObject::invokeMethod(router->currentPageModel(), "atualizar");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().contains(QStringLiteral("Joana lima")); }, 5000))
        << clientesShown().join(u',').toStdString();

    // Its edit: the stored values as stored, the e-mail added, the update with its id and ativo.
    const auto linha = clientesShown().indexOf(QStringLiteral("Joana lima"));
    const QByteArray row = "clienteRow" + QByteArray::number(linha);
    ui.tapNamed(row.constData());
    ASSERT_TRUE(naRota("CadastrarNovoCliente"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Cliente"));
    EXPECT_EQ(ui.textOf("nomeCabecalho"), QStringLiteral("Joana lima"));
    ASSERT_NE(ui.waitFor("enderecoSecao"), nullptr);
    ui.typeInto("emailField", QStringLiteral("joana@exemplo.com"));
    // Opened online with a stored state, the form asks for that state's cities at once.
    const QString municipios = QStringLiteral("GET /localidades/api/v1/localidades/estados/SP/municipios");
    ASSERT_TRUE(QTest::qWaitFor([&] { return backOffice.logOf(municipios).size() == 2; }, 5000));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroClientes"));
    QList<QJsonObject> patches;
    for (const QJsonValue &value : backOffice.rows(QStringLiteral("cliente"))) {
        const QJsonObject cliente = value.toObject();
        if (cliente.value(QStringLiteral("nome")).toString() != QStringLiteral("Joana lima")) continue;
        patches = backOffice.logOf(QStringLiteral("PATCH /api/v1/pessoas/clientes/") +
                                   cliente.value(QStringLiteral("id")).toString());
    }
    ASSERT_EQ(patches.size(), 1);
    const QJsonObject corpo = patches[0].value(QStringLiteral("body")).toObject();
    EXPECT_EQ(corpo.value(QStringLiteral("email")).toString(), QStringLiteral("joana@exemplo.com"));
    EXPECT_EQ(corpo.value(QStringLiteral("ativo")).toBool(), true);
    EXPECT_EQ(corpo.value(QStringLiteral("endereco")).toObject().value(QStringLiteral("estado")).toString(),
              QStringLiteral("SP"));
    EXPECT_EQ(patches[0].value(QStringLiteral("status")).toInt(), 200);
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("cliente"),
                           QStringLiteral("nome = 'Joana lima' AND email = 'joana@exemplo.com'")) == 1;
    })) << "a edição não voltou pelo sync";
}

TEST_F(ClienteFormEndToEnd, overADialogTheFormHandsTheCreatedClientToWhoAsked) {
    auto opened = abrirCadastroClienteRetorno(*router, *services, std::nullopt);
    ASSERT_NE(ui.waitFor("cadastrarNovoClientePage"), nullptr);
    settle();
    ui.typeInto("nomeField", QStringLiteral("pedro"));
    ui.typeInto("telefoneField", QStringLiteral("21912345678"));
    ui.tapNamed("salvarButton");
    const std::optional<ClienteEntityStruct> cliente = test::runTask(std::move(opened));
    ASSERT_TRUE(cliente.has_value());
    EXPECT_EQ(cliente->nome(), QStringLiteral("Pedro"));
    EXPECT_EQ(cliente->telefone(), QStringLiteral("(21) 9 1234-5678"));
    EXPECT_TRUE(cliente->ativo());
    ASSERT_FALSE(cliente->id().isEmpty());
    // The id handed back is the back office's own.
    EXPECT_EQ(backOffice.row(QStringLiteral("cliente"), cliente->id()).value(QStringLiteral("nome")).toString(),
              QStringLiteral("Pedro"));
    EXPECT_EQ(backOffice.logOf(QStringLiteral("POST /api/v1/pessoas/clientes")).size(), 1);
}

} // namespace
} // namespace pdv
