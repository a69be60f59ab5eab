#pragma once

#include "core/pagamento/domain/formas_pagamento_aceitas.h"

#include <QString>

#include <optional>

namespace pdv {

class FormaPagamentoFiscalStruct;

/// The fiscal form of a payment means with its code in the fiscal table.
struct FormaPagamentoFiscal {
    /// Nothing for the unknown form of a means that is gone from the registry: none of the eight, so
    /// never money nor a voucher.
    std::optional<pagamento::FormasPagamentoAceitas> forma = pagamento::FormasPagamentoAceitas::MONEY;
    QString codigoFiscal{};

    /// The form of a payment whose means (or its fiscal form) the registry no longer holds.
    [[nodiscard]] static FormaPagamentoFiscal desconhecida() { return FormaPagamentoFiscal{std::nullopt, {}}; }
    [[nodiscard]] bool isDesconhecida() const noexcept { return !forma.has_value(); }
    /// The stored name; "" for the unknown form.
    [[nodiscard]] QString nome() const { return forma ? pagamento::storedName(*forma) : QString(); }
    /// The form's display text; "" for the unknown form.
    [[nodiscard]] QString format() const { return forma ? pagamento::displayText(*forma) : QString(); }
    /// nome as the stored name, nomeFormatado from format(), codigoFiscal.
    [[nodiscard]] FormaPagamentoFiscalStruct toStruct() const;
    /// nome through getFormaPagamentoFromString (so an unknown or empty one fails), codigoFiscal empty
    /// when absent; nomeFormatado is derived, never read.
    [[nodiscard]] static FormaPagamentoFiscal fromStruct(const FormaPagamentoFiscalStruct &data);

    friend bool operator==(const FormaPagamentoFiscal &, const FormaPagamentoFiscal &) = default;
};

} // namespace pdv
