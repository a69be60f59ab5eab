#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

/// One cash operation in its detailed form, asked of the back office by its id (the closing report's).
class GetOperacaoByIdUseCase {
public:
    explicit GetOperacaoByIdUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway);
    /// None: NotFoundDomainError "Nenhuma operação em andamento no momento, faça uma venda para iniciar uma
    /// nova operação". The gateway's errors pass as they are.
    [[nodiscard]] QCoro::Task<OperacaoCaixa> execute(QString operacaoId);

private:
    std::shared_ptr<OperacaoCaixaGateway> m_gateway;
};

} // namespace pdv
