// The fiscal step of a sale's closing over a real database: the stored preferences decide, the feedback
// lands in the sale row and the job in the jobs table.
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/shared/cache/tovra_app_services.h"
#include "shared/helpers/json.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;
using test::vendaErrorMessage;

// What the preferences table holds when the sale is processed. semPreferencias leaves it without a
// row for the terminal, and the table of cases expects that to behave exactly like desligado.
enum class Modo { semPreferencias, desligado, ligado };

class FiscalProcessorTest : public test::VendaDbFixture {
protected:
    // The members below are built before this body runs, so the sale made there can be stored
    // here. Processing then updates an existing row, as it does at a real closing.
    FiscalProcessorTest() {
        // Fixes every timestamp in the expected feedback: 14:05:09 and 120 ms local time is
        // written as 2025-03-01T14:05:09.120, with no zone suffix.
        clock.setNow(QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::LocalTime));
        // Stopped, the published engine stores what is enqueued and runs nothing: the test reads the rows.
        engine = std::make_shared<JobEngine>(std::make_shared<JobDbRepository>(db),
                                             std::make_shared<JobHandlerRegistry>(), clock, clock);
        engine->stop();
        // The processor is given no engine when it is built. It finds the published one at the
        // moment it enqueues, so this must come before any call of process.
        TovraAppServices::setJobEngine(engine);
        (void)runTask(repo->saveVenda("e1", 7, "t1", venda));
    }
    // The published engine outlives the fixture unless it is withdrawn, and a later test would
    // then enqueue into this test's database.
    ~FiscalProcessorTest() override { TovraAppServices::setJobEngine(nullptr); }

    // Call it before process, since the preferences are read while the sale is processed.
    void modo(Modo m) {
        if (m == Modo::semPreferencias) return;
        // Terminal t1 and empresa e1 are the ones the constructor saved the sale under. With
        // another pair this row would not describe the sale's terminal.
        c().execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, compartilhar_mesas, "
                                   "fiscal_ativo, senha_numero_min, senha_numero_max, senha_proximo_numero) "
                                   "VALUES ('pref-1', 't1', 'e1', 1, ?, 1, 1000, 1)"),
                    {m == Modo::ligado});
    }
    // Runs the coroutine to its end and lets its exceptions through, which the failure tests rely
    // on.
    void process(FiscalPayload payload) { runTask(processor.process(venda, std::move(payload))); }

    // Reads the column from the database, not from the sale object in memory. NULL becomes
    // nullopt, so a feedback never written stays distinct from an empty text.
    [[nodiscard]] std::optional<QString> feedbackStored() {
        const sql::SqlValue v = vendaRow(QStringLiteral("venda-b1")).at("feedback_emissao_fiscal");
        if (v.isNull()) return std::nullopt;
        return v.toText();
    }
    /// "key payload" of every stored job.
    [[nodiscard]] QStringList jobs() {
        // Ordered by key, so a comparison does not depend on the order in which jobs were stored.
        QStringList out;
        for (const sql::SqlRow &row : c().select(QStringLiteral("SELECT key, payload FROM jobs ORDER BY key"))) {
            out << row.at(0).toText() + u' ' + row.at(1).toText();
        }
        return out;
    }

    std::shared_ptr<JobEngine> engine;
    // No id is passed, so the sale takes the helper's default, venda-b1, under which the tests
    // read its row.
    VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 7));
    FiscalProcessor processor{std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1")), repo, clock};
};

// The smallest payload an NFe accepts: a client with an id and a name. The id cli-9 is what must
// later appear in the sale's client_id.
FiscalPayload comCliente() {
    ClienteEntity cliente;
    cliente.id = QStringLiteral("cli-9");
    cliente.nome = QStringLiteral("Joana");
    return FiscalPayload{FiscalOption::enviarNfe, EnviarNfePayload{cliente}};
}

struct ModoCase {
    const char *nome;
    Modo modo;
    FiscalOption option;
    // Compared as raw text, so a change in key order, spacing or accents fails the test even if
    // the JSON means the same.
    const char *feedback;   // the stored column, byte for byte
    const char *job;        // "key payload", or empty for none
    // True only for an NFe with fiscal on. With fiscal off the chosen client is dropped, although
    // the payload carries one.
    bool clienteGravado;
};

const char *const kDesabilitado =
    R"({"status":"IGNORED","reason":"TERMINALFISCALDISABLED","message":"Fiscal desabilitado para o terminal",)"
    R"("timestamp":"2025-03-01T14:05:09.120","metadata":null})";
const char *const kNaFila =
    R"({"status":"PENDING","reason":"INQUEUE","message":"Nota está na fila para ser processada",)"
    R"("timestamp":"2025-03-01T14:05:09.120","metadata":null})";
// The status is IGNORED although a job is queued: no NFC-e will be issued from here, and the job
// only flags the sale for emission.
const char *const kParaNfe =
    R"({"status":"IGNORED","reason":"ENVIOUPARANFE","message":"Usuário selecionou para enviar para nfe",)"
    R"("timestamp":"2025-03-01T14:05:09.120","metadata":null})";
// Both imprimir and naoImprimir lead to this same job, so the print choice does not show in its
// payload.
const char *const kEmitir = R"(emitir_nota_from_venda {"vendaId":"venda-b1","modelo":65})";
const char *const kSolicitar = R"(solicita_emissao_fiscal_venda {"vendaId":"venda-b1"})";

class FiscalProcessorModos : public FiscalProcessorTest, public ::testing::WithParamInterface<ModoCase> {};

