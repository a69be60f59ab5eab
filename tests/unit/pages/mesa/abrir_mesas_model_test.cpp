/*
 * Checks the open-tables model and its add-table panel from the outside: what the grid, the badge,
 * the notices and the router show after a load, an event, a network change or a tap. A test sets
 * the fake server's answers, makes the model, drains the event loop and compares ids, counters and
 * recorded navigations. Where cases with different lists reuse one fixture, each takes a new
 * empresa, clears the recorders and drops the model at its end, while the clock and the
 * connectivity carry over. Other tables are sequences, where a step starts from the state the last
 * one left.
 */
#include "core/mesa/domain/events/mesa_events.h"
#include "pages/mesa/abrir_mesas/components/floating_add_table_model.h"
#include "shared/events/app_event_bus.h"
#include "unit/pages/mesa/abrir_mesas_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace pdv::test {
namespace {

using namespace std::chrono_literals;

class AbrirMesasModelTest : public AbrirMesasFixture {
protected:
    QDateTime agora() const { return time->now(); }
    // Every distinct list the grid showed, in turn.
    void seguirListas(AbrirMesasModel &m) {
        // Call this between criar and start, or the first lists are missed. The model is sender
        // and context at once, so the connection ends with it and the captured reference does not
        // outlive it.
        QObject::connect(&m, &AbrirMesasModel::stateChanged, &m, [this, &m] {
            const QString ids = idsDe(m.mesasMostradas()).join(u',');
            if (!m.listaVazia() && m.mesasMostradas().empty()) return;   // nothing set yet
            // Several signals may carry the same list, so a repeat of the last entry is dropped:
            // v-1, v-1, then v-1,v-3 leaves two entries.
            if (listas.isEmpty() || listas.last() != ids) listas << ids;
        });
    }
    QStringList listas;
};

// One load from a given cache, server and network. listas tells two empty outcomes apart: no entry
// means that no list was shown, one empty string means that an empty list was. buscas counts
// requests, failed ones included.
struct EmissaoCase {
    const char *name;
    std::optional<std::vector<const char *>> cache;   // none: nothing cached
    qint64 idadeCacheMs;
    std::vector<const char *> servidor;
    bool falha;
    bool online;
    QStringList listas;
    bool sincronizadas;
    bool semConexao;
    bool vazia;
    int buscas;
};

TEST_F(AbrirMesasModelTest, eachEmissionSetsTheGridTheBadgeAndTheOfflineNotice) {
    // The cached age decides the path: at 5 s the server's v-2 is never asked for, at 30 s the
    // cached v-1 is shown first and the fetched v-1,v-3 follows. A failed refresh leaves
    // sincronizadas false, since the grid then holds only the cached list.
    const EmissaoCase cases[] = {
        {"nothing cached: the server's list, synced", std::nullopt, 0, {"v-1", "v-2"}, false, true, {"v-1,v-2"}, true,
         false, false, 1},
        {"a list cached 5 s ago is shown as it is, without asking", std::vector<const char *>{"v-1"}, 5'000,
         {"v-2"}, false, true, {"v-1"}, true, false, false, 0},
        {"a list cached 30 s ago, then the fresh one", std::vector<const char *>{"v-1"}, 30'000, {"v-1", "v-3"},
         false, true, {"v-1", "v-1,v-3"}, true, false, false, 1},
        {"a failed refresh online keeps the cached list and the syncing badge, no notice",
         std::vector<const char *>{"v-1"}, 30'000, {}, true, true, {"v-1"}, false, false, false, 1},
        {"nothing cached and offline: no grid, no hint, the notice", std::nullopt, 0, {}, true, false, {}, false, true,
         false, 1},
        {"an empty list shows the hint", std::nullopt, 0, {}, false, true, {""}, true, false, true, 1},
    };
    for (const EmissaoCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The memory level of the cache outlives a case, so a new company keeps the last case's
        // list from answering this one.
        empresa = QUuid::createUuid().toString(QUuid::WithoutBraces);
        buscas = 0;
        listas.clear();
        // Done before cachear, because it advances the clock: done later, it would add the
        // debounce to the age of the cached list.
        rede(c.online);
        servidor.clear();
        for (const char *id : c.servidor) servidor.push_back(resumo(QString::fromLatin1(id), QStringLiteral("1"), agora()));
        falhaBusca = c.falha;
        if (c.cache) {
            Mesas cacheadas;
            for (const char *id : *c.cache) cacheadas.push_back(resumo(QString::fromLatin1(id), QStringLiteral("1"), agora()));
            cachear(cacheadas, c.idadeCacheMs);
        }
        AbrirMesasModel &m = criar();
        seguirListas(m);
        EXPECT_FALSE(m.loading());
        m.start();
        drainEvents();
        EXPECT_FALSE(m.loading());
        EXPECT_EQ(listas, c.listas);
        EXPECT_EQ(m.mesasSincronizadas(), c.sincronizadas);
        EXPECT_EQ(m.semConexao(), c.semConexao);
        // In these cases the notice comes from a failed fetch and not from a drop after opening,
        // so the two flags agree; a drop alone shows the notice without setting reloadOnReconnect.
        EXPECT_EQ(m.reloadOnReconnect(), c.semConexao);
        EXPECT_EQ(m.listaVazia(), c.vazia);
        EXPECT_EQ(buscas, c.buscas);
        // The rows must match the last list recorded: v-1,v-3 gives 2, and the empty string gives
        // 0 because empty parts are skipped.
        EXPECT_EQ(m.mesas()->rowCount(), c.listas.isEmpty() ? 0 : int(c.listas.last().split(u',', Qt::SkipEmptyParts).size()));
        // Dropped before the next case, or the old model would still follow rede there: after the
        // offline case, the return online would make it reload and add to buscas.
        model.reset();
    }
}

TEST_F(AbrirMesasModelTest, aListThatFailedOfflineReloadsByItselfWhenTheDeviceIsBack) {
    rede(false);
    falhaBusca = true;
    AbrirMesasModel &m = abrirTela();
    ASSERT_TRUE(m.semConexao());
    EXPECT_EQ(m.mesas()->rowCount(), 0);
    EXPECT_FALSE(m.listaVazia());

    falhaBusca = false;
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), agora())};
    // The server's answer is ready before this, because the return itself starts the reload; the
    // test calls nothing on the model. The two fetches counted are the failed one at opening and
    // this one.
    rede(true);
    drainEvents();
    EXPECT_EQ(buscas, 2);
    EXPECT_EQ(idsDe(m.mesasMostradas()), QStringList{QStringLiteral("v-1")});
    EXPECT_FALSE(m.semConexao());
    EXPECT_FALSE(m.reloadOnReconnect());
    EXPECT_TRUE(m.mesasSincronizadas());
}

