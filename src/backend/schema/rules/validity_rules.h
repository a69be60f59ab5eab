#pragma once

// Which launched lines, fees and payments count: a removed line, a removed fee and a cancelled or
// unconfirmed terminal payment stay in their lists, marked, and totals, checks and screens skip them.
// Written once against the few members that the domain entities and the screens' records both offer.

#include <QDateTime>

#include <concepts>
#include <optional>
#include <ranges>
#include <vector>

namespace pdv {

namespace validity_detail {
inline bool isTrue(bool flag) { return flag; }
inline bool isTrue(const std::optional<bool> &flag) { return flag.value_or(false); }
} // namespace validity_detail

/// A launched product line as the line filter reads it.
template <class T>
concept ProdutoLancadoBase = requires(const T &line) {
    { validity_detail::isTrue(line.removido()) } -> std::same_as<bool>;
};

/// A launched fee entry as the fee filter reads it.
template <class T>
concept TaxaLancadaBase = requires(const T &fee) {
    { fee.dataRemocao() } -> std::convertible_to<std::optional<QDateTime>>;
};

/// A payment as the payment filter reads it; each flag may be absent.
template <class T>
concept PagamentoBase = requires(const T &payment) {
    { validity_detail::isTrue(payment.cancelado()) } -> std::same_as<bool>;
    { validity_detail::isTrue(payment.isTefUsed()) } -> std::same_as<bool>;
    { validity_detail::isTrue(payment.isTefConfirmed()) } -> std::same_as<bool>;
};

/// The lines that count: those not removed, in their order.
struct ProdutosLancadosRules {
    template <std::ranges::input_range R>
        requires ProdutoLancadoBase<std::ranges::range_value_t<R>>
    [[nodiscard]] static std::vector<std::ranges::range_value_t<R>> getValidos(const R &lines) {
        std::vector<std::ranges::range_value_t<R>> out;
        for (const auto &line : lines) {
            if (!validity_detail::isTrue(line.removido())) out.push_back(line);
        }
        return out;
    }
};

/// The fees that count: those without a removal time, in their order.
struct TaxasLancadasRules {
    template <std::ranges::input_range R>
        requires TaxaLancadaBase<std::ranges::range_value_t<R>>
    [[nodiscard]] static std::vector<std::ranges::range_value_t<R>> getValidos(const R &fees) {
        std::vector<std::ranges::range_value_t<R>> out;
        for (const auto &fee : fees) {
            const std::optional<QDateTime> removedAt = fee.dataRemocao();
            if (!removedAt) out.push_back(fee);
        }
        return out;
    }
};

/// The payments that count: not cancelled and, when made on the acquirer's terminal, confirmed by it.
struct PagamentoRules {
    template <PagamentoBase T>
    [[nodiscard]] static bool isValido(const T &payment) {
        using validity_detail::isTrue;
        return !isTrue(payment.cancelado()) && (!isTrue(payment.isTefUsed()) || isTrue(payment.isTefConfirmed()));
    }

    template <std::ranges::input_range R>
        requires PagamentoBase<std::ranges::range_value_t<R>>
    [[nodiscard]] static std::vector<std::ranges::range_value_t<R>> getValidos(const R &payments) {
        std::vector<std::ranges::range_value_t<R>> out;
        for (const auto &payment : payments) {
            if (isValido(payment)) out.push_back(payment);
        }
        return out;
    }
};

} // namespace pdv
