#include "core/print/application/use_cases/print_encerramento_by_operacao_id_use_case.h"

#include "core/caixa/application/use_cases/get_operacao_by_id_use_case.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"

namespace pdv {

PrintEncerramentoByOperacaoIdUseCase::PrintEncerramentoByOperacaoIdUseCase(
    std::shared_ptr<GetOperacaoByIdUseCase> getOperacao, std::shared_ptr<FechamentoCaixaPrintService> fechamento)
    : m_getOperacao(std::move(getOperacao)), m_fechamento(std::move(fechamento)) {}

QCoro::Task<> PrintEncerramentoByOperacaoIdUseCase::execute(QString operacaoId, ImpressoraEntity impressora) {
    std::exception_ptr failure;
    try {
        OperacaoCaixa operacao = co_await m_getOperacao->execute(operacaoId);
        // An old report is worth a try even on a printer that looks off: no ready check here.
        std::shared_ptr<ThermalPrinter> driver = co_await ThermalPrinterProvider::get(impressora);
        co_await m_fechamento->send(std::move(operacao), std::move(driver));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await ThermalPrinterProvider::clearAll();
    if (failure) std::rethrow_exception(failure);
}

} // namespace pdv
