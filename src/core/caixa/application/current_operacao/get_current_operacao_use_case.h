#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"

#include <memory>

namespace pdv {

/// The open operation of this terminal, with every total.
class GetCurrentOperacaoUseCase {
public:
    explicit GetCurrentOperacaoUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway);
    /// None: NotFoundDomainError telling the operator that a sale starts one.
    [[nodiscard]] QCoro::Task<OperacaoCaixa> execute();

private:
    std::shared_ptr<OperacaoCaixaGateway> m_gateway;
};

} // namespace pdv
