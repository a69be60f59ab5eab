/*
 * Tests the SQLite layer from a single Connection up to Database. Most tests use a database in
 * memory; a file appears only where the write-ahead log, a second connection or the file itself
 * matters. Announcements of changed tables and watched queries are delivered by the event loop, so
 * tests call test::drainEvents() before reading them, and test::runTask() carries a Database task
 * through to its result or its exception. Several tests deliberately repeat a statement after a
 * failure, because prepared statements are kept and must carry nothing over from one run to the
 * next.
 */
#include "shared/errors/errors.h"
#include "shared/sql/connection.h"
#include "shared/sql/database.h"
#include "shared/sql/search_fold.h"
#include "shared/sql/sql_error.h"
#include "support/run_task.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sqlite3.h>

namespace pdv::sql {
namespace {

// Each call gives a separate, empty database that disappears with its connection, so tests share
// nothing.
std::unique_ptr<Connection> memory() { return Connection::open(QStringLiteral(":memory:")); }

// Records each announced set of changed tables.
struct Changes {
    // One entry per announcement, so the size tells how many were made and not only which tables
    // changed.
    std::vector<QSet<QString>> seen;
    // Declared after seen, so it is set up when the list already exists and destroyed before it.
    Subscription subscription;
    // The listener writes through this pointer, so a Changes object must not be moved or copied.
    explicit Changes(const Stream<QSet<QString>> &stream)
        : subscription(stream.listen([this](const QSet<QString> &tables) { seen.push_back(tables); })) {}
};

TEST(Connection, anOpenThatFailsCarriesSqliteCodeAndText) {
    // SQLite creates a missing file but never a missing folder, so this path cannot be opened.
    QTemporaryDir dir;
    try {
        (void)Connection::open(dir.filePath(QStringLiteral("missing/folder/app.db")));
        FAIL() << "opened";
    } catch (const SqlError &e) {
        // The primary code is compared, as SQLite may refine it with an extended one.
        EXPECT_EQ(e.primaryCode(), SQLITE_CANTOPEN);
        EXPECT_FALSE(e.sqliteText().isEmpty());
        // The operator reads Portuguese only; SQLite's English text is kept for the log.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Falha ao abrir o banco de dados "))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("não foi possível abrir o arquivo"))) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains(e.sqliteText())) << e.text().toStdString();
        EXPECT_TRUE(errorLogText(e).contains(e.sqliteText()));
    }
}

// Needs a real file: a database in memory cannot use the write-ahead log.
TEST(Connection, aFileOpensInWalWithFullSync) {
    QTemporaryDir dir;
    auto c = Connection::open(dir.filePath(QStringLiteral("app.db")));
    EXPECT_EQ(c->selectFirst(QStringLiteral("PRAGMA journal_mode"))->at(0).toText(), QStringLiteral("wal"));
    EXPECT_EQ(c->selectFirst(QStringLiteral("PRAGMA synchronous"))->at(0).toInt(), 2);
}

// The log's pages go into the file from another thread while the connection that wrote them stays open; a
// statement run aside is seen by it at once.
TEST(Connection, aConnectionAsideCheckpointsTheLogIntoTheFileAndRunsAStatement) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.db"));
    const auto c = Connection::open(path);
    (void)c->select(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    c->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    c->transaction([&] {
        // 500 rows of 200 characters are 100'000 bytes of text alone, which is where the growth
        // expected below comes from. Automatic checkpoints are off, so the rows wait in the log.
        for (int i = 0; i < 500; ++i) c->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(200, u'x')});
    });
    // Taken while the rows are still in the log only; the checkpoint has to make the file grow
    // from here.
    const qint64 fileBefore = QFileInfo(path).size();

