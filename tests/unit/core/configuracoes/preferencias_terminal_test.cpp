// The terminal preferences over a real database file: the order-number rules, the first and later saves,
// the closing printer, the registered-item counts and the login attempt log.
#include "core/auth/domain/entities/request_attempt_entity.h"
#include "core/auth/infra/repositories/request_attempts_db_repository.h"
#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/configuracoes/application/preferencias_terminal_use_cases.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"
#include "unit/core/registry_db_file.h"

#include <gtest/gtest.h>

namespace pdv::preferencias_test {
namespace {

using test::runTask;
using F = PreferenciasTerminalValidationField;

// One row of the validation table: the preferences already saved, the change asked for, and the
// refusal expected. A row without a field must pass, and its message is then not looked at.
struct SenhaCase {
    const char *name;
    PreferenciasTerminalEntity stored;
    UpdatePreferenciasTerminal update;
    std::optional<F> field;   // none: accepted
    const char *message;
};

PreferenciasTerminalEntity stored(qint64 min, qint64 max, qint64 next) {
    return PreferenciasTerminalEntity(CreatePreferenciasTerminal{
        .senhaNumeroMin = min, .senhaNumeroMax = max, .senhaProximoNumero = next});
}

// A nullopt leaves that number out of the change, so the check falls back to the saved one. In
// maxBelowStoredMin a new maximum of 49 is measured against the saved minimum of 50 and refused.
UpdatePreferenciasTerminal numbers(std::optional<qint64> min, std::optional<qint64> max, std::optional<qint64> next) {
    return UpdatePreferenciasTerminal{.senhaNumeroMin = min, .senhaNumeroMax = max, .senhaProximoNumero = next};
}

// Several cases break more than one rule to fix the order of the checks. With 20000, -1, -1 the
// maximum's sign is reported although the minimum is over the limit, so signs come before the
// limit of 10000. With 1, 10, 10001 the limit is reported and not the range, so the limit comes
// before the test of the next number against the range.
TEST(PreferenciasTerminalValidation, theFirstBrokenRuleWinsWithItsFieldAndText) {
    const std::vector<SenhaCase> cases = {
        {"negativesFirstMin", stored(1, 10, 1), numbers(-1, -1, -1), F::senhaNumeroMin,
         "O número mínimo da senha não pode ser negativo."},
        {"negativeMax", stored(1, 10, 1), numbers(20000, -1, -1), F::senhaNumeroMax,
         "O número máximo da senha não pode ser negativo."},
        {"negativeNext", stored(1, 10, 1), numbers(20000, 20000, -1), F::senhaProximoNumero,
         "O próximo número da senha não pode ser negativo."},
        {"minAbove10000", stored(1, 10, 1), numbers(10001, 10002, 10003), F::senhaNumeroMin,
         "O número mínimo da senha não pode ser maior que 10000."},
        {"maxAbove10000BeforeTheRange", stored(1, 10, 1), numbers(1, 10001, std::nullopt), F::senhaNumeroMax,
         "O número máximo da senha não pode ser maior que 10000."},
        {"nextAbove10000", stored(1, 10, 1), numbers(1, 10, 10001), F::senhaProximoNumero,
         "O próximo número da senha não pode ser maior que 10000."},
        {"maxBelowMin", stored(1, 10, 1), numbers(10, 9, std::nullopt), F::senhaNumeroMax,
         "O número máximo da senha não pode ser menor que o número mínimo."},
        {"maxBelowStoredMin", stored(50, 100, 60), numbers(std::nullopt, 49, std::nullopt), F::senhaNumeroMax,
         "O número máximo da senha não pode ser menor que o número mínimo."},
        {"nextBelowMin", stored(1, 10, 1), numbers(1, 10, 0), F::senhaProximoNumero,
         "O próximo número da senha deve estar entre o número mínimo e o máximo."},
        {"nextAboveStoredMax", stored(1, 10, 1), numbers(std::nullopt, std::nullopt, 11), F::senhaProximoNumero,
         "O próximo número da senha deve estar entre o número mínimo e o máximo."},
        {"boundsAreInclusive", stored(1, 10, 1), numbers(0, 10000, 10000), std::nullopt, ""},
        {"oneNumberRange", stored(1, 10, 1), numbers(5, 5, 5), std::nullopt, ""},
        // The stored next number is not held to a new range that leaves it out.
        {"storedNextOutsideNewRange", stored(1, 1000, 900), numbers(1, 10, std::nullopt), std::nullopt, ""},
    };
    for (const SenhaCase &k : cases) {
        SCOPED_TRACE(k.name);
        try {
            validateSenhaPreferences(k.stored, k.update);
            // Reached when validation returned normally, so a case that names a field fails here
            // for not being refused.
            EXPECT_FALSE(k.field) << "accepted";
        } catch (const PreferenciasTerminalValidationError &e) {
            // This has to be an ASSERT: it leaves the test before the next line reads an empty
            // optional, at the price of not running the cases after it.
            ASSERT_TRUE(k.field) << e.message().toStdString();
            EXPECT_EQ(e.field(), *k.field);
            EXPECT_EQ(e.message(), QString::fromUtf8(k.message));
        }
    }
    EXPECT_EQ(toString(F::senhaNumeroMax), QStringLiteral("PreferenciasTerminalValidationField.senhaNumeroMax"));
}

TEST(PreferenciasTerminalEntity, defaultsStartTheNextNumberAtTheMinimumAndCopyWithAlwaysReplacesThePrinter) {
    const PreferenciasTerminalEntity padrao(CreatePreferenciasTerminal{});
    EXPECT_EQ(padrao, PreferenciasTerminalEntity{});
    EXPECT_TRUE(padrao.compartilharMesas);
    EXPECT_FALSE(padrao.fiscalAtivo || padrao.leitorHabilitado || padrao.impressoraFinalizacao);
    EXPECT_EQ(padrao.senhaNumeroMax, 1000);
    // Without a next number the entity starts it at the minimum it was given, here 40.
    EXPECT_EQ(PreferenciasTerminalEntity(CreatePreferenciasTerminal{.senhaNumeroMin = 40}).senhaProximoNumero, 40);

    PreferenciasTerminalEntity comImpressora = stored(5, 9, 7);
    comImpressora.impressoraFinalizacao = EntityRef<ImpressoraEntity>{std::nullopt, QStringLiteral("p1")};
    comImpressora.fiscalAtivo = true;
    // Only the maximum is given, so 5, 9, 7 becomes 5, 20, 7. The printer does not follow that
    // pattern: leaving it out of the update clears it, so a caller that wants to keep p1 must pass
    // it again.
    const PreferenciasTerminalEntity copia = comImpressora.copyWith(numbers(std::nullopt, 20, std::nullopt));
    EXPECT_FALSE(copia.impressoraFinalizacao);
    EXPECT_TRUE(copia.fiscalAtivo);
    EXPECT_EQ(copia.senhaNumeroMin, 5);
    EXPECT_EQ(copia.senhaNumeroMax, 20);
    EXPECT_EQ(copia.senhaProximoNumero, 7);

    // With no printer the struct still carries a printer reference, but one without an id, so a
    // reader has to test the id and not the presence of the reference.
    const PreferenciasTerminalStruct semImpressora = PreferenciasTerminalEntity{}.toStruct();
    EXPECT_TRUE(semImpressora.hasImpressoraFinalizacao());
    EXPECT_FALSE(semImpressora.impressoraFinalizacao().hasId());
    EXPECT_EQ(semImpressora.senhaNumeroMax(), 1000);
    const PreferenciasTerminalStruct porId = comImpressora.toStruct();
    EXPECT_EQ(porId.impressoraFinalizacao().id(), QStringLiteral("p1"));
    EXPECT_FALSE(porId.impressoraFinalizacao().hasEntity());
}

/// A fresh database with one printer ("p1") and no preferences row.
class PreferenciasFixture : public ::testing::Test {
protected:
    // The printer takes two rows: p1 itself under company e1, and its mapping to terminal t1.
    // These ids match the ones the repository below is built with.
    void SetUp() override {
        c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                   "data_criacao) VALUES ('p1', 'CAIXA1', 'Caixa', 'e1', '2026-01-01T10:00:00.000Z', "
                                   "'2026-01-01T10:00:00.000Z')"));
        c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, "
                                   "modelo, ativo, modo_ficha, tipo_conexao, ip, porta, imprimir_senha) VALUES ('m1', "
                                   "'p1', 't1', 'e1', 'generico', 1, 0, 'ethernet', '127.0.0.1', '9100', 0)"));
    }
    [[nodiscard]] sql::Connection &c() const { return file.c(); }
    // Reads the table straight from the database with no filter by terminal or company, so a test
    // also sees a row stored under other ids and does not rely on the repository to check the
    // repository.
    std::vector<PreferenciasTerminalData> rows() const { return file.db()->preferenciasTerminal().select(c()); }
    // Saves through the upsert use case. A missing printer means none, so calling this without one
    // also clears a printer saved earlier; a validation error comes out of the call as an
    // exception.
    void save(std::optional<QString> impressora, std::optional<qint64> min, std::optional<qint64> max,
              std::optional<qint64> next) {
        CreatePreferenciasTerminal props{.senhaNumeroMin = min, .senhaNumeroMax = max, .senhaProximoNumero = next};
        if (impressora) props.impressoraFinalizacao = EntityRef<ImpressoraEntity>{std::nullopt, *impressora};
        runTask(upsert.execute(props));
    }

    // Must stay declared before the members below: they are initialised in this order, the
    // repository takes its database from here, and the use cases take the repository.
    test::RegistryDbFile file;
    std::shared_ptr<ConfiguracoesDbRepository> repo =
        std::make_shared<ConfiguracoesDbRepository>(file.db(), QStringLiteral("e1"), [] { return QStringLiteral("t1"); });
    GetPreferenciasTerminalUseCase get{repo};
    UpsertPreferenciasTerminalUseCase upsert{repo, std::make_shared<CreatePreferenciasTerminalUseCase>(repo),
                                             std::make_shared<UpdatePreferenciasTerminalUseCase>(repo)};
};

