/*
 * Fills the record from the common sale fields first, then sets the kind, the order number and the
 * sharing flag, which therefore win over the common part.
 */
#include "core/balcao/presenters/venda_balcao_presenter.h"

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/venda/application/presenters/venda_struct_comum.h"

namespace pdv {

VendaEntityStruct VendaBalcaoPresenter::toStruct(const VendaBalcaoEntity &venda) {
    VendaEntityStruct::Fields f = vendaStructComum(venda);
    f.tipoVenda = enumName(TipoVenda::balcao);
    f.senha = venda.senha();
    f.vendaCompartilhada = false;
    return VendaEntityStruct(std::move(f));
}

} // namespace pdv
