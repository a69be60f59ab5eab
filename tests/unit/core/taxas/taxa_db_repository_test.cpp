/*
 * Runs the fee repository, the use case over it and their factories against a real registry
 * database. The fixture seeds eleven fees for company e1 or e2, and the repository reads them as
 * company e1 on terminal t1, so each row is there to pass or to fail one condition of the query.
 * The tests then compare names in order, mapped fields and the error that reaches the caller. The
 * factory test stands apart, because it depends on the process-wide app state and clears it before
 * running the use case.
 */
#include "core/taxas/infra/repositories/taxa_db_repository.h"

#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/taxas/application/use_cases/find_many_taxas_use_case.h"
#include "core/taxas/factories/make_find_many_taxas_use_case.h"
#include "core/taxas/factories/make_taxa_repository.h"
#include "shared/errors/errors.h"
#include "shared/sql/sql_error.h"
#include "unit/core/registry_db_file.h"
#include "fakes/fixed_database_source.h"

#include <gtest/gtest.h>

namespace pdv::taxa_repo_test {
namespace {

using test::runTask;

// Member order matters, since the seeds fill it by position: id, name, kind, active. What is left
// out gives an active "fixo" fee of company e1 that was not deleted.
struct TaxaFixture {
    QString id;
    QString nome;
    QString tipo = QStringLiteral("fixo");
    bool ativo = true;
    QString empresaId = QStringLiteral("e1");
    std::optional<QString> dataExclusao{};
};

// Every fee costs 10.0 whatever its kind, so a test can check the value without looking up the
// seed. A missing deletion date is bound as a default SqlValue instead of a text.
void putTaxa(sql::Connection &c, const TaxaFixture &t) {
    c.execute(QStringLiteral("INSERT INTO taxa (id, empresa_id, nome, valor, tipo, ativo, tributado, ncm, "
                             "data_criacao, data_atualizacao, data_exclusao) VALUES (?, ?, ?, 10.0, ?, ?, 0, NULL, "
                             "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', ?)"),
              {t.id, t.empresaId, t.nome, t.tipo, t.ativo,
               t.dataExclusao ? sql::SqlValue(*t.dataExclusao) : sql::SqlValue()});
}

// Links a fee to a terminal. The defaults describe the plain visible case: active, manual,
// terminal t1, company e1, offered on mesa and not on balcao. A seed names only what departs from
// that.
struct TaxaTerminalFixture {
    QString id;
    QString taxaId;
    bool ativo = true;
    bool automatico = false;
    QString terminalId = QStringLiteral("t1");
    QString empresaId = QStringLiteral("e1");
    bool mesa = true;
    bool balcao = false;
};

void putTaxaTerminal(sql::Connection &c, const TaxaTerminalFixture &t) {
    c.execute(QStringLiteral("INSERT INTO taxa_terminal (id, taxa_id, terminal_id, empresa_id, ativo, automatico, "
                             "mesa, balcao) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {t.id, t.taxaId, t.terminalId, t.empresaId, t.ativo, t.automatico, t.mesa, t.balcao});
}

// Keeps the order of the result, so comparing the lists also checks the sorting and would show a
// fee returned twice.
QStringList taxaNomes(const std::vector<TaxaEntity> &taxas) {
    QStringList nomes;
    for (const auto &t : taxas) nomes << t.nome;
    return nomes;
}

// The catalogue of company e1 as terminal t1 sees it, next to rows of another terminal and company.
class TaxaDbRepositoryTest : public ::testing::Test {
protected:
    // The names are deliberately not seeded in alphabetical order, so the sorted lists expected
    // below cannot come from insertion order. Changing a seed means revisiting the expected lists
    // and the indexes 0, 3 and 4 used further down.
    TaxaDbRepositoryTest() {
        auto &c = file.c();
        putTaxa(c, {QStringLiteral("tx1"), QStringLiteral("Serviço"), QStringLiteral("percentual")});
        putTaxaTerminal(c, {QStringLiteral("tt1"), QStringLiteral("tx1"), true, true});
        putTaxa(c, {QStringLiteral("tx2"), QStringLiteral("Couvert")});
        // The only seed with mesa off and balcao on, the reverse of the defaults, so swapped
        // columns would show.
        putTaxaTerminal(c, {.id = QStringLiteral("tt2"), .taxaId = QStringLiteral("tx2"),
                            .mesa = false, .balcao = true});
        // Active in the catalogue but switched off on the terminal; tx7 is the opposite pair. Both
        // have to come out as inactive.
        putTaxa(c, {QStringLiteral("tx3"), QStringLiteral("Antiga")});
        putTaxaTerminal(c, {QStringLiteral("tt3"), QStringLiteral("tx3"), false});
        putTaxa(c, {QStringLiteral("tx4"), QStringLiteral("Delivery")});
        putTaxaTerminal(c, {.id = QStringLiteral("tt4"), .taxaId = QStringLiteral("tx4"),
                            .terminalId = QStringLiteral("t2")});
        // The kind "gorjeta" has no enum value of its own and has to be read as unknown, without
        // dropping the fee.
        putTaxa(c, {QStringLiteral("tx5"), QStringLiteral("Gorjeta"), QStringLiteral("gorjeta")});
        putTaxaTerminal(c, {QStringLiteral("tt5"), QStringLiteral("tx5")});
        putTaxa(c, {.id = QStringLiteral("tx6"), .nome = QStringLiteral("Outra empresa"),
                    .empresaId = QStringLiteral("e2")});
        putTaxaTerminal(c, {.id = QStringLiteral("tt6"), .taxaId = QStringLiteral("tx6"),
                            .empresaId = QStringLiteral("e2")});
        putTaxa(c, {QStringLiteral("tx7"), QStringLiteral("Inativa"), QStringLiteral("fixo"), false});
        putTaxaTerminal(c, {QStringLiteral("tt7"), QStringLiteral("tx7")});
        // Two active links to the same terminal would double the row in a plain join; the fee is
        // expected once.
        putTaxa(c, {QStringLiteral("tx8"), QStringLiteral("Dupla")});
        putTaxaTerminal(c, {QStringLiteral("tt8a"), QStringLiteral("tx8"), true, true});
        putTaxaTerminal(c, {QStringLiteral("tt8b"), QStringLiteral("tx8"), true, true});
        // A deletion date does not hide a fee: this one is expected among the active ones.
        putTaxa(c, {.id = QStringLiteral("tx9"), .nome = QStringLiteral("Excluída"),
                    .dataExclusao = QStringLiteral("2026-02-01T00:00:00Z")});
        putTaxaTerminal(c, {QStringLiteral("tt9"), QStringLiteral("tx9")});
        // The fee belongs to e1 but its link belongs to e2, so the company has to match on the
        // link as well.
        putTaxa(c, {QStringLiteral("tx10"), QStringLiteral("Ligada a outra empresa")});
        putTaxaTerminal(c, {.id = QStringLiteral("tt10"), .taxaId = QStringLiteral("tx10"),
                            .empresaId = QStringLiteral("e2")});
        putTaxa(c, {QStringLiteral("tx11"), QStringLiteral("Sem terminal")});
    }

    // Must stay declared before the repository, whose initialiser calls file.db(). Both exist
    // before the constructor body inserts the rows.
    test::RegistryDbFile file;
    std::shared_ptr<TaxaDbRepository> repo = std::make_shared<TaxaDbRepository>(
        file.db(), [] { return QStringLiteral("e1"); }, [] { return QStringLiteral("t1"); });
};

TEST_F(TaxaDbRepositoryTest, onlyThisTerminalsFeesOfThisCompanyOnceEachByName) {
    const struct {
        const char *name;
        bool ativo;
        // An empty optional means no filter on this setting, which differs from asking for false.
        std::optional<bool> automatico;
        QStringList expected;
    } cases[] = {
        {"active, automatic or not", true, std::nullopt, {"Couvert", "Dupla", "Excluída", "Gorjeta", "Serviço"}},
        {"active automatic ones", true, true, {"Dupla", "Serviço"}},
        {"active manual ones", true, false, {"Couvert", "Excluída", "Gorjeta"}},
        {"inactive in the catalogue or on the terminal", false, std::nullopt, {"Antiga", "Inativa"}},
    };
    // With true, fee and link must both be active; with false, one inactive side is enough, which
    // gives Antiga by its link and Inativa by its catalogue row.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(taxaNomes(runTask(repo->findManyTaxas(k.ativo, k.automatico))), k.expected);
    }
}

TEST_F(TaxaDbRepositoryTest, aFeeCarriesItsKindAndTheTerminalsSettings) {
    const auto taxas = runTask(repo->findManyTaxas(true, std::nullopt));
    // Stops the test here if the count is off, because the fixed indexes below would read past the
    // end.
    ASSERT_EQ(taxas.size(), 5u);
    const TaxaEntity &couvert = taxas[0];
    EXPECT_EQ(couvert.id, QStringLiteral("tx2"));
    EXPECT_EQ(couvert.tipo, TipoTaxa::fixo);
    EXPECT_DOUBLE_EQ(couvert.valor, 10.0);
    EXPECT_FALSE(couvert.mesa);
    EXPECT_TRUE(couvert.balcao);
    EXPECT_FALSE(couvert.automatico);
    EXPECT_EQ(taxas[3].tipo, TipoTaxa::unknown);   // Gorjeta: "gorjeta"
    EXPECT_EQ(taxas[4].tipo, TipoTaxa::percentual);
    EXPECT_TRUE(taxas[4].ativo);
    EXPECT_TRUE(taxas[4].mesa);
}

TEST_F(TaxaDbRepositoryTest, theUseCaseListsActiveFeesAutomaticAndManualAlike) {
    EXPECT_EQ(taxaNomes(runTask(FindManyTaxasUseCase(repo).execute())),
              (QStringList{QStringLiteral("Couvert"), QStringLiteral("Dupla"), QStringLiteral("Excluída"),
                           QStringLiteral("Gorjeta"), QStringLiteral("Serviço")}));
}

TEST_F(TaxaDbRepositoryTest, aDatabaseErrorReachesTheCallerUnchanged) {
    // Without the link table the query itself fails, and the SqlError has to come out of the
    // awaited task.
    file.c().execute(QStringLiteral("DROP TABLE taxa_terminal"));
    EXPECT_THROW((void)runTask(repo->findManyTaxas(true, std::nullopt)), sql::SqlError);
}

TEST(TaxaFactories, failWithoutADatabaseAndReadBeforeTheTerminalContextFailsWithItsError) {
    const std::vector<std::pair<const char *, std::function<void(const AppDatabaseSource &)>>> factories{
        {"repository", [](const AppDatabaseSource &s) { (void)makeTaxaRepository(s); }},
        {"use case", [](const AppDatabaseSource &s) { (void)makeFindManyTaxasUseCase(s); }},
    };
    for (const auto &[name, make] : factories) {
        try {
            // A source built without a database has to make the factory itself throw, before
            // anything is executed.
            make(test::FixedDatabaseSource());
            ADD_FAILURE() << name << ": nothing thrown";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."))
                << name;
        }
    }

    // The state is static, so what an earlier test loaded would otherwise still be there.
    TovraAppState::markNotLoaded();
    test::RegistryDbFile file;
    // Built outside the try: the factory has to succeed without a loaded state, and the error is
    // due only when the use case runs.
    const auto useCase = makeFindManyTaxasUseCase(test::FixedDatabaseSource(file.db()));
    try {
        (void)runTask(useCase->execute());
        ADD_FAILURE() << "nothing thrown";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tovra app state não foi iniciado corretamente"));
    }
}

} // namespace
} // namespace pdv::taxa_repo_test
