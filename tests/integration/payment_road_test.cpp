// The payment road end to end, through the payment screen's model: a counter sale of the synced seed paid
// by card on a scripted Stone terminal, by PIX and in cash; finished without a receipt; the finished sale
// synced to the loopback back office, the NFC-e asked for by the real job engine on virtual time, and the
// note's summary synced back down. The back office may fail the emission first: the sale stays closed and
// paid, and the request is asked again until the note comes.

#include "app/route_table.h"
#include "app_kit/actions/venda_finaliza_venda.h"
#include "app_kit/nav/ff_route.h"
#include "app_kit/nav/route_page_model.h"
#include "backend/schema/rules/validity_rules.h"
#include "backend/schema/util/param_serialization.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"
#include "components/nota_fiscal/nota_fiscal_visual_identity.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"
#include "core/fiscal/application/jobs/handlers/emitir_nota_from_venda_handler.h"
#include "core/fiscal/factories/make_emitir_nota_dependency_reactor.h"
#include "core/fiscal/factories/make_fiscal_use_cases.h"
#include "core/job/engine_initializer.h"
#include "core/pdv_application/events/listeners/payment_listeners.h"
#include "core/pdv_application/events/listeners/ui_event_listener.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "e2e/seed_session.h"
#include "e2e/shared_table_terminals.h"
#include "fakes/fake_acquirer_channels.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "infrastructure/platform/acquirer/acquirer_event_bridges.h"
#include "infrastructure/services/payment_service.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_model.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_openers.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/environment.h"
#include "unit/core/job/job_test_support.h"

#include <gtest/gtest.h>

namespace pdv::payment_road_test {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// These ids must match means of payment that the seed gives the operator. paga compares them with
// meio.id() and records a failure when none fits.
const QString kCredito = QStringLiteral("c2348fb0-024c-53e4-82f8-f3d23c90c9c7");
const QString kPix = QStringLiteral("aad0e4dc-28f4-53ea-aeea-f445f82e2901");

/// The seed with the terminal's fiscal mode on.
QString seedFiscal(const QTemporaryDir &pasta) {
    // PDV_PEERS_DIR is a macro joined to the literal at compile time. An empty path is returned
    // when the seed cannot be read or the copy cannot be written.
    QFile original(QStringLiteral(PDV_PEERS_DIR "/backoffice/seed.json"));
    if (!original.open(QIODevice::ReadOnly)) return {};
    // Qt's JSON objects and arrays are values, so each level taken out here is a separate copy.
    // The change has to be put back from the inside out, row into array, array into tabelas,
    // tabelas into seed; leaving out one step would write the seed unchanged.
    QJsonObject seed = QJsonDocument::fromJson(original.readAll()).object();
    QJsonObject tabelas = seed.value(QStringLiteral("tabelas")).toObject();
    QJsonArray preferencias = tabelas.value(QStringLiteral("preferencias_terminal")).toArray();
    // The first preferences row is the one switched on. SetUp later waits for exactly one synced
    // row with fiscal_ativo = 1, so a second such row in the seed would break that wait.
    QJsonObject preferencia = preferencias.first().toObject();
    preferencia[QStringLiteral("fiscal_ativo")] = 1;
    preferencias[0] = preferencia;
    tabelas[QStringLiteral("preferencias_terminal")] = preferencias;
    seed[QStringLiteral("tabelas")] = tabelas;
    QFile copia(pasta.filePath(QStringLiteral("seed.json")));
    if (!copia.open(QIODevice::WriteOnly)) return {};
    copia.write(QJsonDocument(seed).toJson());
    // The QFile closes and flushes when it goes out of scope on return, so the copy is complete
    // before the caller uses its path.
    return copia.fileName();
}

// Stands in for the company lookup during TovraAppState::init. It fills in just the id, which has
// to be the seed's company, and reports no company parameters.
class EmpresaDoSeedFiscal final : public EmpresaRepository {
public:
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = test::kSeedEmpresa;
        co_return empresa;
    }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override { co_return std::nullopt; }
};

