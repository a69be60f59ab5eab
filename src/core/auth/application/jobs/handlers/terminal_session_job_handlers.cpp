/*
 * Runs the two periodic session jobs, check-in and login, on one pattern: see whether the session
 * store holds what the request needs, make a gateway, send, and sort the failure. A
 * ConnectionError leaves call(), while anything else is logged and lets the job end normally. The
 * session and the gateway are fetched anew on each run, and the job entity is not read.
 */
#include "core/auth/application/jobs/handlers/terminal_checkin_job_handler.h"
#include "core/auth/application/jobs/handlers/terminal_login_job_handler.h"

#include "core/auth/domain/ports/authentication_gateway.h"
#include "core/auth/domain/ports/checkin_gateway.h"
#include "core/auth/domain/ports/session_store.h"
#include "core/auth/factories/auth_environment.h"
#include "core/job/domain/entities/job_entity.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

/// Whether a failure is the lost connection that the engine parks the job for.
bool isLostConnection(const std::exception_ptr &failure) {
    // An exception_ptr shows its type only when rethrown. It must not be null here, which both
    // callers ensure by returning first when nothing was caught.
    try {
        std::rethrow_exception(failure);
    } catch (const ConnectionError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// The default gateway factory and session source are only called when a job runs, so building the
// handler does not read authEnvironment().
TerminalCheckinJobHandler::TerminalCheckinJobHandler(GatewayFactory makeGateway, std::optional<Logger> logger,
                                                     SessionSource session)
    : m_makeGateway(makeGateway ? std::move(makeGateway) : GatewayFactory(&pdv::makeCheckinGateway)),
      m_logger(logger ? *logger : LogService::logger()),
      m_session(session ? std::move(session)
                        : SessionSource([]() -> const SessionStore & { return *authEnvironment().session; })) {}

QCoro::Task<> TerminalCheckinJobHandler::call(JobEntity) {
    std::exception_ptr failure;
    // Reading the session and making the gateway are inside the try as well, so their failures are
    // sorted like those of the request.
    try {
        // Before any login and after a logout the back office could only refuse it.
        if (m_session().authToken().isEmpty()) {
            m_logger.log(LogLevel::Warning,
                         QStringLiteral("(TerminalCheckinJobHandler) sem sessão salva; check-in não enviado"));
            co_return;
        }
        const std::shared_ptr<CheckinGateway> gateway = m_makeGateway();
        co_await gateway->checkin();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Rethrowing comes before the log line, so a lost connection leaves no error entry from this
    // handler.
    if (isLostConnection(failure)) std::rethrow_exception(failure);
    m_logger.log(LogLevel::Error, QStringLiteral("(TerminalCheckinJobHandler) check-in falhou"), errorText(failure));
}

TerminalLoginJobHandler::TerminalLoginJobHandler(GatewayFactory makeGateway, SessionSource session,
                                                 std::optional<Logger> logger)
    : m_makeGateway(makeGateway ? std::move(makeGateway) : GatewayFactory(&pdv::makeAuthenticationGateway)),
      m_session(session ? std::move(session)
                        : SessionSource([]() -> SessionStore & { return *authEnvironment().session; })),
      m_logger(logger ? *logger : LogService::logger()) {}

QCoro::Task<> TerminalLoginJobHandler::call(JobEntity) {
    std::exception_ptr failure;
    try {
        const SessionStore &session = m_session();
        // One missing value is enough to skip the login. The run then ends as a normal one, with
        // just a warning.
        if (session.username().isEmpty() || session.password().isEmpty()) {
            m_logger.log(LogLevel::Warning,
                         QStringLiteral("(TerminalLoginJobHandler) sem usuário ou senha salvos; login não enviado"));
            co_return;
        }
        const std::shared_ptr<AuthenticationGateway> gateway = m_makeGateway();
        // Left at its defaults: the username and password read above serve only the check and are
        // not copied into it.
        AuthenticationLoginArgs fromStoredSession;
        co_await gateway->login(std::move(fromStoredSession));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (isLostConnection(failure)) std::rethrow_exception(failure);
    m_logger.log(LogLevel::Error, QStringLiteral("(TerminalLoginJobHandler) login falhou"), errorText(failure));
}

} // namespace pdv
