/*
 * Builds the fiscal feedback kept on a sale and converts it to and from JSON. The factories share
 * one helper that stamps the time and takes the message from the reason. Writing upper-cases the
 * enum names, and reading compares against those same upper-cased names, so enumName defines both
 * directions. Reading is strict: a status, reason, timestamp or metadata that doesn't fit raises
 * ValueNotSupported instead of falling back to a default.
 */
#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"

#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace pdv {
namespace {

// These lists are what fromJson accepts. A new enum value must be added here as well as in
// enumName, or feedbacks written with it can't be read back.
constexpr std::array kStatuses{ExecutionStatus::ignored, ExecutionStatus::pending, ExecutionStatus::failed};
constexpr std::array kReasons{ExecutionReason::terminalFiscalDisabled, ExecutionReason::inQueue,
                              ExecutionReason::failed, ExecutionReason::enviouParaNfe};

// Finds the enum value whose upper-cased name equals the text, case included: "INQUEUE" gives
// inQueue, while "inQueue" is refused. A missing key, a value that isn't a string and an unknown
// name all end in the same error, which names the key.
template <class Enum, std::size_t N>
Enum fromUpperName(const Json &json, const char *key, const std::array<Enum, N> &values) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_string()) {
        const QString text = it->get<QString>();
        for (const Enum value : values) {
            if (enumName(value).toUpper() == text) return value;
        }
    }
    throw ValueNotSupported(QStringLiteral("Feedback de emissão fiscal com %1 desconhecido").arg(QLatin1String(key)));
}

/// Local wall-clock time, milliseconds always, no zone designator; a year outside 0..9999 gets a sign
/// and six digits, as ISO-8601's expanded years do.
QString feedbackTimestampText(const QDateTime &moment) {
    const QDateTime local = moment.toLocalTime();
    const int year = local.date().year();
    // The year is padded by hand: 2025 gives "2025", 33 gives "0033", 12025 gives "+012025" and -5
    // gives "-000005". The sign is written separately, so the digits come from the absolute value.
    const QString ano = (year >= 0 && year <= 9999)
                            ? QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'))
                            : (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                  QStringLiteral("%1").arg(std::abs(year), 6, 10, QLatin1Char('0'));
    return ano + local.toString(QStringLiteral("-MM-dd'T'HH:mm:ss.zzz"));
}

FeedbackEmissaoFiscal feedbackNow(const Clock &clock, ExecutionStatus status, ExecutionReason reason) {
    FeedbackEmissaoFiscal feedback;
    feedback.status = status;
    feedback.reason = reason;
    // Reading a feedback back derives the message from the reason too, so a stored feedback keeps
    // the message it was made with.
    feedback.message = mensagemPadrao(reason);
    feedback.timestamp = clock.now().toLocalTime();
    return feedback;
}

} // namespace

FeedbackEmissaoFiscal FeedbackEmissaoFiscal::fiscalDisabled(const Clock &clock) {
    return feedbackNow(clock, ExecutionStatus::ignored, ExecutionReason::terminalFiscalDisabled);
}

FeedbackEmissaoFiscal FeedbackEmissaoFiscal::inqueued(const Clock &clock) {
    return feedbackNow(clock, ExecutionStatus::pending, ExecutionReason::inQueue);
}

FeedbackEmissaoFiscal FeedbackEmissaoFiscal::enviouParaNfe(const Clock &clock) {
    return feedbackNow(clock, ExecutionStatus::ignored, ExecutionReason::enviouParaNfe);
}

// The reason parameter is free text and goes only into the metadata; the feedback's own reason is
// the enum value and its message stays the standard one.
FeedbackEmissaoFiscal FeedbackEmissaoFiscal::fail(const Clock &clock, const QString &reason) {
    FeedbackEmissaoFiscal feedback = feedbackNow(clock, ExecutionStatus::failed, ExecutionReason::failed);
    Json metadata = Json::object();
    metadata["reason"] = reason;
    // The object is const and held by a shared pointer, so copies of the feedback share it without
    // one being able to change another's.
    feedback.metadata = std::make_shared<const Json>(std::move(metadata));
    return feedback;
}

