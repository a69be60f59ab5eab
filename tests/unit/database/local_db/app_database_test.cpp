#include "database/local_db/app_database.h"

#include "app_db_fixture.h"
#include "shared/errors/errors.h"
#include "shared/sql/sql_error.h"
#include "support/golden.h"
#include "support/run_task.h"

namespace pdv {
namespace {

QStringList columnsOf(const QString &path, const QString &table) {
    auto c = sql::Connection::open(path);
    QStringList names;
    for (const auto &row : c->select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
        names << row.at(0).toText();
    }
    return names;
}

TEST(AppDatabase, buildingOpensNothing) {
    VirtualTime clock;
    int opens = 0;
    AppDatabase db(
        [&] {
            ++opens;
            return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:")));
        },
        clock);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(&db.jobs(), &db.jobs());
    test::runTask(db.open());
    EXPECT_EQ(opens, 1);
}

TEST(AppDatabase, aNewFileGetsEveryTableInOrderThenTheIndexThenVersion10) {
    test::AppDbFile file;
    VirtualTime clock;
    auto db = file.open(clock);
    ASSERT_EQ(db->allSchemaEntities().size(), 41u);
    test::runTask(db->open());
    db->close();
    test::expectMatchesGolden(file.schema(), QStringLiteral("database/schema_new_file.txt"));
}

TEST(AppDatabase, olderAndNewerFilesEndAtVersion10WithTheirSteps) {
    const struct {
        const char *fixture;
        const char *golden;
    } cases[] = {
        {"app_db_v1.sql", "database/schema_from_v1.txt"},
        {"app_db_v6.sql", "database/schema_from_v6.txt"},
        {"app_db_v11.sql", "database/schema_from_v11.txt"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.fixture);
        test::AppDbFile file;
        file.load(QString::fromLatin1(k.fixture));
        VirtualTime clock;
        auto db = file.open(clock);
        test::runTask(db->open());
        db->close();
        test::expectMatchesGolden(file.schema(), QString::fromLatin1(k.golden));
    }
}

TEST(AppDatabase, anUpgradeFromVersion1KeepsTheRowsWithNullInTheAddedColumns) {
    test::AppDbFile file;
    file.load(QStringLiteral("app_db_v1.sql"));
    VirtualTime clock;
    auto db = file.open(clock);
    const auto read = [&db](sql::Connection &c) {
        return std::make_pair(db->orderPrintingJob().select(c), db->produtoPrinting().select(c));
    };
    const auto [events, lines] = test::runTask(db->run(read));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].numeroMesa, QStringLiteral("7"));
    EXPECT_FALSE(events[0].senha.has_value());
    EXPECT_FALSE(events[0].dataImpressao.has_value());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantidade, 2.0);
    EXPECT_FALSE(lines[0].success.has_value());
    EXPECT_FALSE(lines[0].valorUnitario.has_value());
    db->close();
    EXPECT_EQ(columnsOf(file.path(), QStringLiteral("jobs")).last(), QStringLiteral("locked_at"));
    EXPECT_TRUE(columnsOf(file.path(), QStringLiteral("jobs")).contains(QStringLiteral("expires_at")));
}

TEST(AppDatabase, runningTheUpgradeAgainChangesNothing) {
    test::AppDbFile file;
    file.load(QStringLiteral("app_db_v1.sql"));
    VirtualTime clock;
    file.open(clock)->connection().close();
    const QString once = file.schema();
    sql::Connection::open(file.path())->setUserVersion(1);
    test::runTask(file.open(clock)->open());
    EXPECT_EQ(file.schema(), once);
}

