/*
 * Checks what schema a database file ends up with once the database class has opened it: a new
 * file, older and newer ones, one already at version 10, one laid out beforehand by the sync
 * client, and one whose upgrade fails. The schema tests work on a temporary file, let the open run
 * to its end, and then read the file back through a separate connection. Comparisons with a golden
 * first pass through a filter that drops nullable columns added at the end, and that filter has
 * its own test on hand-built tables. Because the schema text ends with the stored version,
 * comparing it covers the version as well.
 */
#include "database/local_db/app_database.h"

#include "app_db_fixture.h"
#include "shared/errors/errors.h"
#include "shared/sql/sql_error.h"
#include "support/golden.h"
#include "support/run_task.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace pdv {
namespace {

// Opens its own connection, so it sees what the file holds and not the state of a database object.
// A table that does not exist gives an empty list, which tests below use as proof of absence. The
// names come in the table's column order, so last() is meaningful.
QStringList columnsOf(const QString &path, const QString &table) {
    auto c = sql::Connection::open(path);
    QStringList names;
    for (const auto &row : c->select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
        names << row.at(0).toText();
    }
    return names;
}

/// The items between the outer parentheses of a CREATE TABLE text, split at their top-level commas; `head`
/// and `tail` get what comes before and after them.
QStringList itensDaTabela(const QString &sql, QString &head, QString &tail) {
    const qsizetype open = sql.indexOf(u'(');
    const qsizetype close = sql.lastIndexOf(u')');
    // A missing closing parenthesis gives -1, which is below `open`, so the second test covers it
    // too. In this case `head` and `tail` keep what the caller put in them.
    if (open < 0 || close < open) return {};
    head = sql.left(open + 1);
    tail = sql.mid(close);
    QStringList items;
    // Commas inside nested parentheses belong to their item: `("a" TEXT, PRIMARY KEY ("a", "b"))`
    // gives two items, not three.
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close; ++i) {
        if (sql[i] == u'(') ++depth;
        if (sql[i] == u')') --depth;
        if (depth == 0 && sql[i] == u',') {
            items << sql.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // No comma follows the last item, so the loop never adds it.
    items << sql.mid(start, close - start).trimmed();
    return items;
}

// Takes the text between the first two quotes, so `"c" TEXT NULL` gives c. An item that does not
// start with a quote, such as a PRIMARY KEY clause, gives an empty name, and the filter below then
// keeps it.
QString nomeDaColuna(const QString &item) {
    return item.startsWith(u'"') ? item.section(u'"', 1, 1) : QString();
}

/// `schema` without the columns that the golden's line of their table lacks and that were added to the end
/// of its description, nullable and without a default: a file without them reads its rows the same, and an
/// older file gains them when it opens. Everything the golden holds is still compared whole, the order of
/// its columns included, and a column put before one it knows, or required, still shows.
QString semColunasNovas(const QString &schema, const QString &golden, const std::vector<SchemaEntity> &entities) {
    const QStringList goldenLines = golden.split(u'\n');
    QStringList lines = schema.split(u'\n');
    for (QString &line : lines) {
        // Indexes, views and the version line go through untouched.
        if (!line.startsWith(QStringLiteral("table|"))) continue;
        const QString name = line.section(u'|', 1, 1);
        const auto entity = std::find_if(entities.begin(), entities.end(), [&name](const SchemaEntity &e) {
            return e.table != nullptr && e.table->name() == name;
        });
        // The closing bar makes the whole name match; without it a table t would also find the
        // line of a table t2.
        const auto known = std::find_if(goldenLines.begin(), goldenLines.end(), [&name](const QString &g) {
            return g.startsWith(QStringLiteral("table|") + name + u'|');
        });
        // A table missing from the golden or from the descriptions is left whole, so a new table
        // still shows as a difference.
        if (entity == entities.end() || known == goldenLines.end()) continue;
        const sql::TableInfo &table = *entity->table;
        QString head, tail, goldenHead, goldenTail;
        // Takes everything from the fourth field on, so a bar inside the SQL itself does not cut
        // it short.
        const QStringList items = itensDaTabela(line.section(u'|', 3), head, tail);
        QStringList knownNames;
        // The furthest place, in the description, of a column the golden knows. Counting from 0, a
        // golden with a and b gives 1 for the order a, b, c, so c at 2 may be dropped; for a, c, b
        // it gives 2, so c at 1 stays.
        int lastKnown = -1;
        for (const QString &item : itensDaTabela(known->section(u'|', 3), goldenHead, goldenTail)) {
            knownNames << nomeDaColuna(item);
            lastKnown = std::max(lastKnown, table.indexOf(nomeDaColuna(item)));
        }
        QStringList kept;
        for (const QString &item : items) {
            const QString column = nomeDaColuna(item);
            const sql::ColumnDef *def = column.isEmpty() ? nullptr : table.column(column);
            // The null test must come first, as the later ones read `def`. The item must also
            // equal the text the description would write, so a column whose type or constraint
            // differs in the file is kept and shows up.
            const bool added = def != nullptr && !knownNames.contains(column) && def->nullable &&
                               def->defaultLiteral.isEmpty() && item == def->definitionSql() &&
                               table.indexOf(column) > lastKnown;
            if (!added) kept << item;
        }
        // The line is put together again even when nothing was dropped, with ", " between items,
        // so the golden must separate them the same way.
        line = line.section(u'|', 0, 2) + u'|' + head + kept.join(QStringLiteral(", ")) + tail;
    }
    return lines.join(u'\n');
}

/// Compares the file's schema with its golden, a column added as above left out.
void expectSchemaMatchesGolden(const test::AppDbFile &file, AppDatabase &db, const QString &golden) {
    QFile known(QStringLiteral(PDV_TEST_DATA_DIR "/") + golden);
    // A golden that cannot be read gives an empty text; the filter then finds no known table and
    // passes the schema on whole.
    const QString text = known.open(QIODevice::ReadOnly) ? QString::fromUtf8(known.readAll()) : QString();
    test::expectMatchesGolden(semColunasNovas(file.schema(), text, db.allSchemaEntities()), golden);
}

// The default value and the type stay as ColumnDef sets them. The filter drops a column only when
// it has no default, so setting one here would change the expected results.
sql::ColumnDef coluna(const char *name, bool nullable) {
    sql::ColumnDef def;
    def.sqlName = QString::fromLatin1(name);
    def.fieldName = def.sqlName;
    def.nullable = nullable;
    return def;
}

// What the goldens leave out is only a column added at the end, nullable: a column renamed, dropped, moved,
// required or put before one the golden knows still differs from it.
TEST(AppDatabase, theGoldenSchemaLeavesOutOnlyANullableColumnAddedAtTheEnd) {
    // `info` hands the table back to the caller because SchemaEntity takes a plain pointer to it:
    // the shared pointer has to live until the filter has run.
    const auto linha = [](std::vector<sql::ColumnDef> columns, std::shared_ptr<sql::TableInfo> &info) {
        info = std::make_shared<sql::TableInfo>(QStringLiteral("t"), QStringLiteral("T"), QString(),
                                                std::move(columns), QStringList{QStringLiteral("a")});
        return QStringLiteral("table|t|t|") + info->createTableSql();
    };
    std::shared_ptr<sql::TableInfo> conhecida;
    const QString golden = linha({coluna("a", false), coluna("b", true)}, conhecida) + u'\n';
    // `same` tells whether the filter turns the schema back into the golden. For the rename, even
    // if b2 is dropped as a new column, the golden's b is still missing, so the texts differ.
    const struct {
        const char *what;
        std::vector<sql::ColumnDef> columns;
        bool same;
    } cases[] = {
        {"the same columns", {coluna("a", false), coluna("b", true)}, true},
        {"a nullable column added at the end", {coluna("a", false), coluna("b", true), coluna("c", true)}, true},
        {"a required column added at the end", {coluna("a", false), coluna("b", true), coluna("c", false)}, false},
        {"a nullable column added before a known one", {coluna("a", false), coluna("c", true), coluna("b", true)},
         false},
        {"a column renamed", {coluna("a", false), coluna("b2", true)}, false},
        {"a column dropped", {coluna("a", false)}, false},
        {"two columns swapped", {coluna("b", true), coluna("a", false)}, false},
        {"a column made required", {coluna("a", false), coluna("b", false)}, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        std::shared_ptr<sql::TableInfo> info;
        const QString schema = linha(k.columns, info) + u'\n';
        EXPECT_EQ(semColunasNovas(schema, golden, {SchemaEntity{QStringLiteral("t"), info.get(), {}}}) == golden,
                  k.same);
    }
    // An older file gains the column at the end of its text, after the key.
    std::shared_ptr<sql::TableInfo> nova;
    (void)linha({coluna("a", false), coluna("b", true), coluna("c", true)}, nova);
    QString alterada = golden;
    // The inserted text has to equal the column's definitionSql() character for character, or the
    // filter would keep it. Its place after the key clause does not matter, since the filter
    // judges order by the description.
    alterada.insert(alterada.lastIndexOf(u')'), QStringLiteral(", \"c\" TEXT NULL"));
    EXPECT_EQ(semColunasNovas(alterada, golden, {SchemaEntity{QStringLiteral("t"), nova.get(), {}}}), golden);
}

TEST(AppDatabase, buildingOpensNothing) {
    VirtualTime clock;
    int opens = 0;
    AppDatabase db(
        [&] {
            // Counts calls to the factory, which must happen on open() and not in the constructor.
            ++opens;
            return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:")));
        },
        clock);
    EXPECT_EQ(opens, 0);
    // Asking for a table twice gives the same object, and this is possible before anything is
    // opened.
    EXPECT_EQ(&db.jobs(), &db.jobs());
    test::runTask(db.open());
    EXPECT_EQ(opens, 1);
}

TEST(AppDatabase, aNewFileGetsEveryTableInOrderThenTheIndexThenVersion10) {
    test::AppDbFile file;
    VirtualTime clock;
    auto db = file.open(clock);
    // A table or index added to the database class changes this count as well as the golden.
    ASSERT_EQ(db->allSchemaEntities().size(), 41u);
    test::runTask(db->open());
    // The file is read through another connection next, so this one is closed first. The
    // descriptions used for the comparison remain available after closing.
    db->close();
    expectSchemaMatchesGolden(file, *db, QStringLiteral("database/schema_new_file.txt"));
}

TEST(AppDatabase, olderAndNewerFilesEndAtVersion10WithTheirSteps) {
    // Each starting version has its own golden because a column added to an existing table lands
    // at the end of its text, unlike in a new file. The last fixture starts above version 10 and
    // must come down to it.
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
        expectSchemaMatchesGolden(file, *db, QString::fromLatin1(k.golden));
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
    // There is no open() before this: the first run() has to open and upgrade the file before
    // `read` gets the connection.
    const auto [events, lines] = test::runTask(db->run(read));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].numeroMesa, QStringLiteral("7"));
    // The old row has no value for an added column, so it must read as nothing and not as an empty
    // text.
    EXPECT_FALSE(events[0].senha.has_value());
    EXPECT_FALSE(events[0].dataImpressao.has_value());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].quantidade, 2.0);
    EXPECT_FALSE(lines[0].success.has_value());
    EXPECT_FALSE(lines[0].valorUnitario.has_value());
    db->close();
    // The position is checked for locked_at, which must come last, while expires_at only has to be
    // present.
    EXPECT_EQ(columnsOf(file.path(), QStringLiteral("jobs")).last(), QStringLiteral("locked_at"));
    EXPECT_TRUE(columnsOf(file.path(), QStringLiteral("jobs")).contains(QStringLiteral("expires_at")));
}

