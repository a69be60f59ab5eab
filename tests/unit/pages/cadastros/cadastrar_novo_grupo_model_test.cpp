/*
 * Checks the form model that creates or edits a product group: how it opens, its name rule, its
 * look, the colours and icons it fetches, and what it saves. The model keeps a working record that
 * exists only once the name or the switch has been changed, while colour and icon choices are held
 * beside it. A save joins these into a request with the changed parts, so the tests often compare
 * whole bodies. The fixtures answer from replies held in members, which a test replaces to
 * simulate refusals, malformed bodies and stalls.
 */
#include "app_kit/custom_functions.h"
#include "app_kit/text_field_controller.h"
#include "pages/cadastros/cadastrar/grupos/cadastrar_novo_grupo_model.h"
#include "unit/pages/cadastros/grupos_produtos_fixture.h"

#include "shared/errors/errors.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pdv {
namespace {

using test::FakeHttpServer;
using test::kGarcom;
using test::kGerente;
using test::usuarioStruct;

// The stored group for editing. Only the active flag varies, because the switch and the body of a
// rename depend on it.
GrupoProdutoEntityStruct pizzas(bool ativo) {
    GrupoProdutoEntityStruct grupo;
    grupo.setId(QStringLiteral("gp-pizzas"));
    grupo.setNome(QStringLiteral("Pizzas"));
    grupo.setAtivo(ativo);
    grupo.setOrdem(1);
    grupo.setCor(ArgbColor::fromArgb(255, 0xE5, 0x39, 0x35));
    grupo.setIconName(QStringLiteral("pizza"));
    return grupo;
}

// Mixes two notations and one entry that isn't a readable colour. The custom delimiter j is needed
// because the text contains a closing parenthesis followed by a quote, which would end a plain raw
// string early.
const QByteArray kCores = R"j(["#E53935", "rgb(67, 160, 71)", "azul-da-casa", "#1E88E5"])j";
// Only objects with a "name" count: the one with "nome" and the loose string are passed over, so
// five entries give three icons.
const QByteArray kIcones = R"([{"name": "pizza"}, {"name": "beer"}, {"nome": "sem-name"}, "solto", {"name": "coffee"}])";

class CadastrarNovoGrupoTest : public test::GruposProdutosScreens {
protected:
    CadastrarNovoGrupoTest() {
        // Reads the two members when a request arrives, so a test can swap a reply after
        // construction. Any other path gets 404.
        server.handler = [this](const FakeHttpServer::Request &request) -> FakeHttpServer::Reply {
            if (request.path.endsWith(QStringLiteral("/cores-disponiveis"))) return cores;
            if (request.path.endsWith(QStringLiteral("/icones"))) return icones;
            return {404};
        };
    }
    // The editing flag is passed apart from the group, so that a group given without the flag can
    // be tested too.
    std::unique_ptr<CadastrarNovoGrupoModel> open(std::optional<GrupoProdutoEntityStruct> grupo, bool editing) {
        return std::make_unique<CadastrarNovoGrupoModel>(
            router, services,
            CadastrarNovoGrupoParams{editing, std::move(grupo), usuarioStruct(kGarcom, false),
                                     usuarioStruct(kGerente, true)});
    }

