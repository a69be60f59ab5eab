#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"

#include <memory>

namespace pdv {

/// The closing history: the latest closed operations of this terminal.
class FindManyOperacoesFinalizadas {
public:
    explicit FindManyOperacoesFinalizadas(std::shared_ptr<OperacaoCaixaGateway> gateway);
    [[nodiscard]] QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> execute();

private:
    std::shared_ptr<OperacaoCaixaGateway> m_gateway;
};

} // namespace pdv
