#include "job_test_support.h"

#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"
#include "core/job/engine_initializer.h"
#include "core/job/handlers/cleanup_jobs_handler.h"

namespace pdv {
namespace {

using namespace test;

// Counts starts and stops, to show that each start of the engine keeps exactly one reactor.
class CountingReactor final : public JobDependencyReactor {
public:
    explicit CountingReactor(int &running) : m_running(running) {}
    void start() override { ++m_running; }
    void stop() override { --m_running; }

private:
    int &m_running;
};

// The start-up over a real table, with scripted handlers in place of the other modules' work.
class EngineInitializerTest : public JobDbFixture {
protected:
    EngineInitializerTest()
        : handler(std::make_shared<ScriptedHandler>(time)),
          initializer(time, time, std::make_shared<FixedDatabaseSource>(db),
                      [this](std::shared_ptr<JobRepository> repository) { return table(std::move(repository)); },
                      [this](std::shared_ptr<JobEngine>, std::shared_ptr<JobRepository>) {
                          return std::make_shared<CountingReactor>(reactors);
                      }) {}

    std::vector<ToRegisterJob> table(std::shared_ptr<JobRepository> repository) {
        std::vector<ToRegisterJob> rows = EngineInitializer::defaultHandlers(repository, time);
        for (ToRegisterJob &row : rows) {
            if (row.key != JobKey::clean_up_jobs) row.handler = handler;
        }
        return rows;
    }
    void start() {
        runTask(initializer.init(db));
        drainEvents();
    }

