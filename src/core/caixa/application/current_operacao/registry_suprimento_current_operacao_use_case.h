#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"

#include <memory>

namespace pdv {

/// Records cash put into the drawer. The amount and text go as typed: the back office judges them.
class RegistrySuprimentoCurrentOperacaoUseCase {
public:
    explicit RegistrySuprimentoCurrentOperacaoUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway);
    [[nodiscard]] QCoro::Task<> execute(QString descricao, QString realizadoPorId, double valor);

private:
    std::shared_ptr<OperacaoCaixaGateway> m_gateway;
};

} // namespace pdv
