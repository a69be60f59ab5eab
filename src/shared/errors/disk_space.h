#pragma once

#include "shared/async/value_notifier.h"
#include "shared/errors/errors.h"

#include <QString>

#include <exception>
#include <functional>

namespace pdv {

/// A write refused because the disk has no room left. The message names what was not saved:
/// "Sem espaço em disco: a venda não foi salva".
class DiskFullError : public PdvError {
public:
    explicit DiskFullError(const QString &naoSalvo);
    /// The failure below that said so, for the log.
    using PdvError::setDetail;
};

/// "Sem espaço em disco: " followed by what was not saved.
[[nodiscard]] QString diskFullMessage(const QString &naoSalvo);

/// Whether a failure is a write refused for lack of space: DiskFullError, or SQLite's answer to a full disk
/// (SQLITE_FULL, or an I/O error whose cause was the disk being full).
[[nodiscard]] bool isDiskFull(const std::exception &error);
[[nodiscard]] bool isDiskFull(const std::exception_ptr &error);

/// When the failure is a full disk, a DiskFullError naming what was not saved (and the state below is
/// set, without a notice: the caller shows the error); otherwise the failure itself. For the boundary
/// where a write's purpose is known.
[[nodiscard]] std::exception_ptr asDiskFull(const std::exception_ptr &error, const QString &naoSalvo);

/// Whether this terminal's disk is known to be full. A write refused for space sets it and the operator is
/// told at once (once, until it clears); the next write that succeeds clears it. Work that runs by itself
/// (the job engine, the sync client) waits on it instead of trying again a write that can't succeed.
/// UI thread only.
class DiskSpace {
public:
    /// Logs it and, the first time since the disk was last fine, shows the operator diskFullMessage(naoSalvo)
    /// unless notify is false (the caller shows it itself).
    static void reportFull(const QString &naoSalvo, bool notify = true);
    /// A write went through: the disk has room again.
    static void reportWritten();
    [[nodiscard]] static bool isFull();
    [[nodiscard]] static const ValueNotifier<bool> &full();
    /// Where the operator is told (the notification sheet); without one the message is only logged.
    static void setNotice(std::function<void(const QString &message)> notice);
};

} // namespace pdv
