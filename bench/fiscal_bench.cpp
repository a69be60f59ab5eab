// The fiscal badges of a history page: the summaries of 10 shown sales read from 100,000 stored
// summaries, through the watch the screens listen to and, for the ratio, with SQLite's C API alone
// running the same statement over the same file.
#include "core/fiscal/infra/repositories/fiscal_db_repository.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench_size.h"

namespace {

// Seeds one temporary SQLite database and times two ways of reading the same ten sale ids from it.
// The first benchmark to run builds the shared fixture, which stays alive for the other. The watch
// benchmark subscribes through the repository and pumps the Qt event loop until a result arrives,
// while the direct one opens its own read-only connection to the fixture's file and reuses one
// prepared statement.
const int kResumosGerados = bench::sized(100'000);

/// 100,000 summaries, two per sale for a tenth of the sales (a rejection, then the issued note).
struct FiscalBenchDb {
    FiscalBenchDb() {
        db = std::make_shared<pdv::AppDatabase>(pdv::sql::Database::fileFactory(path()), clock);
        auto &c = db->connection();
        c.transaction([&] {
            const QDateTime inicio(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
            for (int i = 0; i < kResumosGerados; ++i) {
                // With 100,000 rows, rows 0 to 9,999 pair up on v0 to v4999 (rows 6 and 7 both
                // give v3), and later rows use their own index, so v5000 to v9999 get none. Even
                // rows are rejections and odd rows issued notes, five minutes apart, so the issued
                // note is the newer of a pair.
                const int venda = i < kResumosGerados / 10 ? i / 2 : i;
                const QString quando = inicio.addSecs(qint64(i) * 300).toString(Qt::ISODateWithMs);
                c.execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, serie, data_emissao, "
                                         "tipo_doc, modelo, empresa_id, venda_pos_id, data_criacao, "
                                         "data_ultima_modificacao, terminal_id) VALUES (?, ?, ?, '1', ?, 'NFCE', 65, "
                                         "'e1', ?, ?, ?, 't1')"),
                          {QStringLiteral("r%1").arg(i), i % 2 ? QStringLiteral("EMITIDA") : QStringLiteral("REJEITADA"),
                           i, quando, QStringLiteral("v%1").arg(venda), quando, quando});
            }
        });
        QCoreApplication::processEvents();
        for (int i = 0; i < 10; ++i) ids << QStringLiteral("v%1").arg(i * 997);
    }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("app.db")); }

    // Members are destroyed in reverse order, so db lets go of the database before dir removes its
    // folder and before the clock goes away.
    pdv::SystemClock clock;
    QTemporaryDir dir;
    std::shared_ptr<pdv::AppDatabase> db;
    QStringList ids;
};

FiscalBenchDb &fiscalBenchDb() {
    static FiscalBenchDb instance;
    return instance;
}

void BM_FiscalWatchEmissao10Vendas(benchmark::State &state) {
    auto &b = fiscalBenchDb();
    pdv::FiscalDbRepository repo(b.db);
    for (auto _ : state) {
        // Starts below zero so that even an empty result ends the wait. It is declared before the
        // subscription, whose callback writes to it by reference, and therefore outlives it.
        int vistos = -1;
        const pdv::Subscription sub = repo.watchResumoFiscalByVendaIds(b.ids).listen(
            [&vistos](const pdv::ResumosFiscaisPorVenda &e) { vistos = int(e.resumos.size()); });
        while (vistos < 0) QCoreApplication::processEvents();
        benchmark::DoNotOptimize(vistos);
    }
}
BENCHMARK(BM_FiscalWatchEmissao10Vendas)->Unit(benchmark::kMicrosecond);

// The floor: the same statement, bound and stepped with every column read as text.
void BM_FiscalMesmaConsultaSqliteDireto(benchmark::State &state) {
    auto &b = fiscalBenchDb();
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(b.path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    QStringList marks;
    for (qsizetype i = 0; i < b.ids.size(); ++i) marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("SELECT * FROM resumo_fiscal WHERE venda_pos_id IN (%1) ORDER BY "
                                          "venda_pos_id ASC, data_criacao DESC")
                               .arg(marks.join(u','))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointers without copying, so these byte arrays must stay
    // unchanged while the statement uses them.
    std::vector<QByteArray> ids;
    for (const QString &id : b.ids) ids.push_back(id.toUtf8());
    for (auto _ : state) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            sqlite3_bind_text(stmt, int(i + 1), ids[i].constData(), int(ids[i].size()), SQLITE_STATIC);
        }
        int linhas = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, col));
            }
            ++linhas;
        }
        // A stepped statement must be reset before the next iteration can bind to it again.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(linhas);
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has
    // unfinalized statements.
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}
BENCHMARK(BM_FiscalMesmaConsultaSqliteDireto)->Unit(benchmark::kMicrosecond);

} // namespace