TEST_P(FiscalProcessorModos, storesTheFeedbackAndQueuesExactlyItsJob) {
    const ModoCase &k = GetParam();
    modo(k.modo);
    // An NFe without a client would be refused with an exception, so that option gets one and the
    // others carry no data.
    process(k.option == FiscalOption::enviarNfe ? comCliente() : FiscalPayload{k.option, std::nullopt});

    EXPECT_EQ(feedbackStored(), QString::fromUtf8(k.feedback));
    // An empty text in the table stands for no job at all, so it becomes an empty list and not a
    // list holding one empty string.
    const QStringList esperados = *k.job ? QStringList{QString::fromUtf8(k.job)} : QStringList{};
    EXPECT_EQ(jobs(), esperados);
    const sql::SqlValue cliente = vendaRow(QStringLiteral("venda-b1")).at("client_id");
    EXPECT_EQ(cliente.isNull() ? QString() : cliente.toText(), k.clienteGravado ? QStringLiteral("cli-9") : QString());
}

// Three preference states times three options give nine cases. The first six share one outcome;
// only with fiscal on does the option matter.
INSTANTIATE_TEST_SUITE_P(
    Fiscal, FiscalProcessorModos,
    ::testing::Values(
        ModoCase{"semLinhaNaoImprimir", Modo::semPreferencias, FiscalOption::naoImprimir, kDesabilitado, "", false},
        ModoCase{"semLinhaEnviarNfe", Modo::semPreferencias, FiscalOption::enviarNfe, kDesabilitado, "", false},
        ModoCase{"semLinhaImprimir", Modo::semPreferencias, FiscalOption::imprimir, kDesabilitado, "", false},
        ModoCase{"desligadoNaoImprimir", Modo::desligado, FiscalOption::naoImprimir, kDesabilitado, "", false},
        ModoCase{"desligadoEnviarNfe", Modo::desligado, FiscalOption::enviarNfe, kDesabilitado, "", false},
        ModoCase{"desligadoImprimir", Modo::desligado, FiscalOption::imprimir, kDesabilitado, "", false},
        ModoCase{"ligadoNaoImprimir", Modo::ligado, FiscalOption::naoImprimir, kNaFila, kEmitir, false},
        ModoCase{"ligadoEnviarNfe", Modo::ligado, FiscalOption::enviarNfe, kParaNfe, kSolicitar, true},
        ModoCase{"ligadoImprimir", Modo::ligado, FiscalOption::imprimir, kNaFila, kEmitir, false}),
    [](const ::testing::TestParamInfo<ModoCase> &info) { return std::string(info.param.nome); });

TEST_F(FiscalProcessorTest, anNfeWithoutAClientFailsBeforeWritingAnything) {
    modo(Modo::ligado);
    // The client can be missing in two ways: no NFe data at all, or NFe data whose client is
    // unset. Both must end in the same message.
    for (const FiscalPayload &payload :
         {FiscalPayload{FiscalOption::enviarNfe, std::nullopt}, FiscalPayload{FiscalOption::enviarNfe, EnviarNfePayload{}}}) {
        try {
            process(payload);
            // Records the failure without leaving the loop, so the second payload is still tried.
            ADD_FAILURE() << "nada lançado";
        } catch (const ValidationDomainError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cliente não vinculado na venda"));
        }
    }
    EXPECT_EQ(feedbackStored(), std::nullopt);
    EXPECT_TRUE(jobs().isEmpty());
}

// A sale must never show "in queue" without the job that will act on it.
TEST_F(FiscalProcessorTest, aFailedEnqueueLeavesAFailureFeedbackWithTheErrorAndRaises) {
    modo(Modo::ligado);
    // Withdraws the engine the constructor published, so the enqueue itself throws while the
    // database keeps working.
    TovraAppServices::setJobEngine(nullptr);
    for (const FiscalPayload &payload : {FiscalPayload{FiscalOption::imprimir, std::nullopt}, comCliente()}) {
        // The original error reaches the caller unchanged, and the same text is kept under
        // metadata.reason in the stored feedback.
        EXPECT_EQ(vendaErrorMessage([&] { process(payload); }), QStringLiteral("JobEngine is not initialized"));
        EXPECT_EQ(feedbackStored(),
                  QStringLiteral(R"({"status":"FAILED","reason":"FAILED","message":"Falha ao enviar nota para emissão",)"
                                 R"("timestamp":"2025-03-01T14:05:09.120","metadata":{"reason":"JobEngine is not initialized"}})"));
        EXPECT_TRUE(jobs().isEmpty());
    }
}

TEST_F(FiscalProcessorTest, aFailingPreferencesReadPassesThroughAndNothingIsWritten) {
    // Makes the read itself fail, which is not the same as finding no row: a missing row means
    // fiscal is off, a failed read must raise.
    c().execute(QStringLiteral("DROP TABLE preferencias_terminal"));
    // The helper returns this marker when nothing was thrown. Only the presence of an error is
    // checked, because its text comes from the database.
    EXPECT_NE(vendaErrorMessage([&] { process({FiscalOption::imprimir, std::nullopt}); }),
              QStringLiteral("<nada lançado>"));
    EXPECT_EQ(feedbackStored(), std::nullopt);
    EXPECT_TRUE(jobs().isEmpty());
}

TEST_F(FiscalProcessorTest, aFailingStorePassesThroughAndNoJobIsQueued) {
    modo(Modo::ligado);
    // A sale that was never stored: the update refuses it.
    const VendaPtr outra = ptr(balcao({}, 8, "venda-nunca-gravada"));
    // Fiscal is on and an engine is published, so the enqueue could succeed. That the jobs table
    // stays empty shows the feedback is stored before the job is queued.
    EXPECT_NE(vendaErrorMessage([&] { runTask(processor.process(outra, {FiscalOption::imprimir, std::nullopt})); }),
              QStringLiteral("<nada lançado>"));
    EXPECT_TRUE(jobs().isEmpty());
}

} // namespace
} // namespace pdv
