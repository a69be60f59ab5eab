#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"

#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"

namespace pdv {

ConfiguracoesDbRepository::ConfiguracoesDbRepository(std::shared_ptr<AppDatabase> database, QString empresaId)
    : m_db(std::move(database)), m_empresaId(std::move(empresaId)) {}

PreferenciasTerminalEntity ConfiguracoesDbRepository::toEntity(const PreferenciasTerminalData &row) {
    PreferenciasTerminalEntity entity;
    entity.compartilharMesas = row.compartilharMesas;
    entity.fiscalAtivo = row.fiscalAtivo;
    entity.leitorHabilitado = row.leitorHabilitado.value_or(false);
    entity.senhaNumeroMin = row.senhaNumeroMin;
    entity.senhaNumeroMax = row.senhaNumeroMax;
    entity.senhaProximoNumero = row.senhaProximoNumero;
    return entity;
}

QCoro::Task<TerminalEntity> ConfiguracoesDbRepository::getTerminal() {
    return m_db->run([this](sql::Connection &c) {
        const auto rows = m_db->terminal().select(c, QStringLiteral("LIMIT 1"));
        if (rows.empty()) throw NotFoundDomainError(QStringLiteral("Terminal não encontrado"));
        const TerminalData &row = rows.front();
        // The company is the session's: a row synced under another company must not redirect the terminal.
        return TerminalEntity{row.id,
                              row.nome,
                              row.codigoInterno,
                              row.identificadorFisico,
                              row.modeloDispositivo,
                              row.versaoApk,
                              m_empresaId,
                              QDateTime::fromString(row.dataCriacao, Qt::ISODateWithMs)};
    });
}

Stream<PreferenciasTerminalEntity> ConfiguracoesDbRepository::watchPreferenciasTerminal() {
    const std::weak_ptr<AppDatabase> weak = m_db;
    return m_db->watch<PreferenciasTerminalEntity>(
        {QStringLiteral("preferencias_terminal")}, [weak](sql::Connection &c) {
            const auto db = weak.lock();
            if (!db) throw StateError(QStringLiteral("Banco de dados fechado"));
            const auto rows = db->preferenciasTerminal().select(c, QStringLiteral("LIMIT 1"));
            return rows.empty() ? PreferenciasTerminalEntity{} : toEntity(rows.front());
        });
}

// One-shot read of the stored preferences.

QCoro::Task<std::optional<PreferenciasTerminalEntity>> ConfiguracoesDbRepository::getPreferenciasTerminal() {
    return m_db->run([this](sql::Connection &c) -> std::optional<PreferenciasTerminalEntity> {
        const auto rows = m_db->preferenciasTerminal().select(c, QStringLiteral("LIMIT 1"));
        if (rows.empty()) return std::nullopt;
        return toEntity(rows.front());
    });
}

} // namespace pdv