    const int pages = checkpointWalFile(path);
    EXPECT_GT(pages, 20);
    EXPECT_GT(QFileInfo(path).size(), fileBefore + 100'000) << "the rows are in the file itself";

    executeOnOwnConnection(path, QStringLiteral("CREATE INDEX t_v ON t (v)"));
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 't_v'"))->at(0).toInt(), 1);
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT count(*) FROM t"))->at(0).toInt(), 500);
}

TEST(Connection, aConnectionAsideNeverCreatesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.db"));
    // Both helpers need an existing database. Creating one here would leave an empty file that a
    // later open could take for the real one.
    EXPECT_THROW((void)checkpointWalFile(path), SqlError);
    EXPECT_THROW(executeOnOwnConnection(path, QStringLiteral("CREATE TABLE t (v)")), SqlError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A file's schema is set up once: its statements are not kept prepared for the life of the connection, while
// the statements that run again are (the connection's own list of prepared statements shows which).
TEST(Connection, schemaStatementsAreNotKeptPreparedButRepeatedOnesAre) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (v)"));
    // Leading spaces and small letters are deliberate: a schema statement must be recognised
    // whatever its spacing and case.
    c->execute(QStringLiteral("  create index t_v on t (v)"));
    c->execute(QStringLiteral("CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN SELECT 1; END"));
    c->execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {SqlValue(qint64(1))});
    c->execute(QStringLiteral("ALTER TABLE t ADD COLUMN w"));
    c->execute(QStringLiteral("DROP INDEX t_v"));
    const auto kept = [&] {
        QStringList texts;
        const QString own = QStringLiteral("SELECT sql FROM sqlite_stmt WHERE sql NOT LIKE '%sqlite_stmt%' "
                                           "AND sql NOT LIKE 'PRAGMA%'");
        for (const auto &row : c->select(own)) texts << row.at(0).toText();
        return texts;
    };
    EXPECT_EQ(kept(), QStringList{QStringLiteral("INSERT INTO t (v) VALUES (?)")});
}

TEST(Connection, valuesOfEveryStorageClassRoundTripBound) {
    auto c = memory();
    // The column has no declared type, so SQLite converts nothing and each value keeps the storage
    // class it was bound with.
    c->execute(QStringLiteral("CREATE TABLE t (v)"));
    // The integer is -(2^53 + 1), which a double cannot hold, so a detour through floating point
    // would change it. The blob starts with a zero byte, so its length has to be given and may not
    // be found by searching for an end.
    const std::vector<SqlValue> values = {SqlValue(), SqlValue(qint64(-9'007'199'254'740'993)), SqlValue(0.1),
                                          SqlValue(QStringLiteral("ação 'x' \"y\" 🍕")),
                                          SqlValue(QByteArray("\0\1\2", 3))};
    for (const auto &v : values) c->execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {v});
    const auto rows = c->select(QStringLiteral("SELECT v FROM t ORDER BY rowid"));
    ASSERT_EQ(rows.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(rows[i].at(0), values[i]) << i;
    EXPECT_EQ(rows[0].at(QStringLiteral("v")), SqlValue());
}

// Texts are bound without SQLite's copy, from buffers the connection reuses. A statement run while another
// steps (from a row's listener here, as from a user function) binds into buffers of its own: the outer one,
// which compares its bound text at every row, still finds only its own rows. Texts beyond ASCII, a pair of
// surrogates and a lone one (read back as U+FFFD, as Qt writes it) keep their UTF-8.
TEST(Connection, textsBoundWhileAnotherStatementStepsKeepTheirOwnValues) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (nome TEXT, n INTEGER)"));
    // Half of a surrogate pair, which has no UTF-8 form of its own.
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    // Odd numbers get the text the outer query looks for and even ones the text of the inner
    // query, 20 rows each.
    for (int i = 0; i < 40; ++i) {
        c->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"),
                   {i % 2 ? QStringLiteral("ação 🍕") : QStringLiteral("bebida"), i});
    }
    const Statement byName(QStringLiteral("SELECT n FROM t WHERE nome = ? ORDER BY n"));
    std::vector<qint64> outer;
    int inner = 0;
    c->selectEach(byName, {QStringLiteral("ação 🍕")}, [&](SqlRow &&row) {
        outer.push_back(row.at(0).toInt());
        // byName is still stepping in the outer call, so this run needs a prepared statement of
        // its own. Resetting the shared one would cut the outer reading short.
        inner += int(c->select(byName, {QStringLiteral("bebida")}).size());
        c->execute(QStringLiteral("INSERT INTO t VALUES (?, -1)"), {lone});
    });
    ASSERT_EQ(outer.size(), 20u);
    // The outer query must return n = 1, 3, 5 up to 39, in order. A row with an even number would
    // mean that its bound text had been overwritten by the inner one.
    for (size_t i = 0; i < outer.size(); ++i) EXPECT_EQ(outer[i], qint64(2 * i + 1));
    // Each of the 20 outer rows runs the inner query once, and each run finds 20 rows.
    EXPECT_EQ(inner, 20 * 20);
    // The search value goes through the same replacement as the stored ones, so they still compare
    // as equal.
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT count(*) FROM t WHERE nome = ?"), {lone})->at(0).toInt(), 20);
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT nome FROM t WHERE n = -1"))->at(0).toText(),
              QStringLiteral("x\uFFFDy"));
    // The stored bytes are checked as well: C3A7 is ç, C3A3 is ã and F09F8D95 is the pizza, four
    // bytes made from one surrogate pair.
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT hex(nome) FROM t WHERE n = 1"))->at(0).toText(),
              QStringLiteral("61C3A7C3A36F20F09F8D95"));
}

