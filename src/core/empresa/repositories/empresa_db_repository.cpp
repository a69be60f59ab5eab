/*
 * Reads the company row and its parameters row from the local database. Both reads run in a
 * callback handed to the database's run, select from one table and pass the result through
 * singleRowOrNull, which gives one row, nothing or a StateError. They differ on an empty table:
 * the company is required, so its absence throws, while the parameters are optional and come back
 * as nullopt.
 */
#include "core/empresa/repositories/empresa_db_repository.h"

#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

/// The one row of a table that holds at most one, or nothing; two rows are a broken sync, not a choice.
template <class Row>
std::optional<Row> singleRowOrNull(std::vector<Row> rows, const QString &table) {
    if (rows.size() > 1) {
        throw StateError(QStringLiteral("Mais de uma linha em %1 onde se esperava no máximo uma").arg(table));
    }
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

} // namespace

EmpresaDbRepository::EmpresaDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<EmpresaEntity> EmpresaDbRepository::getEmpresa() {
    return m_db->run([this](sql::Connection &c) {
        // Two rows are enough to tell one from several: a table holding 500 yields 2 here and
        // throws, without loading the rest.
        const auto row = singleRowOrNull(m_db->empresa().select(c, QStringLiteral("LIMIT 2")),
                                         m_db->empresa().actualTableName());
        if (!row) throw NotFoundDomainError(QStringLiteral("Empresa não encontrada"));
        return EmpresaEntity{row->id, row->nomeFantasia, row->razaoSocial, row->cnpj};
    });
}

QCoro::Task<std::optional<ParametroEmpresaEntity>> EmpresaDbRepository::getParametroEmpresa() {
    return m_db->run([this](sql::Connection &c) -> std::optional<ParametroEmpresaEntity> {
        const auto row = singleRowOrNull(m_db->parametroEmpresa().select(c, QStringLiteral("LIMIT 2")),
                                         m_db->parametroEmpresa().actualTableName());
        if (!row) return std::nullopt;
        return ParametroEmpresaEntity{row->id, row->logoBase64};
    });
}

} // namespace pdv
