/*
 * Turns a domain sale into the screens' record by finding its concrete class and calling that
 * kind's presenter. A stored row first becomes a domain sale, so both entries share one path.
 */
#include "core/pdv_application/presenters/venda_domain_presenter.h"

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/balcao/presenters/venda_balcao_presenter.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/mesa/presenters/venda_mesa_presenter.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/errors/errors.h"

namespace pdv {

VendaEntityStruct VendaDomainPresenter::toStruct(const VendaDomain &venda) {
    if (const auto *balcao = dynamic_cast<const VendaBalcaoEntity *>(&venda)) return VendaBalcaoPresenter::toStruct(*balcao);
    if (const auto *mesa = dynamic_cast<const VendaMesaEntity *>(&venda)) return VendaMesaPresenter::toStruct(*mesa);
    throw ValidationDomainError(QStringLiteral("(venda domain presenter) tipo de venda não suportado"));
}

VendaEntityStruct VendaDomainPresenter::fromRowToStruct(const VendaRow &row) {
    // The mapped sale is a temporary that lives until toStruct returns. An unknown stored kind
    // already fails in the mapper, with its "(From row)" message.
    return toStruct(*VendaDomainMapper::fromRow(row));
}

} // namespace pdv
