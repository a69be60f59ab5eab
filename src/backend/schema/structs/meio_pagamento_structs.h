#pragma once

// Records of a payment means and its fiscal payment form.

#include "backend/schema/structs/base_struct.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// The fiscal payment form of a payment means: its code, display name and fiscal code.
class FormaPagamentoFiscalStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> nome{};
        std::optional<QString> nomeFormatado{};
        std::optional<QString> codigoFiscal{};
    };

    FormaPagamentoFiscalStruct() = default;
    explicit FormaPagamentoFiscalStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static FormaPagamentoFiscalStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] QString nomeFormatado() const { return m_f.nomeFormatado.value_or(QString()); }
    void setNomeFormatado(std::optional<QString> value) { m_f.nomeFormatado = std::move(value); }
    [[nodiscard]] bool hasNomeFormatado() const { return m_f.nomeFormatado.has_value(); }
    [[nodiscard]] QString codigoFiscal() const { return m_f.codigoFiscal.value_or(QString()); }
    void setCodigoFiscal(std::optional<QString> value) { m_f.codigoFiscal = std::move(value); }
    [[nodiscard]] bool hasCodigoFiscal() const { return m_f.codigoFiscal.has_value(); }

    /// The display name of a form code ("cartao_credito" gives "Cartão de Crédito"); another text is given back.
    [[nodiscard]] static QString nomeFormatadoDe(const QString &nome);

    [[nodiscard]] const char *structName() const noexcept override { return "FormaPagamentoFiscalStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A payment means of the company, as a payment and a profile's allowed means carry it.
class MeioPagamentoEntityStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> nome{};
        std::optional<bool> tefAtivo{};
        std::optional<bool> isParcelavel{};
        std::optional<QString> tipoParcelamento{};
        std::optional<FormaPagamentoFiscalStruct> formaPagamentoFiscal{};
    };

    MeioPagamentoEntityStruct() = default;
    explicit MeioPagamentoEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static MeioPagamentoEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] bool tefAtivo() const { return m_f.tefAtivo.value_or(false); }
    void setTefAtivo(std::optional<bool> value) { m_f.tefAtivo = std::move(value); }
    [[nodiscard]] bool hasTefAtivo() const { return m_f.tefAtivo.has_value(); }
    [[nodiscard]] bool isParcelavel() const { return m_f.isParcelavel.value_or(false); }
    void setIsParcelavel(std::optional<bool> value) { m_f.isParcelavel = std::move(value); }
    [[nodiscard]] bool hasIsParcelavel() const { return m_f.isParcelavel.has_value(); }
    [[nodiscard]] QString tipoParcelamento() const { return m_f.tipoParcelamento.value_or(QStringLiteral("jurosCliente")); }
    void setTipoParcelamento(std::optional<QString> value) { m_f.tipoParcelamento = std::move(value); }
    [[nodiscard]] bool hasTipoParcelamento() const { return m_f.tipoParcelamento.has_value(); }
    [[nodiscard]] const FormaPagamentoFiscalStruct &formaPagamentoFiscal() const {
        return m_f.formaPagamentoFiscal ? *m_f.formaPagamentoFiscal : emptyStruct<FormaPagamentoFiscalStruct>();
    }
    void setFormaPagamentoFiscal(std::optional<FormaPagamentoFiscalStruct> value) { m_f.formaPagamentoFiscal = std::move(value); }
    [[nodiscard]] bool hasFormaPagamentoFiscal() const { return m_f.formaPagamentoFiscal.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "MeioPagamentoEntityStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
