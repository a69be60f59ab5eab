#pragma once

#include "core/pagamento/domain/forma_pagamento_fiscal.h"
#include "core/pagamento/domain/tipo_parcelamento.h"

#include <QString>

namespace pdv {

class MeioPagamentoEntityStruct;

/// A payment means configured for the company, with the fiscal form it is reported under.
struct MeioPagamentoEntity {
    QString id{};
    QString nome{};
    bool tefAtivo = false;   // marked for the card terminal
    bool isParcelavel = false;
    TipoParcelamento tipoParcelamento = TipoParcelamento::JurosCliente;
    FormaPagamentoFiscal formaPagamentoFiscal{};

    /// The means of a payment whose means row (or its fiscal form) is gone from the registry: the stored
    /// id, no name, no card terminal, no instalments and the unknown fiscal form, so that the sale still
    /// opens, pays, cancels and closes.
    [[nodiscard]] static MeioPagamentoEntity ausente(QString id) {
        return MeioPagamentoEntity{.id = std::move(id), .formaPagamentoFiscal = FormaPagamentoFiscal::desconhecida()};
    }

    /// Cash: the one means whose payment may exceed what is left to pay, the excess being change.
    [[nodiscard]] bool isMoney() const {
        return formaPagamentoFiscal.forma == pagamento::FormasPagamentoAceitas::MONEY;
    }
    /// The display text of the fiscal form; "" for the unknown form.
    [[nodiscard]] QString formattedFormaFiscal() const { return formaPagamentoFiscal.format(); }
    [[nodiscard]] MeioPagamentoEntityStruct toStruct() const;
    /// Texts empty and flags false when absent; the fiscal form read from an empty struct when absent,
    /// so a means without a supported form fails with ValueNotSupported.
    [[nodiscard]] static MeioPagamentoEntity fromStruct(const MeioPagamentoEntityStruct &data);

    friend bool operator==(const MeioPagamentoEntity &, const MeioPagamentoEntity &) = default;
};

} // namespace pdv
