// The table screen's model: how it loads the table (cached copy, server copy, failures), its ready gate
// and syncing hint, and its save, payment, cancel and leave.
#include "unit/pages/venda/venda_mesa/venda_mesa_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

using namespace std::chrono_literals;

using VendaMesaModelTest = VendaMesaFixture;

// Without a table to fetch the screen is ready at once, and the watch is never asked.
TEST_F(VendaMesaModelTest, withNothingToFetchTheScreenIsReadyAtOnce) {
    struct Case {
        const char *nome;
        VendaMesaParams params;
        bool comVenda;
    };
    const std::vector<Case> cases = {
        {"mesa não existente", {garcom.toStruct(), QStringLiteral("v-5"), false, vendaDeMesa("1,00")}, false},
        {"venda vinda da rota", {garcom.toStruct(), std::nullopt, true, vendaDeMesa("12,00", 1)}, true},
        {"sem id da lista", {garcom.toStruct(), QString(), true, std::nullopt}, false},
    };
    for (const Case &c : cases) {
        chamadas.clear();
        auto model = modelo(c.params);
        inicia(*model);
        EXPECT_FALSE(model->loading()) << c.nome;
        EXPECT_TRUE(model->mesaReady()) << c.nome;
        EXPECT_EQ(model->hasVenda(), c.comVenda) << c.nome;
        EXPECT_TRUE(chamadas.filter(QStringLiteral("watch:")).isEmpty()) << c.nome;
        EXPECT_TRUE(dialogs.blockingErrors.isEmpty()) << c.nome;
        // A sale that comes with the route is shown as it is, with no scroll.
        avanca(1s);
        EXPECT_EQ(model->scrollRequest(), 0) << c.nome;
    }
}

// The route's user becomes the sale's last responsible, whatever the stored copy says.
TEST_F(VendaMesaModelTest, theRoutesUserBecomesTheSalesLastResponsible) {
    VendaEntityStruct deOutro = vendaDeMesa("12,00", 1);
    deOutro.setUltimoResponsavel(gerente.toStruct());
    auto model = modelo({garcom.toStruct(), std::nullopt, true, deOutro});
    inicia(*model);
    ASSERT_TRUE(model->venda());
    EXPECT_EQ(model->venda()->ultimoResponsavel().id(), QStringLiteral("u-joao"));

    // A user without an id changes nothing.
    auto semId = modelo({UsuarioPdvEntityStruct(), std::nullopt, true, deOutro});
    inicia(*semId);
    EXPECT_EQ(semId->venda()->ultimoResponsavel().id(), QStringLiteral("u-ana"));
}

// The groups load beside the table: the first one selected, its products shown.
TEST_F(VendaMesaModelTest, theFirstGroupIsSelectedWithItsProducts) {
    auto model = modelo(doLista());
    inicia(*model);
    EXPECT_EQ(model->grupoSelecionadoId(), QStringLiteral("g-bebidas"));
    EXPECT_TRUE(chamadas.contains(QStringLiteral("produtos:g-bebidas")));
    EXPECT_EQ(model->produtos()->rowCount(), 1);
}

// Shared, nothing cached: the overlay stays until the server's copy arrives, which makes the screen ready
// and, 200 ms later, scrolls to the last line.
TEST_F(VendaMesaModelTest, withNothingCachedTheServersCopyEndsTheLoadingAndScrolls) {
    auto model = modelo(doLista());
    inicia(*model);
    EXPECT_TRUE(model->loading());
    EXPECT_FALSE(model->hasVenda());

    avanca(500ms);
    EXPECT_FALSE(model->loading());
    EXPECT_TRUE(model->mesaReady());
    EXPECT_EQ(model->titulo(), QStringLiteral("Mesa 5"));
    EXPECT_EQ(model->lancados()->rowCount(), 2);
    EXPECT_EQ(model->scrollRequest(), 0);
    avanca(200ms);
    EXPECT_EQ(model->scrollRequest(), 1);
}

