#pragma once

#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace pdv {

/// How the terminal's own part of a fiscal emission went.
enum class ExecutionStatus { ignored, pending, failed };

/// Why the emission ended in its status.
enum class ExecutionReason { terminalFiscalDisabled, inQueue, failed, enviouParaNfe };

/// What the fiscal emission reported for a sale, kept on the sale until the next report replaces it.
struct FeedbackEmissaoFiscal {
    ExecutionStatus status = ExecutionStatus::pending;
    ExecutionReason reason = ExecutionReason::inQueue;
    QString message{};
    QDateTime timestamp{};
    std::shared_ptr<const Json> metadata{};   // a JSON object, or nothing
};

} // namespace pdv
