/*
 * Builds the counter sale entity from either the screens' struct or a stored row. Both paths first
 * reduce their source to VendaFieldsComuns and then meet in loadBalcao, so the two cannot drift
 * apart in how fields are assigned.
 */
#include "core/balcao/application/mappers/venda_balcao_mapper.h"

#include "backend/schema/structs/venda_structs.h"
#include "core/venda/application/mappers/venda_fields_mapper.h"
#include "core/venda/infra/models/venda_row.h"

namespace pdv {
namespace {

// Takes the common fields by value so they can be moved on. The designated initializers must keep
// the order in which the target declares its members. senha comes separately because each caller
// reads it from its own source.
VendaBalcaoEntity loadBalcao(VendaFieldsComuns c, std::optional<QString> senha) {
    return VendaBalcaoEntity::load({
        .id = std::move(c.id),
        .numeroVenda = c.numeroVenda,
        .codigoVenda = std::move(c.codigoVenda),
        .senha = std::move(senha),
        .comportamento = std::move(c.comportamento),
        .ultimoResponsavel = std::move(c.ultimoResponsavel),
        .identificacao = std::move(c.identificacao),
        .canceladoPor = std::move(c.canceladoPor),
        .motivoCancelamento = std::move(c.motivoCancelamento),
        .abertoPor = std::move(c.abertoPor),
        .dataCriacao = std::move(c.dataCriacao),
        .dataUltimaModificacao = std::move(c.dataUltimaModificacao),
        .dataCancelamento = std::move(c.dataCancelamento),
        .dataFinalizacao = std::move(c.dataFinalizacao),
        .firstSyncedAt = std::move(c.firstSyncedAt),
        .finalizacaoSyncedAt = std::move(c.finalizacaoSyncedAt),
    });
}

} // namespace

VendaBalcaoEntity VendaBalcaoMapper::fromStruct(const VendaEntityStruct &s, const Clock &clock) {
    return loadBalcao(VendaFieldsComuns::fromStruct(s, clock), s.senha());
}

// Needs no clock, unlike the struct path.
VendaBalcaoEntity VendaBalcaoMapper::fromRow(const VendaRow &row) {
    return loadBalcao(VendaFieldsComuns::fromRow(row), row.venda.senha);
}

} // namespace pdv
