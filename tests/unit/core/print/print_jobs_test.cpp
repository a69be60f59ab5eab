/*
 * Runs the kitchen-order, checkout and cleanup job handlers against a test database and network,
 * then checks the tickets that arrived, the rows that were stored and the errors that came out.
 * Most tests call a handler directly, so its exception reaches the test; two checkout tests go
 * through the job engine, because there the final job status matters. Both fixtures save one sale
 * before each test and build the handler from lambdas that hand out the fixture's own repositories
 * and facades. Tickets add up in network.links during a test, so a test that counts a second run
 * on its own clears the links first.
 */
#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/job/application/job_engine.h"
#include "core/job/domain/entities/job_entity.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/print/application/jobs/handlers/print_checkout_job_handler.h"
#include "core/print/application/jobs/print_checkout_job_factory.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/use_cases/print_use_cases.h"
#include "core/print/domain/events/comprovante_nao_impresso_event.h"
#include "shared/events/app_event_bus.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "core/print/application/tickets/checkout_print_service.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"
#include "core/print/application/jobs/handlers/cleanup_printing_jobs_handler.h"
#include "core/print/application/jobs/handlers/print_order_job_handler.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/print/application/jobs/print_job_payload.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/factories/make_order_print_dispatcher.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/reprint_log_db_repository.h"
#include "shared/helpers/json.h"
#include "unit/core/print/print_db_fixture.h"
#include "unit/core/print/print_events.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <gtest/gtest.h>

