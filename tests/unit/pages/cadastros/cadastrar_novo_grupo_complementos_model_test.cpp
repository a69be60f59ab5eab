/*
 * Drives the form model that creates or edits a group of complements, against a fake back office,
 * a recording router and a recording notifier from the fixture. Each test opens the model with or
 * without a stored group, waits for the complements to load, changes fields through the
 * controllers and saves. It then checks the request sent, the navigation or message that followed,
 * and what the form still holds. Creating and editing share the same save but differ in verb,
 * path, texts and in which fields are sent.
 */
#include "app_kit/form_field_controller.h"
#include "app_kit/text_field_controller.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastrar_novo_grupo_complementos_model.h"
#include "unit/pages/cadastros/grupo_complementos_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::bodyOf;
using test::FakeHttpServer;
using test::kGarcom;
using test::kGerente;
using test::usuarioStruct;

// A stored group with one complement, and with required and active both on, the opposite of what a
// new form starts with. The quantities are parameters because an absent one and a zero open the
// form differently.
GrupoComplementosEntityStruct molhos(std::optional<int> qtdMinima, std::optional<int> qtdMaxima) {
    ComplementoEntityStruct ketchup;
    ketchup.setId(QStringLiteral("c1"));
    ketchup.setNome(QStringLiteral("Ketchup"));
    GrupoComplementosEntityStruct grupo;
    // The slash is there to show that the id is escaped in the address: it must be sent as g%2F7,
    // or it would read as two path segments.
    grupo.setId(QStringLiteral("g/7"));
    grupo.setNome(QStringLiteral("Molhos especiais da casa"));
    grupo.setObrigatorio(true);
    grupo.setAtivo(true);
    grupo.setQtdMinina(qtdMinima);
    grupo.setQtdMaxima(qtdMaxima);
    grupo.setComplementos(std::vector<ComplementoEntityStruct>{ketchup});
    return grupo;
}

class CadastrarNovoGrupoComplementosTest : public test::GrupoComplementosScreens {
protected:
    std::unique_ptr<CadastrarNovoGrupoComplementosModel> open(std::optional<GrupoComplementosEntityStruct> grupo) {
        // Editing follows from whether a group is given, so the two never contradict each other in
        // these tests.
        const bool editing = grupo.has_value();
        auto model = std::make_unique<CadastrarNovoGrupoComplementosModel>(
            router, services,
            CadastrarNovoGrupoComplementosParams{editing, std::move(grupo), usuarioStruct(kGarcom, false),
                                                 usuarioStruct(kGerente, true)});
        // Waits for the list of complements, so the tests see a form that has finished loading.
        test::runTask(model->carregarComplementos());
        return model;
    }
    void salvar(CadastrarNovoGrupoComplementosModel &model) {
        test::runTask(model.salvarAsync());
        // Lets work posted by the save run before a test looks at the router or the notifier.
        test::drainEvents();
    }
};

