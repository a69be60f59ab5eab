#pragma once

#include "core/empresa/domain/entities/empresa_entity.h"
#include "core/print/application/tickets/checkout_print_blocks.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class Clock;
class FiscalGateway;
class ThermalPrinter;

/// The NFC-e print: the back office draws the fiscal receipt (DANFE) as an image and the terminal prints
/// it under the company, the products and the payments. Errors reach the caller as they are.
class NfcePrintService {
public:
    /// The clock stands in for the launch time of folded lines; it must outlive the service.
    NfcePrintService(std::shared_ptr<FiscalGateway> fiscal, const Clock &clock);

    /// Nothing is sent when the image can't be had.
    [[nodiscard]] QCoro::Task<> send(CheckoutPrintingEntity data, EmpresaEntity empresa,
                                     std::shared_ptr<ThermalPrinter> driver);

private:
    std::shared_ptr<FiscalGateway> m_fiscal;
    ProdutosPrintService m_produtos;
    PagamentosPrintService m_pagamentos;
};

} // namespace pdv