// The badge says the tables are synced only while the table-sharing socket is connected: while it comes
// back the badge says it is syncing, when the server refused its token even after a new login it says that,
// and its return reads the list again, since the events of the meantime never came.
TEST_F(AbrirMesasModelTest, theBadgeFollowsTheSocketAndItsReturnReadsTheListAgain) {
    socket = std::make_shared<ValueNotifier<SocketLink>>(SocketLink::connected);
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("7"), agora())};
    AbrirMesasModel &m = abrirTela();
    ASSERT_TRUE(m.mesasSincronizadas());
    ASSERT_EQ(buscas, 1);
    struct Passo {
        SocketLink link;
        bool sincronizadas;
        bool recusada;
        int buscas;
    };
    // The steps run in order on one model, and buscas is the running total: only a change to
    // connected adds one. The other states all end the synced state, but only refused sets
    // conexaoRecusada, and the next connecting clears it.
    const Passo passos[] = {
        {SocketLink::connecting, false, false, 1},
        {SocketLink::refused, false, true, 1},
        {SocketLink::connecting, false, false, 1},
        // Back: the list is asked for again, with what the other terminals did meanwhile.
        {SocketLink::connected, true, false, 2},
        {SocketLink::idle, false, false, 2},
        {SocketLink::connected, true, false, 3},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(int(p.link));
        // The new table is on the server before the socket returns, so the reload must bring it.
        // Its id takes the expected total: v-2 at the second fetch, v-3 at the third.
        if (p.link == SocketLink::connected) servidor.push_back(resumo(QStringLiteral("v-%1").arg(p.buscas), QStringLiteral("9"), agora()));
        socket->setValue(p.link);
        drainEvents();
        EXPECT_EQ(m.mesasSincronizadas(), p.sincronizadas);
        EXPECT_EQ(m.conexaoRecusada(), p.recusada);
        EXPECT_EQ(buscas, p.buscas);
    }
    EXPECT_EQ(idsDe(m.mesasMostradas()), (QStringList{QStringLiteral("v-1"), QStringLiteral("v-2"), QStringLiteral("v-3")}));
}

