#pragma once

#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace pdv {

class Clock;

/// How the terminal's own part of a fiscal emission went.
enum class ExecutionStatus { ignored, pending, failed };

/// Why the emission ended in its status.
enum class ExecutionReason { terminalFiscalDisabled, inQueue, failed, enviouParaNfe };

/// "ignored", "pending" or "failed".
[[nodiscard]] QString enumName(ExecutionStatus status);
/// "terminalFiscalDisabled", "inQueue", "failed" or "enviouParaNfe".
[[nodiscard]] QString enumName(ExecutionReason reason);
/// The standard message of each reason, the one a stored feedback is read back with.
[[nodiscard]] QString mensagemPadrao(ExecutionReason reason);

/// What the fiscal emission reported for a sale, kept on the sale until the next report replaces it.
struct FeedbackEmissaoFiscal {
    ExecutionStatus status = ExecutionStatus::pending;
    ExecutionReason reason = ExecutionReason::inQueue;
    QString message{};
    QDateTime timestamp{};
    std::shared_ptr<const Json> metadata{};   // a JSON object, or nothing

    /// The four feedbacks the terminal makes, each stamped with the clock's local time; only a failure
    /// carries metadata, {"reason": the failure's text}.
    [[nodiscard]] static FeedbackEmissaoFiscal fiscalDisabled(const Clock &clock);
    [[nodiscard]] static FeedbackEmissaoFiscal inqueued(const Clock &clock);
    [[nodiscard]] static FeedbackEmissaoFiscal enviouParaNfe(const Clock &clock);
    [[nodiscard]] static FeedbackEmissaoFiscal fail(const Clock &clock, const QString &reason);

    /// "status" and "reason" as the upper-cased names, "message", "timestamp" and "metadata" (null
    /// without any). The timestamp is local wall-clock time without a zone ("2025-03-01T14:05:09.120"),
    /// the form the sale row has always stored.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toJsonString() const;
    /// Status and reason must match an upper-cased name exactly, the timestamp must be an ISO-8601 text
    /// and the metadata an object or null, or the read fails with ValueNotSupported; the message is the
    /// reason's standard one, whatever the JSON says. A timestamp with a zone is read as local time.
    [[nodiscard]] static FeedbackEmissaoFiscal fromJson(const Json &json);
    /// fromJson of the decoded text; text that is no JSON fails too.
    [[nodiscard]] static FeedbackEmissaoFiscal fromJsonString(const QString &text);
};

} // namespace pdv
