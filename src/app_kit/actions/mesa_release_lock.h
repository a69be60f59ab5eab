#pragma once

#include "app_kit/actions/venda_actions_context.h"

#include <qcorotask.h>

namespace pdv {

/// Releases this terminal's lock of a shared table that it leaves without saving (its load failed, or the
/// offline notice's "Sair"): through the lock-release job the save uses, so that a release the server can't
/// take now is retried. A table of this device alone has no lock: nothing is done. A release already queued
/// for the table is not queued again.
[[nodiscard]] QCoro::Task<> mesaReleaseLock(VendaActionsContext context, QString mesaId);

} // namespace pdv