// The notice follows the terminal's stable state, the one its uploads and downloads follow: a drop shows it
// though no fetch failed once the drop has held, and the return takes it away by itself, without a tap, when
// the sync resumes too; the list is asked for again then (it may have changed meanwhile). A drop shorter than
// the debounce never shows it.
TEST_F(AbrirMesasModelTest, theNoticeComesAndGoesWithTheStableStateTheSyncFollows) {
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), agora())};
    AbrirMesasModel &m = abrirTela();
    ASSERT_FALSE(m.semConexao());

    // The drop ends halfway through its debounce; advancing by twice the debounce afterwards gives
    // a timer left over from it the time to fire, and the notice must still not appear.
    checker->report(false);
    time->advance(ConnectivityService::offlineDebounce / 2);
    checker->report(true);
    time->advance(ConnectivityService::offlineDebounce * 2);
    drainEvents();
    EXPECT_FALSE(m.semConexao()) << "a short drop never reached the stable state";
    EXPECT_EQ(buscas, 1);

    checker->report(false);
    EXPECT_FALSE(m.semConexao()) << "the sync still counts the terminal online";
    time->advance(ConnectivityService::offlineDebounce);
    EXPECT_TRUE(m.semConexao());
    EXPECT_FALSE(m.reloadOnReconnect()) << "nothing failed: the drop alone shows it";
    time->advance(30s);
    servidor.push_back(resumo(QStringLiteral("v-2"), QStringLiteral("14"), agora()));
    checker->report(true);
    // Stops one millisecond short of the debounce and then crosses it, which ties the end of the
    // notice to the stable state and not to the checker's report.
    time->advance(ConnectivityService::onlineDebounce - 1ms);
    drainEvents();
    EXPECT_TRUE(m.semConexao()) << "the first answer of a check is not yet online for the sync";
    EXPECT_EQ(buscas, 1);
    time->advance(1ms);
    EXPECT_FALSE(m.semConexao()) << "gone with the stable state, before any list";
    drainEvents();
    EXPECT_FALSE(m.semConexao());
    EXPECT_EQ(buscas, 2);
    EXPECT_EQ(idsDe(m.mesasMostradas()), (QStringList{QStringLiteral("v-1"), QStringLiteral("v-2")}));
    EXPECT_TRUE(m.mesasSincronizadas());
}

// A retry while still offline forces the request and keeps the notice, its icon turning at least 650 ms;
// a tap meanwhile does nothing.
TEST_F(AbrirMesasModelTest, aRetryWhileOfflineKeepsTheNoticeAndItsIconTurnsAtLeast650Ms) {
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), agora())};
    AbrirMesasModel &m = abrirTela();
    rede(false);
    ASSERT_TRUE(m.semConexao());

    falhaBusca = true;
    // The task ends with the answer, not with the icon, so retrying is still true afterwards and
    // is timed apart on the virtual clock.
    runTask(m.tentarNovamenteAsync());
    drainEvents();
    EXPECT_EQ(buscas, 2) << "a retry forces the request";
    EXPECT_TRUE(m.semConexao());
    EXPECT_TRUE(m.reloadOnReconnect());
    EXPECT_EQ(idsDe(m.mesasMostradas()), QStringList{QStringLiteral("v-1")}) << "a failed fetch never empties the grid";
    EXPECT_TRUE(m.retrying()) << "the answer came at once, the icon still turns";
    runTask(m.tentarNovamenteAsync());
    EXPECT_EQ(buscas, 2) << "a tap while retrying does nothing";
    // No virtual time passed during the retry, so 649 ms is still inside the minimum of 650 and
    // one more ends it. The notice remains, as the terminal is still offline.
    time->advance(649ms);
    drainEvents();
    EXPECT_TRUE(m.retrying());
    time->advance(1ms);
    drainEvents();
    EXPECT_FALSE(m.retrying());
    EXPECT_TRUE(m.semConexao());
}

