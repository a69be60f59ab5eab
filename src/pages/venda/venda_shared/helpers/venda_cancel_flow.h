#pragma once

#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "ui/gate/protected_gate.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class DialogHost;
class PasswordPrompter;

/// What cancelling a sale from a sale screen goes through.
struct VendaCancelCalls {
    /// Whether the user may cancel a sale without typing a password.
    std::function<bool(const UsuarioPdvEntity &)> authorize;
    AuthorizeByPassword authorizeByPassword;
    std::function<QCoro::Task<TryBaseOutputStruct>(VendaEntityStruct, UsuarioPdvEntityStruct, std::optional<QString>)>
        vendaCancelVenda;
};

/// The sale's last responsible, or whoever types a password allowed to cancel; then the reason (when that
/// user's profile asks for one) or a confirmation; then the cancellation. None when the operator backed out
/// anywhere before it.
[[nodiscard]] QCoro::Task<std::optional<TryBaseOutputStruct>>
cancelVendaComAutorizacao(DialogHost &dialogs, PasswordPrompter &prompter, VendaCancelCalls calls, VendaEntityStruct venda);

} // namespace pdv
