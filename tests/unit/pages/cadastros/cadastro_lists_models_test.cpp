#include "app_kit/custom_functions.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_complementos_model.h"
#include "pages/cadastros/cadastrar/usuarios/cadastro_usuarios_model.h"
#include "ui/gate/protected_gate.h"
#include "unit/pages/cadastros/cadastro_lists_fixture.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::kAdmin;
using test::kGarcom;
using test::kGerente;
using test::kInativo;

// Keeps the opening sequence and the row-to-id helpers in one place. The helpers return ids in row
// order, so one comparison checks order, membership and absence of duplicates together.
class CadastroListsTest : public test::CadastroListsScreens {
protected:
    // Draining after start() lets the gate and the first load finish, so the caller sees a settled
    // model. Whatever these steps consume, such as PINs, rows or the connection state, has to be
    // set up before the call.
    template <class Model>
    std::unique_ptr<Model> open(CadastroListParams params) {
        auto model = std::make_unique<Model>(router, services, std::move(params));
        model->start();
        test::drainEvents();
        return model;
    }
    // Hands over kGarcom as the user and kAdmin as the access user. The access user decides at the
    // gate, so the list opens without a prompt, and two different ids let navigation tests tell
    // which user landed in which parameter. hasNewItem asks for the extra load that follows a
    // save.
    template <class Model>
    std::unique_ptr<Model> openAsAdmin(bool hasNewItem = false) {
        return open<Model>({hasNewItem, comoParametro(kGarcom), comoParametro(kAdmin)});
    }

    // Collects ids and not names, so the client stored without a name can still be told apart.
    static QStringList nomesClientes(const CadastroClientesModel &model) {
        QStringList out;
        for (const ClienteEntityStruct &c : model.clientes()) out << c.id();
        return out;
    }
    static QStringList idsComplementos(const CadastroComplementosModel &model) {
        QStringList out;
        for (const ComplementoEntityStruct &c : model.complementos()) out << c.id();
        return out;
    }
    static QStringList idsUsuarios(const CadastroUsuariosModel &model) {
        QStringList out;
        for (const UsuarioPdvEntityStruct &u : model.usuarios()) out << u.id();
        return out;
    }
};

// The stored clients in the order the list must give them, newest first. Tests that add a client
// date it later than these, so it is expected at the front.
const QStringList kTodosClientes{QStringLiteral("cl-bruna"), QStringLiteral("cl-sem-nome"), QStringLiteral("cl-ana")};

// --- The gate, as the three lists share it --------------------------------------------------------------

TEST_F(CadastroListsTest, theGateLetsInOnlyAnActiveResponsibleUserHoldingThePermission) {
    // Each case gives the two users as the page receives them and whether the gate opens.
    // usuarioPdvAcesso decides when present, even against a usuarioPdv who holds the permission;
    // otherwise usuarioPdv does.
    const struct {
        const char *caso;
        OptionalUsuario usuarioPdv;
        OptionalUsuario usuarioPdvAcesso;
        bool entra;
    } cases[] = {
        {"no user", std::nullopt, std::nullopt, false},
        {"empty id", comoParametro(QString()), std::nullopt, false},
        // Handed over as active: the stored user is read again, and it is not.
        {"inactive, holding the flag", comoParametro(kInativo), std::nullopt, false},
        {"lacks the flag", comoParametro(kGarcom), std::nullopt, false},
        {"holds the flag", comoParametro(kAdmin), std::nullopt, true},
        {"usuarioPdvAcesso beats usuarioPdv", comoParametro(kAdmin), comoParametro(kGarcom), false},
        {"usuarioPdvAcesso holding it", comoParametro(kGarcom), comoParametro(kAdmin), true},
    };
    // The cases share one fixture, so the modal count, the PIN queue and the navigations are reset
    // each round. Without that, the count of 1 and the single navigation expected below would add
    // up over the cases.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        prompter.modals = 0;
        // An answer of nullopt stands for closing the pad without a PIN, which ends the gate as
        // Denied.
        prompter.passwords = {std::nullopt};
        router.replaced.clear();
        const auto clientes = open<CadastroClientesModel>({false, k.usuarioPdv, k.usuarioPdvAcesso});
        // A user with the permission must not be prompted at all, so the count separates a silent
        // pass from one gained through the pad.
        EXPECT_EQ(prompter.modals, k.entra ? 0 : 1);
        EXPECT_EQ(clientes->frame()->gate()->status(),
                  k.entra ? ProtectedGate::Status::Authorized : ProtectedGate::Status::Denied);
        // Nothing is read for a user who was not let in.
        EXPECT_EQ(clientes->clientes().size(), k.entra ? 3u : 0u);
        if (!k.entra) {
            // Cancelling leads to the menu as the responsible user.
            ASSERT_EQ(router.replaced.size(), 1u);
            EXPECT_EQ(router.replaced[0].name, QStringLiteral("Cadastros"));
            // Repeats the gate's choice of user, so the id sent to the menu is compared with the
            // one who was refused.
            const OptionalUsuario &responsavel = k.usuarioPdvAcesso ? k.usuarioPdvAcesso : k.usuarioPdv;
            const auto acesso = usuarioDe(router.replaced[0].query, QStringLiteral("usuarioPdvAcesso"));
            // With no user at all the parameter has to be missing. With an empty id it may be
            // missing or present, but if present it must carry that same id.
            if (!responsavel) {
                EXPECT_FALSE(acesso.has_value());
            }
            if (acesso) {
                EXPECT_EQ(acesso->id(), responsavel->id());
            }
        }
    }
}

