#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"

#include <memory>

namespace pdv {

/// The withdrawals and reinforcements of the open operation, newest first; nothing when no operation is open.
class FindManyCurrentMovimentacoes {
public:
    explicit FindManyCurrentMovimentacoes(std::shared_ptr<OperacaoCaixaGateway> gateway);
    [[nodiscard]] QCoro::Task<std::optional<std::vector<Movimentacao>>> execute();

private:
    std::shared_ptr<OperacaoCaixaGateway> m_gateway;
};

} // namespace pdv
