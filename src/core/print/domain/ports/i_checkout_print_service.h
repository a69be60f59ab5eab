#pragma once

#include "core/configuracoes/domain/entities/terminal_entity.h"
#include "core/empresa/domain/entities/empresa_entity.h"
#include "core/print/domain/entities/checkout_printing_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class ThermalPrinter;

/// The variants of one customer receipt; each left out is off.
struct CheckoutPrintFlags {
    bool partial = false;             // a bill while the sale is still open
    bool printContingencia = false;   // the fiscal note went out in contingency: print where to check it
    bool reprinting = false;
};

/// Lays a customer receipt out and prints it as one job.
class ICheckoutPrintService {
public:
    virtual ~ICheckoutPrintService() = default;
    [[nodiscard]] virtual QCoro::Task<> send(CheckoutPrintingEntity data, std::shared_ptr<ThermalPrinter> driver,
                                             EmpresaEntity empresa, TerminalEntity terminal,
                                             CheckoutPrintFlags flags = {}) = 0;
};

} // namespace pdv