TEST(AppDatabase, runningTheUpgradeAgainChangesNothing) {
    test::AppDbFile file;
    file.load(QStringLiteral("app_db_v1.sql"));
    VirtualTime clock;
    // Asking for the connection is enough to open and upgrade the file, without a task.
    file.open(clock)->connection().close();
    const QString once = file.schema();
    // Sets only the version back, while the tables stay upgraded. The steps then run over columns
    // and tables that already exist, and a step without a guard would fail or change the text.
    sql::Connection::open(file.path())->setUserVersion(1);
    test::runTask(file.open(clock)->open());
    EXPECT_EQ(file.schema(), once);
}

TEST(AppDatabase, aFileAtVersion10RunsNoTableStepButGetsTheSaleIndexesItLacks) {
    test::AppDbFile file;
    VirtualTime clock;
    test::runTask(file.open(clock)->open());
    {
        // The inner block closes this connection before the database opens the file again.
        auto c = sql::Connection::open(file.path());
        // This table is the probe: at version 10 no step may bring it back, so it must still be
        // missing at the end.
        c->execute(QStringLiteral("DROP TABLE reprint_log"));
        // As a file written at this version before the failed-print tables existed.
        c->execute(QStringLiteral("DROP TABLE falha_impressao"));
        c->execute(QStringLiteral("DROP TABLE impressao_recusada"));
        // As a file written at this version before the sale indexes existed.
        for (const auto &index : AppDatabase::saleIndexes()) {
            // IF EXISTS lets the loop pass over an index that the file does not hold, for instance
            // one that went with a dropped table.
            c->execute(QStringLiteral("DROP INDEX IF EXISTS ") + index.name);
        }
    }
    test::runTask(file.open(clock)->open());
    // No columns means the table is still missing, so no table step ran. The two failed-print
    // tables below do come back, although the version did not change.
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
    // These objects go into a file whose version is still 0, so the open goes on to create its
    // tables while some of the names are already taken.
    sql::Connection::open(file.path())
        ->executeScript(QStringLiteral("CREATE TABLE ps_data__regiao (id TEXT, data TEXT);"
                                       "CREATE VIEW regiao AS SELECT id, data FROM ps_data__regiao;"
                                       "CREATE TABLE venda (id TEXT PRIMARY KEY, codigo TEXT);"));
    VirtualTime clock;
    test::runTask(file.open(clock)->open());
    auto c = sql::Connection::open(file.path());
    // The name must still belong to the view; a table must not have taken its place.
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT type FROM sqlite_master WHERE name = 'regiao'"))->at(0).toText(),
              QStringLiteral("view"));
    // The table keeps its two columns: it is neither rebuilt nor widened to match its description.
    EXPECT_EQ(columnsOf(file.path(), QStringLiteral("venda")),
              (QStringList{QStringLiteral("id"), QStringLiteral("codigo")}));
    EXPECT_EQ(c->userVersion(), 10);
}

