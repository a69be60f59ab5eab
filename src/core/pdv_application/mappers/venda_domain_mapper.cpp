/*
 * Turns a screen record or a stored row into the domain sale of the right kind. The tipoVenda text
 * picks the mapper of the counter or the table module, which does the field work, and the result
 * is shared as an immutable sale. A text that matches neither kind throws, with a prefix telling
 * which of the two sources it came from.
 */
#include "core/pdv_application/mappers/venda_domain_mapper.h"

#include "backend/schema/structs/venda_structs.h"
#include "core/balcao/application/mappers/venda_balcao_mapper.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/errors/errors.h"

namespace pdv {

VendaPtr VendaDomainMapper::fromStruct(const VendaEntityStruct &venda, const Clock &clock) {
    const QString tipo = venda.tipoVenda();
    // The comparison is case sensitive: "Mesa" or an empty text matches neither branch and ends in
    // the throw.
    if (tipo == enumName(TipoVenda::balcao)) {
        return std::make_shared<const VendaBalcaoEntity>(VendaBalcaoMapper::fromStruct(venda, clock));
    }
    if (tipo == enumName(TipoVenda::mesa)) {
        return std::make_shared<const VendaMesaEntity>(VendaMesaMapper::fromStruct(venda, clock));
    }
    throw ValidationDomainError(QStringLiteral("(From struct) Tipo de venda não suportado"));
}

VendaPtr VendaDomainMapper::fromRow(const VendaRow &row) {
    const QString &tipo = row.venda.tipoVenda;
    if (tipo == enumName(TipoVenda::balcao)) {
        return std::make_shared<const VendaBalcaoEntity>(VendaBalcaoMapper::fromRow(row));
    }
    if (tipo == enumName(TipoVenda::mesa)) {
        return std::make_shared<const VendaMesaEntity>(VendaMesaMapper::fromRow(row));
    }
    throw ValidationDomainError(QStringLiteral("(From row) Tipo de venda não suportado"));
}

VendaFromApiEntity VendaDomainMapper::toVendaApiEntity(const VendaMesaEntity &venda, int numeroVenda) {
    return VendaMesaMapper::toVendaApiEntity(venda, numeroVenda);
}

} // namespace pdv
