#pragma once

#include "core/print/application/tickets/fechamento_caixa_print_service.h"
#include "core/print/domain/entities/impressora_entity.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class GetOperacaoByIdUseCase;

/// Prints the closing report of a cash operation, closed now or long ago, on the printer picked.
class PrintEncerramentoByOperacaoIdUseCase {
public:
    PrintEncerramentoByOperacaoIdUseCase(std::shared_ptr<GetOperacaoByIdUseCase> getOperacao,
                                         std::shared_ptr<FechamentoCaixaPrintService> fechamento);

    /// The printers are let go whatever happens; the failure then reaches the caller.
    [[nodiscard]] QCoro::Task<> execute(QString operacaoId, ImpressoraEntity impressora);

private:
    std::shared_ptr<GetOperacaoByIdUseCase> m_getOperacao;
    std::shared_ptr<FechamentoCaixaPrintService> m_fechamento;
};

} // namespace pdv
