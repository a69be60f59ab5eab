/*
 * Takes and releases a table's lock by posting to, or deleting, the "/lock" address under the
 * table's id. Taking it has three outcomes: granted, already held by the same user at the same
 * terminal, which counts as success, or held by someone else, which raises MesaAlreadyLockedError.
 * The small JSON helpers find the holder in the answer and tell these cases apart. Both calls
 * collect whatever is thrown and pass it to CompartilhadorHttp::rethrowAs with their own texts,
 * and log success only after that.
 */
#include "core/mesa/infra/http/lock_http_mesa_handler.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString lockLogTag = QStringLiteral("(LockHttpMesaHandler): ");

const CompartilhadorFailureTexts createLockTexts{QStringLiteral("Falha ao bloquear mesa: No Internet connection"),
                                                 QStringLiteral("Falha ao bloquear mesa: ")};
const CompartilhadorFailureTexts deleteLockTexts{QStringLiteral("Erro ao bloquear mesa: No Internet connection"),
                                                 QStringLiteral("Erro ao bloquear mesa: ")};

// Recognises a taken lock reported in the body rather than by status 409. The type is checked
// before get_ref, which throws on a value that isn't a string.
bool isTakenLock(const Json &answer) {
    const auto status = answer.find("status");
    return status != answer.end() && status->is_string() && status->get_ref<const std::string &>() == "already_exists";
}

// Gives an empty string both for a missing key and for a value that is not text, so callers need
// only test for empty.
QString textAt(const Json &object, const char *key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

/// Who holds the table when a refusal says: its lock record under "bloqueioInfo" (or "lock"), or the
/// record's keys at the top; null when the answer is no object.
const Json *holderIn(const Json &answer) {
    if (!answer.is_object()) return nullptr;
    for (const char *key : {"bloqueioInfo", "lock"}) {
        const auto it = answer.find(key);
        if (it != answer.end() && it->is_object()) return &*it;
    }
    // With no nested record the answer itself is searched; if it lacks the keys too, the names
    // simply come out empty.
    return &answer;
}

/// The refusal, naming who holds the table when the answer says.
MesaAlreadyLockedError lockedBy(const Json &answer) {
    const Json *holder = holderIn(answer);
    if (!holder) return MesaAlreadyLockedError();
    QString terminal = textAt(*holder, "nomeTerminal");
    // The terminal's code stands in when its name is missing or empty.
    if (terminal.isEmpty()) terminal = textAt(*holder, "codigoTerminal");
    return MesaAlreadyLockedError(textAt(*holder, "usuarioNome"), terminal);
}

/// Whether the refusal names as holder the same user at the same terminal as the lock asked for: the
/// terminal holds it already (a release that never reached the server).
bool heldByTheAsker(const Json &answer, const LockRegister &lock) {
    const Json *holder = holderIn(answer);
    // Empty ids must be ruled out first: a missing key also reads as empty, so an answer naming
    // nobody would otherwise match a lock without ids and pass for the asker's own.
    if (!holder || lock.usuarioId.isEmpty() || lock.terminalId.isEmpty()) return false;
    return textAt(*holder, "usuarioId") == lock.usuarioId && textAt(*holder, "terminalId") == lock.terminalId;
}

} // namespace

LockHttpMesaHandler::LockHttpMesaHandler(QString compartilhadorBaseUrl, const QString &token,
                                         std::unique_ptr<HttpClient> client)
    : m_http(std::move(compartilhadorBaseUrl), token, std::move(client)) {}

// Both parameters are taken by value, so they live in the coroutine and are still valid for the
// checks and logs after the await.
QCoro::Task<> LockHttpMesaHandler::createLockRegister(QString mesaId, LockRegister lock) {
    // Holds whatever the try block throws, its own refusals included, so that conversion happens
    // in one place after it.
    std::exception_ptr failure;
    bool jaEra = false;
    try {
        HttpRequest request = m_http.post(m_http.mesasUrl("/", mesaId, "/lock"), lock.toJson());
        const HttpResponse response = co_await m_http.send(std::move(request));
        if (response.statusCode == 409) {
            // A conflict is a taken lock whatever its body says; the body may name the holder.
            Json answer;
            try {
                // An unreadable body leaves `answer` null. No holder is then found, the asker is
                // not recognised, and the refusal is thrown without names.
                answer = CompartilhadorHttp::bodyJson(response);
            } catch (const PdvError &) {
            }
            if (!heldByTheAsker(answer, lock)) throw lockedBy(answer);
            jaEra = true;
        } else {
            const Json answer = CompartilhadorHttp::bodyJson(response);
            if (!answer.is_object()) throw ValueNotSupported(QStringLiteral("Resposta do bloqueio não é um objeto JSON"));
            // An answer with another status code can still mean a taken lock, so the body is
            // checked before the code is judged.
            if (isTakenLock(answer)) {
                if (!heldByTheAsker(answer, lock)) throw lockedBy(answer);
                jaEra = true;
            }
        }
        // Asking again for a lock one already holds ends as a success, so a terminal can reopen a
        // table whose release was lost. Only the log line differs from a fresh lock.
        if (jaEra) {
            LogService::i(lockLogTag +
                          QStringLiteral("Mesa %1 já estava bloqueada por %2 neste terminal").arg(mesaId, lock.usuarioNome));
            co_return;
        }
        if (response.statusCode == 404) {
            throw NotFoundApiError(QStringLiteral("Mesa não encontrada: ") + CompartilhadorHttp::bodyText(response));
        }
        if (response.statusCode != 200 && response.statusCode != 201) {
            // Status 500 with body "x" gives "Falha ao bloquear mesa: 500: x". As this is already
            // an ApiError, `rethrowAs` does not add the prefix a second time.
            throw ApiError(QStringLiteral("Falha ao bloquear mesa: ") + QString::number(response.statusCode) +
                           QStringLiteral(": ") + CompartilhadorHttp::bodyText(response));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // `rethrowAs` does not return, so the log line below is reached only when the lock was
    // granted.
    if (failure) CompartilhadorHttp::rethrowAs(failure, createLockTexts);
    LogService::i(lockLogTag + QStringLiteral("Mesa %1 bloqueada por %2").arg(mesaId, lock.usuarioNome));
}

QCoro::Task<> LockHttpMesaHandler::deleteLockRegister(QString mesaId) {
    std::exception_ptr failure;
    try {
        HttpRequest request = m_http.deleteOf(m_http.mesasUrl("/", mesaId, "/lock"));
        const HttpResponse response = co_await m_http.send(std::move(request));
        // Only 200 and 204 count as released; any other code, 404 included, raises ApiError. The
        // body is read just for the error text, so an empty one is fine on success.
        if (response.statusCode != 200 && response.statusCode != 204) {
            throw ApiError(QStringLiteral("Erro ao bloquear mesa: ") + QString::number(response.statusCode) +
                           QStringLiteral(": ") + CompartilhadorHttp::bodyText(response));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // As when locking, a lost connection or a time-out surfaces as CompartilhadorUnreachable, here
    // with the texts for releasing.
    if (failure) CompartilhadorHttp::rethrowAs(failure, deleteLockTexts);
    LogService::i(lockLogTag + QStringLiteral("Mesa %1 desbloqueada").arg(mesaId));
}

} // namespace pdv