TEST_F(PreferenciasFixture, withNoRowTheDefaultsAreReadAndNothingIsWritten) {
    // The defaults come from the use case: the repository itself answers with an empty optional on
    // the next line.
    EXPECT_EQ(runTask(get.execute()), PreferenciasTerminalEntity{});
    EXPECT_FALSE(runTask(repo->getPreferenciasTerminal()));
    EXPECT_TRUE(rows().empty());
}

TEST_F(PreferenciasFixture, theFirstSaveCreatesTheRowWithDefaultFlagsUnderThisTerminalAndCompany) {
    // No next number is given, so it starts at the minimum: 5 and 7 are stored as 5, 7, 5.
    save(QStringLiteral("p1"), 5, 7, std::nullopt);
    ASSERT_EQ(rows().size(), 1u);
    const PreferenciasTerminalData row = rows().front();
    EXPECT_EQ(row.terminalId, QStringLiteral("t1"));
    EXPECT_EQ(row.empresaId, QStringLiteral("e1"));
    EXPECT_FALSE(row.id.isEmpty());
    EXPECT_EQ(row.impressoraFinalizacaoId, QStringLiteral("p1"));
    EXPECT_TRUE(row.compartilharMesas);
    EXPECT_FALSE(row.fiscalAtivo);
    EXPECT_EQ(row.leitorHabilitado, false);
    EXPECT_EQ(std::tuple(row.senhaNumeroMin, row.senhaNumeroMax, row.senhaProximoNumero), std::tuple(5, 7, 5));

    // Read back through the repository, the reference now carries the printer's own data, though
    // the save passed a bare id.
    const std::optional<PreferenciasTerminalEntity> lida = runTask(repo->getPreferenciasTerminal());
    ASSERT_TRUE(lida && lida->impressoraFinalizacao && lida->impressoraFinalizacao->entity);
    EXPECT_EQ(lida->impressoraFinalizacao->entity->nome, QStringLiteral("Caixa"));
}

