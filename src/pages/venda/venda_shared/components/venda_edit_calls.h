#pragma once

#include "pages/venda/venda_shared/components/venda_screen_model.h"

namespace pdv {

struct ScreenServices;

/// The sale screens' editing calls over the app's actions and dialogs; the services must have dialogs.
[[nodiscard]] VendaEditCalls makeVendaEditCalls(const ScreenServices &services);
/// The terminal preference that offers the camera reader on the sale screens; off when unreadable or not
/// handed over.
[[nodiscard]] bool vendaLeitorHabilitado(const ScreenServices &services);

} // namespace pdv
