// The table actions with table sharing on, against the loopback back office's table-sharing server: what
// reaches the server (its request log), what lands in the local cache and which jobs are queued. The job
// engine is stopped, so a queued job is a row that nothing runs.
#include "app_kit/actions/mesa_add_new_mesa.h"
#include "app_kit/actions/mesa_on_back_to_mesas_without_save.h"
#include "app_kit/actions/mesa_on_open_existent_mesa.h"
#include "app_kit/actions/mesa_on_save_mesa.h"
#include "app_kit/actions/mesa_release_lock.h"
#include "app_kit/actions/pagamento_actions.h"
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/get_cached_venda_mesa.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_payment_service.h"
#include "fakes/fixed_database_source.h"
#include "shared/helpers/environment.h"
#include "shared/http/network_http_client.h"
#include "support/back_office_peer.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

const QString kMesasRemotas = QStringLiteral("/compartilhador/api/v1/mesas");

// This terminal, sharing its tables.
class TerminalQueCompartilha final : public ConfiguracoesRepositoryContract {
public:
    explicit TerminalQueCompartilha(bool compartilha = true) : m_compartilha(compartilha) {}
    QCoro::Task<TerminalEntity> getTerminal() override {
        TerminalEntity terminal;
        terminal.id = QStringLiteral("t1");
        co_return terminal;
    }
    Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override {
        const bool compartilha = m_compartilha;
        return Stream<PreferenciasTerminalEntity>([compartilha](Stream<PreferenciasTerminalEntity>::Listener listener) {
            PreferenciasTerminalEntity p;
            p.compartilharMesas = compartilha;
            listener(p);
            return Subscription();
        });
    }

private:
    bool m_compartilha;
};

class MesaActionsRemote : public VendaDbFixture {
protected:
    static void SetUpTestSuite() {
        if (BackOfficePeer::unavailableReason().isEmpty()) peer = new BackOfficePeer();
    }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }

    void SetUp() override {
        const QString reason = BackOfficePeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(peer && peer->started()) << (peer ? peer->output().toStdString() : std::string());
        ASSERT_TRUE(peer->reset());
        tokens.token = peer->login().token;
        ASSERT_FALSE(tokens.token.isEmpty());
        installPersistedAppState(&tokens);
        Environment::load({{QStringLiteral("COMPARTILHADOR_BASE_URL"), peer->url(QStringLiteral("/compartilhador/api/v1"))}});
        // The lock names the terminal by its registered row.
        c().execute(QStringLiteral("INSERT INTO terminal (id, nome, codigo_interno, bloqueado, modelo_dispositivo, "
                                   "versao_apk, empresa_id, data_criacao) VALUES ('t1', 'Caixa 1', 'TERM01', 0, 'pc', "
                                   "'1', 'e1', '2026-01-01T00:00:00.000Z')"));
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<TerminalQueCompartilha>(), std::make_shared<EmpresaFixa>(), windows));
        drainEvents();
        auto engine = std::make_shared<JobEngine>(std::make_shared<JobDbRepository>(db),
                                                  std::make_shared<JobHandlerRegistry>(), clock, clock);
        engine->stop();
        TovraAppServices::setJobEngine(engine);
    }
    void TearDown() override {
        TovraAppServices::setJobEngine(nullptr);
        TovraAppState::markNotLoaded();
        Environment::load({});
        drainEvents();
    }

    // The app headers the client stack adds, without its re-login: these tokens never expire.
    std::unique_ptr<HttpClient> semRelogin() {
        return std::make_unique<AppInfoHeadersHttpClient>(std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), scheduler),
                                                           appHeaders);
    }
    AppInfoHeadersProvider appHeaders{&test::appInfoFixa, &test::deviceInfoFixo};
    VendaActionsContext contexto() {
        VendaActionsContext c{.databases = fonte, .clock = clock, .payments = pagamentos};
        c.remote = {[this] { return makeRemoteVendaRepository(*fonte, semRelogin()); },
                    [this] { return makeLockHttpMesaHandler(semRelogin()); }};
        return c;
    }

    /// "METHOD /rest status" of every call to the table routes, in order.
    [[nodiscard]] QStringList chamadas() const {
        QStringList out;
        for (const QJsonValue &v : peer->log()) {
            const QJsonObject e = v.toObject();
            const QString path = e.value(QStringLiteral("path")).toString();
            if (!path.startsWith(kMesasRemotas)) continue;
            out << e.value(QStringLiteral("method")).toString() + u' ' + path.mid(kMesasRemotas.size()) + u' ' +
                       QString::number(e.value(QStringLiteral("status")).toInt());
        }
        return out;
    }
    [[nodiscard]] QJsonObject naServidor(const QString &id) const {
        return peer->call("GET", kMesasRemotas + u'/' + id, QByteArray(), bearer()).json().toObject();
    }
    QList<QPair<QByteArray, QByteArray>> bearer() const {
        return QList<QPair<QByteArray, QByteArray>>{{QByteArrayLiteral("Authorization"), "Bearer " + tokens.token.toUtf8()}} + test::appHeaders();
    }
    [[nodiscard]] QStringList jobKeys() {
        QStringList out;
        for (const sql::SqlRow &row : c().select(QStringLiteral("SELECT key FROM jobs ORDER BY rowid"))) out << row.at(0).toText();
        return out;
    }
    TryModifyVendaOutputStruct novaMesa(const char *numero) {
        TryModifyVendaOutputStruct out = runTask(mesaAddNewMesa(contexto(), usuario().toStruct(), QString::fromLatin1(numero), {}));
        EXPECT_TRUE(out.success()) << out.message().toStdString();
        return out;
    }

    static inline BackOfficePeer *peer = nullptr;
    TokenSession tokens;
    SharedHttpStack stack{nullptr};
    std::shared_ptr<Scheduler> scheduler{std::shared_ptr<Scheduler>(), &clock};
    std::shared_ptr<const AppDatabaseSource> fonte = std::make_shared<FixedDatabaseSource>(db);
    std::shared_ptr<FakePaymentService> pagamentos = std::make_shared<FakePaymentService>();
};