    std::shared_ptr<ScriptedHandler> handler;
    int reactors = 0;
    EngineInitializer initializer;
};

TEST_F(EngineInitializerTest, theFirstStartMakesTheFourRecurringJobsAndRunsThem) {
    start();
    EXPECT_TRUE(initializer.started());
    EXPECT_NO_THROW((void)TovraAppServices::jobEngine());
    EXPECT_EQ(count(), 4);
    const std::vector<std::pair<const char *, int>> recurring{
        {"clean_up_jobs", 24 * 3600}, {"cleanup_printing_jobs", 3600}, {"terminal_checkin", 3600},
        {"terminal_login", 3 * 3600}};
    for (const auto &[id, interval] : recurring) {
        const StoredJob s = *stored(QString::fromLatin1(id));
        EXPECT_EQ(s.priority, 1) << id;
        EXPECT_EQ(s.status, QStringLiteral("pending")) << id;
        EXPECT_EQ(s.scheduledAt, at(interval)) << id;
    }
    EXPECT_EQ(handler->calls.size(), 3u);
}

TEST_F(EngineInitializerTest, aRecurringRowAlreadyStoredIsKeptAsItIs) {
    JobEntity checkin = job(QStringLiteral("terminal_checkin"), JobKey::terminal_checkin, at(40 * 60));
    add(checkin);
    start();
    EXPECT_EQ(stored(QStringLiteral("terminal_checkin"))->scheduledAt, at(40 * 60));
    EXPECT_EQ(stored(QStringLiteral("terminal_checkin"))->priority, 2);
}

// A job stored as running when the engine starts was cut short by a process that is gone, however
// recently it was taken: it runs again, and the cut run counts as an attempt.
TEST_F(EngineInitializerTest, startTakesUpJobsLeftRunningByAGoneProcessCountingTheCutRun) {
    for (const auto &[id, minutesAgo] : {std::pair{"velho", 31}, std::pair{"recente", 1}}) {
        add(job(QString::fromLatin1(id), JobKey::print_order, at(-3600)));
        time.setNow(at(-60 * minutesAgo));
        ASSERT_TRUE(runTask(repo->tryMarkRunning(QString::fromLatin1(id))));
    }
    time.setNow(at(0));
    start();
    EXPECT_EQ(stored(QStringLiteral("velho"))->status, QStringLiteral("completed"));
    EXPECT_EQ(stored(QStringLiteral("recente"))->status, QStringLiteral("completed"));
    EXPECT_EQ(stored(QStringLiteral("recente"))->attempts, 1);
    EXPECT_EQ(std::count(handler->attemptsSeen.begin(), handler->attemptsSeen.end(), 1), 2)
        << "each taken-up job ran once, with its cut run counted";
}

// A receipt is printed at most once per job: one left running may have come out before the process died,
// so it goes back to its handler marked as cut (the handler prints nothing and keeps the receipt for the
// failed-print banner), while a kitchen job beside it runs again as it was.
TEST_F(EngineInitializerTest, aReceiptLeftRunningByAGoneProcessGoesBackToItsHandlerMarkedAsCut) {
    add(job(QStringLiteral("recibo"), JobKey::print_checkout, at(-60), JobPriority::normal, QStringLiteral("v1")));
    add(job(QStringLiteral("pedido"), JobKey::print_order, at(-60), JobPriority::high, QStringLiteral("v1")));
    for (const char *id : {"recibo", "pedido"}) ASSERT_TRUE(runTask(repo->tryMarkRunning(QString::fromLatin1(id))));
    start();
    QStringList payloads;
    for (const auto &row : runTask(db->select(QStringLiteral(
             "SELECT id, attempts, json_extract(payload, '$.vendaId'), json_extract(payload, '$.interrompida') "
             "FROM jobs WHERE id IN ('recibo', 'pedido') ORDER BY id")))) {
        payloads << row.at(0).toText() + u' ' + row.at(1).toText() + u' ' + row.at(2).toText() + u' ' + row.at(3).toText();
    }
    EXPECT_EQ(payloads, (QStringList{QStringLiteral("pedido 1 v1 "), QStringLiteral("recibo 1 v1 true")}));
    EXPECT_EQ(handler->calls.size(), 5u) << "both taken-up jobs and the three due recurring jobs ran";
}

// Sales as an older version's finish, cut between storing the sale and queueing its jobs, can leave them.
// The start asks for the notes each still owes and prints nothing: a kitchen order of a sale finished
// before the start would reach printers it never had, for an order long served.
TEST_F(EngineInitializerTest, startAsksForTheNotesAFinishCutShortStillOwesAndPrintsNothing) {
    exec(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, compartilhar_mesas, fiscal_ativo, "
                        "senha_numero_min, senha_numero_max, senha_proximo_numero) VALUES ('pref', 't1', 'e1', 0, 1, 1, "
                        "99, 1)"));
    const QString naFila = QStringLiteral(R"({"status":"PENDING","reason":"INQUEUE"})");
    const QString paraNfe = QStringLiteral(R"({"status":"IGNORED","reason":"ENVIOUPARANFE"})");
    struct Venda {
        const char *id;
        const char *tipo;
        const char *terminal;
        const char *finalizada;   // 12:00 here is 15:00 UTC
        bool cancelada;
        QString feedback;         // empty: none
        std::vector<JobKey> tarefas;
        bool resumo;
    };
    const std::vector<Venda> vendas{
        {"balcao-cortada", "balcao", "t1", "2026-03-10T14:00:00.000Z", false, naFila, {}, false},
        {"mesa-nfe-cortada", "mesa", "t1", "2026-03-10T14:00:00.000Z", false, paraNfe, {}, false},
        {"mesa-antes-do-fiscal", "mesa", "t1", "2026-03-10T14:30:00.000Z", false, {}, {}, false},
        {"balcao-inteira", "balcao", "t1", "2026-03-10T14:00:00.000Z", false, naFila,
         {JobKey::print_order, JobKey::emitir_nota_from_venda}, false},
        {"balcao-com-nota", "balcao", "t1", "2026-03-10T14:00:00.000Z", false, naFila, {JobKey::print_order}, true},
        {"balcao-de-anteontem", "balcao", "t1", "2026-03-08T15:00:00.000Z", false, naFila, {}, false},
        {"balcao-de-outro-terminal", "balcao", "t2", "2026-03-10T14:00:00.000Z", false, naFila, {}, false},
        {"balcao-cancelada", "balcao", "t1", "2026-03-10T14:00:00.000Z", true, naFila, {}, false},
    };
    for (const Venda &v : vendas) {
        const QString id = QString::fromLatin1(v.id);
        exec(QStringLiteral("INSERT INTO venda (id, tipo_venda, terminal_id, data_finalizacao, data_cancelamento, "
                            "feedback_emissao_fiscal, numero_venda, codigo_venda, venda_compartilhada, empresa_id, "
                            "valor_final, total_desconto, total_acrescimo, data_criacao, data_ultima_modificacao, "
                            "data_ultimo_produto_lancado, ultimo_responsavel_id, aberto_por_id) VALUES (?, ?, ?, ?, ?, ?, "
                            "1, 'COD', 0, 'e1', 10, 0, 0, '2026-03-08T12:00:00.000Z', '2026-03-08T12:00:00.000Z', "
                            "'2026-03-08T12:00:00.000Z', 'u1', 'u1')"),
             {id, QString::fromLatin1(v.tipo), QString::fromLatin1(v.terminal), QString::fromLatin1(v.finalizada),
              v.cancelada ? sql::SqlValue(QString::fromLatin1(v.finalizada)) : sql::SqlValue(),
              v.feedback.isEmpty() ? sql::SqlValue() : sql::SqlValue(v.feedback)});
        exec(QStringLiteral("INSERT INTO produto_lancado (id, venda_id, removido, quantidade, valor_unitario, valor_final, "
                            "empresa_id, terminal_id, incidiu_taxa, data_lancamento, produto_id, nome_produto, "
                            "lancado_por_id) VALUES (?, ?, 0, 1, 10, 10, 'e1', 't1', 0, '2026-03-08T12:00:00.000Z', "
                            "'p1', 'Suco', 'u1')"),
             {id + QStringLiteral("-l1"), id});
        int n = 0;
        for (const JobKey key : v.tarefas) {
            JobEntity feito = job(id + QStringLiteral("-job") + QString::number(n++), key, at(-3600),
                                  JobPriority::normal, id);
            feito.status = JobStatus::completed;
            add(feito);
        }
        if (v.resumo) {
            exec(QStringLiteral("INSERT INTO resumo_fiscal (id, venda_pos_id, status, tipo_doc, modelo, empresa_id, "
                                "data_criacao, data_ultima_modificacao) VALUES (?, ?, 'EMITIDA', 'NFCE', 65, 'e1', "
                                "'2026-03-10T14:00:00.000Z', '2026-03-10T14:00:00.000Z')"),
                 {id + QStringLiteral("-nf"), id});
        }
    }
    start();

