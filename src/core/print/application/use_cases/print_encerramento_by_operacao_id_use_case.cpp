/*
 * Reprints a cash operation's closing report by loading the operation, building the report into a
 * deferred printer and sending it. A failure is held while the printers are released; if a ticket
 * had been built by then, it is stored with its label before the failure is rethrown. A success is
 * announced to the same store under the same operation id and printer.
 */
#include "core/print/application/use_cases/print_encerramento_by_operacao_id_use_case.h"

#include "core/caixa/application/use_cases/get_operacao_by_id_use_case.h"
#include "core/print/application/services/falhas_impressao_service.h"
#include "core/print/infra/drivers/deferred_thermal_printer.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"

namespace pdv {

PrintEncerramentoByOperacaoIdUseCase::PrintEncerramentoByOperacaoIdUseCase(
    std::shared_ptr<GetOperacaoByIdUseCase> getOperacao, std::shared_ptr<FechamentoCaixaPrintService> fechamento,
    std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas)
    : m_getOperacao(std::move(getOperacao)), m_fechamento(std::move(fechamento)), m_recusadas(std::move(recusadas)) {}

QCoro::Task<> PrintEncerramentoByOperacaoIdUseCase::execute(QString operacaoId, ImpressoraEntity impressora) {
    const std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = m_recusadas;
    QString rotulo;
    std::shared_ptr<DeferredThermalPrinter> entrega;
    std::exception_ptr failure;
    try {
        OperacaoCaixa operacao = co_await m_getOperacao->execute(operacaoId);
        // Read before the operation is moved into send() below; a stored failure is labelled with
        // it.
        rotulo = QStringLiteral("Terminal #") + operacao.codigoTerminal;
        // An old report is worth a try even on a printer that looks off: no ready check here. Built first
        // and delivered last, so that a report the printer refuses is known whole.
        entrega = std::make_shared<DeferredThermalPrinter>(impressora, DeferredThermalPrinter::Reach::evenIfOff);
        co_await m_fechamento->send(std::move(operacao), entrega);
    } catch (...) {
        // A catch block cannot co_await, so the exception is carried out to the awaited steps
        // below.
        failure = std::current_exception();
    }
    co_await ThermalPrinterProvider::clearAll();
    if (failure) {
        // A failed lookup leaves entrega null, so with no ticket to offer again the failure is
        // only rethrown.
        if (entrega && entrega->ticket()) {
            ImpressaoRecusada recusada{TipoImpressao::fechamentoCaixa, operacaoId, rotulo, impressora.id,
                                       impressora.nome, *entrega->ticket()};
            co_await guardarImpressaoRecusada(recusadas, std::move(recusada));
        }
        std::rethrow_exception(failure);
    }
    co_await impressaoAceita(recusadas, TipoImpressao::fechamentoCaixa, operacaoId, impressora.id, impressora.nome);
}

} // namespace pdv
