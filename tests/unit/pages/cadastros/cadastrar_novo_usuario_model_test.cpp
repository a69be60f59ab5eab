/*
 * Drives the user form model, for creating and for editing, against a fake HTTP server, local
 * tables and recorders for routes and sheets. Each test opens a form, most of them type through
 * its text and value controllers and run a save, then read the outcome from four places: the
 * messages under the fields, the red bar's signal, the sheets and the requests that reached the
 * server. The server, router, notifier and connection flags belong to the fixture and outlive one
 * table row, so loops that count on them clear or set them before opening the next form. A refused
 * save must leave salvando false, while a successful one leaves it true and replaces the route.
 */
#include "app_kit/form_field_controller.h"
#include "app_kit/text_field_controller.h"
#include "pages/cadastros/cadastrar/usuarios/cadastrar_novo_usuario_model.h"
#include "unit/pages/cadastros/cadastro_forms_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::FakeHttpServer;

/// A user as the list hands it over: stored fields, never the password.
UsuarioPdvEntityStruct usuarioMaria(std::optional<bool> ativo, std::optional<QString> perfilId) {
    // Builds the record an edit starts from. Both parameters are optional so that a test can tell
    // an absent value from a false or empty one.
    UsuarioPdvEntityStruct u;
    u.setId(QStringLiteral("u-maria"));
    u.setNome(QStringLiteral("Maria"));
    u.setTelefone(QStringLiteral("11987654321"));
    // The optional is handed on as it is: nullopt means the record has no active flag, which the
    // form has to read as off.
    u.setAtivo(ativo);
    // Without an id no profile is set at all, which stands for a user synced without one, not for
    // a profile whose id is empty.
    if (perfilId) {
        PerfilPdvEntityStruct perfil;
        perfil.setId(*perfilId);
        u.setPerfilPdv(perfil);
    }
    return u;
}

// Adds to the shared forms fixture only what this form needs: a typed way to open it and a reader
// for its failure signal.
class CadastrarNovoUsuarioTest : public test::CadastroFormsScreens {
protected:
    // The record is taken by value and moved on, so a const table row can be passed and stays
    // intact. The editing flag is separate from the record; the tests pass a record exactly when
    // they edit.
    std::unique_ptr<CadastrarNovoUsuarioModel> open(std::optional<UsuarioPdvEntityStruct> u, bool editing) {
        return abrirForm<CadastrarNovoUsuarioModel, CadastrarNovoUsuarioParams>(std::move(u), editing);
    }
    /// The red bar's texts, in order.
    static QStringList barras(const QSignalSpy &spy) {
        // Flattens the spy into the first argument of each emission. An empty result therefore
        // means the signal never fired, and comparing with a one-item list also proves it fired
        // just once.
        QStringList out;
        for (const QList<QVariant> &args : spy) out << args.at(0).toString();
        return out;
    }
};

