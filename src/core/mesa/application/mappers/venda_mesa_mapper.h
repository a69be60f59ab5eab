#pragma once

#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"

namespace pdv {

class Clock;
class VendaEntityStruct;
struct VendaRow;

/// A table sale from the screens' record or its stored rows, and its shared form for the table-sharing
/// server.
class VendaMesaMapper {
public:
    /// No table number fails with MissingFieldError "Erro ao instanciar mesa, campo número da mesa
    /// faltante", a status other than the four names with ValueNotSupported "Status da mesa inválido".
    /// Absent texts read empty, an absent number 0, absent users as users with empty fields (so an
    /// uncancelled sale carries a canceller with an empty id). No dataCriacao or dataUltimaModificacao
    /// fails with MissingFieldError. Dates keep their zone.
    [[nodiscard]] static VendaMesaEntity fromStruct(const VendaEntityStruct &venda, const Clock &clock);
    /// Checks the table number, then the status ("Erro ao instanciar mesa, campo status faltante").
    [[nodiscard]] static VendaMesaEntity fromRow(const VendaRow &row);
    /// The sale row under `numeroVenda`, for the company of getEmpresaId and the terminal of
    /// TovraAppState; times in UTC ending in "Z"; placeholder users and clients as null. Fails with
    /// ValidationDomainError "Tovra app state não foi iniciado corretamente" while no terminal context is
    /// loaded.
    [[nodiscard]] static VendaData toVendaData(const VendaMesaEntity &venda, int numeroVenda);
    /// toVendaData with every line, payment and fee of the sale, removed and cancelled ones included.
    [[nodiscard]] static VendaFromApiEntity toVendaApiEntity(const VendaMesaEntity &venda, int numeroVenda);
};

} // namespace pdv
