// The fiscal summaries watch over a real database, rows written with SQL as sync writes them.
#include "core/fiscal/infra/repositories/fiscal_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/virtual_time.h"
#include "shared/sql/sql_error.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::drainEvents;

// Gives each test its own database file in a temporary directory. Rows go in through the same
// AppDatabase the repository watches, so a plain insert or update in a test is a commit the watch
// can notice. A test stores its starting rows, calls ouvir once, and then writes and drains to
// collect further emissions in emissoes.
class FiscalDbRepositoryTest : public ::testing::Test {
protected:
    // The creation time also fills data_ultima_modificacao, while ocorrido_em is the same 2030
    // instant in every row, so it can't tell which summary is newest. An empty vendaId is stored
    // as NULL, a summary tied to no sale.
    void resumo(const QString &id, const QString &vendaId, const QString &criacao, const QString &status = "EMITIDA",
                const QString &emissao = "2026-03-10T16:00:05.000Z") {
        db->connection().execute(
            QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, serie, data_emissao, tipo_doc, modelo, "
                           "empresa_id, venda_gestor_id, venda_pos_id, data_criacao, data_ultima_modificacao, "
                           "ocorrido_em, terminal_id) VALUES (?, ?, 12, '1', ?, 'NFCE', 65, 'e1', 'g-1', ?, ?, ?, "
                           "'2030-01-01T00:00:00Z', 't1')"),
            {id, status, emissao, vendaId.isEmpty() ? sql::SqlValue() : sql::SqlValue(vendaId), criacao, criacao});
    }
    /// Every emission so far, drained from the event loop.
    std::vector<ResumosFiscaisPorVenda> &ouvir(const QStringList &ids) {
        drainEvents();   // the change notices of the rows written so far, before anyone listens
        // The subscription is kept in the fixture, so writes made after this method returns still
        // reach emissoes.
        m_sub = repo.watchResumoFiscalByVendaIds(ids).listen(
            [this](const ResumosFiscaisPorVenda &e) { emissoes.push_back(e); });
        drainEvents();
        return emissoes;
    }

    // Declared first because db builds its file path from it. Members are destroyed in reverse
    // order, so the directory goes after the database.
    QTemporaryDir dir;
    VirtualTime clock;
    std::shared_ptr<AppDatabase> db =
        std::make_shared<AppDatabase>(sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
    FiscalDbRepository repo{db};
    std::vector<ResumosFiscaisPorVenda> emissoes;

private:
    // Declared last so it is destroyed first, before the emissoes vector its callback appends to.
    Subscription m_sub;
};

TEST_F(FiscalDbRepositoryTest, noIdsEmitOneEmptyMapAndNothingAfterAChange) {
    // One matching row exists before the watch and another arrives after it. Neither shows up,
    // because the list of ids is empty.
    resumo("r1", "v1", "2026-03-10T16:00:00.000Z");
    ouvir({});
    resumo("r2", "v1", "2026-03-10T17:00:00.000Z");
    drainEvents();
    ASSERT_EQ(emissoes.size(), 1u);
    EXPECT_TRUE(emissoes[0].resumos.isEmpty());
    EXPECT_FALSE(emissoes[0].error);
}