    QStringList novas;
    for (const auto &row : runTask(db->select(QStringLiteral(
             "SELECT \"key\", json_extract(payload, '$.vendaId') FROM jobs WHERE json_extract(payload, '$.vendaId') "
             "IS NOT NULL AND id NOT LIKE '%-job%' ORDER BY rowid")))) {
        novas << row.at(0).toText() + u' ' + row.at(1).toText();
    }
    EXPECT_EQ(novas, (QStringList{"emitir_nota_from_venda balcao-cortada",
                                  "solicita_emissao_fiscal_venda mesa-nfe-cortada"}));

    // Cut before its fiscal step, which note was chosen is unknown: nothing is asked, the sale shows the
    // failure for the operator to issue its note.
    const auto feedbacks = runTask(db->select(QStringLiteral(
        "SELECT id, json_extract(feedback_emissao_fiscal, '$.status') FROM venda ORDER BY id")));
    for (const auto &row : feedbacks) {
        const QString id = row.at(0).toText();
        if (id == QStringLiteral("mesa-antes-do-fiscal")) {
            EXPECT_EQ(row.at(1).toText(), QStringLiteral("FAILED"));
        } else {
            EXPECT_NE(row.at(1).toText(), QStringLiteral("FAILED")) << id.toStdString();
        }
    }
}

// Kitchen events as stored data can hold them, the start being at 12:00. Only the event a save stored
// without its job, an hour ago, gets one, of the high priority that runs it before the recurring jobs the
// start itself queues. Every other event prints nothing: one whose job ran (the lines it left without a
// printer are no orders for the printers the products got since), one already printed, one whose lines
// had no printer at their save, one of a sale finished before the start, one too old for its job to be
// known, and one whose job works its sale's order out as it runs.
TEST_F(EngineInitializerTest, startGivesAJobOnlyToTheKitchenEventASaveStoredWithoutOne) {
    exec(QStringLiteral("INSERT INTO venda (id, tipo_venda, terminal_id, data_finalizacao, numero_venda, codigo_venda, "
                        "venda_compartilhada, empresa_id, valor_final, total_desconto, total_acrescimo, data_criacao, "
                        "data_ultima_modificacao, data_ultimo_produto_lancado, ultimo_responsavel_id, aberto_por_id) "
                        "VALUES ('v-paga', 'balcao', 't1', '2026-03-10T14:41:00.000Z', 1, 'QLLGPXVF', 0, 'e1', 10, 0, "
                        "0, '2026-03-10T14:40:00.000Z', '2026-03-10T14:40:00.000Z', '2026-03-10T14:40:00.000Z', 'u1', "
                        "'u1')"));
    enum class Tarefa { nenhuma, doEvento, concluidaDoEvento, daVenda };
    struct Evento {
        const char *id;
        const char *venda;
        int salvoHa;              // seconds before the start
        const char *impressora;   // null: no printer
        std::optional<bool> sucesso;
        Tarefa tarefa;
    };
    const Evento eventos[] = {
        {"ev-orfao", "v1", 3600, nullptr, std::nullopt, Tarefa::nenhuma},
        {"ev-na-fila", "v1", 600, nullptr, std::nullopt, Tarefa::doEvento},
        {"ev-ja-despachado", "v1", 1200, nullptr, std::nullopt, Tarefa::concluidaDoEvento},
        {"ev-impresso", "v1", 1800, "p1", true, Tarefa::nenhuma},
        {"ev-sem-impressora", "v1", 1500, nullptr, false, Tarefa::nenhuma},
        {"ev-venda-paga", "v-paga", 1140, nullptr, std::nullopt, Tarefa::nenhuma},
        {"ev-de-ontem", "v1", 25 * 3600, nullptr, std::nullopt, Tarefa::nenhuma},
        {"ev-da-venda", "v2", 900, nullptr, std::nullopt, Tarefa::daVenda},
    };
    for (const Evento &e : eventos) {
        const QString id = QString::fromLatin1(e.id);
        exec(QStringLiteral("INSERT INTO order_printing_job (id, venda_id, codigo_venda, tipo_venda, "
                            "nome_usuario_responsavel, data_impressao) VALUES (?, ?, 'MESA0001', 'mesa', 'Ana', ?)"),
             {id, QString::fromLatin1(e.venda), at(-e.salvoHa).toSecsSinceEpoch()});
        exec(QStringLiteral("INSERT INTO produto_printing (id, produto_lancado_id, produto_id, nome, quantidade, "
                            "order_printing_job_id, impressora_id, success) VALUES (?, 'pl-1', 'prod-1', 'Suco', 1, ?, "
                            "?, ?)"),
             {id + QStringLiteral("_pl-1"), id,
              e.impressora ? sql::SqlValue(QString::fromLatin1(e.impressora)) : sql::SqlValue(),
              e.sucesso ? sql::SqlValue(qint64(*e.sucesso)) : sql::SqlValue()});
        if (e.tarefa == Tarefa::nenhuma) continue;
        Json payload = Json::object();
        payload["vendaId"] = e.venda;
        if (e.tarefa != Tarefa::daVenda) payload["printingJobId"] = e.id;
        JobEntity j = job(QStringLiteral("job-") + id, JobKey::print_order, at(3600));
        j.payload = sql::JsonMap(payload);
        if (e.tarefa == Tarefa::concluidaDoEvento) {
            j.scheduledAt = at(-1200);
            j.status = JobStatus::completed;
        }
        add(j);
    }
    start();

    const auto rows = runTask(db->select(QStringLiteral(
        "SELECT json_extract(payload, '$.printingJobId'), json_extract(payload, '$.orderData.id'), priority FROM jobs "
        "WHERE \"key\" = 'print_order' AND id NOT LIKE 'job-%' ORDER BY rowid")));
    QStringList levados;
    for (const auto &row : rows) levados << row.at(0).toText();
    EXPECT_EQ(levados, QStringList{"ev-orfao"});
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].at(1).toText(), QStringLiteral("ev-orfao")) << "the job carries the event it prints";
    EXPECT_EQ(rows[0].at(2).toInt(), jobPriorityWeight(JobPriority::high));
    const auto orfao = runTask(db->select(QStringLiteral(
        "SELECT status FROM jobs WHERE json_extract(payload, '$.printingJobId') = 'ev-orfao'")));
    ASSERT_EQ(orfao.size(), 1U);
    EXPECT_EQ(orfao[0].at(0).toText(), QStringLiteral("completed"));
}