TEST_F(AbrirMesasModelTest, tablesPendingDeletionStayHiddenAndEventsOtherThanClosedRewriteTheCache) {
    runTask(pendentes->markPendingDeletion(QStringLiteral("v-2"), QStringLiteral("teste")));
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("1"), agora()),
                resumo(QStringLiteral("v-2"), QStringLiteral("2"), agora()),
                resumo(QStringLiteral("v-3"), QStringLiteral("3"), agora())};
    AbrirMesasModel &m = abrirTela();
    ASSERT_EQ(idsDe(m.mesasMostradas()), (QStringList{"v-1", "v-3"}));

    LockRegisterStruct::Fields lock;
    lock.usuarioNome = QStringLiteral("Bruno Garçom");
    lock.nomeTerminal = QStringLiteral("Caixa 2");
    lock.dataBloqueio = agora();
    struct EventoCase {
        const char *name;
        std::function<void()> emitir;
        QStringList mostradas;
        QStringList cache;
    };
    // A sequence on one model: v-4, added in the third case, is still there in the fourth. The
    // cache column is the row in the database, which holds no v-2 after a rewrite. Closing v-3
    // takes it off the grid while the row keeps it: v-1,v-4 against v-1,v-3,v-4.
    const EventoCase cases[] = {
        {"locked", [&] { AppEventBus::emit(MesaLocked(QStringLiteral("v-1"), LockRegister::fromStruct(LockRegisterStruct(lock)))); },
         {"v-1", "v-3"}, {"v-1", "v-3"}},
        {"created for a table pending deletion",
         [&] { AppEventBus::emit(MesaCreated(MesaResumidaResponse::fromStruct(resumo(QStringLiteral("v-2"), QStringLiteral("2"), agora())))); },
         {"v-1", "v-3"}, {"v-1", "v-3"}},
        {"created",
         [&] { AppEventBus::emit(MesaCreated(MesaResumidaResponse::fromStruct(resumo(QStringLiteral("v-4"), QStringLiteral("4"), agora())))); },
         {"v-1", "v-3", "v-4"}, {"v-1", "v-3", "v-4"}},
        {"closed patches the grid only", [&] { AppEventBus::emit(MesaClosed(QStringLiteral("v-3"))); }, {"v-1", "v-4"},
         {"v-1", "v-3", "v-4"}},
    };
    for (const EventoCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.emitir();
        drainEvents();
        EXPECT_EQ(idsDe(m.mesasMostradas()), c.mostradas);
        EXPECT_EQ(cacheado(), c.cache);
    }
    ASSERT_EQ(m.mesas()->rowCount(), 2);
    EXPECT_TRUE(m.mesas()->rows()[0].bloqueada);
    EXPECT_FALSE(m.mesas()->rows()[1].bloqueada);
}

TEST_F(AbrirMesasModelTest, withSharingOffEventsPatchTheGridWithoutTouchingTheCache) {
    remoto = false;
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("1"), agora())};
    AbrirMesasModel &m = abrirTela();
    EXPECT_TRUE(m.mesasSincronizadas());
    EXPECT_FALSE(m.compartilhando());
    AppEventBus::emit(MesaCreated(MesaResumidaResponse::fromStruct(resumo(QStringLiteral("v-4"), QStringLiteral("4"), agora()))));
    drainEvents();
    EXPECT_EQ(idsDe(m.mesasMostradas()), (QStringList{"v-1", "v-4"}));
    // Neither the load nor the event may write the row: the marker means that the database holds
    // nothing for this company.
    EXPECT_EQ(cacheado(), QStringList{QStringLiteral("(nada)")});
}

// One attempt to open v-1. erro is kept apart from resposta and attached with setError, null
// meaning no exception; bloqueada makes the list itself show the table as locked. aberturas,
// dialogos and folhas are compared whole, so an empty one forbids the call, the dialog or the
// sheet. buscas includes the load at opening.
struct AberturaCase {
    const char *name;
    bool bloqueada;
    TryBaseOutputStruct resposta;
    std::exception_ptr erro;
    QStringList aberturas;
    QStringList dialogos;
    QStringList folhas;
    std::optional<schema::TiposDeNotificacao> tipo;
    bool navega;
    int buscas;
};

