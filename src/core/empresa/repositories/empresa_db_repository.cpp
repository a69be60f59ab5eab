#include "core/empresa/repositories/empresa_db_repository.h"

#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"

namespace pdv {

EmpresaDbRepository::EmpresaDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<EmpresaEntity> EmpresaDbRepository::getEmpresa() {
    return m_db->run([this](sql::Connection &c) {
        const auto rows = m_db->empresa().select(c, QStringLiteral("LIMIT 1"));
        if (rows.empty()) throw NotFoundDomainError(QStringLiteral("Empresa não encontrada"));
        const EmpresaData &row = rows.front();
        return EmpresaEntity{row.id, row.nomeFantasia, row.razaoSocial, row.cnpj};
    });
}

} // namespace pdv