// A new table is stored on the server and locked for this user and terminal; opening it again runs into
// that lock until it is released, and then takes it anew.
TEST_F(MesaActionsRemote, aNewSharedTableIsStoredAndLockedAndOpeningItTakesTheLock) {
    const TryModifyVendaOutputStruct nova = novaMesa("8");
    const QString id = nova.venda().id();
    EXPECT_TRUE(nova.venda().vendaCompartilhada());
    EXPECT_EQ(count(QStringLiteral("venda")), 0);
    // The store asks first whether the sale is there (not yet: 404), then creates it.
    EXPECT_EQ(chamadas(), (QStringList{"GET /" + id + " 404", "POST  201", "POST /" + id + "/lock 201", "GET /" + id + " 200"}));
    const QJsonObject lock = peer->logOf(QStringLiteral("POST ") + kMesasRemotas + u'/' + id + QStringLiteral("/lock"))
                                 .front()
                                 .value(QStringLiteral("body"))
                                 .toObject();
    EXPECT_EQ(lock.value(QStringLiteral("terminalId")).toString(), QStringLiteral("t1"));
    EXPECT_EQ(lock.value(QStringLiteral("codigoTerminal")).toString(), QStringLiteral("TERM01"));
    EXPECT_EQ(lock.value(QStringLiteral("usuarioId")).toString(), usuario().id);

    // Its own holder, the same user at this terminal, opens it again: a release that never reached the server
    // keeps nobody out for good.
    const TryBaseOutputStruct denovo = runTask(mesaOnOpenExistentMesa(contexto(), id, usuario().toStruct()));
    EXPECT_TRUE(denovo.success()) << denovo.message().toStdString();
    EXPECT_EQ(chamadas().back(), "POST /" + id + "/lock 201");

    UsuarioPdvEntity outro = usuario();
    outro.id = QStringLiteral("user-2");
    outro.nome = QStringLiteral("Bia");
    const TryBaseOutputStruct travada = runTask(mesaOnOpenExistentMesa(contexto(), id, outro.toStruct()));
    EXPECT_FALSE(travada.success());
    // The lock's answer names who holds the table.
    EXPECT_EQ(travada.message(), QStringLiteral("A mesa está sendo utilizada por Operador user-1 no terminal Caixa 1 no momento"));

    ASSERT_EQ(peer->call("DELETE", kMesasRemotas + u'/' + id + QStringLiteral("/lock"), QByteArray(), bearer()).status, 204);
    const TryBaseOutputStruct aberta = runTask(mesaOnOpenExistentMesa(contexto(), id, outro.toStruct()));
    EXPECT_TRUE(aberta.success()) << aberta.message().toStdString();
    EXPECT_EQ(aberta.message(), QStringLiteral("Sucesso ao abrir mesa"));
    EXPECT_FALSE(aberta.error());
    EXPECT_EQ(chamadas().back(), "POST /" + id + "/lock 201");
}