namespace pdv::print_jobs_test {
namespace {

using test::runTask;

// Only a JSON boolean or the words true and false, in any letter case, count as an answer. The
// number 1, null, empty text and other words give nullopt, so a caller can tell "not stated" from
// false.
TEST(PrintJobPayload, readsBooleansFromJsonOrTextInAnyCaseAndNothingElse) {
    const struct {
        Json value;
        std::optional<bool> expected;
    } cases[] = {
        {Json(true), true},           {Json(false), false},          {Json("TRUE"), true},
        {Json("False"), false},       {Json("yes"), std::nullopt},   {Json(1), std::nullopt},
        {Json(nullptr), std::nullopt}, {Json(""), std::nullopt},
    };
    for (const auto &row : cases) {
        Json payload = Json::object();
        payload["flag"] = row.value;
        EXPECT_EQ(optionalPayloadBool(payload, "flag"), row.expected) << row.value.dump();
    }
    // An absent key reads like null: nullopt, without throwing.
    EXPECT_EQ(optionalPayloadBool(Json::object(), "flag"), std::nullopt);
}

// A number is accepted and turned into text, so 12 comes back as "12". Empty text, null and an
// absent key all fail with the same message, built from the handler's tag and the key.
TEST(PrintJobPayload, requiredTextNamesTheHandlerAndTheKey) {
    const QString tag = QStringLiteral("(Tag)");
    Json payload = Json::object();
    payload["numero"] = 12;
    payload["vazio"] = "";
    payload["nulo"] = nullptr;
    EXPECT_EQ(requiredPayloadText(payload, "numero", tag), QStringLiteral("12"));
    for (const char *key : {"vazio", "nulo", "ausente"}) {
        EXPECT_EQ(test::vendaErrorMessage([&] { (void)requiredPayloadText(payload, key, tag); }),
                  QStringLiteral("(Tag) ") + QString::fromLatin1(key) + QStringLiteral(" is required"));
    }
    // These two readers are the optional kind: order data that is plain text and an empty job id
    // read as absent instead of failing.
    payload["orderData"] = "texto";
    payload["printingJobId"] = "";
    EXPECT_FALSE(payloadOrderData(payload));
    EXPECT_FALSE(payloadPrintingJobId(payload));
}

// One mesa sale with a single line of prod-1, routed to two printers: p-cozinha answers on 9101
// and p-bar sits on the switched-off port. Every print of that line therefore gives one success
// and one failure, which lets the tests check that the two are recorded apart.
class PrintOrderJobTest : public test::PrintDbFixture {
protected:
    PrintOrderJobTest() {
        putPrinter({"p-cozinha", "Cozinha", 9101});
        putPrinter({"p-bar", "Bar", portaDesligada});
        route("p-cozinha", "prod-1");
        route("p-bar", "prod-1");
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                      ptr(mesa({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));
    }

    // Waits for the handler's coroutine to end and lets its exception through, which the failure
    // tests depend on.
    void run(const JobEntity &job) { runTask(handler.call(job)); }
    // With both optionals set, the job prints the event already saved under that id. With neither,
    // the handler has to work out from the stored sale what is still to be printed.
    JobEntity job(std::optional<sql::JsonMap> orderData = std::nullopt, std::optional<QString> printingJobId = std::nullopt,
                  const char *vendaId = "venda-m1") {
        return PrintOrderJobFactory::createNow(QString::fromLatin1(vendaId), QStringLiteral("local"), false, clock,
                                               std::move(orderData), std::move(printingJobId));
    }
    // Reads back the events of venda-m1 only, so events of another sale would not show up here.
    std::vector<OrderPrintingJobEntity> stored() { return runTask(events->findMany(QStringLiteral("venda-m1"))); }

    // The lambdas capture the fixture and read its members when the handler calls them. The
    // dispatcher gets the address of the fixture's clock, so the clock must outlive each print.
    PrintOrderJobHandler handler{
        [this](PersistenceLocation location) {
            return makeOrderPrintFacade(location, databases, {}, makeOrderPrintDispatcher(databases, &clock));
        },
        [this](PersistenceLocation) { return std::make_shared<OrderPrintSyncFacade>(events, nullptr, false, clock); },
        [this] { return events; }};
};

// Flattens an event into texts that compare in one line, such as "pl-1@p-cozinha:ok". A line with
// no printer yet reads "pl-1@pendente:falhou": an unset success and a false one look the same
// here, so the printer part is what tells a waiting line from a refused one.
QStringList outcomes(const OrderPrintingJobEntity &event) {
    QStringList out;
    for (const auto &l : event.produtosPrinting)
        out << l.produtoLancadoId + QLatin1Char('@') + l.impressoraId.value_or(QStringLiteral("pendente")) +
                   (l.success.value_or(false) ? QStringLiteral(":ok") : QStringLiteral(":falhou"));
    return out;
}

// The pending line names no printer. Printing splits it into one entry for each routed printer,
// and the dead one must neither stop the other ticket nor fail the job.
TEST_F(PrintOrderJobTest, theSavedEventPrintsWhereItCanAndStoresEachPrintersAnswer) {
    auto linha = test::linhaPendente("pl-1", 1);
    linha.produtoId = QStringLiteral("prod-1");
    const auto pendente = test::eventoMesa("ev-1", "venda-m1", {linha}, test::horaLocal("2026-03-10T12:00:00.000"));
    (void)runTask(events->createPrintEvent(pendente));

    // The payload carries both the event and its stored id, and the handler needs the id to treat
    // it as a saved event.
    EXPECT_NO_THROW(run(job(sql::JsonMap(pendente.toJson()), QStringLiteral("ev-1"))));
    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0].first, 9101);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("PRODUTO PL-1")));
    const auto events = stored();
    ASSERT_EQ(events.size(), 1U);
    // One line went in and two entries come out, p-cozinha first, each with its own result.
    EXPECT_EQ(outcomes(events[0]), (QStringList{"pl-1@p-cozinha:ok", "pl-1@p-bar:falhou"}));
    EXPECT_TRUE(everyLinkClosed());

    // The same job recovered after a restart: the event is settled, so nothing goes out again.
    const auto links = network.links.size();
    // The payload still describes the line as pending, so the handler must go by what the first
    // run stored. The refused p-bar entry counts as settled too and is not tried again.
    EXPECT_NO_THROW(run(job(sql::JsonMap(pendente.toJson()), QStringLiteral("ev-1"))));
    // Comparing links rather than tickets also catches a connection that was opened without
    // printing anything.
    EXPECT_EQ(network.links.size(), links);
    EXPECT_EQ(outcomes(stored()[0]), (QStringList{"pl-1@p-cozinha:ok", "pl-1@p-bar:falhou"}));
}

