/*
 * Takes a terminal through the steps of a usable session in a fixed order: token, local state,
 * login, sync connection, the state again if it was missing, and check-in. The first failing step
 * ends the run with a result that names it, except that a missing local state is carried forward
 * in contextAwaitsSync until the sync has connected. That flag also changes how login and sync
 * failures are reported. execute() wraps runSteps() and turns an exception that escapes it into an
 * unexpected result.
 */
#include "core/auth/application/use_cases/ensure_valid_session_use_case.h"

#include "core/auth/domain/ports/authentication_gateway.h"
#include "core/auth/domain/ports/checkin_gateway.h"
#include "core/auth/domain/ports/session_store.h"
#include "core/auth/factories/auth_environment.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {
const QString kSessionTag = QStringLiteral("(SESSION) ");

// No answer, or one from a back office that is not up yet: a later attempt may go through.
bool backOfficeOutOfReach(const AuthenticationResult &login) {
    // Without an appFailure there is no sign of an unreachable back office, so the login counts as
    // answered.
    if (!login.appFailure) return false;
    switch (login.appFailure->kind()) {
    case AppFailure::Kind::Connection:
    case AppFailure::Kind::Timeout: return true;
    // A missing status code becomes 0 and counts as an answer; 503 counts as out of reach, 404
    // does not.
    case AppFailure::Kind::Server: return login.appFailure->statusCode().value_or(0) >= 500;
    case AppFailure::Kind::Unexpected:
    case AppFailure::Kind::Unauthorized: return false;
    }
    // Reached only with a value outside the enum. Having no default case lets compilers warn when
    // a new kind is not handled.
    return false;
}
} // namespace

QString toString(EnsureValidSessionFailureStep step) {
    QString name;
    switch (step) {
    case EnsureValidSessionFailureStep::missingToken: name = QStringLiteral("missingToken"); break;
    case EnsureValidSessionFailureStep::loadAppState: name = QStringLiteral("loadAppState"); break;
    case EnsureValidSessionFailureStep::login: name = QStringLiteral("login"); break;
    case EnsureValidSessionFailureStep::powersync: name = QStringLiteral("powersync"); break;
    case EnsureValidSessionFailureStep::checkin: name = QStringLiteral("checkin"); break;
    case EnsureValidSessionFailureStep::unexpected: name = QStringLiteral("unexpected"); break;
    }
    return QStringLiteral("EnsureValidSessionFailureStep.") + name;
}

// The braces fill the fields in declaration order, here and in error(), so reordering the struct
// means changing both. awaitsBackOffice is left at false and set afterwards by runSteps() where it
// applies.
EnsureValidSessionResult EnsureValidSessionResult::ok() {
    return EnsureValidSessionResult{true, QStringLiteral("Sessao validada com sucesso"), false, std::nullopt};
}

EnsureValidSessionResult EnsureValidSessionResult::error(EnsureValidSessionFailureStep step, QString message,
                                                         bool shouldNavigateToOnboarding) {
    return EnsureValidSessionResult{false, std::move(message), shouldNavigateToOnboarding, step};
}

EnsureValidSessionUseCase::EnsureValidSessionUseCase(SessionStore &session, const Clock &clock,
                                                     Collaborators collaborators, std::optional<Logger> logger)
    : m_session(session), m_clock(clock), m_with(std::move(collaborators)),
      m_logger(logger ? *logger : LogService::logger()) {
    // Only the gateway factories have a fallback. connectPowersync and loadTovraAppState must be
    // supplied: calling an empty std::function throws, which runSteps() would report as a failure
    // of that step.
    if (!m_with.makeAuthenticationGateway) m_with.makeAuthenticationGateway = &pdv::makeAuthenticationGateway;
    if (!m_with.makeCheckinGateway) m_with.makeCheckinGateway = &pdv::makeCheckinGateway;
}