    FakeHttpServer::Reply cores{200, kCores};
    FakeHttpServer::Reply icones{200, kIcones};
};

TEST_F(CadastrarNovoGrupoTest, opensWithTheTitleNameAndStatusOfItsOpening) {
    const struct {
        const char *what;
        std::optional<GrupoProdutoEntityStruct> grupo;
        bool editing;
        QString titulo;
        QString nome;
        bool status;
    } cases[] = {
        {"a new group starts off", std::nullopt, false, QStringLiteral("Cadastrar Novo Grupo"), QString(), false},
        {"an active group", pizzas(true), true, QStringLiteral("Editar Grupo"), QStringLiteral("Pizzas"), true},
        {"an inactive group", pizzas(false), true, QStringLiteral("Editar Grupo"), QStringLiteral("Pizzas"), false},
        // The name follows the group given; the Status follows isEditing.
        {"a group given without isEditing", pizzas(true), false, QStringLiteral("Cadastrar Novo Grupo"),
         QStringLiteral("Pizzas"), false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(k.grupo, k.editing);
        EXPECT_EQ(model->titulo(), k.titulo);
        EXPECT_EQ(model->textController()->text(), k.nome);
        EXPECT_EQ(model->nomeCabecalho(), k.nome);
        EXPECT_EQ(model->switchListTileValue(), k.status);
        // Opening is not a change: even an edited group has no working record until the operator
        // touches the name or the switch.
        EXPECT_FALSE(model->newGrupoProduto().has_value());
        EXPECT_EQ(model->corEscolhida(), QString());
        EXPECT_FALSE(model->iconeEscolhido().has_value());
        EXPECT_EQ(model->grupoId(), k.grupo ? QStringLiteral("gp-pizzas") : QString());
    }
}

TEST_F(CadastrarNovoGrupoTest, theNameRuleCountsCharactersWithoutTrimming) {
    // The pizza sign takes two UTF-16 units in a QString but is one character, so a rule based on
    // the string's size would wrongly let it pass. Two blanks pass because nothing is trimmed.
    const struct {
        QString nome;
        QString erro;
    } cases[] = {
        {QString(), QStringLiteral("O grupo precisa de um nome.")},
        {QStringLiteral("P"), QStringLiteral("Requires at least 2 characters.")},
        {QStringLiteral("🍕"), QStringLiteral("Requires at least 2 characters.")},
        {QStringLiteral("  "), QString()},
        {QStringLiteral("Pi"), QString()},
    };
    // One model serves all cases in turn, so the valid names that come after the refused ones also
    // prove that an earlier error is cleared.
    const auto model = open(std::nullopt, false);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.nome.toStdString());
        model->textController()->setText(k.nome);
        EXPECT_EQ(model->validar(), k.erro.isEmpty());
        EXPECT_EQ(model->nomeErro(), k.erro);
    }
}

TEST_F(CadastrarNovoGrupoTest, theWorkingRecordHoldsOnlyWhatTheOperatorChanged) {
    // A name-only edit holds the name and nothing of the stored group.
    const auto editado = open(pizzas(true), true);
    editado->textController()->setText(QStringLiteral("Pizzas doces"));
    ASSERT_TRUE(editado->newGrupoProduto().has_value());
    EXPECT_EQ(editado->newGrupoProduto()->nome(), QStringLiteral("Pizzas doces"));
    // Only the name was set. The flag counts as unset in the record although the form shows the
    // stored group as active, and the save has to take it from the switch.
    EXPECT_FALSE(editado->newGrupoProduto()->hasAtivo());
    EXPECT_FALSE(editado->newGrupoProduto()->hasCor());
    EXPECT_EQ(editado->nomeCabecalho(), QStringLiteral("Pizzas doces"));

    // A new group named but never switched on is created inactive.
    const auto novo = open(std::nullopt, false);
    novo->textController()->setText(QStringLiteral("Lanches"));
    ASSERT_TRUE(novo->newGrupoProduto().has_value());
    EXPECT_FALSE(novo->newGrupoProduto()->hasAtivo());
    // The flag was never set and reads as false, so a group that was only named counts as
    // inactive.
    EXPECT_FALSE(novo->newGrupoProduto()->ativo());
    novo->setSwitchListTileValue(true);
    EXPECT_TRUE(novo->newGrupoProduto()->ativo());
    // Setting the switch adds to the same record, so the name typed before it must still be there.
    EXPECT_EQ(novo->newGrupoProduto()->nome(), QStringLiteral("Lanches"));

    // Colour and icon are chosen apart from the record.
    const auto escolhas = open(pizzas(false), true);
    escolhas->setCorEscolhida(QStringLiteral("#1E88E5"));
    escolhas->setIconeEscolhido(QStringLiteral("beer"));
    // Neither choice creates the record, so a save can't take its absence to mean that nothing was
    // chosen.
    EXPECT_FALSE(escolhas->newGrupoProduto().has_value());
    escolhas->setSwitchListTileValue(true);
    ASSERT_TRUE(escolhas->newGrupoProduto().has_value());
    EXPECT_FALSE(escolhas->newGrupoProduto()->hasNome());
}

