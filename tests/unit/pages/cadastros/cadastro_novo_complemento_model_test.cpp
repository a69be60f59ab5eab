/*
 * Drives the form that creates or edits a complement, from its opening state through typing to the
 * save and the way back. A test opens the model with an optional stored complement, changes it
 * through the text controllers, the switch and the impact button, and then saves. The write goes
 * to a local HTTP server, whose recorded requests are compared with the expected method, path and
 * JSON, while sheets and navigations are read from the fixture. Typed amounts are rewritten in a
 * deferred step, so a test that wants to see the field advances the clock by zero and drains
 * events first.
 */
#include "app_kit/custom_functions.h"
#include "app_kit/text_field_controller.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_novo_complemento_model.h"
#include "unit/pages/cadastros/cadastro_forms_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpServer;

// Builds the complement an edit starts from. nullopt leaves the value or the impact unset, which
// is not the same as 0 or "nenhum": the tests below expect a different opening state for an unset
// impact. The id reappears in the path of the PATCH.
ComplementoEntityStruct complementoSalvo(std::optional<double> valor, std::optional<QString> tipo, bool ativo = true) {
    ComplementoEntityStruct c;
    c.setId(QStringLiteral("c-bacon"));
    c.setNome(QStringLiteral("Bacon"));
    c.setDescricao(QStringLiteral("Fatias crocantes"));
    c.setValor(valor);
    c.setTipoImpactoPreco(tipo);
    c.setAtivo(ativo);
    return c;
}

class CadastroNovoComplementoTest : public test::CadastroFormsScreens {
protected:
    // Nothing is drained after start(), so what the form shows on opening has to be in place as
    // soon as start() returns.
    std::unique_ptr<CadastroNovoComplementoModel> open(std::optional<ComplementoEntityStruct> c, bool editing) {
        auto model = abrirForm<CadastroNovoComplementoModel, CadastroNovoComplementoParams>(std::move(c), editing);
        model->start();
        return model;
    }
    /// Types one key into the value field as the view hands it over, then lets the rewrite run.
    void digitar(CadastroNovoComplementoModel &model, const QString &tecla) {
        // valorEditado takes the whole new text of the field and not the key alone, so the key is
        // appended to what the field shows. That text must already be rewritten, which is why each
        // call ends by letting the rewrite run.
        model.valorEditado(model.valorTextFieldTextController()->text() + tecla);
        time.advance(0ms);
        test::drainEvents();
    }
};

