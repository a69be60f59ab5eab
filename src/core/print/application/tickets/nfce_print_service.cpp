/*
 * Gathers the company row, the products, the payments and the fiscal image in one buffer and sends
 * it as a single job. The image is awaited before the only sendPrint, so an error there leaves the
 * coroutine with the printer still untouched by this receipt's bytes.
 */
#include "core/print/application/tickets/nfce_print_service.h"

#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "core/print/application/tickets/ticket_texts.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "core/shared/domain/formatar_cnpj.h"
#include "shared/helpers/remove_diacritics.h"

namespace pdv {

NfcePrintService::NfcePrintService(std::shared_ptr<FiscalGateway> fiscal, const Clock &clock)
    : m_fiscal(std::move(fiscal)), m_produtos(clock) {}

QCoro::Task<> NfcePrintService::send(CheckoutPrintingEntity data, EmpresaEntity empresa,
                                     std::shared_ptr<ThermalPrinter> driver) {
    QByteArray bytes = driver->createNewPrinting();
    const QString cabecalho =
        removeDiacritics(empresa.razaoSocial) + QStringLiteral(" CNPJ: ") + formatarCNPJ(empresa.cnpj);
    bytes += driver->addRow({{cabecalho, 12, ticket::kBoldCentre, 6}});
    bytes += m_produtos.generate(data, *driver);
    bytes += m_pagamentos.generate(data, *driver);
    // Any paper other than 58 mm gets the 80 mm drawing, so a new paper size needs its own case
    // here.
    const LarguraDanfeNfce largura =
        driver->paperSize() == PaperWidth::mm58 ? LarguraDanfeNfce::mm58 : LarguraDanfeNfce::mm80;
    const QByteArray danfe = co_await m_fiscal->buscarDanfePng(data.vendaId, largura);
    bytes += driver->addImage(danfe);
    bytes += driver->addCutPaper();
    co_await driver->sendPrint(std::move(bytes));
}

} // namespace pdv