TEST_F(CadastroListsTest, eachListChecksItsOwnPermission) {
    // The manager may edit the menu only.
    const OptionalUsuario gerente = comoParametro(kGerente);
    // Each opening gets its own cancelled prompt, so an unexpected prompt ends as a denial. The
    // modal count isn't reset: 0 after complements, 1 after clients and 2 after users shows which
    // lists asked.
    prompter.passwords = {std::nullopt};
    const auto complementos = open<CadastroComplementosModel>({false, gerente, {}});
    EXPECT_EQ(prompter.modals, 0);
    prompter.passwords = {std::nullopt};
    const auto clientes = open<CadastroClientesModel>({false, gerente, {}});
    EXPECT_EQ(prompter.modals, 1);
    prompter.passwords = {std::nullopt};
    const auto usuarios = open<CadastroUsuariosModel>({false, gerente, {}});
    EXPECT_EQ(prompter.modals, 2);
}

TEST_F(CadastroListsTest, aPasswordAtTheGateLoadsOnceAndTravelsOnAsTheAccessUser) {
    // A wrong PIN and an inactive user's PIN are refused inside the pad, then the admin's opens the list.
    prompter.passwords = {QStringLiteral("1111"), QStringLiteral("5555"), QStringLiteral("0000"),
                          QStringLiteral("9999")};
    // The queue is used up inside one opening: 1111 gives "Senha incorreta", 5555 and 0000 give
    // the missing permission, and 9999 opens the list. The modal count of 1 below shows that the
    // pad stays up between tries.
    const auto model = open<CadastroClientesModel>({false, comoParametro(kGarcom), {}});
    EXPECT_EQ(prompter.refusals, QStringList({QStringLiteral("Senha incorreta"),
                                              QStringLiteral("Usuário não possui permissão"),
                                              QStringLiteral("Usuário não possui permissão")}));
    EXPECT_EQ(model->frame()->gate()->status(), ProtectedGate::Status::Authorized);
    EXPECT_EQ(nomesClientes(*model), kTodosClientes);
    EXPECT_EQ(prompter.modals, 1);

    // Opening a row and going back are both recorded, so the two exits can be checked for the same
    // pair of users. Going back still works after the row has navigated.
    test::runTask(model->abrirClienteAsync(0));
    model->voltar();
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 2u);
    for (const test::FakeRouter::Navigation &n : router.replaced) {
        SCOPED_TRACE(n.name.toStdString());
        // The user who opened the page stays in usuarioPdv. The one whose PIN opened the gate
        // travels separately, so the next page can decide by the admin while still knowing who is
        // at the till.
        EXPECT_EQ(usuarioDe(n.query, QStringLiteral("usuarioPdv"))->id(), kGarcom);
        EXPECT_EQ(usuarioDe(n.query, QStringLiteral("usuarioPdvAcesso"))->id(), kAdmin);
        // The access user goes into the navigation query without the password, so the PIN typed at
        // the gate doesn't travel with it.
        EXPECT_TRUE(usuarioDe(n.query, QStringLiteral("usuarioPdvAcesso"))->password().isEmpty());
    }
    EXPECT_EQ(router.replaced[1].name, QStringLiteral("Cadastros"));
}

// --- Clients ---------------------------------------------------------------------------------------------

