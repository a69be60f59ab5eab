// The senha after a rebuild: the preferences the first sync brings may name a senha that a recovered sale
// holds, since the queue's change that moved it was lost with the damaged pages. The next counter sale is
// handed the one after the last recovered senha, wrapping as the range does, once; then the preferences
// lead again.
#include "database/powersync/sale_recovery.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/virtual_time.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace pdv {
namespace {

class SenhaAfterRecovery : public ::testing::Test {
protected:
    void SetUp() override { test::runTask(rebuilt.waitForReady()); }

    sql::Connection &fresh() { return *rebuilt.connection(); }

    /// The rebuild as it keeps the sales it read: one sale row per senha, in the damaged file's tables.
    void keep(const std::vector<QString> &senhas, const SalvagePlan &plan = {}) {
        FileSales sales;
        sales.tablesWhole = true;
        const QStringList columns = recoveredSaleColumns(QStringLiteral("venda"));
        for (size_t i = 0; i < senhas.size(); ++i) {
            FileSaleRow row;
            row.table = QStringLiteral("venda");
            row.id = QStringLiteral("venda-%1").arg(i);
            row.saleId = row.id;
            for (const QString &column : columns) {
                if (column == QLatin1String("senha") && !senhas[i].isNull()) {
                    row.values.emplace_back(senhas[i]);
                } else if (column == QLatin1String("numero_venda")) {
                    row.values.emplace_back(qint64(i + 1));
                } else {
                    row.values.emplace_back();
                }
            }
            sales.sales.insert(row.id, SalvagedSale{qint64(i + 1), 10.0});
            sales.rows.push_back(std::move(row));
        }
        keepSalesForRecovery(fresh(), sales, plan, QStringLiteral("app.db.danificado"));
    }

    /// A change of the damaged queue, put on a row of table.
    static QueuedChange queued(const char *table, const char *rowId, const char *data) {
        QueuedChange change;
        change.op = QStringLiteral("PUT");
        change.table = QString::fromLatin1(table);
        change.rowId = QString::fromLatin1(rowId);
        change.data = QString::fromUtf8(data);
        return change;
    }

    VirtualTime time;
    QTemporaryDir dir;
    SyncDatabase rebuilt{dir.filePath(QStringLiteral("rebuilt.db")), syncSchema(), time};
};

TEST_F(SenhaAfterRecovery, theNextSenhaComesAfterTheLastRecoveredOneOfTheRange) {
    struct Case {
        const char *what;
        std::vector<QString> recovered;
        qint64 next, min, max, expected;
    };
    const std::vector<Case> cases{
        {"the preferences name the first recovered senha", {"2", "3"}, 2, 1, 999, 4},
        {"the preferences name one inside the run", {"1", "2", "3", "4"}, 3, 1, 999, 5},
        {"the preferences already past them", {"2", "3"}, 5, 1, 999, 5},
        {"a run that wrapped round the range", {"998", "999", "1", "2"}, 998, 1, 999, 3},
        {"the last recovered at the top of the range", {"998", "999"}, 998, 1, 999, 1},
        {"one recovered senha, the one named", {"7"}, 7, 1, 999, 8},
        {"one recovered senha, another named", {"7"}, 3, 1, 999, 3},
        {"a senha outside the range left out", {"2", "3", "1500"}, 2, 1, 999, 4},
        {"the range moved above every recovered senha", {"2", "3"}, 50, 50, 99, 50},
        {"a sale without a senha", {QString()}, 1, 1, 999, 1},
        {"no sale at all", {}, 1, 1, 999, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh().execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_senha"));
        fresh().execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_sale"));
        fresh().execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_row"));
        fresh().execute(QStringLiteral("DROP TABLE IF EXISTS db_recovery_state"));
        keep(c.recovered);
        EXPECT_EQ(takeSenhaAfterRecovery(fresh(), c.next, c.min, c.max), c.expected);
    }
}

TEST_F(SenhaAfterRecovery, theSenhasOutliveTheSettledRecoveryUntilTheFirstSaleTakesOne) {
    // Only the queue names the sales: nothing is left to settle, and the account is written at once.
    SalvagePlan plan;
    plan.requeued = {queued("venda", "venda-1", R"({"senha":"2"})"), queued("venda", "venda-2", R"({"senha":"3"})")};
    keep({}, plan);
    ASSERT_FALSE(recoveryPending(fresh()));
    ASSERT_TRUE(readRecoveryNotice(fresh()).has_value());
    EXPECT_EQ(takeSenhaAfterRecovery(fresh(), 2, 1, 999), 4);
    // Later senhas follow the preferences, even when they come round to the recovered ones.
    EXPECT_EQ(takeSenhaAfterRecovery(fresh(), 2, 1, 999), 2);
}

TEST_F(SenhaAfterRecovery, theQueuesChangesOfSalesCountWithTheTables) {
    SalvagePlan plan;
    plan.requeued = {queued("venda", "venda-fila", R"({"senha":"5","numero_venda":9})"),
                     queued("produto_lancado", "linha-1", R"({"senha":"40"})")};
    plan.keptAside = {queued("venda", "venda-aparte", R"({"senha":"6"})")};
    keep({QStringLiteral("3")}, plan);
    EXPECT_EQ(takeSenhaAfterRecovery(fresh(), 3, 1, 999), 7);
}

} // namespace
} // namespace pdv