QCoro::Task<EnsureValidSessionResult> EnsureValidSessionUseCase::execute() {
    std::exception_ptr failure;
    try {
        const EnsureValidSessionResult result = co_await runSteps();
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    m_logger.log(LogLevel::Error, kSessionTag + QStringLiteral("falha inesperada ao validar a sessão"),
                 errorText(failure));
    co_return EnsureValidSessionResult::error(EnsureValidSessionFailureStep::unexpected, errorText(failure));
}

QCoro::Task<EnsureValidSessionResult> EnsureValidSessionUseCase::runSteps() {
    // This is the only failure that asks for onboarding; the others leave
    // shouldNavigateToOnboarding false.
    if (m_session.authToken().isEmpty()) {
        co_return EnsureValidSessionResult::error(EnsureValidSessionFailureStep::missingToken,
                                                  QStringLiteral("Token vazio, redirecionando para pagina de login"),
                                                  true);
    }

    // A local copy without the terminal's rows (its data folder lost while the credential store kept the
    // session) can only be filled by the sync connection below: failing here would ask for retries that
    // never connect it. Loading waits for the sync instead.
    bool contextAwaitsSync = false;
    std::exception_ptr loadFailure;
    // NotFoundDomainError sets the flag and lets the run go on. Any other exception leaves it
    // false, which the checks below turn into a loadAppState failure.
    try {
        co_await m_with.loadTovraAppState();
    } catch (const NotFoundDomainError &) {
        contextAwaitsSync = true;
        loadFailure = std::current_exception();
    } catch (...) {
        loadFailure = std::current_exception();
    }
    if (contextAwaitsSync) {
        m_logger.log(LogLevel::Warning,
                     kSessionTag + QStringLiteral("estado do terminal ausente na cópia local, aguardando a sincronização"),
                     errorText(loadFailure));
    } else if (loadFailure) {
        m_logger.log(LogLevel::Error, kSessionTag + QStringLiteral("falha ao carregar o estado do terminal"),
                     errorText(loadFailure));
        co_return EnsureValidSessionResult::error(EnsureValidSessionFailureStep::loadAppState, errorText(loadFailure));
    }

    // The gateway is made only when the policy asks for a login; otherwise the run goes straight
    // to the sync, even with the local state missing.
    if (m_loginPolicy.isLoginNecessary(m_session.lastLogin(), m_clock.now())) {
        const std::shared_ptr<AuthenticationGateway> gateway = m_with.makeAuthenticationGateway();
        AuthenticationLoginArgs fromStoredSession;
        const AuthenticationResult login = co_await gateway->safeLogin(std::move(fromStoredSession));
        // A result marked successful but carrying no response also counts as a failed login.
        if (!login.isSuccess() || !login.response) {
            // A failed login still lets the page in, which a context never loaded can't bear.
            const EnsureValidSessionFailureStep step =
                contextAwaitsSync ? EnsureValidSessionFailureStep::loadAppState : EnsureValidSessionFailureStep::login;
            EnsureValidSessionResult failed = EnsureValidSessionResult::error(step, login.message());
            // Both conditions are needed: a timeout with the state missing sets it, while a
            // refused login, or a timeout with the state already loaded, does not.
            failed.awaitsBackOffice = contextAwaitsSync && backOfficeOutOfReach(login);
            co_return failed;
        }
    }

    std::exception_ptr syncFailure;
    try {
        co_await m_with.connectPowersync();
    } catch (...) {
        syncFailure = std::current_exception();
    }
    if (syncFailure) {
        m_logger.log(LogLevel::Error, kSessionTag + QStringLiteral("falha ao conectar a sincronização"),
                     errorText(syncFailure));
        EnsureValidSessionResult failed =
            EnsureValidSessionResult::error(EnsureValidSessionFailureStep::powersync, errorText(syncFailure));
        // Nothing came down: the sync connection stays and keeps trying, and only it can fill this copy.
        failed.awaitsBackOffice = contextAwaitsSync;
        co_return failed;
    }

    // The second load is the last chance: NotFoundDomainError gets no special treatment now, and
    // any exception ends the run as a loadAppState failure with awaitsBackOffice left false.
    if (contextAwaitsSync) {
        std::exception_ptr reloadFailure;
        try {
            co_await m_with.loadTovraAppState();
        } catch (...) {
            reloadFailure = std::current_exception();
        }
        if (reloadFailure) {
            m_logger.log(LogLevel::Error, kSessionTag + QStringLiteral("falha ao carregar o estado do terminal"),
                         errorText(reloadFailure));
            co_return EnsureValidSessionResult::error(EnsureValidSessionFailureStep::loadAppState,
                                                      errorText(reloadFailure));
        }
    }

    // The clock is read again because the steps awaited since the login check take time.
    if (m_checkinPolicy.isCheckinNecessary(m_session.lastCheckin(), m_clock.now())) {
        const std::shared_ptr<CheckinGateway> gateway = m_with.makeCheckinGateway();
        const CheckinResult checkin = co_await gateway->safeCheckin();
        // A failed check-in fails the whole validation, though nothing here undoes the login or
        // the sync connection already made.
        if (!checkin.isSuccess()) {
            co_return EnsureValidSessionResult::error(EnsureValidSessionFailureStep::checkin, checkin.message());
        }
    }
    co_return EnsureValidSessionResult::ok();
}

} // namespace pdv
