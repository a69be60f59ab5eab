#include "core/caixa/application/fechamento_pendente_store.h"

#include "core/shared/application/app_database_source.h"
#include "database/local_db/cache_dao.h"
#include "shared/async/clock.h"
#include "shared/cache/cache_store.h"
#include "shared/helpers/json.h"

namespace pdv {

namespace {

const QString kChave = QStringLiteral("caixa:fechamento_a_imprimir");

} // namespace

FechamentoPendenteStore::FechamentoPendenteStore(std::shared_ptr<CacheStore> store, const Clock &clock)
    : m_store(std::move(store)), m_clock(clock) {}

QCoro::Task<> FechamentoPendenteStore::gravar(FechamentoPendente fechamento) {
    Json json = Json::object();
    json["responsavelId"] = fechamento.responsavelId;
    json["operacaoId"] = fechamento.operacaoId ? Json(*fechamento.operacaoId) : Json(nullptr);
    json["registradoEm"] = fechamento.registradoEm.toUTC().toString(Qt::ISODateWithMs);
    CacheWrite entry;
    entry.key = kChave;
    entry.json = QString::fromStdString(json.dump());
    entry.updatedAtMs = fechamento.registradoEm.toMSecsSinceEpoch();
    entry.softTtlMs = kValidadeMs;
    entry.hardTtlMs = kValidadeMs;
    co_await m_store->write(std::move(entry));
}

QCoro::Task<> FechamentoPendenteStore::registrar(QString responsavelId) {
    co_await gravar(FechamentoPendente{std::move(responsavelId), std::nullopt, m_clock.now().toUTC()});
}

QCoro::Task<> FechamentoPendenteStore::encerrado(QString operacaoId) {
    std::optional<FechamentoPendente> atual = co_await pendente();
    FechamentoPendente fechamento = atual.value_or(FechamentoPendente{{}, std::nullopt, m_clock.now().toUTC()});
    fechamento.operacaoId = std::move(operacaoId);
    co_await gravar(std::move(fechamento));
}

QCoro::Task<> FechamentoPendenteStore::concluir() { co_await m_store->invalidate(kChave); }

QCoro::Task<std::optional<FechamentoPendente>> FechamentoPendenteStore::pendente() {
    const std::optional<CacheReadResult> lido = co_await m_store->read(kChave);
    if (!lido) co_return std::nullopt;
    if (m_clock.now().toMSecsSinceEpoch() - lido->updatedAtMs > kValidadeMs) co_return std::nullopt;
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
    auto table = std::make_shared<DbCacheStore>(std::make_shared<CacheDao>(databases.appDb()));
    return std::make_shared<FechamentoPendenteStore>(std::move(table), clock);
}

} // namespace pdv
