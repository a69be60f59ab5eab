/*
 * Exercises a table layer that turns column descriptions into SQL statements and moves rows
 * between structs, an in-memory SQLite connection, JSON and text. A description ties a column's
 * SQL name and JSON key to a row member and, for tables that are written, to a companion member
 * that may be absent. Writes go from a companion through integrity checks to a statement; reads
 * find result columns by name and convert them by kind. The fixture creates its table from the
 * description, so tests of oddly typed stored values first drop it and recreate it with untyped
 * columns. A second description, marked as coming from peers, adds limits to reading.
 */
#include "shared/sql/table.h"

#include "shared/async/virtual_time.h"
#include "shared/helpers/json.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"

#include <cmath>
#include <limits>

namespace pdv::sql {
namespace {

// A table of every kind of column, with a length check and both kinds of default.
struct Amostra {
    // Nullability follows the member type: a plain type gives NOT NULL and fails the read on NULL,
    // while an optional gives a nullable column and reads NULL as nullopt.
    QString id;
    std::optional<QString> apelido;
    qint64 quantidade = 0;
    std::optional<double> preco;
    std::optional<bool> ativo;
    QDateTime criadoEm;
    std::optional<QDateTime> vistoEm;
    // Memberwise equality lets the JSON round trip compare whole rows.
    bool operator==(const Amostra &) const = default;
};

// The values of an insert into or update of the sample table.
struct AmostraCompanion {
    // A Value is either absent or present, so a nullable column has three states: absent leaves
    // the column out of the statement, present with nullopt writes NULL, and present with a value
    // writes that value.
    Value<QString> id;
    Value<std::optional<QString>> apelido;
    Value<qint64> quantidade;
    Value<std::optional<double>> preco;
    Value<std::optional<bool>> ativo;
    Value<QDateTime> criadoEm;
    Value<std::optional<QDateTime>> vistoEm;
    // The rowid has no counterpart in the row struct: it can be chosen on insert but isn't read
    // back with the row.
    Value<qint64> rowid;
};

// The order of the column calls is visible in the results: the CREATE statement, the JSON members,
// the text form and the list from toColumns all follow it, so moving a line here changes the
// expected strings below.
std::shared_ptr<const TableDescription<Amostra, AmostraCompanion>> describe() {
    TableDescription<Amostra, AmostraCompanion> d;
    using R = Amostra;
    using C = AmostraCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    // Setting only a maximum also brings a minimum of 1: an empty text is refused for this column,
    // while id, which has no length check, accepts one.
    d.column(QStringLiteral("apelido"), QStringLiteral("apelido"), &R::apelido, &C::apelido).maxLength = 5;
    d.column(QStringLiteral("quantidade"), QStringLiteral("quantidade"), &R::quantidade, &C::quantidade)
        .defaultLiteral = QStringLiteral("3");
    d.column(QStringLiteral("preco"), QStringLiteral("preco"), &R::preco, &C::preco);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo, &C::ativo);
    // This default is filled in at insert time from a clock and doesn't appear in the CREATE
    // statement, unlike the literal 3 of quantidade, which becomes a DEFAULT clause that SQLite
    // applies.
    d.column(QStringLiteral("criado_em"), QStringLiteral("criadoEm"), &R::criadoEm, &C::criadoEm).clientDefaultNow =
        true;
    // The constraint text is appended to the column definition as written. It doesn't suppress the
    // NULL that comes from the optional type.
    d.column(QStringLiteral("visto_em"), QStringLiteral("vistoEm"), &R::vistoEm, &C::vistoEm).constraint =
        QStringLiteral("REFERENCES outra (id)");
    // Registered apart from the columns, so it stays out of CREATE TABLE while still appearing in
    // the companion's text form.
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("amostra"), QStringLiteral("Amostra"), QStringLiteral("AmostraCompanion"),
                   {QStringLiteral("id")});
}

using AmostraTable = Table<Amostra, AmostraCompanion>;

// Fixes the date and varies only the time, so expected values are computed in the same local zone
// the table reads back in and hold whatever zone the machine uses.
QDateTime local(int h, int m, int s, int ms) {
    return QDateTime(QDate(2026, 3, 10), QTime(h, m, s, ms), Qt::LocalTime);
}

