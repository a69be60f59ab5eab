/*
 * Runs a device's first access as a fixed chain of awaited steps that stops at the first failure.
 * The entry coroutine empties the session and closes the sync, then hands over to an inner
 * coroutine that prepares, logs in, saves the terminal id, reads the company, connects the sync,
 * loads the state and checks in. Expected failures come back as results that name their step,
 * while exceptions that escape the inner coroutine are caught by the outer one. The steps share
 * the session store, so a failure after the login began empties it again, and an unsuccessful
 * result also closes the sync.
 */
#include "core/auth/application/use_cases/first_access_use_case.h"

#include "core/auth/domain/events/login_succeeded_event.h"
#include "core/auth/domain/ports/authentication_gateway.h"
#include "core/auth/domain/ports/checkin_gateway.h"
#include "core/auth/domain/ports/session_store.h"
#include "core/auth/factories/auth_environment.h"
#include "shared/errors/app_failure.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"

namespace pdv {

namespace {

// Ends in a space so that a message can be appended directly.
const QString kFirstAccessTag = QStringLiteral("(FirstAccessUseCase) ");

} // namespace

// There is no default case, so a value outside the enumerators leaves the name empty and gives the
// bare prefix.
QString toString(FirstAccessFailureStep step) {
    QString name;
    switch (step) {
    case FirstAccessFailureStep::prepareLogin: name = QStringLiteral("prepareLogin"); break;
    case FirstAccessFailureStep::login: name = QStringLiteral("login"); break;
    case FirstAccessFailureStep::me: name = QStringLiteral("me"); break;
    case FirstAccessFailureStep::powersync: name = QStringLiteral("powersync"); break;
    case FirstAccessFailureStep::loadAppState: name = QStringLiteral("loadAppState"); break;
    case FirstAccessFailureStep::checkin: name = QStringLiteral("checkin"); break;
    case FirstAccessFailureStep::unexpected: name = QStringLiteral("unexpected"); break;
    }
    return QStringLiteral("FirstAccessFailureStep.") + name;
}

// The sync and state-loading steps share one text, and the steps that break out of the switch get
// the general one. For example, prepareLogin yields "Não foi possível concluir o acesso. Tente
// novamente."
QString defaultMessageForStep(FirstAccessFailureStep step) {
    switch (step) {
    case FirstAccessFailureStep::login:
        return QStringLiteral("Não foi possível fazer login. Verifique suas credenciais e tente novamente.");
    case FirstAccessFailureStep::me: return QStringLiteral("Não foi possível carregar os dados do usuário.");
    case FirstAccessFailureStep::powersync:
    case FirstAccessFailureStep::loadAppState:
        return QStringLiteral(
            "Não foi possível sincronizar os dados do terminal. Verifique sua conexão e tente novamente.");
    case FirstAccessFailureStep::checkin: return QStringLiteral("Não foi possível validar o terminal com o servidor.");
    case FirstAccessFailureStep::prepareLogin:
    case FirstAccessFailureStep::unexpected: break;
    }
    return QStringLiteral("Não foi possível concluir o acesso. Tente novamente.");
}

// A result without a step is the successful one; error() fills the step in each case.
FirstAccessResult FirstAccessResult::ok() {
    return FirstAccessResult{true, QStringLiteral("Primeiro acesso concluido com sucesso"), std::nullopt};
}

FirstAccessResult FirstAccessResult::error(FirstAccessFailureStep step, QString message) {
    return FirstAccessResult{false, std::move(message), step};
}

// The session is held by reference, so it must outlive this object and any access still running on
// it.
FirstAccessUseCase::FirstAccessUseCase(SessionStore &session, Collaborators collaborators,
                                       std::optional<Logger> logger)
    : m_session(session), m_with(std::move(collaborators)), m_logger(logger ? *logger : LogService::logger()) {
    // Only these three collaborators have a fallback. The others must be set by the caller,
    // because calling an empty std::function throws std::bad_function_call when its step is
    // reached.
    if (!m_with.makeAuthenticationGateway) m_with.makeAuthenticationGateway = &pdv::makeAuthenticationGateway;
    if (!m_with.makeCheckinGateway) m_with.makeCheckinGateway = &pdv::makeCheckinGateway;
    if (!m_with.emitLoginSucceeded) m_with.emitLoginSucceeded = [] { AppEventBus::emit(LoginSucceededEvent{}); };
}

// Empties the login values but not the saved terminal id, which lives outside the session store. A
// value added to the store by a login step has to be reset here too, or it would survive a failed
// access.
void FirstAccessUseCase::clearSessionAuth() {
    m_session.setAuthToken(QString());
    m_session.setEmpresaId(QString());
    m_session.setUsername(QString());
    m_session.setPassword(QString());
    m_session.setLastLogin(std::nullopt);
    m_session.setLastCheckin(std::nullopt);
}

// Keeps the failure's own message unless its kind is Unexpected, in which case the operator gets
// the step's text. An Unexpected failure at the step me therefore reads "Não foi possível carregar
// os dados do usuário."
FirstAccessResult FirstAccessUseCase::failureFrom(FirstAccessFailureStep step, const AppFailure &failure) {
    if (failure.kind() == AppFailure::Kind::Unexpected) {
        return FirstAccessResult::error(step, defaultMessageForStep(step));
    }
    return FirstAccessResult::error(step, failure.message());
}

// Maps the exception to an AppFailure first, so thrown errors and failures returned by the
// gateways follow the same message rule.
FirstAccessResult FirstAccessUseCase::failureFrom(FirstAccessFailureStep step, const std::exception_ptr &error) {
    return failureFrom(step, AppFailureMapper::fromException(error));
}

// The arguments are taken by value because the coroutine outlives the call: its frame needs its
// own strings while it is suspended. The object itself must also live until the task ends.
QCoro::Task<FirstAccessResult> FirstAccessUseCase::execute(QString username, QString password,
                                                           std::optional<QString> codigoTerminal) {
    clearSessionAuth();

    // A disconnect that fails is logged and does not stop the access.
    std::exception_ptr disconnectFailure;
    try {
        co_await m_with.disconnectPowerSync();
    } catch (...) {
        disconnectFailure = std::current_exception();
    }
    if (disconnectFailure) {
        // The tag is trimmed because the text after it brings its own leading space, which leaves
        // exactly one between them.
        m_logger.log(LogLevel::Warning, kFirstAccessTag.trimmed() +
                                            QStringLiteral(" Failed to disconnect PowerSync before first access: ") +
                                            errorText(disconnectFailure) + QStringLiteral("\n"));
    }

    // After the try block either the failure or the result is set, not both. The exception is
    // carried out of the handler because co_await is not allowed inside a catch block.
    std::exception_ptr failure;
    std::optional<FirstAccessResult> result;
    try {
        result = co_await runFrom(std::move(username), std::move(password), std::move(codigoTerminal));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_logger.log(LogLevel::Error, kFirstAccessTag + QStringLiteral("falha inesperada no primeiro acesso"),
                     errorText(failure));
        // The inner coroutine may have stored the username, password and company before it threw,
        // so the session is emptied a second time.
        clearSessionAuth();
        result = failureFrom(FirstAccessFailureStep::unexpected, failure);
    }
    // The session is cleared: a sync stream opened on its way (its wait for the terminal row may be what
    // failed) must not go on with the credentials of an access that did not happen.
    if (!result->success) co_await closeSyncAfterFailure();
    co_return *result;
}

// Logs its own failure instead of passing it on, so the caller still receives the result of the
// step that really failed.
QCoro::Task<> FirstAccessUseCase::closeSyncAfterFailure() {
    std::exception_ptr failure;
    try {
        co_await m_with.disconnectPowerSync();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_logger.log(LogLevel::Warning, kFirstAccessTag + QStringLiteral("falha ao fechar a sincronização"),
                     errorText(failure));
    }
}

QCoro::Task<FirstAccessResult> FirstAccessUseCase::runFrom(QString username, QString password,
                                                           std::optional<QString> codigoTerminal) {
    // Step 3: what the login needs, looked up together.
    std::optional<QString> code;
    // A code of only blanks counts as none: " 42 " becomes "42" and is used, while "  " becomes
    // empty and leads to the device's own terminal id.
    if (codigoTerminal) code = codigoTerminal->trimmed();
    const bool hasCode = code && !code->isEmpty();

    AppInfo appInfo;
    DeviceInfo deviceInfo;
    QString physicalIdentifier;
    std::optional<QString> ensuredTerminalId;
    std::exception_ptr prepareFailure;
    try {
        // QCoro tasks start when they are called, so these lookups overlap and are only collected
        // one after another below. If several tasks fail, the one awaited first decides the
        // reported error.
        auto appTask = m_with.getAppInfo();
        auto deviceTask = m_with.getDeviceInfo();
        auto physicalTask = m_with.ensurePhysicalIdentifier();
        std::optional<QCoro::Task<QString>> terminalTask;
        // The device's own id is requested only without a code; with one, ensuredTerminalId stays
        // empty for the rest of the method.
        if (!hasCode) terminalTask.emplace(m_with.manutencaoEnsureTerminalIdExists());
        appInfo = co_await std::move(appTask);
        deviceInfo = co_await std::move(deviceTask);
        physicalIdentifier = co_await std::move(physicalTask);
        if (terminalTask) ensuredTerminalId = co_await std::move(*terminalTask);
    } catch (...) {
        prepareFailure = std::current_exception();
    }
    if (prepareFailure) {
        m_logger.log(LogLevel::Error, kFirstAccessTag + QStringLiteral("falha ao preparar o login"),
                     errorText(prepareFailure));
        // No clearing is needed here, since execute emptied the session and this method has not
        // written to it yet.
        co_return failureFrom(FirstAccessFailureStep::prepareLogin, prepareFailure);
    }

    // Step 4: the first login. A failure from here on clears the session again.
    const std::shared_ptr<AuthenticationGateway> auth = m_with.makeAuthenticationGateway();
    // Both gateways are built before the login is sent, so a factory that throws stops the access
    // before that request. The exception goes to execute as an unexpected failure.
    const std::shared_ptr<CheckinGateway> checkin = m_with.makeCheckinGateway();
    AuthenticationLoginArgs args;
    // Username and password are copied, not moved, because they are stored in the session after
    // the login.
    args.username = username;
    args.password = password;
    args.terminalId = hasCode ? std::nullopt : ensuredTerminalId;
    args.codigoTerminal = code;
    args.identificadorFisico = physicalIdentifier;
    args.versaoApk = appInfo.versaoApk;
    args.modeloDispositivo = plataformText(deviceInfo.platform);
    args.isFirstLogin = true;
    const AuthenticationResult login = co_await auth->safeLogin(std::move(args));
    // The response is checked as well as the flag because it is an optional that is dereferenced
    // below.
    if (!login.isSuccess() || !login.response) {
        clearSessionAuth();
        if (login.appFailure) co_return failureFrom(FirstAccessFailureStep::login, *login.appFailure);
        co_return FirstAccessResult::error(FirstAccessFailureStep::login,
                                           defaultMessageForStep(FirstAccessFailureStep::login));
    }

    // Step 5: the back office's id of this terminal, else the one this device made.
    std::optional<QString> terminalId = login.response->terminalId;
    // With a code there is no id to fall back on, so the login answer must carry one. Without a
    // code, an answer lacking an id keeps the one sent in the request.
    if (!terminalId || terminalId->isEmpty()) terminalId = ensuredTerminalId;
    if (!terminalId || terminalId->isEmpty()) {
        clearSessionAuth();
        co_return FirstAccessResult::error(FirstAccessFailureStep::login,
                                           QStringLiteral("Login não retornou um terminal válido para sincronização."));
    }

    // Step 6.
    const QString keptTerminalId = *terminalId;
    // Later failures empty the session but do not undo this save. If saving throws, execute
    // reports the unexpected step.
    co_await m_with.saveTerminalId(keptTerminalId);
    // Stored only once the login succeeded and a terminal id is known, so this method does not
    // keep rejected credentials.
    m_session.setUsername(username);
    m_session.setPassword(password);

    // Step 7.
    const AuthenticationMeResult me = co_await auth->safeMe();
    if (!me.isSuccess() || !me.response) {
        clearSessionAuth();
        if (me.appFailure) co_return failureFrom(FirstAccessFailureStep::me, *me.appFailure);
        co_return FirstAccessResult::error(FirstAccessFailureStep::me, defaultMessageForStep(FirstAccessFailureStep::me));
    }
    m_session.setEmpresaId(me.response->empresaId);

    // Step 8.
    std::exception_ptr syncFailure;
    try {
        co_await m_with.connectPowersync();
    } catch (...) {
        syncFailure = std::current_exception();
    }
    // Handled outside the catch block; the sync itself is closed by execute when it sees the
    // unsuccessful result.
    if (syncFailure) {
        m_logger.log(LogLevel::Error, kFirstAccessTag + QStringLiteral("falha ao conectar a sincronização"),
                     errorText(syncFailure));
        clearSessionAuth();
        co_return failureFrom(FirstAccessFailureStep::powersync, syncFailure);
    }

    // Step 9.
    std::exception_ptr loadFailure;
    try {
        co_await m_with.loadTovraAppState();
    } catch (...) {
        loadFailure = std::current_exception();
    }
    // Shares its default text with the sync step, so the step value and the log line are what tell
    // the two apart.
    if (loadFailure) {
        m_logger.log(LogLevel::Error, kFirstAccessTag + QStringLiteral("falha ao carregar o estado do terminal"),
                     errorText(loadFailure));
        clearSessionAuth();
        co_return failureFrom(FirstAccessFailureStep::loadAppState, loadFailure);
    }

    // Step 10.
    const CheckinResult checked = co_await checkin->safeCheckin();
    // A check-in carries no response, so the flag alone decides. The sync is already connected
    // here, and a failure makes execute disconnect it.
    if (!checked.isSuccess()) {
        clearSessionAuth();
        if (checked.appFailure) co_return failureFrom(FirstAccessFailureStep::checkin, *checked.appFailure);
        co_return FirstAccessResult::error(FirstAccessFailureStep::checkin,
                                           defaultMessageForStep(FirstAccessFailureStep::checkin));
    }

    // Step 11.
    m_with.emitLoginSucceeded();
    // Reached only after each step succeeded and the login was announced. An exception from that
    // announcement would reach execute and turn the whole access into a failure.
    co_return FirstAccessResult::ok();
}

} // namespace pdv
