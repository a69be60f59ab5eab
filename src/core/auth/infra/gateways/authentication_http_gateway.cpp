/*
 * Logs the operator in at the back office and reads the current user's company over HTTP. The
 * calls are layered: safeLogin wraps login, which wraps sendLogin; safeMe, me and sendMe stack the
 * same way. The innermost layer builds the request and reads the answer, the middle one recasts
 * transport and timeout failures as ConnectionError, and the outer one maps what is thrown to an
 * AppFailure inside a result object. A successful login puts the token in the session store, where
 * me expects to find it. Login attempts also go to the attempt log, but no failure of a first
 * login does.
 */
#include "core/auth/infra/gateways/authentication_http_gateway.h"

#include "core/auth/domain/events/login_succeeded_event.h"
#include "core/auth/domain/ports/request_attempts_repository.h"
#include "core/auth/domain/ports/session_store.h"
#include "core/auth/infra/gateways/session_http_answers.h"
#include "shared/async/clock.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/http/http_client.h"

namespace pdv {

namespace {

const QString kAuthTag = QStringLiteral("(AUTH) ");
// Stored in the attempt log for a lost connection; the ConnectionError that login throws carries
// the original error's text instead.
const QString kSemConexao = QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente.");

/// An empty answer is an empty object; anything else must be a JSON object.
Json decodeLoginAnswer(const HttpResponse &response) {
    // With an empty object the later key lookups simply miss, so the status alone decides the
    // outcome.
    if (response.body.isEmpty()) return Json::object();
    Json parsed = parseOutsideJson(std::string_view(response.body.constData(), size_t(response.body.size())));
    // This check runs before the status is looked at: an HTML page sent with status 502 ends as
    // LoginAnswerFormatError, which login treats as unexpected, and not as an ApiError.
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw LoginAnswerFormatError(QStringLiteral("Resposta de login inválida"));
    }
    return parsed;
}

// The answer's own "type" wins when it holds more than blanks; otherwise only a 401 gets a type.
// For example {"type":"  "} with 401 gives "UNAUTHORIZED", and with 500 gives none.
std::optional<QString> extractErrorType(const Json &answer, int status) {
    const auto found = answer.find("type");
    if (found != answer.end()) {
        if (std::optional<QString> text = sessionJsonText(*found)) {
            const QString trimmed = text->trimmed();
            if (!trimmed.isEmpty()) return trimmed;
        }
    }
    if (status == 401) return QStringLiteral("UNAUTHORIZED");
    return std::nullopt;
}

// Keys are tried in the given order, and one that is missing, null or blank is passed over for the
// next. This differs from sessionFriendlyMessage, which stops at the first key that is present and
// not null.
std::optional<QString> firstFilled(const Json &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const auto found = object.find(key);
        if (found == object.end()) continue;
        const std::optional<QString> text = sessionJsonText(*found);
        if (text && !text->trimmed().isEmpty()) return text->trimmed();
    }
    return std::nullopt;
}

// The top level is searched before the nested object, and there a bare "id" counts only when both
// terminal keys are unfilled. So {"id":7,"terminal":{"id":9}} gives "7", while
// {"terminal":{"id":9}} gives "9".
std::optional<QString> extractTerminalId(const Json &answer) {
    if (std::optional<QString> id = firstFilled(answer, {"terminalId", "terminal_id", "id"})) return id;
    const auto terminal = answer.find("terminal");
    if (terminal != answer.end() && terminal->is_object()) {
        return firstFilled(*terminal, {"id", "terminalId", "terminal_id"});
    }
    return std::nullopt;
}

// How login treats a failure: connection is recast as ConnectionError, passThrough leaves
// unrecorded by login and unchanged, other is recorded as unexpected and then rethrown.
enum class LoginFailureKind { connection, passThrough, other };

// Rethrows the stored exception so that the catch clauses can sort it by type. The pointer must
// not be null, since rethrowing a null exception_ptr is undefined; both callers check that first.
LoginFailureKind classifyLoginFailure(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        return LoginFailureKind::connection;
    } catch (const TimeoutError &) {
        // A back office that stops answering leaves the operator exactly where a lost connection does.
        return LoginFailureKind::connection;
    } catch (const ConnectionError &) {
        // Already the type that callers get for a lost connection, so it needs no recasting.
        return LoginFailureKind::passThrough;
    } catch (const ApiError &) {
        return LoginFailureKind::passThrough;
    } catch (...) {
        return LoginFailureKind::other;
    }
}

} // namespace

AuthenticationResult AuthenticationResult::success(AuthenticationLoginResponse response) {
    AuthenticationResult result;
    result.success_ = true;
    result.response = std::move(response);
    return result;
}

AuthenticationResult AuthenticationResult::failure(AppFailure failure) {
    AuthenticationResult result;
    result.appFailure = std::move(failure);
    return result;
}