TEST_F(CadastrarNovoGrupoComplementosTest, aNewActiveGroupIsPostedAsTypedAndTheListFollows) {
    const auto model = open(std::nullopt);
    EXPECT_EQ(model->titulo(), QStringLiteral("Cadastrar  Grupo de Complemento"));
    EXPECT_EQ(model->complementosHint(), QStringLiteral("Escolha os complementos do grupo"));
    EXPECT_FALSE(model->status());
    EXPECT_EQ(model->selecaoTexto(), QStringLiteral("0"));
    model->nomeController()->setText(QStringLiteral("Molhos"));
    model->setStatus(true);
    salvar(*model);

    ASSERT_EQ(server.requests.size(), 1u);
    const FakeHttpServer::Request &sent = server.requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, QStringLiteral("/api/v1/cardapio/grupos-complementos"));
    // Compared as raw text, so it also proves that the quantities and the complements are left out
    // of the body when nothing was entered.
    EXPECT_EQ(sent.body, R"({"nome":"Molhos","obrigatorio":false,"ativo":true})");
    EXPECT_EQ(sent.header("Authorization"), "Bearer T");
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroGrupoComplementos"));
    // Tells the list that something was saved. Both users travel along in serialized form and are
    // read back below to check that neither was swapped or lost.
    EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("hasNewItem")), QStringLiteral("true"));
    EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdv")))->id(),
              kGarcom);
    EXPECT_EQ(
        deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdvAcesso")))->id(),
        kGerente);
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastrarNovoGrupoComplementosTest, quantitiesOfANewGroupGoOnlyWhileChecked) {
    const auto model = open(std::nullopt);
    // Quotes and a line break have to survive JSON escaping and come back unchanged when the body
    // is parsed.
    model->nomeController()->setText(QStringLiteral("Molhos \"da casa\"\r\nnovos"));
    model->setQuantidade(true);
    // Leading zeros are dropped when the text is read as a number, so "007" is sent as 7.
    model->qtdMinController()->setText(QStringLiteral("007"));
    model->qtdMaxController()->setText(QStringLiteral("2"));
    salvar(*model);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(bodyOf(server.requests[0]), (Json{{"nome", "Molhos \"da casa\"\r\nnovos"}, {"obrigatorio", false},
                                                 {"qtdMinima", 7}, {"qtdMaxima", 2}, {"ativo", false}}));

    // Unchecked: the fields keep their text and nothing of it is sent.
    const auto outro = open(std::nullopt);
    outro->nomeController()->setText(QStringLiteral("Caldas"));
    outro->setQuantidade(true);
    outro->qtdMinController()->setText(QStringLiteral("1"));
    // For a new group there is nothing stored to go back to, so unchecking only stops the quantity
    // from being sent. While editing, the same call restores the stored values.
    outro->setQuantidade(false);
    EXPECT_EQ(outro->qtdMinController()->text(), QStringLiteral("1"));
    salvar(*outro);
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_FALSE(bodyOf(server.requests[1]).contains("qtdMinima"));
}

TEST_F(CadastrarNovoGrupoComplementosTest, editingStartsFromTheGroupAndPatchesIt) {
    const auto model = open(molhos(std::nullopt, std::nullopt));
    EXPECT_EQ(model->titulo(), QStringLiteral("Editar Grupo de Complemento"));
    EXPECT_EQ(model->complementosHint(), QStringLiteral("Escolha os complmentos do grupo"));
    EXPECT_EQ(model->nomeController()->text(), QStringLiteral("Molhos especiais da casa"));
    // The name has 24 characters, and the header shows the first 20, the last of them a space,
    // followed by an ellipsis.
    EXPECT_EQ(model->nomeCabecalho(), QStringLiteral("Molhos especiais da …"));
    EXPECT_TRUE(model->status());
    EXPECT_TRUE(model->obrigatorio());
    EXPECT_FALSE(model->quantidade());
    // Absent quantities are shown as "0" with the box unchecked, and the save below sends them as
    // 0 instead of leaving them out.
    EXPECT_EQ(model->qtdMinController()->text(), QStringLiteral("0"));
    EXPECT_EQ(model->qtdMaxController()->text(), QStringLiteral("0"));
    EXPECT_EQ(model->selecaoTexto(), QStringLiteral("1"));
    EXPECT_EQ(model->badgeIcone(), QColor(QStringLiteral("#003366")));

    // Untouched, the chooser sends nothing; the stored quantities go as they are.
    salvar(*model);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "PATCH");
    EXPECT_EQ(server.requests[0].encodedPath, QStringLiteral("/api/v1/cardapio/grupos-complementos/g%2F7"));
    // The selection of one complement is missing here because it wasn't touched, though the form
    // shows a count of 1.
    EXPECT_EQ(bodyOf(server.requests[0]), (Json{{"nome", "Molhos especiais da casa"}, {"obrigatorio", true},
                                                 {"qtdMinima", 0}, {"qtdMaxima", 0}, {"ativo", true}}));

    // A changed selection goes; an emptied one does not.
    const auto mudado = open(molhos(1, 3));
    EXPECT_TRUE(mudado->quantidade());
    // The group came with "c1" selected, so adding "c3" makes the selection differ from the stored
    // one and the whole new list is sent, not just the addition.
    mudado->selecaoController()->toggle(QStringLiteral("c3"));
    salvar(*mudado);
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(bodyOf(server.requests[1]).at("complementosIds"), Json::array({"c1", "c3"}));
    const auto esvaziado = open(molhos(1, 3));
    // Removes the only selected complement. The key is then left out of the body, which differs
    // from sending an empty list.
    esvaziado->selecaoController()->toggle(QStringLiteral("c1"));
    EXPECT_EQ(esvaziado->selecaoTexto(), QStringLiteral("0"));
    salvar(*esvaziado);
    ASSERT_EQ(server.requests.size(), 3u);
    EXPECT_FALSE(bodyOf(server.requests[2]).contains("complementosIds"));
}

