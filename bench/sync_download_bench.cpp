// Applying a large download from the sync service: a whole menu of products written in one transaction,
// with the upload triggers switched off and the watches told once.
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/clock.h"
#include "shared/sql/connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include "bare_sqlite.h"

#include "bench_size.h"

namespace {

// Both benchmarks write the list built here into the produto table, the first through
// SyncDatabase::applyDownload() and the second through a single prepared insert. Each empties
// produto and sync_crud with the timer paused, so that only the writing is timed. Every change
// carries an id and the same 21 columns; the bare side relies on this, as it takes its column list
// from the first change and uses it for all rows. The list mixes integers, reals, texts and
// default-built values, so each kind of binding gets exercised.
std::vector<pdv::DownloadedChange> products(int count) {
    std::vector<pdv::DownloadedChange> changes;
    changes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        changes.push_back({pdv::DownloadedChange::Kind::Put,
                           QStringLiteral("produto"),
                           QStringLiteral("produto-") + n,
                           {{QStringLiteral("nome"), QStringLiteral("Produto ") + n},
                            {QStringLiteral("ativo"), 1},
                            {QStringLiteral("codigo_produto"), i},
                            {QStringLiteral("codigo_ean"), QStringLiteral("789") + n.rightJustified(10, u'0')},
                            {QStringLiteral("valor"), 12.5 + i % 100},
                            {QStringLiteral("descricao"), QStringLiteral("Descrição do produto ") + n},
                            {QStringLiteral("imagem_url"), pdv::sql::SqlValue()},
                            {QStringLiteral("ordem"), i},
                            {QStringLiteral("unidade_medida"), QStringLiteral("UN")},
                            {QStringLiteral("incide_taxa"), 1},
                            {QStringLiteral("ativo_local"), 1},
                            {QStringLiteral("permite_desconto"), 1},
                            {QStringLiteral("permite_acrescimo"), 1},
                            {QStringLiteral("favorito"), 0},
                            {QStringLiteral("abre_complementos"), 0},
                            {QStringLiteral("permite_alterar_preco"), 0},
                            {QStringLiteral("empresa_id"), QStringLiteral("empresa-1")},
                            {QStringLiteral("grupo_produtos_id"), QStringLiteral("grupo-") + QString::number(i % 20)},
                            {QStringLiteral("data_criacao"), QStringLiteral("2026-01-01T10:00:00.000Z")},
                            {QStringLiteral("data_atualizacao"), QStringLiteral("2026-01-02T10:00:00.000Z")},
                            {QStringLiteral("data_exclusao"), pdv::sql::SqlValue()}}});
    }
    return changes;
}

// The database is opened and waited for before the loop, so creating it is not measured. The list
// is built once as well; each iteration works on a copy.
void BM_ApplyProductDownload(benchmark::State &state) {
    const int rows = bench::sized(static_cast<int>(state.range(0)));
    pdv::SystemClock clock;
    QTemporaryDir dir;
    pdv::SyncDatabase sync(dir.filePath(QStringLiteral("app.db")), pdv::syncSchema(), clock);
    QCoro::waitFor(sync.waitForReady());
    const auto download = products(rows);
    for (auto _ : state) {
        state.PauseTiming();
        // applyDownload() is handed its list by move, so a new copy is needed every time. It is
        // made while the timer is paused.
        auto changes = download;
        // Every iteration starts from an empty table, as the first sync after a login does.
        sync.connection()->execute(QStringLiteral("DELETE FROM produto"));
        // Cleared after produto, so that anything the upload triggers record for that delete is
        // removed too.
        sync.connection()->execute(QStringLiteral("DELETE FROM sync_crud"));
        // Handles what the deletes may have queued while the timer is still paused. Otherwise it
        // could run in the event loop of the wait below and be counted as part of the download.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QCoro::waitFor(sync.applyDownload(std::move(changes)));
    }
    // Uses the row count returned by bench::sized(), which is what was really written, and not the
    // benchmark's argument.
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ApplyProductDownload)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same download through the bare C API: one INSERT OR REPLACE prepared once, the values already in
// UTF-8, on a file laid out with the same tables and upload triggers. The triggers' functions must exist for
// the insert to be prepared; they answer "not capturing", as during an apply, so the others never run.
void bareCapturing(sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_int(context, 0); }
void bareTxId(sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_int(context, 1); }
// The text is a literal that lives as long as the program, so SQLite may keep the pointer without
// copying; 2 is its length in bytes.
void bareOpId(sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_text(context, "op", 2, SQLITE_STATIC); }

