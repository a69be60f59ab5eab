/*
 * Keeps a payment and a fiscal note's summary as optional values, so that a field never supplied
 * can be told from one holding zero, false or empty text. Both classes work alike: they are built
 * empty, from a Fields aggregate or from a map, then read and changed through accessors over one
 * private member. The accessors do no cross-checking, so keeping related fields in agreement falls
 * to the caller. The payment also embeds the records of its users and its payment method, and it
 * alone overrides strictNumbers.
 */
#pragma once

// Records of a sale's payments and of its fiscal note's summary.

#include "backend/schema/structs/base_struct.h"
#include "backend/schema/structs/meio_pagamento_structs.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// One payment of a sale, with the data of a payment made on an acquirer's terminal.
class PagamentoEntityStruct final : public BaseStruct {
public:
    // Each member starts absent, and an aggregate lets a caller set only those it has. Nested
    // records are held by value, so copying a payment copies its optional users and method with
    // it.
    struct Fields {
        std::optional<QString> id{};
        std::optional<double> valor{};
        std::optional<UsuarioPdvEntityStruct> realizadoPor{};
        std::optional<MeioPagamentoEntityStruct> meioPagamento{};
        // The flag, canceladoPor and dataCancelamento describe one cancellation but are stored
        // separately. Setting the flag fills in neither the user nor the date, and clearing it
        // removes neither.
        std::optional<bool> cancelado{};
        std::optional<UsuarioPdvEntityStruct> canceladoPor{};
        std::optional<QDateTime> dataCriacao{};
        std::optional<QDateTime> dataCancelamento{};
        // Used and confirmed are separate flags: a payment can have isTefUsed true while
        // isTefConfirmed is false or absent, and both of the latter read as false through the
        // accessor.
        std::optional<bool> isTefUsed{};
        std::optional<bool> isTefConfirmed{};
        std::optional<QString> tefIdentifier{};
        std::optional<QString> tefAdquirente{};
        // Codes are text, not numbers, so a value such as "001234" keeps its leading zeros; the
        // same holds for cnpjAdquirente.
        std::optional<QString> codigoAutorizacao{};
        std::optional<QString> cnpjAdquirente{};
        std::optional<QString> tipoIntegracao{};
        std::optional<QString> bandeiraCartao{};
    };

