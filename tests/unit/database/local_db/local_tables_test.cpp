/*
 * Checks the local tables one by one through their typed operations: a companion is written, the
 * row is read back, and sometimes it is turned into JSON. Every test gets its own in-memory
 * database and its own clock, and works on the one connection the fixture holds. The tests fix how
 * times lose their milliseconds, how a field left unset differs from one set to nothing, and which
 * writes replace a row. They also separate two kinds of refusal: a required field found missing by
 * validation, and a statement that SQLite rejects.
 */
#include "database/local_db/app_database.h"

#include "shared/async/virtual_time.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"
#include "support/run_task.h"

namespace pdv {
namespace {

// All times share one fixed day; the milliseconds are there so that tests can show them being
// dropped.
QDateTime local(int h, int m, int s, int ms) {
    return QDateTime(QDate(2026, 3, 10), QTime(h, m, s, ms), Qt::LocalTime);
}

// Keeps the order in which the JSON holds its keys. The lists compared with it are not
// alphabetical, so they also check that the fields are written in the table's order.
QStringList keysOf(const Json &json) {
    QStringList keys;
    for (const auto &item : json.items()) keys << QString::fromStdString(item.key());
    return keys;
}

// A fresh in-memory database at version 10, with the clock on a whole second.
class LocalTables : public ::testing::Test {
protected:
    // Asking for the connection opens the database, so the tables exist before a test body starts.
    LocalTables()
        : clock(local(10, 0, 0, 0)),
          db([] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); }, clock),
          c(db.connection()) {}
    // The order of these three members matters: `db` is built from `clock` and `c` from `db`, and
    // members are built in the order they are declared.
    VirtualTime clock;
    AppDatabase db;
    sql::Connection &c;
};

TEST_F(LocalTables, aJobInsertedWithTheRepositoryValuesReadsBackWithDefaults) {
    sql::JsonMap payload(Json::parse(R"({"vendaId":"v1","total":10.0})"));
    db.jobs().insert(c, JobsCompanion::insert(QStringLiteral("job-1"), QStringLiteral("print_order"), payload,
                                              local(14, 2, 5, 900), QStringLiteral("pending"), 3,
                                              std::optional<QDateTime>()));
    // The values not given above are filled in: attempts starts at 0 and createdAt comes from the
    // fixture's clock.
    const Job job = db.jobs().select(c).at(0);
    EXPECT_EQ(job.attempts, 0);
    EXPECT_EQ(job.createdAt, local(10, 0, 0, 0));
    EXPECT_FALSE(job.expiresAt.has_value());
    // The time went in as 14:02:05.900 and comes back as 14:02:05, so the fraction is cut off, not
    // rounded up.
    EXPECT_EQ(job.scheduledAt, local(14, 2, 5, 0));
    EXPECT_EQ(job.payload, payload);
    // The stored text keeps the key order and writes the total as 10.0, not 10.
    EXPECT_EQ(c.selectFirst(QStringLiteral("SELECT payload FROM jobs"))->at(0).toText(),
              QStringLiteral(R"({"vendaId":"v1","total":10.0})"));
    Json json;
    db.jobs().toJson(job, json);
    EXPECT_EQ(keysOf(json), QStringList({"id", "key", "payload", "scheduledAt", "expiresAt", "status", "attempts",
                                         "priority", "finishedAt", "createdAt", "lockedAt"}));
    // In the JSON a time is a number of milliseconds, even though only whole seconds survive
    // storage.
    EXPECT_EQ(json.at("scheduledAt").get<qint64>(), local(14, 2, 5, 0).toMSecsSinceEpoch());
    EXPECT_TRUE(json.at("expiresAt").is_null());
    EXPECT_EQ(json.at("payload").at("vendaId"), "v1");
    EXPECT_TRUE(db.jobs().toText(job).startsWith(QStringLiteral("Job(id: job-1, key: print_order, payload: {")));
}

