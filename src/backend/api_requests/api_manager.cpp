/*
 * Turns the description of a call into an HTTP request, sends it through the owned client and
 * decodes the answer as JSON. ApiManager::call drives this: makeApiHttpRequest builds the address,
 * headers and body, the client sends, and decodeResponse reads the result. A request that cannot
 * be built or gets no answer ends as status −1 instead of an exception. Parameters stay a JSON
 * object throughout, because the query, form and multipart writers walk them by key.
 */
#include "backend/api_requests/api_manager.h"

#include "backend/schema/util/param_serialization.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "shared/http/response_text.h"
#include "shared/log/log_service.h"

#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QUrl>

namespace pdv {

QByteArray apiCallTypeName(ApiCallType type) {
    switch (type) {
    case ApiCallType::Get: return QByteArrayLiteral("GET");
    case ApiCallType::Post: return QByteArrayLiteral("POST");
    case ApiCallType::Delete: return QByteArrayLiteral("DELETE");
    case ApiCallType::Put: return QByteArrayLiteral("PUT");
    case ApiCallType::Patch: return QByteArrayLiteral("PATCH");
    }
    return QByteArrayLiteral("GET");
}

// ---- ApiCallOptions ----

ApiCallOptions::ApiCallOptions() : m_params(std::make_unique<Json>(Json::object())) {}

ApiCallOptions::ApiCallOptions(QString callName_, ApiCallType callType_, QString apiUrl_, HttpHeaders headers_,
                               std::optional<BodyType> bodyType_, std::optional<QString> body_)
    : callName(std::move(callName_)), callType(callType_), apiUrl(std::move(apiUrl_)), headers(std::move(headers_)),
      bodyType(bodyType_), body(std::move(body_)), m_params(std::make_unique<Json>(Json::object())) {}

// Deleting m_params needs Json as a complete type, which it is at this point.
ApiCallOptions::~ApiCallOptions() = default;

// The parameters are copied into a Json of their own, so a change to one description does not show
// in the other. Dereferencing other.m_params relies on the pointer being set even in a moved-from
// object.
ApiCallOptions::ApiCallOptions(const ApiCallOptions &other)
    : callName(other.callName), callType(other.callType), apiUrl(other.apiUrl), headers(other.headers),
      bodyType(other.bodyType), body(other.body), files(other.files), isResend(other.isResend),
      reauthEpoch(other.reauthEpoch), m_params(std::make_unique<Json>(*other.m_params)) {}

// The full copy is made before this object is touched: if copying throws, the old contents stay
// whole.
ApiCallOptions &ApiCallOptions::operator=(const ApiCallOptions &other) {
    if (this != &other) {
        ApiCallOptions copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// A moved-from description keeps an empty parameter object, so that params() stays valid.
ApiCallOptions::ApiCallOptions(ApiCallOptions &&other) noexcept
    : callName(std::move(other.callName)), callType(other.callType), apiUrl(std::move(other.apiUrl)),
      headers(std::move(other.headers)), bodyType(other.bodyType), body(std::move(other.body)),
      files(std::move(other.files)), isResend(other.isResend), reauthEpoch(other.reauthEpoch),
      m_params(std::make_unique<Json>(std::move(*other.m_params))) {
    *other.m_params = Json::object();
}

// Moves into the Json this object already owns, so both sides keep a valid pointer. Without the
// self check, the last step would empty the parameters of an object assigned to itself.
ApiCallOptions &ApiCallOptions::operator=(ApiCallOptions &&other) noexcept {
    if (this != &other) {
        callName = std::move(other.callName);
        callType = other.callType;
        apiUrl = std::move(other.apiUrl);
        headers = std::move(other.headers);
        bodyType = other.bodyType;
        body = std::move(other.body);
        files = std::move(other.files);
        isResend = other.isResend;
        reauthEpoch = other.reauthEpoch;
        *m_params = std::move(*other.m_params);
        *other.m_params = Json::object();
    }
    return *this;
}

// An array, a text or null is replaced by {}, since the request builders need keys.
void ApiCallOptions::setParams(const Json &params) {
    *m_params = params.is_object() ? params : Json::object();
}

// The parameters are kept beside the new body, but for the Json and Text types the body is what
// goes out.
ApiCallOptions ApiCallOptions::copyWith(QString newBody) const {
    ApiCallOptions copy = clone();
    copy.body = std::move(newBody);
    return copy;
}

// reauthEpoch takes no part: two descriptions that differ only there are equal.
bool operator==(const ApiCallOptions &a, const ApiCallOptions &b) {
    return a.callName == b.callName && a.callType == b.callType && a.apiUrl == b.apiUrl && a.headers == b.headers &&
           a.bodyType == b.bodyType && a.body == b.body && a.files == b.files && a.isResend == b.isResend &&
           *a.m_params == *b.m_params;
}

// ---- ApiCallResponse ----

ApiCallResponse::ApiCallResponse(int statusCode) : m_statusCode(statusCode) {}

// Copies of the response share this one parsed body, which is const for that reason. The
// constructor with the status alone leaves it unset, which differs from a body holding JSON null.
ApiCallResponse::ApiCallResponse(int statusCode, const Json &jsonBody)
    : m_statusCode(statusCode), m_jsonBody(std::make_shared<const Json>(jsonBody)) {}

// ---- building the request ----

namespace {

// The text of a parameter value: a text as it is, a whole number without a fraction, a real always
// with one ("10.0"), anything else as its JSON text.
QString valueText(const Json &value) {
    // Texts are taken out first because dump() would put them in quotes: Ana would go out as
    // "Ana". Lists, booleans and null do take the dump, as [1,2], true and null.
    if (value.is_string()) return value.get<QString>();
    if (value.is_number_float()) return doubleToText(value.get<double>());
    return QString::fromStdString(value.dump());
}

// URI component encoding: everything but letters, digits and -_.!~*'() is percent-encoded (UTF-8).
QByteArray encodeComponent(const QString &text) {
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()"));
}

// Form encoding of a key or value: like a URI component, with a blank as "+".
QByteArray encodeFormComponent(const QString &text) {
    // The blank is spared from encoding and then swapped, while a real plus has already become
    // %2B, so the two stay distinct: "a b+c" gives "a+b%2Bc".
    QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral(" "));
    encoded.replace(' ', '+');
    return encoded;
}

// The encoder decides the dialect: {"q": "a b"} gives q=a%20b with encodeComponent and q=a+b with
// encodeFormComponent. An empty object gives no bytes.
QByteArray queryText(const Json &params, QByteArray (*encode)(const QString &)) {
    QByteArray query;
    for (const auto &[key, value] : params.items()) {
        if (!query.isEmpty()) query += '&';
        query += encode(QString::fromStdString(key)) + '=' + encode(valueText(value));
    }
    return query;
}

// A quoted name or file name in a part header: line breaks and double quotes percent-encoded.
QByteArray partName(const QString &text) {
    // The pair must be replaced before the single characters, or "\r\n" would come out as
    // %0D%0D%0A. Left raw, a quote would end the name early and a line break would end the header
    // line.
    QByteArray bytes = text.toUtf8();
    bytes.replace("\r\n", "%0D%0A").replace('\r', "%0D").replace('\n', "%0D%0A").replace('"', "%22");
    return bytes;
}

// The cast matters where char is signed: the bytes of "é" would be negative there and pass as
// plain. An empty text counts as plain.
bool isPlainAscii(const QByteArray &bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7e) return false;
    }
    return true;
}

// Goes by the extension of the name alone and does not open a file, as the content exists only in
// memory.
QByteArray mediaTypeOf(const QString &fileName) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QString name = type.isValid() ? type.name() : QString();
    // Only a full type/subtype is used; anything else goes as bytes of no declared kind.
    if (name.count(QLatin1Char('/')) != 1 || name.startsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('/'))) {
        return QByteArrayLiteral("application/octet-stream");
    }
    return name.toUtf8();
}

