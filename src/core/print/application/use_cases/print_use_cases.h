#pragma once

#include "core/print/application/services/print_mock_generator.h"
#include "core/print/domain/entities/impressora_entity.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class CheckoutPrintFacade;
class FichaPrintService;
class NfcePrintFacade;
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

/// A customer receipt of a sale as the screen holds it, on the printer picked there: the bill of a sale
/// still being served. Never with the contingency block: that belongs to a finished sale's note.
class PrintExistentVendaUseCase {
public:
    explicit PrintExistentVendaUseCase(std::shared_ptr<CheckoutPrintFacade> facade);
    [[nodiscard]] QCoro::Task<> execute(bool detalhada, bool partial, ImpressoraEntity impressora, bool reprinting,
                                        VendaPtr venda);

private:
    std::shared_ptr<CheckoutPrintFacade> m_facade;
};

/// The image of a finished sale's NFC-e, from the sale statement: the back office draws it, so the
/// terminal must be online.
class PrintNfceUseCase {
public:
    PrintNfceUseCase(std::shared_ptr<VendaDbRepository> vendas, std::shared_ptr<NfcePrintFacade> facade);
    /// Offline: ConnectionError "Verifique sua conexão com a internet" before anything is read. A sale not
    /// stored: NotFoundDomainError "Venda não encontrada"; one whose note is not issued (none, pending,
    /// cancelled...): ValidationDomainError "A venda não possui nota emitida".
    [[nodiscard]] QCoro::Task<> execute(QString vendaId, ImpressoraEntity impressora);

private:
    std::shared_ptr<VendaDbRepository> m_vendas;
    std::shared_ptr<NfcePrintFacade> m_facade;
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