TEST_F(CadastroListsTest, clientsAreListedNewestFirstWithoutAnAddressTooAndANamelessOneShowsIndisponivel) {
    const auto model = openAsAdmin<CadastroClientesModel>();
    EXPECT_EQ(nomesClientes(*model), kTodosClientes);
    EXPECT_EQ(model->quantidadeTexto(), QStringLiteral("3"));
    EXPECT_FALSE(model->vazia());
    // The tester checks the model's consistency from here on. In Warning mode it logs what it
    // finds and does not fail the test by itself; the expectations below do that.
    QAbstractItemModelTester tester(model->clientesModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel &rows = *model->clientesModel();
    EXPECT_EQ(rows.data(rows.index(0, 0), ClienteListModel::NomeRole).toString(), QStringLiteral("Bruna Lima"));
    EXPECT_EQ(rows.data(rows.index(1, 0), ClienteListModel::NomeRole).toString(), QStringLiteral("indisponível"));
}

TEST_F(CadastroListsTest, aClientThatCantBeReadIsLeftOutAndTheListSaysHowManyUntilNoneIs) {
    // "ontem" can't be read as a date, so this one row fails to convert while the other two still
    // can. The load as a whole succeeds, which is why the expected report is the line on the frame
    // and not an error sheet.
    c().execute(QStringLiteral("UPDATE cliente SET data_atualizacao = 'ontem' WHERE id = 'cl-ana'"));
    const auto model = openAsAdmin<CadastroClientesModel>();
    EXPECT_EQ(nomesClientes(*model), QStringList({QStringLiteral("cl-bruna"), QStringLiteral("cl-sem-nome")}));
    EXPECT_EQ(model->frame()->omitidosTexto(), QStringLiteral("1 cliente não pôde ser lido e foi omitido."));
    EXPECT_TRUE(notifier.sheets.isEmpty()) << notifier.sheets.join(u'\n').toStdString();
    // Mended by the next sync: the line goes with the next load.
    c().execute(QStringLiteral("UPDATE cliente SET data_atualizacao = '2026-01-01T10:00:00Z' WHERE id = 'cl-ana'"));
    // The omitted count belongs to a single load: the refresh reads the row again, finds it valid
    // and must clear the line.
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(nomesClientes(*model), kTodosClientes);
    EXPECT_TRUE(model->frame()->omitidosTexto().isEmpty());
}

TEST_F(CadastroListsTest, typingRunsOneClientSearchHalfASecondAfterTheLastKey) {
    const auto model = openAsAdmin<CadastroClientesModel>();
    // Added after the first load, so the list still holds three rows until a search runs. Its date
    // is the latest, which puts it first in the blank search further down.
    putCliente(QStringLiteral("cl-abc"), QStringLiteral("Xabcx"), QStringLiteral("2026-04-01T10:00:00Z"));
    // Each key restarts the wait. The keys fall at 0, 100 and 300 ms, so the search is due at 800
    // ms: nothing may have changed at 799, and one millisecond later only cl-abc is left.
    model->pesquisar(QStringLiteral("a"));
    time.advance(100ms);
    model->pesquisar(QStringLiteral("ab"));
    time.advance(200ms);
    model->pesquisar(QStringLiteral("abc"));
    time.advance(499ms);
    test::drainEvents();
    EXPECT_EQ(model->clientes().size(), 3u) << "searched before the delay";
    time.advance(1ms);
    test::drainEvents();
    EXPECT_EQ(nomesClientes(*model), QStringList{QStringLiteral("cl-abc")});

    // CPF and razão social are searched although only the name shows.
    const struct {
        // Each text is searched on its own after a full 500 ms. Three blanks count as no filter
        // and list all four clients, cl-abc included. The text without a match has to stay last,
        // because the check after the loop relies on its empty answer.
        QString texto;
        QStringList ids;
    } cases[] = {
        {QStringLiteral("456789"), {QStringLiteral("cl-ana")}},
        {QStringLiteral("LTDA"), {QStringLiteral("cl-bruna")}},
        {QStringLiteral("   "), {QStringLiteral("cl-abc"), QStringLiteral("cl-bruna"), QStringLiteral("cl-sem-nome"),
                                  QStringLiteral("cl-ana")}},
        {QStringLiteral("ninguém"), {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.texto.toStdString());
        model->pesquisar(k.texto);
        time.advance(500ms);
        test::drainEvents();
        EXPECT_EQ(nomesClientes(*model), k.ids);
    }
    // Only a successful empty answer is the empty list.
    EXPECT_TRUE(model->vazia());
}

TEST_F(CadastroListsTest, aClearDuringAPendingSearchListsEveryClientAtOnceAndTheSearchDoesNotNarrowItLater) {
    const auto model = openAsAdmin<CadastroClientesModel>();
    // Leaves a search waiting, with 400 ms still to go when the field is cleared.
    model->pesquisar(QStringLiteral("Ana"));
    time.advance(100ms);
    model->limpar();
    // No clock step comes before this, so the full list has to come from the clear itself and not
    // from a delayed search.
    test::drainEvents();
    EXPECT_EQ(model->searchBarTextController()->text(), QString());
    EXPECT_EQ(nomesClientes(*model), kTodosClientes);
    // Passes the moment at which the search for "Ana" was due. Clearing therefore has to cancel
    // the wait; loading everything without cancelling would pass the check above and fail the next
    // one.
    time.advance(1s);
    test::drainEvents();
    EXPECT_EQ(nomesClientes(*model), kTodosClientes);
}

TEST_F(CadastroListsTest, aRefreshListsEveryClientAndKeepsTheSearchText) {
    const auto model = openAsAdmin<CadastroClientesModel>();
    model->pesquisar(QStringLiteral("Bruna"));
    time.advance(500ms);
    test::drainEvents();
    // Proves that the search was in force, since otherwise a full list after the refresh would
    // show nothing.
    ASSERT_EQ(model->clientes().size(), 1u);
    // For clients a refresh drops the filter but leaves the text in the field. The user list does
    // the opposite and keeps the filter, so the two must not be merged without care.
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(nomesClientes(*model), kTodosClientes);
    EXPECT_EQ(model->searchBarTextController()->text(), QStringLiteral("Bruna"));
}

TEST_F(CadastroListsTest, afterASaveTheSecondLoadComesOneSecondAfterTheFirstAndNeverAgain) {
    // Passing true stands for a return from the form after a save. The first load runs at once and
    // a second one is due 1000 ms later.
    const auto model = openAsAdmin<CadastroClientesModel>(true);
    ASSERT_EQ(model->clientes().size(), 3u);
    // Brought by sync during the wait.
    putCliente(QStringLiteral("cl-novo"), QStringLiteral("Nova"), QStringLiteral("2026-05-01T10:00:00Z"));
    // At 999 ms the new client is stored but not yet listed; the next millisecond brings it in.
    // Its date is the latest, so the front row is enough to show that the second load ran.
    time.advance(999ms);
    test::drainEvents();
    EXPECT_EQ(model->clientes().size(), 3u);
    time.advance(1ms);
    test::drainEvents();
    EXPECT_EQ(model->clientes().front().id(), QStringLiteral("cl-novo"));

    // A refresh reads at once and adds no wait.
    putCliente(QStringLiteral("cl-outro"), QStringLiteral("Outra"), QStringLiteral("2026-06-01T10:00:00Z"));
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(model->clientes().size(), 5u);
    // Deleting the row behind the model's back makes any further load visible. The list holds 3 +
    // 2 = 5 clients, and one more read would bring it to 4, so 5 after five seconds means that
    // none took place.
    c().execute(QStringLiteral("DELETE FROM cliente WHERE id = 'cl-outro'"));
    time.advance(5s);
    test::drainEvents();
    EXPECT_EQ(model->clientes().size(), 5u);
}

TEST_F(CadastroListsTest, aFailedClientLoadKeepsTheRowsAndShowsWhy) {
    const auto model = openAsAdmin<CadastroClientesModel>();
    // Without its table the read fails as a whole, unlike a single unreadable row. The model must
    // keep the three rows it had and tell the user through a sheet.
    c().execute(QStringLiteral("DROP TABLE cliente"));
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(model->clientes().size(), 3u);
    ASSERT_EQ(notifier.sheets.size(), 1);
    // Sheets are recorded as title, bar and message. Only the start is compared, because the rest
    // describes the failure itself.
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar a lista | ")));
    EXPECT_FALSE(model->vazia());
}

TEST_F(CadastroListsTest, aFailedFirstLoadIsNotAnEmptyList) {
    // The table goes before the model opens, so there has never been a good answer. vazia() must
    // stay false, as having no rows is not enough to claim that there are no clients.
    c().execute(QStringLiteral("DROP TABLE cliente"));
    const auto model = openAsAdmin<CadastroClientesModel>();
    EXPECT_FALSE(model->vazia());
    EXPECT_EQ(notifier.sheets.size(), 1);
}

TEST_F(CadastroListsTest, novoChecksTheConnectionWhenPressedAndARowOpensTheFormOffline) {
    const auto model = openAsAdmin<CadastroClientesModel>();
    // Taken offline after the load, so a refusal can only come from a check made at the press.
    // Complements work the other way and keep the answer found while loading.
    online = false;
    test::runTask(model->novoAsync());
    test::drainEvents();
    EXPECT_TRUE(router.replaced.empty());
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_EQ(notifier.sheets[0], QStringLiteral("Erro de conexão | Verifique a conexão com a internet"));
    EXPECT_EQ(notifier.heights[0], 130.0);
    // A refused press has to release the page again; the row opened next on the same model depends
    // on it.
    EXPECT_FALSE(model->frame()->abrindo());

    // Rows come from what is already loaded, so opening one needs no connection, and online is
    // still false here.
    test::runTask(model->abrirClienteAsync(0));
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    const test::FakeRouter::Navigation &linha = router.replaced[0];
    EXPECT_EQ(linha.name, QStringLiteral("CadastrarNovoCliente"));
    EXPECT_EQ(linha.query.value(QStringLiteral("isEditing")), QStringLiteral("true"));
    // The whole client travels in the query, serialized, so the form can fill itself without
    // reading the list again.
    const auto cliente = deserializeParam<ClienteEntityStruct>(linha.query.value(QStringLiteral("fromEdition")));
    ASSERT_TRUE(cliente.has_value());
    EXPECT_EQ(cliente->id(), QStringLiteral("cl-bruna"));
    ASSERT_TRUE(linha.transition.has_value());
    EXPECT_EQ(linha.transition->transitionType, TransitionType::RightToLeft);
    EXPECT_EQ(linha.transition->duration, 100ms);

    online = true;
    // A fresh model is needed because the first has already navigated and would ignore the press.
    const auto segunda = openAsAdmin<CadastroClientesModel>();
    test::runTask(segunda->novoAsync());
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 2u);
    const test::FakeRouter::Navigation &novo = router.replaced[1];
    EXPECT_EQ(novo.name, QStringLiteral("CadastrarNovoCliente"));
    EXPECT_EQ(novo.query.value(QStringLiteral("isEditing")), QStringLiteral("false"));
    // A new client leaves the parameter out altogether and does not send an empty one, so the form
    // can tell creating from editing.
    EXPECT_FALSE(novo.query.contains(QStringLiteral("fromEdition")));
    ASSERT_TRUE(novo.transition.has_value());
    EXPECT_EQ(novo.transition->duration, 300ms);
}

// --- Complements -----------------------------------------------------------------------------------------

TEST_F(CadastroListsTest, complementRowsShowTheEffectOnThePriceAndTheValueCut) {
    // Clears the stored complements so that the rows are just k1 to k6 and their numbers can be
    // written out below.
    c().execute(QStringLiteral("DELETE FROM complemento_produto"));
    putComplementoPrecificado(QStringLiteral("k1"), QStringLiteral("Azeite"), QStringLiteral("Extra virgem"), 1234.5,
                              QStringLiteral("aumenta"));
    putComplementoPrecificado(QStringLiteral("k2"), QStringLiteral("Borda"), QString(), 10000,
                              QStringLiteral("diminui"));
    putComplementoPrecificado(QStringLiteral("k3"), QStringLiteral("Cebola"), QString(), 3, QStringLiteral("nenhum"));
    putComplementoPrecificado(QStringLiteral("k4"), QStringLiteral("Dendê"), QString(), 0,
                              QStringLiteral("acrescimo"));
    putComplementoPrecificado(QStringLiteral("k5"), QStringLiteral("Ervas finas da casa ao"),
                              QStringLiteral("Orégano, manjericão e alecrim"), 2, QStringLiteral("aumenta"));
    putComplementoPrecificado(QStringLiteral("k6"), QStringLiteral("Farofa crocante ca"), QStringLiteral("Seis"), 0.5,
                              QStringLiteral("aumenta"), false);
    const auto model = openAsAdmin<CadastroComplementosModel>();
    QAbstractItemModelTester tester(model->complementosModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const QAbstractItemModel &rows = *model->complementosModel();
    // Looks a role up by its name, the way a view addresses it. A name the model doesn't have
    // gives role 0, which is Qt::DisplayRole, so a mistyped name shows up as a wrong value and not
    // as an error.
    const auto role = [&](int row, const char *name) { return rows.data(rows.index(row, 0), rows.roleNames().key(name)); };
    const QColor verde(0x0E, 0x8A, 0x4A), vermelho(0xC3, 0x48, 0x48), cinza(0x57, 0x63, 0x6C);
    // Values are cut to eight characters, with no ellipsis: 1234.5 becomes "1.234,50" and just
    // fits, while 10000 would be "10.000,00" and loses its last zero. Descriptions are cut at 28
    // characters plus an ellipsis, so the 29 of k5 lose one letter.
    const struct {
        // The row as listed, not the number in the id: k4 is left out, so k5 is row 3 and k6 is
        // row 4.
        int row;
        QString nome;
        QString descricao;
        QString valor;
        QString marca;
        QColor cor;
    } cases[] = {
        {0, QStringLiteral("Azeite"), QStringLiteral("Extra virgem"), QStringLiteral("1.234,50"), QStringLiteral("+"),
         verde},
        {1, QStringLiteral("Borda"), QString(), QStringLiteral("10.000,0"), QStringLiteral("−"), vermelho},
        // Exactly "nenhum" hides the value.
        {2, QStringLiteral("Cebola"), QString(), QString(), QStringLiteral("="), cinza},
        // 22 characters cut to 18.
        {3, QStringLiteral("Ervas finas da cas…"), QStringLiteral("Orégano, manjericão e alecri…"),
         QStringLiteral("2,00"), QStringLiteral("+"), verde},
        // 18 characters stay whole; an inactive complement is listed on opening.
        {4, QStringLiteral("Farofa crocante ca"), QStringLiteral("Seis"), QStringLiteral("0,50"), QStringLiteral("+"),
         verde},
    };
    // An effect the contract doesn't have ("acrescimo") leaves its complement out, and the line says so.
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(model->frame()->omitidosTexto(), QStringLiteral("1 complemento não pôde ser lido e foi omitido."));
    for (const auto &k : cases) {
        SCOPED_TRACE(k.row);
        EXPECT_EQ(role(k.row, "nome").toString(), k.nome);
        EXPECT_EQ(role(k.row, "descricao").toString(), k.descricao);
        EXPECT_EQ(role(k.row, "valor").toString(), k.valor);
        EXPECT_EQ(role(k.row, "marca").toString(), k.marca);
        EXPECT_EQ(role(k.row, "cor").value<QColor>(), k.cor);
        // The disc behind the mark has no colour of its own; it is the mark's colour put through
        // applyWhiteMask, so the two change together.
        EXPECT_EQ(role(k.row, "corDisco").value<QColor>(), applyWhiteMask(k.cor));
    }
}

TEST_F(CadastroListsTest, complementSearchAndClearListActiveOnesAtOnceAndARefreshEveryOne) {
    const auto model = openAsAdmin<CadastroComplementosModel>();
    // c2 is the inactive one. It appears after opening and after a refresh, but not after a search
    // or a clear, and that difference is what the steps below tell apart.
    const QStringList todos{QStringLiteral("c2"), QStringLiteral("c1"), QStringLiteral("c3")};   // by name
    EXPECT_EQ(idsComplementos(*model), todos);
    // No waiting: each change searches at once, regardless of case, on the name only.
    model->pesquisar(QStringLiteral("BAC"));
    test::drainEvents();
    EXPECT_EQ(idsComplementos(*model), QStringList{QStringLiteral("c1")});
    model->pesquisar(QStringLiteral("extra"));
    test::drainEvents();
    EXPECT_TRUE(model->complementos().empty());
    EXPECT_TRUE(model->vazia());
    model->pesquisar(QStringLiteral("azeit"));
    test::drainEvents();
    EXPECT_TRUE(model->complementos().empty());   // Azeitona is inactive

    // Clearing gives two rows and not three: it behaves like a search with no text, which still
    // leaves out inactive complements.
    model->limpar();
    test::drainEvents();
    EXPECT_EQ(idsComplementos(*model), (QStringList{QStringLiteral("c1"), QStringLiteral("c3")}));
    model->pesquisar(QStringLiteral("bacon"));
    test::drainEvents();
    // The refresh ignores both the text and the active flag and returns the full list, yet "bacon"
    // stays in the field.
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(idsComplementos(*model), todos);
    EXPECT_EQ(model->searchBarTextController()->text(), QStringLiteral("bacon"));
}

TEST_F(CadastroListsTest, complementNovoGoesByTheConnectionAsTheLoadFoundIt) {
    // Set before opening, because the complement list asks about the connection while it loads and
    // keeps that answer for its "novo" button.
    online = false;
    const auto model = openAsAdmin<CadastroComplementosModel>();
    ASSERT_EQ(model->online(), std::optional<bool>(false));
    online = true;   // back online: this visit keeps the answer it had
    test::runTask(model->novoAsync());
    test::drainEvents();
    EXPECT_TRUE(router.replaced.empty());
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_EQ(notifier.sheets[0], QStringLiteral("Erro de conexão | Verifique a conexão do dispositivo."));
    EXPECT_EQ(notifier.heights[0], 180.0);

    // A new visit asks again and now gets true, so the same press goes through.
    const auto outra = openAsAdmin<CadastroComplementosModel>();
    test::runTask(outra->novoAsync());
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastroNovoComplemento"));
    EXPECT_EQ(router.replaced[0].query.value(QStringLiteral("isEditing")), QStringLiteral("false"));
    EXPECT_FALSE(router.replaced[0].transition.has_value());

    // A page that navigated once opens nothing more: the row is tapped on a fresh visit.
    const auto terceira = openAsAdmin<CadastroComplementosModel>();
    // Row 1 is c1, since c2 comes first by name. This form takes the record under "fromEditing",
    // while the client and user forms use "fromEdition", so the key can't be shared.
    test::runTask(terceira->abrirComplementoAsync(1));
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 2u);
    const auto complemento =
        deserializeParam<ComplementoEntityStruct>(router.replaced[1].query.value(QStringLiteral("fromEditing")));
    ASSERT_TRUE(complemento.has_value());
    EXPECT_EQ(complemento->id(), QStringLiteral("c1"));
    EXPECT_EQ(usuarioDe(router.replaced[1].query, QStringLiteral("usuarioPdvAcesso"))->id(), kAdmin);
}

TEST_F(CadastroListsTest, complementNovoBeforeTheLoadAskedOrAfterItFailedDoesNothing) {
    // Not yet loaded: no answer.
    const auto fechada = std::make_unique<CadastroComplementosModel>(
        router, services, CadastroListParams{false, comoParametro(kAdmin), {}});
    // online() has three states: nullopt until a load has found an answer, then true or false. A
    // press on nullopt must neither navigate nor show the offline sheet.
    EXPECT_FALSE(fechada->online().has_value());
    test::runTask(fechada->novoAsync());

    // Dropped before the second model opens, so its load fails and leaves online() without an
    // answer too.
    c().execute(QStringLiteral("DROP TABLE complemento_produto"));
    const auto model = openAsAdmin<CadastroComplementosModel>(true);
    EXPECT_FALSE(model->online().has_value());
    test::runTask(model->novoAsync());
    // Well past the one second after which a reload would follow a save. A second failing load
    // would add a second sheet, so the single sheet below shows that it was not run.
    time.advance(2s);
    test::drainEvents();
    EXPECT_TRUE(router.replaced.empty());
    // Only the failure's sheet: the reload after a save doesn't run after a failed load.
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_TRUE(notifier.sheets[0].startsWith(QStringLiteral("Erro ao carregar a lista | ")));
}

TEST_F(CadastroListsTest, afterASaveComplementsLoadOnceMoreWithoutAskingTheConnectionAgain) {
    int perguntas = 0;
    // Counts how often the connection is asked. The counter is declared ahead of the model, so it
    // is still there when the model is destroyed.
    services.checkInternet = [&perguntas] {
        ++perguntas;
        return true;
    };
    const auto model = openAsAdmin<CadastroComplementosModel>(true);
    EXPECT_EQ(perguntas, 1);
    // "Abacaxi" sorts ahead of the stored names, so finding c9 in the front row shows that the
    // second load ran, while the count staying at 1 shows that it skipped the connection.
    putComplementoPrecificado(QStringLiteral("c9"), QStringLiteral("Abacaxi"), QString(), 1, QStringLiteral("aumenta"));
    time.advance(1s);
    test::drainEvents();
    EXPECT_EQ(model->complementos().front().id(), QStringLiteral("c9"));
    EXPECT_EQ(perguntas, 1);
}

// --- Users -----------------------------------------------------------------------------------------------

TEST_F(CadastroListsTest, usersAreListedByNameWithTheirActiveFlagAndAUserWithoutAStoredProfileToo) {
    // The last argument names a profile that isn't stored. The user must still be listed, so the
    // list can't depend on finding the profile.
    putUsuario(QStringLiteral("u-orfao"), QStringLiteral("Órfão"), QStringLiteral("7777"), QStringLiteral("p-sumido"));
    const auto model = openAsAdmin<CadastroUsuariosModel>();
    EXPECT_EQ(idsUsuarios(*model), (QStringList{kAdmin, QStringLiteral("u-garcom"), QStringLiteral("u-gerente"),
                                                 kInativo, QStringLiteral("u-orfao")}));
    EXPECT_TRUE(notifier.sheets.isEmpty());
    const QAbstractItemModel &rows = *model->usuariosModel();
    EXPECT_TRUE(rows.data(rows.index(0, 0), UsuarioPdvListModel::AtivoRole).toBool());
    EXPECT_FALSE(rows.data(rows.index(3, 0), UsuarioPdvListModel::AtivoRole).toBool());
    // The list hands out users with the password blanked, so neither the rows nor the form opened
    // from them carry a PIN.
    for (const UsuarioPdvEntityStruct &u : model->usuarios()) EXPECT_TRUE(u.password().isEmpty());

    // That user's PIN is not a way in.
    prompter.passwords = {QStringLiteral("7777"), std::nullopt};
    const auto fechada = open<CadastroUsuariosModel>({false, comoParametro(kGarcom), {}});
    EXPECT_EQ(prompter.refusals.size(), 1);
    EXPECT_EQ(fechada->frame()->gate()->status(), ProtectedGate::Status::Denied);
}

TEST_F(CadastroListsTest, userSearchWaits200msAndARefreshKeepsItInForce) {
    const auto model = openAsAdmin<CadastroUsuariosModel>();
    // The second key at 150 ms restarts the 200 ms wait, so the search is due at 350 ms. At 349 ms
    // all four users are still listed.
    model->pesquisar(QStringLiteral("G"));
    time.advance(150ms);
    model->pesquisar(QStringLiteral("Ge"));
    time.advance(199ms);
    test::drainEvents();
    EXPECT_EQ(model->usuarios().size(), 4u);
    time.advance(1ms);
    test::drainEvents();
    EXPECT_EQ(idsUsuarios(*model), QStringList{kGerente});

    putUsuario(QStringLiteral("u-genaro"), QStringLiteral("Genaro"), QStringLiteral("4444"), QStringLiteral("p-garcom"));
    // "Genaro" also matches "Ge", so a refresh that keeps the filter gives two users. One that
    // dropped it would list all five.
    model->atualizar();
    test::drainEvents();
    EXPECT_EQ(idsUsuarios(*model), (QStringList{QStringLiteral("u-genaro"), kGerente}));

    model->limpar();
    test::drainEvents();
    EXPECT_EQ(model->usuarios().size(), 5u);
}

TEST_F(CadastroListsTest, afterASaveUsersLoadAgainInFullWhateverTheField) {
    const auto model = openAsAdmin<CadastroUsuariosModel>(true);
    // The search runs at 200 ms and narrows the list to one user. The load after the save is due
    // at 1000 ms, counted from opening, and must bring back all four although the field still
    // holds "Zeca".
    model->pesquisar(QStringLiteral("Zeca"));
    time.advance(200ms);
    test::drainEvents();
    ASSERT_EQ(model->usuarios().size(), 1u);
    time.advance(800ms);
    test::drainEvents();
    EXPECT_EQ(model->usuarios().size(), 4u);
}

TEST_F(CadastroListsTest, userNovoAndRowsCarryWhatTheFormNeeds) {
    const auto model = openAsAdmin<CadastroUsuariosModel>();
    online = false;
    test::runTask(model->novoAsync());
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_EQ(notifier.sheets[0], QStringLiteral("Erro de conexão | Verifique a conexão com a internet"));
    // The same model is pressed again: a refusal for lack of connection must not use up the page's
    // single navigation.
    online = true;
    test::runTask(model->novoAsync());
    test::drainEvents();
    // A page that navigated once opens nothing more: the row is tapped on a fresh visit.
    const auto outra = openAsAdmin<CadastroUsuariosModel>();
    // Row 1 is kGarcom, the second by name, who is also the user who opened the page, so the
    // record is read from its own parameter and not from usuarioPdv.
    test::runTask(outra->abrirUsuarioAsync(1));
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 2u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("CadastrarNovoUsuario"));
    ASSERT_TRUE(router.replaced[0].transition.has_value());
    EXPECT_EQ(router.replaced[0].transition->duration, 500ms);
    const auto editado = usuarioDe(router.replaced[1].query, QStringLiteral("fromEdition"));
    ASSERT_TRUE(editado.has_value());
    EXPECT_EQ(editado->id(), kGarcom);
    EXPECT_TRUE(editado->password().isEmpty());
    EXPECT_FALSE(router.replaced[1].transition.has_value());
}

} // namespace
} // namespace pdv
