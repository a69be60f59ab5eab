#pragma once

#include "core/fiscal/enums/fiscal_option.h"
#include "core/pessoa/domain/entities/cliente_entity.h"

#include <optional>

namespace pdv {

/// The client confirmed for an NF-e; may still be missing when the dialog was left without one.
struct EnviarNfePayload {
    std::optional<ClienteEntity> cliente{};
};

/// The operator's fiscal choice at closing, with the NF-e client when the choice is enviarNfe.
struct FiscalPayload {
    FiscalOption option = FiscalOption::imprimir;
    std::optional<EnviarNfePayload> enviarNfe{};
};

} // namespace pdv
