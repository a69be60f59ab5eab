#include "core/print/factories/make_print_encerramento_by_operacao_id.h"

namespace pdv {

std::shared_ptr<PrintEncerramentoByOperacaoIdUseCase>
makePrintEncerramentoByOpereacaoId(std::shared_ptr<GetOperacaoByIdUseCase> getOperacao) {
    return std::make_shared<PrintEncerramentoByOperacaoIdUseCase>(
        std::move(getOperacao), std::make_shared<FechamentoCaixaPrintService>(MakeFooterPrint{}));
}

} // namespace pdv
