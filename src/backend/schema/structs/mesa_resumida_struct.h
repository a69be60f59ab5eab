/*
 * Holds an open table's summary as a set of optional values behind accessors. Readers that return
 * a plain value substitute a default when the field is absent, so the matching has... call is what
 * tells an absent field from a stored default. Setters take an optional, which lets the same call
 * store a value or clear it. The lock details are a nested record, read by reference.
 */
#pragma once

// The record of an open table's summary.

#include "backend/schema/structs/venda_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// The summary of one open table in the open-tables list.
class MesaResumidaStruct final : public BaseStruct {
public:
    // An aggregate in which each member starts absent, so a caller can fill just what it knows and
    // hand the rest over unset. A new field also needs its accessors and its line in describe.
    struct Fields {
        std::optional<QString> id{};
        // Text despite its name: "01" and "1" are different values, and comparing two of them
        // orders by characters, so "10" comes before "2".
        std::optional<QString> numeroMesa{};
        std::optional<QString> status{};
        std::optional<QString> abertoPorNome{};
        std::optional<QString> ultimoUsuarioNome{};
        std::optional<QString> identificacao{};
        std::optional<QString> clienteNome{};
        // Kept as text, so leading zeros and any punctuation survive as given.
        std::optional<QString> documentoCpfCnpj{};
        std::optional<QDateTime> dataCriacao{};
        std::optional<QDateTime> dataUltimaModificacao{};
        std::optional<QDateTime> dataUltimoProdutoLancado{};
        std::optional<bool> bloqueada{};
        // Independent of bloqueada: neither setter touches the other, so a caller changing the
        // lock state has to set both.
        std::optional<LockRegisterStruct> bloqueioInfo{};
    };

    MesaResumidaStruct() = default;
    // Takes the fields by value and moves them in; a caller that passes a temporary or a moved
    // object avoids copying the strings.
    explicit MesaResumidaStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static MesaResumidaStruct fromSerializableMap(const Json &map);

    // Returns an empty string when absent. After setId(QString()) the result is equally empty, yet
    // hasId() is true; after setId(std::nullopt) hasId() is false.
    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString numeroMesa() const { return m_f.numeroMesa.value_or(QString()); }
    void setNumeroMesa(std::optional<QString> value) { m_f.numeroMesa = std::move(value); }
    [[nodiscard]] bool hasNumeroMesa() const { return m_f.numeroMesa.has_value(); }
    [[nodiscard]] QString status() const { return m_f.status.value_or(QString()); }
    void setStatus(std::optional<QString> value) { m_f.status = std::move(value); }
    [[nodiscard]] bool hasStatus() const { return m_f.status.has_value(); }
    [[nodiscard]] QString abertoPorNome() const { return m_f.abertoPorNome.value_or(QString()); }
    void setAbertoPorNome(std::optional<QString> value) { m_f.abertoPorNome = std::move(value); }
    [[nodiscard]] bool hasAbertoPorNome() const { return m_f.abertoPorNome.has_value(); }
    [[nodiscard]] QString ultimoUsuarioNome() const { return m_f.ultimoUsuarioNome.value_or(QString()); }
    void setUltimoUsuarioNome(std::optional<QString> value) { m_f.ultimoUsuarioNome = std::move(value); }
    [[nodiscard]] bool hasUltimoUsuarioNome() const { return m_f.ultimoUsuarioNome.has_value(); }
    [[nodiscard]] QString identificacao() const { return m_f.identificacao.value_or(QString()); }
    void setIdentificacao(std::optional<QString> value) { m_f.identificacao = std::move(value); }
    [[nodiscard]] bool hasIdentificacao() const { return m_f.identificacao.has_value(); }
    [[nodiscard]] QString clienteNome() const { return m_f.clienteNome.value_or(QString()); }
    void setClienteNome(std::optional<QString> value) { m_f.clienteNome = std::move(value); }
    [[nodiscard]] bool hasClienteNome() const { return m_f.clienteNome.has_value(); }
    [[nodiscard]] QString documentoCpfCnpj() const { return m_f.documentoCpfCnpj.value_or(QString()); }
    void setDocumentoCpfCnpj(std::optional<QString> value) { m_f.documentoCpfCnpj = std::move(value); }
    [[nodiscard]] bool hasDocumentoCpfCnpj() const { return m_f.documentoCpfCnpj.has_value(); }
    // Dates are handed out as the optional itself, with no default date, so the caller must test
    // it before use. The reference is into this record and must not outlive it.
    [[nodiscard]] const std::optional<QDateTime> &dataCriacao() const { return m_f.dataCriacao; }
    void setDataCriacao(std::optional<QDateTime> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataUltimaModificacao() const { return m_f.dataUltimaModificacao; }
    void setDataUltimaModificacao(std::optional<QDateTime> value) { m_f.dataUltimaModificacao = std::move(value); }
    [[nodiscard]] bool hasDataUltimaModificacao() const { return m_f.dataUltimaModificacao.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataUltimoProdutoLancado() const { return m_f.dataUltimoProdutoLancado; }
    void setDataUltimoProdutoLancado(std::optional<QDateTime> value) { m_f.dataUltimoProdutoLancado = std::move(value); }
    [[nodiscard]] bool hasDataUltimoProdutoLancado() const { return m_f.dataUltimoProdutoLancado.has_value(); }
    // An absent flag reads as false, the same as a stored false; hasBloqueada() separates the two.
    [[nodiscard]] bool bloqueada() const { return m_f.bloqueada.value_or(false); }
    void setBloqueada(std::optional<bool> value) { m_f.bloqueada = std::move(value); }
    [[nodiscard]] bool hasBloqueada() const { return m_f.bloqueada.has_value(); }
    // Falls back to emptyStruct instead of dereferencing an empty optional, so the result can be
    // read without a check first. When the field is set, the reference points into this record and
    // ends with it or with a setBloqueioInfo that clears the field.
    [[nodiscard]] const LockRegisterStruct &bloqueioInfo() const {
        return m_f.bloqueioInfo ? *m_f.bloqueioInfo : emptyStruct<LockRegisterStruct>();
    }
    void setBloqueioInfo(std::optional<LockRegisterStruct> value) { m_f.bloqueioInfo = std::move(value); }
    [[nodiscard]] bool hasBloqueioInfo() const { return m_f.bloqueioInfo.has_value(); }

    // Points to a string literal, so the pointer stays valid after the record is gone.
    [[nodiscard]] const char *structName() const noexcept override { return "MesaResumidaStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