TEST_F(FiscalDbRepositoryTest, eachSaleGetsItsNewestSummaryAndOtherSalesAreLeftOut) {
    // Two summaries share v1, created at 16:00 and 16:30, and the later one must win. The summary
    // without a sale is the newest of all, at 18:00, yet belongs under no key.
    resumo("r-velho", "v1", "2026-03-10T16:00:00.000Z", "REJEITADA");
    resumo("r-novo", "v1", "2026-03-10T16:30:00.000Z");
    resumo("r-outra", "v2", "2026-03-10T16:10:00.000Z", "PENDENTE");
    resumo("r-fora", "v3", "2026-03-10T16:10:00.000Z");
    resumo("r-sem-venda", "", "2026-03-10T18:00:00.000Z");
    ouvir({"v1", "v2", "v-sem-resumo"});

    ASSERT_EQ(emissoes.size(), 1u);
    const auto &r = emissoes[0].resumos;
    // Three ids were asked for, but v-sem-resumo has no row and gets no key, not an empty entry.
    // v3 has a row but wasn't asked for.
    EXPECT_EQ(r.keys().size(), 2);
    EXPECT_EQ(r.value("v1").id, QStringLiteral("r-novo"));
    EXPECT_EQ(r.value("v2").id, QStringLiteral("r-outra"));
    // The row as a whole: every column it carries, the dates parsed.
    const ResumoFiscalEntity &v1 = r["v1"];
    EXPECT_EQ(v1.status, QStringLiteral("EMITIDA"));
    EXPECT_EQ(v1.numero, 12);
    EXPECT_EQ(v1.serie, QStringLiteral("1"));
    EXPECT_EQ(v1.dataEmissao, QDateTime(QDate(2026, 3, 10), QTime(16, 0, 5), Qt::UTC));
    EXPECT_EQ(v1.modelo, 65);
    EXPECT_EQ(v1.vendaId, QStringLiteral("v1"));
    EXPECT_EQ(v1.dataCriacao, QDateTime(QDate(2026, 3, 10), QTime(16, 30), Qt::UTC));
    EXPECT_EQ(v1.terminalId, QStringLiteral("t1"));
}

TEST_F(FiscalDbRepositoryTest, aCommitTouchingTheSummariesEmitsAgain) {
    ouvir({"v1"});
    // Each write is drained before the next, so the insert and the update are seen as separate
    // emissions. With the empty map sent on listening, that makes three.
    resumo("r1", "v1", "2026-03-10T16:00:00.000Z", "PENDENTE");
    drainEvents();
    db->connection().execute(QStringLiteral("UPDATE resumo_fiscal SET status = 'EMITIDA' WHERE id = 'r1'"));
    drainEvents();
    ASSERT_EQ(emissoes.size(), 3u);
    EXPECT_TRUE(emissoes[0].resumos.isEmpty());
    EXPECT_EQ(emissoes[1].resumos.value("v1").status, QStringLiteral("PENDENTE"));
    EXPECT_EQ(emissoes[2].resumos.value("v1").status, QStringLiteral("EMITIDA"));
}

TEST_F(FiscalDbRepositoryTest, aDateThatDoesNotParseMakesThatEmissionAnErrorOnly) {
    // The text "ontem" is no date, so mapping the row fails while the watch builds its first
    // emission.
    resumo("r1", "v1", "2026-03-10T16:00:00.000Z", "EMITIDA", "ontem");
    ouvir({"v1"});
    // The failure doesn't end the watch: the next commit emits a normal map. It also shows that a
    // NULL emission date is accepted, unlike an unreadable one.
    db->connection().execute(QStringLiteral("UPDATE resumo_fiscal SET data_emissao = NULL"));
    drainEvents();
    ASSERT_EQ(emissoes.size(), 2u);
    ASSERT_TRUE(emissoes[0].error);
    EXPECT_THROW(std::rethrow_exception(emissoes[0].error), sql::RowMappingError);
    EXPECT_FALSE(emissoes[1].error);
    EXPECT_EQ(emissoes[1].resumos.value("v1").id, QStringLiteral("r1"));
}

TEST(ResumoFiscalEntity, onlyTheExactStatusEmitidaCountsAsIssued) {
    // The comparison is exact: lower case or a leading space is enough for the status not to
    // count.
    for (const auto &[status, emitida] : {std::pair{"EMITIDA", true}, std::pair{"emitida", false},
                                          std::pair{" EMITIDA", false}, std::pair{"PENDENTE", false}}) {
        ResumoFiscalEntity r;
        r.status = QString::fromLatin1(status);
        EXPECT_EQ(r.isEmitida(), emitida) << status;
    }
}

} // namespace
} // namespace pdv
