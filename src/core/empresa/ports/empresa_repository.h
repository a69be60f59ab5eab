#pragma once

#include "core/empresa/domain/entities/empresa_entity.h"
#include "core/empresa/domain/entities/parametro_empresa_entity.h"

#include <qcorotask.h>

namespace pdv {

/// Where the company's registration is read from.
class EmpresaRepository {
public:
    virtual ~EmpresaRepository() = default;
    /// The single company row; NotFoundDomainError "Empresa não encontrada" when there is none, StateError
    /// when there is more than one.
    [[nodiscard]] virtual QCoro::Task<EmpresaEntity> getEmpresa() = 0;
    /// The company's parameters row, or nothing; StateError when there is more than one.
    [[nodiscard]] virtual QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() = 0;
};

} // namespace pdv
