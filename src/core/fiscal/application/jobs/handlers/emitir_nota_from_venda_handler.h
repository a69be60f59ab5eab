#pragma once

#include "core/job/handlers/unwired_job_handler.h"

namespace pdv {

/// Asks the back office to issue a sale's fiscal note (emitir_nota_from_venda).
class EmitirNotaFromVendaHandler final : public UnwiredJobHandler {
public:
    EmitirNotaFromVendaHandler() : UnwiredJobHandler(QStringLiteral("(EmitirNotaFromVendaHandler)")) {}
};

} // namespace pdv