/// Where the payment loop sends the operator: into the captured router, as the app's navigator does.
class NavegadorCapturado final : public PaymentScreenNavigator {
public:
    // Keeps a reference, so the router must outlive the navigator; the fixture declares the router
    // first for that reason.
    explicit NavegadorCapturado(test::FakeRouter &router) : m_router(router) {}
    // A fixed answer: whoever asks is told that the operator is still on the payment screen, even
    // after a navigation has been captured.
    [[nodiscard]] QString currentBaseRoute() const override { return QStringLiteral("/pagamentoInicio"); }
    // The query is kept as received, because the test feeds it back into telaDaRota to open the
    // screen again from what the navigation carried.
    void replaceNamed(const QString &name, const QMap<QString, QString> &query) override {
        m_router.replaceNamed(name, query);
    }
    // Error sheets are kept as "title | message" and shown as the failure text when the navigation
    // after the card payment does not come.
    void showErrorSheet(const QString &message, const QString &title) override { folhas << title + QStringLiteral(" | ") + message; }
    QStringList folhas;

private:
    test::FakeRouter &m_router;
};

/// The operator closes the fiscal options with "Não Imprimir".
class NaoImprimir final : public FinalizaVendaDialogs {
public:
    // The options are taken by value and so live in this coroutine's frame. The callback they hold
    // therefore stays alive until the task it returned has been awaited to its end.
    QCoro::Task<> openFiscalOptions(FiscalOptionsModalModel::Options options) override {
        ++aberturas;
        QCoro::Task<> going = options.onOptionSelected(FiscalOption::naoImprimir);
        co_await std::move(going);
    }
    // Reaching this dialog fails the test without stopping it. The co_return is what makes the
    // body a coroutine.
    QCoro::Task<> openNfeCpfCnpj(VendaEntityStruct, NfeCpfCnpjModalModel::OnConfirm) override {
        ADD_FAILURE() << "nenhuma NF-e foi pedida";
        co_return;
    }
    // Lets the test check that finishing the sale asked the operator once and not again.
    int aberturas = 0;
};

/// What the back office does to the first emission requests.
struct Falha {
    // Also becomes the last part of the test's name, where GoogleTest accepts only letters, digits
    // and underscores.
    const char *nome;
    QJsonObject script;   // empty: it answers at once
    // The successful request counts too: two scripted failures give 3, one stall gives 2, no
    // script gives 1.
    int pedidos;          // emission requests until the note is issued
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const Falha &falha, std::ostream *os) { *os << falha.nome; }

// Each case gets its own back office, synced terminal and job engine. The clock tempo and the
// database source dbs are shared by the engine, the screen and the sale actions, so moving tempo
// in espera moves the timers of all of them, and what one writes the others can read.
class PaymentRoad : public ::testing::TestWithParam<Falha> {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, yet TearDown still runs, which is why it has to cope with
        // an engine that was not built.
        if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_TRUE(backOffice->started()) << backOffice->output().toStdString();
        ThermalPrinterProvider::configure({});
        // The settings come from the back office just started, so they are loaded before the
        // terminal is built. TearDown puts an empty set in their place.
        Environment::load(parseDotEnv(backOffice->environment()));
        // The global state now points at a member of this fixture. TearDown must set it back to
        // null before the member is destroyed.
        installPersistedAppState(&sessao);
        TovraAppServices::setConnectivityService(conectividade);
        const test::BackOfficeSession login = backOffice->login();
        ASSERT_FALSE(login.token.isEmpty());
        sessao.token = login.token;
        terminal = std::make_unique<test::TerminalCompartilhado>(*backOffice, login);
        // Being synced is not enough: the second condition shows that the changed preferences have
        // arrived, without which the fiscal mode would not be on in app.db.
        ASSERT_TRUE(test::waitUntil([&] {
            return terminal->sincronizado() &&
                   terminal->sync.count(QStringLiteral("preferencias_terminal"), QStringLiteral("fiscal_ativo = 1")) == 1;
        }, 60'000)) << "o seed não chegou";
        // Built over the terminal's own app database, so that the payment code and the sync work
        // on the same data.
        dbs = std::make_shared<test::FixedDatabaseSource>(terminal->sync.databases().appDb());

        // A Stone terminal: its platform found on the channels, its result bridge installed as the boot does.
        TovraAppState::markNotLoaded();
        test::FakeAcquirerChannels *atual = canais.get();
        // The platform is not stated but discovered on the fake channels, which were built as
        // Stone; the assertion below confirms the result. The state is shared by the whole
        // process, hence the reset just before.
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(login.terminalId),
                                    std::make_shared<EmpresaDoSeedFiscal>(), [atual] { return discoverPlataform(*atual); }));
        ASSERT_EQ(TovraAppState::currentPlataform(), PlataformOptions::Stone);
        // Drops the calls made by the discovery, so that the log holds what the payments send.
        canais->calls.clear();
        // The bridge object itself is a temporary. What its init leaves on the channels is what
        // receives "paymentResult" later in the test.
        StoneEventBridge(*canais).init();
        adquirente = std::shared_ptr<IPaymentService>(makePaymentService(*canais));