TEST_F(EngineInitializerTest, closingAndReopeningLeavesOneTimerOneListenerAndOneReactor) {
    start();
    const JobEngine *first = &TovraAppServices::jobEngine();
    initializer.shutdown();
    EXPECT_FALSE(initializer.started());
    EXPECT_EQ(reactors, 0);
    EXPECT_EQ(time.pendingTimers(), 0u);
    start();
    EXPECT_NE(&TovraAppServices::jobEngine(), first);
    EXPECT_EQ(reactors, 1);
    // The fallback timer and the engine's timer to the next recurring run.
    EXPECT_EQ(time.pendingTimers(), 2u);

    // A job stored behind the engine's back is taken by the 60 s fallback tick.
    add(job(QStringLiteral("direto"), JobKey::print_order, at(30)));
    handler->calls.clear();
    time.advance(59s);
    drainEvents();
    EXPECT_TRUE(handler->calls.empty());
    time.advance(1s);
    drainEvents();
    EXPECT_EQ(handler->calls, (std::vector<QDateTime>{at(60)}));

    // One connectivity listener: one wake-up per return of the network.
    add(job(QStringLiteral("rede"), JobKey::delete_remote_mesa, at(0)));
    runTask(repo->markWaitingNetwork(QStringLiteral("rede")));
    handler->calls.clear();
    connectivity->stable.setValue(false);
    connectivity->stable.setValue(true);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("rede"))->status, QStringLiteral("completed"));
}