// A table locked by this operator at this terminal (its release never reached the server) is opened again
// and shows no red lock; the same operator's lock at another terminal, or another operator's here, still
// keeps it out and shows it.
TEST_F(AbrirMesasModelTest, theLocksOwnHolderOpensItsTableAgain) {
    const struct {
        const char *name;
        const char *usuarioId;
        const char *terminalId;
        bool abre;
    } cases[] = {
        {"this operator here", "u-ana", "term-a", true},
        {"this operator at another terminal", "u-ana", "term-b", false},
        {"another operator here", "u-bruno", "term-a", false},
        {"a lock that names nobody", "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        empresa = QUuid::createUuid().toString(QUuid::WithoutBraces);
        aberturas.clear();
        dialogs.errors.clear();
        router.replaced.clear();
        MesaResumidaStruct mesa = resumo(QStringLiteral("v-1"), QStringLiteral("12"), agora(), 0, true);
        LockRegisterStruct trava = mesa.bloqueioInfo();
        trava.setUsuarioId(QString::fromLatin1(c.usuarioId));
        trava.setTerminalId(QString::fromLatin1(c.terminalId));
        mesa.setBloqueioInfo(trava);
        servidor = {mesa};
        respostaAbrir = TryBaseOutputStruct({.success = true, .message = QStringLiteral("Sucesso ao abrir mesa")});
        AbrirMesasModel &m = abrirTela();
        ASSERT_EQ(m.mesas()->rows().size(), 1u);
        // The table itself is locked in each case; the row shows the lock only when it keeps this
        // operator out.
        EXPECT_EQ(m.mesas()->rows().at(0).bloqueada, !c.abre);
        runTask(m.abrirMesaAsync(0));
        drainEvents();
        EXPECT_EQ(aberturas, c.abre ? QStringList{QStringLiteral("v-1")} : QStringList());
        EXPECT_EQ(dialogs.errors.size(), c.abre ? 0 : 1);
        EXPECT_EQ(router.replaced.size(), c.abre ? 1u : 0u);
        model.reset();
    }
}

TEST_F(AbrirMesasModelTest, openingATableGoesToTheSaleOrTellsWhyNot) {
    const QString naoEncontrada = QStringLiteral(
        "Mesa não encontrada | Esta mesa pode ter sido finalizada em outro terminal. Atualizando automaticamente a "
        "lista de mesas abertas...");
    // The two failures differ in exception and outcome: NotFoundApiError gives the warning sheet
    // with a text of the screen's own and a second fetch, PolicyError gives the error sheet with
    // the exception's message and no fetch.
    const AberturaCase cases[] = {
        {"locked elsewhere: the dialog, no call", true, {}, {}, {}, {"O usuário Bruno Garçom está com a mesa aberta neste momento no terminal Caixa 2."},
         {}, std::nullopt, false, 1},
        {"taken", false, TryBaseOutputStruct({.success = true, .message = QStringLiteral("Sucesso ao abrir mesa")}), {},
         {"v-1"}, {}, {}, std::nullopt, true, 1},
        {"gone: the warning, then a forced reload", false,
         TryBaseOutputStruct({.success = false, .message = QStringLiteral("Mesa não encontrada")}),
         std::make_exception_ptr(NotFoundApiError(QStringLiteral("Mesa não encontrada"))), {"v-1"}, {}, {naoEncontrada},
         schema::TiposDeNotificacao::warn, false, 2},
        {"any other failure: the error sheet with its message", false,
         TryBaseOutputStruct({.success = false, .message = QStringLiteral("Mesa já está bloqueada por outro usuário")}),
         std::make_exception_ptr(PolicyError(QStringLiteral("Mesa já está bloqueada por outro usuário"))), {"v-1"}, {},
         {"Erro ao abrir mesa | Mesa já está bloqueada por outro usuário"}, schema::TiposDeNotificacao::error, false, 1},
    };
    for (const AberturaCase &c : cases) {
        SCOPED_TRACE(c.name);
        empresa = QUuid::createUuid().toString(QUuid::WithoutBraces);
        buscas = 0;
        aberturas.clear();
        dialogs.errors.clear();
        notifier.sheets.clear();
        notifier.kinds.clear();
        router.replaced.clear();
        servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), agora(), 0, c.bloqueada)};
        respostaAbrir = c.resposta;
        respostaAbrir.setError(c.erro);
        AbrirMesasModel &m = abrirTela();
        EXPECT_EQ(m.mesas()->rows().at(0).bloqueada, c.bloqueada);
        runTask(m.abrirMesaAsync(0));
        drainEvents();
        EXPECT_EQ(aberturas, c.aberturas);
        EXPECT_EQ(dialogs.errors, c.dialogos);
        EXPECT_EQ(notifier.sheets, c.folhas);
        if (c.tipo) {
            ASSERT_EQ(notifier.kinds.size(), 1u);
            EXPECT_TRUE(notifier.kinds[0] == c.tipo);
        }
        EXPECT_FALSE(m.loading());
        // The list was cached a moment ago on a clock that stands still, so the second fetch after
        // a missing table shows that the reload passes over the cache.
        EXPECT_EQ(buscas, c.buscas);
        ASSERT_EQ(router.replaced.size(), c.navega ? 1u : 0u);
        if (c.navega) {
            const FakeRouter::Navigation &nav = router.replaced[0];
            EXPECT_EQ(nav.name, QStringLiteral("VendaMesa"));
            EXPECT_EQ(nav.query.value(QStringLiteral("mesaIdFromList")), QStringLiteral("v-1"));
            EXPECT_EQ(nav.query.value(QStringLiteral("existentMesa")), QStringLiteral("true"));
            EXPECT_EQ(nav.query.value(QStringLiteral("mesaNumber")), QStringLiteral("12"));
            EXPECT_TRUE(nav.query.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-ana")));
            // A table from the list travels as its id and number; fromContext belongs to the
            // new-table path, where the sale itself is passed.
            EXPECT_FALSE(nav.query.contains(QStringLiteral("fromContext")));
        }
        model.reset();
    }
}