TEST_F(CadastroNovoComplementoTest, opensWithTheTitleTextsSwitchesAndImpactOfItsOpening) {
    // The switch opens off when the impact is "nenhum" and on otherwise, a missing impact
    // included. A new complement has an empty value field, while an edit without a stored value
    // shows "0,00".
    const struct {
        const char *what;
        std::optional<ComplementoEntityStruct> c;
        bool editing;
        QString titulo, nome, valor, descricao;
        bool status, modificaValor;
        QString impacto, badge;
        // True when the impact is "aumenta". Both "nenhum" and a missing impact give false, as
        // "diminui" does, so this flag alone doesn't tell a decrease from no change.
        bool botaoAumenta;
    } cases[] = {
        {"a new complement starts inactive, without an impact", std::nullopt, false,
         QStringLiteral("Cadastrar Novo Complemento"), QString(), QString(), QString(), false, false,
         QStringLiteral("nenhum"), QStringLiteral("equal"), false},
        {"an edit that takes the price off", complementoSalvo(2.5, QStringLiteral("diminui")), true,
         QStringLiteral("Editar Complemento"), QStringLiteral("Bacon"), QStringLiteral("2,50"),
         QStringLiteral("Fatias crocantes"), true, true, QStringLiteral("diminui"), QStringLiteral("minus"), false},
        {"a whole value shows its cents", complementoSalvo(12, QStringLiteral("aumenta"), false), true,
         QStringLiteral("Editar Complemento"), QStringLiteral("Bacon"), QStringLiteral("12,00"),
         QStringLiteral("Fatias crocantes"), false, true, QStringLiteral("aumenta"), QStringLiteral("plus"), true},
        {"an edit that changes nothing keeps the switch off", complementoSalvo(std::nullopt, QStringLiteral("nenhum")), true,
         QStringLiteral("Editar Complemento"), QStringLiteral("Bacon"), QStringLiteral("0,00"),
         QStringLiteral("Fatias crocantes"), true, false, QStringLiteral("nenhum"), QStringLiteral("equal"), false},
        // No stored impact: the switch is on, yet the badge shows "=" and the button offers the minus.
        {"an edit stored without an impact", complementoSalvo(3, std::nullopt), true, QStringLiteral("Editar Complemento"),
         QStringLiteral("Bacon"), QStringLiteral("3,00"), QStringLiteral("Fatias crocantes"), true, true, QString(),
         QStringLiteral("equal"), false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(k.c, k.editing);
        EXPECT_EQ(model->titulo(), k.titulo);
        EXPECT_EQ(model->nomeTextFieldTextController()->text(), k.nome);
        EXPECT_EQ(model->valorTextFieldTextController()->text(), k.valor);
        EXPECT_EQ(model->descricaoTextFieldTextController()->text(), k.descricao);
        EXPECT_EQ(model->statusValue(), k.status);
        EXPECT_EQ(model->modificaValor(), k.modificaValor);
        EXPECT_EQ(model->tipoImpactoPreco(), k.impacto);
        EXPECT_EQ(model->badgeSinal(), k.badge);
        EXPECT_EQ(model->botaoAumenta(), k.botaoAumenta);
        EXPECT_FALSE(model->salvando());
    }
}

TEST_F(CadastroNovoComplementoTest, theSwitchAndTheButtonMoveTheImpactBadgeAndButtonTogether) {
    // This green differs from the one on the complement list, while red and grey are the same in
    // both, so the colours can't simply be shared.
    const QColor verde(0x14, 0xAE, 0x5C);
    const QColor vermelho(0xC3, 0x48, 0x48);
    const QColor cinza(0x57, 0x63, 0x6C);
    using Step = std::function<void(CadastroNovoComplementoModel &)>;
    const Step ligar = [](CadastroNovoComplementoModel &m) { m.setModificaValor(true); };
    const Step desligar = [](CadastroNovoComplementoModel &m) { m.setModificaValor(false); };
    const Step tocar = [](CadastroNovoComplementoModel &m) { m.alternarImpacto(); };
    // The steps run in order on one model and each expectation builds on the state the previous
    // step left, so they can't be reordered or run alone. The last two show that switching off
    // forgets the decrease: switching on again starts at "aumenta".
    const struct {
        const char *what;
        Step step;
        QString impacto, badge;
        QColor cor;
        bool botaoAumenta, valorVisivel;
    } steps[] = {
        {"switched on", ligar, QStringLiteral("aumenta"), QStringLiteral("plus"), verde, true, true},
        {"the button", tocar, QStringLiteral("diminui"), QStringLiteral("minus"), vermelho, false, true},
        {"the button again", tocar, QStringLiteral("aumenta"), QStringLiteral("plus"), verde, true, true},
        {"the button a third time", tocar, QStringLiteral("diminui"), QStringLiteral("minus"), vermelho, false, true},
        {"switched off", desligar, QStringLiteral("nenhum"), QStringLiteral("equal"), cinza, false, false},
        {"switched on after a decrease", ligar, QStringLiteral("aumenta"), QStringLiteral("plus"), verde, true, true},
    };
    const auto model = open(std::nullopt, false);
    for (const auto &k : steps) {
        SCOPED_TRACE(k.what);
        k.step(*model);
        EXPECT_EQ(model->tipoImpactoPreco(), k.impacto);
        EXPECT_EQ(model->badgeSinal(), k.badge);
        EXPECT_EQ(model->badgeCor(), k.cor);
        // The badge background is derived from the badge colour, so a changed colour must move
        // both.
        EXPECT_EQ(model->badgeFundo(), applyWhiteMask(k.cor));
        EXPECT_EQ(model->botaoAumenta(), k.botaoAumenta);
        EXPECT_EQ(model->valorCabecalhoVisivel(), k.valorVisivel);
    }

    // With no stored impact the button's first tap is an increase.
    const auto semTipo = open(complementoSalvo(3, std::nullopt), true);
    // A missing impact goes the same way as "diminui": the tap leads to "aumenta", and only from
    // there to "diminui".
    semTipo->alternarImpacto();
    EXPECT_EQ(semTipo->tipoImpactoPreco(), QStringLiteral("aumenta"));
}

TEST_F(CadastroNovoComplementoTest, typedValueIsKeptInTheBrazilianFormAndTheHeaderCutsLongNames) {
    const auto model = open(std::nullopt, false);
    model->setModificaValor(true);
    // With nothing typed the header shows a zero amount, although the field itself is empty.
    EXPECT_EQ(model->valorCabecalho(), QStringLiteral("0,00"));
    // Each pair is a key and the text expected after it. The last one tries a third decimal:
    // "12,34" plus "5" makes "12,345", which is cut back to "12,34". The first pair names its type
    // so that the others can be written as plain braces.
    for (const auto &[tecla, mostra] : {std::pair{"1", "1"}, {"2", "12"}, {",", "12,"}, {"3", "12,3"}, {"4", "12,34"},
                                        {"5", "12,34"}}) {
        digitar(*model, QString::fromLatin1(tecla));
        EXPECT_EQ(model->valorTextFieldTextController()->text(), QString::fromLatin1(mostra));
    }
    EXPECT_EQ(model->valorCabecalho(), QStringLiteral("12,34"));
    // A backspace leaves "12,3", read as 12,30; a sign or a letter is dropped.
    model->valorEditado(QStringLiteral("12,3"));
    time.advance(0ms);
    test::drainEvents();
    // While typing goes on, the field keeps "12,3" unpadded, so the cursor isn't pushed behind
    // digits nobody typed; just the header shows the cents.
    EXPECT_EQ(model->valorTextFieldTextController()->text(), QStringLiteral("12,3"));
    EXPECT_EQ(model->valorCabecalho(), QStringLiteral("12,30"));
    model->valorEditado(QStringLiteral("-1,23a"));
    time.advance(0ms);
    test::drainEvents();
    EXPECT_EQ(model->valorTextFieldTextController()->text(), QStringLiteral("1,23"));
    // An edit that empties the field leaves it empty.
    model->valorEditado(QString());
    time.advance(0ms);
    test::drainEvents();
    EXPECT_EQ(model->valorTextFieldTextController()->text(), QString());

    // Left at once after a key: the amount with its cents and thousands points, never cut.
    digitar(*model, QStringLiteral("12345,6"));
    // The field is left before the rewrite of this edit has run. The pending rewrite gets its turn
    // below and must not undo the finished form: 12345,67 becomes "12.345,67" and has to stay so,
    // thousands point included.
    model->valorEditado(QStringLiteral("12345,67"));
    model->valorConcluido();
    time.advance(0ms);
    test::drainEvents();
    EXPECT_EQ(model->valorTextFieldTextController()->text(), QStringLiteral("12.345,67"));
    EXPECT_EQ(model->valorCabecalho(), QStringLiteral("12.345,67"));
    // The header cuts the name at 25 characters and the description at 18, each followed by an
    // ellipsis. The name has 29, so "inas" goes; the description has 23, so " casa" goes.
    model->nomeTextFieldTextController()->setText(QStringLiteral("Bacon defumado em tiras finas"));
    model->descricaoTextFieldTextController()->setText(QStringLiteral("Tiras crocantes da casa"));
    EXPECT_EQ(model->nomeCabecalho(), QStringLiteral("Bacon defumado em tiras f…"));
    EXPECT_EQ(model->descricaoCabecalho(), QStringLiteral("Tiras crocantes da…"));
    // The field keeps the whole name.
    EXPECT_EQ(model->nomeTextFieldTextController()->text(), QStringLiteral("Bacon defumado em tiras finas"));
}

TEST_F(CadastroNovoComplementoTest, savesWhatTheFormShowsAndReturnsToTheListWithANewItem) {
    using Edit = std::function<void(CadastroNovoComplementoModel &)>;
    // Turns a list of keys into an edit step. The list is copied into the inner lambda, because
    // the step runs later, inside the loop, when the argument given here is gone.
    const auto typing = [this](QStringList teclas) {
        return [this, teclas](CadastroNovoComplementoModel &m) {
            for (const QString &t : teclas) digitar(m, t);
        };
    };
    const Edit digitos =
        typing({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral(","), QStringLiteral("3"), QStringLiteral("4")});
    const Edit umDigito = typing({QStringLiteral("1")});
    // Each case is a starting complement, an edit, and the write expected from them. Without a
    // starting complement it is a POST to the collection; with one, a PATCH to its id. An empty
    // description leaves its key out of the body and is not sent as an empty string.
    const struct {
        const char *what;
        std::optional<ComplementoEntityStruct> c;
        Edit edit;
        QString write;
        const char *body;
    } cases[] = {
        {"a new complement with only a name", std::nullopt,
         [](CadastroNovoComplementoModel &m) { m.nomeTextFieldTextController()->setText(QStringLiteral("Bacon")); },
         QStringLiteral("POST /api/v1/cardapio/complementos-produto"),
         R"({"nome":"Bacon","valor":0.0,"ativo":false,"tipoImpactoPreco":"nenhum"})"},
        {"a typed amount goes as the number it shows", std::nullopt,
         [digitos](CadastroNovoComplementoModel &m) {
             // The keys 1 2 , 3 4 make "12,34" in the field, and the body must carry the number
             // 12.34 and not the text with its comma.
             m.nomeTextFieldTextController()->setText(QStringLiteral("Queijo"));
             m.setStatusValue(true);
             m.setModificaValor(true);
             digitos(m);
         },
         QStringLiteral("POST /api/v1/cardapio/complementos-produto"),
         R"({"nome":"Queijo","valor":12.34,"ativo":true,"tipoImpactoPreco":"aumenta"})"},
        // Saved at once after the key: the rewrite runs first.
        {"one digit saved at once", std::nullopt,
         [](CadastroNovoComplementoModel &m) {
             m.nomeTextFieldTextController()->setText(QStringLiteral("Ovo"));
             m.setModificaValor(true);
             m.alternarImpacto();
             // The clock isn't advanced after this edit, so the save starts with the rewrite still
             // pending and must send 1.5 and not the value from before the key.
             m.valorEditado(QStringLiteral("1,5"));
         },
         QStringLiteral("POST /api/v1/cardapio/complementos-produto"),
         R"({"nome":"Ovo","valor":1.5,"ativo":false,"tipoImpactoPreco":"diminui"})"},
        {"a value typed then switched off still goes, with no impact", std::nullopt,
         [umDigito](CadastroNovoComplementoModel &m) {
             m.nomeTextFieldTextController()->setText(QStringLiteral("Ovo"));
             m.descricaoTextFieldTextController()->setText(QStringLiteral("Frito"));
             m.setModificaValor(true);
             umDigito(m);
             // Switching off changes the impact to "nenhum" but doesn't clear the amount, so the 1
             // typed before is still sent as 1.0.
             m.setModificaValor(false);
         },
         QStringLiteral("POST /api/v1/cardapio/complementos-produto"),
         R"({"nome":"Ovo","descricao":"Frito","valor":1.0,"ativo":false,"tipoImpactoPreco":"nenhum"})"},
        {"an edit saved untouched", complementoSalvo(2.5, QStringLiteral("diminui")), [](CadastroNovoComplementoModel &) {},
         QStringLiteral("PATCH /api/v1/cardapio/complementos-produto/c-bacon"),
         R"({"nome":"Bacon","descricao":"Fatias crocantes","valor":2.5,"ativo":true,"tipoImpactoPreco":"diminui"})"},
        {"an edit stored without an impact sends none", complementoSalvo(3, std::nullopt),
         [](CadastroNovoComplementoModel &m) {
             // The stored impact is missing and the button is never tapped, so the body carries
             // "nenhum", even though the switch opens on for such a complement.
             m.setStatusValue(false);
             m.descricaoTextFieldTextController()->setText(QString());
         },
         QStringLiteral("PATCH /api/v1/cardapio/complementos-produto/c-bacon"),
         R"({"nome":"Bacon","valor":3.0,"ativo":false,"tipoImpactoPreco":"nenhum"})"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Server and router live as long as the fixture, so both are emptied for each case;
        // otherwise requests[0] would still be the write of the first one.
        server.requests.clear();
        router.replaced.clear();
        const auto model = open(k.c, k.c.has_value());
        k.edit(*model);
        salvar(*model);
        // An ASSERT, because the lines below read requests[0]. It also proves that there was
        // exactly one write.
        ASSERT_EQ(writes(), QStringList{k.write});
        // Comparing parsed JSON ignores the order of the keys and treats 0 and 0.0 as equal. That
        // is why the raw bytes are looked at as well, to make sure that a zero amount goes out as
        // 0.0.
        EXPECT_EQ(bodyOf(server.requests[0]), nlohmann::json::parse(k.body));
        // Every amount goes as a real, a zero included.
        EXPECT_TRUE(server.requests[0].body.contains(QByteArrayLiteral("\"valor\":0.0")) ==
                    QByteArray(k.body).contains(QByteArrayLiteral("\"valor\":0.0")));
        EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer T");
        EXPECT_TRUE(notifier.sheets.isEmpty());
        // The true is the new-item mark handed to the list, the one that makes it load a second
        // time after a save. The wrapper stops this test if a fatal check inside the helper fails,
        // since such a failure otherwise just leaves the helper.
        ASSERT_NO_FATAL_FAILURE(expectNaLista(QStringLiteral("CadastroComplementos"), true));
        // "Salvar" stays busy until the page goes.
        EXPECT_TRUE(model->salvando());
    }
}

TEST_F(CadastroNovoComplementoTest, aRefusedSaveShowsItsSheetAndKeepsEverythingForAnotherTry) {
    // The sheet shows the server's message if there is one. A create without a usable message
    // falls back to "Erro ao criar produto", whether the body is empty, the message is empty or
    // nobody answers; an update answered with something other than JSON leaves the part after the
    // bar empty.
    const struct {
        const char *what;
        bool editing;
        FakeHttpServer::Reply reply;
        bool portClosed;
        QString sheet;
    } cases[] = {
        {"a create refused with a message", false, {422, R"({"message":"Complemento já existe"})"}, false,
         QStringLiteral("Erro ao criar complemento | Complemento já existe")},
        {"a create refused with an empty body", false, {422, {}}, false,
         QStringLiteral("Erro ao criar complemento | Erro ao criar produto")},
        {"a create refused with an empty message", false, {400, R"({"message":""})"}, false,
         QStringLiteral("Erro ao criar complemento | Erro ao criar produto")},
        {"a create that reaches nobody", false, {}, true,
         QStringLiteral("Erro ao criar complemento | Erro ao criar produto")},
        {"an update answered with no JSON", true, {500, "<html>falhou</html>"}, false,
         QStringLiteral("Erro ao atualizar complemento | ")},
        {"an update refused with a message", true, {404, R"({"message":"Registro não encontrado"})"}, false,
         QStringLiteral("Erro ao atualizar complemento | Registro não encontrado")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        notifier.sheets.clear();
        notifier.heights.clear();
        saveReply = k.reply;
        // The closed address has to be in place before the form opens and is put back straight
        // after. The expected count of zero requests, on both tries, relies on the form keeping
        // the address it was opened with.
        if (k.portClosed) services.backOfficeUrl = closedBackOffice();
        const auto model = open(k.editing ? std::optional(complementoSalvo(2.5, QStringLiteral("aumenta"))) : std::nullopt,
                                k.editing);
        services.backOfficeUrl = server.url(QStringLiteral("/api/v1")).toString();
        model->nomeTextFieldTextController()->setText(QStringLiteral("Cheddar"));
        // Gives the new complement "aumenta" as its impact. The edited one already has it, so both
        // kinds of case can expect the same impact after the refusal.
        model->setModificaValor(true);
        model->valorEditado(QStringLiteral("5"));
        time.advance(0ms);
        test::drainEvents();
        salvar(*model);
        EXPECT_EQ(notifier.sheets, QStringList{k.sheet});
        EXPECT_EQ(notifier.heights, (std::vector<std::optional<double>>{180.0}));
        EXPECT_TRUE(router.replaced.empty());
        // The form has to be released after a refusal, or the second press further down would be
        // ignored.
        EXPECT_FALSE(model->salvando());
        EXPECT_EQ(model->nomeTextFieldTextController()->text(), QStringLiteral("Cheddar"));
        // The refused save leaves the typed "5" as it is and doesn't turn it into "5,00".
        EXPECT_EQ(model->valorTextFieldTextController()->text(), QStringLiteral("5"));
        EXPECT_EQ(model->tipoImpactoPreco(), QStringLiteral("aumenta"));
        EXPECT_EQ(server.requests.size(), k.portClosed ? 0u : 1u);
        // "Salvar" again sends the same write once more.
        salvar(*model);
        // The same reply is served again, so this counts one request per press. With the port
        // closed none reaches the server either time.
        ASSERT_EQ(server.requests.size(), k.portClosed ? 0u : 2u);
        if (!k.portClosed) {
            EXPECT_EQ(bodyOf(server.requests[0]), bodyOf(server.requests[1]));
        }
    }
}

TEST_F(CadastroNovoComplementoTest, nothingIsSentOfflineWithABadNameOrWithoutAnId) {
    ComplementoEntityStruct semId = complementoSalvo(1, QStringLiteral("aumenta"));
    semId.setId(QString());
    // A problem is reported in one of two places: a bad name under its field, through nomeErro,
    // and anything else in a sheet. So each case fills either sheet or nomeErro and leaves the
    // other empty.
    const struct {
        const char *what;
        std::optional<ComplementoEntityStruct> c;
        QString nome;
        // lanca makes the connection check itself fail. It is paired with online set to true, so
        // the sheet must come from the failure and not from being offline.
        bool online, lanca;
        QString sheet, nomeErro;
    } cases[] = {
        {"offline", std::nullopt, QStringLiteral("Bacon"), false, false,
         QStringLiteral("Erro de conexão | Verifique a conexão do dispositivo."), QString()},
        {"a connection check that fails shows why", std::nullopt, QStringLiteral("Bacon"), true, true,
         QStringLiteral("Erro de conexão | Serviço de conexão indisponível"), QString()},
        {"an empty name", std::nullopt, QString(), true, false, QString(),
         QStringLiteral("O complemento deve ter um nome")},
        {"a name of one letter", std::nullopt, QStringLiteral("B"), true, false, QString(),
         QStringLiteral("O nome deve ter no minimo 2 caracteres")},
        {"an update without an id", semId, QStringLiteral("Bacon"), true, false,
         QStringLiteral("Erro ao atualizar complemento | Complemento sem identificador."), QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        notifier.sheets.clear();
        online = k.online;
        conexaoFalha = k.lanca;
        const auto model = open(k.c, k.c.has_value());
        model->nomeTextFieldTextController()->setText(k.nome);
        salvar(*model);
        // The requests are never cleared in this test, so one sent by an earlier case would show
        // here too, and the count of 1 at the end belongs to the last save alone.
        EXPECT_TRUE(server.requests.empty());
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_EQ(notifier.sheets, k.sheet.isEmpty() ? QStringList() : QStringList{k.sheet});
        EXPECT_EQ(model->nomeErro(), k.nomeErro);
        EXPECT_FALSE(model->salvando());
        EXPECT_EQ(model->nomeTextFieldTextController()->text(), k.nome);
    }
    // Two blanks are a name.
    online = true;
    const auto model = open(std::nullopt, false);
    // The length is counted without trimming, so two spaces meet the minimum of two characters.
    // The last case has left conexaoFalha at false, so the connection check doesn't stop this
    // save.
    model->nomeTextFieldTextController()->setText(QStringLiteral("  "));
    salvar(*model);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(CadastroNovoComplementoTest, aSecondPressWhileSavingSendsNothingMore) {
    // The reply never completes, which keeps the first save under way while the other presses
    // arrive.
    saveReply = FakeHttpServer::Reply::stalled();
    const auto model = open(std::nullopt, false);
    model->nomeTextFieldTextController()->setText(QStringLiteral("Bacon"));
    model->salvar();
    ASSERT_TRUE(model->salvando());
    // The request travels over a real socket, which the fixture's clock doesn't drive, so this
    // waits in real time, for up to 15 seconds. Pressing again before the request has arrived
    // would leave the count below unclear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1u; }, 15'000));
    // Both ways into a save are tried, the plain call and the task, as each has to respect the
    // save already running.
    model->salvar();
    test::runTask(model->salvarAsync());
    test::drainEvents();
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(model->salvando());
}

TEST_F(CadastroNovoComplementoTest, backLeadsToTheListWithTheUsersAsReceived) {
    const auto model = open(complementoSalvo(2.5, QStringLiteral("aumenta")), true);
    model->nomeTextFieldTextController()->setText(QStringLiteral("Mudado"));
    // Going back drops the changed name without saving. The false below tells the list that there
    // is no new item, so it has no reason to load a second time.
    model->voltar();
    test::drainEvents();
    ASSERT_NO_FATAL_FAILURE(expectNaLista(QStringLiteral("CadastroComplementos"), false));
    EXPECT_TRUE(server.requests.empty());
}

} // namespace
} // namespace pdv