// A job that a stop cut while it printed runs again at the next start, counted: the event is not settled,
// so its tickets go out again, saying they are a reprint of the order of that hour.
TEST_F(PrintOrderJobTest, aJobCutByAStopPrintsItsTicketsAgainAsAReprintOfTheSameOrder) {
    auto linha = test::linhaPendente("pl-1", 1);
    linha.produtoId = QStringLiteral("prod-1");
    // The seven seconds make this hour recognisable on the ticket: the reprint must show when the
    // order was made, not when it was printed again.
    const auto pendente = test::eventoMesa("ev-1", "venda-m1", {linha}, test::horaLocal("2026-03-10T12:00:07.000"));
    (void)runTask(events->createPrintEvent(pendente));
    JobEntity cut = job(sql::JsonMap(pendente.toJson()), QStringLiteral("ev-1"));
    // One attempt already counted is what marks the run as a repeat; a job with zero attempts
    // prints the same event without the reprint heading.
    cut.attempts = 1;

    EXPECT_NO_THROW(run(cut));
    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("*** REIMPRESSAO ***"))) << tickets[0].second.toStdString();
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("H. PED: 10/03 12:00:07"))) << tickets[0].second.toStdString();
}

// The first run finds pl-1 not yet sent, prints it and stores an event. The second run compares
// the sale with that event, finds no difference and stores no empty event.
TEST_F(PrintOrderJobTest, aFinishedSalePrintsItsDeltaOnceAndAnEmptyDeltaStoresNothing) {
    // An event without its stored id counts as no event: the delta comes from the stored sale.
    const auto alheio = test::eventoMesa("ev-alheio", "venda-m1", {test::linhaPendente("pl-9", 5)});
    // The order data goes in without a printing job id, so its line pl-9 must appear nowhere in
    // the result.
    run(job(sql::JsonMap(alheio.toJson())));
    auto events = stored();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_NE(events[0].id, QStringLiteral("ev-alheio"));
    EXPECT_EQ(outcomes(events[0]), (QStringList{"pl-1@p-cozinha:ok", "pl-1@p-bar:falhou"}));
    ASSERT_EQ(received().size(), 1);
    EXPECT_TRUE(received()[0].second.contains(QStringLiteral("X-BURGUER")));

    // p-bar refused pl-1 in the first run, yet the line is not part of the new delta: a line held
    // by a stored event counts as sent, whatever its printer answered.
    run(job());
    EXPECT_EQ(stored().size(), 1U);
    EXPECT_EQ(received().size(), 1);
}

// Each payload differs from a valid one in a single point. An absent location and an unknown one
// have separate messages, so the failed job tells which of the two happened.
TEST_F(PrintOrderJobTest, badPayloadsFailTheJobNamingWhatIsWrong) {
    Json semLocal = Json::object();
    semLocal["vendaId"] = "venda-m1";
    Json localErrado = semLocal;
    localErrado["persistenceLocation"] = "nuvem";
    Json semVenda = Json::object();
    semVenda["persistenceLocation"] = "local";
    const struct {
        Json payload;
        const char *message;
    } cases[] = {
        {semLocal, "(PrintOrderJobHandler) persistenceLocation is required"},
        {localErrado, "(PrintOrderJobHandler) Invalid persistence location"},
        {semVenda, "(PrintOrderJobHandler) vendaId is required"},
    };
    for (const auto &row : cases) {
        // Built without the factory, which always takes a sale id and a location and so could not
        // leave one out.
        const JobEntity bad = JobEntity::defaults(JobKey::print_order, sql::JsonMap(row.payload), clock);
        EXPECT_EQ(test::vendaErrorMessage([&] { run(bad); }), QString::fromUtf8(row.message));
    }
    // The payload is checked before anything is printed, so a bad job opens no connection.
    EXPECT_TRUE(network.links.isEmpty());
}