        // The listeners ask for a repository by location. The remote one is passed as a callable,
        // so terminal->vendas() runs when it is needed and not while the listeners are being set
        // up.
        const VendaRepositoryFactory vendas = [this](PersistenceLocation location) {
            return makeLocalOrRemoteVendaRepository(location, *dbs, [this] { return terminal->vendas(); });
        };
        stone = std::make_unique<StonePaymentProcessedListener>(vendas);
        confirmacao = std::make_unique<PaymentSuccesfulListenner>(vendas);
        navegacao = std::make_unique<UIEventListener>(navegador, tempo);
        // All three have to be listening before the first payment, since the terminal's answer
        // reaches the screen through events: the result is recorded, the payment confirmed, and
        // the operator sent on.
        stone->listen();
        confirmacao->listen();
        navegacao->listen();

        ligaMotor();
        operador = terminal->usuario(test::kAna);
        // The operator is read from the synced data; an empty id means that the user was not
        // found, and the sale could not be opened in that name.
        ASSERT_FALSE(operador.id.isEmpty());
    }
    // Runs after a skipped or failed SetUp as well. The engine stops first, while the database,
    // clock and terminal it uses still exist; then the listeners go, and last the global pointers
    // to fixture members are cleared.
    void TearDown() override {
        if (motor) motor->shutdown();
        motor.reset();
        stone.reset();
        confirmacao.reset();
        navegacao.reset();
        runTask(ThermalPrinterProvider::clearAll());
        TovraAppServices::setJobEngine(nullptr);
        TovraAppServices::setConnectivityService(nullptr);
        Environment::load({});
        installPersistedAppState(nullptr);
        TovraAppState::markNotLoaded();
        // Delivers what is still queued while the fixture's members are alive, so that no leftover
        // event reaches a destroyed object or the next case.
        test::drainEvents();
    }

    // The terminal's handlers on virtual time; the emission's client gives up on a stalled back office
    // within the test's patience instead of the app's 30 s.
    void ligaMotor() {
        // The lambdas here capture the fixture, so the engine must be gone before terminal and dbs
        // are. TearDown sees to that by resetting motor.
        const FiscalHttpClientFactory clienteCurto = [this] { return terminal->cliente(); };
        motor = std::make_unique<EngineInitializer>(
            tempo, tempo, dbs,
            [this, clienteCurto](std::shared_ptr<JobRepository> repositorio) {
                // Starts from the app's own table of handlers, so that a job added to the app runs
                // here too without a change to the test.
                std::vector<ToRegisterJob> tabela = EngineInitializer::defaultHandlers(std::move(repositorio), tempo, dbs);
                for (ToRegisterJob &linha : tabela) {
                    // A single row is replaced, the emission's. The other jobs keep the handlers
                    // that the app would give them.
                    if (linha.key != JobKey::emitir_nota_from_venda) continue;
                    // The handler receives factories, not objects: the emission use case, with its
                    // client, and the local repository are built when the handler asks for them.
                    linha.handler = std::make_shared<EmitirNotaFromVendaHandler>(
                        [this, clienteCurto] { return makeEmiteFiscalFromVenda(*dbs, clienteCurto); },
                        [this] { return makeLocalVendaRepository(*dbs); }, tempo);
                }
                return tabela;
            },
            [this](std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repositorio)
                -> std::shared_ptr<JobDependencyReactor> {
                // The reactor shares the engine, repository and clock above, so the emission job
                // it deals with is run by this same engine and waits on virtual time.
                return makeEmitirNotaDependencyReactor(std::move(engine), std::move(repositorio), *dbs, tempo, tempo);
            });
        // Blocks until the engine is initialized, so no sale is made before it can take jobs.
        runTask(motor->init(dbs->appDb()));
    }

    // Built afresh on each call from the shared members. The adquirente works over the fake
    // channels, which is how a card payment on the screen shows up as a sendPayDeepLink call.
    [[nodiscard]] VendaActionsContext contexto() const { return VendaActionsContext{dbs, tempo, {}, adquirente}; }

    /// The payment screen as the route builds it from a navigation's query, after its first frame.
    std::unique_ptr<PagamentoInicioModel> telaDaRota(const Router::QueryParameters &query) {
        // The app's real route table reads the query, and the model is then built by hand with the
        // test's services. A parameter the route cannot parse thus fails here, instead of being
        // bypassed.
        std::optional<PagamentoInicioParams> params;
        for (const FFRoute &rota : createRoutes()) {
            if (rota.name != u"PagamentoInicio") continue;
            const BuiltPage pagina = rota.builder(FFParameters({}, query, {}), PageServices{router});
            if (const auto *lida = dynamic_cast<RoutePageModel *>(pagina.model.get())) {
                // Copied out, because the page and the parameters it owns are gone at the end of
                // this iteration.
                if (const auto *p = lida->params<PagamentoInicioParams>()) params = *p;
            }
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and null returned. Callers must check for null before using the screen.
        if (!params) {
            ADD_FAILURE() << "a rota não leu os parâmetros";
            return nullptr;
        }
        // Passes the getters themselves, not their present values, so the connectivity and the
        // shared-table setting are read at the moment they are needed.
        const TableOperationState publicado{&TovraAppServices::connectivityService,
                                            &TovraAppState::compartilharMesas};
        // Of the dialog openers, finaliza is the one with a scripted answer; the others are
        // placeholders.
        PagamentoInicioServices services{dialogs,
                                         notifier,
                                         prompter,
                                         tempo,
                                         std::make_shared<PlaceholderPagamentoInicioDialogs>(),
                                         finaliza,
                                         std::make_shared<PlaceholderVendaDialogOpeners>(),
                                         pagamentoInicioCalls(dialogs, contexto(), publicado),
                                         pagamentosListCalls(dialogs, dbs, tempo, publicado)};
        auto model = std::make_unique<PagamentoInicioModel>(router, std::move(services), std::move(*params));
        // Runs the first frame to its end, so that the sale and the card on top can be read as
        // soon as the screen is returned.
        runTask(model->firstFrameAsync());
        return model;
    }

    /// The amount typed on the screen's keypad, digit by digit, then the means tapped.
    void paga(PagamentoInicioModel &tela, const QString &digitos, const QString &meioId) {
        // The last two digits typed are the cents: "4000" stands for 40,00.
        for (const QChar digito : digitos) tela.onClickInTecladoButton(QString(digito));
        // A failing ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(tela.venda().has_value());
        // The means are looked up in the list for this sale and operator, so a payment that the
        // screen would not offer cannot slip in. Running through the list without a match reaches
        // the failure below.
        for (const MeioPagamentoEntityStruct &meio : orderedMeiosPagamento(*tela.venda())) {
            if (meio.id() != meioId) continue;
            runTask(tela.addPagamentoAsync(meio));
            return;
        }
        ADD_FAILURE() << "o operador não tem o meio " << meioId.toStdString();
    }

    /// Turns the event loop and moves virtual time on (timers, back-off, fallback tick) until it holds.
    bool espera(const std::function<bool()> &pronto, int limiteMs = 60'000) {
        // Events are delivered and the condition checked before time moves, so a condition that
        // already holds costs no virtual time. Each further poll adds 500 ms: a 30 s back-off
        // passes in 60 polls. limiteMs limits waitUntil, not the virtual clock.
        return test::waitUntil([&] {
            test::drainEvents();
            if (pronto()) return true;
            tempo.advance(500ms);
            return false;
        }, limiteMs);
    }

    // Reads the sale from app.db, not from the screen's memory, and takes it from row to entity to
    // struct. A missing sale records a failure and gives an empty struct, so the checks after it
    // still run.
    [[nodiscard]] VendaEntityStruct guardada(const QString &id) const {
        const std::optional<VendaRow> row = runTask(makeLocalVendaRepository(*dbs)->getVendaById(id));
        if (!row) {
            ADD_FAILURE() << "a venda não está no app.db";
            return {};
        }
        return VendaDomainPresenter::toStruct(*VendaDomainMapper::fromRow(*row));
    }
    // The requests as the back office logged them, matched by a path that contains the sale's id.
    // Each entry carries the status answered and the body received.
    [[nodiscard]] QList<QJsonObject> pedidosDeNota(const QString &id) const {
        return backOffice->logOf(QStringLiteral("POST /api/v1/operacao-pdv/vendas/") + id + QStringLiteral("/emitir-nota"));
    }
    // One status per job, not per attempt: an emission asked for three times is still a single
    // entry. The rowid settles the order of jobs with the same created_at.
    [[nodiscard]] QStringList statusDe(const QString &key) const {
        QStringList out;
        for (const auto &row : terminal->sync.connection()->select(
                 QStringLiteral("SELECT status FROM jobs WHERE key = ? ORDER BY created_at, rowid"), {key})) {
            out << row.at(0).toText();
        }
        return out;
    }

    // Must come before backOffice, whose initializer writes the changed seed into this folder.
    // Destruction runs the other way, so the folder outlasts the back office.
    QTemporaryDir pasta;
    std::unique_ptr<test::BackOfficePeer> backOffice =
        std::make_unique<test::BackOfficePeer>(QStringList{QStringLiteral("--seed"), seedFiscal(pasta)});
    test::SeedSession sessao;
    test::ServicosAutenticados servicos;
    std::shared_ptr<test::FakeConnectivity> conectividade = std::make_shared<test::FakeConnectivity>();
    std::unique_ptr<test::TerminalCompartilhado> terminal;
    std::shared_ptr<test::FixedDatabaseSource> dbs;
    // Starts at the real time, and from there espera moves it forward in steps.
    VirtualTime tempo{QDateTime::currentDateTimeUtc()};
    std::unique_ptr<EngineInitializer> motor;
    std::unique_ptr<test::FakeAcquirerChannels> canais = std::make_unique<test::FakeAcquirerChannels>(PlataformOptions::Stone);
    std::shared_ptr<IPaymentService> adquirente;
    test::FakeRouter router;
    std::shared_ptr<NavegadorCapturado> navegador = std::make_shared<NavegadorCapturado>(router);
    std::unique_ptr<StonePaymentProcessedListener> stone;
    std::unique_ptr<PaymentSuccesfulListenner> confirmacao;
    std::unique_ptr<UIEventListener> navegacao;
    test::FakeDialogHost dialogs;
    test::FakeNotifier notifier;
    test::TypingPrompter prompter;
    // Shared with the screens' services, so the test can read the count of openings afterwards.
    std::shared_ptr<NaoImprimir> finaliza = std::make_shared<NaoImprimir>();
    UsuarioPdvEntity operador;
};

