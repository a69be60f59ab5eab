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

namespace {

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

void BM_ApplyProductDownload(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    pdv::SystemClock clock;
    QTemporaryDir dir;
    pdv::SyncDatabase sync(dir.filePath(QStringLiteral("app.db")), pdv::syncSchema(), clock);
    QCoro::waitFor(sync.waitForReady());
    const auto download = products(rows);
    for (auto _ : state) {
        state.PauseTiming();
        auto changes = download;
        // Every iteration starts from an empty table, as the first sync after a login does.
        sync.connection()->execute(QStringLiteral("DELETE FROM produto"));
        sync.connection()->execute(QStringLiteral("DELETE FROM sync_crud"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QCoro::waitFor(sync.applyDownload(std::move(changes)));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ApplyProductDownload)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