// Two sales get one event and one reprint log each, and only venda-m1 is closed. The cleanup must
// take exactly one of each kind and leave everything of the open sale.
TEST_F(PrintOrderJobTest, cleanupRemovesOnlyWhatBelongsToClosedSalesAndCountsBoth) {
    (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                  ptr(mesa({linhaCompleta("pl-2", "2026-03-10T15:00:00.000Z")}, std::nullopt, "venda-m2"))));
    // A filled data_finalizacao is all that sets the closed sale apart from the open one.
    c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T16:00:00.000Z' WHERE id = 'venda-m1'"));
    auto logs = std::make_shared<ReprintLogDbRepository>(db);
    for (const char *venda : {"venda-m1", "venda-m2"}) {
        const QString eventId = QStringLiteral("ev-") + QString::fromLatin1(venda);
        (void)runTask(events->createPrintEvent(test::eventoMesa(eventId.toLatin1().constData(), venda,
                                                                {test::naImpressora(test::linhaPendente("pl-1", 1), "p-cozinha", true)},
                                                                test::horaLocal("2026-03-10T12:00:00.000"))));
        // The log points to its event and its sale by id, so both sales have a full chain that the
        // cleanup could wrongly remove.
        runTask(logs->create({QStringLiteral("log-") + QString::fromLatin1(venda), eventId, QString::fromLatin1(venda),
                              QStringLiteral("Ana"), std::nullopt, QStringLiteral("Cozinha"), std::nullopt,
                              test::horaLocal("2026-03-10T13:00:00.000")}));
    }
    QStringList lines;
    // The logger writes into a local list, which is how the test reads the counts that the handler
    // reports.
    CleanupPrintingJobsHandler cleanup([this] { return events; }, [logs] { return logs; },
                                       Logger(true, LogLevel::Info, [&lines](LogLevel, const QString &line) { lines << line; }));

    runTask(cleanup.call(JobEntity::defaults(JobKey::cleanup_printing_jobs, {}, clock)));
    // The lines are joined so that the check holds however many lines the handler logs around the
    // summary.
    EXPECT_TRUE(lines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Limpeza de jobs de impressão concluída: 1 reprint logs removidos, 1 jobs "
                                             "de impressão removidos.")))
        << lines.join(QLatin1Char('\n')).toStdString();
    const auto restantes = runTask(events->findMany());
    ASSERT_EQ(restantes.size(), 1U);
    EXPECT_EQ(restantes[0].vendaId, QStringLiteral("venda-m2"));
    // Asks for the logs of both events, so the single row found shows that one was removed and one
    // was kept.
    EXPECT_EQ(runTask(logs->findMany({QStringLiteral("ev-venda-m1"), QStringLiteral("ev-venda-m2")})).size(), 1U);
}

// With the table gone, the removal of logs throws. The handler must log the error and still pass
// it on, or the job would end as done. The single line logged also shows that no success summary
// was written.
TEST_F(PrintOrderJobTest, aFailingCleanupIsLoggedAndFailsTheJob) {
    c().execute(QStringLiteral("DROP TABLE reprint_log"));
    QStringList lines;
    CleanupPrintingJobsHandler cleanup([this] { return events; }, [this] { return std::make_shared<ReprintLogDbRepository>(db); },
                                       Logger(true, LogLevel::Info, [&lines](LogLevel, const QString &line) { lines << line; }));
    EXPECT_THROW(runTask(cleanup.call(JobEntity::defaults(JobKey::cleanup_printing_jobs, {}, clock))), std::exception);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("reprint_log"))) << lines[0].toStdString();
}