TEST_F(CadastrarNovoGrupoComplementosTest, uncheckingQuantidadeWhileEditingPutsTheStoredOnesBack) {
    const auto model = open(molhos(2, 5));
    model->qtdMinController()->setText(QStringLiteral("9"));
    // The typed "9" is discarded in favour of the stored 2, and the maximum returns to 5.
    model->setQuantidade(false);
    EXPECT_EQ(model->qtdMinController()->text(), QStringLiteral("2"));
    EXPECT_EQ(model->qtdMaxController()->text(), QStringLiteral("5"));
}

TEST_F(CadastrarNovoGrupoComplementosTest, theNameIsCheckedOnSaveOnly) {
    // The length counts spaces: two blanks pass and are sent untrimmed, while a single letter is
    // stopped before any request.
    const struct {
        const char *nome;
        QString erro;
        bool sent;
    } cases[] = {
        {"", QStringLiteral("O grupo deve ter um nome"), false},
        {"M", QStringLiteral("O nome deve ter no minimo 2 caracteres"), false},
        {"  ", QString(), true},
        {"Mo", QString(), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.nome);
        // The server belongs to the fixture and outlives each round, so its requests are cleared
        // to count those of one case only.
        server.requests.clear();
        const auto model = open(std::nullopt);
        model->nomeController()->setText(QString::fromUtf8(k.nome));
        salvar(*model);
        EXPECT_EQ(model->nomeErro(), k.erro);
        EXPECT_EQ(server.requests.size(), k.sent ? 1u : 0u);
        if (k.sent) {
            EXPECT_EQ(bodyOf(server.requests[0]).at("nome"), k.nome);
        }
    }
}

TEST_F(CadastrarNovoGrupoComplementosTest, offlineNothingIsSent) {
    const auto model = open(std::nullopt);
    model->nomeController()->setText(QStringLiteral("Molhos"));
    // Cut after the form has opened, so it is the check made at save time that stops the request.
    online = false;
    salvar(*model);
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro de conexão | Verifique a conexão do aparelho.")});
    EXPECT_FALSE(model->salvando());
}

TEST_F(CadastrarNovoGrupoComplementosTest, aRefusalShowsTheBackOfficesMessageAndKeepsTheForm) {
    // The back office's text is shown only when the body is an object whose "message" is a string.
    // An array body or an array message leaves the part after the bar empty, and the title still
    // tells creating from updating.
    const struct {
        const char *name;
        bool editing;
        FakeHttpServer::Reply reply;
        QString sheet;
    } cases[] = {
        {"create, with a message", false, {422, R"({"message":"Nome já existe"})"},
         QStringLiteral("Erro ao criar grupo | Nome já existe")},
        {"update, a body without a message", true, {500, R"(["falhou"])"}, QStringLiteral("Erro ao atualizar grupo | ")},
        {"a message that is not a text", false, {400, R"({"message":["a","b"]})"}, QStringLiteral("Erro ao criar grupo | ")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        notifier.sheets.clear();
        router.replaced.clear();
        // Captured by value, because the handler stays on the fixture's server after the table of
        // cases is gone.
        const FakeHttpServer::Reply reply = k.reply;
        server.handler = [reply](const FakeHttpServer::Request &) { return reply; };
        const auto model = open(k.editing ? std::optional(molhos(1, 2)) : std::nullopt);
        model->nomeController()->setText(QStringLiteral("Molhos"));
        model->setObrigatorio(true);
        salvar(*model);
        EXPECT_EQ(notifier.sheets, QStringList{k.sheet});
        EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::error);
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_EQ(model->nomeController()->text(), QStringLiteral("Molhos"));
        EXPECT_TRUE(model->obrigatorio());
        EXPECT_FALSE(model->salvando());
    }
}

