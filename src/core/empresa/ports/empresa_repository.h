#pragma once

#include "core/empresa/domain/entities/empresa_entity.h"

#include <qcorotask.h>

namespace pdv {

/// Where the company's registration is read from.
class EmpresaRepository {
public:
    virtual ~EmpresaRepository() = default;
    /// The single company row; NotFoundDomainError "Empresa não encontrada" when there is none.
    [[nodiscard]] virtual QCoro::Task<EmpresaEntity> getEmpresa() = 0;
};

} // namespace pdv
