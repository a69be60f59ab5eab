#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"

#include <memory>

namespace pdv {

/// Records cash taken out of the drawer. The amount and text go as typed: the back office judges them.
class RegistrySangriaCurrentOperacaoUseCase {
public:
    explicit RegistrySangriaCurrentOperacaoUseCase(std::shared_ptr<OperacaoCaixaGateway> gateway);
    [[nodiscard]] QCoro::Task<> execute(QString descricao, QString realizadoPorId, double valor);

private:
    std::shared_ptr<OperacaoCaixaGateway> m_gateway;
};

} // namespace pdv