TEST_F(PreferenciasFixture, theFirstSaveIsCheckedLikeEveryOtherAndARefusalWritesNothing) {
    try {
        save(std::nullopt, 10, 9, std::nullopt);
        // Without this line a save that went through would skip the catch block and leave the
        // missing exception unnoticed here.
        ADD_FAILURE() << "saved";
    } catch (const PreferenciasTerminalValidationError &e) {
        EXPECT_EQ(e.field(), F::senhaNumeroMax);
    }
    EXPECT_TRUE(rows().empty());

    save(std::nullopt, 1, 10, 5);
    // A row exists now, so this is a later save. 11 is above the maximum of 10, and the stored 5
    // shows that the refusal left the row as it was.
    EXPECT_THROW(save(std::nullopt, 1, 10, 11), PreferenciasTerminalValidationError);
    EXPECT_EQ(rows().front().senhaProximoNumero, 5);
}

TEST_F(PreferenciasFixture, laterSavesKeepTheSyncedFlagsAndTheNextNumberButReplaceThePrinter) {
    // The row is under another terminal and company than the repository's t1 and e1, and its next
    // number 900 will lie outside the new range of 1 to 10.
    c().execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, impressora_finalizacao_id, "
                               "compartilhar_mesas, fiscal_ativo, leitor_habilitado, senha_numero_min, senha_numero_max, "
                               "senha_proximo_numero) VALUES ('pref', 'outro', 'outra', 'p1', 0, 1, 1, 1, 1000, 900)"));
    save(std::nullopt, 1, 10, std::nullopt);
    const PreferenciasTerminalData row = rows().front();
    // Comparing the whole row shows it was updated in place: id, terminal, company and flags stay,
    // 900 is kept since no new next number was given, and the printer goes to null because the
    // save named none.
    EXPECT_EQ(row, (PreferenciasTerminalData{"pref", "outro", "outra", std::nullopt, false, true, true, 1, 10, 900}));
}