// Checks the state right after opening, before any profile is loaded or anything typed.
TEST_F(CadastrarNovoUsuarioTest, opensWithItsTitleHeaderStatusAndProfileButNeverAPassword) {
    const struct {
        const char *what;
        std::optional<UsuarioPdvEntityStruct> u;
        bool editing;
        QString titulo, nome, telefone, cabecalho;
        bool status;
        // The two kinds of nothing differ here: a new form expects nullopt, while an edited user
        // without a profile expects an engaged optional holding an empty string. Comparing the
        // optionals keeps them apart, so merging the two in the model would fail one of the rows.
        std::optional<QString> perfil;
    } cases[] = {
        {"a new user starts active, unnamed, without a profile", std::nullopt, false,
         QStringLiteral("Cadastrar Novo Usuário"), QString(), QString(), QStringLiteral("Novo usuário"), true,
         std::nullopt},
        // Shown as stored: no mask on the telephone, no capital forced on the name.
        {"an active user", usuarioMaria(true, QStringLiteral("p-cozinha")), true, QStringLiteral("Editar Usuário"),
         QStringLiteral("Maria"), QStringLiteral("11987654321"), QStringLiteral("Maria"), true,
         QStringLiteral("p-cozinha")},
        {"a user without an active flag is off", usuarioMaria(std::nullopt, std::nullopt), true,
         QStringLiteral("Editar Usuário"), QStringLiteral("Maria"), QStringLiteral("11987654321"),
         QStringLiteral("Maria"), false, QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(k.u, k.editing);
        EXPECT_EQ(model->titulo(), k.titulo);
        EXPECT_EQ(model->nomeTextController()->text(), k.nome);
        EXPECT_EQ(model->numeroTextController()->text(), k.telefone);
        EXPECT_EQ(model->senhaTextController()->text(), QString());
        EXPECT_EQ(model->nomeCabecalho(), k.cabecalho);
        // The default depends on the mode: a new user starts on, but an edited one whose flag is
        // absent must show off, not fall back to that default.
        EXPECT_EQ(model->statusValue(), k.status);
        EXPECT_EQ(model->perfilEscolhido(), k.perfil);
        EXPECT_FALSE(model->senhaVisibility());
    }

    // The stored password, even when a record carries one, never reaches the field.
    UsuarioPdvEntityStruct comSenha = usuarioMaria(true, std::nullopt);
    comSenha.setPassword(QStringLiteral("4321"));
    EXPECT_EQ(open(comSenha, true)->senhaTextController()->text(), QString());
}

// Opening alone loads nothing: the list stays empty until carregarPerfis has run, although the
// edited user's profile is already the chosen one.
TEST_F(CadastrarNovoUsuarioTest, theProfilesComeFromTheLocalTablesAndTheEditedOneIsChosen) {
    const auto model = open(usuarioMaria(true, QStringLiteral("p-cozinha")), true);
    EXPECT_TRUE(model->perfilIds().isEmpty());
    test::runTask(model->carregarPerfis());
    // Ids and names are parallel lists, so the position found in one is used to read the other.
    // indexOf gives -1 for an absent id, and the assertion after it must end the test before that
    // reaches at().
    const qsizetype cozinha = model->perfilIds().indexOf(QStringLiteral("p-cozinha"));
    ASSERT_GE(cozinha, 0);
    EXPECT_EQ(model->perfilRoles().at(cozinha), QStringLiteral("Cozinha"));
    EXPECT_EQ(model->perfilIds().size(), model->perfilRoles().size());
    EXPECT_TRUE(model->perfilIds().contains(QStringLiteral("p-admin")));
    // Loading the choices must not reset the choice that came with the record.
    EXPECT_EQ(model->perfilValueController()->value().toString(), QStringLiteral("p-cozinha"));
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(CadastrarNovoUsuarioTest, profilesThatCantBeReadLeaveTheFormUsableAndSayWhy) {
    // Dropping the table makes the read itself fail, which is a different case from a table with
    // no rows.
    c().execute(QStringLiteral("DROP TABLE perfil_pdv"));
    const auto model = open(std::nullopt, false);
    test::runTask(model->carregarPerfis());
    EXPECT_TRUE(model->perfilIds().isEmpty());
    // Fatal on purpose, since the next lines index the first sheet.
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar os perfis | ")));
    // Only the prefix is fixed. The text after it must not be empty, but its wording is left open
    // because it depends on the failure.
    EXPECT_GT(notifier.sheets[0].size(), QStringLiteral("Erro ao carregar os perfis | ").size());

    // Without a profile to choose the user can't be saved: one without a profile could do nothing.
    model->nomeTextController()->setText(QStringLiteral("joão"));
    // Name and PIN are both valid here, so the profile is the one rule left that can stop the
    // save.
    model->senhaTextController()->setText(QStringLiteral("2468"));
    salvar(*model);
    EXPECT_EQ(model->perfilErro(), QStringLiteral("Perfil do usuário é obrigatório"));
    EXPECT_TRUE(server.requests.empty());
    EXPECT_FALSE(model->salvando());
}

// Several rules can fail in one save and each field gets its own message. In the first row the
// name has 21 characters against a limit of 20 and the PIN three digits against four, so both
// messages appear together while the chosen profile has none.
TEST_F(CadastrarNovoUsuarioTest, theNameAndThePinRulesStopTheSaveBeforeAnythingIsSent) {
    const QString semPerfil = QStringLiteral("Perfil do usuário é obrigatório");
    const struct {
        const char *what;
        bool editing;
        QString nome, senha;
        std::optional<QString> perfil;
        // An empty string means that the field must show no message.
        QString nomeErro, senhaErro, perfilErro;
    } cases[] = {
        {"21 characters and three digits", false, QStringLiteral("Maria Aparecida Souza"), QStringLiteral("123"),
         QStringLiteral("p-cozinha"), QStringLiteral("Nome deve conter no máximo 20 caracteres"),
         QStringLiteral("A senha deve conter 4 números"), QString()},
        {"no name, no PIN, no profile for a new user", false, QString(), QString(), std::nullopt,
         QStringLiteral("Nome do usuário é obrigatório"), QStringLiteral("Senha é obrigatória"), semPerfil},
        {"a PIN that is no number", true, QStringLiteral("Maria"), QStringLiteral("12a4"), QStringLiteral("p-admin"),
         QString(), QStringLiteral("A senha deve conter 4 números"), QString()},
        {"five digits", true, QStringLiteral("Maria"), QStringLiteral("12345"), QStringLiteral("p-admin"), QString(),
         QStringLiteral("A senha deve conter 4 números"), QString()},
        // An edit of a user synced without one must choose one.
        {"an edit without a profile", true, QStringLiteral("Maria"), QString(), std::nullopt, QString(), QString(),
         semPerfil},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const auto model = open(k.editing ? std::optional(usuarioMaria(true, k.perfil)) : std::nullopt, k.editing);
        // An edit receives its profile through the record, but a new form has no record, so the
        // choice is made through the controller as a user would make it. Without this the first
        // row would also get the profile message.
        if (!k.editing && k.perfil) model->perfilValueController()->setValue(*k.perfil);
        QSignalSpy barra(model.get(), &CadastrarNovoUsuarioModel::falhaAoSalvar);
        model->nomeTextController()->setText(k.nome);
        model->senhaTextController()->setText(k.senha);
        salvar(*model);
        EXPECT_EQ(model->nomeErro(), k.nomeErro);
        EXPECT_EQ(model->senhaErro(), k.senhaErro);
        EXPECT_EQ(model->perfilErro(), k.perfilErro);
        // A refusal under the fields stays there: no request, no change of route and no red bar,
        // and the form is ready for another save.
        EXPECT_TRUE(server.requests.empty());
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_TRUE(barras(barra).isEmpty());
        EXPECT_FALSE(model->salvando());
    }

    // 20 characters pass; so does an empty PIN in an edit.
    EXPECT_FALSE(validateNomeUsuario(QStringLiteral("Maria Aparecida Sous")).has_value());
    // The second argument is the editing flag. The same empty PIN is refused when it is false, as
    // the row for a new user shows.
    EXPECT_FALSE(validateSenhaUsuario(QString(), true).has_value());
    // The rule looks at the characters, not the numeric value: four zeros are four digits.
    EXPECT_FALSE(validateSenhaUsuario(QStringLiteral("0000"), false).has_value());
}

// Each message answers the save that refused its field: mending that field takes it away at once (or puts
// what is still wrong in its place), the other fields' messages stay until they are mended too, and a field
// emptied again doesn't bring its message back unasked.
TEST_F(CadastrarNovoUsuarioTest, eachFieldsMessageGoesOnceThatFieldIsMended) {
    const auto model = open(std::nullopt, false);
    test::runTask(model->carregarPerfis());
    // Saving the untouched form raises all three messages, which gives the later steps something
    // to take away.
    salvar(*model);
    ASSERT_EQ(model->nomeErro(), QStringLiteral("Nome do usuário é obrigatório"));
    ASSERT_EQ(model->senhaErro(), QStringLiteral("Senha é obrigatória"));
    ASSERT_EQ(model->perfilErro(), QStringLiteral("Perfil do usuário é obrigatório"));
    // Created after the refused save so that the count starts at zero and covers only the mending.
    QSignalSpy erros(model.get(), &CadastrarNovoUsuarioModel::errosChanged);

    model->nomeTextController()->setText(QStringLiteral("Ana"));
    EXPECT_EQ(model->nomeErro(), QString());
    EXPECT_EQ(erros.count(), 1) << "the field's border and message follow";
    EXPECT_EQ(model->senhaErro(), QStringLiteral("Senha é obrigatória"));

    // A message that is showing is worked out again on each change: two digits turn "required"
    // into "must have 4 digits", and only the fourth digit clears it.
    model->senhaTextController()->setText(QStringLiteral("12"));
    EXPECT_EQ(model->senhaErro(), QStringLiteral("A senha deve conter 4 números"));
    model->senhaTextController()->setText(QStringLiteral("1234"));
    EXPECT_EQ(model->senhaErro(), QString());
    EXPECT_EQ(model->perfilErro(), QStringLiteral("Perfil do usuário é obrigatório"));

    model->perfilValueController()->setValue(QStringLiteral("p-cozinha"));
    EXPECT_EQ(model->perfilErro(), QString());

    // Both fields are invalid again, yet they stay quiet because their messages were already
    // cleared and no save has been tried since.
    model->nomeTextController()->setText(QString());
    model->perfilValueController()->setValue(QVariant());
    EXPECT_EQ(model->nomeErro(), QString());
    EXPECT_EQ(model->perfilErro(), QString());
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(CadastrarNovoUsuarioTest, savesTheFieldsAsShownAndAnEditWithoutAPinKeepsTheStoredOne) {
    using Edit = std::function<void(CadastrarNovoUsuarioModel &)>;
    // Each row pairs an edit of the form with the one write expected from it, as method and path,
    // and the exact body.
    const struct {
        const char *what;
        std::optional<UsuarioPdvEntityStruct> u;
        Edit edit;
        QString write;
        const char *body;
    } cases[] = {
        {"a new user with a profile and a telephone", std::nullopt,
         [](CadastrarNovoUsuarioModel &m) {
             // Typed in lower case but expected as "João" in the body: the save sends the text the
             // field shows after the capital is applied.
             m.nomeTextController()->setText(QStringLiteral("joão"));
             m.numeroTextController()->setText(QStringLiteral("(11) 9 8765-4321"));
             m.perfilValueController()->setValue(QStringLiteral("p-cozinha"));
             // The leading zero must survive, so the PIN has to travel as text; as a number 0420
             // would become 420.
             m.senhaTextController()->setText(QStringLiteral("0420"));
         },
         QStringLiteral("POST /api/v1/pessoas/usuarios-pdv"),
         R"({"nome":"João","ativo":true,"password":"0420","perfilPdvId":"p-cozinha","telefone":"(11) 9 8765-4321"})"},
        {"an edit with the PIN left empty", usuarioMaria(true, QStringLiteral("p-admin")),
         [](CadastrarNovoUsuarioModel &m) {
             // The telephone is sent with its punctuation as typed. The PIN field is not touched,
             // and the expected body has no password key at all, which is how the stored PIN is
             // kept.
             m.numeroTextController()->setText(QStringLiteral("(11) 9 8765-4321"));
             m.setStatusValue(false);
         },
         QStringLiteral("PATCH /api/v1/pessoas/usuarios-pdv/u-maria"),
         R"({"nome":"Maria","ativo":false,"perfilPdvId":"p-admin","telefone":"(11) 9 8765-4321"})"},
        {"an edit with four new digits", usuarioMaria(true, QStringLiteral("p-cozinha")),
         [](CadastrarNovoUsuarioModel &m) { m.senhaTextController()->setText(QStringLiteral("9876")); },
         QStringLiteral("PATCH /api/v1/pessoas/usuarios-pdv/u-maria"),
         R"({"nome":"Maria","ativo":true,"password":"9876","perfilPdvId":"p-cozinha","telefone":"11987654321"})"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Requests and routes pile up in the fixture, and the checks below read index 0, so
        // leftovers from the previous row would be mistaken for this one's.
        server.requests.clear();
        router.replaced.clear();
        const auto model = open(k.u, k.u.has_value());
        k.edit(*model);
        salvar(*model);
        // Compares the whole list, so a second write would fail too, and stops here before the
        // first request is indexed.
        ASSERT_EQ(writes(), QStringList{k.write});
        // Parsed documents are compared, so key order doesn't matter, but an extra or absent key
        // does. That is what catches an empty password sent in an edit.
        EXPECT_EQ(bodyOf(server.requests[0]), nlohmann::json::parse(k.body));
        EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer T");
        // A fatal assertion inside a helper only leaves the helper. The wrapper ends this test as
        // well, before the first route is read below.
        ASSERT_NO_FATAL_FAILURE(expectNaLista(QStringLiteral("CadastroUsuarios"), true));
        // Nothing of the PIN travels with the route.
        for (const QString &value : router.replaced[0].query) EXPECT_FALSE(value.contains(QStringLiteral("password")));
        // After success the flag stays up, unlike after a refusal, where it must drop so that the
        // user can try again.
        EXPECT_TRUE(model->salvando());
    }
}

// The bar shows the server's own message when the body is JSON that carries one. An empty body, an
// HTML page and a failed connection all end in the same general text.
TEST_F(CadastrarNovoUsuarioTest, aRefusedSaveShowsTheRedBarAndKeepsEverything) {
    const struct {
        const char *what;
        bool editing;
        FakeHttpServer::Reply reply;
        bool portClosed;
        QString barra;
    } cases[] = {
        {"a create refused with a message", false, {422, R"({"message":"Senha já usada por outro usuário"})"}, false,
         QStringLiteral("Senha já usada por outro usuário")},
        {"a create refused with an empty body", false, {422, {}}, false,
         QStringLiteral("Não foi possível salvar o usuário.")},
        {"an update answered with no JSON", true, {500, "<html>falhou</html>"}, false,
         QStringLiteral("Não foi possível salvar o usuário.")},
        {"a save that reaches nobody", false, {}, true, QStringLiteral("Não foi possível salvar o usuário.")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        saveReply = k.reply;
        // Only this row points the form at a closed port. The address has to be in place before
        // the form is opened.
        if (k.portClosed) services.backOfficeUrl = closedBackOffice();
        const auto model = open(k.editing ? std::optional(usuarioMaria(true, QStringLiteral("p-cozinha"))) : std::nullopt,
                                k.editing);
        // Restored before the save runs, and the row still expects no request to arrive. That
        // holds only if the form keeps the address it was opened with.
        services.backOfficeUrl = server.url(QStringLiteral("/api/v1")).toString();
        QSignalSpy barra(model.get(), &CadastrarNovoUsuarioModel::falhaAoSalvar);
        model->perfilValueController()->setValue(QStringLiteral("p-cozinha"));
        model->nomeTextController()->setText(QStringLiteral("Rita"));
        // This PIN has to pass the check for PINs already in use; otherwise the save would stop at
        // the field and never reach the server's reply.
        model->senhaTextController()->setText(QStringLiteral("1357"));
        salvar(*model);
        EXPECT_EQ(barras(barra), QStringList{k.barra});
        EXPECT_TRUE(notifier.sheets.isEmpty());
        EXPECT_TRUE(router.replaced.empty());
        EXPECT_FALSE(model->salvando());
        // What was typed, the PIN included, must still be there for another attempt.
        EXPECT_EQ(model->nomeTextController()->text(), QStringLiteral("Rita"));
        EXPECT_EQ(model->senhaTextController()->text(), QStringLiteral("1357"));
        EXPECT_EQ(server.requests.size(), k.portClosed ? 0u : 1u);
    }
}

TEST_F(CadastrarNovoUsuarioTest, offlineOrWithoutAnIdNothingIsSent) {
    UsuarioPdvEntityStruct semId = usuarioMaria(true, QStringLiteral("p-cozinha"));
    // An update puts the id in its path, so a record with an empty one can't be sent and is
    // answered by the bar, not by a sheet.
    semId.setId(QString());
    const struct {
        const char *what;
        std::optional<UsuarioPdvEntityStruct> u;
        // These are two different failures: online false is a check that answers "no connection",
        // while lanca makes the check itself fail, and its reason is then shown.
        bool online, lanca;
        QString sheet, barra;
    } cases[] = {
        {"offline", std::nullopt, false, false, QStringLiteral("Erro de conexão | Verifique a conexão com a internet"),
         QString()},
        {"a connection check that fails shows why", std::nullopt, true, true,
         QStringLiteral("Erro de conexão | Serviço de conexão indisponível"), QString()},
        {"an update without an id", semId, true, false, QString(), QStringLiteral("Usuário sem identificador.")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        notifier.sheets.clear();
        online = k.online;
        conexaoFalha = k.lanca;
        const auto model = open(k.u, k.u.has_value());
        QSignalSpy barra(model.get(), &CadastrarNovoUsuarioModel::falhaAoSalvar);
        // No profile is chosen for the new users, yet their rows expect the connection sheet.
        // Moving the connection check behind the field rules would end those saves at the profile
        // message instead.
        model->nomeTextController()->setText(QStringLiteral("Rita"));
        model->senhaTextController()->setText(QStringLiteral("1357"));
        salvar(*model);
        EXPECT_TRUE(server.requests.empty());
        // An empty string in the table stands for nothing shown, so it becomes an empty list, not
        // a list with one empty text.
        EXPECT_EQ(notifier.sheets, k.sheet.isEmpty() ? QStringList() : QStringList{k.sheet});
        EXPECT_EQ(barras(barra), k.barra.isEmpty() ? QStringList() : QStringList{k.barra});
        EXPECT_FALSE(model->salvando());
    }
}

// A PIN that another active user has is refused under the field, naming nobody; an inactive user's PIN,
// or the edited user's own, goes.
TEST_F(CadastrarNovoUsuarioTest, aPinThatAnotherActiveUserHasIsRefusedNamingNobody) {
    UsuarioPdvEntityStruct gerente = usuarioMaria(true, QStringLiteral("p-gerente"));
    // Gives the record the id of the manager in the local tables. The check must skip the edited
    // user by id, since her own PIN, 1234, is refused for a new user in the first row.
    gerente.setId(test::kGerente);
    const struct {
        const char *what;
        std::optional<UsuarioPdvEntityStruct> u;
        QString senha;
        bool recusada;
    } cases[] = {
        {"the manager's PIN for a new user", std::nullopt, QStringLiteral("1234"), true},
        {"the waiter's PIN in another user's edit", usuarioMaria(true, QStringLiteral("p-cozinha")), QStringLiteral("0000"), true},
        {"an inactive user's PIN", std::nullopt, QStringLiteral("5555"), false},
        {"the manager keeping hers", gerente, QStringLiteral("1234"), false},
        {"a PIN nobody has", std::nullopt, QStringLiteral("2468"), false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        router.replaced.clear();
        const auto model = open(k.u, k.u.has_value());
        QSignalSpy barra(model.get(), &CadastrarNovoUsuarioModel::falhaAoSalvar);
        model->nomeTextController()->setText(QStringLiteral("Rita"));
        // Edited users bring their profile with them. A new one needs it chosen, or the save would
        // stop at the profile rule and the accepted PINs would send nothing.
        if (!k.u) model->perfilValueController()->setValue(QStringLiteral("p-cozinha"));
        model->senhaTextController()->setText(k.senha);
        salvar(*model);
        EXPECT_EQ(model->senhaErro(), k.recusada ? QStringLiteral("Esta senha já está em uso") : QString());
        // Zero requests for a refused PIN also shows that finding the clash asks nothing of the
        // server.
        EXPECT_EQ(server.requests.size(), k.recusada ? 0u : 1u);
        EXPECT_TRUE(barras(barra).isEmpty());
        EXPECT_FALSE(model->senhaErro().contains(QStringLiteral("Gerente")));
        // Checked for refusals only, because a row that was saved keeps the flag up.
        if (k.recusada) {
            EXPECT_FALSE(model->salvando());
        }
    }

    // Another PIN typed after a refusal is looked up again.
    const auto model = open(std::nullopt, false);
    model->nomeTextController()->setText(QStringLiteral("Rita"));
    model->perfilValueController()->setValue(QStringLiteral("p-cozinha"));
    model->senhaTextController()->setText(QStringLiteral("1234"));
    // The last row above sent a request, and the final check expects exactly one write from the
    // two saves that follow.
    server.requests.clear();
    salvar(*model);
    EXPECT_EQ(model->senhaErro(), QStringLiteral("Esta senha já está em uso"));
    model->senhaTextController()->setText(QStringLiteral("1357"));
    // The same form saves twice, so the first refusal must have released it and its result must
    // not be reused for the new PIN.
    salvar(*model);
    EXPECT_EQ(model->senhaErro(), QString());
    EXPECT_EQ(writes(), QStringList{QStringLiteral("POST /api/v1/pessoas/usuarios-pdv")});
}

TEST_F(CadastrarNovoUsuarioTest, theNameTakesItsFirstCapitalAndTheHeaderFollowsTheStatusAndName) {
    const auto model = open(std::nullopt, false);
    QSignalSpy nome(model.get(), &CadastrarNovoUsuarioModel::nomeChanged);
    model->nomeTextController()->setText(QStringLiteral("joão da silva"));
    EXPECT_EQ(model->nomeTextController()->text(), QStringLiteral("João da silva"));
    EXPECT_EQ(model->nomeCabecalho(), QStringLiteral("João da silva"));
    // The model replaces "joão da silva" with "João da silva" in the field, which is a second
    // change of text, but listeners must hear of one change of name only.
    EXPECT_EQ(nome.size(), 1);
    model->nomeTextController()->setText(QString());
    // An emptied name brings back the header of a new user instead of leaving it blank.
    EXPECT_EQ(model->nomeCabecalho(), QStringLiteral("Novo usuário"));
    QSignalSpy status(model.get(), &CadastrarNovoUsuarioModel::statusValueChanged);
    model->setStatusValue(false);
    EXPECT_FALSE(model->statusValue());
    EXPECT_EQ(status.size(), 1);
}

TEST_F(CadastrarNovoUsuarioTest, backLeadsToTheListWithTheUsersAsReceived) {
    const auto model = open(usuarioMaria(true, std::nullopt), true);
    // A PIN typed but not saved: going back must drop it without sending anything.
    model->senhaTextController()->setText(QStringLiteral("1234"));
    model->voltar();
    // Lets whatever voltar left in the event queue run before the route is examined.
    test::drainEvents();
    // The flag is false here and true after a save, which separates returning with the users as
    // received from returning after a change.
    ASSERT_NO_FATAL_FAILURE(expectNaLista(QStringLiteral("CadastroUsuarios"), false));
    EXPECT_TRUE(server.requests.empty());
}

} // namespace
} // namespace pdv
