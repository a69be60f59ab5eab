#pragma once

#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// One cash operation in its detailed form, asked of the back office by its id.
class GetOperacaoByIdUseCase {
public:
    virtual ~GetOperacaoByIdUseCase() = default;
    /// None: NotFoundDomainError "Nenhuma operação em andamento no momento, faça uma venda para iniciar uma
    /// nova operação". The gateway's errors pass as they are.
    [[nodiscard]] virtual QCoro::Task<OperacaoCaixa> execute(QString operacaoId) = 0;
};

} // namespace pdv
