// The client form in a window: reached through its route, typed into through its masks, the state and city
// chosen from the locality lists, saved back to the list; and opened over a dialog in return mode.
#include "app_kit/app_router.h"
#include "app_kit/nav/stack_router.h"
#include "pages/cadastros/cadastrar/clientes/cadastrar_novo_cliente_model.h"
#include "pages/cadastros/cadastrar/clientes/cadastrar_novo_cliente_opener.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/ui_window.h"
#include "unit/pages/cadastros/grupo_complementos_fixture.h"

#include <QQmlComponent>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pdv {
namespace {

using test::FakeHttpServer;

class CadastrarNovoClientePage : public test::GrupoComplementosScreens {
public:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 2000);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        for (const char *file : {"CadastrarNovoClienteWidget.qml", "CadastrarNovoClienteDialog.qml"}) {
            QQmlComponent page(&ui.host.engine(),
                               QUrl(QStringLiteral("qrc:/Pdv/pages/cadastros/cadastrar/clientes/") + QLatin1String(file)));
            ASSERT_FALSE(page.isError()) << page.errorString().toStdString();
        }
        ibge.handler = [](const FakeHttpServer::Request &request) -> FakeHttpServer::Reply {
            if (request.path.endsWith(QStringLiteral("/estados"))) {
                return {200, R"([{"id":35,"sigla":"SP","nome":"São Paulo"},{"id":33,"sigla":"RJ","nome":"Rio de Janeiro"}])"};
            }
            if (request.path.contains(QStringLiteral("/SP/"))) return {200, R"([{"nome":"Campinas"},{"nome":"Santos"}])"};
            return {404};
        };
        server.handler = [](const FakeHttpServer::Request &) -> FakeHttpServer::Reply {
            return {201, R"({"id":"cl-novo"})"};
        };
        services.clientes = [this]() -> ClientesGroup & { return clientes; };
        services.localidades = [this]() -> ApiManager & { return manager.manager; };
        services.localidadesUrl = ibge.url(QStringLiteral("/ibge")).toString();
        services.dialogs = &dialogs;
        router->setScreenServices(&services);
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
        appRouter.init(router.get());
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    void settle() const {
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 3000);
        test::drainEvents();
    }
    QString text(const char *name) const { return ui.textOf(name); }

    /// Opens the named drop-down and taps its option, as the operator does.
    void escolher(const char *dropDown, const QString &opcao) {
        ui.tapNamed(dropDown);
        QQuickItem *item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (item = opcaoVisivel(opcao)) != nullptr; }, 3000));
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
    static nlohmann::json bodyOf(const FakeHttpServer::Request &request) {
        return nlohmann::json::parse(request.body.toStdString());
    }

    test::UiWindow ui;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
    std::unique_ptr<StackRouter> router = createRouter();
    AppRouter appRouter;
    test::IgnoringReporter reporter;
    DialogHost dialogs{ui.host.engine(), appRouter, reporter};
    FakeHttpServer ibge;
    ClientesGroup clientes{chain};
};

TEST_F(CadastrarNovoClientePage, aNewClientIsTypedThroughItsMasksPlacedAndSavedBackToTheList) {
    router->goNamed(QStringLiteral("CadastrarNovoCliente"),
                    {{QStringLiteral("isEditing"), QStringLiteral("false")},
                     {QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}});
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoCliente"));
    EXPECT_EQ(text("formTitulo"), QStringLiteral("Cadastrar Novo Cliente"));
    EXPECT_EQ(text("nomeCabecalho"), QStringLiteral("Nome do Cliente"));
    EXPECT_EQ(ui.find(QStringLiteral("avatarIcone"))->property("color").value<QColor>(), QColor(0x57, 0x63, 0x6C));
    EXPECT_EQ(ui.find(QStringLiteral("enderecoSecao")), nullptr);

    ui.typeInto("nomeField", QStringLiteral("jose"));
    EXPECT_EQ(text("nomeCabecalho"), QStringLiteral("Jose"));
    EXPECT_EQ(ui.find(QStringLiteral("avatarIcone"))->property("color").value<QColor>(), QColor(0x14, 0xAE, 0x5C));
    ui.typeInto("cpfField", QStringLiteral("123456789012"));
    ui.typeInto("telefoneField", QStringLiteral("11987654321"));
    ASSERT_NE(ui.find(QStringLiteral("cpfFieldLimpar")), nullptr);

    ui.tapNamed("enderecoCheck");
    ASSERT_NE(ui.waitFor("enderecoSecao"), nullptr);
    ui.typeInto("cepField", QStringLiteral("abc123456789"));
    ui.typeInto("ruaField", QStringLiteral("rua das flores"));
    ASSERT_NE(ui.waitFor("estadoDropDown"), nullptr);
    escolher("estadoDropDown", QStringLiteral("SP"));
    ASSERT_NE(ui.waitFor("cidadeDropDown"), nullptr);
    escolher("cidadeDropDown", QStringLiteral("Santos"));

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("CadastroClientes"); }, 5000));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(bodyOf(server.requests[0]), nlohmann::json::parse(R"({"nome":"Jose","cpf":"123.456.789-01",
        "telefone":"(11) 9 8765-4321","endereco":{"cep":"12345-678","rua":"Rua das flores","estado":"SP",
        "cidade":"Santos"}})"));
    settle();
}

TEST_F(CadastrarNovoClientePage, overADialogTheFormHandsTheSavedClientBack) {
    settle();
    const QString antes = router->currentRouteName();
    auto opened = abrirCadastroClienteRetorno(*router, services, std::nullopt);
    ASSERT_NE(ui.waitFor("cadastrarNovoClientePage"), nullptr);
    ui.typeInto("nomeField", QStringLiteral("ana"));
    ui.tapNamed("salvarButton");
    const std::optional<ClienteEntityStruct> cliente = test::runTask(std::move(opened));
    ASSERT_TRUE(cliente.has_value());
    EXPECT_EQ(cliente->id(), QStringLiteral("cl-novo"));
    EXPECT_EQ(cliente->nome(), QStringLiteral("Ana"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("cadastrarNovoClientePage")) == nullptr; }, 3000));
    // The page under the dialog is where it was.
    EXPECT_EQ(router->currentRouteName(), antes);

    auto deixado = abrirCadastroClienteRetorno(*router, services, std::nullopt);
    ASSERT_NE(ui.waitFor("cadastrarNovoClientePage"), nullptr);
    ui.tapNamed("voltarButton");
    EXPECT_FALSE(test::runTask(std::move(deixado)).has_value());
    EXPECT_EQ(server.requests.size(), 1u);
}

} // namespace
} // namespace pdv