TEST_F(LocalTables, jobPayloadsMustBeJsonObjects) {
    db.jobs().insert(c, JobsCompanion::insert(QStringLiteral("vazio"), QStringLiteral("k"), sql::JsonMap(),
                                              local(9, 0, 0, 0), QStringLiteral("pending"), 2));
    // An empty payload is stored as an empty object, not as null or an empty text.
    EXPECT_EQ(c.selectFirst(QStringLiteral("SELECT payload FROM jobs"))->at(0).toText(), QStringLiteral("{}"));
    EXPECT_TRUE(db.jobs().select(c).at(0).payload.isEmpty());
    // Plain SQL gets past the typed insert. An array is valid JSON but not an object, so the error
    // comes when the row is read.
    c.execute(QStringLiteral("UPDATE jobs SET payload = '[]'"));
    EXPECT_THROW((void)db.jobs().select(c), sql::RowMappingError);

    // Leaves out only the payload. Validation reports no issue for that, and it is the NOT NULL
    // constraint of the column that stops the insert.
    JobsCompanion noPayload;
    noPayload.id = QStringLiteral("sem");
    noPayload.key = QStringLiteral("k");
    noPayload.scheduledAt = local(9, 0, 0, 0);
    noPayload.status = QStringLiteral("pending");
    noPayload.priority = 1;
    EXPECT_EQ(db.jobs().validateIntegrity(noPayload, true), std::vector<sql::IntegrityIssue>{});
    try {
        db.jobs().insert(c, noPayload);
        // Without this line an insert that wrongly succeeds would leave the test green.
        ADD_FAILURE() << "inserted";
    } catch (const sql::SqlError &e) {
        EXPECT_TRUE(e.sqliteText().contains(QStringLiteral("NOT NULL")));
    }
}

TEST_F(LocalTables, anUpdateClearsLockedAtWithAPresentNothing) {
    auto job = JobsCompanion::insert(QStringLiteral("j"), QStringLiteral("k"), sql::JsonMap(), local(9, 0, 0, 0),
                                     QStringLiteral("running"), 2);
    job.lockedAt = std::optional<QDateTime>(local(9, 0, 1, 0));
    db.jobs().insert(c, job);
    // Only the fields set here go into the update; the rest of the row stays as it was.
    JobsCompanion release;
    release.status = QStringLiteral("pending");
    // Sets the field to nothing, which writes NULL. Leaving it unset would keep the old lock time.
    release.lockedAt = std::nullopt;
    // The result is the number of rows changed.
    EXPECT_EQ(db.jobs().update(c, release, QStringLiteral("id = ?"), {QStringLiteral("j")}), 1);
    const Job read = db.jobs().select(c).at(0);
    EXPECT_FALSE(read.lockedAt.has_value());
    EXPECT_EQ(read.status, QStringLiteral("pending"));
}

TEST_F(LocalTables, aPrintEventWithOnlyRequiredValuesStoresNulls) {
    db.orderPrintingJob().insert(c, OrderPrintingJobCompanion::insert(QStringLiteral("e1"), QStringLiteral("v1"),
                                                                      QStringLiteral("AB12"), QStringLiteral("mesa"),
                                                                      QStringLiteral("Maria")));
    const auto event = db.orderPrintingJob().select(c).at(0);
    Json json;
    db.orderPrintingJob().toJson(event, json);
    for (const char *key : {"senha", "numeroMesa", "identificacao", "dataImpressao"}) {
        // at() throws when the key is missing, so the fields must be present in the JSON with a
        // null value and not merely left out.
        EXPECT_TRUE(json.at(key).is_null()) << key;
    }
    EXPECT_EQ(json.at("tipoVenda"), "mesa");
}

TEST_F(LocalTables, aPendingEventWrittenAgainReplacesTheRowWithTheSameId) {
    auto event = OrderPrintingJobCompanion::insert(QStringLiteral("e1"), QStringLiteral("v1"), QStringLiteral("AB12"),
                                                   QStringLiteral("mesa"), QStringLiteral("Maria"));
    event.numeroMesa = std::optional<QString>(QStringLiteral("7"));
    db.orderPrintingJob().insertOrReplace(c, event);
    // The second write carries an explicit nothing, so the 7 of the first write must be gone
    // afterwards.
    event.numeroMesa = std::nullopt;
    event.dataImpressao = std::optional<QDateTime>(local(10, 15, 30, 789));
    db.orderPrintingJob().insertOrReplace(c, event);
    const auto events = db.orderPrintingJob().select(c);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].numeroMesa.has_value());
    EXPECT_EQ(events[0].dataImpressao, local(10, 15, 30, 0));
    // A plain insert with the same id still fails on the key; only insertOrReplace takes over the
    // row.
    EXPECT_THROW(db.orderPrintingJob().insert(c, event), sql::SqlError);
}

