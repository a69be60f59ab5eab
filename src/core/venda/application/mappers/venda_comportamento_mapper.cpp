/*
 * Builds a sale's aggregate from either of two sources, the screens' record or the stored rows.
 * Both paths fill one Fields value step by step and move it into the VendaComportamento
 * constructor, handing lines, fees, payments and client to the mapper or entity that knows their
 * form. Fiscal feedback arrives as JSON text from a row and as a struct from the screens, and in
 * both cases FeedbackEmissaoFiscal does the parsing. The mappers hold no state, so the calls need
 * no order.
 */
#include "core/venda/application/mappers/venda_comportamento_mapper.h"

#include "backend/schema/structs/venda_structs.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pessoa/application/cliente_mapper.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/venda/application/factories/discount_factory.h"
#include "core/venda/application/factories/increase_factory.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/mappers/taxa_lancada_mapper.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

namespace pdv {

// Null and empty text mean that the sale has no feedback, so they return before the parser; the
// catch deals with text that is there but can't be parsed.
std::optional<FeedbackEmissaoFiscal> VendaComportamentoMapper::feedbackFromStored(const std::optional<QString> &text) {
    if (!text || text->isEmpty()) return std::nullopt;
    try {
        return FeedbackEmissaoFiscal::fromJsonString(*text);
    } catch (const std::exception &) {
        // A feedback is advice for the screens; a sale must still open without it.
        return std::nullopt;
    }
}

FeedbackEmissaoFiscalStruct VendaComportamentoMapper::feedbackToStruct(const FeedbackEmissaoFiscal &feedback) {
    FeedbackEmissaoFiscalStruct::Fields f;
    // feedbackFromStruct passes these names on unchanged to the JSON parser, so both directions
    // have to agree on the upper case.
    f.status = enumName(feedback.status).toUpper();
    f.reason = enumName(feedback.reason).toUpper();
    f.message = feedback.message;
    f.timestamp = feedback.timestamp;
    f.metadata = feedback.metadata;
    return FeedbackEmissaoFiscalStruct(std::move(f));
}

std::optional<FeedbackEmissaoFiscal> VendaComportamentoMapper::feedbackFromStruct(const FeedbackEmissaoFiscalStruct &s) {
    // The timestamp is dereferenced below, so this check has to come first.
    if (!s.hasStatus() || !s.hasReason() || !s.timestamp()) return std::nullopt;
    // The struct goes through the JSON form so that the parser alone decides which names are
    // known. The message is not copied into the object, so a text changed in the record is not
    // carried back.
    Json json = Json::object();
    json["status"] = s.status();
    json["reason"] = s.reason();
    // Plain ISODate would drop the milliseconds, and the moment would change on a round trip
    // through the screens.
    json["timestamp"] = s.timestamp()->toString(Qt::ISODateWithMs);
    json["metadata"] = s.hasMetadata() ? s.metadata() : Json(nullptr);
    try {
        return FeedbackEmissaoFiscal::fromJson(json);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

VendaComportamento VendaComportamentoMapper::fromStruct(const VendaEntityStruct &s, const Clock &clock) {
    VendaComportamento::Fields f;
    if (s.hasDescontoVenda()) {
        f.descontoVenda = DiscountFactory::loadOrNull(s.descontoVenda()->tipoDesconto(), s.descontoVenda()->value());
    }
    if (s.hasAcrescimoVenda()) {
        f.acrescimoVenda = IncreaseFactory::loadOrNull(s.acrescimoVenda()->tipoAcrescimo(), s.acrescimoVenda()->value());
    }
    // There is no presence check here, unlike the optional keys around it: a sale without a client
    // gets a client with empty fields, and vendaDataComum later stores its empty id as NULL.
    f.cliente = ClienteEntity::fromStruct(s.cliente());
    if (s.hasDocumentoCpfCnpj()) f.documentoCpfCnpj = DocumentoCpfCnpj::fromDatabase(s.documentoCpfCnpj());
    if (s.hasResumoFiscal()) f.resumoFiscal = ResumoFiscalEntity::fromStruct(s.resumoFiscal());
    if (s.hasFeedbackEmissaoFiscal()) f.feedbackEmissaoFiscal = feedbackFromStruct(s.feedbackEmissaoFiscal());
    f.produtosLancados.reserve(s.produtosLancados().size());
    for (const ProdutoLancadoEntityStruct &p : s.produtosLancados()) {
        f.produtosLancados.push_back(ProdutoLancadoMapper::fromStruct(p));
    }
    // The clock is needed for a fee that has no launch date of its own.
    for (const TaxaLancadaEntityStruct &t : s.taxasLancadas()) {
        f.taxasLancadas.push_back(TaxaLancadaMapper::fromStruct(t, clock));
    }
    f.registroPagamentos = RegistroPagamentosMapper::fromStruct(s.pagamentos());
    // A missing date stops the whole conversion: the exception leaves before an aggregate is
    // built, so no caller sees a half-filled sale.
    if (!s.dataUltimoProdutoLancado()) {
        throw MissingFieldError(QStringLiteral("Campo obrigatório ausente: dataUltimoProdutoLancado"));
    }
    f.dataUltimoProdutoLancado = *s.dataUltimoProdutoLancado();
    return VendaComportamento(std::move(f));
}

VendaComportamento VendaComportamentoMapper::fromRow(const VendaRow &row) {
    const VendaData &v = row.venda;
    VendaComportamento::Fields f;
    f.descontoVenda = DiscountFactory::loadOrNull(v.tipoDesconto, v.valorDesconto);
    f.acrescimoVenda = IncreaseFactory::loadOrNull(v.tipoAcrescimo, v.valorAcrescimo);
    // Without a client row the field stays unset, where fromStruct would give an empty client.
    // Code that takes either aggregate has to accept both forms of "no client".
    if (row.cliente) f.cliente = ClienteMapper::clienteFromRowToEntity(*row.cliente);
    if (v.documentoCpfCnpj) f.documentoCpfCnpj = DocumentoCpfCnpj::fromDatabase(*v.documentoCpfCnpj);
    // The row already carries the entity, so it is copied without a mapper.
    f.resumoFiscal = row.resumoFiscal;
    f.feedbackEmissaoFiscal = feedbackFromStored(v.feedbackEmissaoFiscal);
    f.produtosLancados.reserve(row.produtosLancados.size());
    for (const ProdutoLancadoRow &p : row.produtosLancados) f.produtosLancados.push_back(ProdutoLancadoMapper::fromRow(p));
    for (const TaxaLancadaData &t : row.taxasLancadas) f.taxasLancadas.push_back(TaxaLancadaMapper::fromData(t));
    f.registroPagamentos = RegistroPagamentosMapper::fromRow(row.pagamentos);
    f.dataUltimoProdutoLancado = parseStoredDate(v.dataUltimoProdutoLancado, u"venda.data_ultimo_produto_lancado");
    return VendaComportamento(std::move(f));
}

// Converts the payments one by one in the order given, then leaves it to
// RegistroPagamentosEntity::create to build the register; an empty list is passed on in the same
// way.
RegistroPagamentosEntity RegistroPagamentosMapper::fromStruct(const std::vector<PagamentoEntityStruct> &pagamentos) {
    std::vector<PagamentoEntity> lista;
    lista.reserve(pagamentos.size());
    for (const PagamentoEntityStruct &p : pagamentos) lista.push_back(PagamentoMapper::pagamentoFromStruct(p));
    return RegistroPagamentosEntity::create(std::move(lista));
}

RegistroPagamentosEntity RegistroPagamentosMapper::fromRow(const std::vector<PagamentoRow> &pagamentos) {
    std::vector<PagamentoEntity> lista;
    lista.reserve(pagamentos.size());
    for (const PagamentoRow &p : pagamentos) lista.push_back(PagamentoMapper::pagamentoFromRowToEntity(p));
    return RegistroPagamentosEntity::create(std::move(lista));
}

} // namespace pdv
