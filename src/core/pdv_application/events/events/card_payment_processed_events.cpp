/*
 * Turns the answers of the Stone and Cielo payment applications into events with a common status.
 * Stone's answer is read from the query of a URI, Cielo's from a JSON text whose shape depends on
 * whether the payment went through. Both factories check the answer before building the event, so
 * a malformed one throws and yields no event. The TEF identifier may be missing from either event,
 * so hasPaymentTefId should be asked before paymentTefId, which throws without it.
 */
#include "core/pdv_application/events/events/card_payment_processed_events.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <QUrl>
#include <QUrlQuery>

namespace pdv {

namespace {

const QString kCardResultTag = QStringLiteral("(PAGAMENTO): ");

// Absent text becomes a JSON null, so the key is still written.
Json optionalText(const std::optional<QString> &text) {
    if (!text) return nullptr;
    return Json(*text);
}

// Codes are compared as exact text: "0" is a success, while "00" or an empty code falls to Unkown.
PaymentResultStatus stoneStatus(const QString &code) {
    if (code == QLatin1String("0")) return PaymentResultStatus::Success;
    if (code == QLatin1String("-2")) return PaymentResultStatus::Aborted;
    if (code == QLatin1String("-6")) return PaymentResultStatus::Unauthorized;
    return PaymentResultStatus::Unkown;
}

// The reason is derived from the status, not kept in the event. Unkown leaves the switch for the
// general text at the end.
QString stoneFailureReason(PaymentResultStatus status) {
    switch (status) {
    case PaymentResultStatus::Success: return {};
    case PaymentResultStatus::Aborted: return QStringLiteral("Pagamento cancelado");
    case PaymentResultStatus::Unauthorized: return QStringLiteral("Pagamento não autorizado");
    case PaymentResultStatus::Unkown: break;
    }
    return QStringLiteral("Erro ao processar pagamento");
}

// Being noreturn, it lets callers go on to use the value they checked without a return of their
// own.
[[noreturn]] void refuseCielo(const QString &campo) {
    throw ValidationDomainError(QStringLiteral("Resposta da Cielo inválida: campo \"%1\"").arg(campo));
}

// Null counts as absent: the acquirer's application writes null for what it doesn't know.
std::optional<QString> cieloText(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    // Another kind of value is refused, not converted: a "reference" of 12 without quotes throws,
    // naming that field.
    if (!it->is_string()) refuseCielo(QString::fromLatin1(key));
    return it->get<QString>();
}

} // namespace

StonePaymentProcessedEvent::StonePaymentProcessedEvent(QString code, QString codigoAutorizacao, BandeiraCartao brand,
                                                       std::optional<QString> tefId, PaymentResultStatus status)
    : m_code(std::move(code)), m_codigoAutorizacao(std::move(codigoAutorizacao)), m_brand(brand),
      m_tefId(std::move(tefId)), m_status(status) {}

StonePaymentProcessedEvent StonePaymentProcessedEvent::fromUri(const QString &uri) {
    // The query stays encoded until it is split into items, so an encoded separator inside a value
    // doesn't cut it: "atk=a%26b" is read as "a&b".
    const QUrlQuery query(QUrl(uri).query(QUrl::FullyEncoded));
    const auto value = [&query](const QString &key) -> std::optional<QString> {
        // Tells a missing key from an empty value: "code=" counts as present and gives empty text.
        // For a repeated key the first value is taken.
        if (!query.hasQueryItem(key)) return std::nullopt;
        return query.queryItemValue(key, QUrl::FullyDecoded);
    };
    const std::optional<QString> code = value(QStringLiteral("code"));
    if (!code) {
        LogService::e(kCardResultTag + QStringLiteral("Stone answered without a code: ") + uri);
        throw NotFoundDomainError(QStringLiteral("Error in parse uri to stone response object: code don't exists"));
    }
    const std::optional<QString> tefId = value(QStringLiteral("order_id"));
    // Without an order_id only code "0" throws. A "-2" is logged as a warning and still gives an
    // Aborted event, one for which hasPaymentTefId is false.
    if (!tefId) {
        if (*code == QLatin1String("0")) {
            LogService::e(kCardResultTag + QStringLiteral("Stone approved a payment without order_id: ") + uri);
            throw NotFoundDomainError(
                QStringLiteral("Error in parse uri to stone response object: paymentTefId don't exists"));
        }
        LogService::w(kCardResultTag + QStringLiteral("Stone answered code ") + *code + QStringLiteral(" without order_id"));
    }
    std::optional<QString> autorizacao = value(QStringLiteral("atk"));
    // Read only when the "atk" key is absent. With neither key the authorization code is empty
    // text.
    if (!autorizacao) autorizacao = value(QStringLiteral("instant_payment_id"));
    const BandeiraCartao brand = BandeiraCartao::fromSdk(value(QStringLiteral("brand")).value_or(QString()));
    return {*code, autorizacao.value_or(QString()), brand, tefId, stoneStatus(*code)};
}

QString StonePaymentProcessedEvent::name() const { return QStringLiteral("StonePaymentProcessedEvent"); }

QString StonePaymentProcessedEvent::paymentTefId() const {
    if (!m_tefId) throw NotFoundDomainError(QStringLiteral("Error no getter, paymentTefId não existe"));
    return *m_tefId;
}

Json StonePaymentProcessedEvent::toJson() const {
    Json json = Json::object();
    json["type"] = "StonePaymentProcessedEvent";
    json["code"] = m_code;
    json["status"] = paymentResultStatusName(m_status);
    json["success"] = m_status == PaymentResultStatus::Success;
    json["codigoAutorizacao"] = m_codigoAutorizacao;
    json["paymentTefId"] = optionalText(m_tefId);
    // A success writes null here, not the empty text stoneFailureReason would give.
    if (m_status == PaymentResultStatus::Success) {
        json["failureReason"] = nullptr;
    } else {
        json["failureReason"] = stoneFailureReason(m_status);
    }
    return json;
}

CieloPaymentProcessedEvent::CieloPaymentProcessedEvent(std::optional<QString> tefId,
                                                       std::optional<QString> codigoAutorizacao, BandeiraCartao brand,
                                                       PaymentResultStatus status, std::optional<QString> failureReason)
    : m_tefId(std::move(tefId)), m_codigoAutorizacao(std::move(codigoAutorizacao)), m_brand(brand), m_status(status),
      m_failureReason(std::move(failureReason)) {}

CieloPaymentProcessedEvent CieloPaymentProcessedEvent::fromJson(const QString &text, bool success) {
    // The parser gets a view into these bytes, so they need a name that lives through the call.
    const QByteArray utf8 = text.toUtf8();
    const Json json = parseOutsideJson(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (!json.is_object()) {
        throw ValidationDomainError(QStringLiteral("Resposta da Cielo inválida: não é um objeto JSON"));
    }
    if (success) {
        const std::optional<QString> reference = cieloText(json, "reference");
        // Unlike Stone's approval without an order_id, this one is still returned as a success.
        // The event has no identifier, so paymentTefId throws on it.
        if (!reference) LogService::w(kCardResultTag + QStringLiteral("Cielo approved a payment without reference"));
        QString authCode;
        QString brand;
        // Only the first payment is read. When the list is missing, null or empty, the
        // authorization code and brand stay empty texts and the approval stands, and toJson then
        // writes "" for the code, not null.
        const auto payments = json.find("payments");
        if (payments != json.end() && !payments->is_null()) {
            if (!payments->is_array()) refuseCielo(QStringLiteral("payments"));
            if (!payments->empty()) {
                const Json &first = payments->front();
                if (!first.is_object()) refuseCielo(QStringLiteral("payments"));
                authCode = cieloText(first, "authCode").value_or(QString());
                brand = cieloText(first, "brand").value_or(QString());
            }
        }
        return {reference, authCode, BandeiraCartao::fromSdk(brand), PaymentResultStatus::Success, std::nullopt};
    }
    // Stands for an absent or null code. It matches neither 1 nor 4 below, so the status is Unkown
    // and the reason comes from the text, if there is one.
    qint64 code = -1;
    const auto codeIt = json.find("code");
    if (codeIt != json.end() && !codeIt->is_null()) {
        // A code written as text or with a decimal point, such as "1" or 1.0, is refused like one
        // jsonInteger can't give.
        const std::optional<qint64> lido = codeIt->is_number_integer() ? jsonInteger(*codeIt) : std::nullopt;
        if (!lido) refuseCielo(QStringLiteral("code"));
        code = *lido;
    }
    const PaymentResultStatus status = code == 1 ? PaymentResultStatus::Aborted : PaymentResultStatus::Unkown;
    // Read before the code is looked at, so a reason that is not text is refused even with code 4.
    const std::optional<QString> reason = cieloText(json, "reason");
    QString failureReason;
    // Code 4 has its own message, whatever reason came with it. Otherwise the trimmed reason is
    // used: code 2 with " Saldo " gives Unkown and "Saldo", and a reason of blanks only gives
    // "Erro desconhecido".
    if (code == 4) {
        failureReason = QStringLiteral("Erro na autenticação da integração com a Cielo. Entre em contato com o suporte.");
    } else if (reason && !reason->trimmed().isEmpty()) {
        failureReason = reason->trimmed();
    } else {
        failureReason = QStringLiteral("Erro desconhecido");
    }
    // A failure carries no identifier or authorization code, and a "reference" in the error text
    // is not read. The caller has to know by other means which payment failed.
    return {std::nullopt, std::nullopt, BandeiraCartao::fromSdk(QString()), status, failureReason};
}

QString CieloPaymentProcessedEvent::name() const { return QStringLiteral("CieloPaymentProcessedEvent"); }

QString CieloPaymentProcessedEvent::paymentTefId() const {
    if (!m_tefId) throw NotFoundDomainError(QStringLiteral("paymentTefId não existe no evento Cielo"));
    return *m_tefId;
}

// Here the failure reason is the one stored by fromJson, and a missing authorization code is
// written as null.
Json CieloPaymentProcessedEvent::toJson() const {
    Json json = Json::object();
    json["type"] = "CieloPaymentProcessedEvent";
    json["status"] = paymentResultStatusName(m_status);
    json["success"] = m_status == PaymentResultStatus::Success;
    json["paymentTefId"] = optionalText(m_tefId);
    json["codigoAutorizacao"] = optionalText(m_codigoAutorizacao);
    json["failureReason"] = optionalText(m_failureReason);
    return json;
}

} // namespace pdv