QByteArray newBoundary() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray boundary = QByteArrayLiteral("pdv-http-boundary-");
    for (int i = 0; i < 40; ++i) {
        // sizeof counts the closing zero byte, so one is taken off: 62 characters, indexes 0 to
        // 61. With the 18 of the prefix the boundary has 58, under the 70 that multipart allows.
        boundary += alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))];
    }
    return boundary;
}

// Writes one part for each parameter, then one for each file, and the closing boundary with its
// two extra dashes. In each part the empty line separates headers from content, and the line break
// after the content belongs to the next boundary. With no parameters and no files only the closing
// line remains.
QByteArray multipartBody(const ApiCallOptions &options, const QByteArray &boundary) {
    QByteArray body;
    for (const auto &[key, value] : options.params().items()) {
        const QByteArray text = valueText(value).toUtf8();
        body += "--" + boundary + "\r\n";
        body += "content-disposition: form-data; name=\"" + partName(QString::fromStdString(key)) + "\"\r\n";
        // Only a text with bytes beyond plain ASCII declares its charset, so that the receiver
        // reads it as UTF-8.
        if (!isPlainAscii(text)) body += "content-type: text/plain; charset=utf-8\r\ncontent-transfer-encoding: binary\r\n";
        body += "\r\n" + text + "\r\n";
    }
    for (const auto &[key, file] : options.files) {
        const QString fileName = file.name.value_or(QString());
        body += "--" + boundary + "\r\n";
        body += "content-type: " + mediaTypeOf(fileName) + "\r\n";
        body += "content-disposition: form-data; name=\"" + partName(key) + "\"; filename=\"" + partName(fileName) +
                "\"\r\n\r\n";
        // A file without bytes still sends its part, with empty content.
        if (file.bytes) body += *file.bytes;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

// A content type already among the headers wins over the default for the body type.
void setContentTypeUnlessPresent(HttpHeaders &headers, QByteArray type) {
    if (!headers.contains("content-type")) headers.add(QByteArrayLiteral("Content-Type"), std::move(type));
}

} // namespace

// Throws ProtocolError for an address it cannot use, which call() turns into −1. The options are
// left unchanged, as the headers are copied into the request.
HttpRequest makeApiHttpRequest(const ApiCallOptions &options) {
    QString urlText = options.apiUrl;
    if (!urlText.startsWith(QLatin1String("http"))) urlText.prepend(QStringLiteral("https://"));

    HttpRequest request;
    request.method = apiCallTypeName(options.callType);
    request.headers = options.headers;

    // GET and DELETE carry their parameters in the address and leave without a body, whatever
    // bodyType says.
    const bool urlRequest = options.callType == ApiCallType::Get || options.callType == ApiCallType::Delete;
    if (urlRequest && !options.params().empty()) {
        const QUrl current(urlText);
        const bool hasQuery = current.hasQuery() && !current.query().isEmpty();
        urlText += QLatin1Char(hasQuery ? '&' : '?') + QString::fromLatin1(queryText(options.params(), &encodeComponent));
    }
    // Strict mode refuses a malformed address where the default mode would try to repair it. The
    // host is checked apart because an address can be valid without one.
    request.url = QUrl(urlText, QUrl::StrictMode);
    if (!request.url.isValid() || request.url.host().isEmpty()) {
        throw ProtocolError(QStringLiteral("Endereço inválido na chamada ") + options.callName);
    }
    // Without a body type nothing is attached, even if a body text or parameters are set.
    if (urlRequest || !options.bodyType) return request;

    switch (*options.bodyType) {
    case BodyType::Json:
    case BodyType::Text: {
        // A body that is set wins over the parameters, even an empty one; without it the
        // parameters go out as JSON text, "{}" when there are none.
        request.body = options.body ? options.body->toUtf8() : QByteArray::fromStdString(options.params().dump());
        setContentTypeUnlessPresent(request.headers, *options.bodyType == BodyType::Json
                                                         ? QByteArrayLiteral("application/json")
                                                         : QByteArrayLiteral("text/plain"));
        break;
    }
    case BodyType::XWwwFormUrlEncoded:
        // Built from the parameters alone; options.body is not read here, nor for multipart.
        request.body = queryText(options.params(), &encodeFormComponent);
        setContentTypeUnlessPresent(request.headers, QByteArrayLiteral("application/x-www-form-urlencoded"));
        break;
    case BodyType::Multipart: {
        // The parts can only be read with their boundary, so this content type replaces any other.
        const QByteArray boundary = newBoundary();
        request.body = multipartBody(options, boundary);
        request.headers.set(QByteArrayLiteral("Content-Type"), "multipart/form-data; boundary=" + boundary);
        break;
    }
    }
    return request;
}

// ---- ApiManager ----

namespace {

// The body decoded as JSON, read as text by the charset the answer declares (UTF-8 when it declares none).
ApiCallResponse decodeResponse(const HttpResponse &response) {
    // The status survives each failure to read the body: text that cannot be decoded, or that is
    // not JSON, such as an HTML error page, gives a response with the code and no JSON.
    const std::optional<QString> text = responseText(response);
    if (!text) return ApiCallResponse(response.statusCode);
    Json body = parseOutsideJson(text->toStdString());
    if (body.is_discarded()) return ApiCallResponse(response.statusCode);
    return ApiCallResponse(response.statusCode, std::move(body));
}

} // namespace

ApiManager::ApiManager(std::unique_ptr<HttpClient> client) : m_client(std::move(client)) {}

ApiManager::~ApiManager() = default;

ApiManager &ApiManager::instance() {
    // Never destroyed: its client's timers must not outlive the event loop at exit.
    static ApiManager *const manager = new ApiManager(makeDefaultHttpClient());
    return *manager;
}

QCoro::Task<ApiCallResponse> ApiManager::makeApiCall(const QString &apiUrl, const QString &callName,
                                                     ApiCallType callType, const HttpHeaders &headers,
                                                     const Json &params, std::optional<QString> body,
                                                     std::optional<BodyType> bodyType) {
    // The references are copied into the options before the task is returned, so the caller's
    // arguments need not live until it is awaited.
    ApiCallOptions options(callName, callType, apiUrl, headers, bodyType, std::move(body));
    options.setParams(params);
    return call(std::move(options));
}

// Building and sending fail separately, and the log tells them apart: "não enviada" means nothing
// left, "sem resposta" that the client threw. Both give −1.
QCoro::Task<ApiCallResponse> ApiManager::call(ApiCallOptions options) {
    const QString tag = QStringLiteral("(API): ") + options.callName;
    HttpRequest request;
    bool failed = false;
    QString failure;
    try {
        request = makeApiHttpRequest(options);
    } catch (const std::exception &e) {
        failed = true;
        failure = errorText(e);
    }
    if (failed) {
        LogService::w(tag + QStringLiteral(" não enviada: ") + failure);
        co_return ApiCallResponse(-1);
    }

    HttpResponse answer;
    try {
        QCoro::Task<HttpResponse> sending = m_client->send(std::move(request));
        // The wait lies inside the try because a failure of the client's task is rethrown here,
        // when its result is taken.
        answer = co_await std::move(sending);
    } catch (const std::exception &e) {
        failed = true;
        failure = errorText(e);
    } catch (...) {
        failed = true;
        failure = QStringLiteral("falha desconhecida");
    }
    if (failed) {
        LogService::w(tag + QStringLiteral(" sem resposta: ") + failure);
        co_return ApiCallResponse(-1);
    }
    // A 404 or 500 handed back by the client is an answer like a 200: it is decoded and keeps its
    // code.
    LogService::d(tag + QStringLiteral(" → ") + QString::number(answer.statusCode));
    const ApiCallResponse decoded = decodeResponse(answer);
    co_return decoded;
}

} // namespace pdv
