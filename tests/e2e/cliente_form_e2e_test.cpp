// The client form end to end: the seed synced from the loopback back office into a real app.db, the client
// list and the form shown by the real router in a real window, the manager's password typed in the real
// modal, the masks typed into, the state and city taken from the locality routes, a client created and then
// edited, both writes recorded by the back office and the client brought back by the sync; the documents
// checked, a document another client has told before saving, and the search finding a client by its document
// typed with or without its mask however it is stored; and the form over a dialog handing the created client
// to whoever asked.
#include "app_kit/qml_action.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_model.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_opener.h"
#include "e2e/cadastro_end_to_end.h"
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"
#include "ui/dialogs/dialog_host.h"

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

class ClienteFormEndToEnd : public test::CadastroEndToEnd {
protected:
    void SetUp() override {
        test::CadastroEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The whole form fits: the taps land on what is shown.
        ui.window->resize(1366, 1700);
        ASSERT_NO_FATAL_FAILURE(conectar({{"cliente", 1}}));
        // The registry calls drop empty values on the way; the locality calls go straight to the request maker.
        servir([this](ScreenServices &s) {
            s.clientes = [this]() -> ClientesGroup & { return clientes; };
            s.localidades = [this]() -> ApiManager & { return manager; };
            s.localidadesUrl = backOffice.url(QStringLiteral("/localidades"));
            s.dialogs = &dialogs;
        });
    }

    QStringList clientesShown() const { return nomesNaLista(&CadastroClientesModel::clientes); }

    ClientesGroup clientes{chain};
    FalhasDoCadastroDeCliente reporter;
    DialogHost dialogs{ui.host.engine(), appRouter, reporter};
};