// Converts the whole list to typed SQLite values first, then times only binding and running one
// statement for each row inside a transaction.
void BM_Bare_ApplyProductDownload(benchmark::State &state) {
    const int rows = bench::sized(static_cast<int>(state.range(0)));
    pdv::SystemClock clock;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.db"));
    {
        // Lives just long enough to lay out the file. The block closes it before the bare
        // connection opens, leaving only the path in use.
        pdv::SyncDatabase sync(path, pdv::syncSchema(), clock);
        QCoro::waitFor(sync.waitForReady());
    }
    const auto download = products(rows);
    // One column's value ready to bind; type tells which of the other fields counts. The default
    // is NULL, so a value that is not integer, real or text stays NULL.
    struct Value {
        int type = SQLITE_NULL;
        std::int64_t integer = 0;
        double real = 0;
        std::string text;
    };
    std::vector<std::vector<Value>> values;
    for (const auto &change : download) {
        // The id is kept apart from the change's data, so it is put in front by hand. The column
        // list below starts with "id" for the same reason: position for position, the two must
        // agree, 22 in all.
        std::vector<Value> row{{SQLITE_TEXT, 0, 0, change.id.toStdString()}};
        for (const auto &[column, value] : change.data) {
            Value v;
            if (value.isInteger()) {
                v = {SQLITE_INTEGER, value.toInt(), 0, {}};
            } else if (value.isReal()) {
                v = {SQLITE_FLOAT, 0, value.toReal(), {}};
            } else if (value.isText()) {
                v = {SQLITE_TEXT, 0, 0, value.toText().toStdString()};
            }
            row.push_back(std::move(v));
        }
        values.push_back(std::move(row));
    }
    std::string columns = "id";
    // front() needs at least one row in the download.
    for (const auto &entry : download.front().data) columns += ", " + entry.first.toStdString();
    bare::Db db(path.toStdString());
    sqlite3 *h = db.handle();
    // SQL functions belong to a connection, so whatever the closed SyncDatabase had registered is
    // not available on this one.
    sqlite3_create_function_v2(h, "sync_capturing", 0, SQLITE_UTF8, nullptr, &bareCapturing, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "sync_tx_id", 0, SQLITE_UTF8, nullptr, &bareTxId, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "sync_op_id", 0, SQLITE_UTF8, nullptr, &bareOpId, nullptr, nullptr, nullptr);
    bare::Stmt begin(h, "BEGIN IMMEDIATE");
    bare::Stmt commit(h, "COMMIT");
    // The ids in the list are distinct and the table is emptied before each round, so the REPLACE
    // part finds no row to replace.
    bare::Stmt put(h, "INSERT OR REPLACE INTO produto (" + columns + ") VALUES (" +
                          bare::marks(int(values.front().size())) + ")");
    bare::startClean();
    for (auto _ : state) {
        state.PauseTiming();
        db.exec("DELETE FROM produto");
        db.exec("DELETE FROM sync_crud");
        state.ResumeTiming();
        // One transaction for the whole download, so there is a single commit however many rows
        // are written.
        begin.run();
        for (const auto &row : values) {
            sqlite3_stmt *s = put.handle();
            for (size_t i = 0; i < row.size(); ++i) {
                const Value &v = row[i];
                // SQLite counts parameters from 1, so row[0], the id, goes to position 1.
                const int at = int(i) + 1;
                switch (v.type) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(s, at, v.integer);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(s, at, v.real);
                    break;
                case SQLITE_TEXT:
                    // SQLite keeps only the pointer here, so the text must stay unchanged until
                    // the statement has run. It belongs to values, which the loop does not modify
                    // and which outlives the statement.
                    sqlite3_bind_text(s, at, v.text.data(), int(v.text.size()), SQLITE_STATIC);
                    break;
                default:
                    // NULL has to be bound explicitly: resetting a statement keeps its old
                    // bindings, and a skipped column could carry over the previous row's value.
                    sqlite3_bind_null(s, at);
                    break;
                }
            }
            put.run();
        }
        commit.run();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_Bare_ApplyProductDownload)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
