// The client form without a window: opening, typing, the state and city lists of the locality service,
// the save to the back office and the two ways out (the list, or the dialog that asked for the client).

#include "app_kit/text_field_controller.h"
#include "backend/schema/util/param_serialization.h"
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_model.h"
#include "fakes/deferred_http_server.h"
#include "unit/pages/cadastros/grupo_complementos_fixture.h"

#include "shared/errors/errors.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pdv {
namespace {

using test::FakeHttpServer;
using test::kGarcom;
using test::kGerente;
using test::usuarioStruct;

const QByteArray kEstados =
    R"([{"id":35,"sigla":"SP","nome":"São Paulo"},"solto",{"id":33,"sigla":"RJ","nome":"Rio de Janeiro"},{"id":0,"nome":"sem sigla"}])";
const QByteArray kCidadesSP = R"([{"nome":"Campinas"},{"nome":"São Paulo"},7,{"id":1}])";
const QByteArray kCidadesRJ = R"([{"nome":"Niterói"},{"nome":"Rio de Janeiro"}])";

ClienteEntityStruct maria(bool comEstado = true) {
    ClienteEntityStruct cliente;
    cliente.setId(QStringLiteral("cl-maria"));
    cliente.setNome(QStringLiteral("maria"));
    cliente.setCpf(QStringLiteral("52998224725"));
    cliente.setTelefone(QStringLiteral("(11) 9 8765-4321"));
    cliente.setEmail(QStringLiteral("maria@exemplo.com"));
    EnderecoEntityStruct endereco;
    endereco.setRua(QStringLiteral("Rua das Flores"));
    endereco.setNumero(QStringLiteral("10"));
    endereco.setCep(QStringLiteral("01001-000"));
    endereco.setCidade(QStringLiteral("São Paulo"));
    if (comEstado) endereco.setEstado(QStringLiteral("SP"));
    cliente.setEndereco(endereco);
    cliente.setAtivo(true);
    return cliente;
}

class CadastrarNovoClienteTest : public test::GrupoComplementosScreens {
protected:
    CadastrarNovoClienteTest() {
        services.clientes = [this]() -> ClientesGroup & { return clientes; };
        services.localidades = [this]() -> ApiManager & { return manager.manager; };
        services.localidadesUrl = ibge.url(QStringLiteral("/ibge")).toString();
        ibge.handler = [this](const FakeHttpServer::Request &request) -> FakeHttpServer::Reply {
            if (request.path == QStringLiteral("/ibge/api/v1/localidades/estados")) return estados;
            if (request.path == QStringLiteral("/ibge/api/v1/localidades/estados/SP/municipios")) return {200, kCidadesSP};
            if (request.path == QStringLiteral("/ibge/api/v1/localidades/estados/RJ/municipios")) return {200, kCidadesRJ};
            return {404};
        };
        server.handler = [this](const FakeHttpServer::Request &request) -> FakeHttpServer::Reply {
            if (request.path.startsWith(QStringLiteral("/api/v1/pessoas/clientes"))) return saveReply;
            return {404};
        };
    }

    std::unique_ptr<CadastrarNovoClienteModel> open(std::optional<ClienteEntityStruct> cliente, bool editing,
                                                    bool returnOnSave = false) {
        return std::make_unique<CadastrarNovoClienteModel>(
            router, services,
            CadastrarNovoClienteParams{std::move(cliente), editing, returnOnSave, usuarioStruct(kGarcom, false),
                                       usuarioStruct(kGerente, true)});
    }

    /// Turns the event loop until the condition holds (the peers answer on sockets).
    static bool esperar(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }
    static bool respondidas(const CadastrarNovoClienteModel &m) {
        return !m.estadosCarregando() && !m.cidadesCarregando();
    }
    QStringList pedidosIbge() const {
        QStringList out;
        for (const FakeHttpServer::Request &r : ibge.requests) out << r.path;
        return out;
    }
    static nlohmann::json bodyOf(const FakeHttpServer::Request &request) {
        return nlohmann::json::parse(request.body.toStdString());
    }