// A cached copy shows at once but gates everything until the server's copy replaces it.
TEST_F(VendaMesaModelTest, aCachedCopyIsShownAndGatedUntilTheServersCopyArrives) {
    emCache(vendaDeMesa("10,00", 1));
    servidor.venda = vendaDeMesa("30,00", 3);
    auto model = modelo(doLista());
    inicia(*model);
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->mesaReady());
    EXPECT_EQ(model->lancados()->rowCount(), 1);

    runTask(model->onSaveVenda());
    runTask(model->onPaymentClicked());
    runTask(model->onCancelVenda());
    runTask(model->onNavigateBackAsync());
    drainEvents();
    EXPECT_TRUE(model->syncingHint());
    EXPECT_EQ(chamadas.filter(QRegularExpression(QStringLiteral("^(salvar|cancelar|temNovos|sairSemSalvar)"))), QStringList());
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_EQ(prompter.modals, 0);

    avanca(500ms);
    EXPECT_TRUE(model->mesaReady());
    EXPECT_EQ(model->lancados()->rowCount(), 3);
    runTask(model->onSaveVenda());
    drainEvents();
    EXPECT_EQ(chamadas.filter(QStringLiteral("salvar")), QStringList{QStringLiteral("salvar:v-5")});
}

// A failed refresh after a cached copy leaves the sale visible behind the error; only "Ok" closes it,
// back to the table list for the same user.
TEST_F(VendaMesaModelTest, aFailedRefreshAfterTheCachedCopyShowsTheErrorOverTheSale) {
    emCache(vendaDeMesa("10,00", 1));
    servidor.falha = true;
    dialogs.pressBlockingOk = true;
    auto model = modelo(doLista());
    inicia(*model);
    avanca(500ms);
    EXPECT_EQ(dialogs.blockingErrors,
              QStringList{QStringLiteral("Erro | Nao foi possivel sincronizar a mesa. Verifique a conexao.")});
    EXPECT_TRUE(model->hasVenda());
    EXPECT_EQ(model->lancados()->rowCount(), 1);
    EXPECT_FALSE(model->mesaReady());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(dialogs.blockingErrorsClosed, 1);
    ASSERT_EQ(rotas(), QStringList{QStringLiteral("AbrirMesas")});
    EXPECT_TRUE(router.replaced.front().query.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-joao")));
}

// The server's copy came but was refused (a value another terminal wrote that the sale doesn't allow): the
// connection worked, so the message says the table on the server holds an invalid value and, on a second
// line, which; the cached copy stays as it was behind it.
TEST_F(VendaMesaModelTest, aRefusedCopySaysTheServersTableHoldsAnInvalidValueAndWhich) {
    emCache(vendaDeMesa("10,00", 1));
    servidor.recusa = QStringLiteral("Valor inválido em produtosLancados[0].quantidade");
    auto model = modelo(doLista());
    inicia(*model);
    avanca(500ms);
    EXPECT_EQ(dialogs.blockingErrors,
              QStringList{QStringLiteral("Erro | A mesa no servidor tem um valor inválido\n"
                                         "Valor inválido em produtosLancados[0].quantidade")});
    EXPECT_EQ(model->lancados()->rowCount(), 1);
    EXPECT_FALSE(model->mesaReady());
}

// Each way the load fails has its own message, and loading ends.
TEST_F(VendaMesaModelTest, eachLoadFailureShowsItsMessage) {
    struct Case {
        const char *nome;
        bool grupos, antesDoWatch, servidorFalha;
        PersistenceLocation onde;
        QString mensagem;
    };
    const std::vector<Case> cases = {
        {"grupos", true, false, false, PersistenceLocation::remote,
         QStringLiteral("Ocorreu um erro com esta mesa. Contate o Administrador")},
        {"antes do watch", false, true, false, PersistenceLocation::remote,
         QStringLiteral("Ocorreu um erro com esta mesa. Contate o Administrador")},
        {"servidor sem cópia", false, false, true, PersistenceLocation::remote,
         QStringLiteral("Nao foi possivel sincronizar a mesa. Verifique a conexao.")},
        {"leitura local falha", false, false, true, PersistenceLocation::local,
         QStringLiteral("Ocorreu um erro ao sincronizar a mesa.")},
    };
    for (const Case &c : cases) {
        dialogs.blockingErrors.clear();
        falhaGrupos = c.grupos;
        falhaAntesDoWatch = c.antesDoWatch;
        servidor.falha = c.servidorFalha;
        onde = c.onde;
        auto model = modelo(doLista());
        inicia(*model);
        avanca(500ms);
        EXPECT_EQ(dialogs.blockingErrors, QStringList{QStringLiteral("Erro | ") + c.mensagem}) << c.nome;
        // Loading means no copy shown yet: a load that failed before its watch never showed one.
        EXPECT_EQ(model->loading(), c.antesDoWatch) << c.nome;
        EXPECT_TRUE(router.replaced.empty()) << c.nome;
    }
}

// The hint stays 1500 ms after the latest refusal.
TEST_F(VendaMesaModelTest, theSyncingHintStaysFifteenHundredMsAfterTheLastRefusal) {
    emCache(vendaDeMesa("10,00", 1));
    auto model = modelo(doLista());
    inicia(*model);
    EXPECT_FALSE(model->syncingHint());
    EXPECT_FALSE(model->ensureReady());
    EXPECT_TRUE(model->syncingHint());
    // The server's copy comes meanwhile; the bar's notice still restarts the hint.
    avanca(1000ms);
    model->showMesaSyncingMessage();
    avanca(1000ms);
    EXPECT_TRUE(model->syncingHint());
    avanca(499ms);
    EXPECT_TRUE(model->syncingHint());
    avanca(1ms);
    EXPECT_FALSE(model->syncingHint());
}

TEST_F(VendaMesaModelTest, aSaveReturnsToTheTablesAndAFailedOneStaysWithItsText) {
    auto model = modelo(doLista());
    inicia(*model);
    avanca(500ms);

    falhas << QStringLiteral("salvar");
    runTask(model->onSaveVenda());
    drainEvents();
    EXPECT_EQ(dialogs.informationals,
              QStringList{QStringLiteral("Erro ao salvar mesa | A mesa está sendo utilizada por outro usuário no momento")});
    EXPECT_TRUE(router.replaced.empty());

    falhas.clear();
    runTask(model->onSaveVenda());
    drainEvents();
    ASSERT_EQ(rotas(), QStringList{QStringLiteral("AbrirMesas")});
    EXPECT_TRUE(router.replaced.front().query.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-joao")));
}

// Payment takes the sale as it is on the screen, unsaved.
TEST_F(VendaMesaModelTest, paymentTakesTheSaleAsItIsWithoutSaving) {
    auto model = modelo(doLista());
    inicia(*model);
    avanca(500ms);
    runTask(model->onPaymentClicked());
    drainEvents();
    ASSERT_EQ(rotas(), QStringList{QStringLiteral("PagamentoInicio")});
    const Router::QueryParameters &query = router.replaced.front().query;
    EXPECT_EQ(query.value(QStringLiteral("tipoVenda")), QStringLiteral("mesa"));
    EXPECT_TRUE(query.value(QStringLiteral("vendaContextParameter")).contains(QStringLiteral("v-5")));
    EXPECT_TRUE(chamadas.filter(QStringLiteral("salvar")).isEmpty());
}

// Who cancels and whether a reason is asked: the profile of the user who authorised it decides.
TEST_F(VendaMesaModelTest, cancellingAsksThePasswordWhenNeededAndThatUsersProfileDecidesTheReason) {
    struct Case {
        const char *nome;
        UsuarioPdvEntity operador;
        bool gerenteExigeMotivo;
        std::deque<std::optional<QString>> senhas;
        std::deque<std::optional<QString>> motivos;
        std::deque<std::optional<bool>> confirmacoes;
        QString cancelamento;   // empty: none
        QStringList motivoTitulos;
        QStringList confirmTitulos;
    };
    const QString titulo = QStringLiteral("Informe o motivo para cancelar a venda | O motivo será salvo no histórico da venda cancelada.");
    const QString certeza = QStringLiteral("Tem certeza que deseja cancelar a venda?");
    const std::vector<Case> cases = {
        {"operador pode, sem motivo", usuarioDe("u-joao", "João Garçom", true, false), true, {}, {}, {true},
         QStringLiteral("cancelar:v-5:João Garçom:<nenhum>"), {}, {certeza}},
        {"operador pode, desiste", usuarioDe("u-joao", "João Garçom", true, false), true, {}, {}, {false}, QString(), {}, {certeza}},
        {"gerente com motivo", garcom, true, {QStringLiteral("9999"), QStringLiteral("1234")}, {QStringLiteral("  cliente saiu  ")},
         {}, QStringLiteral("cancelar:v-5:Ana Gerente:cliente saiu"), {titulo}, {}},
        {"gerente sem exigir motivo", garcom, false, {QStringLiteral("1234")}, {}, {true},
         QStringLiteral("cancelar:v-5:Ana Gerente:<nenhum>"), {}, {certeza}},
        {"senha não dada", garcom, true, {std::nullopt}, {}, {}, QString(), {}, {}},
        {"motivo cancelado", garcom, true, {QStringLiteral("1234")}, {std::nullopt}, {}, QString(), {titulo}, {}},
    };
    for (const Case &c : cases) {
        chamadas.clear();
        router.replaced.clear();
        dialogs.reasonTitles.clear();
        dialogs.confirms.clear();
        gerente.perfilPdv.exigirMotivoCancelamento = c.gerenteExigeMotivo;
        prompter.passwords = c.senhas;
        dialogs.reasons = c.motivos;
        dialogs.confirmAnswers = c.confirmacoes;
        auto model = modelo({c.operador.toStruct(), std::nullopt, true, vendaDeMesa("20,00", 1)});
        inicia(*model);
        runTask(model->onCancelVenda());
        drainEvents();
        const QStringList feitos = chamadas.filter(QStringLiteral("cancelar:"));
        EXPECT_EQ(feitos, c.cancelamento.isEmpty() ? QStringList() : QStringList{c.cancelamento}) << c.nome;
        EXPECT_EQ(dialogs.reasonTitles, c.motivoTitulos) << c.nome;
        EXPECT_EQ(dialogs.confirms, c.confirmTitulos) << c.nome;
        EXPECT_EQ(rotas(), c.cancelamento.isEmpty() ? QStringList() : QStringList{QStringLiteral("AbrirMesas")}) << c.nome;
    }
    EXPECT_EQ(prompter.refusals, QStringList{QStringLiteral("Senha incorreta")});
}

TEST_F(VendaMesaModelTest, aRefusedCancellationShowsItsMessageAndStays) {
    falhas << QStringLiteral("cancelar");
    dialogs.reasons = {QStringLiteral("erro de lançamento")};
    auto model = modelo({gerente.toStruct(), std::nullopt, true, vendaDeMesa("20,00", 1)});
    inicia(*model);
    runTask(model->onCancelVenda());
    drainEvents();
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao cancelar venda | Venda já paga")});
    ASSERT_EQ(notifier.heights.size(), 1u);
    EXPECT_EQ(notifier.heights.front(), std::optional<double>(130));
    EXPECT_TRUE(router.replaced.empty());
}

// Leaving: straight back without unsaved lines; otherwise the dialog, whose failed save keeps it open.
TEST_F(VendaMesaModelTest, leavingAsksAboutUnsavedLinesOnly) {
    struct Case {
        const char *nome;
        bool novos;
        std::deque<QString> botoes;
        QStringList falhas;
        QStringList esperado;
        QStringList rotas;
    };
    const std::vector<Case> cases = {
        {"nada novo", false, {}, {}, {"temNovos:v-5", "sairSemSalvar:v-5"}, {"AbrirMesas"}},
        {"sair sem salvar", true, {"Sair sem salvar"}, {}, {"temNovos:v-5", "dialogoNovosItens", "sairSemSalvar:v-5"}, {"AbrirMesas"}},
        {"salvar e sair", true, {"Salvar e sair"}, {}, {"temNovos:v-5", "dialogoNovosItens", "saveMesaBlock:João Garçom:v-5"}, {}},
        {"salvar falha, depois sai", true, {"Salvar e sair", "Sair sem salvar"}, {"saveMesaBlock"},
         {"temNovos:v-5", "dialogoNovosItens", "saveMesaBlock:João Garçom:v-5", "dialogoContinuaAberto", "sairSemSalvar:v-5"},
         {"AbrirMesas"}},
        {"verificação falha", true, {}, {"temNovos"}, {"temNovos:v-5"}, {}},
        {"saída falha", false, {}, {"sairSemSalvar"}, {"temNovos:v-5", "sairSemSalvar:v-5"}, {}},
    };
    for (const Case &c : cases) {
        chamadas.clear();
        router.replaced.clear();
        notifier.failures.clear();
        novosItens = c.novos;
        botoes = c.botoes;
        falhas = c.falhas;
        auto model = modelo({garcom.toStruct(), std::nullopt, true, vendaDeMesa("20,00", 1)});
        inicia(*model);
        chamadas.clear();
        runTask(model->onNavigateBackAsync());
        drainEvents();
        EXPECT_EQ(chamadas, c.esperado) << c.nome;
        EXPECT_EQ(rotas(), c.rotas) << c.nome;
        // A failed check or leave is shown and keeps the table open.
        const bool falhouForaDoDialogo = c.falhas.contains(QStringLiteral("temNovos")) || c.falhas.contains(QStringLiteral("sairSemSalvar"));
        EXPECT_EQ(notifier.failures.size(), falhouForaDoDialogo ? 1 : 0) << c.nome;
    }
}

// The lock this terminal took to open the table goes when the screen leaves it unsaved: at once when the
// load fails (its dialog only leads out), or when the offline notice's "Sair" takes the operator away.
// Once, whichever comes first; never on the screen's own ways out, which see to the lock themselves.
TEST_F(VendaMesaModelTest, aTableLeftUnsavedHasItsLockReleasedOnce) {
    struct Case {
        const char *nome;
        VendaMesaParams params;
        bool grupos, servidorFalha, sair;
        QStringList liberadas;
    };
    VendaEntityStruct compartilhada = vendaDeMesa("12,00", 1);
    compartilhada.setVendaCompartilhada(true);
    const VendaEntityStruct soDaqui = vendaDeMesa("12,00", 1);
    const std::vector<Case> cases = {
        {"the server's copy doesn't come", doLista(), false, true, false, {"liberar:v-5"}},
        {"the groups don't load", doLista(), true, false, false, {"liberar:v-5"}},
        {"a failure, then Sair", doLista(), false, true, true, {"liberar:v-5"}},
        {"Sair on a table that loaded", doLista(), false, false, true, {"liberar:v-5"}},
        {"Sair on a shared sale handed over", {garcom.toStruct(), std::nullopt, true, compartilhada}, false, false, true,
         {"liberar:v-5"}},
        {"Sair on a table of this device alone", {garcom.toStruct(), std::nullopt, true, soDaqui}, false, false, true, {}},
        {"loaded and still open", doLista(), false, false, false, {}},
    };
    for (const Case &c : cases) {
        chamadas.clear();
        falhaGrupos = c.grupos;
        servidor.falha = c.servidorFalha;
        auto model = modelo(c.params);
        inicia(*model);
        avanca(500ms);
        if (c.sair) model->leftFromOutside();
        drainEvents();
        EXPECT_EQ(chamadas.filter(QStringLiteral("liberar:")), c.liberadas) << c.nome;
    }
    falhaGrupos = false;
    servidor.falha = false;

    // Saved, paid, cancelled or left by its back arrow, the screen leaves the lock to those actions.
    for (const char *saida : {"salvar", "pagar", "cancelar", "voltar"}) {
        chamadas.clear();
        dialogs.reasons = {QStringLiteral("erro de lançamento")};
        auto model = modelo({gerente.toStruct(), QStringLiteral("v-5"), true, std::nullopt});
        inicia(*model);
        avanca(500ms);
        const QByteArray s(saida);
        if (s == "salvar") runTask(model->onSaveVenda());
        if (s == "pagar") runTask(model->onPaymentClicked());
        if (s == "cancelar") runTask(model->onCancelVenda());
        if (s == "voltar") runTask(model->onNavigateBackAsync());
        drainEvents();
        model.reset();
        EXPECT_TRUE(chamadas.filter(QStringLiteral("liberar:")).isEmpty()) << saida;
    }
}

// A screen left while the server is still answering drops the answer and its timers.
TEST_F(VendaMesaModelTest, aScreenLeftBeforeTheServerAnswersDropsTheAnswer) {
    emCache(vendaDeMesa("10,00", 1));
    auto model = modelo(doLista());
    inicia(*model);
    EXPECT_FALSE(model->ensureReady());
    model.reset();
    avanca(2s);
    EXPECT_EQ(servidor.chamadas, 1);
    EXPECT_TRUE(dialogs.blockingErrors.isEmpty());
}

} // namespace
} // namespace pdv::test