TEST_F(LocalTables, aPrintEventWithoutTipoVendaIsRefusedUnderThatField) {
    // Filled field by field, because the insert() helper takes tipoVenda as an argument and could
    // not leave it out.
    OrderPrintingJobCompanion event;
    event.id = QStringLiteral("e1");
    event.vendaId = QStringLiteral("v1");
    event.codigoVenda = QStringLiteral("AB12");
    event.nomeUsuarioResponsavel = QStringLiteral("Maria");
    try {
        db.orderPrintingJob().insert(c, event);
        ADD_FAILURE() << "inserted";
    } catch (const sql::InvalidDataException &e) {
        // The message names the field as the code spells it, tipoVenda, on a line of its own.
        EXPECT_TRUE(
            e.message().endsWith(QStringLiteral("\n• tipoVenda: This value was required, but isn't present\n")));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Sorry, OrderPrintingJobCompanion(id: Value(e1), ")));
    }
    // The refusal must leave no row behind.
    EXPECT_TRUE(db.orderPrintingJob().select(c).empty());
}

TEST_F(LocalTables, pendingLinesReadBackWithoutPrinterAndKeepFractionalQuantities) {
    // The five empty optionals are the unit value, the two flags and the printer's name and id,
    // which a pending line does not have yet.
    db.produtoPrinting().insert(
        c, ProdutoPrintingCompanion::insert(QStringLiteral("e1_l1_pending"), QStringLiteral("l1"), QStringLiteral("p1"),
                                            QStringLiteral("Chopp"), 0.5, QStringLiteral("e1"), std::optional<double>(),
                                            std::optional<bool>(), std::optional<bool>(), std::optional<QString>(),
                                            std::optional<QString>()));
    const auto line = db.produtoPrinting().select(c).at(0);
    EXPECT_EQ(line.quantidade, 0.5);
    Json json;
    db.produtoPrinting().toJson(line, json);
    EXPECT_EQ(json.at("quantidade").get<double>(), 0.5);
    for (const char *key : {"success", "isFicha", "impressoraNome", "impressoraId"}) {
        EXPECT_TRUE(json.at(key).is_null()) << key;
    }
    // Plain SQL goes around the typed layer, so this refusal comes from the table itself: the flag
    // column does not accept 2.
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE produto_printing SET success = 2")), sql::SqlError);
}

TEST_F(LocalTables, reprintsReadNewestFirstWithWholeSeconds) {
    const auto reprint = [&](const char *id, QDateTime at) {
        db.reprintLog().insert(c, ReprintLogCompanion::insert(QString::fromLatin1(id), QStringLiteral("e1"),
                                                              QStringLiteral("Maria"), QStringLiteral("Cozinha"), at));
    };
    reprint("r1", local(14, 2, 5, 250));
    reprint("r2", local(14, 3, 0, 0));
    // The newest-first order comes from this clause, not from the table. The rows go in oldest
    // first, so the result cannot simply be the order of insertion.
    const auto logs = db.reprintLog().select(c,
                                             QStringLiteral("WHERE order_printing_job_id IN (?) ORDER BY "
                                                            "data_reimpressao DESC"),
                                             {QStringLiteral("e1")});
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].id, QStringLiteral("r2"));
    EXPECT_EQ(logs[1].dataReimpressao, local(14, 2, 5, 0));
    EXPECT_FALSE(logs[1].vendaId.has_value());
    // Writing an id a second time is refused here, even with another time; a logged reprint is not
    // replaced.
    EXPECT_THROW(reprint("r1", local(15, 0, 0, 0)), sql::SqlError);
}

