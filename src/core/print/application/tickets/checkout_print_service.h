#pragma once

#include "core/print/application/tickets/checkout_print_blocks.h"
#include "core/print/application/tickets/make_footer_print.h"
#include "core/print/domain/ports/i_checkout_print_service.h"

#include <memory>

namespace pdv {

class Clock;

/// The customer receipt: senha, company, sale, products, fees, payments, the customer's document, the
/// times at the table, the contingency check and the footer, sent as one job. Errors reach the caller
/// as they are: it decides about retrying.
class CheckoutPrintService final : public ICheckoutPrintService {
public:
    /// The clock gives the time a table is still being served; both must outlive the service.
    CheckoutPrintService(std::shared_ptr<const ContingenciaFiscalPrintService> contingencia, const Clock &clock);

    [[nodiscard]] QCoro::Task<> send(CheckoutPrintingEntity data, std::shared_ptr<ThermalPrinter> driver,
                                     EmpresaEntity empresa, TerminalEntity terminal,
                                     CheckoutPrintFlags flags = {}) override;

private:
    [[nodiscard]] QByteArray body(const CheckoutPrintingEntity &data, ThermalPrinter &driver, const EmpresaEntity &empresa,
                                  const TerminalEntity &terminal, CheckoutPrintFlags flags) const;

    ProdutosPrintService m_produtos;
    PagamentosPrintService m_pagamentos;
    TaxasPrintService m_taxas;
    MakeFooterPrint m_footer;
    std::shared_ptr<const ContingenciaFiscalPrintService> m_contingencia;
    const Clock &m_clock;
};

} // namespace pdv