TEST_F(PreferenciasFixture, aClosingPrinterNoLongerRegisteredStaysABareIdSoTheScreenCanClearIt) {
    c().execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, impressora_finalizacao_id, "
                               "compartilhar_mesas, fiscal_ativo, senha_numero_min, senha_numero_max, "
                               "senha_proximo_numero) VALUES ('pref', 't1', 'e1', 'sumiu', 1, 0, 1, 1000, 1)"));
    const PreferenciasTerminalEntity lida = runTask(get.execute());
    ASSERT_TRUE(lida.impressoraFinalizacao);
    EXPECT_EQ(lida.impressoraFinalizacao->id, QStringLiteral("sumiu"));
    EXPECT_FALSE(lida.impressoraFinalizacao->entity);
    // Even a save with no values has an effect, since the absent printer replaces the stale id
    // with null.
    save(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(rows().front().impressoraFinalizacaoId, std::nullopt);
}

TEST_F(PreferenciasFixture, theWatchLoadsTheClosingPrinterAfreshOnEveryChange) {
    // Declared before the subscription because the callback writes into it by reference, so it has
    // to outlive the listener.
    std::vector<PreferenciasTerminalEntity> seen;
    auto sub = repo->watchPreferenciasTerminal().listen([&seen](const PreferenciasTerminalEntity &p) { seen.push_back(p); });
    test::drainEvents();
    ASSERT_EQ(seen.size(), 1u);
    // With no row yet the first event carries the defaults, unlike the direct repository read,
    // which gives an empty optional.
    EXPECT_EQ(seen.back(), PreferenciasTerminalEntity{});
    save(QStringLiteral("p1"), 2, 8, 3);
    test::drainEvents();
    // The number of events a save causes is left open; the checks below look at the last one.
    ASSERT_FALSE(seen.empty());
    ASSERT_TRUE(seen.back().impressoraFinalizacao && seen.back().impressoraFinalizacao->entity);
    EXPECT_EQ(seen.back().impressoraFinalizacao->entity->nome, QStringLiteral("Caixa"));
    EXPECT_EQ(seen.back().senhaProximoNumero, 3);
}

