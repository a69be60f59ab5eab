#pragma once

// Records of the payment keypad, the complements dialog, the back office's error body and the locality service.

#include "backend/schema/structs/base_struct.h"
#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/produto_lancado_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// The amount typed on the payment keypad, as a number and as shown ("12,34").
class ValorDigitadoPagamentoStruct final : public BaseStruct {
public:
    ValorDigitadoPagamentoStruct(double value, QString formatted)
        : m_value(value), m_formatted(std::move(formatted)) {}

    [[nodiscard]] double value() const { return m_value; }
    void setValue(double value) { m_value = value; }
    [[nodiscard]] const QString &formatted() const { return m_formatted; }
    void setFormatted(QString value) { m_formatted = std::move(value); }

    [[nodiscard]] const char *structName() const noexcept override { return "ValorDigitadoPagamentoStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    double m_value;
    QString m_formatted;
};

/// A complement offered in the complements dialog, with the line's launch record of it when there is one.
class ComplementosSelectedOuputStruct final : public BaseStruct {
public:
    ComplementosSelectedOuputStruct(ComplementoEntityStruct complemento,
                                    std::optional<ComplementoLancadoEntityStruct> complementoLancado = std::nullopt)
        : m_complemento(std::move(complemento)),
          m_complementoLancado(std::move(complementoLancado)) {}

    [[nodiscard]] const ComplementoEntityStruct &complemento() const { return m_complemento; }
    void setComplemento(ComplementoEntityStruct value) { m_complemento = std::move(value); }
    [[nodiscard]] const ComplementoLancadoEntityStruct &complementoLancado() const {
        return m_complementoLancado ? *m_complementoLancado : emptyStruct<ComplementoLancadoEntityStruct>();
    }
    void setComplementoLancado(std::optional<ComplementoLancadoEntityStruct> value) { m_complementoLancado = std::move(value); }
    [[nodiscard]] bool hasComplementoLancado() const { return m_complementoLancado.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ComplementosSelectedOuputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    ComplementoEntityStruct m_complemento;
    std::optional<ComplementoLancadoEntityStruct> m_complementoLancado;
};

/// The error body of a failed back office call.
class ApiCallErrorStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> message{};
    };

    ApiCallErrorStruct() = default;
    explicit ApiCallErrorStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads raw JSON, values as they are; a value not of its field's kind fails the read.
    [[nodiscard]] static ApiCallErrorStruct fromMap(const Json &map);
    /// fromMap of a JSON object; nothing for any other value.
    [[nodiscard]] static std::optional<ApiCallErrorStruct> maybeFromMap(const Json &value);

    [[nodiscard]] QString message() const { return m_f.message.value_or(QString()); }
    void setMessage(std::optional<QString> value) { m_f.message = std::move(value); }
    [[nodiscard]] bool hasMessage() const { return m_f.message.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ApiCallErrorStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A Brazilian state as the locality service lists it.
class EstadosApiIbgeStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<int> id{};
        std::optional<QString> sigla{};
        std::optional<QString> nome{};
    };

    EstadosApiIbgeStruct() = default;
    explicit EstadosApiIbgeStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads raw JSON, values as they are; a value not of its field's kind fails the read.
    [[nodiscard]] static EstadosApiIbgeStruct fromMap(const Json &map);
    /// fromMap of a JSON object; nothing for any other value.
    [[nodiscard]] static std::optional<EstadosApiIbgeStruct> maybeFromMap(const Json &value);

    [[nodiscard]] int id() const { return m_f.id.value_or(0); }
    void setId(std::optional<int> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString sigla() const { return m_f.sigla.value_or(QString()); }
    void setSigla(std::optional<QString> value) { m_f.sigla = std::move(value); }
    [[nodiscard]] bool hasSigla() const { return m_f.sigla.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "EstadosApiIbgeStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A city of a state as the locality service lists it.
class CidadesApiIbgeStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> nome{};
    };

    CidadesApiIbgeStruct() = default;
    explicit CidadesApiIbgeStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads raw JSON, values as they are; a value not of its field's kind fails the read.
    [[nodiscard]] static CidadesApiIbgeStruct fromMap(const Json &map);
    /// fromMap of a JSON object; nothing for any other value.
    [[nodiscard]] static std::optional<CidadesApiIbgeStruct> maybeFromMap(const Json &value);

    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "CidadesApiIbgeStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