TEST(Connection, aWrongNumberOfValuesIsRefusedBeforeRunning) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (a, b)"));
    // SQLite itself would treat the missing value as NULL and write the row (1, NULL), so the
    // count has to be checked before the statement runs.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1}), SqlError);
    EXPECT_TRUE(c->select(QStringLiteral("SELECT * FROM t")).empty());
}

TEST(Connection, aFailedStatementThrowsWithTheExtendedCodeAndStaysUsable) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)"));
    c->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("a")});
    try {
        c->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("a")});
        FAIL() << "inserted twice";
    } catch (const SqlError &e) {
        // The extended code tells a repeated primary key from other broken constraints, which
        // share one primary code.
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_TRUE(e.sqliteText().contains(QStringLiteral("UNIQUE")));
    }
    // The cached statement was reset: it runs again.
    c->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("b")});
    EXPECT_EQ(c->select(QStringLiteral("SELECT * FROM t")).size(), 2u);
}

TEST(Connection, aFailedStatementTellsTheOperatorNoSqlAndTheLogAll) {
    auto c = memory();
    const QString statement = QStringLiteral("SELECT nome FROM tabela_que_falta WHERE id = ?");
    try {
        (void)c->select(statement, {QStringLiteral("x")});
        FAIL() << "ran";
    } catch (const SqlError &e) {
        // SQLite looks up tables while preparing, so a missing one is reported by that step. Code
        // 1 is its general error.
        EXPECT_EQ(e.text(), QStringLiteral("Falha ao preparar um comando do banco de dados: erro no banco de dados (código 1)"));
        // The general helper gives the same words as the error itself, so a screen may use either.
        EXPECT_EQ(errorText(e), e.text());
        EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        const QString log = errorLogText(e);
        EXPECT_TRUE(log.contains(QStringLiteral("tabela_que_falta"))) << log.toStdString();
        // Through an exception_ptr, as the screens' handlers take it.
        EXPECT_FALSE(errorText(std::make_exception_ptr(e)).contains(QStringLiteral("tabela_que_falta")));
    }
}

TEST(Connection, everyConnectionFoldsCaseAndAccentsForSearches) {
    auto c = memory();
    // Each text is folded twice, by the SQL function and by the C++ one. The two must agree,
    // because a search compares a column folded in SQL with a typed text.
    const struct {
        const char *stored;
        const char *folded;
    } cases[] = {
        {"Açaí 300 ml", "acai 300 ml"},
        {"AÇAÍ", "acai"},
        {"PÃO DE QUEIJO", "pao de queijo"},
        {"Crème Brûlée", "creme brulee"},
        {"Ñandú", "nandu"},
        // Beyond Latin-1 the general path: the same folding.
        {"Łódź Ŝ", "łodz s"},
        {"", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.stored);
        EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT pdv_fold(?)"), {QString::fromUtf8(k.stored)})->at(0).toText(),
                  QString::fromUtf8(k.folded));
        EXPECT_EQ(foldForSearch(QString::fromUtf8(k.stored)), QString::fromUtf8(k.folded));
    }
    // NULL stays NULL and does not become an empty text.
    EXPECT_TRUE(c->selectFirst(QStringLiteral("SELECT pdv_fold(NULL)"))->at(0).isNull());
    // The first argument is an SQL expression, here a placeholder that stands in for a column. AÇA
    // folds to aca, which is found in acai 300 ml.
    const Condition achou = foldedContains(QStringLiteral("?"), QStringLiteral("AÇA"));
    SqlParams params{QStringLiteral("Açaí 300 ml")};
    // Values are bound in the order of their placeholders: first the one for the expression, then
    // those the condition brings along.
    params.insert(params.end(), achou.params().begin(), achou.params().end());
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT ") + achou.sql(), params)->at(0).toInt(), 1);
}

