// The NFC-e road against the loopback back office: a sale finished on the terminal is uploaded, comes back
// with its finalization synced, the emission job asks for the note, and the issued note comes down the sync.
#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"
#include "core/fiscal/application/jobs/emitir_nota_from_venda_job.h"
#include "core/fiscal/factories/make_emitir_nota_dependency_reactor.h"
#include "core/job/application/job_engine.h"
#include "core/job/engine_initializer.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "e2e/seed_session.h"
#include "e2e/sync_terminal.h"
#include "shared/helpers/environment.h"
#include "unit/core/print/print_http_stack.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;
using test::SyncTerminal;

// Applies to each wait on its own: the three waits of the test may take up to three minutes
// together.
constexpr int fiscalLimitMs = 60'000;

// Always stably online.
class OnlineConnectivity final : public Connectivity {
public:
    // Kept as a member because stableOnline hands out a reference, which has to stay valid as long
    // as this object.
    ValueNotifier<bool> stable{true};
    [[nodiscard]] bool isOnline() const override { return true; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return true; }
};

class FiscalEndToEnd : public ::testing::Test {
protected:
    // The steps build on each other: the started peer answers the login, the login's token and the
    // first seeded company fill state, and only then is state installed.
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        state.token = session.token;
        state.empresa = backOffice.rows(QStringLiteral("empresa")).first().toObject().value(QStringLiteral("id")).toString();
        installPersistedAppState(&state);
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), backOffice.url(QStringLiteral("/api/v1"))}});
        TovraAppServices::setConnectivityService(std::make_shared<OnlineConnectivity>());
    }
    // Runs after a skipped SetUp too, when nothing was installed. The static services must let go
    // of this test's engine and state before the fixture is destroyed.
    void TearDown() override {
        TovraAppServices::setJobEngine(nullptr);
        TovraAppServices::setConnectivityService(nullptr);
        Environment::load({});
        installPersistedAppState(nullptr);
    }

    BackOfficePeer backOffice;
    test::BackOfficeSession session;
    test::SeedSession state;
    test::SharedHttpStack stack{nullptr};
};

TEST_F(FiscalEndToEnd, aFinishedSaleIsIssuedOnceItsFinalizationIsSyncedAndTheNoteComesDown) {
    SyncTerminal terminal(backOffice, session);
    terminal.connect();
    ASSERT_TRUE(test::waitUntil([&] { return terminal.count(QStringLiteral("empresa")) > 0; }, fiscalLimitMs));

    SystemClock clock;
    QtScheduler scheduler;
    // The terminal's database service, owned by the terminal.
    const std::shared_ptr<AppDatabaseSource> databases(std::shared_ptr<void>(),
                                                       const_cast<AppDatabaseSource *>(&terminal.databases()));
    // databases owns nothing and only points into terminal. The lambdas also hold clock, scheduler
    // and databases by reference, so all of these are declared before initializer and destroyed
    // after it.
    EngineInitializer initializer(
        clock, scheduler, databases,
        [&](std::shared_ptr<JobRepository> repository) {
            return EngineInitializer::defaultHandlers(std::move(repository), clock, databases);
        },
        [&](std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository) -> std::shared_ptr<JobDependencyReactor> {
            return makeEmitirNotaDependencyReactor(std::move(engine), std::move(repository), *databases, clock, scheduler);
        });
    // Has to finish before the enqueue below: the test sets no job engine itself and uses the one
    // TovraAppServices holds after this.
    test::runTask(initializer.init(databases->appDb()));

    // Written without braces because the same text is the row's key and part of the request path
    // looked up in the log.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString usuario =
        backOffice.rows(QStringLiteral("usuario_pdv")).first().toObject().value(QStringLiteral("id")).toString();
    // The sale goes in already finished, at 15:20, with finalizacao_synced_at left unset; the
    // check near the end expects it filled. The five placeholders take the sale, the company, the
    // terminal, and the same user twice, as last responsible and as opener.
    terminal.connection()->execute(
        QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, venda_compartilhada, empresa_id, "
                       "terminal_id, valor_final, total_desconto, total_acrescimo, data_criacao, "
                       "data_ultima_modificacao, data_ultimo_produto_lancado, data_finalizacao, ultimo_responsavel_id, "
                       "aberto_por_id) VALUES (?, 1, 'CODIGOAB', 'balcao', 0, ?, ?, 10, 0, 0, "
                       "'2026-03-10T15:00:00.000Z', '2026-03-10T15:20:00.000Z', '2026-03-10T15:10:00.000Z', "
                       "'2026-03-10T15:20:00.000Z', ?, ?)"),
        {id, state.empresa, session.terminalId, usuario, usuario});
    const JobEntity job = EmitirNotaFromVendaJob::createNow(id, clock);
    // Queued right after the insert, without waiting for the upload, so the job meets a sale whose
    // finalization may not be confirmed yet.
    test::runTask(TovraAppServices::jobEngine().enqueue(job));

    const bool emitida = test::waitUntil([&] {
        return terminal.count(QStringLiteral("resumo_fiscal"), QStringLiteral("venda_pos_id = ? AND status = 'EMITIDA'"),
                              {id}) == 1;
    }, fiscalLimitMs);
    ASSERT_TRUE(emitida) << backOffice.output().toStdString();
    // Waited for separately, since the note's arrival by sync and the job's change of status are
    // two events with no order assumed between them.
    EXPECT_TRUE(test::waitUntil([&] {
        return terminal.count(QStringLiteral("jobs"), QStringLiteral("id = ? AND status = 'completed'"), {job.id}) == 1;
    }, fiscalLimitMs));
    EXPECT_EQ(terminal.count(QStringLiteral("venda"), QStringLiteral("id = ? AND finalizacao_synced_at IS NOT NULL"), {id}), 1);

    const QList<QJsonObject> pedidos =
        backOffice.logOf(QStringLiteral("POST /api/v1/operacao-pdv/vendas/") + id + QStringLiteral("/emitir-nota"));
    // Exactly one request: a retry or a second job for the same sale would show here.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.first().value(QStringLiteral("status")).toInt(), 201);
    EXPECT_EQ(pedidos.first().value(QStringLiteral("body")).toObject(), (QJsonObject{{QStringLiteral("modelo"), 65}}));
    // The log shows the token as ***, so this proves that a bearer token was sent, not which one.
    EXPECT_EQ(pedidos.first().value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
              QStringLiteral("Bearer ***"));
    // Stops the engine while the terminal, clock and scheduler it was given still exist.
    initializer.shutdown();
}

} // namespace
} // namespace pdv
