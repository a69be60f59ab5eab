/*
 * Fills the fields common to sales through vendaStructComum first, then sets the type, the table
 * details and the sharing flag on top, and moves the result into the struct.
 */
#include "core/mesa/presenters/venda_mesa_presenter.h"

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/venda/application/presenters/venda_struct_comum.h"

namespace pdv {

VendaEntityStruct VendaMesaPresenter::toStruct(const VendaMesaEntity &venda) {
    VendaEntityStruct::Fields f = vendaStructComum(venda);
    f.tipoVenda = enumName(TipoVenda::mesa);
    f.mesaInfo = MesaInfoStruct({.numeroMesa = venda.numeroMesa(), .status = enumName(venda.status())});
    f.vendaCompartilhada = venda.vendaCompartilhada();
    return VendaEntityStruct(std::move(f));
}

} // namespace pdv