// The text depends on appFailure alone, so a failure must carry one to avoid reading as a success.
QString AuthenticationResult::message() const {
    return appFailure ? appFailure->message() : QStringLiteral("Login realizado com sucesso");
}

AuthenticationMeResult AuthenticationMeResult::success(AuthenticationMeResponse response) {
    AuthenticationMeResult result;
    result.success_ = true;
    result.response = std::move(response);
    return result;
}

AuthenticationMeResult AuthenticationMeResult::failure(AppFailure failure) {
    AuthenticationMeResult result;
    result.appFailure = std::move(failure);
    return result;
}

// A success has no text to show here, unlike a login's.
QString AuthenticationMeResult::message() const { return appFailure ? appFailure->message() : QString(); }

// The logger is chosen from m_env and not from the parameter, which has been moved from by then.
// This relies on m_env being declared before m_logger in the class. A null attempts repository is
// accepted here and only shows up as a logged error in record.
AuthenticationHttpGateway::AuthenticationHttpGateway(QString baseUrl, AuthEnvironment environment,
                                                     std::shared_ptr<RequestAttemptsRepository> attempts,
                                                     std::unique_ptr<HttpClient> client)
    : m_baseUrl(std::move(baseUrl)), m_env(std::move(environment)), m_attempts(std::move(attempts)),
      m_client(std::move(client)), m_logger(m_env.logger ? *m_env.logger : LogService::logger()) {}

// Defined here because the header only forward-declares HttpClient, and unique_ptr needs the
// complete type to delete it.
AuthenticationHttpGateway::~AuthenticationHttpGateway() = default;

// Fills each login parameter from the arguments first and from the session or the environment only
// where an argument is absent.
QCoro::Task<AuthenticationHttpGateway::ResolvedLoginParams>
AuthenticationHttpGateway::resolveLoginParams(AuthenticationLoginArgs args) {
    ResolvedLoginParams params;
    // An argument that is given wins even when it is an empty string; only an absent one falls
    // back to the session.
    params.username = args.username ? *args.username : m_env.session->username();
    params.password = args.password ? *args.password : m_env.session->password();
    if (args.codigoTerminal) params.codigoTerminal = args.codigoTerminal->trimmed();
    // The code was trimmed above, so a code of blanks counts as no code.
    const bool hasCode = params.codigoTerminal && !params.codigoTerminal->isEmpty();
    // An explicit id is kept even beside a code. Without one, the environment's id is used only
    // when there is no code: "A1" alone leaves terminalId unset, so the request identifies the
    // terminal by code only, while a code of "  " brings the environment's id in.
    if (args.terminalId) {
        params.terminalId = args.terminalId;
    } else if (!hasCode) {
        params.terminalId = m_env.terminalId();
    }

    // The lookups start together (each task runs until its first wait) and are awaited together.
    std::optional<QCoro::Task<QString>> physical;
    std::optional<QCoro::Task<AppInfo>> appInfo;
    std::optional<QCoro::Task<DeviceInfo>> deviceInfo;
    // Only the lookups whose argument is missing are started.
    if (!args.identificadorFisico) physical.emplace(m_env.physicalIdentifier());
    if (!args.versaoApk) appInfo.emplace(m_env.appInfo());
    if (!args.modeloDispositivo) deviceInfo.emplace(m_env.deviceInfo());

    // A filled task slot means the argument was missing; an empty one means it was given, so the
    // else branch may dereference it. The two blocks below follow the same rule.
    if (physical) {
        params.identificadorFisico = co_await std::move(*physical);
    } else {
        params.identificadorFisico = *args.identificadorFisico;
    }
    if (appInfo) {
        const AppInfo info = co_await std::move(*appInfo);
        params.versaoApk = info.versaoApk;
    } else {
        params.versaoApk = *args.versaoApk;
    }
    if (deviceInfo) {
        const DeviceInfo info = co_await std::move(*deviceInfo);
        // Login sends the platform's text as the model; the check-in sends the device's
        // modeloDispositivo.
        params.modeloDispositivo = plataformText(info.platform);
    } else {
        params.modeloDispositivo = *args.modeloDispositivo;
    }
    co_return params;
}

