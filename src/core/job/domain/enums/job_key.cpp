/*
 * Turns job keys into their stored names and back through one table indexed by the enum's value.
 */
#include "core/job/domain/enums/job_key.h"

#include "shared/log/log_service.h"

#include <array>

namespace pdv {

namespace {
// Must keep the enum's order, with "unknown" last: "print_order" at index 4 is
// JobKey::print_order.
constexpr std::array<const char *, 11> names{
    "clean_up_jobs",      "cleanup_printing_jobs",       "terminal_checkin",   "terminal_login",
    "print_order",        "print_checkout",              "delete_remote_lock_register",
    "delete_remote_mesa", "emitir_nota_from_venda",      "solicita_emissao_fiscal_venda",
    "unknown"};
} // namespace

QString jobKeyName(JobKey key) { return QString::fromLatin1(names.at(static_cast<size_t>(key))); }

QString jobKeyText(JobKey key) { return QStringLiteral("JobKey.") + jobKeyName(key); }

JobKey jobKeyFromName(const QString &name) {
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        if (name == QLatin1String(names[i])) return static_cast<JobKey>(i);
    }
    // The lookup loop stops before the last name, so a stored "unknown" is matched here, without a
    // warning.
    if (name == QLatin1String("unknown")) return JobKey::unknown;
    LogService::w(QStringLiteral("Unknown JobKey: ") + name);
    return JobKey::unknown;
}

} // namespace pdv