// One counter sale with a single line and senha 77. No printer exists until a test adds one, so
// each test decides whether the terminal has a finalization printer and in what state.
class PrintCheckoutJobTest : public test::PrintDbFixture {
protected:
    PrintCheckoutJobTest() {
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                      ptr(balcao({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));
        // The tests search the ticket text for this 77 to learn whether the senha was printed.
        c().execute(QStringLiteral("UPDATE venda SET senha = '77' WHERE id = 'venda-b1'"));
    }
    // Adds the printer and makes it the finalization choice of terminal t1. The preference row has
    // a fixed id, so a test that calls this more than once empties the table in between.
    void finalizacao(const test::PrinterRow &printer) {
        putPrinter(printer);
        c().execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, "
                                   "impressora_finalizacao_id, compartilhar_mesas, fiscal_ativo, senha_numero_min, "
                                   "senha_numero_max, senha_proximo_numero) VALUES ('pref', 't1', 'e1', ?, 0, 0, 1, "
                                   "1000, 1)"),
                    {QString::fromLatin1(printer.id)});
    }
    // Goes straight to the handler, past the queue, so a failure arrives as an exception and no
    // job row is written.
    void run(const char *vendaId = "venda-b1", bool contingencia = false) {
        runTask(handler.call(PrintCheckoutJobFactory::createNow(QString::fromLatin1(vendaId), QStringLiteral("local"),
                                                                contingencia, clock)));
    }

    // Members are built in the order they are declared, and the facade copies this pointer in its
    // initializer, so configuracoes has to stay above it.
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes =
        std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1"));
    std::shared_ptr<CheckoutPrintFacade> facade = std::make_shared<CheckoutPrintFacade>(
        std::make_shared<CheckoutPrintService>(
            std::make_shared<const ContingenciaFiscalPrintService>(QStringLiteral("http://127.0.0.1:3002/gestor")), clock),
        configuracoes, std::make_shared<test::EmpresaComLogo>(),
        std::make_shared<GetPreferenciasTerminalUseCase>(configuracoes), makeImpressoesRecusadasRepository(databases));
    // Hands out the same facade that other tests call directly, so both routes share one set of
    // preferences and one store of refused prints.
    PrintCheckoutJobHandler handler{[this] { return facade; },
                                    [this](PersistenceLocation location) {
                                        return makeLocalOrRemoteVendaRepository(location, databases);
                                    }};
};