    PagamentoEntityStruct() = default;
    // Explicit, so a Fields value does not turn into a payment unnoticed in a call; the by-value
    // parameter is moved into place.
    explicit PagamentoEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static PagamentoEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    // Passing a plain string works through optional's implicit conversion, and passing
    // std::nullopt clears the field. The other setters follow the same pattern.
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    // Absent reads as 0.0. A sum over payments therefore counts a missing amount as nothing, while
    // code that must notice the gap has to ask hasValor().
    [[nodiscard]] double valor() const { return m_f.valor.value_or(0.0); }
    void setValor(std::optional<double> value) { m_f.valor = std::move(value); }
    [[nodiscard]] bool hasValor() const { return m_f.valor.has_value(); }
    // Yields the stored user, or the emptyStruct record when there is none, so a chained read
    // needs no check first. A stored user is returned by reference into this payment: keep a copy
    // if it must survive the payment or a later setRealizadoPor.
    [[nodiscard]] const UsuarioPdvEntityStruct &realizadoPor() const {
        return m_f.realizadoPor ? *m_f.realizadoPor : emptyStruct<UsuarioPdvEntityStruct>();
    }
    void setRealizadoPor(std::optional<UsuarioPdvEntityStruct> value) { m_f.realizadoPor = std::move(value); }
    [[nodiscard]] bool hasRealizadoPor() const { return m_f.realizadoPor.has_value(); }
    // The fallback makes an absent method look like an empty one; hasMeioPagamento() is the way to
    // tell them apart.
    [[nodiscard]] const MeioPagamentoEntityStruct &meioPagamento() const {
        return m_f.meioPagamento ? *m_f.meioPagamento : emptyStruct<MeioPagamentoEntityStruct>();
    }
    void setMeioPagamento(std::optional<MeioPagamentoEntityStruct> value) { m_f.meioPagamento = std::move(value); }
    [[nodiscard]] bool hasMeioPagamento() const { return m_f.meioPagamento.has_value(); }
    // False covers both "not cancelled" and "never told"; a caller for whom the difference matters
    // checks hasCancelado() as well.
    [[nodiscard]] bool cancelado() const { return m_f.cancelado.value_or(false); }
    void setCancelado(std::optional<bool> value) { m_f.cancelado = std::move(value); }
    [[nodiscard]] bool hasCancelado() const { return m_f.cancelado.has_value(); }
    // Present or absent on its own account: cancelado() may be true while this returns the
    // emptyStruct record.
    [[nodiscard]] const UsuarioPdvEntityStruct &canceladoPor() const {
        return m_f.canceladoPor ? *m_f.canceladoPor : emptyStruct<UsuarioPdvEntityStruct>();
    }
    void setCanceladoPor(std::optional<UsuarioPdvEntityStruct> value) { m_f.canceladoPor = std::move(value); }
    [[nodiscard]] bool hasCanceladoPor() const { return m_f.canceladoPor.has_value(); }
    // The optional is returned whole, since no default is put in place of a missing date.
    // Dereferencing it without a test is undefined behaviour when the field is absent.
    [[nodiscard]] const std::optional<QDateTime> &dataCriacao() const { return m_f.dataCriacao; }
    void setDataCriacao(std::optional<QDateTime> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    // Not derived from cancelado(), so test the optional itself even for a payment flagged as
    // cancelled.
    [[nodiscard]] const std::optional<QDateTime> &dataCancelamento() const { return m_f.dataCancelamento; }
    void setDataCancelamento(std::optional<QDateTime> value) { m_f.dataCancelamento = std::move(value); }
    [[nodiscard]] bool hasDataCancelamento() const { return m_f.dataCancelamento.has_value(); }
    // Shares its name with the member of Fields without clashing, because that member lives in the
    // nested struct and is reached through m_f.
    [[nodiscard]] bool isTefUsed() const { return m_f.isTefUsed.value_or(false); }
    void setIsTefUsed(std::optional<bool> value) { m_f.isTefUsed = std::move(value); }
    [[nodiscard]] bool hasIsTefUsed() const { return m_f.isTefUsed.has_value(); }
    [[nodiscard]] bool isTefConfirmed() const { return m_f.isTefConfirmed.value_or(false); }
    void setIsTefConfirmed(std::optional<bool> value) { m_f.isTefConfirmed = std::move(value); }
    [[nodiscard]] bool hasIsTefConfirmed() const { return m_f.isTefConfirmed.has_value(); }
    // Returns the string by value, which is cheap as QString shares its data until one copy is
    // changed; unlike the nested records, the result does not depend on this payment's lifetime.
    [[nodiscard]] QString tefIdentifier() const { return m_f.tefIdentifier.value_or(QString()); }
    void setTefIdentifier(std::optional<QString> value) { m_f.tefIdentifier = std::move(value); }
    [[nodiscard]] bool hasTefIdentifier() const { return m_f.tefIdentifier.has_value(); }
    [[nodiscard]] QString tefAdquirente() const { return m_f.tefAdquirente.value_or(QString()); }
    void setTefAdquirente(std::optional<QString> value) { m_f.tefAdquirente = std::move(value); }
    [[nodiscard]] bool hasTefAdquirente() const { return m_f.tefAdquirente.has_value(); }
    [[nodiscard]] QString codigoAutorizacao() const { return m_f.codigoAutorizacao.value_or(QString()); }
    void setCodigoAutorizacao(std::optional<QString> value) { m_f.codigoAutorizacao = std::move(value); }
    [[nodiscard]] bool hasCodigoAutorizacao() const { return m_f.codigoAutorizacao.has_value(); }
    [[nodiscard]] QString cnpjAdquirente() const { return m_f.cnpjAdquirente.value_or(QString()); }
    void setCnpjAdquirente(std::optional<QString> value) { m_f.cnpjAdquirente = std::move(value); }
    [[nodiscard]] bool hasCnpjAdquirente() const { return m_f.cnpjAdquirente.has_value(); }
    [[nodiscard]] QString tipoIntegracao() const { return m_f.tipoIntegracao.value_or(QString()); }
    void setTipoIntegracao(std::optional<QString> value) { m_f.tipoIntegracao = std::move(value); }
    [[nodiscard]] bool hasTipoIntegracao() const { return m_f.tipoIntegracao.has_value(); }
    [[nodiscard]] QString bandeiraCartao() const { return m_f.bandeiraCartao.value_or(QString()); }
    void setBandeiraCartao(std::optional<QString> value) { m_f.bandeiraCartao = std::move(value); }
    [[nodiscard]] bool hasBandeiraCartao() const { return m_f.bandeiraCartao.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "PagamentoEntityStruct"; }
    // Answers true for payments, whereas ResumoFiscalEntityStruct below does not override it and
    // keeps the base's answer. Code that consults this flag can thus treat the two records'
    // numbers differently.
    [[nodiscard]] bool strictNumbers() const noexcept override { return true; }

protected:
    // Protected and non-const: it is reached through the base's machinery, not by users of the
    // record, and it works on the members themselves.
    void describe(FieldTable &table) override;

private:
    // The record's only state of its own, so the implicit copy and move carry over which fields
    // are absent as well as their values.
    Fields m_f;
};

/// The summary of a sale's fiscal note; dates carried as stored.
class ResumoFiscalEntityStruct final : public BaseStruct {
public:
    // Number and model are integers while series, key and return code are text, so only the latter
    // keep leading zeros: a series "001" stays distinct from "1".
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> status{};
        std::optional<int> numero{};
        std::optional<QString> serie{};
        std::optional<QDateTime> dataEmissao{};
        std::optional<QString> tipoDoc{};
        std::optional<int> modelo{};
        // Links to other records are held as plain id strings; nothing here loads or checks what
        // they point to.
        std::optional<QString> documentoFiscalId{};
        std::optional<QString> chaveFiscal{};
        std::optional<QString> retornoSefaz{};
        std::optional<QString> codigoRetorno{};
        std::optional<QString> empresaId{};
        std::optional<QString> vendaId{};
        std::optional<QDateTime> dataCriacao{};
        std::optional<QDateTime> dataUltimaModificacao{};
        std::optional<QString> terminalId{};
    };