TEST_F(AbrirMesasModelTest, aTilesColourFollowsTheTimeSinceTheLastLaunch) {
    // Minute 67 by hand: (67 - 15) / 105 is about 0.495, so red goes from 238 towards 230 and
    // gives 234, green from 239 towards 170 gives 205, blue from 245 towards 55 gives 151. Minutes
    // 14 and 600 lie outside the blend and must give its end colours unchanged.
    struct Cor {
        int minutos;
        int r, g, b;
    };
    // #EEEFF5 up to 15 min, #E6AA37 from 120 min, the blend at (m - 15) / 105 between.
    for (const Cor &c : {Cor{14, 0xEE, 0xEF, 0xF5}, Cor{67, 234, 205, 151}, Cor{120, 0xE6, 0xAA, 0x37},
                         Cor{600, 0xE6, 0xAA, 0x37}}) {
        SCOPED_TRACE(c.minutos);
        const QColor cor = mesaTileRow(resumo(QStringLiteral("v"), QStringLiteral("1"), agora(), c.minutos), agora()).cor;
        EXPECT_NEAR(cor.red(), c.r, 1);
        EXPECT_NEAR(cor.green(), c.g, 1);
        EXPECT_NEAR(cor.blue(), c.b, 1);
    }
}

TEST_F(AbrirMesasModelTest, aTileShowsItsCaptionAgeAndTheLongPressItsSixLines) {
    MesaResumidaStruct mesa = resumo(QStringLiteral("v-1"), QStringLiteral("7"), agora(), 20);
    mesa.setClienteNome(QStringLiteral("Carla"));
    EXPECT_EQ(mesaTileRow(mesa, agora()).legenda, QStringLiteral("Carla"));
    mesa.setIdentificacao(QStringLiteral("Aniversário"));
    const MesaTileRow row = mesaTileRow(mesa, agora());
    EXPECT_EQ(row.legenda, QStringLiteral("Aniversário"));
    EXPECT_EQ(row.idade, QStringLiteral("1 h"));
    mesa.setDataCriacao(std::nullopt);
    EXPECT_EQ(mesaTileRow(mesa, agora()).idade, QString());

    // A new table with neither client nor identification: the dialog keeps both lines with nothing
    // after the label, so all six still appear.
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("7"), agora(), 20)};
    AbrirMesasModel &m = abrirTela();
    runTask(m.informacoesAsync(0));
    EXPECT_EQ(dialogs.informationals,
              QStringList{QStringLiteral("Informações sobre a mesa | Aberto por: Ana Gerente|Identificação: |Cliente: |"
                                         "Abertura: há cerca de uma hora|Última modificação: há 10 minutos|"
                                         "Último produto lançado: há 20 minutos")});
}

