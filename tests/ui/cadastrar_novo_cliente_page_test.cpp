// The client form in a window: reached through its route, typed into through its masks, the state and city
// chosen from the locality lists, saved back to the list; and opened over a dialog in return mode.
#include "app_kit/app_router.h"
#include "app_kit/nav/stack_router.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_model.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_opener.h"
#include "ui/cadastro_pages_window.h"
#include "ui/dialogs/dialog_host.h"
#include "unit/pages/cadastros/grupo_complementos_fixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pdv {
namespace {

using test::FakeHttpServer;

// Drives the client form against two fake servers: `ibge` answers the state and city lookups,
// while the inherited `server` takes the saves. SetUp scripts both and fills `services` before the
// pages are shown, then ties `appRouter` to the router. One test reaches the form by its route and
// checks the posted body; the other opens it through a call that yields the saved client, or
// nothing when the form is left.
class CadastrarNovoClientePage : public test::CadastroPagesWindow<test::GrupoComplementosScreens> {
public:
    void SetUp() override {
        // Only SP has cities here: a city request for RJ falls through to the 404, so a test that
        // picks RJ gets no city list.
        ibge.handler = [](const FakeHttpServer::Request &request) -> FakeHttpServer::Reply {
            if (request.path.endsWith(QStringLiteral("/estados"))) {
                return {200, R"([{"id":35,"sigla":"SP","nome":"São Paulo"},{"id":33,"sigla":"RJ","nome":"Rio de Janeiro"}])"};
            }
            if (request.path.contains(QStringLiteral("/SP/"))) return {200, R"([{"nome":"Campinas"},{"nome":"Santos"}])"};
            return {404};
        };
        // Whatever is sent gets the same 201, so the id `cl-novo` is what a saved client carries
        // back in the return-mode test.
        server.handler = [](const FakeHttpServer::Request &) -> FakeHttpServer::Reply {
            return {201, R"({"id":"cl-novo"})"};
        };
        services.clientes = [this]() -> ClientesGroup & { return clientes; };
        services.localidades = [this]() -> ApiManager & { return manager.manager; };
        services.localidadesUrl = ibge.url(QStringLiteral("/ibge")).toString();
        services.dialogs = &dialogs;
        // A fatal failure inside the helper would end only the helper; the macro makes SetUp
        // return too, so `init` does not run after a failed start.
        ASSERT_NO_FATAL_FAILURE(mostrarRotas(
            1366, 2000,
            {"components/cadastrar_novo_cliente/CadastrarNovoClienteWidget.qml",
             "components/cadastrar_novo_cliente/CadastrarNovoClienteDialog.qml"}));
        appRouter.init(router.get());
    }

    // Comparing parsed JSON leaves key order and spacing out of the check; a body that is not JSON
    // throws and fails the test.
    static nlohmann::json bodyOf(const FakeHttpServer::Request &request) {
        return nlohmann::json::parse(request.body.toStdString());
    }

    AppRouter appRouter;
    test::IgnoringReporter reporter;
    // Built from `appRouter` and `reporter`, so it has to stay declared after both.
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
    EXPECT_EQ(ui.find(QStringLiteral("avatarIcone"))->property("color").value<QColor>(), QColor(0x0E, 0x8A, 0x4A));
    // Twelve digits go in and the mask keeps eleven: the final 1 is dropped, and 11144477735 is
    // what the save sends.
    ui.typeInto("cpfField", QStringLiteral("111444777351"));
    ui.typeInto("telefoneField", QStringLiteral("11987654321"));
    ASSERT_NE(ui.find(QStringLiteral("cpfFieldLimpar")), nullptr);

    ui.tapNamed("enderecoCheck");
    ASSERT_NE(ui.waitFor("enderecoSecao"), nullptr);
    // The letters are refused and the ninth digit cut, so `abc123456789` ends as 12345-678.
    ui.typeInto("cepField", QStringLiteral("abc123456789"));
    ui.typeInto("ruaField", QStringLiteral("rua das flores"));
    ASSERT_NE(ui.waitFor("estadoDropDown"), nullptr);
    ui.choose("estadoDropDown", QStringLiteral("SP"));
    // The cities are asked for by state, so this drop-down is waited for only after SP is chosen.
    ASSERT_NE(ui.waitFor("cidadeDropDown"), nullptr);
    ui.choose("cidadeDropDown", QStringLiteral("Santos"));

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("CadastroClientes"); }, 15'000));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "POST");
    // The documents and the telephone go as digits, as the back office syncs them; the address keeps its mask.
    EXPECT_EQ(bodyOf(server.requests[0]), nlohmann::json::parse(R"({"nome":"Jose","cpf":"11144477735",
        "telefone":"11987654321","endereco":{"cep":"12345-678","rua":"Rua das flores","estado":"SP",
        "cidade":"Santos"}})"));
    settle();
}

TEST_F(CadastrarNovoClientePage, overADialogTheFormHandsTheSavedClientBack) {
    settle();
    const QString antes = router->currentRouteName();
    // The form opens on the call itself, since the page is awaited before `runTask`; the task
    // stays pending while the form is filled in and yields its result after the save.
    auto opened = abrirCadastroClienteRetorno(*router, services, std::nullopt);
    ASSERT_NE(ui.waitFor("cadastrarNovoClientePage"), nullptr);
    ui.typeInto("nomeField", QStringLiteral("ana"));
    ui.tapNamed("salvarButton");
    const std::optional<ClienteEntityStruct> cliente = test::runTask(std::move(opened));
    ASSERT_TRUE(cliente.has_value());
    EXPECT_EQ(cliente->id(), QStringLiteral("cl-novo"));
    EXPECT_EQ(cliente->nome(), QStringLiteral("Ana"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("cadastrarNovoClientePage")) == nullptr; }, 15'000));
    // The page under the dialog is where it was.
    EXPECT_EQ(router->currentRouteName(), antes);

    auto deixado = abrirCadastroClienteRetorno(*router, services, std::nullopt);
    ASSERT_NE(ui.waitFor("cadastrarNovoClientePage"), nullptr);
    ui.tapNamed("voltarButton");
    // Leaving by the back button finishes the task with an empty optional, and the request count
    // stays at the one save made above.
    EXPECT_FALSE(test::runTask(std::move(deixado)).has_value());
    EXPECT_EQ(server.requests.size(), 1u);
}

} // namespace
} // namespace pdv
