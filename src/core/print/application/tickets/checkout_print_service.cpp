/*
 * Puts together the customer receipt and sends it to the printer. The body method builds
 * everything above the footer in paper order, leaving products, fees, payments and contingency to
 * their own services; send then adds the footer and the paper cut and hands the bytes over in one
 * call. The flags add the partial and reprint notices and the contingency block, and a partial
 * print also drops the length of stay.
 */
#include "core/print/application/tickets/checkout_print_service.h"

#include "core/print/application/tickets/ticket_texts.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "core/shared/domain/formatar_cnpj.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/helpers/remove_diacritics.h"

namespace pdv {

// The contingency service may be null as long as no print asks for its block; body checks it at
// that point.
CheckoutPrintService::CheckoutPrintService(std::shared_ptr<const ContingenciaFiscalPrintService> contingencia,
                                           const Clock &clock)
    : m_produtos(clock), m_contingencia(std::move(contingencia)), m_clock(clock) {}

QByteArray CheckoutPrintService::body(const CheckoutPrintingEntity &data, ThermalPrinter &driver,
                                      const EmpresaEntity &empresa, const TerminalEntity &terminal,
                                      CheckoutPrintFlags flags) const {
    // Each block in its own statement: the driver's builder carries the style from one block to the next.
    QByteArray out = driver.createNewPrinting();
    // The order number comes first and in triple size, in white on black. hasSenha has to pass
    // before the optional is dereferenced.
    if (ticket::hasSenha(data.senha)) {
        out += driver.addText({.bold = true, .reverse = true, .align = PrintAlign::center, .height = 3, .width = 3},
                              QStringLiteral("SENHA: ") + *data.senha);
    }
    if (flags.partial) out += driver.addText(ticket::kBoldCentre, QStringLiteral("*** IMPRESSAO PARCIAL ***"));
    if (flags.reprinting) out += driver.addText({.align = PrintAlign::center}, QStringLiteral("*** REIMPRESSAO ***"));
    out += driver.addText(ticket::kBoldCentre, removeDiacritics(empresa.razaoSocial));
    out += driver.addText(ticket::kBoldCentre, QStringLiteral("CNPJ: ") + formatarCNPJ(empresa.cnpj));

    // Decides both the title and, further down, whether the stay is printed. A table sale without
    // a number still gets the title, with nothing after the label.
    const bool mesa = data.tipoVenda == TipoVenda::mesa;
    QString titulo = mesa ? QStringLiteral("MESA: ") + data.numeroMesa.value_or(QString()) : QStringLiteral("BALCAO");
    titulo += QStringLiteral(" #") + data.codigoVenda;
    out += driver.addText(ticket::kBoldCentre, titulo);
    out += driver.addText(ticket::kBoldCentre, QStringLiteral("*** NAO E DOCUMENTO FISCAL ***"));
    out += driver.addText(ticket::kBoldLeft, QStringLiteral("ATEND.: ") + removeDiacritics(data.nomeResponsavel));
    out += driver.addText(ticket::kBoldLeft, QStringLiteral("CODIGO V.: #") + data.codigoVenda);
    out += driver.addText(ticket::kBoldLeft, QStringLiteral("CODIGO TER.: #") + terminal.codigoInterno);

    out += m_produtos.generate(data, driver);
    // Without fees the whole block is skipped, its heading and divider included.
    if (!data.taxas.empty()) out += m_taxas.generate(data, driver);
    out += m_pagamentos.generate(data, driver);

    const QString documento = receipt::documentoConsumidor(data);
    // The divider belongs to the document line, so both go when there is no document.
    if (!documento.isEmpty()) {
        out += driver.addText(ticket::kBoldLeft, QStringLiteral("CPF/CNPJ do consumidor: ") + documento);
        out += driver.addDivider();
    }
    out += driver.addText(ticket::kBoldLeft, QStringLiteral("H. ABER: ") + ticket::ticketTime(data.dataCriacao.toLocalTime()));
    if (data.dataFinalizacao) {
        out += driver.addText(ticket::kBoldLeft,
                              QStringLiteral("H. FIN: ") + ticket::ticketTime(data.dataFinalizacao->toLocalTime()));
    }
    if (mesa && !flags.partial) {
        // A table not closed yet is measured up to now: opened at 12:00 and printed at 13:30, it
        // shows 01:30.
        const QDateTime fim = data.dataFinalizacao.value_or(m_clock.now());
        out += driver.addText(ticket::kBoldLeft,
                              QStringLiteral("TEMPO PERMANENCIA: ") + receipt::tempoPermanencia(data.dataCriacao, fim));
    }
    if (flags.printContingencia) {
        // Thrown while the bytes are still being built, so send never reaches sendPrint and no
        // receipt goes out without the block that was asked for.
        if (!m_contingencia) throw StateError(QStringLiteral("Impressão de contingência não configurada"));
        out += driver.addSkipLines(1);
        out += m_contingencia->generate(data.vendaId, driver);
    }
    return out;
}

// The parameters are taken by value because the coroutine can suspend: its frame then owns the
// data and shares the driver until the print ends, whatever the caller does with its own copies.
QCoro::Task<> CheckoutPrintService::send(CheckoutPrintingEntity data, std::shared_ptr<ThermalPrinter> driver,
                                         EmpresaEntity empresa, TerminalEntity terminal, CheckoutPrintFlags flags) {
    QByteArray bytes = body(data, *driver, empresa, terminal, flags);
    // Generated after the body, since both use the same driver and its style carries over from one
    // block to the next.
    const QByteArray footer = co_await m_footer.generate(*driver);
    bytes += footer;
    bytes += driver->addCutPaper();
    co_await driver->sendPrint(std::move(bytes));
}

} // namespace pdv