TEST_F(ClienteFormEndToEnd, aClientCreatedFromTheListWithItsAddressThenEditedComesBackThroughTheSync) {
    const std::optional<QString> garcom = usuarioDoSeed(kGarcomClienteForm);
    ASSERT_TRUE(garcom.has_value());
    router->goNamed(QStringLiteral("CadastroClientes"), {{QStringLiteral("usuarioPdv"), *garcom}});
    settle();
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 15'000)) << clientesShown().size();

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoCliente"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cadastrar Novo Cliente"));
    ui.typeInto("nomeField", QStringLiteral("joana lima"));
    EXPECT_EQ(ui.textOf("nomeCabecalho"), QStringLiteral("Joana lima"));
    ui.typeInto("cpfField", QStringLiteral("11144477735"));
    ui.typeInto("telefoneField", QStringLiteral("11987654321"));
    ui.tapNamed("enderecoCheck");
    ASSERT_NE(ui.waitFor("enderecoSecao"), nullptr);
    ui.typeInto("cepField", QStringLiteral("13015000"));
    ui.typeInto("ruaField", QStringLiteral("rua barão de jaguara"));
    ui.typeInto("numeroField", QStringLiteral("1000"));
    ASSERT_NE(ui.waitFor("estadoDropDown"), nullptr);
    ui.choose("estadoDropDown", QStringLiteral("SP"));
    ASSERT_NE(ui.waitFor("cidadeDropDown"), nullptr);
    ui.choose("cidadeDropDown", QStringLiteral("Campinas"));
    EXPECT_EQ(backOffice.logOf(QStringLiteral("GET /localidades/api/v1/localidades/estados")).size(), 1);
    EXPECT_EQ(backOffice.logOf(QStringLiteral("GET /localidades/api/v1/localidades/estados/SP/municipios")).size(), 1);

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroClientes"));
    settle();
    const QList<QJsonObject> posts = backOffice.logOf(QStringLiteral("POST /api/v1/pessoas/clientes"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Joana lima","cpf":"11144477735","telefone":"11987654321",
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
    ASSERT_TRUE(mostra([this] { return clientesShown(); }, QStringLiteral("Joana lima")))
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return backOffice.logOf(municipios).size() == 2; }, 15'000));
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

// The seed's client holds its CPF as the back office syncs it (digits); one registered by an older version of
// this terminal holds it with its mask. The search finds each typed either way; a CPF whose digits don't
// check is refused under its field; one another client has is told, naming that client, before anything goes;
// what goes is digits.
TEST_F(ClienteFormEndToEnd, documentsAreCheckedToldWhenTakenAndFoundTypedWithOrWithoutTheirMask) {
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("cliente"), QStringLiteral("cl-antigo"),
                                  json(R"({"nome":"Ana Antiga","ativo":1,"cpf":"123.456.789-09",
                                           "telefone":"(41) 9 9999-0000","empresa_id":"01615272-8762-52e3-9468-0882fb55941d",
                                           "endereco_id":"093183f5-9805-5ed9-ae60-f505ecda5662",
                                           "data_criacao":"2025-06-01T09:00:00.000-03:00",
                                           "data_atualizacao":"2025-06-01T09:00:00.000-03:00"})")));
    ASSERT_TRUE(test::waitUntil([&] { return sync->count(QStringLiteral("cliente")) == 2; })) << "o cliente antigo não chegou";
    const std::optional<QString> garcom = usuarioDoSeed(kGarcomClienteForm);
    ASSERT_TRUE(garcom.has_value());
    router->goNamed(QStringLiteral("CadastroClientes"), {{QStringLiteral("usuarioPdv"), *garcom}});
    settle();
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 2; }, 15'000)) << clientesShown().size();

    const struct {
        const char *typed;
        QString found;
    } buscas[] = {
        {"12345678909", QStringLiteral("Ana Antiga")},      // digits typed, stored with its mask
        {"529.982", QStringLiteral("Maria Souza")},         // the mask typed, stored as digits
        {"529.982.247-25", QStringLiteral("Maria Souza")},
        {"123.456.789", QStringLiteral("Ana Antiga")},
    };
    for (const auto &busca : buscas) {
        SCOPED_TRACE(busca.typed);
        ui.typeInto("pesquisarField", QString::fromLatin1(busca.typed));
        EXPECT_TRUE(QTest::qWaitFor([&] { return clientesShown() == QStringList{busca.found}; }, 15'000))
            << clientesShown().join(u',').toStdString();
    }

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoCliente"));
    settle();
    ui.typeInto("nomeField", QStringLiteral("rui"));
    ui.typeInto("cpfField", QStringLiteral("12345678900"));
    ui.tapNamed("salvarButton");
    ASSERT_NE(ui.waitFor("cpfFieldErro"), nullptr);
    EXPECT_EQ(ui.textOf("cpfFieldErro"), QStringLiteral("CPF inválido"));
    fotografa(QStringLiteral("cliente-cpf-invalido"));
    EXPECT_TRUE(backOffice.logOf(QStringLiteral("POST /api/v1/pessoas/clientes")).isEmpty());

    // Maria's CPF: told whose it is, and kept back when the operator cancels.
    ui.typeInto("cpfField", QStringLiteral("52998224725"));
    ui.tapNamed("salvarButton");
    ASSERT_NE(ui.waitFor("description"), nullptr);
    EXPECT_EQ(ui.textOf("description"), QStringLiteral("O CPF 529.982.247-25 já está cadastrado para o cliente Maria Souza."));
    fotografa(QStringLiteral("cliente-cpf-de-outro"));
    ui.tapNamed("cancelButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("description")) == nullptr; }, 15'000));
    EXPECT_TRUE(backOffice.logOf(QStringLiteral("POST /api/v1/pessoas/clientes")).isEmpty());
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoCliente"));

    ui.typeInto("cpfField", QStringLiteral("11144477735"));
    ui.typeInto("telefoneField", QStringLiteral("41988887777"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroClientes"));
    const QJsonObject post = unicaEscrita(QStringLiteral("POST /api/v1/pessoas/clientes"));
    EXPECT_EQ(post.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Rui","cpf":"11144477735","telefone":"41988887777"})"))
        << QJsonDocument(post).toJson().toStdString();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("cliente"), QStringLiteral("cpf = '11144477735'")) == 1;
    })) << "o cliente não voltou pelo sync";
    settle();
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
    EXPECT_EQ(cliente->telefone(), QStringLiteral("21912345678"));
    EXPECT_TRUE(cliente->ativo());
    ASSERT_FALSE(cliente->id().isEmpty());
    // The id handed back is the back office's own.
    EXPECT_EQ(backOffice.row(QStringLiteral("cliente"), cliente->id()).value(QStringLiteral("nome")).toString(),
              QStringLiteral("Pedro"));
    EXPECT_EQ(backOffice.logOf(QStringLiteral("POST /api/v1/pessoas/clientes")).size(), 1);
}

} // namespace
} // namespace pdv
