/*
 * Reads the fields that both kinds of sale share and writes them back to the sale's row. The two
 * readers fill the same VendaFieldsComuns, one from the screens' record and one from stored rows,
 * and each leaves the aggregate to VendaComportamentoMapper. vendaDataComum goes the other way,
 * from a sale to columns, so a column changed there has to be changed in fromRow too.
 */
#include "core/venda/application/mappers/venda_fields_mapper.h"

#include "backend/schema/structs/venda_structs.h"
#include "core/pessoa/application/pessoa_mapper.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/venda/application/mappers/venda_comportamento_mapper.h"
#include "core/venda/domain/ports/venda_domain.h"
#include "core/venda/infra/models/venda_row.h"
#include "core/shared/helpers/stored_id.h"
#include "shared/helpers/date_format.h"
#include "shared/errors/errors.h"

namespace pdv {
namespace {

// Unwraps a mandatory date or throws with the key's name, as in "Campo obrigatório ausente:
// dataCriacao".
QDateTime requiredDate(const std::optional<QDateTime> &moment, const char *key) {
    if (!moment) throw MissingFieldError(QStringLiteral("Campo obrigatório ausente: ") + QLatin1String(key));
    return *moment;
}

} // namespace

VendaFieldsComuns VendaFieldsComuns::fromStruct(const VendaEntityStruct &s, const Clock &clock) {
    // Designated initialisers must follow the order of the fields' declaration and are evaluated
    // in that order. A record that lacks several mandatory dates therefore reports dataCriacao
    // first, then dataUltimaModificacao, and the aggregate's dataUltimoProdutoLancado last.
    return VendaFieldsComuns{
        .id = s.id(),
        .codigoVenda = s.codigoVenda(),
        .numeroVenda = s.numeroVenda(),
        .identificacao = s.identificacao(),
        .motivoCancelamento = s.motivoCancelamento(),
        .abertoPor = UsuarioPdvEntity::fromStruct(s.abertoPor()),
        .ultimoResponsavel = UsuarioPdvEntity::fromStruct(s.ultimoResponsavel()),
        .canceladoPor = UsuarioPdvEntity::fromStruct(s.canceladoPor()),
        .dataCriacao = requiredDate(s.dataCriacao(), "dataCriacao"),
        .dataUltimaModificacao = requiredDate(s.dataUltimaModificacao(), "dataUltimaModificacao"),
        .dataFinalizacao = s.dataFinalizacao(),
        .dataCancelamento = s.dataCancelamento(),
        .firstSyncedAt = s.firstSyncedAt(),
        .finalizacaoSyncedAt = s.finalizacaoSyncedAt(),
        .comportamento = VendaComportamentoMapper::fromStruct(s, clock),
    };
}

VendaFieldsComuns VendaFieldsComuns::fromRow(const VendaRow &row) {
    const VendaData &v = row.venda;
    // Stays empty for a sale without a cancelling user. fromStruct sets a user in any case,
    // possibly one with an empty id, which vendaDataComum stores as NULL.
    std::optional<UsuarioPdvEntity> canceladoPor;
    if (row.canceladoPor) canceladoPor = PessoaMapper::usuarioPdvFromRowToEntity(*row.canceladoPor);
    return VendaFieldsComuns{
        .id = v.id,
        .codigoVenda = v.codigoVenda,
        .numeroVenda = int(v.numeroVenda),
        .identificacao = v.identificacao,
        .motivoCancelamento = v.motivoCancelamento,
        .abertoPor = PessoaMapper::usuarioPdvFromRowToEntity(row.abertoPor),
        .ultimoResponsavel = PessoaMapper::usuarioPdvFromRowToEntity(row.ultimoResponsavel),
        .canceladoPor = std::move(canceladoPor),
        .dataCriacao = parseStoredDate(v.dataCriacao, u"venda.data_criacao"),
        .dataUltimaModificacao = parseStoredDate(v.dataUltimaModificacao, u"venda.data_ultima_modificacao"),
        .dataFinalizacao = parseStoredDate(v.dataFinalizacao, u"venda.data_finalizacao"),
        .dataCancelamento = parseStoredDate(v.dataCancelamento, u"venda.data_cancelamento"),
        .firstSyncedAt = parseStoredDate(v.firstSyncedAt, u"venda.first_synced_at"),
        .finalizacaoSyncedAt = parseStoredDate(v.finalizacaoSyncedAt, u"venda.finalizacao_synced_at"),
        .comportamento = VendaComportamentoMapper::fromRow(row),
    };
}

VendaData vendaDataComum(const VendaDomain &venda) {
    // formatDateToPersist works on optionals, so a mandatory date is wrapped for the call and
    // unwrapped after it; if no text comes back, the column gets an empty string.
    const auto persist = [](const QDateTime &moment) {
        return formatDateToPersist(std::optional<QDateTime>(moment)).value_or(QString());
    };
    VendaData d;
    d.id = venda.id();
    d.codigoVenda = venda.codigoVenda();
    d.tipoVenda = enumName(venda.tipoVenda());
    d.identificacao = venda.identificacao();
    // Both totals are derived figures. VendaComportamentoMapper::fromRow does not read them back:
    // it rebuilds the discount and the increase from the type and value columns below.
    d.totalDesconto = venda.totalDesconto().toDouble();
    d.totalAcrescimo = venda.totalAcrescimo().toDouble();
    // Type and value are set together or not at all, because fromRow hands the pair to
    // DiscountFactory::loadOrNull. The increase below follows the same rule.
    if (const auto &desconto = venda.descontoVenda()) {
        d.tipoDesconto = enumName(desconto->tipoDesconto());
        d.valorDesconto = desconto->value().toDouble();
    }
    if (const auto &acrescimo = venda.acrescimoVenda()) {
        d.tipoAcrescimo = enumName(acrescimo->tipoAcrescimo());
        d.valorAcrescimo = acrescimo->value().toDouble();
    }
    d.dataCriacao = persist(venda.dataCriacao());
    d.dataUltimaModificacao = persist(venda.dataUltimaModificacao());
    d.dataUltimoProdutoLancado = persist(venda.dataUltimoProdutoLancado());
    // The optional dates skip the persist helper, so a sale that was not cancelled or synced keeps
    // an absent value here instead of an empty string.
    d.dataCancelamento = formatDateToPersist(venda.dataCancelamento());
    d.motivoCancelamento = venda.motivoCancelamento();
    d.firstSyncedAt = formatDateToPersist(venda.firstSyncedAt());
    d.finalizacaoSyncedAt = formatDateToPersist(venda.finalizacaoSyncedAt());
    // VendaComportamentoMapper::feedbackFromStored reads this JSON text back.
    if (venda.feedbackEmissaoFiscal()) d.feedbackEmissaoFiscal = venda.feedbackEmissaoFiscal()->toJsonString();
    // The row takes the document's value, while the screens' record gets the formatted text.
    if (venda.documentoCpfCnpj()) d.documentoCpfCnpj = venda.documentoCpfCnpj()->value();
    // A client may be a placeholder with an empty id, which must become NULL and not a reference
    // to an empty id. The two users below are mandatory, so their ids are written directly.
    d.clientId = storedIdOrNull(venda.cliente());
    d.ultimoResponsavelId = venda.ultimoResponsavel().id;
    d.abertoPorId = venda.abertoPor().id;
    d.canceladoPorId = storedIdOrNull(venda.canceladoPor());
    return d;
}

} // namespace pdv