TEST_F(EngineInitializerTest, whileOfflineTheNetworkJobsParkAndRunWhenTheStableStateTurnsOnline) {
    connectivity->stable.setValue(false);
    start();
    EXPECT_EQ(stored(QStringLiteral("terminal_checkin"))->status, QStringLiteral("waiting_network"));
    EXPECT_EQ(stored(QStringLiteral("terminal_login"))->status, QStringLiteral("waiting_network"));
    EXPECT_EQ(handler->calls.size(), 1u); // only cleanup_printing_jobs ran
    connectivity->stable.setValue(true);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 3u);
    EXPECT_EQ(stored(QStringLiteral("terminal_login"))->scheduledAt, at(3 * 3600));
}

TEST_F(EngineInitializerTest, afterShutdownNothingOfTheOldEngineRuns) {
    start();
    initializer.shutdown();
    handler->calls.clear();
    connectivity->stable.setValue(false);
    connectivity->stable.setValue(true);
    time.advance(std::chrono::hours(4));
    drainEvents();
    EXPECT_TRUE(handler->calls.empty());
}

TEST_F(EngineInitializerTest, noDatabaseServiceMeansNoEngine) {
    EngineInitializer orphan(time, time, std::make_shared<FixedDatabaseSource>(nullptr),
                             [this](std::shared_ptr<JobRepository> r) { return table(std::move(r)); });
    const LogCapture log;
    runTask(orphan.init(db));
    EXPECT_FALSE(orphan.started());
    EXPECT_EQ(count(), 0);
    EXPECT_THROW((void)TovraAppServices::jobEngine(), StateError);
}

