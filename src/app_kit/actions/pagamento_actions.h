#pragma once

// What the payment screens ask of the sale's payments.

#include "backend/schema/structs/action_result_structs.h"
#include "core/mesa/factories/make_mesa_use_cases.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;

/// Cancels the payment of the sale for the user, where the sale lives (a counter sale here, a table sale
/// where table sharing keeps it). Never throws: success "Pagamento cancelado" with the sale read back, or
/// failure with the error's text (a user without the right: "Usuário não possui permissão"), logged.
[[nodiscard]] QCoro::Task<TryModifyVendaOutputStruct>
pagamentoCancelPagamentoAction(std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock,
                               VendaEntityStruct venda, UsuarioPdvEntityStruct usuario, QString pagamentoId,
                               MesaRemoteFactories remote = {});

} // namespace pdv
