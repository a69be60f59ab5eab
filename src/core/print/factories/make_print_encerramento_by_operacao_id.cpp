/*
 * Builds the closing-report use case from the caller's query, a print service made here and a
 * refused-print store; a null `databases` puts a null store in its place, so no open database is
 * needed.
 */
#include "core/print/factories/make_print_encerramento_by_operacao_id.h"

#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"

namespace pdv {

std::shared_ptr<PrintEncerramentoByOperacaoIdUseCase>
makePrintEncerramentoByOpereacaoId(std::shared_ptr<GetOperacaoByIdUseCase> getOperacao,
                                   const AppDatabaseSource *databases) {
    return std::make_shared<PrintEncerramentoByOperacaoIdUseCase>(
        std::move(getOperacao), std::make_shared<FechamentoCaixaPrintService>(MakeFooterPrint{}),
        databases != nullptr ? makeImpressoesRecusadasRepository(*databases) : nullptr);
}

} // namespace pdv
