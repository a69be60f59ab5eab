/*
 * Holds a launched sale item and the two kinds of record nested in it. Each value sits in an
 * optional, so "not set" stays distinct from zero, false or empty text: the scalar and text
 * getters substitute a fallback, the date getters return the optional itself, and the has-methods
 * report presence. An item owns its product, users, complements and notes by value, and its
 * getters lend them out by const reference. Setters store exactly what they are given; no total,
 * flag or date is worked out from another field, so callers must update related fields together.
 */
#pragma once

// Records of a sale's lines: launched items with their complements and notes.

#include "backend/schema/structs/base_struct.h"
#include "backend/schema/structs/fee_structs.h"
#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// A free-text note on a launched item.
class ObservacaoProdutoLancadaEntityStruct final : public BaseStruct {
public:
    // The empty initializers mean that an aggregate built from only some members leaves the others
    // absent. Positional initialization follows this declaration order, so a member inserted in
    // the middle shifts the values meant for those after it.
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> observacao{};
        std::optional<QDateTime> dataLancamento{};
    };

    ObservacaoProdutoLancadaEntityStruct() = default;
    // Takes the aggregate by value and moves it in, so a temporary is not copied. Being explicit,
    // it keeps a bare Fields from turning into a note unnoticed in a call.
    explicit ObservacaoProdutoLancadaEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ObservacaoProdutoLancadaEntityStruct fromSerializableMap(const Json &map);

    // A missing id and a stored empty one both come back as empty text; only hasId tells them
    // apart.
    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    // Passing std::nullopt clears the field, whereas an empty QString counts as a value and leaves
    // hasId true. The optional setters of these records all follow this pattern.
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString observacao() const { return m_f.observacao.value_or(QString()); }
    void setObservacao(std::optional<QString> value) { m_f.observacao = std::move(value); }
    [[nodiscard]] bool hasObservacao() const { return m_f.observacao.has_value(); }
    // Returns the optional rather than a substitute date, so a caller must test it before
    // dereferencing. The reference points into this record and shows later changes made by
    // setDataLancamento; copy it if the old value is needed.
    [[nodiscard]] const std::optional<QDateTime> &dataLancamento() const { return m_f.dataLancamento; }
    void setDataLancamento(std::optional<QDateTime> value) { m_f.dataLancamento = std::move(value); }
    [[nodiscard]] bool hasDataLancamento() const { return m_f.dataLancamento.has_value(); }

    // A hand-written literal, so it does not follow by itself when the class is renamed.
    [[nodiscard]] const char *structName() const noexcept override { return "ObservacaoProdutoLancadaEntityStruct"; }