TEST_F(LocalTables, requestAttemptsKeepTheTenNewestOfEachOriginAndNeverReuseIds) {
    // recordRequestAttempt both inserts the attempt and removes the surplus of its origin, so the
    // table has to be checked after each call and not after a separate clean-up.
    const auto record = [&](const char *origin) {
        recordRequestAttempt(c, db.requestAttempts(),
                             RequestAttemptsCompanion::insert(QString::fromLatin1(origin), QStringLiteral("failure")));
    };
    record("checkin");
    for (int i = 0; i < 10; ++i) record("login"); // all in the same second: ids decide
    // The checkin has id 1 and the logins have 2 to 11. The limit of ten counts per origin, so all
    // eleven rows stay.
    EXPECT_EQ(c.selectFirst(QStringLiteral("SELECT count(*) FROM request_attempts"))->at(0).toInt(), 11);
    // The eleventh login gets id 12 and pushes out id 2, which leaves ids 1 and 3 to 12: eleven
    // rows again.
    record("login");
    const auto rows = db.requestAttempts().select(c, QStringLiteral("ORDER BY id"));
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].origin, QStringLiteral("checkin"));
    EXPECT_EQ(rows[1].id, 3) << "the oldest login (id 2) went";
    EXPECT_EQ(rows.back().id, 12);
    EXPECT_EQ(rows.back().attemptedAt, local(10, 0, 0, 0));
    // Removes the highest id. A plain rowid would hand out 12 again, but the next insert has to
    // get 13.
    c.execute(QStringLiteral("DELETE FROM request_attempts WHERE id = 12"));
    record("checkin");
    EXPECT_EQ(c.lastInsertRowId(), 13);

    RequestAttemptsCompanion noOrigin;
    noOrigin.status = QStringLiteral("success");
    try {
        db.requestAttempts().insert(c, noOrigin);
        ADD_FAILURE() << "inserted";
    } catch (const sql::InvalidDataException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("• origin: This value was required, but isn't present\n")));
        // The id is also unset here, but it is generated on insert, so the message must not ask
        // for it.
        EXPECT_FALSE(e.message().contains(QStringLiteral("rowid")));
    }
}

TEST_F(LocalTables, olderLoginAttemptsGoBeforeNewerOnesOfTheSameOrigin) {
    for (int i = 0; i < 11; ++i) {
        // The times run from 10:00:10 down to 10:00:00, so the order of the ids is the reverse of
        // the order in time.
        clock.setNow(local(10, 0, 10 - i, 0)); // each recorded attempt older than the one before
        recordRequestAttempt(c, db.requestAttempts(),
                             RequestAttemptsCompanion::insert(QStringLiteral("login"), QStringLiteral("success"), {},
                                                              {}, {}, {}, clock.now()));
    }
    const auto rows = db.requestAttempts().select(c, QStringLiteral("ORDER BY id"));
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().id, 1);
    // The attempt just written, id 11, has the earliest time and is removed at once. Time decides
    // first, and the id only between attempts of the same second.
    EXPECT_EQ(rows.back().id, 10) << "the eleventh was the oldest";
}

TEST_F(LocalTables, cacheEntriesUpsertByKeyWithTheDefaultSchemaVersion) {
    // schemaVersion is left unset on purpose, so that the column's default of 1 shows when the row
    // is read.
    const auto write = [&](const char *json) {
        CacheEntriesCompanion entry;
        entry.key = QStringLiteral("produtos");
        entry.jsonValue = QString::fromLatin1(json);
        entry.updatedAtMs = qint64(1000);
        entry.softTtlMs = qint64(10000);
        entry.hardTtlMs = qint64(60000);
        entry.metaJson = std::nullopt;
        // The key decides the conflict: the second write updates the existing entry instead of
        // failing or adding another row.
        db.cacheEntries().insertOnConflictUpdate(c, entry);
    };
    write(R"({"a":1})");
    write(R"({"a":2})");
    const auto rows = db.cacheEntries().select(c);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].jsonValue, QStringLiteral(R"({"a":2})"));
    EXPECT_EQ(rows[0].schemaVersion, 1);
    Json json;
    db.cacheEntries().toJson(rows[0], json);
    EXPECT_TRUE(json.at("metaJson").is_null());
    EXPECT_EQ(keysOf(json),
              QStringList({"key", "schemaVersion", "jsonValue", "updatedAtMs", "softTtlMs", "hardTtlMs", "metaJson"}));
}

} // namespace
} // namespace pdv