TEST(AppDatabase, aFileAtVersion10RunsNoTableStepButGetsTheSaleIndexesItLacks) {
    test::AppDbFile file;
    VirtualTime clock;
    test::runTask(file.open(clock)->open());
    {
        auto c = sql::Connection::open(file.path());
        c->execute(QStringLiteral("DROP TABLE reprint_log"));
        // As a file written at this version before the failed-print tables existed.
        c->execute(QStringLiteral("DROP TABLE falha_impressao"));
        c->execute(QStringLiteral("DROP TABLE impressao_recusada"));
        // As a file written at this version before the sale indexes existed.
        for (const auto &index : AppDatabase::saleIndexes()) {
            c->execute(QStringLiteral("DROP INDEX IF EXISTS ") + index.name);
        }
    }
    test::runTask(file.open(clock)->open());
    EXPECT_TRUE(columnsOf(file.path(), QStringLiteral("reprint_log")).isEmpty());
    // The failed prints have a table of each kind before the terminal keeps any.
    EXPECT_FALSE(columnsOf(file.path(), QStringLiteral("falha_impressao")).isEmpty());
    EXPECT_FALSE(columnsOf(file.path(), QStringLiteral("impressao_recusada")).isEmpty());
    auto c = sql::Connection::open(file.path());
    for (const auto &index : AppDatabase::saleIndexes()) {
        EXPECT_TRUE(c->selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                   {index.name})
                        .has_value())
            << index.name.toStdString();
    }
    EXPECT_EQ(c->userVersion(), 10);
}

TEST(AppDatabase, tablesTheSyncClientLaidOutStayAsTheyAre) {
    test::AppDbFile file;
    sql::Connection::open(file.path())
        ->executeScript(QStringLiteral("CREATE TABLE ps_data__regiao (id TEXT, data TEXT);"
                                       "CREATE VIEW regiao AS SELECT id, data FROM ps_data__regiao;"
                                       "CREATE TABLE venda (id TEXT PRIMARY KEY, codigo TEXT);"));
    VirtualTime clock;
    test::runTask(file.open(clock)->open());
    auto c = sql::Connection::open(file.path());
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT type FROM sqlite_master WHERE name = 'regiao'"))->at(0).toText(),
              QStringLiteral("view"));
    EXPECT_EQ(columnsOf(file.path(), QStringLiteral("venda")),
              (QStringList{QStringLiteral("id"), QStringLiteral("codigo")}));
    EXPECT_EQ(c->userVersion(), 10);
}

TEST(AppDatabase, aFailedUpgradeLeavesTheFileAsItWasAndFailsEveryStatementAlike) {
    test::AppDbFile file;
    file.load(QStringLiteral("app_db_v1.sql"));
    sql::Connection::open(file.path())->execute(QStringLiteral("DROP TABLE produto_printing"));
    const QString before = file.schema();
    VirtualTime clock;
    auto db = file.open(clock);
    QString first;
    try {
        test::runTask(db->open());
    } catch (const sql::SqlError &e) {
        first = errorLogText(e);
    }
    EXPECT_TRUE(first.contains(QStringLiteral("no such table"))) << first.toStdString();
    EXPECT_THROW(test::runTask(db->select(QStringLiteral("SELECT 1"))), sql::SqlError);
    EXPECT_EQ(file.schema(), before);
}

TEST(SchemaSteps, guardsSeeTablesNotViewsAndExactColumnNames) {
    auto c = sql::Connection::open(QStringLiteral(":memory:"));
    c->executeScript(QStringLiteral("CREATE TABLE t (\"Nome\" TEXT); CREATE VIEW v AS SELECT 1 AS x;"));
    EXPECT_TRUE(schema_steps::tableExists(*c, QStringLiteral("t")));
    EXPECT_FALSE(schema_steps::tableExists(*c, QStringLiteral("v")));
    EXPECT_TRUE(schema_steps::columnExists(*c, QStringLiteral("t"), QStringLiteral("Nome")));
    EXPECT_FALSE(schema_steps::columnExists(*c, QStringLiteral("t"), QStringLiteral("nome")));
    EXPECT_FALSE(schema_steps::columnExists(*c, QStringLiteral("v"), QStringLiteral("x")));
}

} // namespace
} // namespace pdv
