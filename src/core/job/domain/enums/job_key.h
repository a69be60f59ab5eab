#pragma once

#include <QString>

namespace pdv {

/// The kinds of background job; each is stored as its own name.
enum class JobKey {
    clean_up_jobs,
    cleanup_printing_jobs,
    terminal_checkin,
    terminal_login,
    print_order,
    print_checkout,
    delete_remote_lock_register,
    delete_remote_mesa,
    emitir_nota_from_venda,
    solicita_emissao_fiscal_venda,
    /// Any stored text that names no other value; never enqueued.
    unknown,
};

/// The stored name, as in "print_order".
[[nodiscard]] QString jobKeyName(JobKey key);
/// The text form, as in "JobKey.print_order".
[[nodiscard]] QString jobKeyText(JobKey key);
/// The key whose name is name; unknown (and a warning "Unknown JobKey: …") for any other text.
[[nodiscard]] JobKey jobKeyFromName(const QString &name);

} // namespace pdv