TEST_F(EngineInitializerTest, theCleanUpDeletesFinishedRowsOlderThanADay) {
    const auto finished = [&](const char *id, const char *status, QDateTime when) {
        add(job(QString::fromLatin1(id), JobKey::print_order, at(-3 * 86400)));
        exec(QStringLiteral("UPDATE jobs SET status = ?, finished_at = ? WHERE id = ?"),
             {QString::fromLatin1(status), when.toSecsSinceEpoch(), QString::fromLatin1(id)});
    };
    finished("ontem-1159", "completed", at(-86400 - 60));
    finished("ontem-1201", "completed", at(-86400 + 60));
    finished("expirado", "expired", at(-2 * 86400));
    finished("falho-recente", "failed", at(-3600));
    CleanupJobsHandler cleanup(repo, time);
    runTask(cleanup.call(JobEntity{}));
    EXPECT_FALSE(stored(QStringLiteral("ontem-1159")).has_value());
    EXPECT_TRUE(stored(QStringLiteral("ontem-1201")).has_value());
    EXPECT_FALSE(stored(QStringLiteral("expirado")).has_value());
    EXPECT_TRUE(stored(QStringLiteral("falho-recente")).has_value());
}

// Gives the synced sale ids the test pushes.
class FakeSyncedVendas final : public SyncedVendaIdsSource {
public:
    StreamController<QSet<QString>> synced{Delivery::Sync};
    std::vector<QSet<QString>> watched;
    Stream<QSet<QString>> watchSyncedVendaIdsByIds(QSet<QString> ids) override {
        watched.push_back(ids);
        return synced.stream();
    }
};

TEST_F(EngineInitializerTest, theReactorWakesAnEmissionOneHundredMillisecondsAfterItsSaleIsSynced) {
    auto vendas = std::make_shared<FakeSyncedVendas>();
    EngineInitializer withReactor(
        time, time, std::make_shared<FixedDatabaseSource>(db),
        [this](std::shared_ptr<JobRepository> r) { return table(std::move(r)); },
        [this, vendas](std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository) {
            return std::make_shared<EmitirNotaDependencyReactor>(engine, repository, vendas, time, time);
        });
    handler->ready = false;
    runTask(withReactor.init(db));
    runTask(TovraAppServices::jobEngine().enqueue(
        job(QStringLiteral("nota"), JobKey::emitir_nota_from_venda, at(0), JobPriority::normal, QStringLiteral("v1"))));
    drainEvents();
    EXPECT_EQ(stored(QStringLiteral("nota"))->status, QStringLiteral("waiting_dependency"));
    ASSERT_FALSE(vendas->watched.empty());
    EXPECT_EQ(vendas->watched.back(), QSet<QString>({QStringLiteral("v1")}));

    handler->ready = true;
    handler->calls.clear();
    vendas->synced.add({QStringLiteral("v1")});
    time.advance(99ms);
    drainEvents();
    EXPECT_EQ(stored(QStringLiteral("nota"))->status, QStringLiteral("waiting_dependency"));
    time.advance(1ms);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("nota"))->status, QStringLiteral("completed"));

    // Stopped: a sync that arrives afterwards wakes nothing.
    withReactor.shutdown();
    vendas->synced.add({QStringLiteral("v1")});
    time.advance(1s);
    drainEvents();
    EXPECT_EQ(handler->calls.size(), 1u);
}

} // namespace
} // namespace pdv