TEST(AppDatabase, aFailedUpgradeLeavesTheFileAsItWasAndFailsEveryStatementAlike) {
    test::AppDbFile file;
    file.load(QStringLiteral("app_db_v1.sql"));
    // Removes a table that the upgrade needs, so it fails on its way. The snapshot below is taken
    // after this, and so describes the file just before the upgrade.
    sql::Connection::open(file.path())->execute(QStringLiteral("DROP TABLE produto_printing"));
    const QString before = file.schema();
    VirtualTime clock;
    auto db = file.open(clock);
    // Stays empty if open() does not throw, and the check for the message then fails.
    QString first;
    try {
        test::runTask(db->open());
    } catch (const sql::SqlError &e) {
        first = errorLogText(e);
    }
    EXPECT_TRUE(first.contains(QStringLiteral("no such table"))) << first.toStdString();
    // SELECT 1 needs no table, so its failure shows that the failed open itself is reported again
    // and that no statement runs on a half-upgraded file.
    EXPECT_THROW(test::runTask(db->select(QStringLiteral("SELECT 1"))), sql::SqlError);
    // The text includes the version, so tables and version must both be as they were.
    EXPECT_EQ(file.schema(), before);
}

TEST(SchemaSteps, guardsSeeTablesNotViewsAndExactColumnNames) {
    auto c = sql::Connection::open(QStringLiteral(":memory:"));
    c->executeScript(QStringLiteral("CREATE TABLE t (\"Nome\" TEXT); CREATE VIEW v AS SELECT 1 AS x;"));
    EXPECT_TRUE(schema_steps::tableExists(*c, QStringLiteral("t")));
    EXPECT_FALSE(schema_steps::tableExists(*c, QStringLiteral("v")));
    EXPECT_TRUE(schema_steps::columnExists(*c, QStringLiteral("t"), QStringLiteral("Nome")));
    // The guard compares upper and lower case, although SQLite itself treats the two spellings as
    // the same column name.
    EXPECT_FALSE(schema_steps::columnExists(*c, QStringLiteral("t"), QStringLiteral("nome")));
    EXPECT_FALSE(schema_steps::columnExists(*c, QStringLiteral("v"), QStringLiteral("x")));
}

} // namespace
} // namespace pdv