TEST_F(AbrirMesasModelTest, theGridHasFourTenOrTwelveColumnsByWidth) {
    // The widths sit on each side of the two limits: 766 still gives 4 and 767 already 10, 990
    // still 10 and 991 already 12. Only the first element names std::pair; the others take the
    // type deduced from it.
    for (const auto &[largura, colunas] : {std::pair{766.0, 4}, {767.0, 10}, {990.0, 10}, {991.0, 12}, {1920.0, 12}}) {
        EXPECT_EQ(colunasMesas(largura), colunas) << largura;
    }
}

TEST_F(AbrirMesasModelTest, theMenuPushesEitherHistoryForTablesAndTheBackArrowGoesHome) {
    AbrirMesasModel &m = criar();
    m.menuEscolhido(QVariant());
    m.menuEscolhido(7);
    EXPECT_TRUE(router.went.empty());

    m.menuEscolhido(int(FloatingMesasMenuIntent::historicoVendas));
    ASSERT_EQ(router.went.size(), 1u);
    EXPECT_EQ(router.went[0].name, QStringLiteral("HistoricoVendas"));
    EXPECT_EQ(router.went[0].query.value(QStringLiteral("tipoVenda")), QStringLiteral("mesa"));
    EXPECT_EQ(router.went[0].query.value(QStringLiteral("passwordInputStrategy")), QStringLiteral("dialog"));
    EXPECT_TRUE(router.went[0].query.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-ana")));

    m.menuEscolhido(int(FloatingMesasMenuIntent::historicoImpressoes));
    ASSERT_EQ(router.went.size(), 2u);
    EXPECT_EQ(router.went[1].name, QStringLiteral("HistoricoImpressoes"));
    // The print history takes the sale type as a typed value in extra, not as query text like the
    // sales history; this check guards the at below, which throws on a missing key.
    ASSERT_TRUE(router.went[1].extra.count(QStringLiteral("tipoVenda")));
    EXPECT_TRUE(std::any_cast<TipoVenda>(router.went[1].extra.at(QStringLiteral("tipoVenda"))) == TipoVenda::mesa);
    EXPECT_TRUE(router.replaced.empty());

    m.voltar();
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
}

// ---- the add-table panel ----

class FloatingAddTableTest : public AbrirMesasModelTest {
protected:
    // Opens the screen over tables 12 and 7 and then the panel; those shown numbers are what a
    // confirm sends along. The panel is reached through the model, so do not use the reference
    // once the model is reset or replaced.
    FloatingAddTableModel &painel() {
        servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), agora()),
                    resumo(QStringLiteral("v-2"), QStringLiteral("7"), agora())};
        AbrirMesasModel &m = abrirTela();
        m.abrirPainelNovaMesa();
        return *m.painelNovaMesa();
    }
    // Types the keys: digits, and 'b' for backspace.
    static void digita(FloatingAddTableModel &p, const char *teclas) {
        for (const char *k = teclas; *k; ++k) {
            if (*k == 'b') p.apagar();
            else p.digito(QString(QChar::fromLatin1(*k)));
        }
    }
};

TEST_F(FloatingAddTableTest, theNumberTakesThreeDigitsAndBackspaceEmptiesIt) {
    struct Case {
        const char *teclas;
        const char *numero;
    };
    // 12b3 goes 1, 12, 1, 13, so backspace takes one digit. In 9bb4 the second backspace finds
    // nothing and leaves the 4 that follows alone. The fourth digit of 1234 is dropped, and the
    // zeros of 007 stay because the number is text.
    for (const Case &c : {Case{"1234", "123"}, Case{"007", "007"}, Case{"5b", ""}, Case{"12b3", "13"}, Case{"b", ""},
                          Case{"9bb4", "4"}}) {
        SCOPED_TRACE(c.teclas);
        FloatingAddTableModel &p = painel();
        digita(p, c.teclas);
        EXPECT_EQ(p.numero(), QString::fromLatin1(c.numero));
        model.reset();
    }
}

