/*
 * Converts a fiscal form to and from its record; the display text is written out for the screens
 * but the form is rebuilt from the stored name alone.
 */
#include "core/pagamento/domain/forma_pagamento_fiscal.h"

#include "backend/schema/structs/meio_pagamento_structs.h"

namespace pdv {

FormaPagamentoFiscalStruct FormaPagamentoFiscal::toStruct() const {
    return FormaPagamentoFiscalStruct(
        {.nome = nome(), .nomeFormatado = format(), .codigoFiscal = codigoFiscal});
}

FormaPagamentoFiscal FormaPagamentoFiscal::fromStruct(const FormaPagamentoFiscalStruct &data) {
    // The initialisers are positional, so they must follow the field order: forma, then
    // codigoFiscal.
    return FormaPagamentoFiscal{pagamento::getFormaPagamentoFromString(data.nome()), data.codigoFiscal()};
}

} // namespace pdv