// Makes one login request. A success stores the token, records the attempt and returns the
// terminal's id if the answer has one; a refusal is recorded, unless it is a first login, and
// thrown as ApiError with its status.
QCoro::Task<AuthenticationLoginResponse> AuthenticationHttpGateway::sendLogin(AuthenticationLoginArgs args) {
    // Copied before args is moved into the parameter lookup, because it is needed again after the
    // answer.
    const bool isFirstLogin = args.isFirstLogin;
    const ResolvedLoginParams params = co_await resolveLoginParams(std::move(args));

    Json body = Json::object();
    body["username"] = params.username;
    body["password"] = params.password;
    body["identificadorFisico"] = params.identificadorFisico;
    body["versaoApk"] = params.versaoApk;
    body["modeloDispositivo"] = params.modeloDispositivo;
    body["firstLogin"] = isFirstLogin;
    // The two terminal keys are left out when unset or empty, whereas the fields above are sent
    // even when empty.
    if (params.terminalId && !params.terminalId->isEmpty()) body["terminalId"] = *params.terminalId;
    if (params.codigoTerminal && !params.codigoTerminal->isEmpty()) body["codigoTerminal"] = *params.codigoTerminal;

    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = QUrl(m_baseUrl + QStringLiteral("/auth/login/pdv"));
    request.headers.add(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.body = QByteArray::fromStdString(body.dump());
    const HttpResponse response = co_await m_client->send(std::move(request));

    const Json answer = decodeLoginAnswer(response);
    const int status = response.statusCode;
    if (status == 200 || status == 201) {
        const auto token = answer.find("accessToken");
        std::optional<QString> accessToken;
        if (token != answer.end()) accessToken = sessionJsonText(*token);
        // Checked before the session is touched, so a success status without a token leaves the
        // stored token and login time as they were.
        if (!accessToken || accessToken->isEmpty()) throw ApiError(QStringLiteral("Login respondeu sem accessToken"));
        // A refresh token, when sent, is not kept: the terminal logs in again with its stored credentials.
        AuthenticationLoginResponse result{extractTerminalId(answer)};
        // The session holds the new token before the event below goes out, so a listener that
        // reads the session then finds the new one.
        m_env.session->setAuthToken(*accessToken);
        m_env.session->setLastLogin(m_env.clock->now());
        // A success is recorded for a first login too; only its failures are left out.
        RequestAttemptEntity attempt = RequestAttemptEntity::now(*m_env.clock, QStringLiteral("Login realizado com sucesso"),
                                                  RequestAttemptStatus::success,
                                                  {.errorType = std::nullopt, .failureCategory = std::nullopt, .httpStatusCode = status});
        // record swallows its own errors, so a failing write cannot turn this login into a
        // failure.
        co_await record(std::move(attempt));
        logger().log(LogLevel::Info, kAuthTag + QStringLiteral("login realizado (status %1)").arg(status));
        // A new token for a terminal already in service (the periodic login, a re-login after 401, the
        // session's validation): what holds the old one (the table-sharing socket) takes it up. A first
        // access announces itself once it is complete.
        if (!isFirstLogin) AppEventBus::emit(LoginSucceededEvent{});
        co_return result;
    }

    // The back office's own text comes first, even on 401: {"message":"Conta bloqueada"} shows
    // that text and not the one about user or password.
    QString message;
    if (std::optional<QString> friendly = sessionFriendlyMessage(answer)) {
        message = *friendly;
    } else if (status == 401) {
        message = QStringLiteral("Usuário ou senha inválidos.");
    } else {
        message = QStringLiteral("Não foi possível fazer login. Tente novamente.");
    }
    if (!isFirstLogin) {
        // Only this branch knows the status and the answer's type, so refusals are recorded here
        // and not in login.
        RequestAttemptEntity attempt = RequestAttemptEntity::now(
            *m_env.clock, message, RequestAttemptStatus::failure,
            {.errorType = extractErrorType(answer, status),
             .failureCategory = status == 401 ? QStringLiteral("unauthorized") : QStringLiteral("api"),
             .httpStatusCode = status});
        co_await record(std::move(attempt));
    }
    // login classes this ApiError as passThrough and rethrows it without a second record.
    throw ApiError(message, status);
}

// Runs sendLogin, records the failures that never got a usable answer, and gives connection
// trouble one exception type.
QCoro::Task<AuthenticationLoginResponse> AuthenticationHttpGateway::login(AuthenticationLoginArgs args) {
    const bool isFirstLogin = args.isFirstLogin;
    std::optional<AuthenticationLoginResponse> response;
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and recording the attempt needs it.
    std::exception_ptr failure;
    try {
        response = co_await sendLogin(std::move(args));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        const AuthenticationLoginResponse result = *response;
        co_return result;
    }

    const LoginFailureKind kind = classifyLoginFailure(failure);
    // Must come before the recording below, or a refusal already recorded by sendLogin would be
    // logged twice.
    if (kind == LoginFailureKind::passThrough) std::rethrow_exception(failure);
    if (kind == LoginFailureKind::connection) {
        if (!isFirstLogin) {
            RequestAttemptEntity attempt = RequestAttemptEntity::now(*m_env.clock, kSemConexao, RequestAttemptStatus::failure,
                                                      {.errorType = std::nullopt, .failureCategory = QStringLiteral("connection"), .httpStatusCode = std::nullopt});
            co_await record(std::move(attempt));
        }
        // TransportError and TimeoutError both leave as ConnectionError, so callers need to handle
        // only one type.
        throw ConnectionError(errorText(failure));
    }
    // What remains, such as a malformed answer, is recorded with its own text and rethrown below
    // with its type unchanged.
    if (!isFirstLogin) {
        RequestAttemptEntity attempt = RequestAttemptEntity::now(*m_env.clock, errorText(failure), RequestAttemptStatus::failure,
                                                  {.errorType = std::nullopt, .failureCategory = QStringLiteral("unexpected"), .httpStatusCode = std::nullopt});
        co_await record(std::move(attempt));
    }
    std::rethrow_exception(failure);
}

// For callers that want a result and not an exception: whatever login throws is mapped to an
// AppFailure. The attempt log has been dealt with by then, so only the application log is written
// here.
QCoro::Task<AuthenticationResult> AuthenticationHttpGateway::safeLogin(AuthenticationLoginArgs args) {
    std::exception_ptr failure;
    try {
        const AuthenticationLoginResponse response = co_await login(std::move(args));
        co_return AuthenticationResult::success(response);
    } catch (...) {
        failure = std::current_exception();
    }
    const AppFailure mapped = AppFailureMapper::fromException(failure);
    // Logs both the mapped message, which the caller also gets, and the raw error text, which the
    // result's message may not show.
    logger().log(LogLevel::Error, QStringLiteral("(POST failed) safeLogin error: ") + mapped.message(),
                 errorText(failure));
    co_return AuthenticationResult::failure(mapped);
}

// Asks for the current user with the session's token and returns the company id, or throws
// ApiError.
QCoro::Task<AuthenticationMeResponse> AuthenticationHttpGateway::sendMe() {
    const QString token = m_env.session->authToken();
    // With no token the request is not sent; the caller gets the same 401 ApiError that a refusal
    // by the server would give.
    if (token.isEmpty()) throw ApiError(QStringLiteral("Auth token is required"), 401);

    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = QUrl(m_baseUrl + QStringLiteral("/auth/me"));
    request.headers.add(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
    const HttpResponse response = co_await m_client->send(std::move(request));

    const Json answer = decodeLoginAnswer(response);
    if (response.statusCode == 200) {
        const auto found = answer.find("empresaId");
        std::optional<QString> empresaId;
        if (found != answer.end()) empresaId = sessionJsonText(*found);
        // The id may come as a number, since sessionJsonText writes 42 out as "42"; a missing,
        // null or empty one makes even a 200 a failure.
        if (!empresaId || empresaId->isEmpty()) throw ApiError(QStringLiteral("Me respondeu sem empresaId"));
        logger().log(LogLevel::Info, kAuthTag + QStringLiteral("dados do usuário carregados"));
        AuthenticationMeResponse result{*empresaId};
        co_return result;
    }
    const std::optional<QString> friendly = sessionFriendlyMessage(answer);
    throw ApiError(friendly ? *friendly : QStringLiteral("Não foi possível carregar os dados do usuário."),
                   response.statusCode);
}

// Layered like login but without the attempt log: connection trouble becomes ConnectionError, and
// the other two kinds are rethrown alike.
QCoro::Task<AuthenticationMeResponse> AuthenticationHttpGateway::me() {
    std::optional<AuthenticationMeResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await sendMe();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        const AuthenticationMeResponse result = *response;
        co_return result;
    }
    if (classifyLoginFailure(failure) == LoginFailureKind::connection) throw ConnectionError(errorText(failure));
    std::rethrow_exception(failure);
}

// The counterpart of safeLogin: a failure of me is logged and returned as a result.
QCoro::Task<AuthenticationMeResult> AuthenticationHttpGateway::safeMe() {
    std::exception_ptr failure;
    try {
        const AuthenticationMeResponse response = co_await me();
        co_return AuthenticationMeResult::success(response);
    } catch (...) {
        failure = std::current_exception();
    }
    const AppFailure mapped = AppFailureMapper::fromException(failure);
    logger().log(LogLevel::Error, QStringLiteral("(GET failed) safeMe error: ") + mapped.message(), errorText(failure));
    co_return AuthenticationMeResult::failure(mapped);
}

QCoro::Task<> AuthenticationHttpGateway::record(RequestAttemptEntity attempt) {
    std::exception_ptr failure;
    try {
        // Thrown inside the try on purpose of sharing one path: a missing repository is logged
        // like a failed write, and the login goes on.
        if (!m_attempts) throw StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
        co_await m_attempts->create(std::move(attempt));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logger().log(LogLevel::Error, kAuthTag + QStringLiteral("falha ao registrar a tentativa de login"),
                     errorText(failure));
    }
}

} // namespace pdv
