/*
 * Converts payments and their means between database rows, the screens' structs and domain
 * entities. The two ways in, from a struct and from a row, follow the same steps: check the value
 * against the limit, convert it to SaleValue, resolve the means through meioDoPagamento and turn
 * code texts into typed values. The way out, toPagamentoData, reverses this for storage, writing
 * codes and dates as text and keeping users and means by id.
 */
#include "core/pagamento/application/pagamento_mapper.h"

#include "backend/schema/structs/pagamento_structs.h"
#include "core/pagamento/infra/models/meio_pagamento_row.h"
#include "core/pagamento/infra/models/pagamento_row.h"
#include "core/pessoa/application/pessoa_mapper.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/shared/helpers/stored_id.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/helpers/date_format.h"
#include "shared/errors/errors.h"

namespace pdv {
namespace {

// Unset and empty text both mean that no code was recorded, so neither reaches the lookup; the two
// helpers below keep the same rule.
std::optional<TipoIntegracaoPagamento> tipoIntegracaoFromCodigo(const std::optional<QString> &codigoTexto) {
    if (!codigoTexto || codigoTexto->isEmpty()) return std::nullopt;
    return getTipoIntegracaoFromCodigo(*codigoTexto);
}

std::optional<Adquirente> adquirenteFromCodigo(const std::optional<QString> &codigoTexto) {
    if (!codigoTexto || codigoTexto->isEmpty()) return std::nullopt;
    return getAdquirenteFromString(*codigoTexto);
}

std::optional<BandeiraCartao> bandeiraFromCodigo(const std::optional<QString> &codigoTexto) {
    if (!codigoTexto || codigoTexto->isEmpty()) return std::nullopt;
    return BandeiraCartao::fromCodigo(*codigoTexto);
}

// A payment outlives its means in the registry: with the means row or its fiscal form gone (the form's
// name is the key that the LEFT join fills), the payment keeps a placeholder means under the stored id.
MeioPagamentoEntity meioDoPagamento(const PagamentoRow &row) {
    // The form's name is tested, not the means' id, because a means row can be there while its
    // fiscal form is gone.
    if (row.meioPagamento.formaPagamentoFiscal.nome.isEmpty()) {
        // Takes the id from the payment, since a missing means row has none to give. With
        // meioPagamentoId "m9" and an empty form name, the entity is a placeholder for "m9", and
        // toPagamentoData can store that id again.
        return MeioPagamentoEntity::ausente(row.pagamento.meioPagamentoId);
    }
    return PagamentoMapper::meioPagamentoFromRow(row.meioPagamento);
}

// The screens' record of such a payment carries the placeholder's empty form name.
MeioPagamentoEntity meioDoPagamento(const PagamentoEntityStruct &s) {
    if (s.meioPagamento().formaPagamentoFiscal().nome().isEmpty()) {
        return MeioPagamentoEntity::ausente(s.meioPagamento().id());
    }
    return MeioPagamentoEntity::fromStruct(s.meioPagamento());
}

// Pairs a struct's has-flag with its value. With has false and an empty string the result is none,
// not an empty text. With has true and an empty string it is an empty text, which the code helpers
// above still turn into none.
template <class T>
std::optional<T> present(bool has, T value) {
    return has ? std::optional<T>(std::move(value)) : std::nullopt;
}

} // namespace

MeioPagamentoEntity PagamentoMapper::meioPagamentoFromRow(const MeioPagamentoRow &row) {
    const MeioPagamentoData &meio = row.meioPagamento;
    const FormaPagamentoFiscalData &forma = row.formaPagamentoFiscal;
    return MeioPagamentoEntity{
        .id = meio.id,
        .nome = meio.nome,
        .tefAtivo = meio.tefAtivo,
        .isParcelavel = meio.isParcelavel,
        .tipoParcelamento = tipoParcelamentoFromText(meio.tipoParcelamento),
        .formaPagamentoFiscal = formaPagamentoFiscalFromRow(forma),
    };
}

FormaPagamentoFiscal PagamentoMapper::formaPagamentoFiscalFromRow(const FormaPagamentoFiscalData &row) {
    // An unset codigoFiscal becomes an empty string here, so the entity doesn't tell the two
    // apart.
    return FormaPagamentoFiscal{pagamento::getFormaPagamentoFromString(row.nome), row.codigoFiscal.value_or(QString())};
}

PagamentoEntity PagamentoMapper::pagamentoFromStruct(const PagamentoEntityStruct &s) {
    // Tested first because the date is dereferenced further down; without it the payment is
    // refused before any conversion.
    if (!s.dataCriacao()) throw MissingFieldError(QStringLiteral("Campo obrigatório ausente: dataCriacao"));
    PagamentoEntity::Data d;
    d.id = s.id();
    // The limit is checked on the raw double, before SaleValue::fromDouble converts it.
    checkValorLimite(s.valor(), QStringLiteral("pagamento"));
    d.valor = SaleValue::fromDouble(s.valor());
    d.realizadoPor = UsuarioPdvEntity::fromStruct(s.realizadoPor());
    d.meioPagamento = meioDoPagamento(s);
    d.cancelado = s.cancelado();
    if (s.hasCanceladoPor()) d.canceladoPor = UsuarioPdvEntity::fromStruct(s.canceladoPor());
    d.codigoAutorizacao = present(s.hasCodigoAutorizacao(), s.codigoAutorizacao());
    d.cnpjAdquirente = present(s.hasCnpjAdquirente(), s.cnpjAdquirente());
    d.tipoIntegracao = tipoIntegracaoFromCodigo(present(s.hasTipoIntegracao(), s.tipoIntegracao()));
    d.bandeiraCartao = bandeiraFromCodigo(present(s.hasBandeiraCartao(), s.bandeiraCartao()));
    d.isTefUsed = s.isTefUsed();
    d.isTefConfirmed = s.isTefConfirmed();
    d.tefIdentifier = present(s.hasTefIdentifier(), s.tefIdentifier());
    d.tefAdquirente = adquirenteFromCodigo(present(s.hasTefAdquirente(), s.tefAdquirente()));
    d.dataCriacao = *s.dataCriacao();
    d.dataCancelamento = s.dataCancelamento();
    return PagamentoEntity(std::move(d));
}

PagamentoEntity PagamentoMapper::pagamentoFromRowToEntity(const PagamentoRow &row) {
    const PagamentoData &p = row.pagamento;
    PagamentoEntity::Data d;
    d.id = p.id;
    checkValorLimite(p.valor, QStringLiteral("pagamento"));
    d.valor = SaleValue::fromDouble(p.valor);
    d.realizadoPor = PessoaMapper::usuarioPdvFromRowToEntity(row.realizadoPor);
    d.meioPagamento = meioDoPagamento(row);
    d.cancelado = p.cancelado;
    if (row.canceladoPor) d.canceladoPor = PessoaMapper::usuarioPdvFromRowToEntity(*row.canceladoPor);
    d.codigoAutorizacao = p.codigoAutorizacao;
    d.cnpjAdquirente = p.cnpjAdquirente;
    d.tipoIntegracao = tipoIntegracaoFromCodigo(p.tipoIntegracao);
    d.bandeiraCartao = bandeiraFromCodigo(p.bandeiraCartao);
    d.isTefUsed = p.isTefUsed;
    d.isTefConfirmed = p.isTefConfirmed;
    d.tefIdentifier = p.tefIdentifier;
    d.tefAdquirente = adquirenteFromCodigo(p.tefAdquirente);
    // Dates are stored as text and parsed here, while a struct already brings date values. The
    // second argument names the table and column of the text.
    d.dataCriacao = parseStoredDate(p.dataCriacao, u"pagamento.data_criacao");
    d.dataCancelamento = parseStoredDate(p.dataCancelamento, u"pagamento.data_cancelamento");
    return PagamentoEntity(std::move(d));
}

PagamentoData PagamentoMapper::toPagamentoData(const QString &empresaId, const PagamentoEntity &pagamento,
                                               const QString &terminalId, const QString &vendaId) {
    PagamentoData d;
    d.id = pagamento.id();
    d.valor = pagamento.valor().toDouble();
    d.cancelado = pagamento.cancelado();
    d.empresaId = empresaId;
    d.terminalId = terminalId;
    d.isTefUsed = pagamento.isTefUsed();
    d.isTefConfirmed = pagamento.isTefConfirmed();
    d.tefIdentifier = pagamento.tefIdentifier();
    // Typed values go back to the code texts that the helpers at the top read; an unset one leaves
    // its field as constructed.
    if (pagamento.tefAdquirente()) d.tefAdquirente = codigo(*pagamento.tefAdquirente());
    d.cnpjAdquirente = pagamento.cnpjAdquirente();
    d.codigoAutorizacao = pagamento.codigoAutorizacao();
    if (pagamento.tipoIntegracao()) d.tipoIntegracao = codigo(*pagamento.tipoIntegracao());
    if (pagamento.bandeiraCartao()) d.bandeiraCartao = pagamento.bandeiraCartao()->codigo();
    // formatDateToPersist gives an optional here. The creation date falls back to an empty string
    // when there is no text, while the cancellation date below is assigned without a fallback.
    d.dataCriacao = formatDateToPersist(pagamento.dataCriacao()).value_or(QString());
    d.dataCancelamento = formatDateToPersist(pagamento.dataCancelamento());
    d.vendaId = vendaId;
    d.realizadoPorId = pagamento.realizadoPor().id;
    // Goes through storedIdOrNull, so the field can stay unset even if the payment has a
    // canceller; realizadoPorId is copied directly.
    if (pagamento.canceladoPor()) d.canceladoPorId = storedIdOrNull(pagamento.canceladoPor()->id);
    d.meioPagamentoId = pagamento.meioPagamento().id;
    return d;
}

} // namespace pdv