// The amounts to follow: 100,00 less 40,00 by card leaves 60,00, less 30,00 by PIX leaves 30,00,
// and 50,00 in cash gives 20,00 change. The emission is then asked for as many times as the case's
// script demands.
TEST_P(PaymentRoad, aCounterSalePaidByCardPixAndCashIsFinishedAndItsNoteComesBackThroughSync) {
    const Falha &falha = GetParam();
    // The script has to be in place before the sale is finished, or the first emission request
    // could be answered normally and the count of requests would be off.
    if (!falha.script.isEmpty()) {
        ASSERT_EQ(backOffice->call("POST", QStringLiteral("/_control/fiscal"), falha.script).status, 204);
    }

    // 100,00 at the counter: feijoada, fries, a caipirinha and a draught beer.
    const AddProdutoLancadoUseCase lancar(tempo);
    // The use case does not change the sale it is given but returns the next one, so the loop must
    // keep each result; otherwise only one product would remain.
    VendaPtr aberta = std::make_shared<VendaBalcaoEntity>(
        VendaBalcaoEntity::create(tempo, {}, RegistroPagamentosEntity::create({}), operador));
    for (const QString &nome : {QStringLiteral("Feijoada"), QStringLiteral("Porção de batata frita"),
                               QStringLiteral("Caipirinha"), QStringLiteral("Chope 300 ml")}) {
        aberta = lancar.execute(terminal->produto(nome), operador, *aberta).venda;
    }
    // The id links everything that follows: payment rows, emission requests and the fiscal summary
    // are all looked up by it.
    const QString id = aberta->id();
    // The sale reaches the screen as serialized text in the query, as in a real navigation, so
    // this also covers writing it and reading it back.
    const auto inicio = telaDaRota({{QStringLiteral("vendaContextParameter"),
                                     *serializeParam(VendaDomainPresenter::toStruct(*aberta))},
                                    {QStringLiteral("tipoVenda"), QStringLiteral("balcao")}});
    ASSERT_NE(inicio, nullptr);
    ASSERT_TRUE(inicio->hasVenda());
    EXPECT_EQ(inicio->titulo(), QStringLiteral("Balcão"));
    EXPECT_EQ(inicio->primeiroCardTitulo(), QStringLiteral("A pagar"));
    EXPECT_EQ(inicio->primeiroCardValor(), QStringLiteral("100,00"));

    // 40,00 by card: one request to the Stone application, which answers with "paymentResult".
    paga(*inicio, QStringLiteral("4000"), kCredito);
    const auto pedidos = canais->callsOf(QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink"));
    ASSERT_EQ(pedidos.size(), 1U) << notifier.sheets.join(u'\n').toStdString();
    // The payment must already be stored with its identifier when the request goes out, because
    // that is what ties the terminal's answer to it.
    const auto tef = terminal->sync.connection()->selectFirst(
        QStringLiteral("SELECT tef_identifier FROM pagamento WHERE venda_id = ? AND tef_identifier IS NOT NULL"), {id});
    ASSERT_TRUE(tef.has_value());
    const QString tefId = tef->at(0).toText();
    ASSERT_FALSE(tefId.isEmpty());
    // Plays the Stone application's reply. order_id returns the stored tef_identifier; with
    // another value the answer would not belong to this payment.
    const QVariant resposta = runTask(canais->callFromPlatform(
        QStringLiteral("stoneChannel"), QStringLiteral("paymentResult"),
        QStringLiteral("pdvresult://pay?code=0&order_id=%1&atk=4242&brand=visa").arg(tefId)));
    (void)resposta;
    // The reply is handled through events, so the new navigation comes some time after the call
    // above. Error sheets, if there were any, explain a wait that runs out.
    ASSERT_TRUE(espera([&] { return !router.replaced.empty(); }, 30'000)) << navegador->folhas.join(u'\n').toStdString();
    // A copy and not a reference, since router.replaced is cleared further down.
    const test::FakeRouter::Navigation confirmado = router.replaced.back();
    ASSERT_EQ(confirmado.name, QStringLiteral("PagamentoInicio"));

    // The screen opened again by the confirmation: the card paid, PIX and cash still to come.
    const auto tela = telaDaRota(confirmado.query);
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(tela->hasVenda());
    EXPECT_TRUE(notifier.sheets.contains(QStringLiteral("Pagamento confirmado | Pagamento confirmado com sucesso")))
        << notifier.sheets.join(u'\n').toStdString();
    // 100,00 less the confirmed 40,00. The model is a new one, so the payment can have come only
    // through the navigation's query.
    EXPECT_EQ(tela->primeiroCardValor(), QStringLiteral("60,00"));
    paga(*tela, QStringLiteral("3000"), kPix);
    // PIX is counted at once, with no answer from the terminal: 60,00 less 30,00.
    EXPECT_EQ(tela->primeiroCardValor(), QStringLiteral("30,00"));
    paga(*tela, QStringLiteral("5000"), test::kDinheiro);
    // 50,00 against the 30,00 still owed turns the card on top from the amount to pay into the
    // change, 20,00.
    EXPECT_EQ(tela->primeiroCardTitulo(), QStringLiteral("Troco"));
    EXPECT_EQ(tela->primeiroCardValor(), QStringLiteral("20,00"));
    EXPECT_EQ(tela->valorDigitadoText(), QStringLiteral("0,00"));
    EXPECT_TRUE(notifier.failures.isEmpty()) << notifier.failures.join(u'\n').toStdString();

    // "Não Imprimir": on to the confirmation page, no receipt.
    router.replaced.clear();
    runTask(tela->finalizarAsync());
    // The list was emptied just above: the card's navigation was still in it and would have ended
    // this wait at once.
    ASSERT_TRUE(espera([&] { return !router.replaced.empty(); }, 10'000)) << notifier.sheets.join(u'\n').toStdString();
    EXPECT_EQ(finaliza->aberturas, 1);
    EXPECT_EQ(router.replaced.back().name, QStringLiteral("ConfirmacaoVendaPage"));
    EXPECT_EQ(router.replaced.back().query.value(QStringLiteral("tipoVenda")), QStringLiteral("balcao"));
    ASSERT_TRUE(tela->finalizaVendaOutput().has_value());
    EXPECT_TRUE(tela->finalizaVendaOutput()->success());
    EXPECT_FALSE(tela->finalizaVendaOutput()->error()) << tela->finalizaVendaOutput()->message().toStdString();

    // Once its closing has reached the back office the job asks for the note, as often as the back office
    // needs, while the sale stays closed and paid.
    ASSERT_TRUE(espera([&] { return !pedidosDeNota(id).isEmpty(); })) << statusDe(QStringLiteral("emitir_nota_from_venda")).join(u' ').toStdString();
    // Read before waiting for the note, so an emission failure that reopened the sale or altered
    // its change would show here.
    const VendaEntityStruct duranteAFalha = guardada(id);
    EXPECT_TRUE(duranteAFalha.dataFinalizacao().has_value());
    EXPECT_EQ(duranteAFalha.troco(), 20.0);
    // Looks at the summary in the terminal's own database, which arrives by sync, and not at what
    // the job got back. The retries' back-off passes inside this wait.
    const bool emitida = espera([&] {
        return terminal->sync.count(QStringLiteral("resumo_fiscal"), QStringLiteral("venda_pos_id = ? AND status = 'EMITIDA'"),
                                    {id}) == 1;
    });
    ASSERT_TRUE(emitida) << statusDe(QStringLiteral("emitir_nota_from_venda")).join(u' ').toStdString();
    // Waited for separately, since the summary may be synced down before the job has been marked
    // completed.
    ASSERT_TRUE(espera([&] { return statusDe(QStringLiteral("emitir_nota_from_venda")) == QStringList{QStringLiteral("completed")}; }))
        << statusDe(QStringLiteral("emitir_nota_from_venda")).join(u' ').toStdString();

    const QList<QJsonObject> notas = pedidosDeNota(id);
    // With failingTwice the log holds two failed requests and the one that succeeded, 3 in all.
    // More would mean that an issued note had been asked for again.
    ASSERT_EQ(notas.size(), falha.pedidos);
    EXPECT_EQ(notas.last().value(QStringLiteral("status")).toInt(), 201);
    // Retries must ask for the same thing as the first request. Model 65 is the NFC-e.
    for (const QJsonObject &pedido : notas) {
        EXPECT_EQ(pedido.value(QStringLiteral("body")).toObject(), (QJsonObject{{QStringLiteral("modelo"), 65}}));
    }

    // What the history reads: the note's badge, three valid payments, a change of 20,00.
    const VendaEntityStruct fechada = guardada(id);
    // The badge is worked out from the sale as stored, so it shows the note only if the synced
    // summary is read together with the sale.
    EXPECT_EQ(NotaFiscalVisualIdentity::fromStatus(NotaFiscalVisualIdentity::resolveStatus(fechada),
                                                   NotaFiscalVisualVariant::historico)
                  .label,
              QStringLiteral("Nota emitida"));
    EXPECT_TRUE(fechada.dataFinalizacao().has_value());
    // 40,00, 30,00 and 50,00 add up to 120,00 paid for a sale of 100,00, which gives the figures
    // below.
    EXPECT_EQ(PagamentoRules::getValidos(fechada.pagamentos()).size(), 3U);
    EXPECT_EQ(fechada.totalNaoPago(), -20.0);   // overpaid by the change
    EXPECT_EQ(fechada.troco(), 20.0);
    EXPECT_EQ(fechada.valorFinal(), 100.0);
    // Only the card went through the terminal, so one of the three payments carries the
    // confirmation.
    EXPECT_EQ(terminal->sync.count(QStringLiteral("pagamento"), QStringLiteral("venda_id = ? AND is_tef_confirmed = 1"), {id}), 1);
    EXPECT_EQ(canais->callsOf(QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink")).size(), 1U);
    // "Não Imprimir" must not even queue a receipt, so there is no job here, whatever its status.
    EXPECT_TRUE(statusDe(QStringLiteral("print_checkout")).isEmpty());

    // A second finish of the closed sale is refused and asks for nothing more.
    const TryBaseOutputStruct deNovo =
        runTask(vendaFinalizaVenda(contexto(), fechada, FiscalPayload{FiscalOption::naoImprimir, std::nullopt}));
    // The refusal comes back as an output with a message, not as an exception.
    EXPECT_FALSE(deNovo.success());
    EXPECT_EQ(deNovo.message(), QStringLiteral("Venda já finalizada ou cancelada"));
    (void)espera([] { return false; }, 1000);
    // The condition waited on just above cannot hold, so that wait runs to its limit while virtual
    // time moves on, giving a surplus job or request the chance to appear.
    EXPECT_EQ(statusDe(QStringLiteral("emitir_nota_from_venda")), QStringList{QStringLiteral("completed")});
    EXPECT_EQ(pedidosDeNota(id).size(), falha.pedidos);
}

// The first case has no failure, the second gets status 500 twice, and the third leaves one
// request without an answer until the client gives up. The script's times must stay one below the
// expected number of requests.
INSTANTIATE_TEST_SUITE_P(
    BackOffice, PaymentRoad,
    ::testing::Values(
        Falha{"answering", {}, 1},
        Falha{"failingTwice",
              {{QStringLiteral("route"), QStringLiteral("emitir-nota")}, {QStringLiteral("status"), 500},
               {QStringLiteral("body"), QJsonObject{{QStringLiteral("mensagem"), QStringLiteral("Falha interna")}}},
               {QStringLiteral("times"), 2}},
              3},
        Falha{"stallingOnce",
              {{QStringLiteral("route"), QStringLiteral("emitir-nota")}, {QStringLiteral("stall"), true},
               {QStringLiteral("times"), 1}},
              2}),
    [](const ::testing::TestParamInfo<Falha> &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pdv::payment_road_test
