#pragma once

#include "app_kit/nav/screen_services.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <qcorotask.h>

#include <optional>

namespace pdv {

class Router;

/// The client form in return mode, over the dialog that asked for it (the client search, the fiscal
/// dialogs): a new client without `fromEdition`, that client's edit with it. Answers the saved client, none
/// when the form was left; none at once where no dialogs are wired.
[[nodiscard]] QCoro::Task<std::optional<ClienteEntityStruct>>
abrirCadastroClienteRetorno(Router &router, ScreenServices services, std::optional<ClienteEntityStruct> fromEdition);

} // namespace pdv