// The sample table over an in-memory connection.
class TableTest : public ::testing::Test {
protected:
    // The table gets a null first argument because these tests pass the connection to each call
    // that touches the database. Members are initialised in declaration order, table before c, and
    // the body needs both.
    TableTest() : table(nullptr, describe()), c(Connection::open(QStringLiteral(":memory:"))) {
        c->execute(table.info().createTableSql());
    }
    AmostraTable table;
    std::unique_ptr<Connection> c;
    // Used only where a default time must be predictable; the plain insert calls aren't given this
    // clock.
    VirtualTime clock;
};

TEST_F(TableTest, createStatementFollowsTheColumnDefinitions) {
    EXPECT_EQ(table.info().createTableSql(),
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"amostra\" (\"id\" TEXT NOT NULL, \"apelido\" TEXT NULL, "
                             "\"quantidade\" INTEGER NOT NULL DEFAULT 3, \"preco\" REAL NULL, "
                             "\"ativo\" INTEGER NULL CHECK (\"ativo\" IN (0, 1)), \"criado_em\" INTEGER NOT NULL, "
                             "\"visto_em\" INTEGER NULL REFERENCES outra (id), PRIMARY KEY (\"id\"));"));
    EXPECT_EQ(table.info().addColumnSql(QStringLiteral("ativo")),
              QStringLiteral("ALTER TABLE \"amostra\" ADD COLUMN \"ativo\" INTEGER NULL CHECK (\"ativo\" IN (0, 1));"));
}

TEST_F(TableTest, integrityCheckRefusesWithItsTexts) {
    const QString notNull = QStringLiteral(
        "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
    const QString required = QStringLiteral("This value was required, but isn't present");
    // On insert only id is reported missing: quantidade has a constant default, criadoEm a client
    // default, and the other columns are nullable.
    AmostraCompanion empty;
    AmostraCompanion nullId;
    // A null QString counts as empty text, not as SQL NULL, so only the null date-time set below
    // is reported for this companion. The same null string in apelido fails as too short instead.
    nullId.id = QString();
    nullId.criadoEm = QDateTime();
    AmostraCompanion shortName;
    shortName.id = QStringLiteral("a");
    shortName.apelido = QString();
    AmostraCompanion longName;
    longName.id = QStringLiteral("a");
    longName.apelido = QStringLiteral("123456");
    AmostraCompanion fits;
    fits.id = QStringLiteral("a");
    fits.apelido = QStringLiteral("12345");
    AmostraCompanion nullNickname;
    nullNickname.id = QStringLiteral("a");
    nullNickname.apelido = std::nullopt;
    const struct {
        const char *what;
        // Held by reference, so the companions above must stay alive while the cases run.
        const AmostraCompanion &value;
        bool inserting;
        std::vector<IntegrityIssue> expected;
    } cases[] = {
        {"nothing on insert", empty, true, {{QStringLiteral("id"), required}}},
        {"nothing on update", empty, false, {}},
        {"null date-time counts as null", nullId, true, {{QStringLiteral("criadoEm"), notNull}}},
        {"too short",
         shortName,
         true,
         {{QStringLiteral("apelido"), QStringLiteral("Must at least be 1 characters long.")}}},
        {"too long",
         longName,
         false,
         {{QStringLiteral("apelido"), QStringLiteral("Must at most be 5 characters long.")}}},
        {"at the maximum", fits, true, {}},
        {"null in a nullable column", nullNickname, true, {}},
    };
    for (const auto &k : cases) EXPECT_EQ(table.validateIntegrity(k.value, k.inserting), k.expected) << k.what;
}

TEST_F(TableTest, aRefusedInsertNamesEveryFieldAndWritesNothing) {
    AmostraCompanion bad;
    // Twelve characters against a maximum of 5, with id left absent, so one exception has to carry
    // two issues, listed in column order.
    bad.apelido = QStringLiteral("longo demais");
    try {
        table.insert(*c, bad);
        // FAIL records the failure and returns from the test, so the select after the catch runs
        // only when the insert was refused.
        FAIL() << "inserted";
    } catch (const InvalidDataException &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Sorry, AmostraCompanion(id: Value.absent(), apelido: Value(longo demais), "
                                 "quantidade: Value.absent(), preco: Value.absent(), ativo: Value.absent(), "
                                 "criadoEm: Value.absent(), vistoEm: Value.absent(), rowid: Value.absent()) cannot "
                                 "be used for that because: \n• id: This value was required, but isn't present\n"
                                 "• apelido: Must at most be 5 characters long.\n"));
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("InvalidDataException: Sorry, ")));
    }
    EXPECT_TRUE(table.select(*c).empty());
}