TEST(GrupoProdutoVisual, colourAndIconFollowTheChoiceThenTheEditedGroupThenTheNewGroupsLook) {
    const QColor vermelho(0xE5, 0x39, 0x35);
    const QColor azul(0x1E, 0x88, 0xE5);
    // An icon name that is present but empty must fall back to "store", like a new group, while
    // the colour is still the stored one.
    GrupoProdutoEntityStruct semIcone = pizzas(true);
    semIcone.setIconName(QString());
    GrupoProdutoEntityStruct semCor = pizzas(true);
    semCor.setCor(std::nullopt);
    // Looks are settled in order: the operator's choice, then the edited group, then the defaults.
    // With "#1E88E5" chosen over a group stored as E53935, all four tones come from the chosen
    // blue. With no choice they come from the stored red, and only without either do the fixed
    // greys and gold appear.
    const struct {
        const char *what;
        // Empty means no colour was chosen. Text that is there but can't be read counts as a
        // choice and gives black, without falling back to the group's colour.
        QString cor;
        std::optional<QString> icone;
        std::optional<GrupoProdutoEntityStruct> grupo;
        // The disc and the square are expected as the white-masked form of a colour and the two
        // icons as the plain one, except for a new group's disc, which is transparent.
        QColor disco, iconeCabecalho, quadrado, iconePreview;
        QString iconeMostrado;
    } cases[] = {
        {"a new group, nothing chosen", QString(), std::nullopt, std::nullopt, QColor(Qt::transparent),
         QColor(0x57, 0x63, 0x6C), applyWhiteMask(QColor(0x57, 0x63, 0x6C)), QColor(0xA3, 0x79, 0x0C),
         QStringLiteral("store")},
        {"an edited group shows its stored look", QString(), std::nullopt, pizzas(true), applyWhiteMask(vermelho),
         vermelho, applyWhiteMask(vermelho), vermelho, QStringLiteral("pizza")},
        {"a chosen colour and icon win", QStringLiteral("#1E88E5"), QStringLiteral("beer"), pizzas(true),
         applyWhiteMask(azul), azul, applyWhiteMask(azul), azul, QStringLiteral("beer")},
        {"a chosen colour that can't be read is black", QStringLiteral("azul-da-casa"), std::nullopt, std::nullopt,
         applyWhiteMask(Qt::black), QColor(Qt::black), applyWhiteMask(Qt::black), QColor(Qt::black),
         QStringLiteral("store")},
        {"an edited group without a colour has its own dark badge", QString(), std::nullopt, semCor,
         applyWhiteMask(QColor(0x17, 0x1A, 0x1C)), QColor(0x57, 0x63, 0x6C), applyWhiteMask(QColor(0x57, 0x63, 0x6C)),
         QColor(0xA3, 0x79, 0x0C), QStringLiteral("pizza")},
        {"a chosen icon alone leaves a new group's tones", QString(), QStringLiteral("beer"), std::nullopt,
         QColor(Qt::transparent), QColor(0x57, 0x63, 0x6C), applyWhiteMask(QColor(0x57, 0x63, 0x6C)),
         QColor(0xA3, 0x79, 0x0C), QStringLiteral("beer")},
        {"an empty stored icon name is a store", QString(), std::nullopt, semIcone, applyWhiteMask(vermelho), vermelho,
         applyWhiteMask(vermelho), vermelho, QStringLiteral("store")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const GrupoProdutoVisual visual = grupoProdutoVisual(k.cor, k.icone, k.grupo);
        EXPECT_EQ(visual.disco, k.disco);
        EXPECT_EQ(visual.iconeCabecalho, k.iconeCabecalho);
        EXPECT_EQ(visual.quadrado, k.quadrado);
        EXPECT_EQ(visual.iconePreview, k.iconePreview);
        EXPECT_EQ(visual.icone, k.iconeMostrado);
    }
}

TEST_F(CadastrarNovoGrupoTest, onlineBothLookupsGoAtOnceWithTheBearerAndFillTheirRows) {
    const auto model = open(pizzas(true), true);
    test::runTask(model->carregarEscolhas());
    EXPECT_EQ(model->onlineAoAbrir(), std::optional<bool>(true));
    // The colours are kept as the back office sent them, unreadable one included. They are turned
    // into a colour only when a button is drawn.
    EXPECT_EQ(model->cores(), (QStringList{QStringLiteral("#E53935"), QStringLiteral("rgb(67, 160, 71)"),
                                           QStringLiteral("azul-da-casa"), QStringLiteral("#1E88E5")}));
    EXPECT_EQ(model->iconNames(), (QStringList{QStringLiteral("pizza"), QStringLiteral("beer"), QStringLiteral("coffee")}));
    // An unreadable colour gets a fixed button tone here, not the black that grupoProdutoVisual
    // uses for a chosen one.
    EXPECT_EQ(model->corDoBotao(QStringLiteral("azul-da-casa")), QColor(0xC3, 0x48, 0x48));
    // The decimal parts 67, 160 and 71 are 43, A0 and 47 in hexadecimal.
    EXPECT_EQ(model->corDoBotao(QStringLiteral("rgb(67, 160, 71)")), QColor(0x43, 0xA0, 0x47));
    ASSERT_EQ(server.requests.size(), 2u);
    QStringList paths;
    for (const FakeHttpServer::Request &request : server.requests) {
        paths << request.path;
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("Authorization"), "Bearer T");
    }
    // Both lookups go out together, so their order of arrival isn't fixed and the paths are sorted
    // before comparing.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/api/v1/preferencias/cores-disponiveis"),
                                  QStringLiteral("/api/v1/preferencias/icones")}));
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastrarNovoGrupoTest, offlineAtOpenNothingIsAskedForTheWholeVisit) {
    online = false;
    const auto model = open(std::nullopt, false);
    model->start();
    test::drainEvents();
    online = true;
    // The connection is back, but the answer from the first start() is kept for this model, so the
    // second one asks for nothing. A new model would check again.
    model->start();
    test::drainEvents();
    EXPECT_EQ(model->onlineAoAbrir(), std::optional<bool>(false));
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(model->cores().isEmpty());
    EXPECT_TRUE(model->iconNames().isEmpty());
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastrarNovoGrupoTest, aLookupThatFailsLeavesOnlyItsRowEmptyWithoutAWord) {
    // Each case breaks one reply and leaves the other good, so it shows both that the broken row
    // stays empty and that the other is still filled. A body must be an array at its top level: an
    // object that holds one doesn't count.
    const struct {
        const char *what;
        FakeHttpServer::Reply cores;
        FakeHttpServer::Reply icones;
        bool coresVazias;
        bool iconesVazios;
    } cases[] = {
        {"colours refused", {500, R"({"message":"falhou"})"}, {200, kIcones}, true, false},
        {"colours not an array", {200, R"({"cores":["#fff"]})"}, {200, kIcones}, true, false},
        {"icons refused", {200, kCores}, {401, {}}, false, true},
        {"icons not an array", {200, kCores}, {200, R"({"name":"pizza"})"}, false, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // The handler reads these members for each request, so they have to be set before the
        // model starts its lookups.
        cores = k.cores;
        icones = k.icones;
        const auto model = open(std::nullopt, false);
        test::runTask(model->carregarEscolhas());
        EXPECT_EQ(model->cores().isEmpty(), k.coresVazias);
        EXPECT_EQ(model->iconNames().isEmpty(), k.iconesVazios);
    }
    // Checked once for all cases: neither a 500, a 401 nor a malformed body may bring up a
    // message.
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastrarNovoGrupoTest, aStalledLookupDoesntHoldTheOther) {
    cores = FakeHttpServer::Reply::stalled();
    const auto model = open(std::nullopt, false);
    // start() returns at once. Running carregarEscolhas() to its end would wait for the colours,
    // which never come.
    model->start();
    ASSERT_TRUE(esperar([&] { return !model->iconNames().isEmpty(); }));
    EXPECT_TRUE(model->cores().isEmpty());
}

TEST_F(CadastrarNovoGrupoTest, backLeadsToTheListWithTheUsersAsReceived) {
    const auto model = open(pizzas(true), true);
    model->voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroGrupos"));
    // This is what separates going back from a save, which opens the same list with hasNewItem set
    // to true.
    EXPECT_FALSE(router.replaced[0].query.contains(QStringLiteral("hasNewItem")));
    EXPECT_EQ(deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdv")))->id(),
              kGarcom);
    EXPECT_EQ(
        deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdvAcesso")))->id(),
        kGerente);
}

// The save: the back office records each group write and answers with saveReply.
class SalvarGrupoTest : public CadastrarNovoGrupoTest {
protected:
    // Runs after the base constructor and so replaces its handler: here the colour and icon
    // lookups would get 404, and only group writes are answered.
    SalvarGrupoTest() {
        server.handler = [this](const FakeHttpServer::Request &request) -> FakeHttpServer::Reply {
            // A prefix match covers both the POST to the collection and the PATCH to a single
            // group below it.
            if (request.path.startsWith(QStringLiteral("/api/v1/cardapio/grupos-produtos"))) return saveReply;
            return {404};
        };
    }
    /// The group writes sent, each as "METHOD path".
    QStringList writes() const {
        // Lists every request the server got, so a stray lookup would also break a comparison with
        // the one expected write.
        QStringList out;
        for (const FakeHttpServer::Request &r : server.requests) out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }
    static nlohmann::json bodyOf(const FakeHttpServer::Request &request) {
        // Parsed before comparing, so the order of the keys doesn't matter. A body that isn't JSON
        // throws and fails the test.
        return nlohmann::json::parse(request.body.toStdString());
    }

    FakeHttpServer::Reply saveReply{201, R"({"id":"gp-novo"})"};
};

TEST_F(SalvarGrupoTest, sendsOnlyWhatTheVisitChangedAndReturnsToTheListWithANewItem) {
    using Edit = std::function<void(CadastrarNovoGrupoModel &)>;
    // Each row gives the edits of one visit and the full body they must produce. An edit that
    // changes nothing still sends a PATCH, with an empty object. Once the name has been changed
    // the switch's state goes along, and "ativoLocal" appears only when a group is created.
    const struct {
        const char *what;
        std::optional<GrupoProdutoEntityStruct> grupo;
        Edit edit;
        QString write;
        const char *body;
    } cases[] = {
        {"an edit with no change", pizzas(true), [](CadastrarNovoGrupoModel &) {},
         QStringLiteral("PATCH /api/v1/cardapio/grupos-produtos/gp-pizzas"), "{}"},
        {"an edit of the colour only", pizzas(true),
         [](CadastrarNovoGrupoModel &m) { m.setCorEscolhida(QStringLiteral("#1E88E5")); },
         QStringLiteral("PATCH /api/v1/cardapio/grupos-produtos/gp-pizzas"), R"({"corHex":"#1E88E5"})"},
        // Renaming an active group keeps it active: the switch shows it on.
        {"an edit of the name only", pizzas(true),
         [](CadastrarNovoGrupoModel &m) { m.textController()->setText(QStringLiteral("Pizzas doces")); },
         QStringLiteral("PATCH /api/v1/cardapio/grupos-produtos/gp-pizzas"), R"({"nome":"Pizzas doces","ativo":true})"},
        {"an edit of the switch only", pizzas(true), [](CadastrarNovoGrupoModel &m) { m.setSwitchListTileValue(false); },
         QStringLiteral("PATCH /api/v1/cardapio/grupos-produtos/gp-pizzas"), R"({"ativo":false})"},
        {"an edit of the icon and the name of an inactive group", pizzas(false),
         [](CadastrarNovoGrupoModel &m) {
             // The icon alone wouldn't bring the flag into the body. The new name does, and since
             // this group is inactive it goes as false.
             m.setIconeEscolhido(QStringLiteral("beer"));
             m.textController()->setText(QStringLiteral("Cervejas"));
         },
         QStringLiteral("PATCH /api/v1/cardapio/grupos-produtos/gp-pizzas"),
         R"({"nome":"Cervejas","ativo":false,"iconName":"beer"})"},
        {"a new group named and nothing else", std::nullopt,
         [](CadastrarNovoGrupoModel &m) { m.textController()->setText(QStringLiteral("Bebidas")); },
         QStringLiteral("POST /api/v1/cardapio/grupos-produtos"), R"({"nome":"Bebidas","ativo":false,"ativoLocal":true})"},
        {"a new group switched on with a colour and an icon", std::nullopt,
         [](CadastrarNovoGrupoModel &m) {
             m.textController()->setText(QStringLiteral("Bebidas"));
             m.setSwitchListTileValue(true);
             // Sent exactly as chosen: the "corHex" field carries the rgb() text without
             // converting it.
             m.setCorEscolhida(QStringLiteral("rgb(67, 160, 71)"));
             m.setIconeEscolhido(QStringLiteral("beer"));
         },
         QStringLiteral("POST /api/v1/cardapio/grupos-produtos"),
         R"j({"nome":"Bebidas","ativo":true,"corHex":"rgb(67, 160, 71)","iconName":"beer","ativoLocal":true})j"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // The server and the router live as long as the fixture, so they are emptied to see only
        // what this case causes.
        server.requests.clear();
        router.replaced.clear();
        const auto model = open(k.grupo, k.grupo.has_value());
        k.edit(*model);
        test::runTask(model->salvarAsync());
        test::drainEvents();
        // Fatal and exact: one write and nothing else, which also makes it possible to index the
        // first request below.
        ASSERT_EQ(writes(), QStringList{k.write});
        EXPECT_EQ(bodyOf(server.requests[0]), nlohmann::json::parse(k.body));
        EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer T");
        EXPECT_TRUE(notifier.sheets.isEmpty());
        ASSERT_EQ(router.replaced.size(), 1u);
        EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroGrupos"));
        EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("hasNewItem")), QStringLiteral("true"));
        EXPECT_EQ(
            deserializeParam<UsuarioPdvEntityStruct>(router.replaced[0].query.value(QStringLiteral("usuarioPdvAcesso")))->id(),
            kGerente);
    }
}

TEST_F(SalvarGrupoTest, aRefusedSaveShowsTheBodysMessageAndKeepsEverythingForAnotherTry) {
    // Listening on port 0 lets the system pick a free port. The number has to be read before the
    // probe closes, and afterwards nothing listens there, so a connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(probe.serverPort());
    probe.close();
    const struct {
        const char *what;
        bool editing;
        FakeHttpServer::Reply reply;
        bool portClosed;
        QString sheet;
    } cases[] = {
        {"a create refused with a message", false, {422, R"({"message":"Já existe um grupo com esse nome"})"}, false,
         QStringLiteral("Erro ao criar grupo | Já existe um grupo com esse nome")},
        {"an update answered with no JSON", true, {500, "<html>falhou</html>"}, false,
         QStringLiteral("Erro ao atulizar grupo | ")},
        {"a create that reaches nobody", false, {}, true, QStringLiteral("Erro ao criar grupo | ")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        notifier.sheets.clear();
        saveReply = k.reply;
        // The closed address is in place only while the model is built and is restored right
        // after, before the save. The model therefore has to hold on to the address it was opened
        // with, and the next case opens against the live server.
        if (k.portClosed) services.backOfficeUrl = closed;
        const auto model = open(k.editing ? std::optional(pizzas(true)) : std::nullopt, k.editing);
        services.backOfficeUrl = server.url(QStringLiteral("/api/v1")).toString();
        model->textController()->setText(QStringLiteral("Bebidas"));
        model->setCorEscolhida(QStringLiteral("#1E88E5"));
        test::runTask(model->salvarAsync());
        test::drainEvents();
        EXPECT_EQ(notifier.sheets, QStringList{k.sheet});
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_FALSE(model->salvando());
        // The typed name and the chosen colour must outlast the failure, since the second save
        // below is made from them.
        EXPECT_EQ(model->textController()->text(), QStringLiteral("Bebidas"));
        EXPECT_EQ(model->corEscolhida(), QStringLiteral("#1E88E5"));
        const size_t sent = server.requests.size();
        // With the closed port nothing reaches the fake server, so its count stays at 0 after both
        // tries.
        EXPECT_EQ(sent, k.portClosed ? 0u : 1u);
        // "Salvar" again sends the same write once more.
        test::runTask(model->salvarAsync());
        test::drainEvents();
        ASSERT_EQ(server.requests.size(), k.portClosed ? 0u : 2u);
        if (!k.portClosed) {
            // The second body equals the first, so a failed save neither uses up nor alters the
            // working record.
            EXPECT_EQ(bodyOf(server.requests[0]), bodyOf(server.requests[1]));
        }
        // One message for each failed try: the second press really ran and wasn't blocked by a
        // busy flag left over from the first.
        EXPECT_EQ(notifier.sheets.size(), 2);
    }
}

TEST_F(SalvarGrupoTest, nothingIsSentOfflineWithABadNameOrWithoutAnId) {
    GrupoProdutoEntityStruct semId = pizzas(true);
    semId.setId(QString());
    // A bad name is shown at the field through nomeErro and brings up no sheet. The other causes
    // use a sheet and leave the field without an error, so each case expects exactly one of the
    // two.
    const struct {
        const char *what;
        std::optional<GrupoProdutoEntityStruct> grupo;
        QString nome;
        // Can also throw. The exception's message then takes the place of the usual connection
        // text, and nothing is sent, just as when it returns false.
        std::function<bool()> checkInternet;
        QString sheet;
        QString nomeErro;
    } cases[] = {
        {"offline", std::nullopt, QStringLiteral("Bebidas"), [] { return false; },
         QStringLiteral("Erro na conexão | Verifique a conexão do aparelho"), QString()},
        {"the connection state unknown", std::nullopt, QStringLiteral("Bebidas"),
         []() -> bool { throw StateError(QStringLiteral("ConnectivityService is not initialized")); },
         QStringLiteral("Erro na conexão | ConnectivityService is not initialized"), QString()},
        {"no name", std::nullopt, QString(), [] { return true; }, QString(),
         QStringLiteral("O grupo precisa de um nome.")},
        {"a one-letter name", pizzas(true), QStringLiteral("P"), [] { return true; }, QString(),
         QStringLiteral("Requires at least 2 characters.")},
        {"an edited group without an id", semId, QStringLiteral("Pizzas"), [] { return true; },
         QStringLiteral("Erro ao atulizar grupo | Grupo sem identificador."), QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        notifier.sheets.clear();
        services.checkInternet = k.checkInternet;
        // The group without an id is opened for editing with a valid name and a working
        // connection, so only the missing id can be what stops its save.
        const auto model = open(k.grupo, k.grupo.has_value());
        model->textController()->setText(k.nome);
        test::runTask(model->salvarAsync());
        test::drainEvents();
        // Never cleared between the cases, since no case may send anything and one stray request
        // would fail all that follow.
        EXPECT_TRUE(server.requests.empty());
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_EQ(notifier.sheets, k.sheet.isEmpty() ? QStringList() : QStringList{k.sheet});
        EXPECT_EQ(model->nomeErro(), k.nomeErro);
        // A save that stops early must also release the busy flag, or the next press would be
        // ignored.
        EXPECT_FALSE(model->salvando());
        EXPECT_EQ(model->textController()->text(), k.nome);
    }
}

TEST_F(SalvarGrupoTest, aPressWhileASaveRunsSendsNothingMore) {
    // A reply that never comes keeps the first save running for the rest of the test.
    saveReply = FakeHttpServer::Reply::stalled();
    const auto model = open(std::nullopt, false);
    model->textController()->setText(QStringLiteral("Bebidas"));
    model->salvar();
    // The first request must have arrived before the second press, or a count of 1 afterwards
    // could not tell which press sent it.
    ASSERT_TRUE(esperar([&] { return server.requests.size() == 1; }));
    EXPECT_TRUE(model->salvando());
    model->salvar();
    test::drainEvents();
    // Gives a wrongly sent second request time to reach the server. The result is that none shows
    // up, so the wait is always spent in full.
    QTest::qWait(50);
    EXPECT_EQ(server.requests.size(), 1u);
}

} // namespace
} // namespace pdv