// A receipt asked for with no printer to take it: none chosen for the terminal, or the one chosen switched
// off here. Nothing is sent, the job ends failed (it printed nothing) with nothing kept to reprint, and the
// cashier is told once why.
TEST_F(PrintCheckoutJobTest, withoutAFinalizationPrinterOrWithAnInactiveOneNothingIsSentAndTheCashierIsToldWhyOnce) {
    struct Case {
        const char *name;
        bool chosen;
        QString told;
    };
    const Case cases[] = {
        {"nenhuma escolhida", false,
         QStringLiteral("O comprovante não foi impresso: nenhuma impressora de finalização de venda está escolhida para "
                        "este terminal nas Preferências.")},
        {"a escolhida desativada", true,
         QStringLiteral("O comprovante não foi impresso: a impressora de finalização Caixa está desativada neste terminal.")},
    };
    // Both cases run in one fixture, so printers, preferences, jobs and links of the case before
    // are removed first. Otherwise the second case could pick up the first one's job.
    for (const Case &caso : cases) {
        SCOPED_TRACE(caso.name);
        c().execute(QStringLiteral("DELETE FROM preferencias_terminal"));
        c().execute(QStringLiteral("DELETE FROM impressora_terminal_map"));
        c().execute(QStringLiteral("DELETE FROM impressora"));
        c().execute(QStringLiteral("DELETE FROM jobs"));
        network.links.clear();
        // In the first case the terminal has no preference row at all. In the second the printer
        // is chosen and its port answers, so only the inactive flag can hold the receipt back.
        if (caso.chosen) finalizacao({"p-caixa", "Caixa", 9101, false});
        // Declared before the subscription, so the list outlives the callback that writes to it.
        QStringList told;
        const Subscription listening = AppEventBus::on<ComprovanteNaoImpressoEvent>().listen(
            [&](const std::shared_ptr<const ComprovanteNaoImpressoEvent> &event) {
                told << event->vendaId + QStringLiteral(": ") + event->motivo;
            });

        const auto jobs = std::make_shared<JobDbRepository>(db);
        const JobEntity job = PrintCheckoutJobFactory::createNow(QStringLiteral("venda-b1"), QStringLiteral("local"),
                                                                 false, clock);
        runTask(jobs->add(job));
        const auto registry = std::make_shared<JobHandlerRegistry>();
        // The handler is a member of the fixture and the registry wants a shared pointer, so the
        // deleter does nothing; a normal one would delete an object it does not own.
        const std::shared_ptr<JobHandler> recibos(&handler, [](JobHandler *) {});
        // Zero retries: the first failure is final, and the status can be read as failed right
        // after the ticks.
        registry->registerJob(JobKey::print_checkout, RegisteredJob{recibos, RetryPolicy{0, {}}, std::nullopt, false});
        const auto engine = std::make_shared<JobEngine>(jobs, registry, clock, clock);
        runTask(engine->tick());
        // A second tick would run the job again, and tell the cashier again, if the first had left
        // it in the queue.
        runTask(engine->tick());
        engine->stop();

        // Told as the job ends, through the event loop.
        EXPECT_TRUE(test::waitUntil([&] { return !told.isEmpty(); }, 10'000));
        // Gives a second notice the chance to arrive before the list is compared, since the wait
        // above stops at the first one.
        QCoreApplication::processEvents();
        EXPECT_EQ(told, QStringList{QStringLiteral("venda-b1: ") + caso.told});
        const auto status = c().selectFirst(QStringLiteral("SELECT status FROM jobs WHERE id = ?"), {job.id});
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->at(0).toText(), QStringLiteral("failed")) << "a receipt that printed nothing counts as printed";
        EXPECT_TRUE(network.links.isEmpty());
        // Unlike a printer that refuses, this case has no printer to send the receipt to later, so
        // the banner stays empty.
        EXPECT_TRUE(runTask(events->findPendingFailures()).empty()) << "nothing to reprint on";
    }
}

// The same sale is printed twice, and only the printer's imprimir_senha setting changes in
// between, so the 77 on the second ticket comes from that setting alone.
TEST_F(PrintCheckoutJobTest, theReceiptGoesToTheFinalizationPrinterWithTheSenhaOnlyWhereItIsPrinted) {
    finalizacao({"p-caixa", "Caixa", 9101});
    run();
    auto tickets = received();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0].first, 9101);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("X-BURGUER"))) << tickets[0].second.toStdString();
    EXPECT_FALSE(tickets[0].second.contains(QStringLiteral("77")));
    EXPECT_TRUE(everyLinkClosed());

    c().execute(QStringLiteral("UPDATE impressora_terminal_map SET imprimir_senha = 1"));
    // Drops the first ticket, so the count of one below belongs to the second run.
    network.links.clear();
    run();
    tickets = received();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("77")));
}

// A refused print fails with the printer's name as the whole message, and its link must be closed
// even though the print failed. A sale that does not exist fails with its own message, naming the
// id.
TEST_F(PrintCheckoutJobTest, anOffPrinterOrAMissingSaleFailsTheJobAndLeavesNoPrinterConnected) {
    finalizacao({"p-caixa", "Caixa", portaDesligada});
    EXPECT_EQ(test::vendaErrorMessage([&] { run(); }), QStringLiteral("Caixa"));
    EXPECT_TRUE(everyLinkClosed());
    EXPECT_EQ(test::vendaErrorMessage([&] { run("sumida"); }), QStringLiteral("Venda with ID sumida not found"));
}