TEST(Connection, aThrowInsideATransactionLeavesNothingWritten) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (v)"));
    EXPECT_THROW(c->transaction([&] {
        c->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // The rollback is complete by the time the exception reaches the caller, so the connection is
    // ready for a new transaction.
    EXPECT_FALSE(c->inTransaction());
    EXPECT_TRUE(c->select(QStringLiteral("SELECT * FROM t")).empty());
}

TEST(Connection, aFailedInnerTransactionUndoesOnlyItself) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (v)"));
    // transaction() passes on what its body returns, here the 1 checked below.
    const int kept = c->transaction([&] {
        c->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        // The inner exception is caught inside the outer body. If it left that body, the outer
        // transaction would be undone too. SQLite refuses a BEGIN within a transaction, so the
        // inner level cannot simply start another.
        try {
            c->transaction([&] {
                c->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error &) {
        }
        return 1;
    });
    EXPECT_EQ(kept, 1);
    const auto rows = c->select(QStringLiteral("SELECT v FROM t"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(0).toInt(), 1);
}

TEST(Connection, aBatchIsAllOrNothing) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)"));
    // The third set of values repeats a key after two rows have gone in, and those two must be
    // undone as well.
    EXPECT_THROW(c->executeBatch(QStringLiteral("INSERT INTO t VALUES (?)"), {{1}, {2}, {2}}), SqlError);
    EXPECT_TRUE(c->select(QStringLiteral("SELECT * FROM t")).empty());
    // Uses 1 and 2 again, which works only if the failed batch left neither of them behind.
    c->executeBatch(QStringLiteral("INSERT INTO t VALUES (?)"), {{1}, {2}, {3}});
    EXPECT_EQ(c->select(QStringLiteral("SELECT * FROM t")).size(), 3u);
}

TEST(Connection, committedChangesAreAnnouncedAfterTheCommitAndMergedWhileWaiting) {
    auto c = memory();
    c->executeScript(QStringLiteral("CREATE TABLE a (v); CREATE TABLE b (v); CREATE TABLE untouched (v);"));
    // Subscribed after the tables are created, so only the inserts below are of interest.
    Changes changes(c->tableUpdates());
    c->execute(QStringLiteral("INSERT INTO a VALUES (1)"));
    c->transaction([&] { c->execute(QStringLiteral("INSERT INTO b VALUES (1)")); });
    // A listener called inside the write could run statements in the middle of the writer's work,
    // so nothing is delivered until the event loop runs.
    EXPECT_TRUE(changes.seen.empty()) << "announced inside the writer's step";
    test::drainEvents();
    // Two separate commits came before the event loop ran, so they arrive as one set. The table
    // nobody wrote to is not in it.
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen[0], (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(Connection, rolledBackChangesAreNeverAnnounced) {
    auto c = memory();
    c->executeScript(QStringLiteral("CREATE TABLE a (v); CREATE TABLE b (v);"));
    Changes changes(c->tableUpdates());
    EXPECT_THROW(c->transaction([&] {
        c->execute(QStringLiteral("INSERT INTO a VALUES (1)"));
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // Here the outer transaction does commit, but the insert into a was undone inside it. Only b
    // may be named.
    c->transaction([&] {
        try {
            c->transaction([&] {
                c->execute(QStringLiteral("INSERT INTO a VALUES (2)"));
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error &) {
        }
        c->execute(QStringLiteral("INSERT INTO b VALUES (1)"));
    });
    test::drainEvents();
    // The transaction that was undone as a whole must not produce an empty announcement either.
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen[0], QSet<QString>{QStringLiteral("b")});
}

// SQLite normally empties a table in one step when there is no WHERE, without calling its update
// hook for each row. Such a delete would go unnoticed if the connection relied on the hook alone.
TEST(Connection, aDeleteWithoutWhereIsAnnounced) {
    auto c = memory();
    c->executeScript(QStringLiteral("CREATE TABLE a (v); INSERT INTO a VALUES (1), (2);"));
    // Lets any announcement of the script's own insert pass before the subscription starts.
    test::drainEvents();
    Changes changes(c->tableUpdates());
    // The row count must be right as well: 2, although no row was picked out by a condition.
    EXPECT_EQ(c->execute(QStringLiteral("DELETE FROM a")), 2);
    test::drainEvents();
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen[0], QSet<QString>{QStringLiteral("a")});
}

// Dropping a table deletes its entry from sqlite_master, so whatever makes full deletes visible
// must not hold back that deletion.
TEST(Connection, dropTableStillDrops) {
    auto c = memory();
    c->executeScript(QStringLiteral("CREATE TABLE a (v); INSERT INTO a VALUES (1);"));
    c->execute(QStringLiteral("DROP TABLE a"));
    EXPECT_FALSE(c->selectFirst(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'a'")).has_value());
}

TEST(Connection, userFunctionsAnswerAndTheirFailuresBecomeStatementErrors) {
    auto c = memory();
    c->createFunction(QStringLiteral("dobro"), 1, [](const std::vector<SqlValue> &args) -> SqlValue {
        // An exception cannot travel through SQLite's C code. It has to be caught at the
        // function's edge and handed over as the statement's error text.
        if (args[0].isNull()) throw std::runtime_error("sem valor");
        return args[0].toInt() * 2;
    });
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT dobro(?)"), {21})->at(0).toInt(), 42);
    try {
        (void)c->select(QStringLiteral("SELECT dobro(NULL)"));
        FAIL() << "no error";
    } catch (const SqlError &e) {
        // The text comes back exactly as thrown, without an addition from SQLite.
        EXPECT_EQ(e.sqliteText(), QStringLiteral("sem valor"));
        // The program's own reason is shown as it is.
        EXPECT_EQ(e.text(), QStringLiteral("Falha ao executar um comando do banco de dados: sem valor"));
    }
    // SQLite's own reason is not: the operator gets it in Portuguese, the log gets the English and the SQL.
    try {
        (void)c->select(QStringLiteral("SELECT * FROM tabela_que_nao_existe"));
        FAIL() << "no error";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Falha ao preparar um comando do banco de dados: erro no banco de dados (código 1)"));
        EXPECT_TRUE(errorLogText(e).contains(QStringLiteral("no such table: tabela_que_nao_existe"))) << errorLogText(e).toStdString();
        EXPECT_TRUE(errorLogText(e).contains(QStringLiteral("SELECT * FROM tabela_que_nao_existe")));
    }
}

TEST(Connection, aCachedStatementReadsTheColumnsATableHasNow) {
    const Statement keyed(QStringLiteral("SELECT * FROM t"));
    // Both ways to a kept statement are tried: by its text and by a Statement object.
    const std::function<std::vector<SqlRow>(Connection &)> runs[] = {
        [](Connection &c) { return c.select(QStringLiteral("SELECT * FROM t")); },
        [&keyed](Connection &c) { return c.select(keyed); },
    };
    for (const auto &run : runs) {
        auto c = memory();
        c->execute(QStringLiteral("CREATE TABLE t (a)"));
        c->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        // This first run puts the statement in the cache while the table has one column.
        ASSERT_EQ(run(*c).at(0).names(), QStringList{QStringLiteral("a")});
        c->execute(QStringLiteral("ALTER TABLE t ADD COLUMN b"));
        c->execute(QStringLiteral("UPDATE t SET b = 2"));
        const auto rows = run(*c);
        ASSERT_EQ(rows.size(), 1u);
        // SQLite prepares the statement again by itself after a schema change, so column names
        // remembered from the first run would no longer match the row.
        EXPECT_EQ(rows[0].names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(rows[0].at(QStringLiteral("b")).toInt(), 2);
    }
}

TEST(Connection, aStatementThatFailedRunsNextWithTheNextValuesOnly) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY, v INTEGER NOT NULL)"));
    const Statement insert(QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"));
    const Statement find(QStringLiteral("SELECT v FROM t WHERE id = ?"));
    c->execute(insert, {QStringLiteral("a"), 1});
    // The failure inside a transaction undoes the whole of it.
    EXPECT_THROW(c->transaction([&] {
        // This row goes in, and the repeated key on the next line then fails. The search for b at
        // the end shows that it was undone.
        c->execute(insert, {QStringLiteral("b"), 2});
        c->execute(insert, {QStringLiteral("a"), 3});
    }),
                 SqlError);
    // Two different failures of the same kept statement: too few values, refused before it runs,
    // and a NULL that the table rejects while it runs.
    EXPECT_THROW(c->execute(insert, {QStringLiteral("c")}), SqlError);
    EXPECT_THROW(c->execute(insert, {QStringLiteral("c"), SqlValue()}), SqlError);
    // Must store d and 4 with nothing left from the c of the failed calls.
    c->execute(insert, {QStringLiteral("d"), 4});
    const auto rows = c->select(QStringLiteral("SELECT id, v FROM t ORDER BY id"));
    // Only a and d remain; b was rolled back and c never got in.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at(0).toText(), QStringLiteral("d"));
    EXPECT_EQ(rows[1].at(1).toInt(), 4);
    EXPECT_EQ(c->selectFirst(find, {QStringLiteral("a")})->at(0).toInt(), 1);
    EXPECT_FALSE(c->selectFirst(find, {QStringLiteral("b")}).has_value());
}

TEST(Connection, rowsHandedOneByOneStopAtAThrowAndTheStatementRunsWholeAfterwards) {
    auto c = memory();
    c->executeScript(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3), (4);"));
    const Statement above(QStringLiteral("SELECT v FROM t WHERE v > ? ORDER BY v"));
    std::vector<qint64> seen;
    EXPECT_THROW(c->selectEach(above, {0},
                               [&seen](SqlRow &&row) {
                                   seen.push_back(row.at(0).toInt());
                                   // Stops at the second of four rows, so the statement is left in
                                   // the middle of its result.
                                   if (seen.size() == 2) throw std::runtime_error("parou");
                               }),
                 std::runtime_error);
    EXPECT_EQ(seen, (std::vector<qint64>{1, 2}));
    // Neither the half-read rows nor the last value carry over into the next run.
    seen.clear();
    // Had the statement not been reset, it would go on from row 3 of the old run; had the old 0
    // stayed bound, it would start again at 1.
    c->selectEach(above, {2}, [&seen](SqlRow &&row) { seen.push_back(row.at(QStringLiteral("v")).toInt()); });
    EXPECT_EQ(seen, (std::vector<qint64>{3, 4}));
    // Missing values are refused here too, and the next call shows that the refusal did no harm to
    // the statement.
    EXPECT_THROW(c->selectEach(above, {}, [](SqlRow &&) {}), SqlError);
    EXPECT_EQ(c->select(above, {3}).size(), 1u);
}

// Texts repeated row after row are shared between rows: a text that only starts like the last one, an empty
// one, a NULL, a number or a long text between repeats must each still read as itself.
TEST(Connection, textsThatRepeatAcrossRowsReadAsThemselves) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (v)"));
    // Long enough to stand for the long texts, and used below with one more character to give a
    // near match.
    const QString longo(100, u'x');
    // The neighbours are chosen to confuse a comparison with the previous text: ab before abc
    // shares its beginning, and ação and acão have the same length in characters and in bytes.
    const std::vector<SqlValue> values = {
        SqlValue(QStringLiteral("ab")), SqlValue(QStringLiteral("ab")),  SqlValue(QStringLiteral("abc")),
        SqlValue(QStringLiteral("ab")), SqlValue(QStringLiteral("")),      SqlValue(),
        SqlValue(QStringLiteral("ab")), SqlValue(qint64(7)),             SqlValue(QStringLiteral("ação")),
        SqlValue(QStringLiteral("ação")), SqlValue(QStringLiteral("acão")), SqlValue(longo),
        SqlValue(longo + u'y'),           SqlValue(longo),                  SqlValue(QStringLiteral("ab"))};
    for (const auto &v : values) c->execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {v});
    // The second run uses the statement kept from the first, so a text remembered from the last
    // row must not leak into the new first row.
    for (int run = 0; run < 2; ++run) {
        const auto rows = c->select(QStringLiteral("SELECT v FROM t ORDER BY rowid"));
        ASSERT_EQ(rows.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(rows[i].at(0), values[i]) << run << ' ' << i;
    }
}

// Past its first rows a column keeps the texts it has seen (a group id among dozens), and a column whose
// texts never repeat stops looking: across thousands of rows every value must still read as itself, and a
// repeat among the seen ones share the text already made.
TEST(Connection, textsSeenBeforeInTheRunReadAsThemselvesAndRepeatsShareTheirText) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE t (grupo, unico, misto)"));
    // Repeats every 50 rows, always with other texts in between, so comparing with the row before
    // is not enough to find the repeat.
    const auto grupo = [](int i) { return QStringLiteral("g%1").arg(i % 50); };
    // Never repeats, which is the case where looking for an earlier text brings nothing.
    const auto unico = [](int i) { return QStringLiteral("p%1-ação").arg(i); };
    const QString longo(80, u'z');
    const auto misto = [&](int i) -> SqlValue {
        // Mixes empty texts, NULLs, numbers, three long texts and short ones in a single column.
        // Row 1 is a NULL, row 2 the number 2, row 3 the long text ending in 0 and row 4 is g4.
        switch (i % 7) {
        case 0: return SqlValue(QStringLiteral(""));
        case 1: return SqlValue();
        case 2: return SqlValue(qint64(i));
        case 3: return SqlValue(longo + QString::number(i % 3));
        default: return SqlValue(QStringLiteral("g%1").arg(i % 500));
        }
    };
    constexpr int kRows = 3'000;
    // A single transaction, so that 3'000 inserts need one commit.
    c->transaction([&] {
        for (int i = 0; i < kRows; ++i) {
            c->execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {SqlValue(grupo(i)), SqlValue(unico(i)), misto(i)});
        }
    });
    const auto rows = c->select(QStringLiteral("SELECT grupo, unico, misto FROM t ORDER BY rowid"));
    ASSERT_EQ(rows.size(), size_t(kRows));
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(rows[size_t(i)].at(0), SqlValue(grupo(i))) << i;
        ASSERT_EQ(rows[size_t(i)].at(1), SqlValue(unico(i))) << i;
        ASSERT_EQ(rows[size_t(i)].at(2), misto(i)) << i;
    }
    // Gives the address of the characters, not the text. constData() does not detach, so two
    // QStrings that share their data show the same address.
    const auto texto = [&](int i) { return std::get<QString>(rows[size_t(i)].at(0).raw()).constData(); };
    // Rows 2999 and 2949 both hold g49, since each leaves 49 when divided by 50. Equal addresses
    // prove that the later row reused the earlier text.
    EXPECT_EQ(texto(kRows - 1), texto(kRows - 51));
}

TEST(Connection, anInnerRollbackKeepsTheOuterChangesAnnounced) {
    auto c = memory();
    c->executeScript(QStringLiteral("CREATE TABLE a (v); CREATE TABLE b (v); CREATE TABLE d (v);"));
    Changes changes(c->tableUpdates());
    c->transaction([&] {
        c->execute(QStringLiteral("INSERT INTO a VALUES (1)"));
        try {
            c->transaction([&] {
                // Table a is written at both levels. Undoing the inner level must take away b but
                // not a, whose outer insert still stands, so forgetting every table the inner
                // level touched would be wrong.
                c->execute(QStringLiteral("INSERT INTO a VALUES (2)"));
                c->execute(QStringLiteral("INSERT INTO b VALUES (2)"));
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error &) {
        }
        c->execute(QStringLiteral("INSERT INTO d VALUES (1)"));
    });
    test::drainEvents();
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen[0], (QSet<QString>{QStringLiteral("a"), QStringLiteral("d")}));
}

TEST(EscapeLike, operatorTextMatchesItselfOnly) {
    auto c = memory();
    c->execute(QStringLiteral("CREATE TABLE p (nome TEXT)"));
    // The names come in pairs that differ only where a wildcard or the escape character would blur
    // them: unescaped, 50% would also find 500 off, and a_ would also find axb.
    for (const char *nome : {"50% off", "500 off", "a_b", "axb", "c\\d", "c\\\\d"}) {
        c->execute(QStringLiteral("INSERT INTO p VALUES (?)"), {QString::fromUtf8(nome)});
    }
    const struct {
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"50%", {QStringLiteral("50% off")}},
        {"a_", {QStringLiteral("a_b")}},
        {"c\\d", {QStringLiteral("c\\d")}},
        {"off", {QStringLiteral("50% off"), QStringLiteral("500 off")}},
    };
    for (const auto &k : cases) {
        QStringList found;
        for (const auto &row :
             c->select(QStringLiteral("SELECT nome FROM p WHERE nome LIKE ? ESCAPE '\\' ORDER BY nome"),
                       {QStringLiteral("%") + escapeLike(QString::fromUtf8(k.typed)) + u'%'})) {
            found << row.at(0).toText();
        }
        EXPECT_EQ(found, k.expected) << k.typed;
    }
}

// A clock that never moves.
class FixedClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(0); }
};

TEST(Database, opensAtTheFirstStatementAndAFailedOpenFailsEveryLaterCallAlike) {
    int opens = 0;
    FixedClock clock;
    Database db(
        [&] {
            ++opens;
            return std::shared_ptr<Connection>(Connection::open(QStringLiteral(":memory:")));
        },
        [](Connection &c) {
            c.execute(QStringLiteral("CREATE TABLE t (v)"));
            // The same table a second time makes the setup fail after the connection itself has
            // opened.
            c.execute(QStringLiteral("CREATE TABLE t (v)"));
        },
        clock);
    // Building the object opens nothing; the first statement does.
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(db.isOpen());
    QString first;
    try {
        test::runTask(db.select(QStringLiteral("SELECT 1")));
    } catch (const SqlError &e) {
        first = errorLogText(e);
    }
    // Also catches the case where the first call did not throw, since the text would then be
    // empty.
    EXPECT_TRUE(first.contains(QStringLiteral("already exists"))) << first.toStdString();
    try {
        test::runTask(db.execute(QStringLiteral("SELECT 1")));
        ADD_FAILURE() << "second call ran";
    } catch (const SqlError &e) {
        // The later call fails with the remembered error, so the log shows the real cause and not
        // a follow-up one.
        EXPECT_EQ(errorLogText(e), first);
    }
    // The failed open is not tried again, although two statements were run.
    EXPECT_EQ(opens, 1);
}

TEST(Database, aClosedDatabaseRefusesStatements) {
    FixedClock clock;
    // The empty braces leave out the setup step.
    Database db([] { return std::shared_ptr<Connection>(Connection::open(QStringLiteral(":memory:"))); }, {}, clock);
    test::runTask(db.open());
    db.close();
    // A closed database does not open again at the next statement, and the error is a StateError
    // because SQLite was never asked.
    EXPECT_THROW(test::runTask(db.select(QStringLiteral("SELECT 1"))), StateError);
}

TEST(Database, aWatchRerunsAfterChangesToItsTablesOnly) {
    FixedClock clock;
    Database db([] { return std::shared_ptr<Connection>(Connection::open(QStringLiteral(":memory:"))); },
                [](Connection &c) { c.executeScript(QStringLiteral("CREATE TABLE a (v); CREATE TABLE b (v);")); },
                clock);
    std::vector<qint64> counts;
    // The set names the tables whose changes matter. It is given by the caller, separately from
    // the query that runs again.
    auto stream = db.watch<qint64>({QStringLiteral("a")}, [](Connection &c) {
        return c.selectFirst(QStringLiteral("SELECT count(*) FROM a"))->at(0).toInt();
    });
    Subscription sub = stream.listen([&](const qint64 &n) { counts.push_back(n); });
    test::drainEvents();
    // Listening alone brings a first value, before anything has changed.
    EXPECT_EQ(counts, std::vector<qint64>{0});
    test::runTask(db.execute(QStringLiteral("INSERT INTO b VALUES (1)")));
    test::drainEvents();
    // An insert into b is announced as well, but it is not among the watched tables, so the query
    // does not run again.
    EXPECT_EQ(counts, std::vector<qint64>{0});
    test::runTask(db.execute(QStringLiteral("INSERT INTO a VALUES (1)")));
    test::drainEvents();
    EXPECT_EQ(counts, (std::vector<qint64>{0, 1}));
    sub.cancel();
    test::runTask(db.execute(QStringLiteral("INSERT INTO a VALUES (2)")));
    test::drainEvents();
    // After cancel() the insert into a is still written, but it no longer reaches the listener.
    EXPECT_EQ(counts.size(), 2u);
}

TEST(Database, aTransactionBodyIsWrittenWhole) {
    FixedClock clock;
    Database db([] { return std::shared_ptr<Connection>(Connection::open(QStringLiteral(":memory:"))); },
                [](Connection &c) { c.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")); }, clock);
    const auto body = [](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        // Repeats the key, so the first insert has to be undone with it.
        c.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    };
    EXPECT_THROW(test::runTask(db.transaction(body)), SqlError);
    const auto count = [](Connection &c) { return c.select(QStringLiteral("SELECT * FROM t")).size(); };
    // run() lends the same connection to a function and returns its result; zero rows show that
    // nothing of the failed body stayed.
    EXPECT_EQ(test::runTask(db.run(count)), 0u);
}

} // namespace
} // namespace pdv::sql
