#pragma once

#include "core/print/domain/entities/checkout_printing_entity.h"
#include "core/print/domain/entities/impressora_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class EmpresaRepository;
class NfcePrintService;

/// Prints the image of a sale's issued NFC-e on the printer the operator picked. Every call ends with all
/// printers disconnected.
class NfcePrintFacade {
public:
    NfcePrintFacade(std::shared_ptr<NfcePrintService> service, std::shared_ptr<EmpresaRepository> empresas);

    /// A printer switched off here sends nothing and fails with ValidationDomainError "A impressora <nome>
    /// está desativada neste terminal.": the operator asked for this print and must learn why nothing came
    /// out. Any failure is logged ("Erro ao imprimir NFC-e ") and rethrown.
    [[nodiscard]] QCoro::Task<> handle(CheckoutPrintingEntity data, ImpressoraEntity impressora);

private:
    std::shared_ptr<NfcePrintService> m_service;
    std::shared_ptr<EmpresaRepository> m_empresas;
};

} // namespace pdv