// Every way a receipt job ends without printing leaves the receipt in the failed-print banner, once: a
// run a stop cut (left running by a process that died, taken up at the next start) and a run its
// printer refused. The cut one is never sent again, since the receipt may have come out before the stop.
TEST_F(PrintCheckoutJobTest, aReceiptJobCutByAStopOrRefusedEndsFailedWithItsReceiptOnceInTheBanner) {
    // The cut case uses the port that answers, so an empty printer there proves the receipt was
    // held back on purpose. The refused case uses the dead port and fails while sending.
    struct Case {
        const char *name;
        int porta;
        bool cutByAStop;
    };
    for (const Case &caso : {Case{"cut by a stop", 9101, true}, Case{"refused", portaDesligada, false}}) {
        SCOPED_TRACE(caso.name);
        c().execute(QStringLiteral("DELETE FROM preferencias_terminal"));
        c().execute(QStringLiteral("DELETE FROM impressora_terminal_map"));
        c().execute(QStringLiteral("DELETE FROM impressora"));
        c().execute(QStringLiteral("DELETE FROM impressao_recusada"));
        network.links.clear();
        finalizacao({"p-caixa", "Caixa", caso.porta});

        const auto jobs = std::make_shared<JobDbRepository>(db);
        const JobEntity job = PrintCheckoutJobFactory::createNow(QStringLiteral("venda-b1"), QStringLiteral("local"),
                                                                 false, clock);
        runTask(jobs->add(job));
        if (caso.cutByAStop) {
            // Plays the two halves of a stop: the job is marked running, as the process that died
            // left it, and is then taken up as the next start does.
            ASSERT_TRUE(runTask(jobs->tryMarkRunning(job.id)));
            (void)runTask(jobs->takeUpJobsLeftRunning({}));
        }
        // The engine as the start leaves it, with the receipt's handler as registered: no retry.
        const auto registry = std::make_shared<JobHandlerRegistry>();
        const std::shared_ptr<JobHandler> recibos(&handler, [](JobHandler *) {});
        registry->registerJob(JobKey::print_checkout, RegisteredJob{recibos, RetryPolicy{0, {}}, std::nullopt, false});
        const auto engine = std::make_shared<JobEngine>(jobs, registry, clock, clock);
        // One tick is enough for both cases, as neither may be tried again.
        runTask(engine->tick());
        engine->stop();

        const auto status = c().selectFirst(QStringLiteral("SELECT status FROM jobs WHERE id = ?"), {job.id});
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->at(0).toText(), QStringLiteral("failed"));
        EXPECT_TRUE(received().isEmpty()) << "nothing reached the printer";
        const std::vector<FalhaImpressaoPendente> banner = runTask(events->findPendingFailures());
        ASSERT_EQ(banner.size(), 1u);
        EXPECT_EQ(banner[0].tipo, TipoImpressao::comprovante);
        EXPECT_EQ(banner[0].impressoraNome, QStringLiteral("Caixa"));
        // The kept row refers to the sale by id and holds the printer's bytes as Base64, so they
        // are decoded back to text before the product name is searched.
        const auto kept = c().selectFirst(QStringLiteral("SELECT referencia, conteudo FROM impressao_recusada"));
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->at(0).toText(), QStringLiteral("venda-b1"));
        EXPECT_TRUE(test::decodeEscPos(QByteArray::fromBase64(kept->at(1).toText().toLatin1()))
                        .contains(QStringLiteral("X-BURGUER")))
            << "the receipt the printer would have had is kept whole";
        // The other tables are emptied at the top of the loop; the job goes here, so the next
        // case's engine finds only its own.
        c().execute(QStringLiteral("DELETE FROM jobs"));
    }
}