// A new table the server refuses is told in the server's own words; one it can't be reached for, with
// "Não foi possível abrir a mesa: " and why. Nothing is left stored here.
TEST_F(MesaActionsRemote, aNewTableTheServerRefusesOrCantTakeSaysWhyInTheOperatorsWords) {
    const QString rota = QStringLiteral("POST ") + kMesasRemotas;
    const struct {
        const char *name;
        QJsonObject fault;
        QString message;
    } cases[] = {
        {"a refusal with its message",
         {{"route", rota}, {"kind", "status"}, {"status", 409}, {"body", QJsonObject{{"message", "Já existe uma mesa aberta com o número 12"}}}, {"times", 1}},
         QStringLiteral("Já existe uma mesa aberta com o número 12")},
        {"a refusal without one", {{"route", rota}, {"kind", "status"}, {"status", 500}, {"body", QJsonArray{}}, {"times", 1}},
         QStringLiteral("(POST Error) 500: []")},
        // Every try: the network layer sends again on a connection cut before any answer.
        {"the connection cut", {{"route", rota}, {"kind", "drop"}, {"times", 10}},
         QStringLiteral("Não foi possível abrir a mesa: sem conexão com o servidor de mesas.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peer->addFault(c.fault));
        const TryModifyVendaOutputStruct out =
            runTask(mesaAddNewMesa(contexto(), usuario().toStruct(), QStringLiteral("12"), {}));
        EXPECT_FALSE(out.success());
        EXPECT_EQ(out.message(), c.message);
        EXPECT_EQ(count(QStringLiteral("venda")), 0);
    }
}

// A table left unsaved has its lock released through the release job, queued once; a table of this device
// alone has none to release.
TEST_F(MesaActionsRemote, aTableLeftUnsavedQueuesItsLockReleaseOnce) {
    const QString id = novaMesa("13").venda().id();
    runTask(mesaReleaseLock(contexto(), id));
    runTask(mesaReleaseLock(contexto(), id));
    EXPECT_EQ(jobKeys().filter(QStringLiteral("delete_")), QStringList{"delete_remote_lock_register"});
    const sql::SqlRow job = c().select(QStringLiteral("SELECT payload FROM jobs WHERE key = 'delete_remote_lock_register'")).front();
    EXPECT_TRUE(job.at(0).toText().contains(id));

    TovraAppState::markNotLoaded();
    runTask(TovraAppState::init(std::make_shared<TerminalQueCompartilha>(false), std::make_shared<EmpresaFixa>(), windows));
    drainEvents();
    runTask(mesaReleaseLock(contexto(), QStringLiteral("outra")));
    EXPECT_EQ(jobKeys().filter(QStringLiteral("delete_")).size(), 1);
}

// The save goes to the server and into the table's cached copy, which the table screen shows first.
TEST_F(MesaActionsRemote, aSavedSharedTableIsOnTheServerAndInTheCachedCopy) {
    const VendaEntityStruct nova = novaMesa("9").venda();
    const VendaEntityStruct comLinha = VendaDomainPresenter::toStruct(
        *ptr(VendaMesaMapper::fromStruct(nova, clock))->addProduto(clock, linhaCompleta("00000000-0000-4000-8000-0000000000a1", "2026-03-10T15:10:00.000Z")));
    runTask(mesaOnSaveMesa(contexto(), comLinha));

    EXPECT_EQ(count(QStringLiteral("venda")), 0);
    EXPECT_EQ(naServidor(nova.id()).value(QStringLiteral("produtosLancados")).toArray().size(), 1);

    QList<std::pair<bool, std::size_t>> vistos;
    const auto anota = [&vistos](const CachedQueryResult<VendaEntityStruct> &r) {
        vistos.append({r.fromCache, r.data ? r.data->produtosLancados().size() : 0});
    };
    const auto servidorSemResposta = []() -> QCoro::Task<VendaEntityStruct> {
        throw ApiError(QStringLiteral("sem resposta"));
        co_return VendaEntityStruct();
    };
    try {
        runTask(makeCachedVendaMesa(fonte, clock)->watch(servidorSemResposta, PersistenceLocation::remote, nova.id(), anota));
    } catch (const std::exception &) {
        // The refresh failed; what was cached was shown before it.
    }
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.front(), (std::pair<bool, std::size_t>{true, 1}));
}

// Leaving without saving follows the server's copy: an empty one is marked and its deletion queued, one
// with items only has its lock released.
TEST_F(MesaActionsRemote, leavingASharedTableQueuesItsDeletionOrOnlyItsLockRelease) {
    const VendaEntityStruct vazia = novaMesa("10").venda();
    const VendaEntityStruct naTela = VendaDomainPresenter::toStruct(
        *ptr(VendaMesaMapper::fromStruct(vazia, clock))->addProduto(clock, linhaCompleta("00000000-0000-4000-8000-0000000000a1", "2026-03-10T15:10:00.000Z")));
    runTask(mesaOnBackToMesasWithoutSave(contexto(), naTela));
    EXPECT_EQ(jobKeys().filter(QStringLiteral("delete_")), QStringList{"delete_remote_mesa"});
    const auto pendentes = runTask(makePendingRemoteMesaDeletionStore(fonte, clock)->listEntries());
    ASSERT_EQ(pendentes.size(), 1U);
    EXPECT_EQ(pendentes[0].mesaId, vazia.id());
    EXPECT_EQ(pendentes[0].source, QStringLiteral("on_back_to_mesas_without_save"));

    const VendaEntityStruct outra = novaMesa("11").venda();
    const VendaEntityStruct salva = VendaDomainPresenter::toStruct(
        *ptr(VendaMesaMapper::fromStruct(outra, clock))->addProduto(clock, linhaCompleta("00000000-0000-4000-8000-0000000000a2", "2026-03-10T15:20:00.000Z")));
    runTask(mesaOnSaveMesa(contexto(), salva));
    const QStringList antes = jobKeys();
    runTask(mesaOnBackToMesasWithoutSave(contexto(), salva));
    EXPECT_EQ(jobKeys().mid(antes.size()), QStringList{"delete_remote_lock_register"});
    EXPECT_EQ(runTask(makePendingRemoteMesaDeletionStore(fonte, clock)->listEntries()).size(), 1U);
}

// A shared table's payment is cancelled on the server's copy, which comes back as the answer.
TEST_F(MesaActionsRemote, aSharedTablesPaymentIsCancelledOnTheServer) {
    const VendaEntityStruct nova = novaMesa("12").venda();
    const VendaPtr comLinha =
        ptr(VendaMesaMapper::fromStruct(nova, clock))->addProduto(clock, linhaCompleta("00000000-0000-4000-8000-0000000000a1", "2026-03-10T15:10:00.000Z"));
    const VendaEntityStruct paga = VendaDomainPresenter::toStruct(
        *comLinha->addNewPagamento(clock, meio(pagamento::FormasPagamentoAceitas::MONEY), usuario(), 10).venda);
    runTask(mesaOnSaveMesa(contexto(), paga));
    putPerfil(QStringLiteral("pode-remover"), {QStringLiteral("remover_pagamento")});
    putUsuario(QStringLiteral("gerente"), QStringLiteral("Gerente"), QStringLiteral("9999"), QStringLiteral("pode-remover"));
    const UsuarioPdvEntityStruct gerente =
        runTask(makeCancelPayment(PersistenceLocation::local, fonte, clock)->authorizeByPassword(QStringLiteral("9999")))
            .toStruct();

    const TryModifyVendaOutputStruct out = runTask(pagamentoCancelPagamentoAction(
        fonte, clock, paga, gerente, paga.pagamentos().at(0).id(), contexto().remote));
    ASSERT_TRUE(out.success()) << out.message().toStdString();
    EXPECT_EQ(out.message(), QStringLiteral("Pagamento cancelado"));
    ASSERT_EQ(out.venda().pagamentos().size(), 1U);
    EXPECT_TRUE(out.venda().pagamentos()[0].cancelado());
    EXPECT_EQ(count(QStringLiteral("pagamento")), 0);
    const QJsonArray noServidor = naServidor(nova.id()).value(QStringLiteral("pagamentos")).toArray();
    ASSERT_EQ(noServidor.size(), 1);
    EXPECT_TRUE(noServidor.at(0).toObject().value(QStringLiteral("cancelado")).toBool());
}

} // namespace
} // namespace pdv::test
