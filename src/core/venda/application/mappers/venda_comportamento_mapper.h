#pragma once

#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/venda/domain/entities/registro_pagamentos_entity.h"
#include "core/venda/domain/entities/venda_comportamento.h"

#include <optional>
#include <vector>

namespace pdv {

class Clock;
class FeedbackEmissaoFiscalStruct;
class PagamentoEntityStruct;
class VendaEntityStruct;
struct PagamentoRow;
struct VendaRow;

/// A sale's aggregate from the screens' record or from its stored rows. The record's totals are never
/// read: the aggregate computes its own.
class VendaComportamentoMapper {
public:
    /// An absent client reads as a client with empty fields; an unknown discount or increase type gives
    /// none; a fiscal feedback that can't be read is dropped. No dataUltimoProdutoLancado fails with
    /// MissingFieldError.
    [[nodiscard]] static VendaComportamento fromStruct(const VendaEntityStruct &venda, const Clock &clock);
    /// Every line, fee and payment handed in, in order. Feedback text that does not parse gives none.
    [[nodiscard]] static VendaComportamento fromRow(const VendaRow &row);

    /// The feedback as the screens show it: upper-cased names, the message and timestamp as held.
    [[nodiscard]] static FeedbackEmissaoFiscalStruct feedbackToStruct(const FeedbackEmissaoFiscal &feedback);
    /// None without status, reason or timestamp, or with names that aren't known (upper case); the message
    /// is the reason's standard one.
    [[nodiscard]] static std::optional<FeedbackEmissaoFiscal> feedbackFromStruct(const FeedbackEmissaoFiscalStruct &s);
    /// The stored JSON text; none when empty or when it does not parse.
    [[nodiscard]] static std::optional<FeedbackEmissaoFiscal> feedbackFromStored(const std::optional<QString> &text);
};

/// A sale's payment register from the screens' records or from its stored rows.
class RegistroPagamentosMapper {
public:
    [[nodiscard]] static RegistroPagamentosEntity fromStruct(const std::vector<PagamentoEntityStruct> &pagamentos);
    [[nodiscard]] static RegistroPagamentosEntity fromRow(const std::vector<PagamentoRow> &pagamentos);
};

} // namespace pdv
