#pragma once

#include "core/pagamento/domain/formas_pagamento_aceitas.h"

#include <QString>

namespace pdv {

class FormaPagamentoFiscalStruct;

/// The fiscal form of a payment means with its code in the fiscal table.
struct FormaPagamentoFiscal {
    pagamento::FormasPagamentoAceitas forma = pagamento::FormasPagamentoAceitas::MONEY;
    QString codigoFiscal{};

    /// The form's display text.
    [[nodiscard]] QString format() const { return pagamento::displayText(forma); }
    /// nome as the stored name, nomeFormatado from format(), codigoFiscal.
    [[nodiscard]] FormaPagamentoFiscalStruct toStruct() const;
    /// nome through getFormaPagamentoFromString (so an unknown or empty one fails), codigoFiscal empty
    /// when absent; nomeFormatado is derived, never read.
    [[nodiscard]] static FormaPagamentoFiscal fromStruct(const FormaPagamentoFiscalStruct &data);

    friend bool operator==(const FormaPagamentoFiscal &, const FormaPagamentoFiscal &) = default;
};

} // namespace pdv