TEST_F(TableTest, insertTakesClientDefaultsNowAndLeavesConstantDefaultsToSqlite) {
    clock.setNow(local(9, 30, 0, 0));
    AmostraCompanion row;
    row.id = QStringLiteral("a");
    // Goes through the description's own insert because that overload takes the clock. The 09:30
    // expected below comes from it, not from the machine's time.
    table.info().insert(*c, table.insertable(row), clock, QStringLiteral("INSERT"));
    const auto rows = table.select(*c);
    ASSERT_EQ(rows.size(), 1u);
    // The companion left quantidade absent, so the statement didn't name it and SQLite supplied
    // the 3.
    EXPECT_EQ(rows[0].quantidade, 3);
    EXPECT_EQ(rows[0].criadoEm, local(9, 30, 0, 0));
    EXPECT_FALSE(rows[0].apelido.has_value());
}

TEST_F(TableTest, dateTimesKeepWholeSecondsAndReadBackLocal) {
    AmostraCompanion row;
    row.id = QStringLiteral("a");
    // The column stores seconds since the epoch and milliseconds are dropped, not rounded:
    // 12:00:00.999 is kept as 12:00:00, where rounding would give 12:00:01.
    row.criadoEm = local(12, 0, 0, 999);
    row.vistoEm = std::optional<QDateTime>(local(23, 59, 59, 1));
    table.insert(*c, row);
    // Reads the raw integer past the table's conversion, to pin the stored unit as seconds.
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT criado_em FROM amostra"))->at(0).toInt(),
              local(12, 0, 0, 0).toMSecsSinceEpoch() / 1000);
    const Amostra read = table.select(*c).at(0);
    EXPECT_EQ(read.criadoEm, local(12, 0, 0, 0));
    EXPECT_EQ(read.criadoEm.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(read.vistoEm, local(23, 59, 59, 0));
    Json json;
    table.toJson(read, json);
    // JSON carries milliseconds while the database carries seconds. Since the fraction was lost on
    // writing, the JSON value is a multiple of 1000.
    EXPECT_EQ(json.at("criadoEm").get<qint64>() % 1000, 0);
    EXPECT_EQ(json.at("criadoEm").get<qint64>(), local(12, 0, 0, 0).toMSecsSinceEpoch());
}

TEST_F(TableTest, readingFollowsTheKindsRules) {
    // The new table declares no column types, so SQLite applies no conversion and '12' stays a
    // text and 7 an integer. With the typed columns SQLite would convert such values before the
    // reader saw them.
    c->execute(QStringLiteral("DROP TABLE amostra"));
    // Without the CHECK, to hold what another writer might leave.
    c->execute(QStringLiteral("CREATE TABLE amostra (id, apelido, quantidade, preco, ativo, criado_em, visto_em)"));
    // One value per rule: the integer 7 reads as the text "7", 2.9 loses its fraction and becomes
    // 2, the integer 5 becomes 5.0, and a non-zero flag such as 2 reads as true.
    c->execute(QStringLiteral("INSERT INTO amostra VALUES ('a', 7, 2.9, 5, 2, 0, NULL)"));
    c->execute(QStringLiteral("INSERT INTO amostra VALUES ('b', NULL, '12', NULL, 0, 0, NULL)"));
    const auto rows = table.select(*c, QStringLiteral("ORDER BY id"));
    EXPECT_EQ(rows[0].apelido, QStringLiteral("7"));
    EXPECT_EQ(rows[0].quantidade, 2);
    EXPECT_EQ(rows[0].preco, 5.0);
    EXPECT_EQ(rows[0].ativo, true);
    EXPECT_EQ(rows[1].quantidade, 12);
    EXPECT_EQ(rows[1].ativo, false);
    // quantidade is required, so its NULL fails the whole select, including the two rows that were
    // readable before.
    c->execute(QStringLiteral("INSERT INTO amostra VALUES ('c', NULL, NULL, NULL, NULL, 0, NULL)"));
    EXPECT_THROW((void)table.select(*c), RowMappingError);
}

