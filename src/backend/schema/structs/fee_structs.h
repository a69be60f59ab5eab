/*
 * Holds three sale records that share one pattern: a Fields aggregate of optionals kept in m_f,
 * getters that mostly turn null into a default, setters that take an optional, and has-methods
 * that tell null from a stored default. The base class does the map, JSON, equality and hash work
 * through describe(), which has to name a member before those operations can see it. A new field
 * therefore needs its Fields member, its accessors and its describe() line together. Numbers are
 * stored as given; nothing here computes one from another or checks its range.
 */
#pragma once

// Records of a sale's launched fees and of discounts and increases.

#include "backend/schema/structs/base_struct.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// One launched fee entry of a sale, with its value computed for that sale.
class TaxaLancadaEntityStruct final : public BaseStruct {
public:
    // Every member starts null, so a caller can name just some of them: Fields{.valor = 5.0}
    // leaves quantidade null. Designated initializers must follow this declaration order, so
    // reordering members can break such callers.
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> vendaId{};
        std::optional<QString> taxaId{};
        std::optional<QString> nome{};
        std::optional<QString> tipo{};
        std::optional<double> valor{};
        std::optional<int> quantidade{};
        // Independent of valor and quantidade: setting either of those leaves this as it was, so
        // whoever changes them has to set it again.
        std::optional<double> valorCalculado{};
        std::optional<bool> lancadaPreviamente{};
        std::optional<bool> lancadoAutomatico{};
        std::optional<QString> lancadoPorId{};
        std::optional<QString> removidoPorId{};
        std::optional<QDateTime> dataLancamento{};
        std::optional<QDateTime> dataRemocao{};
    };

    TaxaLancadaEntityStruct() = default;
    // Explicit, so a Fields value doesn't turn into a record unnoticed; taken by value, so a
    // temporary is moved in rather than copied.
    explicit TaxaLancadaEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static TaxaLancadaEntityStruct fromSerializableMap(const Json &map);

    // Null and a stored empty text both read as an empty QString here; hasId() tells them apart.
    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    // std::nullopt clears the field, while setId(QString()) stores an empty text and leaves
    // hasId() true.
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString vendaId() const { return m_f.vendaId.value_or(QString()); }
    void setVendaId(std::optional<QString> value) { m_f.vendaId = std::move(value); }
    [[nodiscard]] bool hasVendaId() const { return m_f.vendaId.has_value(); }
    [[nodiscard]] QString taxaId() const { return m_f.taxaId.value_or(QString()); }
    void setTaxaId(std::optional<QString> value) { m_f.taxaId = std::move(value); }
    [[nodiscard]] bool hasTaxaId() const { return m_f.taxaId.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] QString tipo() const { return m_f.tipo.value_or(QString()); }
    void setTipo(std::optional<QString> value) { m_f.tipo = std::move(value); }
    [[nodiscard]] bool hasTipo() const { return m_f.tipo.has_value(); }
    [[nodiscard]] double valor() const { return m_f.valor.value_or(0.0); }
    void setValor(std::optional<double> value) { m_f.valor = std::move(value); }
    [[nodiscard]] bool hasValor() const { return m_f.valor.has_value(); }
    // Unset reads as 0, not 1, so a product using it comes out as 0 unless hasQuantidade() is
    // tested first.
    [[nodiscard]] int quantidade() const { return m_f.quantidade.value_or(0); }
    void setQuantidade(std::optional<int> value) { m_f.quantidade = std::move(value); }
    [[nodiscard]] bool hasQuantidade() const { return m_f.quantidade.has_value(); }
    [[nodiscard]] double valorCalculado() const { return m_f.valorCalculado.value_or(0.0); }
    void setValorCalculado(std::optional<double> value) { m_f.valorCalculado = std::move(value); }
    [[nodiscard]] bool hasValorCalculado() const { return m_f.valorCalculado.has_value(); }
    [[nodiscard]] bool lancadaPreviamente() const { return m_f.lancadaPreviamente.value_or(false); }
    void setLancadaPreviamente(std::optional<bool> value) { m_f.lancadaPreviamente = std::move(value); }
    [[nodiscard]] bool hasLancadaPreviamente() const { return m_f.lancadaPreviamente.has_value(); }
    [[nodiscard]] bool lancadoAutomatico() const { return m_f.lancadoAutomatico.value_or(false); }
    void setLancadoAutomatico(std::optional<bool> value) { m_f.lancadoAutomatico = std::move(value); }
    [[nodiscard]] bool hasLancadoAutomatico() const { return m_f.lancadoAutomatico.has_value(); }
    [[nodiscard]] QString lancadoPorId() const { return m_f.lancadoPorId.value_or(QString()); }
    void setLancadoPorId(std::optional<QString> value) { m_f.lancadoPorId = std::move(value); }
    [[nodiscard]] bool hasLancadoPorId() const { return m_f.lancadoPorId.has_value(); }
    [[nodiscard]] QString removidoPorId() const { return m_f.removidoPorId.value_or(QString()); }
    void setRemovidoPorId(std::optional<QString> value) { m_f.removidoPorId = std::move(value); }
    [[nodiscard]] bool hasRemovidoPorId() const { return m_f.removidoPorId.has_value(); }
    // The dates have no default: the optional itself is returned, so test it before use. It is a
    // reference into this record, so a later setDataLancamento shows through it and it must not
    // outlive the record.
    [[nodiscard]] const std::optional<QDateTime> &dataLancamento() const { return m_f.dataLancamento; }
    void setDataLancamento(std::optional<QDateTime> value) { m_f.dataLancamento = std::move(value); }
    [[nodiscard]] bool hasDataLancamento() const { return m_f.dataLancamento.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataRemocao() const { return m_f.dataRemocao; }
    void setDataRemocao(std::optional<QDateTime> value) { m_f.dataRemocao = std::move(value); }
    [[nodiscard]] bool hasDataRemocao() const { return m_f.dataRemocao.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "TaxaLancadaEntityStruct"; }
    // An unreadable text under "valor" stops the read instead of leaving a fee that reads as 0.0.
    [[nodiscard]] bool strictNumbers() const noexcept override { return true; }

protected:
    // Non-const because the table takes mutable references to the members, which lets one list
    // serve for filling the record as well as for writing it out.
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A discount on one line or on the whole sale: the shown value, the fraction or amount, and its kind.
class DiscountStruct final : public BaseStruct {
public:
    // The two numbers are kept apart: on a fresh record setValue(0.1) leaves displayValue() at
    // 0.0.
    struct Fields {
        std::optional<double> displayValue{};
        std::optional<double> value{};
        std::optional<QString> tipoDesconto{};
    };

    DiscountStruct() = default;
    explicit DiscountStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static DiscountStruct fromSerializableMap(const Json &map);

    [[nodiscard]] double displayValue() const { return m_f.displayValue.value_or(0.0); }
    void setDisplayValue(std::optional<double> value) { m_f.displayValue = std::move(value); }
    [[nodiscard]] bool hasDisplayValue() const { return m_f.displayValue.has_value(); }
    // Unset gives 0.0, and == goes by getter values, so a record with no value equals one holding
    // 0.0; toMap still tells them apart, since it leaves the unset field out.
    [[nodiscard]] double value() const { return m_f.value.value_or(0.0); }
    void setValue(std::optional<double> value) { m_f.value = std::move(value); }
    [[nodiscard]] bool hasValue() const { return m_f.value.has_value(); }
    [[nodiscard]] QString tipoDesconto() const { return m_f.tipoDesconto.value_or(QString()); }
    void setTipoDesconto(std::optional<QString> value) { m_f.tipoDesconto = std::move(value); }
    [[nodiscard]] bool hasTipoDesconto() const { return m_f.tipoDesconto.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "DiscountStruct"; }
    [[nodiscard]] bool strictNumbers() const noexcept override { return true; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// An increase on one line or on the whole sale: the shown value, the fraction or amount, and its kind.
class IncreaseStruct final : public BaseStruct {
public:
    // Same shape as DiscountStruct::Fields but a separate type, so the compiler rejects one handed
    // to the other's constructor.
    struct Fields {
        std::optional<double> displayValue{};
        std::optional<double> value{};
        std::optional<QString> tipoAcrescimo{};
    };

    IncreaseStruct() = default;
    explicit IncreaseStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static IncreaseStruct fromSerializableMap(const Json &map);

    [[nodiscard]] double displayValue() const { return m_f.displayValue.value_or(0.0); }
    void setDisplayValue(std::optional<double> value) { m_f.displayValue = std::move(value); }
    [[nodiscard]] bool hasDisplayValue() const { return m_f.displayValue.has_value(); }
    [[nodiscard]] double value() const { return m_f.value.value_or(0.0); }
    // std::nullopt drops the value from toMap, while setValue(0.0) keeps it there as 0.
    void setValue(std::optional<double> value) { m_f.value = std::move(value); }
    [[nodiscard]] bool hasValue() const { return m_f.value.has_value(); }
    [[nodiscard]] QString tipoAcrescimo() const { return m_f.tipoAcrescimo.value_or(QString()); }
    void setTipoAcrescimo(std::optional<QString> value) { m_f.tipoAcrescimo = std::move(value); }
    [[nodiscard]] bool hasTipoAcrescimo() const { return m_f.tipoAcrescimo.has_value(); }

    // Equality asks for the same class, so an increase never equals a discount, even with the same
    // numbers.
    [[nodiscard]] const char *structName() const noexcept override { return "IncreaseStruct"; }
    [[nodiscard]] bool strictNumbers() const noexcept override { return true; }

protected:
    void describe(FieldTable &table) override;

private:
    // Holds values, so copying the record gives one whose setters leave the source unchanged.
    Fields m_f;
};

} // namespace pdv