namespace pdv::test {
namespace {

using namespace std::chrono_literals;

// The editing handlers wait for the table like everything else; once it is in, a product goes through the
// real sale action, launched by the route's user.
using VendaMesaEditTest = VendaMesaFixture;

TEST_F(VendaMesaEditTest, aLaunchWaitsForTheTableThenGoesThroughTheSaleAction) {
    emCache(vendaMesaVazia());
    servidor.venda = vendaMesaVazia();
    auto model = modelo(doLista());
    inicia(*model);
    ASSERT_FALSE(model->mesaReady());
    runTask(model->onLancarProduto(edicao.produto(QStringLiteral("p-coca"))));
    EXPECT_TRUE(model->syncingHint());
    EXPECT_EQ(model->lancados()->rowCount(), 0);
    EXPECT_TRUE(edicao.mostrados.isEmpty());

    avanca(500ms);
    ASSERT_TRUE(model->mesaReady());
    runTask(model->onLancarProduto(edicao.produto(QStringLiteral("p-coca"))));
    ASSERT_EQ(model->lancados()->rowCount(), 1);
    EXPECT_EQ(model->venda()->produtosLancados().front().lancadoPor().id(), QStringLiteral("u-joao"));
    EXPECT_EQ(edicao.mostrados, QStringList{QStringLiteral("complementos:Coca::12.5")});
}

} // namespace
} // namespace pdv::test
