#pragma once

#include <QString>

// The screens' records have an enum of this name too, with fewer forms; the domain keeps its own in
// this namespace so that both can be seen from one file.
namespace pdv::pagamento {

/// The fiscal payment form of a payment means, as the NFC-e knows it.
enum class FormasPagamentoAceitas {
    CREDIT,
    DEBIT,
    PIX,
    MONEY,
    VALE_ALIMENTACAO,
    VALE_REFEICAO,
    VALE_PRESENTE,
    VALE_COMBUSTIVEL,
};

/// The stored name: "cartao_credito", "cartao_debito", "pix", "dinheiro", "vale_alimentacao",
/// "vale_refeicao", "vale_presente" or "vale_combustivel".
[[nodiscard]] QString storedName(FormasPagamentoAceitas forma);
/// What the operator reads ("Cartão de Crédito", "Dinheiro"…).
[[nodiscard]] QString displayText(FormasPagamentoAceitas forma);
/// The form of a stored name; any other text, the empty one included, fails with ValueNotSupported
/// "Forma de pagamento fiscal <text> não suportada".
[[nodiscard]] FormasPagamentoAceitas getFormaPagamentoFromString(const QString &nome);

} // namespace pdv::pagamento
