/*
 * Answers a request for a new client at once with none.
 */
#include "pages/pagamento/pagamento_inicio/real_pagamento_inicio_dialogs.h"

namespace pdv {

QCoro::Task<std::optional<ClienteEntityStruct>> novoClienteIndisponivel() { co_return std::nullopt; }

} // namespace pdv