protected:
    // Not const, so an override can hand its members to the table as writable objects. A member
    // added to Fields has to be added there too, or the table knows nothing of it.
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A complement launched on an item, with its price as launched.
class ComplementoLancadoEntityStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> id{};
        std::optional<ComplementoEntityStruct> complemento{};
        std::optional<double> quantidade{};
        std::optional<double> valorUnitario{};
        // Stored beside quantidade and valorUnitario, not computed from them. With a quantity of 2
        // at 3.50 and a total of 7.00, setQuantidade(3) leaves the total at 7.00 until
        // setValorTotal is called.
        std::optional<double> valorTotal{};
        // Only the group's id is kept, as text, while the complement itself is embedded as a whole
        // record.
        std::optional<QString> grupoComplementoId{};
        std::optional<QDateTime> dataLancamento{};
    };

    ComplementoLancadoEntityStruct() = default;
    explicit ComplementoLancadoEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ComplementoLancadoEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] const ComplementoEntityStruct &complemento() const {
        // Dereferences the optional only when it holds a record and otherwise goes through
        // emptyStruct, so a chained read needs no check first. To learn whether a complement was
        // really set, ask hasComplemento.
        return m_f.complemento ? *m_f.complemento : emptyStruct<ComplementoEntityStruct>();
    }
    // Replaces the embedded record as a whole. A reference obtained earlier from complemento() may
    // then show the new contents, or dangle if std::nullopt was passed.
    void setComplemento(std::optional<ComplementoEntityStruct> value) { m_f.complemento = std::move(value); }
    [[nodiscard]] bool hasComplemento() const { return m_f.complemento.has_value(); }
    // Absence reads as 0.0, the same as a stored zero. Sums can use it directly; code that must
    // notice a missing quantity needs hasQuantidade.
    [[nodiscard]] double quantidade() const { return m_f.quantidade.value_or(0.0); }
    void setQuantidade(std::optional<double> value) { m_f.quantidade = std::move(value); }
    [[nodiscard]] bool hasQuantidade() const { return m_f.quantidade.has_value(); }
    [[nodiscard]] double valorUnitario() const { return m_f.valorUnitario.value_or(0.0); }
    void setValorUnitario(std::optional<double> value) { m_f.valorUnitario = std::move(value); }
    [[nodiscard]] bool hasValorUnitario() const { return m_f.valorUnitario.has_value(); }
    [[nodiscard]] double valorTotal() const { return m_f.valorTotal.value_or(0.0); }
    void setValorTotal(std::optional<double> value) { m_f.valorTotal = std::move(value); }
    [[nodiscard]] bool hasValorTotal() const { return m_f.valorTotal.has_value(); }
    [[nodiscard]] QString grupoComplementoId() const { return m_f.grupoComplementoId.value_or(QString()); }
    void setGrupoComplementoId(std::optional<QString> value) { m_f.grupoComplementoId = std::move(value); }
    [[nodiscard]] bool hasGrupoComplementoId() const { return m_f.grupoComplementoId.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataLancamento() const { return m_f.dataLancamento; }
    void setDataLancamento(std::optional<QDateTime> value) { m_f.dataLancamento = std::move(value); }
    [[nodiscard]] bool hasDataLancamento() const { return m_f.dataLancamento.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ComplementoLancadoEntityStruct"; }
    // Replaces the base's answer for this record, which carries a quantity and prices as doubles.
    // The note record above has no numeric field and keeps the base's answer.
    [[nodiscard]] bool strictNumbers() const noexcept override { return true; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A launched item of a sale: a menu product with its quantity, price, complements and notes.
class ProdutoLancadoEntityStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> id{};
        std::optional<ProdutoEntityStruct> produto{};
        // The three flags here have three states: true, false and absent. Their getters fold
        // absent into false, so copying a flag through its getter turns "not set" into a stored
        // false.
        std::optional<bool> lancadoPreviamente{};
        // Removal is spread over this flag, removidoPor, dataRemocao and motivoRemocao, and
        // nothing ties them together. setRemovido(true) alone leaves the user, the date and the
        // reason absent.
        std::optional<bool> removido{};
        std::optional<bool> incidiuTaxa{};
        // An absent list and a present empty list are different states, although complementos()
        // gives a list to iterate in both cases. The same holds for observacoes.
        std::optional<std::vector<ComplementoLancadoEntityStruct>> complementos{};
        std::optional<std::vector<ObservacaoProdutoLancadaEntityStruct>> observacoes{};
        // The user is embedded as a copy, so later changes to the record it was taken from do not
        // reach this item.
        std::optional<UsuarioPdvEntityStruct> lancadoPor{};
        std::optional<UsuarioPdvEntityStruct> removidoPor{};
        std::optional<double> quantidade{};
        // Kept as given and independent of quantidade, the unit prices, desconto and acrescimo.
        // Changing one of those does not refresh it, so a caller that edits the item must set the
        // new final value as well.
        std::optional<double> valorFinal{};
        std::optional<double> valorUnitario{};
        // A second unit price held apart from valorUnitario. If both are 10.00,
        // setValorUnitario(8.00) leaves this one at 10.00, so the two can be compared afterwards.
        std::optional<double> valorUnitarioOriginal{};
        std::optional<DiscountStruct> desconto{};
        std::optional<IncreaseStruct> acrescimo{};
        // A plain number stored apart from the desconto record. setDesconto does not touch it, and
        // clearing one leaves the other in place; acrescimo and acrescimoAplicado are split in the
        // same way.
        std::optional<double> descontoAplicado{};
        std::optional<double> acrescimoAplicado{};
        std::optional<QDateTime> dataLancamento{};
        std::optional<QDateTime> dataRemocao{};
        std::optional<QString> motivoRemocao{};
    };

    ProdutoLancadoEntityStruct() = default;
    // The lists and nested records are moved along with the aggregate, so passing a temporary or a
    // moved Fields avoids copying each complement and note.
    explicit ProdutoLancadoEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ProdutoLancadoEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] const ProdutoEntityStruct &produto() const {
        return m_f.produto ? *m_f.produto : emptyStruct<ProdutoEntityStruct>();
    }
    void setProduto(std::optional<ProdutoEntityStruct> value) { m_f.produto = std::move(value); }
    [[nodiscard]] bool hasProduto() const { return m_f.produto.has_value(); }
    [[nodiscard]] bool lancadoPreviamente() const { return m_f.lancadoPreviamente.value_or(false); }
    void setLancadoPreviamente(std::optional<bool> value) { m_f.lancadoPreviamente = std::move(value); }
    [[nodiscard]] bool hasLancadoPreviamente() const { return m_f.lancadoPreviamente.has_value(); }
    // An item whose flag was never set counts as not removed. Filters that keep items with
    // removido() false therefore keep these too.
    [[nodiscard]] bool removido() const { return m_f.removido.value_or(false); }
    void setRemovido(std::optional<bool> value) { m_f.removido = std::move(value); }
    [[nodiscard]] bool hasRemovido() const { return m_f.removido.has_value(); }
    [[nodiscard]] bool incidiuTaxa() const { return m_f.incidiuTaxa.value_or(false); }
    void setIncidiuTaxa(std::optional<bool> value) { m_f.incidiuTaxa = std::move(value); }
    [[nodiscard]] bool hasIncidiuTaxa() const { return m_f.incidiuTaxa.has_value(); }
    [[nodiscard]] const std::vector<ComplementoLancadoEntityStruct> &complementos() const {
        // Both branches yield a const reference, so the stored vector is lent rather than copied.
        // It stays usable only while this item lives and its list is not replaced.
        return m_f.complementos ? *m_f.complementos : emptyStructList<ComplementoLancadoEntityStruct>();
    }
    // The new list replaces the old one entirely. To change a single complement, copy the list,
    // edit the copy and set it back, since the getter gives read access only.
    void setComplementos(std::optional<std::vector<ComplementoLancadoEntityStruct>> value) { m_f.complementos = std::move(value); }
    [[nodiscard]] bool hasComplementos() const { return m_f.complementos.has_value(); }
    [[nodiscard]] const std::vector<ObservacaoProdutoLancadaEntityStruct> &observacoes() const {
        return m_f.observacoes ? *m_f.observacoes : emptyStructList<ObservacaoProdutoLancadaEntityStruct>();
    }
    void setObservacoes(std::optional<std::vector<ObservacaoProdutoLancadaEntityStruct>> value) { m_f.observacoes = std::move(value); }
    [[nodiscard]] bool hasObservacoes() const { return m_f.observacoes.has_value(); }
    [[nodiscard]] const UsuarioPdvEntityStruct &lancadoPor() const {
        return m_f.lancadoPor ? *m_f.lancadoPor : emptyStruct<UsuarioPdvEntityStruct>();
    }
    void setLancadoPor(std::optional<UsuarioPdvEntityStruct> value) { m_f.lancadoPor = std::move(value); }
    [[nodiscard]] bool hasLancadoPor() const { return m_f.lancadoPor.has_value(); }
    [[nodiscard]] const UsuarioPdvEntityStruct &removidoPor() const {
        return m_f.removidoPor ? *m_f.removidoPor : emptyStruct<UsuarioPdvEntityStruct>();
    }
    void setRemovidoPor(std::optional<UsuarioPdvEntityStruct> value) { m_f.removidoPor = std::move(value); }
    [[nodiscard]] bool hasRemovidoPor() const { return m_f.removidoPor.has_value(); }
    [[nodiscard]] double quantidade() const { return m_f.quantidade.value_or(0.0); }
    void setQuantidade(std::optional<double> value) { m_f.quantidade = std::move(value); }
    [[nodiscard]] bool hasQuantidade() const { return m_f.quantidade.has_value(); }
    [[nodiscard]] double valorFinal() const { return m_f.valorFinal.value_or(0.0); }
    void setValorFinal(std::optional<double> value) { m_f.valorFinal = std::move(value); }
    [[nodiscard]] bool hasValorFinal() const { return m_f.valorFinal.has_value(); }
    [[nodiscard]] double valorUnitario() const { return m_f.valorUnitario.value_or(0.0); }
    void setValorUnitario(std::optional<double> value) { m_f.valorUnitario = std::move(value); }
    [[nodiscard]] bool hasValorUnitario() const { return m_f.valorUnitario.has_value(); }
    [[nodiscard]] double valorUnitarioOriginal() const { return m_f.valorUnitarioOriginal.value_or(0.0); }
    void setValorUnitarioOriginal(std::optional<double> value) { m_f.valorUnitarioOriginal = std::move(value); }
    [[nodiscard]] bool hasValorUnitarioOriginal() const { return m_f.valorUnitarioOriginal.has_value(); }
    [[nodiscard]] const DiscountStruct &desconto() const {
        return m_f.desconto ? *m_f.desconto : emptyStruct<DiscountStruct>();
    }
    // Stores the discount without applying it: valorFinal, valorUnitario and descontoAplicado keep
    // their values.
    void setDesconto(std::optional<DiscountStruct> value) { m_f.desconto = std::move(value); }
    [[nodiscard]] bool hasDesconto() const { return m_f.desconto.has_value(); }
    [[nodiscard]] const IncreaseStruct &acrescimo() const {
        return m_f.acrescimo ? *m_f.acrescimo : emptyStruct<IncreaseStruct>();
    }
    void setAcrescimo(std::optional<IncreaseStruct> value) { m_f.acrescimo = std::move(value); }
    [[nodiscard]] bool hasAcrescimo() const { return m_f.acrescimo.has_value(); }
    [[nodiscard]] double descontoAplicado() const { return m_f.descontoAplicado.value_or(0.0); }
    void setDescontoAplicado(std::optional<double> value) { m_f.descontoAplicado = std::move(value); }
    [[nodiscard]] bool hasDescontoAplicado() const { return m_f.descontoAplicado.has_value(); }
    [[nodiscard]] double acrescimoAplicado() const { return m_f.acrescimoAplicado.value_or(0.0); }
    void setAcrescimoAplicado(std::optional<double> value) { m_f.acrescimoAplicado = std::move(value); }
    [[nodiscard]] bool hasAcrescimoAplicado() const { return m_f.acrescimoAplicado.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataLancamento() const { return m_f.dataLancamento; }
    void setDataLancamento(std::optional<QDateTime> value) { m_f.dataLancamento = std::move(value); }
    [[nodiscard]] bool hasDataLancamento() const { return m_f.dataLancamento.has_value(); }
    // Presence here does not depend on removido(): either can be set without the other, so test
    // the optional itself before reading the date.
    [[nodiscard]] const std::optional<QDateTime> &dataRemocao() const { return m_f.dataRemocao; }
    void setDataRemocao(std::optional<QDateTime> value) { m_f.dataRemocao = std::move(value); }
    [[nodiscard]] bool hasDataRemocao() const { return m_f.dataRemocao.has_value(); }
    [[nodiscard]] QString motivoRemocao() const { return m_f.motivoRemocao.value_or(QString()); }
    void setMotivoRemocao(std::optional<QString> value) { m_f.motivoRemocao = std::move(value); }
    [[nodiscard]] bool hasMotivoRemocao() const { return m_f.motivoRemocao.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ProdutoLancadoEntityStruct"; }
    // Overridden for the item as well as for its complements; each record answers for itself, and
    // the item's answer does not alter that of the records nested in it.
    [[nodiscard]] bool strictNumbers() const noexcept override { return true; }

protected:
    void describe(FieldTable &table) override;

private:
    // All state sits in this one aggregate, so a new field needs no hand-written copy code, only
    // its accessors and its entry in describe.
    Fields m_f;
};

} // namespace pdv
