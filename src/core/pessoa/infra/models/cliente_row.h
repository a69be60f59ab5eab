#pragma once

#include "database/local_db/schema/endereco.h"
#include "database/local_db/schema/pessoa.h"

#include <optional>

namespace pdv {

/// A stored client with its address and the address's region; either may be missing from the
/// database, and the client is still read.
struct ClienteRow {
    ClienteData cliente;
    std::optional<EnderecoData> endereco;
    std::optional<RegiaoData> regiao;

    bool operator==(const ClienteRow &) const = default;
};

} // namespace pdv
