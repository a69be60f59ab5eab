#pragma once

#include "core/pessoa/domain/entities/cliente_entity.h"

namespace pdv {

struct ClienteRow;

/// Stored clients to client entities.
class ClienteMapper {
public:
    /// The client with rua, numero, bairro, cep and complemento from its address and cidade and estado
    /// from the address's region; a missing address or region leaves those parts absent. The client's
    /// dates are parsed and dropped: one that is not a date-time throws sql::RowMappingError naming it.
    [[nodiscard]] static ClienteEntity clienteFromRowToEntity(const ClienteRow &row);
};

} // namespace pdv