// Here the printer is passed in by the caller instead of read from the preferences. An inactive
// one is refused by name before any link opens, and only the explicit Inactive::print lets the
// same call through.
TEST_F(PrintCheckoutJobTest, aPickedPrinterSwitchedOffHereIsRefusedUnlessItIsTheTestPrint) {
    putPrinter({"p-balcao", "Balcão", 9101, false});
    const ImpressoraEntity impressora = runTask(configuracoes->getImpressoraByIdentifier(QStringLiteral("p-balcao")));
    const auto venda = runTask(repo->getVendaById(QStringLiteral("venda-b1")));
    ASSERT_TRUE(venda);
    // Follows the row to the domain sale and then to the printing data, because the facade takes
    // data that is ready to print and loads no sale itself.
    const CheckoutPrintingEntity data = CheckoutPrintingEntity::fromVenda(*VendaDomainMapper::fromRow(*venda));

    EXPECT_EQ(test::vendaErrorMessage([&] { runTask(facade->handle(data, impressora)); }),
              QStringLiteral("A impressora Balcão está desativada neste terminal."));
    EXPECT_TRUE(network.links.isEmpty());
    runTask(facade->handle(data, impressora, {}, CheckoutPrintFacade::Inactive::print));
    EXPECT_EQ(received().size(), 1);
    EXPECT_TRUE(everyLinkClosed());
}

// The use case loads the sale by id and prints on the printer it is given, so no finalization
// printer is set up. An unknown id fails with a message of its own, in Portuguese, unlike the one
// from the job.
TEST_F(PrintCheckoutJobTest, theStatementIsAReprintAndNamesAMissingSale) {
    putPrinter({"p-balcao", "Balcao", 9101});
    const ImpressoraEntity impressora = runTask(configuracoes->getImpressoraByIdentifier(QStringLiteral("p-balcao")));
    PrintExtratoUseCase extrato(repo, facade);
    runTask(extrato.execute(false, impressora, QStringLiteral("venda-b1")));
    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_FALSE(tickets[0].second.contains(QStringLiteral("CONTINGENCIA"))) << "no note, nothing queued";
    EXPECT_EQ(test::vendaErrorMessage([&] { runTask(extrato.execute(false, impressora, QStringLiteral("sumida"))); }),
              QStringLiteral("Venda não encontrada com id sumida"));
    EXPECT_TRUE(everyLinkClosed());
}

// The printer's own settings decide what the sample is: p-fichas gets tokens with the sample senha
// 123, and p-inativa gets the sample receipt without a senha. Being inactive does not stop a test
// print.
TEST_F(PrintCheckoutJobTest, theTestPrintSendsTokensWithTheSampleSenhaOrTheSampleReceiptEvenWhenInactive) {
    // The app state is shared by the whole process, so it is reset before loading this fixture's
    // settings and again after printing, to keep them out of later tests.
    TovraAppState::markNotLoaded();
    runTask(TovraAppState::init(configuracoes, std::make_shared<test::EmpresaComLogo>(), test::windows));
    putPrinter({"p-fichas", "Fichas", 9101, true, true, true});
    putPrinter({"p-inativa", "Inativa", 9102, false});
    PrintPrinterTestUseCase teste(PrintMockGenerator(clock), facade,
                                  std::make_shared<FichaPrintService>(TipoVenda::balcao,
                                                                      std::make_shared<test::EmpresaComLogo>(), clock));
    runTask(teste.execute(runTask(configuracoes->getImpressoraByIdentifier(QStringLiteral("p-fichas")))));
    runTask(teste.execute(runTask(configuracoes->getImpressoraByIdentifier(QStringLiteral("p-inativa")))));
    TovraAppState::markNotLoaded();
    const auto tickets = received();
    // One entry for each printer, in the order of the two calls.
    ASSERT_EQ(tickets.size(), 2);
    EXPECT_EQ(tickets[0].first, 9101);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("Ficha 1 de"))) << tickets[0].second.toStdString();
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("123")));
    EXPECT_EQ(tickets[1].first, 9102);
    EXPECT_FALSE(tickets[1].second.contains(QStringLiteral("SENHA"))) << tickets[1].second.toStdString();
    EXPECT_TRUE(everyLinkClosed());
}

} // namespace
} // namespace pdv::print_jobs_test
