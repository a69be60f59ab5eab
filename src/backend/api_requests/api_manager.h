#pragma once

#include "backend/schema/util/route_values.h"
#include "shared/helpers/json_fwd.h"
#include "shared/http/http_client.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// The HTTP method of a back office call. (Upper-case enumerators would meet the DELETE and TEXT
/// macros of the Windows headers.)
enum class ApiCallType { Get, Post, Delete, Put, Patch };
/// "GET", "POST", "DELETE", "PUT" or "PATCH".
[[nodiscard]] QByteArray apiCallTypeName(ApiCallType type);

/// How the body of a POST, PUT or PATCH call is encoded.
enum class BodyType { Json, Text, XWwwFormUrlEncoded, Multipart };

/// The description of one back office call, as the interceptors see and change it before it is sent.
class ApiCallOptions {
public:
    ApiCallOptions();
    ApiCallOptions(QString callName, ApiCallType callType, QString apiUrl, HttpHeaders headers = {},
                   std::optional<BodyType> bodyType = std::nullopt, std::optional<QString> body = std::nullopt);
    ~ApiCallOptions();
    ApiCallOptions(const ApiCallOptions &other);
    ApiCallOptions &operator=(const ApiCallOptions &other);
    ApiCallOptions(ApiCallOptions &&other) noexcept;
    ApiCallOptions &operator=(ApiCallOptions &&other) noexcept;

    /// The display name, for the log ("Get Colors").
    QString callName;
    ApiCallType callType = ApiCallType::Get;
    QString apiUrl;
    HttpHeaders headers;
    std::optional<BodyType> bodyType;
    /// The body as the call prepared it; without one, a JSON or text body is the parameters' JSON text.
    std::optional<QString> body;
    /// The file parts of a multipart call (a file chosen on the screen), by field name, in their order.
    std::vector<std::pair<QString, FFUploadedFile>> files;
    /// Set on the one resend that follows a renewed session, so that the retry state belongs to the call.
    bool isResend = false;
    /// How many re-logins had ended when the call left (set by the re-login step), so that a 401 to it
    /// takes the outcome of one that ended since rather than starting another.
    std::optional<quint64> reauthEpoch;

    /// Query parameters (GET, DELETE) or form fields: a JSON object, empty by default.
    [[nodiscard]] const Json &params() const { return *m_params; }
    [[nodiscard]] Json &params() { return *m_params; }
    /// Replaces the parameters; anything but an object leaves them empty.
    void setParams(const Json &params);

    /// A deep copy.
    [[nodiscard]] ApiCallOptions clone() const { return *this; }
    /// A copy with another body.
    [[nodiscard]] ApiCallOptions copyWith(QString newBody) const;

    friend bool operator==(const ApiCallOptions &a, const ApiCallOptions &b);

private:
    std::unique_ptr<Json> m_params;
};

/// The answer of a call: its status (−1 when no answer came) and its body decoded as JSON, if it was JSON.
class ApiCallResponse {
public:
    explicit ApiCallResponse(int statusCode = -1);
    ApiCallResponse(int statusCode, const Json &jsonBody);

    [[nodiscard]] int statusCode() const noexcept { return m_statusCode; }
    /// 200 to 299.
    [[nodiscard]] bool succeeded() const noexcept { return m_statusCode >= 200 && m_statusCode <= 299; }
    /// The decoded body, or nullptr when the answer had none that decodes.
    [[nodiscard]] const Json *jsonBody() const noexcept { return m_jsonBody.get(); }

private:
    int m_statusCode;
    std::shared_ptr<const Json> m_jsonBody;
};

/// Turns call options into the HTTP request that goes out: scheme, query, body and content type.
/// Throws when the URL can't be read.
[[nodiscard]] HttpRequest makeApiHttpRequest(const ApiCallOptions &options);

/// The one request maker of the registry calls: sends a call once and never throws to its caller.
class ApiManager {
public:
    /// client: the transport, whose transfer time-out ends a stalled call.
    explicit ApiManager(std::unique_ptr<HttpClient> client);
    ~ApiManager();
    ApiManager(const ApiManager &) = delete;
    ApiManager &operator=(const ApiManager &) = delete;

    /// The process-wide instance over the platform's HTTP client, made on first use.
    [[nodiscard]] static ApiManager &instance();

    [[nodiscard]] QCoro::Task<ApiCallResponse> makeApiCall(const QString &apiUrl, const QString &callName,
                                                           ApiCallType callType, const HttpHeaders &headers,
                                                           const Json &params,
                                                           std::optional<QString> body = std::nullopt,
                                                           std::optional<BodyType> bodyType = std::nullopt);
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(ApiCallOptions options);

private:
    std::unique_ptr<HttpClient> m_client;
};

} // namespace pdv