TEST_F(FloatingAddTableTest, confirmingSendsTheNumberAsTypedWithTheShownNumbersAndOpensTheSale) {
    FloatingAddTableModel &p = painel();
    // Counts the requests to close over the whole test, so the single one expected at the end also
    // shows that the empty confirm closed nothing.
    QSignalSpy fechar(&p, &FloatingAddTableModel::fecharSolicitado);
    runTask(p.confirmarAsync());
    EXPECT_TRUE(adicoes.isEmpty()) << "nothing typed, nothing sent";

    digita(p, "007");
    VendaEntityStruct::Fields venda;
    venda.id = QStringLiteral("venda-nova");
    respostaAdicionar = TryModifyVendaOutputStruct(true, QStringLiteral("Mesa criada com sucesso"), VendaEntityStruct(std::move(venda)));
    runTask(p.confirmarAsync());
    drainEvents();
    EXPECT_EQ(adicoes, QStringList{QStringLiteral("007 | 12,7")});
    EXPECT_EQ(fechar.size(), 1);
    ASSERT_EQ(router.replaced.size(), 1u);
    const FakeRouter::Navigation &nav = router.replaced[0];
    EXPECT_EQ(nav.name, QStringLiteral("VendaMesa"));
    EXPECT_EQ(nav.query.value(QStringLiteral("mesaNumber")), QStringLiteral("007"));
    EXPECT_EQ(nav.query.value(QStringLiteral("existentMesa")), QStringLiteral("true"));
    EXPECT_TRUE(nav.query.value(QStringLiteral("fromContext")).contains(QStringLiteral("venda-nova")));
    EXPECT_TRUE(nav.query.value(QStringLiteral("usuarioPdv")).contains(QStringLiteral("u-ana")));
    EXPECT_FALSE(nav.query.contains(QStringLiteral("mesaIdFromList")));
}

TEST_F(FloatingAddTableTest, aRefusalShowsItsMessageAndKeepsTheNumberAndAnEmptiedNumberStillReachesTheAction) {
    FloatingAddTableModel &p = painel();
    QSignalSpy fechar(&p, &FloatingAddTableModel::fecharSolicitado);
    respostaAdicionar = TryModifyVendaOutputStruct(false, QStringLiteral("Já existe uma mesa com esse número"));
    digita(p, "12");
    runTask(p.confirmarAsync());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao abrir mesa | Já existe uma mesa com esse número")});
    EXPECT_TRUE(notifier.kinds.at(0) == schema::TiposDeNotificacao::error);
    EXPECT_EQ(p.numero(), QStringLiteral("12"));
    EXPECT_FALSE(p.confirmando());

    // Two backspaces empty the 12. Unlike a panel where nothing was ever typed, this one still
    // sends the empty number and leaves the refusal to the action, hence the second entry with
    // nothing before the bar.
    digita(p, "bb");
    respostaAdicionar = TryModifyVendaOutputStruct(false, QStringLiteral("Número de mesa inválido"));
    runTask(p.confirmarAsync());
    EXPECT_EQ(adicoes, (QStringList{"12 | 12,7", " | 12,7"}));
    drainEvents();
    EXPECT_TRUE(router.replaced.empty());
    EXPECT_EQ(fechar.size(), 0);

    p.cancelar();
    EXPECT_EQ(fechar.size(), 1);
}

TEST_F(FloatingAddTableTest, keysArrivingWhileAConfirmRunsAreIgnoredSoOneNumberOpensOneTable) {
    FloatingAddTableModel &p = painel();
    QSignalSpy fechar(&p, &FloatingAddTableModel::fecharSolicitado);
    segurarAdicao = true;
    // The promise has to be started before adicionar waits on its future, and finish below is what
    // lets the answer through.
    liberar.start();
    digita(p, "5");
    p.confirmar();
    drainEvents();
    ASSERT_TRUE(p.confirmando());
    // While the table is being opened the panel says so.
    EXPECT_TRUE(p.abrindo());
    EXPECT_EQ(p.abrindoTexto(), QStringLiteral("Abrindo a mesa 5..."));
    p.confirmar();
    digita(p, "6b");
    p.cancelar();
    drainEvents();
    EXPECT_EQ(adicoes, QStringList{QStringLiteral("5 | 12,7")});
    EXPECT_EQ(p.numero(), QStringLiteral("5"));
    EXPECT_EQ(fechar.size(), 0);

    liberar.finish();
    // The held coroutine resumes through the event loop, so this waits in real time, at most 15 s,
    // and ends as soon as the navigation is recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 15'000));
    EXPECT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(adicoes.size(), 1);
}

} // namespace
} // namespace pdv::test
