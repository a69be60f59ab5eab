#pragma once

#include "core/print/application/services/print_mock_generator.h"
#include "core/print/domain/entities/impressora_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class CheckoutPrintFacade;
class FichaPrintService;
class VendaDbRepository;

/// The printed statement of a finished sale, from the sale statement, on the printer picked there.
class PrintExtratoUseCase {
public:
    PrintExtratoUseCase(std::shared_ptr<VendaDbRepository> vendas, std::shared_ptr<CheckoutPrintFacade> facade);
    /// NotFoundDomainError "Venda não encontrada com id <id>"; the contingency check is printed while the
    /// note is issued, pending or still queued here.
    [[nodiscard]] QCoro::Task<> execute(bool detalhada, ImpressoraEntity impressora, QString vendaId);

private:
    std::shared_ptr<VendaDbRepository> m_vendas;
    std::shared_ptr<CheckoutPrintFacade> m_facade;
};

/// The printer form's test print: sample tokens on a token printer, else the sample receipt, sent
/// whether or not the printer is active here, so that a success means the printer answered.
class PrintPrinterTestUseCase {
public:
    PrintPrinterTestUseCase(PrintMockGenerator mocks, std::shared_ptr<CheckoutPrintFacade> facade,
                            std::shared_ptr<FichaPrintService> fichas);
    [[nodiscard]] QCoro::Task<> execute(ImpressoraEntity impressora);

private:
    PrintMockGenerator m_mocks;
    std::shared_ptr<CheckoutPrintFacade> m_facade;
    std::shared_ptr<FichaPrintService> m_fichas;
};

} // namespace pdv
