#pragma once

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class Clock;
class TaxaRepository;

/// Opens new sales, each with the automatic fees that this terminal launches on its kind.
class VendaFactory {
public:
    /// `vendaCompartilhada` is true exactly when the table is kept on the table-sharing server.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<const VendaMesaEntity>>
    createMesa(std::shared_ptr<TaxaRepository> taxas, const Clock &clock, bool vendaCompartilhada, QString numeroMesa,
               UsuarioPdvEntity usuario);
    [[nodiscard]] static QCoro::Task<std::shared_ptr<const VendaBalcaoEntity>>
    createBalcao(std::shared_ptr<TaxaRepository> taxas, const Clock &clock, UsuarioPdvEntity usuario);

private:
    /// The active automatic fees enabled for the sale's kind, one unit each, in the catalogue's name
    /// order. No permission is asked: the operator did not launch them.
    [[nodiscard]] static QCoro::Task<VendaPtr> applyAutomaticTaxas(std::shared_ptr<TaxaRepository> taxas,
                                                                   const Clock &clock, UsuarioPdvEntity usuario,
                                                                   VendaPtr venda);
};

} // namespace pdv
