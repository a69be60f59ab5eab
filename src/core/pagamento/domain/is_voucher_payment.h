#pragma once

#include "core/pagamento/domain/formas_pagamento_aceitas.h"

#include <QString>

#include <optional>

namespace pdv {

/// The voucher forms: meal, food, gift and fuel vouchers.
class IsVoucherPayment {
public:
    /// The unknown form of a means gone from the registry is no voucher.
    [[nodiscard]] static bool check(std::optional<pagamento::FormasPagamentoAceitas> forma);
    /// The form of a stored name; a name outside the eight fails with ValueNotSupported
    /// "Forma de pagamento fiscal <name> não suportada".
    [[nodiscard]] static bool checkFromString(const QString &nome);
};

} // namespace pdv