// What another writer (the sync download) may leave in a typed column: a value that doesn't fit its kind
// fails the read naming the column, and is never read as 0.
TEST_F(TableTest, aValueThatDoesNotFitItsColumnFailsTheReadNamingIt) {
    c->execute(QStringLiteral("DROP TABLE amostra"));
    c->execute(QStringLiteral("CREATE TABLE amostra (id, apelido, quantidade, preco, ativo, criado_em, visto_em)"));
    struct Case {
        const char *quantidade;
        const char *preco;
        const char *mensagem;   // empty: the row reads
    };
    // The strings are SQL literals, so the inner quotes decide between a text and a number. A
    // decimal comma is refused, as are letters and the empty text, while surrounding spaces and an
    // exponent are accepted for a real.
    const Case cases[] = {
        {"1", "'12,50'", "Valor não numérico na coluna amostra.preco: \"12,50\""},
        {"1", "'abc'", "Valor não numérico na coluna amostra.preco: \"abc\""},
        {"1", "''", "Valor não numérico na coluna amostra.preco: \"\""},
        {"1e300", "1", "Valor fora do intervalo inteiro na coluna amostra.quantidade"},
        {"-1e300", "1", "Valor fora do intervalo inteiro na coluna amostra.quantidade"},
        {"'7,5'", "1", "Valor não inteiro na coluna amostra.quantidade: \"7,5\""},
        {"1", "' 12.5 '", ""},
        {"1", "'1e3'", ""},
    };
    for (const Case &k : cases) {
        // Leaves exactly one row per case, so a failure can't come from the previous case's
        // values.
        c->execute(QStringLiteral("DELETE FROM amostra"));
        // The two-argument form of arg fills both places in one pass, so text brought in by the
        // first value isn't scanned again for markers.
        c->execute(QStringLiteral("INSERT INTO amostra VALUES ('a', NULL, %1, %2, NULL, 0, NULL)")
                       .arg(QLatin1String(k.quantidade), QLatin1String(k.preco)));
        if (*k.mensagem == 0) {
            EXPECT_NO_THROW((void)table.select(*c)) << k.preco;
            continue;
        }
        try {
            (void)table.select(*c);
            // Unlike FAIL, this records the failure and lets the remaining cases run.
            ADD_FAILURE() << "read: " << k.quantidade << ", " << k.preco;
        } catch (const RowMappingError &e) {
            // Only the start of the message is fixed, so the exception may add more text after it.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(k.mensagem))) << e.what();
        }
    }
}

