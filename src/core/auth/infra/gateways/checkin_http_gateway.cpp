/*
 * Reports the terminal's device and app version to the back office and notes the time of the last
 * accepted check-in. sendCheckin makes the request, checkin recasts transport and timeout failures
 * as ConnectionError, and safeCheckin turns any exception into a logged CheckinResult. The bearer
 * token comes from the session store, so a login has to have filled it before.
 */
#include "core/auth/infra/gateways/checkin_http_gateway.h"

#include "core/auth/domain/ports/session_store.h"
#include "core/auth/infra/gateways/session_http_answers.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/http/http_client.h"

namespace pdv {

CheckinResult CheckinResult::success() {
    CheckinResult result;
    result.success_ = true;
    return result;
}

CheckinResult CheckinResult::failure(AppFailure failure) {
    CheckinResult result;
    result.appFailure = std::move(failure);
    return result;
}

QString CheckinResult::message() const {
    return appFailure ? appFailure->message() : QStringLiteral("Check-in realizado com sucesso");
}

// The logger reads m_env, not the moved-from parameter, so m_env must stay declared before
// m_logger.
CheckinHttpGateway::CheckinHttpGateway(QString baseUrl, AuthEnvironment environment, std::unique_ptr<HttpClient> client)
    : m_baseUrl(std::move(baseUrl)), m_env(std::move(environment)), m_client(std::move(client)),
      m_logger(m_env.logger ? *m_env.logger : LogService::logger()) {}

// Defined where HttpClient is a complete type, as the unique_ptr needs to delete it.
CheckinHttpGateway::~CheckinHttpGateway() = default;

QCoro::Task<> CheckinHttpGateway::sendCheckin() {
    // Both lookups are created before either is awaited, so the second does not wait for the first
    // to finish.
    auto deviceTask = m_env.deviceInfo();
    auto appTask = m_env.appInfo();
    const DeviceInfo device = co_await std::move(deviceTask);
    const AppInfo app = co_await std::move(appTask);

    bool numeric = false;
    const qint64 buildNumber = app.buildNumber.trimmed().toLongLong(&numeric);
    Json body = Json::object();
    body["modeloDispositivo"] = device.modeloDispositivo;
    body["versaoApk"] = app.versaoApk;
    // The build number is sent as a number, with 0 for text that is not a whole number: " 412 "
    // gives 412, while "1.2" or an empty text gives 0.
    body["buildNumber"] = numeric ? buildNumber : 0;

    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = QUrl(m_baseUrl + QStringLiteral("/operacao-pdv/terminais/checkin"));
    request.headers.add(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.headers.add(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + m_env.session->authToken().toUtf8());
    request.body = QByteArray::fromStdString(body.dump());
    const HttpResponse response = co_await m_client->send(std::move(request));

    if (response.statusCode == 200 || response.statusCode == 201) {
        // Set only on an accepted check-in; a failure leaves the earlier time in place.
        m_env.session->setLastCheckin(m_env.clock->now());
        m_logger.log(LogLevel::Info, QStringLiteral("(CHECKIN) check-in realizado (status %1)").arg(response.statusCode));
        co_return;
    }
    // The raw body is used, so an answer that is no JSON falls back to the fixed text and still
    // keeps its status in the ApiError.
    const std::optional<QString> friendly = sessionFriendlyMessage(response.body);
    throw ApiError(friendly ? *friendly : QStringLiteral("Não foi possível validar o terminal com o servidor."),
                   response.statusCode);
}

QCoro::Task<> CheckinHttpGateway::checkin() {
    std::exception_ptr failure;
    try {
        co_await sendCheckin();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Only these two types are recast; anything else, such as the ApiError of a refusal, leaves
    // this try unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &error) {
        throw ConnectionError(errorText(error));
    } catch (const TimeoutError &error) {
        // A back office that stops answering leaves the terminal exactly where a lost connection does.
        throw ConnectionError(errorText(error));
    }
}

// Callers get a result in place of an exception; the raw error text goes to the log beside the
// mapped message.
QCoro::Task<CheckinResult> CheckinHttpGateway::safeCheckin() {
    std::exception_ptr failure;
    try {
        co_await checkin();
        co_return CheckinResult::success();
    } catch (...) {
        failure = std::current_exception();
    }
    const AppFailure mapped = AppFailureMapper::fromException(failure);
    m_logger.log(LogLevel::Error, QStringLiteral("(POST failed) safeCheckin error: ") + mapped.message(),
                 errorText(failure));
    co_return CheckinResult::failure(mapped);
}

} // namespace pdv