    ResumoFiscalEntityStruct() = default;
    // Fields left unset by the caller stay absent in the record; no default is filled in at
    // construction.
    explicit ResumoFiscalEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ResumoFiscalEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString status() const { return m_f.status.value_or(QString()); }
    void setStatus(std::optional<QString> value) { m_f.status = std::move(value); }
    [[nodiscard]] bool hasStatus() const { return m_f.status.has_value(); }
    // Zero stands for an absent number too, so do not take 0 as a real note number without asking
    // hasNumero(). modelo() behaves the same way.
    [[nodiscard]] int numero() const { return m_f.numero.value_or(0); }
    void setNumero(std::optional<int> value) { m_f.numero = std::move(value); }
    [[nodiscard]] bool hasNumero() const { return m_f.numero.has_value(); }
    [[nodiscard]] QString serie() const { return m_f.serie.value_or(QString()); }
    void setSerie(std::optional<QString> value) { m_f.serie = std::move(value); }
    [[nodiscard]] bool hasSerie() const { return m_f.serie.has_value(); }
    // Hands out the stored optional unchanged, with no conversion or substitute date, and remains
    // tied to this record's lifetime.
    [[nodiscard]] const std::optional<QDateTime> &dataEmissao() const { return m_f.dataEmissao; }
    void setDataEmissao(std::optional<QDateTime> value) { m_f.dataEmissao = std::move(value); }
    [[nodiscard]] bool hasDataEmissao() const { return m_f.dataEmissao.has_value(); }
    [[nodiscard]] QString tipoDoc() const { return m_f.tipoDoc.value_or(QString()); }
    void setTipoDoc(std::optional<QString> value) { m_f.tipoDoc = std::move(value); }
    [[nodiscard]] bool hasTipoDoc() const { return m_f.tipoDoc.has_value(); }
    [[nodiscard]] int modelo() const { return m_f.modelo.value_or(0); }
    void setModelo(std::optional<int> value) { m_f.modelo = std::move(value); }
    [[nodiscard]] bool hasModelo() const { return m_f.modelo.has_value(); }
    [[nodiscard]] QString documentoFiscalId() const { return m_f.documentoFiscalId.value_or(QString()); }
    void setDocumentoFiscalId(std::optional<QString> value) { m_f.documentoFiscalId = std::move(value); }
    [[nodiscard]] bool hasDocumentoFiscalId() const { return m_f.documentoFiscalId.has_value(); }
    [[nodiscard]] QString chaveFiscal() const { return m_f.chaveFiscal.value_or(QString()); }
    void setChaveFiscal(std::optional<QString> value) { m_f.chaveFiscal = std::move(value); }
    [[nodiscard]] bool hasChaveFiscal() const { return m_f.chaveFiscal.has_value(); }
    // The return text and codigoRetorno are independent fields: setting one leaves the other as it
    // was, so a caller recording a new answer should replace or clear both.
    [[nodiscard]] QString retornoSefaz() const { return m_f.retornoSefaz.value_or(QString()); }
    void setRetornoSefaz(std::optional<QString> value) { m_f.retornoSefaz = std::move(value); }
    [[nodiscard]] bool hasRetornoSefaz() const { return m_f.retornoSefaz.has_value(); }
    [[nodiscard]] QString codigoRetorno() const { return m_f.codigoRetorno.value_or(QString()); }
    void setCodigoRetorno(std::optional<QString> value) { m_f.codigoRetorno = std::move(value); }
    [[nodiscard]] bool hasCodigoRetorno() const { return m_f.codigoRetorno.has_value(); }
    [[nodiscard]] QString empresaId() const { return m_f.empresaId.value_or(QString()); }
    void setEmpresaId(std::optional<QString> value) { m_f.empresaId = std::move(value); }
    [[nodiscard]] bool hasEmpresaId() const { return m_f.empresaId.has_value(); }
    [[nodiscard]] QString vendaId() const { return m_f.vendaId.value_or(QString()); }
    void setVendaId(std::optional<QString> value) { m_f.vendaId = std::move(value); }
    [[nodiscard]] bool hasVendaId() const { return m_f.vendaId.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataCriacao() const { return m_f.dataCriacao; }
    void setDataCriacao(std::optional<QDateTime> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    // No setter in this class updates it; a caller that changes another field and wants the date
    // to follow must set it too.
    [[nodiscard]] const std::optional<QDateTime> &dataUltimaModificacao() const { return m_f.dataUltimaModificacao; }
    void setDataUltimaModificacao(std::optional<QDateTime> value) { m_f.dataUltimaModificacao = std::move(value); }
    [[nodiscard]] bool hasDataUltimaModificacao() const { return m_f.dataUltimaModificacao.has_value(); }
    [[nodiscard]] QString terminalId() const { return m_f.terminalId.value_or(QString()); }
    void setTerminalId(std::optional<QString> value) { m_f.terminalId = std::move(value); }
    [[nodiscard]] bool hasTerminalId() const { return m_f.terminalId.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ResumoFiscalEntityStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    // Private, so outside code changes a field only through its setter, by replacing the whole
    // value.
    Fields m_f;
};

} // namespace pdv