QString enumName(ExecutionStatus status) {
    switch (status) {
    case ExecutionStatus::ignored: return QStringLiteral("ignored");
    case ExecutionStatus::pending: return QStringLiteral("pending");
    case ExecutionStatus::failed: return QStringLiteral("failed");
    }
    // Reached only by a value outside the enum, which then gets an empty name.
    return {};
}

QString enumName(ExecutionReason reason) {
    switch (reason) {
    case ExecutionReason::terminalFiscalDisabled: return QStringLiteral("terminalFiscalDisabled");
    case ExecutionReason::inQueue: return QStringLiteral("inQueue");
    case ExecutionReason::failed: return QStringLiteral("failed");
    case ExecutionReason::enviouParaNfe: return QStringLiteral("enviouParaNfe");
    }
    return {};
}

QString mensagemPadrao(ExecutionReason reason) {
    switch (reason) {
    case ExecutionReason::terminalFiscalDisabled: return QStringLiteral("Fiscal desabilitado para o terminal");
    case ExecutionReason::inQueue: return QStringLiteral("Nota está na fila para ser processada");
    case ExecutionReason::failed: return QStringLiteral("Falha ao enviar nota para emissão");
    case ExecutionReason::enviouParaNfe: return QStringLiteral("Usuário selecionou para enviar para nfe");
    }
    return {};
}

Json FeedbackEmissaoFiscal::toJson() const {
    Json json = Json::object();
    json["status"] = enumName(status).toUpper();
    json["reason"] = enumName(reason).toUpper();
    json["message"] = message;
    json["timestamp"] = feedbackTimestampText(timestamp);
    // The key is written even without metadata, as null, which fromJson reads back as no metadata.
    json["metadata"] = metadata ? *metadata : Json(nullptr);
    return json;
}

QString FeedbackEmissaoFiscal::toJsonString() const { return QString::fromStdString(toJson().dump()); }

FeedbackEmissaoFiscal FeedbackEmissaoFiscal::fromJson(const Json &json) {
    if (!json.is_object()) throw ValueNotSupported(QStringLiteral("Feedback de emissão fiscal não é um objeto"));
    FeedbackEmissaoFiscal feedback;
    feedback.status = fromUpperName(json, "status", kStatuses);
    feedback.reason = fromUpperName(json, "reason", kReasons);
    feedback.message = mensagemPadrao(feedback.reason);
    const auto timestamp = json.find("timestamp");
    if (timestamp != json.end() && timestamp->is_string()) {
        // A text without a zone is taken as local time, matching what toJson writes; one ending in
        // "Z" is converted from UTC.
        feedback.timestamp = QDateTime::fromString(timestamp->get<QString>(), Qt::ISODateWithMs).toLocalTime();
    }
    // A default QDateTime is invalid, so this one test covers a missing timestamp, one that isn't
    // a string and one that can't be parsed.
    if (!feedback.timestamp.isValid()) {
        throw ValueNotSupported(QStringLiteral("Feedback de emissão fiscal sem data válida"));
    }
    const auto metadata = json.find("metadata");
    if (metadata != json.end() && !metadata->is_null()) {
        if (!metadata->is_object()) {
            throw ValueNotSupported(QStringLiteral("Feedback de emissão fiscal com metadata que não é um objeto"));
        }
        feedback.metadata = std::make_shared<const Json>(*metadata);
    }
    return feedback;
}

FeedbackEmissaoFiscal FeedbackEmissaoFiscal::fromJsonString(const QString &text) {
    Json json = parseOutsideJson(text.toStdString());
    // Checked before fromJson, which would also refuse a discarded value but would report it as
    // not being an object.
    if (json.is_discarded()) throw ValueNotSupported(QStringLiteral("Feedback de emissão fiscal não é JSON"));
    return fromJson(json);
}

} // namespace pdv
