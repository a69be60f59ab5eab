#pragma once

#include "core/print/application/tickets/fechamento_caixa_print_service.h"
#include "core/print/domain/entities/impressora_entity.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class GetOperacaoByIdUseCase;
class ImpressoesRecusadasDbRepository;

/// Prints the closing report of a cash operation, closed now or long ago, on the printer picked. A report
/// its printer did not take is kept for the failed-print banner (with a store to keep it in).
class PrintEncerramentoByOperacaoIdUseCase {
public:
    PrintEncerramentoByOperacaoIdUseCase(std::shared_ptr<GetOperacaoByIdUseCase> getOperacao,
                                         std::shared_ptr<FechamentoCaixaPrintService> fechamento,
                                         std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = nullptr);

    /// The printers are let go whatever happens; the failure then reaches the caller.
    [[nodiscard]] QCoro::Task<> execute(QString operacaoId, ImpressoraEntity impressora);

private:
    std::shared_ptr<GetOperacaoByIdUseCase> m_getOperacao;
    std::shared_ptr<FechamentoCaixaPrintService> m_fechamento;
    std::shared_ptr<ImpressoesRecusadasDbRepository> m_recusadas;
};

} // namespace pdv