TEST_F(PreferenciasFixture, countsEveryRegisteredRowOfTheSixKinds) {
    // The fixture already holds a printer and the counts still equal the default, so printers are
    // not among the kinds counted.
    EXPECT_EQ(runTask(repo->countItemsCadastrados()), ItemsCadastradosCount{});
    // Inactive and deleted rows count too.
    c().execute(QStringLiteral("INSERT INTO complemento_produto (id, nome, valor, tipo_impacto_preco, ativo, empresa_id, "
                               "data_criacao, data_atualizacao, data_exclusao) VALUES "
                               "('c1', 'Bacon', 3, 'somar', 1, 'e1', 'x', 'x', NULL), "
                               "('c2', 'Ovo', 2, 'somar', 0, 'e1', 'x', 'x', '2026-01-01T00:00:00.000Z')"));
    const ItemsCadastradosCount counts = runTask(repo->countItemsCadastrados());
    EXPECT_EQ(counts.complementos, 2);
    EXPECT_EQ(counts.produtos, 0);
}

// Creating an attempt also trims the log to ten rows of that origin, dropping the oldest time
// first and, on equal times, the lower id.
TEST(RequestAttemptsDbRepository, keepsTheTenNewestOfAnOriginAndATieKeepsTheHigherId) {
    test::RegistryDbFile file;
    VirtualTime clock;
    RequestAttemptsDbRepository repo(file.db());
    const QDateTime inicio = clock.now();
    // The first two share one time: the lower id of them goes first.
    for (int i = 0; i < 11; ++i) {
        RequestAttemptEntity a = RequestAttemptEntity::now(clock, QString::number(i), RequestAttemptStatus::failure,
                                                           {.errorType = std::nullopt, .failureCategory = QStringLiteral("api"), .httpStatusCode = 500});
        // Attempts 0 and 1 fall on the start time, 2 one second later, and 10 nine seconds later.
        // The eleventh row therefore pushes out 0, which ties with 1 but has the lower id.
        a.attemptedAt = inicio.addSecs(i == 0 ? 0 : i - 1);
        runTask(repo.create(a));
    }
    // Inserted directly and 100 seconds older than the start, this row would be the first to go if
    // origins shared one limit.
    file.db()->requestAttempts().insert(file.c(), RequestAttemptsCompanion::insert(QStringLiteral("checkin"), QStringLiteral("success"), {}, {}, {}, {},
                                                                                  inicio.addSecs(-100)));
    // The clock has not moved, so this attempt also carries the start time and ties with 1. It has
    // the higher id and stays while 1 is dropped, which is why the messages begin at 2.
    runTask(repo.create(RequestAttemptEntity::now(clock, std::nullopt, RequestAttemptStatus::success)));

    const auto rows = file.c().select(QStringLiteral("SELECT message, origin, status, error_type, failure_category, "
                                                     "http_status_code FROM request_attempts ORDER BY id"));
    ASSERT_EQ(rows.size(), 11u);   // ten of login and the other origin's one
    QStringList messages;
    for (const auto &r : rows) messages << (r.at(0).isNull() ? QStringLiteral("-") : r.at(0).toText());
    EXPECT_EQ(messages, QStringList({"2", "3", "4", "5", "6", "7", "8", "9", "10", "-", "-"}));
    const auto &last = rows.at(10);
    EXPECT_EQ(last.at(1).toText(), QStringLiteral("login"));
    EXPECT_EQ(last.at(2).toText(), QStringLiteral("success"));
    EXPECT_TRUE(last.at(3).isNull() && last.at(4).isNull() && last.at(5).isNull());
    EXPECT_EQ(toString(RequestAttemptStatus::failure), QStringLiteral("RequestAttemptStatus.failure"));
}

} // namespace
} // namespace pdv::preferencias_test