TEST_F(CadastrarNovoGrupoComplementosTest, anExpiredSessionLogsInOnceAndSendsOnceMore) {
    // Accepts only the token of the new login. The first request carries "velho" and gets 401, one
    // login follows, and the repeated request gets 201.
    server.handler = [](const FakeHttpServer::Request &request) {
        return FakeHttpServer::Reply{request.header("Authorization") == "Bearer novo" ? 201 : 401};
    };
    token = QStringLiteral("velho");
    const auto model = open(std::nullopt);
    model->nomeController()->setText(QStringLiteral("Molhos"));
    salvar(*model);
    EXPECT_EQ(gateway->logins, 1);
    ASSERT_EQ(server.requests.size(), 2u);
    // The repeat must be the same write, byte for byte, and not a body built anew from the form.
    EXPECT_EQ(server.requests[0].body, server.requests[1].body);
    EXPECT_EQ(router.replaced.size(), 1u);
}

TEST_F(CadastrarNovoGrupoComplementosTest, aStalledBackOfficeFailsAfterTheTimeOut) {
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
    const auto model = open(std::nullopt);
    model->nomeController()->setText(QStringLiteral("Molhos"));
    // Started without waiting for its end: the reply never comes, so the save finishes only after
    // the test moves the clock.
    model->salvar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 15'000));
    EXPECT_TRUE(model->salvando());
    // Gives the other threads time to come to rest before the clock is moved, so the request is
    // already waiting when the time passes.
    test::settleForOtherThreads();
    // Only the test's clock jumps, so a time-out of up to 31 seconds expires without the test
    // really waiting. The 15'000 ms around it are real time and just a limit for a failing run.
    manager.time->advance(31s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->salvando(); }, 15'000));
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao criar grupo | ")});
    EXPECT_TRUE(router.replaced.empty());
}

TEST_F(CadastrarNovoGrupoComplementosTest, theChooserOffersActiveComplementsOnlyAndNothingWhenThereIsNone) {
    const auto model = open(std::nullopt);
    // Ids and names are parallel lists: "c1" is Bacon and "c3" is Cebola. The names come from the
    // local table, not from the group, where molhos() calls "c1" Ketchup.
    EXPECT_EQ(model->complementoIds(), (QStringList{QStringLiteral("c1"), QStringLiteral("c3")}));
    EXPECT_EQ(model->complementoNomes(), (QStringList{QStringLiteral("Bacon"), QStringLiteral("Cebola")}));

    c().execute(QStringLiteral("UPDATE complemento_produto SET ativo = 0"));
    // Editing is tried as well because its group still has "c1" selected, and an inactive
    // complement must not be offered even then.
    for (const bool editing : {false, true}) {
        const auto vazio = open(editing ? std::optional(molhos(0, 0)) : std::nullopt);
        EXPECT_TRUE(vazio->complementoIds().isEmpty()) << editing;
    }
}

TEST(GrupoComplementosQuantidade, digitsReadAsTheIntegerSent) {
    EXPECT_EQ(quantidadeGrupoComplementos(QStringLiteral("007")), 7);
    EXPECT_EQ(quantidadeGrupoComplementos(QStringLiteral("0")), 0);
    EXPECT_EQ(quantidadeGrupoComplementos(QString()), std::nullopt);
    // Larger than a 32-bit integer can hold, so there is no value, the same as for an empty text,
    // and not a wrapped or clipped number.
    EXPECT_EQ(quantidadeGrupoComplementos(QStringLiteral("99999999999")), std::nullopt);
}

} // namespace
} // namespace pdv
