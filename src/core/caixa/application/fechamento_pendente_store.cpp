/*
 * Keeps a single pending closing report as a JSON entry in a cache store. The key is fixed, so
 * recording another closing replaces the one before. The responsible person is written first, the
 * operation id is merged in once it is known, and the entry is removed at the end. Both writes
 * pass through gravar, whose field names must match those pendente reads.
 */
#include "core/caixa/application/fechamento_pendente_store.h"

#include "core/shared/application/app_database_source.h"
#include "database/local_db/cache_dao.h"
#include "shared/async/clock.h"
#include "shared/cache/cache_store.h"
#include "shared/helpers/json.h"

namespace pdv {

namespace {

// Records already on a terminal sit under this key; with another key they would no longer be
// found.
const QString kChave = QStringLiteral("caixa:fechamento_a_imprimir");

} // namespace

FechamentoPendenteStore::FechamentoPendenteStore(std::shared_ptr<CacheStore> store, const Clock &clock)
    : m_store(std::move(store)), m_clock(clock) {}

QCoro::Task<> FechamentoPendenteStore::gravar(FechamentoPendente fechamento) {
    Json json = Json::object();
    json["responsavelId"] = fechamento.responsavelId;
    // An unknown operation is written as an explicit null, which pendente reads back as none
    // because it accepts only a string here.
    json["operacaoId"] = fechamento.operacaoId ? Json(*fechamento.operacaoId) : Json(nullptr);
    json["registradoEm"] = fechamento.registradoEm.toUTC().toString(Qt::ISODateWithMs);
    CacheWrite entry;
    entry.key = kChave;
    entry.json = QString::fromStdString(json.dump());
    // The age counts from when the closing was recorded, not from this write, so adding the
    // operation id later does not extend the time the report is offered.
    entry.updatedAtMs = fechamento.registradoEm.toMSecsSinceEpoch();
    entry.softTtlMs = kValidadeMs;
    entry.hardTtlMs = kValidadeMs;
    QCoro::Task<> gravando = m_store->write(std::move(entry));
    co_await std::move(gravando);
}

// Each task awaited here is made in a local first: built as an argument inside the co_await itself, the
// record is miscopied by the compiler and the caller's strings end up freed while still in use.
QCoro::Task<> FechamentoPendenteStore::registrar(QString responsavelId) {
    FechamentoPendente fechamento{std::move(responsavelId), std::nullopt, m_clock.now().toUTC()};
    QCoro::Task<> gravando = gravar(std::move(fechamento));
    co_await std::move(gravando);
}

QCoro::Task<> FechamentoPendenteStore::encerrado(QString operacaoId) {
    QCoro::Task<std::optional<FechamentoPendente>> lendo = pendente();
    std::optional<FechamentoPendente> atual = co_await std::move(lendo);
    // An existing record keeps its responsible person and its time. With none readable, a new one
    // starts now with an empty responsible person, so the operation id is still kept.
    FechamentoPendente fechamento = atual.value_or(FechamentoPendente{{}, std::nullopt, m_clock.now().toUTC()});
    fechamento.operacaoId = std::move(operacaoId);
    QCoro::Task<> gravando = gravar(std::move(fechamento));
    co_await std::move(gravando);
}

QCoro::Task<> FechamentoPendenteStore::concluir() {
    QCoro::Task<> apagando = m_store->invalidate(kChave);
    co_await std::move(apagando);
}

QCoro::Task<std::optional<FechamentoPendente>> FechamentoPendenteStore::pendente() {
    QCoro::Task<std::optional<CacheReadResult>> lendo = m_store->read(kChave);
    const std::optional<CacheReadResult> lido = co_await std::move(lendo);
    if (!lido) co_return std::nullopt;
    // The limit is 7 × 24 × 60 × 60 × 1000 = 604,800,000 ms. A record of exactly that age is still
    // returned; one millisecond more and it counts as absent, though it is not deleted here.
    if (m_clock.now().toMSecsSinceEpoch() - lido->updatedAtMs > kValidadeMs) co_return std::nullopt;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so ends as no record.
    const Json json = Json::parse(lido->json.toStdString(), nullptr, false);
    if (!json.is_object()) co_return std::nullopt;
    FechamentoPendente fechamento;
    fechamento.responsavelId = QString::fromStdString(json.value("responsavelId", std::string()));
    if (json.contains("operacaoId") && json["operacaoId"].is_string()) {
        fechamento.operacaoId = QString::fromStdString(json["operacaoId"].get<std::string>());
    }
    fechamento.registradoEm =
        QDateTime::fromString(QString::fromStdString(json.value("registradoEm", std::string())), Qt::ISODateWithMs);
    co_return fechamento;
}

std::shared_ptr<FechamentoPendenteStore> makeFechamentoPendenteStore(const AppDatabaseSource &databases,
                                                                    const Clock &clock) {
    // The database is asked for once, here, and not again at each read or write.
    auto table = std::make_shared<DbCacheStore>(std::make_shared<CacheDao>(databases.appDb()));
    return std::make_shared<FechamentoPendenteStore>(std::move(table), clock);
}

} // namespace pdv
