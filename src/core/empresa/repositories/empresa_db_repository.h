#pragma once

#include "core/empresa/ports/empresa_repository.h"

#include <memory>

namespace pdv {

class AppDatabase;

/// The company over the local database; holds the database and nothing else.
class EmpresaDbRepository final : public EmpresaRepository {
public:
    explicit EmpresaDbRepository(std::shared_ptr<AppDatabase> database);

    [[nodiscard]] QCoro::Task<EmpresaEntity> getEmpresa() override;
    [[nodiscard]] QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
