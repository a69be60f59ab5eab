/*
 * Recognises failures caused by a full disk, rewords them for the operator and keeps one
 * process-wide flag of that state. reportFull raises the flag and reportWritten lowers it; a
 * notice can go out only on the change from fine to full.
 */
#include "shared/errors/disk_space.h"

#include "shared/errors/error_detail.h"
#include "shared/log/log_service.h"
#include "shared/sql/sql_error.h"

namespace pdv {

namespace {

struct DiskSpaceState {
    ValueNotifier<bool> full{false};
    std::function<void(const QString &)> notice;
};

DiskSpaceState &state() {
    // Built on first use, so no set-up has to come before the first report.
    static DiskSpaceState s;
    return s;
}

} // namespace

DiskFullError::DiskFullError(const QString &naoSalvo) : PdvError(diskFullMessage(naoSalvo)) {}

QString diskFullMessage(const QString &naoSalvo) { return QStringLiteral("Sem espaço em disco: ") + naoSalvo; }

bool isDiskFull(const std::exception &error) {
    if (dynamic_cast<const DiskFullError *>(&error)) return true;
    if (const auto *sql = dynamic_cast<const sql::SqlError *>(&error)) return sql->isDiskFull();
    return false;
}

bool isDiskFull(const std::exception_ptr &error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return isDiskFull(e);
    } catch (...) {
        return false;
    }
}

std::exception_ptr asDiskFull(const std::exception_ptr &error, const QString &naoSalvo) {
    // Null counts as not full, so it comes back as null.
    if (!isDiskFull(error)) return error;
    // Raises the flag silently: a later reportFull stays without a notice too, until reportWritten
    // clears it.
    DiskSpace::reportFull(naoSalvo, false);
    DiskFullError full(naoSalvo);
    // The new error replaces the original, whose text survives only in this detail.
    full.setDetail(errorLogText(error));
    return std::make_exception_ptr(std::move(full));
}

void DiskSpace::reportFull(const QString &naoSalvo, bool notify) {
    const QString message = diskFullMessage(naoSalvo);
    LogService::e(QStringLiteral("(DISCO): ") + message);
    DiskSpaceState &s = state();
    // Repeated refusals are logged above but go no further.
    if (s.full.value()) return;
    // Raised before the notice runs, so a report made from inside the notice returns at the check
    // above.
    s.full.setValue(true);
    if (notify && s.notice) s.notice(message);
}

void DiskSpace::reportWritten() {
    DiskSpaceState &s = state();
    if (!s.full.value()) return;
    LogService::i(QStringLiteral("(DISCO): gravação voltou a funcionar"));
    s.full.setValue(false);
}

bool DiskSpace::isFull() { return state().full.value(); }

const ValueNotifier<bool> &DiskSpace::full() { return state().full; }

void DiskSpace::setNotice(std::function<void(const QString &)> notice) { state().notice = std::move(notice); }

} // namespace pdv