// The bare conversion clamps where a table read throws: converting an out-of-range double to an
// integer is undefined in C++, so the range must be tested before the cast.
TEST(SqlValue, aRealBeyondSixtyFourBitsSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(SqlValue(1e300).toInt(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(SqlValue(-1e300).toInt(), std::numeric_limits<qint64>::min());
    // This is 2^63, one more than the largest qint64. That maximum has no exact double and rounds
    // up to this value, so a range test using a plain "greater than" against it would let this
    // case through.
    EXPECT_EQ(SqlValue(9223372036854775808.0).toInt(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(SqlValue(std::nan("")).toInt(), 0);
    EXPECT_EQ(SqlValue(-2.9).toInt(), -2);
}

TEST_F(TableTest, theCheckRefusesABooleanOtherThanZeroOrOne) {
    // Written straight through the connection so that the CHECK generated by the description is
    // what refuses the 2. criado_em is given because it is NOT NULL and its default exists only on
    // the client side.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO amostra (id, ativo, criado_em) VALUES ('a', 2, 0)")), SqlError);
}

TEST_F(TableTest, mapReadsPrefixedColumnsOfAJoin) {
    AmostraCompanion row;
    row.id = QStringLiteral("a");
    row.criadoEm = local(8, 0, 0, 0);
    table.insert(*c, row);
    // The aliases contain the dot themselves: with the prefix x, map looks for a result column
    // named x.id rather than id.
    const auto joined = c->select(QStringLiteral("SELECT x.id AS \"x.id\", x.apelido AS \"x.apelido\", x.quantidade AS "
                                                 "\"x.quantidade\", x.preco AS \"x.preco\", x.ativo AS \"x.ativo\", "
                                                 "x.criado_em AS \"x.criado_em\", x.visto_em AS \"x.visto_em\" "
                                                 "FROM amostra x"));
    EXPECT_EQ(table.map(joined.at(0), QStringLiteral("x")).id, QStringLiteral("a"));
}

TEST_F(TableTest, eachResultIsReadByItsOwnColumnPositions) {
    AmostraCompanion row;
    row.id = QStringLiteral("a");
    row.apelido = QStringLiteral("ana");
    row.quantidade = 7;
    row.criadoEm = local(8, 0, 0, 0);
    table.insert(*c, row);
    const QString reversed = QStringLiteral("SELECT visto_em, criado_em, ativo, preco, quantidade, apelido, id FROM "
                                            "amostra");
    // The trailing unprefixed id holds 'outro', so a lookup that ignored the prefix could return
    // the wrong value. Here map must return "a".
    const QString prefixed = QStringLiteral("SELECT id AS \"x.id\", apelido AS \"x.apelido\", quantidade AS "
                                            "\"x.quantidade\", preco AS \"x.preco\", ativo AS \"x.ativo\", criado_em "
                                            "AS \"x.criado_em\", visto_em AS \"x.visto_em\", 'outro' AS id FROM amostra");
    // Alternating results of different layouts, as a read-back of joined tables does.
    for (int round = 0; round < 2; ++round) {
        for (const auto &[sql, prefix] : {std::pair{QStringLiteral("SELECT * FROM amostra"), QString()},
                                          std::pair{reversed, QString()}, std::pair{prefixed, QStringLiteral("x")}}) {
            const Amostra read = table.map(c->select(sql).at(0), prefix);
            EXPECT_EQ(read.id, QStringLiteral("a")) << sql.toStdString();
            EXPECT_EQ(read.apelido, QStringLiteral("ana")) << sql.toStdString();
            EXPECT_EQ(read.quantidade, 7) << sql.toStdString();
        }
    }
}

TEST_F(TableTest, insertsOfDifferentColumnsAndVerbsEachWriteTheirOwn) {
    AmostraCompanion full;
    full.id = QStringLiteral("a");
    full.apelido = QStringLiteral("ana");
    full.quantidade = 9;
    full.criadoEm = local(8, 0, 0, 0);
    table.insert(*c, full);
    AmostraCompanion bare;
    bare.id = QStringLiteral("b");
    bare.criadoEm = local(9, 0, 0, 0);
    table.insert(*c, bare);
    // A third set of columns: those of bare plus rowid. A statement reused from the previous
    // insert would have no place for the 40.
    AmostraCompanion withRowid = bare;
    withRowid.id = QStringLiteral("c");
    withRowid.rowid = 40;
    table.insert(*c, withRowid);
    // The same columns under another verb: a replace, not a second insert.
    AmostraCompanion replaced = full;
    replaced.apelido = QStringLiteral("bia");
    table.insertOrReplace(*c, replaced);
    // Same columns and key as the replace just before, but the plain verb, so the primary key
    // conflict must surface as an error.
    EXPECT_THROW(table.insert(*c, replaced), SqlError);

    const auto rows = table.select(*c, QStringLiteral("ORDER BY id"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].apelido, QStringLiteral("bia"));
    EXPECT_EQ(rows[0].quantidade, 9);
    EXPECT_FALSE(rows[1].apelido.has_value());
    // The insert of b named neither apelido nor quantidade, so it gets NULL and the default 3, not
    // the "ana" and 9 bound for the row before it.
    EXPECT_EQ(rows[1].quantidade, 3);
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT rowid FROM amostra WHERE id = 'c'"))->at(0).toInt(), 40);
}

TEST_F(TableTest, updateWritesOnlyPresentValuesAndNothingWhenNoneIs) {
    AmostraCompanion row;
    row.id = QStringLiteral("a");
    row.apelido = QStringLiteral("ana");
    row.preco = 2.5;
    row.criadoEm = local(8, 0, 0, 0);
    table.insert(*c, row);
    // With no present value there is nothing to set, so the result is 0 rows even though the
    // condition matches the row.
    EXPECT_EQ(table.update(*c, AmostraCompanion{}, QStringLiteral("id = ?"), {QStringLiteral("a")}), 0);
    AmostraCompanion change;
    // Present with a null: this writes NULL into apelido, whereas the absent preco keeps its 2.5.
    change.apelido = std::nullopt;
    EXPECT_EQ(table.update(*c, change, QStringLiteral("id = ?"), {QStringLiteral("a")}), 1);
    const Amostra read = table.select(*c).at(0);
    EXPECT_FALSE(read.apelido.has_value());
    EXPECT_EQ(read.preco, 2.5);
    AmostraCompanion nullId;
    nullId.id = QString();
    nullId.criadoEm = QDateTime();
    // The condition 1 would match every row, but the null date-time is refused by the integrity
    // check, which applies to updates too.
    EXPECT_THROW(table.update(*c, nullId, QStringLiteral("1")), InvalidDataException);
}

TEST_F(TableTest, updatesAndDeletesOfDifferentColumnsAndConditionsEachDoTheirOwn) {
    for (const char *id : {"a", "b"}) {
        AmostraCompanion row;
        row.id = QString::fromLatin1(id);
        row.preco = 2.5;
        row.criadoEm = local(8, 0, 0, 0);
        table.insert(*c, row);
    }
    AmostraCompanion preco;
    preco.preco = 7.0;
    AmostraCompanion quantidade;
    quantidade.quantidade = 5;
    // The four updates mix two column sets with three uses of "id = ?" and one of "id <> ?".
    // Reusing a statement by condition alone or by columns alone would leave one of the rows
    // without its 7.0 or its 5.
    table.update(*c, preco, QStringLiteral("id = ?"), {QStringLiteral("a")});
    table.update(*c, quantidade, QStringLiteral("id = ?"), {QStringLiteral("a")});
    table.update(*c, quantidade, QStringLiteral("id <> ?"), {QStringLiteral("a")});
    table.update(*c, preco, QStringLiteral("id = ?"), {QStringLiteral("b")});
    const auto rows = table.select(*c, QStringLiteral("ORDER BY id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].preco, 7.0);
    EXPECT_EQ(rows[0].quantidade, 5);
    EXPECT_EQ(rows[1].preco, 7.0);
    EXPECT_EQ(rows[1].quantidade, 5);

    // Far more conditions than a table keeps statements for: each still runs its own text.
    for (int i = 0; i < 100; ++i) {
        AmostraCompanion row;
        row.id = QStringLiteral("n%1").arg(i);
        row.criadoEm = local(8, 0, 0, 0);
        table.insert(*c, row);
        AmostraCompanion change;
        change.quantidade = i;
        // Both %1 markers take i, giving conditions such as "id = ? AND 5 = 5": always true, but a
        // different text each round, so each needs its own statement.
        EXPECT_EQ(table.update(*c, change, QStringLiteral("id = ? AND %1 = %1").arg(i), {row.id.value()}), 1);
        EXPECT_EQ(table.select(*c, QStringLiteral("WHERE id = ?"), {row.id.value()}).at(0).quantidade, i);
    }
    for (int i = 0; i < 100; ++i) {
        // The LIKE keeps rows a and b out: both hold quantidade 5, so at i = 5 the delete would
        // otherwise remove three rows instead of one. The % before the quote isn't followed by a
        // digit, so arg leaves it alone.
        EXPECT_EQ(table.deleteWhere(*c, QStringLiteral("quantidade = ? AND id LIKE 'n%' AND %1 = %1").arg(i), {i}), 1);
    }
    EXPECT_EQ(table.select(*c).size(), 2u);
}

TEST_F(TableTest, upsertReplacesThePresentValuesOfAnExistingKey) {
    AmostraCompanion first;
    first.id = QStringLiteral("a");
    first.apelido = QStringLiteral("um");
    first.criadoEm = local(8, 0, 0, 0);
    table.insertOnConflictUpdate(*c, first);
    // Copies the key and the time, so the second call meets an existing row and must update it
    // rather than fail or add another.
    AmostraCompanion second = first;
    second.apelido = QStringLiteral("dois");
    table.insertOnConflictUpdate(*c, second);
    const auto rows = table.select(*c);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].apelido, QStringLiteral("dois"));
}

TEST_F(TableTest, rowJsonAndTextForms) {
    // The time is a whole second and the real is a round 10, which the JSON and text forms must
    // still print as 10.0 to show it isn't an integer.
    Amostra row{QStringLiteral("a"), std::nullopt, 2, 10.0, true, local(8, 0, 0, 0), std::nullopt};
    Json json;
    table.toJson(row, json);
    EXPECT_EQ(json.dump(),
              "{\"id\":\"a\",\"apelido\":null,\"quantidade\":2,\"preco\":10.0,\"ativo\":true,\"criadoEm\":" +
                  std::to_string(local(8, 0, 0, 0).toMSecsSinceEpoch()) + ",\"vistoEm\":null}");
    EXPECT_EQ(table.toText(row),
              QStringLiteral("Amostra(id: a, apelido: null, quantidade: 2, preco: 10.0, ativo: true, "
                             "criadoEm: 2026-03-10 08:00:00.000, vistoEm: null)"));
    // JSON writes nulls out as members, and reading them gives nullopt again, so the row survives
    // the round trip unchanged and hashes the same.
    EXPECT_EQ(table.fromJson(json), row);
    EXPECT_EQ(table.hash(row), table.hash(table.fromJson(json)));
    const auto columns = table.toColumns(row);
    // Null columns are left out: of seven columns, apelido and vistoEm are null, leaving id,
    // quantidade, preco, ativo and criado_em, which puts preco at index 2.
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[2].first, QStringLiteral("preco"));
}

TEST_F(TableTest, fromJsonRefusesWrongTypesAndMissingRequiredMembers) {
    // Holds just the required members; nullable ones may be missing, as the accepted cases show.
    const auto base = Json::parse(R"({"id":"a","quantidade":1,"criadoEm":0})");
    const struct {
        const char *what;
        const char *key;
        Json value;
        bool ok;
    } cases[] = {
        {"integer for a real", "preco", 5, true},
        {"fraction for an integer", "quantidade", 5.5, false},
        {"whole real for an integer", "quantidade", 10.0, false},
        {"text for a boolean", "ativo", "true", false},
        {"null for a required text", "id", nullptr, false},
        {"ISO text for a date-time", "vistoEm", "2026-03-10T08:00:00.000-03:00", true},
        {"number for a text", "apelido", 7, false},
    };
    for (const auto &k : cases) {
        // Starts again from the base, so a case changes one member only and its result can be put
        // down to that member.
        Json json = base;
        json[k.key] = k.value;
        if (k.ok) {
            EXPECT_NO_THROW((void)table.fromJson(json)) << k.what;
        } else {
            EXPECT_THROW((void)table.fromJson(json), RowMappingError) << k.what;
        }
    }
    EXPECT_EQ(table.fromJson(Json::parse(R"({"id":"a","quantidade":1,"criadoEm":0,"preco":5})")).preco, 5.0);
    // A required member that is missing fails like one that is null.
    EXPECT_THROW((void)table.fromJson(Json::parse(R"({"quantidade":1,"criadoEm":0})")), RowMappingError);
}


// A table whose rows a peer writes (the sync stream, another terminal's document): a name, a note, a flag
// and a JSON text its own reader checks.
struct Recebida {
    QString id;
    QString nome;
    std::optional<QString> observacao;
    bool ativo = false;
    // Kept as raw text here, because cutting JSON at a fixed length would leave text its reader
    // can't parse.
    std::optional<QString> feedback;
    bool operator==(const Recebida &) const = default;
};

std::shared_ptr<const TableDescription<Recebida, NoCompanion>> describeRecebida() {
    TableDescription<Recebida, NoCompanion> d;
    using R = Recebida;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("observacao"), QStringLiteral("observacao"), &R::observacao);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo);
    // A read limit of 0 means no cut for this column: a text of 3,000 characters comes back whole.
    // The bytes still count towards the size of the row.
    d.column(QStringLiteral("feedback"), QStringLiteral("feedback"), &R::feedback).readLimit = 0;
    // Turns on the peer rules for the whole table. Without this call the texts are read at full
    // length and any non-zero flag is true, as the last part of the test shows with the other
    // description.
    d.fromPeers();
    return d.build(QStringLiteral("recebida"), QStringLiteral("Recebida"), QString(), {QStringLiteral("id")});
}

// What a peer can put in a row is bounded where the row is read: a name is cut at 500 characters and a
// note at 2,000, each with "…"; a flag holds 0 or 1; a row of more than 1 MiB is refused whole. The same
// row, read as JSON, is cut alike. A table of the terminal's own reads what it wrote.
TEST(PeerRowTest, textsAreCutFlagsAreStrictAndAHugeRowIsRefused) {
    const Table<Recebida, NoCompanion> table(nullptr, describeRecebida());
    const auto c = Connection::open(QStringLiteral(":memory:"));
    // Untyped columns keep a flag's storage class as inserted, so '1' reaches the reader as text
    // and x'01' as a blob.
    c->execute(QStringLiteral("CREATE TABLE recebida (id, nome, observacao, ativo, feedback)"));
    const QString milhao(1'000'000, u'A');
    // A character of two UTF-16 units standing across the cut is kept whole or not at all.
    const QString emoji = QString(499, u'b') + QString::fromUtf8("\xF0\x9F\x8D\x95") + QStringLiteral("c");
    // About 1,006,000 bytes, just under the 1,048,576 of 1 MiB, so the row is accepted and its
    // texts are cut. The size is judged on what is stored, not on what remains after cutting.
    c->execute(QStringLiteral("INSERT INTO recebida VALUES ('a', ?, ?, 1, ?)"), {milhao, QString(3000, u'A'), QString(3000, u'{')});
    c->execute(QStringLiteral("INSERT INTO recebida VALUES ('b', ?, NULL, 0, NULL)"), {emoji});
    // The flag is the real 1.0, which is accepted because its value is exactly 1.
    c->execute(QStringLiteral("INSERT INTO recebida VALUES ('c', 'Suco', 'sem gelo', 1.0, NULL)"));
    const auto rows = table.select(*c, QStringLiteral("ORDER BY id"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].nome, QString(500, u'A') + QChar(0x2026));
    EXPECT_EQ(rows[0].observacao, QString(2000, u'A') + QChar(0x2026));
    EXPECT_EQ(rows[0].feedback->size(), 3000);
    EXPECT_EQ(rows[1].nome, QString(499, u'b') + QChar(0x2026));
    EXPECT_EQ(rows[2], (Recebida{QStringLiteral("c"), QStringLiteral("Suco"), QStringLiteral("sem gelo"), true, std::nullopt}));

    // Replaces the table's content with one row and reads it, returning the blamed column and
    // reason, or "<lida>" when the row was accepted.
    const auto refusal = [&](const QString &sql, const SqlParams &params) -> QString {
        c->execute(QStringLiteral("DELETE FROM recebida"));
        c->execute(sql, params);
        try {
            (void)table.select(*c);
        } catch (const RowMappingError &e) {
            return e.column() + QStringLiteral(": ") + e.reason();
        }
        return QStringLiteral("<lida>");
    };
    // Numbers other than 0 and 1 are refused, and so are a text and a blob that look like 1: the
    // storage class matters as well as the value.
    for (const char *flag : {"7", "-1", "0.5", "'1'", "'true'", "x'01'"}) {
        EXPECT_EQ(refusal(QStringLiteral("INSERT INTO recebida VALUES ('a', 'Suco', NULL, %1, NULL)").arg(QLatin1String(flag)), {}),
                  QStringLiteral("ativo: valor fora do contrato")) << flag;
    }
    // 1 MiB of UTF-8 is fewer characters when they take two bytes each.
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO recebida VALUES ('a', ?, ?, 1, NULL)"),
                      {QString(600'000, QChar(0xE7)), QStringLiteral("x")}),
              QStringLiteral("nome: registro maior que 1 MiB"));
    // Neither text passes the limit alone, but the running total does: 600,001 bytes after nome,
    // 1,200,001 after feedback. The column named is the one where the total went over.
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO recebida VALUES ('a', ?, NULL, 1, ?)"),
                      {QString(600'000, u'a'), QString(600'000, u'a')}),
              QStringLiteral("feedback: registro maior que 1 MiB"));
    // One byte of id and 1,048,575 of nome make exactly 1 MiB, which is still allowed. The flag
    // adds nothing to the count, or this row would be refused.
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO recebida VALUES ('a', ?, NULL, 1, NULL)"), {QString(1024 * 1024 - 1, u'a')}),
              QStringLiteral("<lida>"));

    Json json = Json::parse(R"({"id":"a","ativo":true})");
    json["nome"] = milhao;
    json["observacao"] = milhao;
    // The two texts together exceed 1 MiB, yet the JSON path doesn't refuse them; it only cuts
    // them. The sizes 501 and 2001 include the added ellipsis.
    const Recebida lida = table.fromJson(json);
    EXPECT_EQ(lida.nome.size(), 501);
    EXPECT_EQ(lida.observacao->size(), 2001);

    // The terminal's own table: read as written.
    AmostraTable propria(nullptr, describe());
    c->execute(QStringLiteral("CREATE TABLE amostra (id, apelido, quantidade, preco, ativo, criado_em, visto_em)"));
    c->execute(QStringLiteral("INSERT INTO amostra VALUES (?, ?, 1, NULL, 7, 0, NULL)"), {QStringLiteral("a"), milhao});
    const auto minhas = propria.select(*c);
    EXPECT_EQ(minhas.at(0).apelido->size(), milhao.size());
    EXPECT_EQ(minhas.at(0).ativo, true);
}

} // namespace
} // namespace pdv::sql