    FakeHttpServer ibge;
    FakeHttpServer::Reply estados{200, kEstados};
    FakeHttpServer::Reply saveReply{201, R"({"id":"cl-novo"})"};
    ClientesGroup clientes{chain};
};

TEST_F(CadastrarNovoClienteTest, opensNewOrEditedWithTheStoredValuesAsStored) {
    ClienteEntityStruct semEndereco = maria();
    semEndereco.setEndereco(std::nullopt);
    const struct {
        const char *what;
        std::optional<ClienteEntityStruct> cliente;
        bool editing;
        QString titulo, enderecoTitulo, nome, cabecalho, cpf, rua;
        bool endereco;
    } cases[] = {
        {"a new client", std::nullopt, false, QStringLiteral("Cadastrar Novo Cliente"),
         QStringLiteral("Adicionar Endereço"), QString(), QStringLiteral("Nome do Cliente"), QString(), QString(), false},
        // Neither capitalised nor masked: what is stored shows.
        {"an edit", maria(), true, QStringLiteral("Editar Cliente"), QStringLiteral("Endereço"), QStringLiteral("maria"),
         QStringLiteral("maria"), QStringLiteral("52998224725"), QStringLiteral("Rua das Flores"), true},
        {"an edit of a client without an address", semEndereco, true, QStringLiteral("Editar Cliente"),
         QStringLiteral("Endereço"), QStringLiteral("maria"), QStringLiteral("maria"), QStringLiteral("52998224725"),
         QString(), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(k.cliente, k.editing);
        EXPECT_EQ(model->titulo(), k.titulo);
        EXPECT_EQ(model->enderecoTitulo(), k.enderecoTitulo);
        EXPECT_EQ(model->nomeTextController()->text(), k.nome);
        EXPECT_EQ(model->nomeCabecalho(), k.cabecalho);
        EXPECT_EQ(model->temNome(), !k.nome.isEmpty());
        EXPECT_EQ(model->cpfTextController()->text(), k.cpf);
        EXPECT_EQ(model->ruaTextController()->text(), k.rua);
        EXPECT_EQ(model->checkboxListTileValue(), k.endereco);
    }
}

TEST_F(CadastrarNovoClienteTest, typedTextIsCapitalisedFieldByFieldAndTheHeaderFollowsTheName) {
    const auto model = open(std::nullopt, false);
    QSignalSpy nome(model.get(), &CadastrarNovoClienteModel::nomeChanged);
    const struct {
        TextFieldController *field;
        QString typed;
        QString kept;
    } cases[] = {
        {model->nomeTextController(), QStringLiteral("joão da silva"), QStringLiteral("João da silva")},
        {model->razaoSocialTextController(), QStringLiteral("acme  comércio ltda"), QStringLiteral("Acme  Comércio Ltda")},
        {model->razaoSocialTextController(), QStringLiteral(" ímpar"), QStringLiteral(" Ímpar")},
        {model->emailTextController(), QStringLiteral("ana@exemplo.com"), QStringLiteral("ana@exemplo.com")},
        {model->ruaTextController(), QStringLiteral("rua a"), QStringLiteral("Rua a")},
        {model->bairroTextController(), QStringLiteral("centro velho"), QStringLiteral("Centro velho")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        k.field->setText(k.typed);
        EXPECT_EQ(k.field->text(), k.kept);
    }
    EXPECT_EQ(model->nomeCabecalho(), QStringLiteral("João da silva"));
    EXPECT_TRUE(model->temNome());
    model->nomeTextController()->setText(QString());
    EXPECT_EQ(model->nomeCabecalho(), QStringLiteral("Nome do Cliente"));
    EXPECT_FALSE(model->temNome());
    EXPECT_EQ(nome.count(), 2);
}

TEST_F(CadastrarNovoClienteTest, onlyAnEmptyNameFailsTheRule) {
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Nome do cliente é obrigatório")},
        {QStringLiteral(" "), QString()},
        {QStringLiteral("A"), QString()},
    };
    const auto model = open(std::nullopt, false);
    for (const auto &[nome, erro] : cases) {
        SCOPED_TRACE(nome.toStdString());
        model->nomeTextController()->setText(nome);
        EXPECT_EQ(model->validar(), erro.isEmpty());
        EXPECT_EQ(model->nomeErro(), erro);
    }
}

TEST_F(CadastrarNovoClienteTest, aNewClientOnlineAsksForStatesWhenTheAddressShowsAndForCitiesOnceAStateIsChosen) {
    const auto model = open(std::nullopt, false);
    model->start();
    EXPECT_TRUE(model->isOnline());
    // The address is off for a new client: nothing is shown, nothing asked.
    EXPECT_FALSE(model->estadoVisivel());
    EXPECT_TRUE(ibge.requests.empty());

    model->setCheckboxListTileValue(true);
    EXPECT_TRUE(model->estadoVisivel());
    EXPECT_TRUE(model->estadosCarregando());
    EXPECT_FALSE(model->cidadeVisivel());
    ASSERT_TRUE(esperar([&] { return respondidas(*model); }));
    EXPECT_EQ(model->opcoesEstados(), (QStringList{QStringLiteral("SP"), QStringLiteral("RJ"), QString()}));
    EXPECT_FALSE(model->estadosFalhou());
    // The locality service is a public one: nothing of the session or the app goes to it.
    ASSERT_EQ(ibge.requests.size(), 1u);
    EXPECT_FALSE(ibge.requests[0].hasHeader("Authorization"));
    EXPECT_FALSE(ibge.requests[0].hasHeader("App-Version"));

    // Typing rebuilds nothing that asks again.
    model->nomeTextController()->setText(QStringLiteral("Ana"));
    model->cpfTextController()->setText(QStringLiteral("123"));

    model->escolherEstado(QStringLiteral("SP"));
    EXPECT_EQ(model->estadoValue(), std::optional<QString>(QStringLiteral("SP")));
    EXPECT_TRUE(model->cidadeVisivel());
    ASSERT_TRUE(esperar([&] { return respondidas(*model); }));
    EXPECT_EQ(model->opcoesCidades(), (QStringList{QStringLiteral("Campinas"), QStringLiteral("São Paulo"), QString()}));
    model->escolherCidade(QStringLiteral("Campinas"));
    EXPECT_EQ(model->cidadeValue(), std::optional<QString>(QStringLiteral("Campinas")));
    EXPECT_EQ(pedidosIbge(), (QStringList{QStringLiteral("/ibge/api/v1/localidades/estados"),
                                          QStringLiteral("/ibge/api/v1/localidades/estados/SP/municipios")}));

    // Hidden and shown again, each list is asked for afresh, and the last list stays meanwhile.
    model->setCheckboxListTileValue(false);
    EXPECT_FALSE(model->estadoVisivel());
    model->setCheckboxListTileValue(true);
    EXPECT_FALSE(model->estadosCarregando());
    EXPECT_EQ(model->opcoesCidades().size(), 3);
    ASSERT_TRUE(esperar([&] { return ibge.requests.size() == 4u; }));
}

TEST_F(CadastrarNovoClienteTest, theDropDownHoldersAreTheOperatorsChoice) {
    const auto model = open(std::nullopt, false);
    model->start();
    model->setCheckboxListTileValue(true);
    model->estadoValueController()->setValue(QStringLiteral("RJ"));
    EXPECT_EQ(model->estadoValue(), std::optional<QString>(QStringLiteral("RJ")));
    EXPECT_EQ(model->siglaEstado(), QStringLiteral("RJ"));
    ASSERT_TRUE(esperar([&] { return respondidas(*model) && model->opcoesCidades().size() == 2; }));
    model->cidadeValueController()->setValue(QStringLiteral("Niterói"));
    EXPECT_EQ(model->cidadeValue(), std::optional<QString>(QStringLiteral("Niterói")));
}

TEST_F(CadastrarNovoClienteTest, anEditOnlineAsksForTheStoredStatesCitiesAtOnce) {
    const auto model = open(maria(), true);
    model->start();
    EXPECT_EQ(model->siglaEstado(), QStringLiteral("SP"));
    EXPECT_TRUE(model->cidadeVisivel());
    ASSERT_TRUE(esperar([&] { return ibge.requests.size() == 2u && respondidas(*model); }));
    EXPECT_EQ(model->estadoValueController()->value().toString(), QStringLiteral("SP"));
    EXPECT_EQ(model->cidadeValueController()->value().toString(), QStringLiteral("São Paulo"));

    // Without a stored state no city list shows until one is chosen.
    ibge.requests.clear();
    const auto semEstado = open(maria(false), true);
    semEstado->start();
    EXPECT_TRUE(semEstado->estadoVisivel());
    EXPECT_FALSE(semEstado->cidadeVisivel());
    ASSERT_TRUE(esperar([&] { return respondidas(*semEstado); }));
    EXPECT_EQ(pedidosIbge(), QStringList{QStringLiteral("/ibge/api/v1/localidades/estados")});
}

TEST_F(CadastrarNovoClienteTest, offlineEachListOffersOnlyTheStoredValueOnceItsRequestEnds) {
    online = false;
    const struct {
        const char *what;
        std::optional<ClienteEntityStruct> cliente;
        bool editing;
        QStringList estados, cidades;
    } cases[] = {
        {"an edit", maria(), true, {QStringLiteral("SP")}, {QStringLiteral("São Paulo")}},
        {"an edit without a stored state", maria(false), true, {QString()}, {QStringLiteral("São Paulo")}},
        {"a new client", std::nullopt, false, {QString()}, {QString()}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(k.cliente, k.editing);
        model->start();
        model->setCheckboxListTileValue(true);
        EXPECT_FALSE(model->isOnline());
        EXPECT_TRUE(model->estadoVisivel());
        EXPECT_TRUE(model->cidadeVisivel());
        ASSERT_TRUE(esperar([&] { return respondidas(*model); }));
        EXPECT_EQ(model->opcoesEstados(), k.estados);
        EXPECT_EQ(model->opcoesCidades(), k.cidades);
        EXPECT_FALSE(model->estadosFalhou());
    }
}

TEST_F(CadastrarNovoClienteTest, aListThatCannotBeReadLeavesItsDropDownEmptyWithAWordAndTheFormStillSaves) {
    const FakeHttpServer::Reply cases[] = {
        {500, R"({"message":"fora do ar"})"},
        {200, R"({"estados":[]})"},
        {200, "não é json"},
    };
    for (const FakeHttpServer::Reply &reply : cases) {
        SCOPED_TRACE(reply.body.toStdString());
        estados = reply;
        server.requests.clear();
        const auto model = open(std::nullopt, false);
        model->start();
        model->setCheckboxListTileValue(true);
        ASSERT_TRUE(esperar([&] { return respondidas(*model); }));
        EXPECT_TRUE(model->opcoesEstados().isEmpty());
        EXPECT_TRUE(model->estadosFalhou());
        model->nomeTextController()->setText(QStringLiteral("Ana"));
        test::runTask(model->salvarAsync());
        EXPECT_EQ(server.requests.size(), 1u);
    }
    // With the service down the request still ends: a closed port.
    services.localidadesUrl = QStringLiteral("http://127.0.0.1:1");
    const auto model = open(std::nullopt, false);
    model->start();
    model->setCheckboxListTileValue(true);
    ASSERT_TRUE(esperar([&] { return respondidas(*model); }));
    EXPECT_TRUE(model->estadosFalhou());
}

TEST_F(CadastrarNovoClienteTest, anotherStateClearsTheCityAndItsListComesFromTheNewState) {
    const auto model = open(maria(), true);
    model->start();
    ASSERT_TRUE(esperar([&] { return ibge.requests.size() == 2u && respondidas(*model); }));
    model->escolherCidade(QStringLiteral("Campinas"));

    // The same state again keeps the city.
    model->escolherEstado(QStringLiteral("SP"));
    EXPECT_EQ(model->cidadeValue(), std::optional<QString>(QStringLiteral("Campinas")));

    model->escolherEstado(QStringLiteral("RJ"));
    EXPECT_FALSE(model->cidadeValue().has_value());
    EXPECT_TRUE(model->cidadeValueController()->value().isNull());
    ASSERT_TRUE(esperar([&] { return respondidas(*model) && model->opcoesCidades().size() == 2; }));
    EXPECT_EQ(model->opcoesCidades(), (QStringList{QStringLiteral("Niterói"), QStringLiteral("Rio de Janeiro")}));
}

TEST_F(CadastrarNovoClienteTest, onlyTheLatestCityAnswerIsShownWhateverOrderTheyArriveIn) {
    test::DeferredHttpServer lento;
    services.localidadesUrl = lento.url(QStringLiteral("/ibge")).toString();
    const auto model = open(std::nullopt, false);
    model->start();
    model->setCheckboxListTileValue(true);
    model->escolherEstado(QStringLiteral("SP"));
    model->escolherEstado(QStringLiteral("RJ"));
    ASSERT_TRUE(esperar([&] { return lento.requests.size() == 3u; }));
    size_t sp = 0;
    size_t rj = 0;
    for (size_t i = 0; i < lento.requests.size(); ++i) {
        if (lento.requests[i].path.endsWith(QStringLiteral("/estados"))) lento.answer(i, 200, kEstados);
        if (lento.requests[i].path.contains(QStringLiteral("/SP/"))) sp = i;
        if (lento.requests[i].path.contains(QStringLiteral("/RJ/"))) rj = i;
    }
    ASSERT_NE(sp, rj);
    lento.answer(rj, 200, kCidadesRJ);
    ASSERT_TRUE(esperar([&] { return !model->cidadesCarregando(); }));
    lento.answer(sp, 200, kCidadesSP);
    // The older answer arrives last and changes nothing.
    QTest::qWait(200);
    EXPECT_EQ(model->opcoesCidades(), (QStringList{QStringLiteral("Niterói"), QStringLiteral("Rio de Janeiro")}));
    EXPECT_EQ(model->pedidosCidades(), 2);
}

class SalvarClienteTest : public CadastrarNovoClienteTest {
protected:
    QStringList writes() const {
        QStringList out;
        for (const FakeHttpServer::Request &r : server.requests) out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }
};

TEST_F(SalvarClienteTest, sendsWhatTheFieldsHoldAndReturnsToTheListWithANewItem) {
    using Edit = std::function<void(CadastrarNovoClienteModel &)>;
    const struct {
        const char *what;
        std::optional<ClienteEntityStruct> cliente;
        bool editing;
        Edit edit;
        QString write;
        const char *body;
    } cases[] = {
        {"a new client with the address off", std::nullopt, false,
         [](CadastrarNovoClienteModel &m) { m.nomeTextController()->setText(QStringLiteral("jose")); },
         QStringLiteral("POST /api/v1/pessoas/clientes"), R"({"nome":"Jose"})"},
        // The switch hides the address; with it off nothing of the address goes.
        {"a new client whose typed address was switched off", std::nullopt, false,
         [](CadastrarNovoClienteModel &m) {
             m.nomeTextController()->setText(QStringLiteral("ana"));
             m.setCheckboxListTileValue(true);
             m.ruaTextController()->setText(QStringLiteral("rua b"));
             m.setCheckboxListTileValue(false);
         },
         QStringLiteral("POST /api/v1/pessoas/clientes"), R"({"nome":"Ana"})"},
        // Documents and telephone go as digits, as the back office syncs them.
        {"a new client with documents, phone and address", std::nullopt, false,
         [](CadastrarNovoClienteModel &m) {
             m.nomeTextController()->setText(QStringLiteral("ana"));
             m.cpfTextController()->setText(QStringLiteral("529.982.247-25"));
             m.cnpjTextController()->setText(QStringLiteral("11.222.333/0001-81"));
             m.telefoneTextController()->setText(QStringLiteral("(11) 9 8765-4321"));
             m.setCheckboxListTileValue(true);
             m.cepTextController()->setText(QStringLiteral("01001-000"));
             m.escolherEstado(QStringLiteral("SP"));
             m.escolherCidade(QStringLiteral("Campinas"));
         },
         QStringLiteral("POST /api/v1/pessoas/clientes"),
         R"({"nome":"Ana","cpf":"52998224725","cnpj":"11222333000181","telefone":"11987654321","endereco":{"cep":"01001-000","cidade":"Campinas","estado":"SP"}})"},
        // An emptied e-mail is not sent; the update always says the client is active.
        {"an edit", maria(), true,
         [](CadastrarNovoClienteModel &m) { m.emailTextController()->setText(QString()); },
         QStringLiteral("PATCH /api/v1/pessoas/clientes/cl-maria"),
         R"({"nome":"maria","cpf":"52998224725","telefone":"11987654321","ativo":true,"endereco":{"rua":"Rua das Flores","cep":"01001-000","numero":"10","cidade":"São Paulo","estado":"SP"}})"},
        {"an edit with the address off keeps the stored one", maria(), true,
         [](CadastrarNovoClienteModel &m) { m.setCheckboxListTileValue(false); },
         QStringLiteral("PATCH /api/v1/pessoas/clientes/cl-maria"),
         R"({"nome":"maria","cpf":"52998224725","telefone":"11987654321","email":"maria@exemplo.com","ativo":true})"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        router.replaced.clear();
        const auto model = open(k.cliente, k.editing);
        model->start();
        k.edit(*model);
        test::runTask(model->salvarAsync());
        ASSERT_EQ(writes(), QStringList{k.write});
        EXPECT_EQ(bodyOf(server.requests[0]), nlohmann::json::parse(k.body));
        EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer T");
        EXPECT_TRUE(notifier.sheets.isEmpty());
        QCoreApplication::processEvents();
        ASSERT_EQ(router.replaced.size(), 1u);
        EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroClientes"));
        EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("hasNewItem")), QStringLiteral("true"));
        EXPECT_EQ(
            deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdvAcesso")))->id(),
            kGerente);
    }
}

TEST_F(SalvarClienteTest, returnModeHandsTheSavedClientBackInsteadOfOpeningTheList) {
    const struct {
        const char *what;
        std::optional<ClienteEntityStruct> cliente;
        bool editing;
        const char *reply;
        QString id;
        bool endereco;
    } cases[] = {
        {"a create answered with _id only", std::nullopt, false, R"({"_id":"c9"})", QStringLiteral("c9"), false},
        {"a create answered with id and _id", std::nullopt, false, R"({"id":"c1","_id":"c2"})", QStringLiteral("c1"),
         false},
        // An update's answer carries no id that matters: the edited client's is kept.
        {"an update", maria(), true, R"({"id":"outro"})", QStringLiteral("cl-maria"), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        saveReply = {k.editing ? 200 : 201, k.reply};
        server.requests.clear();
        const auto model = open(k.cliente, k.editing, true);
        QSignalSpy fechado(model.get(), &CadastrarNovoClienteModel::closeRequested);
        model->start();
        model->nomeTextController()->setText(QStringLiteral("jose"));
        model->telefoneTextController()->setText(QStringLiteral("(11) 9"));
        test::runTask(model->salvarAsync());
        ASSERT_EQ(fechado.count(), 1);
        const std::optional<ClienteEntityStruct> &cliente = model->clienteDevolvido();
        ASSERT_TRUE(cliente.has_value());
        EXPECT_EQ(cliente->id(), k.id);
        EXPECT_EQ(cliente->nome(), QStringLiteral("Jose"));
        EXPECT_EQ(cliente->telefone(), QStringLiteral("119"));
        EXPECT_TRUE(cliente->ativo());
        // The fiscal dialogs need the address that went.
        EXPECT_EQ(cliente->hasEndereco(), k.endereco);
        if (k.endereco) {
            EXPECT_EQ(cliente->endereco().estado(), QStringLiteral("SP"));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_TRUE(notifier.sheets.isEmpty());
    }
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(bodyOf(server.requests[0])["ativo"], true);
}

TEST_F(SalvarClienteTest, aCreateWithoutAnIdInReturnModeHandsNothingBackAndSaysSo) {
    saveReply = {201, R"({"ok":true})"};
    const auto model = open(std::nullopt, false, true);
    QSignalSpy fechado(model.get(), &CadastrarNovoClienteModel::closeRequested);
    model->nomeTextController()->setText(QStringLiteral("Ana"));
    test::runTask(model->salvarAsync());
    EXPECT_EQ(fechado.count(), 0);
    EXPECT_FALSE(model->clienteDevolvido().has_value());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao criar cliente | Cliente criado sem identificador.")});
    EXPECT_FALSE(model->salvando());
}

TEST_F(SalvarClienteTest, aRefusedSaveShowsTheBodysMessageAndKeepsTheForm) {
    const struct {
        const char *what;
        std::optional<ClienteEntityStruct> cliente;
        bool editing;
        FakeHttpServer::Reply reply;
        bool portClosed;
        QString sheet;
    } cases[] = {
        {"a refused create", std::nullopt, false, {422, R"({"message":"CPF já cadastrado"})"}, false,
         QStringLiteral("Erro ao criar cliente | CPF já cadastrado")},
        {"a refused update", maria(), true, {404, R"({"message":"Cliente não encontrado"})"}, false,
         QStringLiteral("Erro ao atualizar cliente | Cliente não encontrado")},
        {"a body that is no object", std::nullopt, false, {500, R"(["x"])"}, false,
         QStringLiteral("Erro ao criar cliente | ")},
        {"no answer at all", std::nullopt, false, {200}, true, QStringLiteral("Erro ao criar cliente | ")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        saveReply = k.reply;
        server.requests.clear();
        notifier.sheets.clear();
        services.backOfficeUrl = k.portClosed ? QStringLiteral("http://127.0.0.1:1/api/v1")
                                              : server.url(QStringLiteral("/api/v1")).toString();
        const auto model = open(k.cliente, k.editing, true);
        QSignalSpy fechado(model.get(), &CadastrarNovoClienteModel::closeRequested);
        model->nomeTextController()->setText(QStringLiteral("Ana"));
        model->cpfTextController()->setText(QStringLiteral("529.982.247-25"));
        test::runTask(model->salvarAsync());
        EXPECT_EQ(notifier.sheets, QStringList{k.sheet});
        EXPECT_EQ(fechado.count(), 0);
        EXPECT_FALSE(model->salvando());
        EXPECT_EQ(model->nomeTextController()->text(), QStringLiteral("Ana"));
        EXPECT_EQ(model->cpfTextController()->text(), QStringLiteral("529.982.247-25"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(router.replaced.empty());
    }
}

TEST_F(SalvarClienteTest, nothingIsSentOfflineWithoutAConnectionStateWithAnEmptyNameOrWithoutAnId) {
    ClienteEntityStruct semId = maria();
    semId.setId(QString());
    const struct {
        const char *what;
        std::optional<ClienteEntityStruct> cliente;
        bool editing;
        std::function<bool()> checkInternet;
        QString nome;
        QString sheet;
        QString nomeErro;
    } cases[] = {
        {"offline", std::nullopt, false, [] { return false; }, QStringLiteral("Ana"),
         QStringLiteral("Erro de conexão | Verifique a conexão com a internet"), QString()},
        // Offline nothing is validated either.
        {"offline with an empty name", std::nullopt, false, [] { return false; }, QString(),
         QStringLiteral("Erro de conexão | Verifique a conexão com a internet"), QString()},
        {"the connection state unknown", std::nullopt, false,
         []() -> bool { throw ValidationDomainError(QStringLiteral("Conectividade não iniciada")); },
         QStringLiteral("Ana"), QStringLiteral("Erro de conexão | Conectividade não iniciada"), QString()},
        {"an empty name", std::nullopt, false, [] { return true; }, QString(), QString(),
         QStringLiteral("Nome do cliente é obrigatório")},
        {"an edit of a client without an id", semId, true, [] { return true; }, QStringLiteral("Maria"),
         QStringLiteral("Erro ao atualizar cliente | Cliente sem identificador."), QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        notifier.sheets.clear();
        services.checkInternet = k.checkInternet;
        const auto model = open(k.cliente, k.editing);
        model->nomeTextController()->setText(k.nome);
        test::runTask(model->salvarAsync());
        EXPECT_TRUE(server.requests.empty());
        EXPECT_EQ(notifier.sheets, k.sheet.isEmpty() ? QStringList() : QStringList{k.sheet});
        EXPECT_EQ(model->nomeErro(), k.nomeErro);
        EXPECT_FALSE(model->salvando());
    }
}

// A document whose check digits are wrong stops the save with the validator's message under its field.
TEST_F(SalvarClienteTest, aDocumentWithWrongCheckDigitsStopsTheSaveUnderItsField) {
    const struct {
        const char *what;
        QString cpf, cnpj;
        QString cpfErro, cnpjErro;
    } cases[] = {
        {"a CPF whose digits don't check", QStringLiteral("123.456.789-00"), QString(), QStringLiteral("CPF inválido"), QString()},
        {"a CPF cut short", QStringLiteral("529.982"), QString(), QStringLiteral("CPF deve conter 11 dígitos"), QString()},
        {"a CPF of one repeated digit", QStringLiteral("111.111.111-11"), QString(), QStringLiteral("CPF inválido"), QString()},
        {"a CNPJ whose digits don't check", QString(), QStringLiteral("11.222.333/0001-80"), QString(),
         QStringLiteral("CNPJ inválido")},
        {"both wrong", QStringLiteral("123.456.789-00"), QStringLiteral("11.222.333/0001"), QStringLiteral("CPF inválido"),
         QStringLiteral("CNPJ deve conter 14 caracteres")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(std::nullopt, false);
        model->nomeTextController()->setText(QStringLiteral("Ana"));
        model->cpfTextController()->setText(k.cpf);
        model->cnpjTextController()->setText(k.cnpj);
        test::runTask(model->salvarAsync());
        EXPECT_EQ(model->cpfErro(), k.cpfErro);
        EXPECT_EQ(model->cnpjErro(), k.cnpjErro);
        EXPECT_TRUE(server.requests.empty());
        EXPECT_FALSE(model->salvando());
        EXPECT_EQ(model->cpfTextController()->text(), k.cpf);
    }
    // Valid documents clear the messages and go.
    const auto model = open(std::nullopt, false);
    model->nomeTextController()->setText(QStringLiteral("Ana"));
    model->cpfTextController()->setText(QStringLiteral("123.456.789-00"));
    test::runTask(model->salvarAsync());
    model->cpfTextController()->setText(QStringLiteral("123.456.789-09"));
    test::runTask(model->salvarAsync());
    EXPECT_EQ(model->cpfErro(), QString());
    ASSERT_EQ(writes(), QStringList{QStringLiteral("POST /api/v1/pessoas/clientes")});
    EXPECT_EQ(bodyOf(server.requests[0])["cpf"], "12345678909");
}

// A document another client already has is told, naming that client, and saved only if the operator
// still wants it; the client's own document in its edit asks nothing.
TEST_F(SalvarClienteTest, aDocumentAnotherClientHasIsToldBeforeSaving) {
    // Stored with its mask, as older versions of this terminal stored it.
    c().execute(QStringLiteral("INSERT INTO cliente (id, nome, ativo, cpf, cnpj, empresa_id, data_criacao, "
                               "data_atualizacao) VALUES ('cl-eva', 'Eva Lima', 1, '529.982.247-25', NULL, 'e1', "
                               "'2026-01-01T10:00:00Z', '2026-01-01T10:00:00Z'), ('cl-bar', 'Bar do Zé', 1, NULL, "
                               "'11222333000181', 'e1', '2026-01-02T10:00:00Z', '2026-01-02T10:00:00Z')"));
    test::FakeDialogHost dialogs;
    services.dialogs = &dialogs;
    ClienteEntityStruct eva = maria();
    eva.setId(QStringLiteral("cl-eva"));
    const struct {
        const char *what;
        std::optional<ClienteEntityStruct> cliente;
        QString cpf, cnpj;
        std::optional<bool> resposta;
        QString aviso;   // empty: nothing asked
        bool enviado;
    } cases[] = {
        {"another client's CPF, not saved", std::nullopt, QStringLiteral("52998224725"), QString(), false,
         QStringLiteral("O CPF 529.982.247-25 já está cadastrado para o cliente Eva Lima."), false},
        {"the question dismissed", std::nullopt, QStringLiteral("529.982.247-25"), QString(), std::nullopt,
         QStringLiteral("O CPF 529.982.247-25 já está cadastrado para o cliente Eva Lima."), false},
        {"another client's CNPJ, saved all the same", std::nullopt, QString(), QStringLiteral("11.222.333/0001-81"), true,
         QStringLiteral("O CNPJ 11.222.333/0001-81 já está cadastrado para o cliente Bar do Zé."), true},
        {"the client's own CPF", eva, QStringLiteral("52998224725"), QString(), std::nullopt, QString(), true},
        {"a CPF nobody has", std::nullopt, QStringLiteral("123.456.789-09"), QString(), std::nullopt, QString(), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        dialogs.confirms.clear();
        dialogs.confirmDescriptions.clear();
        dialogs.confirmEnterPresses.clear();
        dialogs.confirmAnswers = {k.resposta};
        const auto model = open(k.cliente, k.cliente.has_value(), true);
        model->nomeTextController()->setText(QStringLiteral("Ana"));
        model->cpfTextController()->setText(k.cpf);
        model->cnpjTextController()->setText(k.cnpj);
        test::runTask(model->salvarAsync());
        EXPECT_EQ(dialogs.confirmDescriptions, k.aviso.isEmpty() ? QStringList() : QStringList{k.aviso});
        EXPECT_EQ(dialogs.confirms, k.aviso.isEmpty() ? QStringList() : QStringList{QStringLiteral("Documento já cadastrado")});
        // Saving a second client on the same document is never what a stray Enter does.
        for (const DialogHost::EnterPresses enter : dialogs.confirmEnterPresses) {
            EXPECT_EQ(enter, DialogHost::EnterPresses::cancel);
        }
        EXPECT_EQ(server.requests.size(), k.enviado ? 1u : 0u);
        if (!k.enviado) {
            EXPECT_FALSE(model->salvando());
        }
    }
}

TEST_F(SalvarClienteTest, twoQuickPressesSendOneRequest) {
    const auto model = open(std::nullopt, false);
    model->nomeTextController()->setText(QStringLiteral("Ana"));
    model->salvar();
    model->salvar();
    EXPECT_TRUE(model->salvando());
    ASSERT_TRUE(esperar([&] { return !router.replaced.empty(); }));
    EXPECT_EQ(server.requests.size(), 1u);
    // After a save the form is done: another press sends nothing.
    test::runTask(model->salvarAsync());
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(SalvarClienteTest, leavingSavesNothingAndGoesWhereTheModeLeads) {
    const auto lista = open(maria(), true);
    lista->nomeTextController()->setText(QStringLiteral("Outra"));
    lista->voltar();
    QCoreApplication::processEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroClientes"));
    EXPECT_FALSE(router.replaced[0].query.contains(QStringLiteral("hasNewItem")));
    EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdv")))->id(),
              kGarcom);

    router.replaced.clear();
    const auto retorno = open(maria(), true, true);
    QSignalSpy fechado(retorno.get(), &CadastrarNovoClienteModel::closeRequested);
    retorno->voltar();
    EXPECT_EQ(fechado.count(), 1);
    EXPECT_FALSE(retorno->clienteDevolvido().has_value());
    // Once left, the form sends nothing more.
    test::runTask(retorno->salvarAsync());
    QCoreApplication::processEvents();
    EXPECT_EQ(fechado.count(), 1);
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_EQ(router.pops, 0);
}

} // namespace
} // namespace pdv
