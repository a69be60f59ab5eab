#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"

#include <memory>

namespace pdv {

/// Closes the open operation with the cash the operator counted.
class EncerraCurrentOperacaoUseCase {
public:
    explicit EncerraCurrentOperacaoUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway);
    [[nodiscard]] QCoro::Task<EncerraOperacaoRes> execute(QString fechadoPorId, double valorFornecido);

private:
    std::shared_ptr<OperacaoCaixaGateway> m_gateway;
};

} // namespace pdv
