/*
 * Sorts a thrown object by its type into one of five failure kinds, pairs it with a message for
 * the operator and keeps the original as the cause. The subclasses only fix the kind: the mapper
 * returns a plain AppFailure by value, so callers tell results apart by kind(), not by a cast.
 */
#include "shared/errors/app_failure.h"

#include "shared/errors/errors.h"

namespace pdv {

// m_what reads the member, not the moved-from parameter; this relies on m_message being declared
// before m_what.
AppFailure::AppFailure(Kind kind, QString message, std::exception_ptr cause, std::optional<int> statusCode)
    : m_kind(kind), m_message(std::move(message)), m_cause(std::move(cause)), m_statusCode(statusCode),
      m_what(m_message.toUtf8()) {}

UnexpectedFailure::UnexpectedFailure(QString message, std::exception_ptr cause)
    : AppFailure(Kind::Unexpected, std::move(message), std::move(cause)) {}

ServerFailure::ServerFailure(QString message, std::exception_ptr cause, std::optional<int> statusCode)
    : AppFailure(Kind::Server, std::move(message), std::move(cause), statusCode) {}

UnauthorizedFailure::UnauthorizedFailure(QString message, std::exception_ptr cause)
    : AppFailure(Kind::Unauthorized, std::move(message), std::move(cause)) {}

ConnectionFailure::ConnectionFailure(QString message, std::exception_ptr cause)
    : AppFailure(Kind::Connection, std::move(message), std::move(cause)) {}

TimeoutFailure::TimeoutFailure(QString message, std::exception_ptr cause)
    : AppFailure(Kind::Timeout, std::move(message), std::move(cause)) {}

AppFailure AppFailureMapper::fromException(const std::exception_ptr &error) noexcept {
    // Rethrowing a null pointer is undefined behaviour, so null is answered before the try.
    if (!error) return UnexpectedFailure(QStringLiteral("Ocorreu um erro inesperado. Tente novamente."), error);
    try {
        std::rethrow_exception(error);
    } catch (const AppFailure &failure) {
        // Already mapped: the copy keeps its own kind and cause instead of being wrapped again.
        return failure;
    } catch (const TimeoutError &) {
        return TimeoutFailure(QStringLiteral("Tempo de conexão esgotado. Tente novamente."), error);
    } catch (const ConnectionError &) {
        return ConnectionFailure(
            QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente."), error);
    } catch (const TransportError &) {
        // SocketError, TlsError and ProtocolError land here through their base.
        return ConnectionFailure(
            QStringLiteral("Erro de conexão. Verifique sua internet e tente novamente."), error);
    } catch (const ApiError &api) {
        // An absent status is unequal to 401, so it gives a ServerFailure without a code; a 404
        // gives one carrying 404.
        if (api.status() == 401) return UnauthorizedFailure(api.message(), error);
        return ServerFailure(api.message(), error, api.status());
    } catch (...) {
        return UnexpectedFailure(QStringLiteral("Ocorreu um erro inesperado. Tente novamente."), error);
    }
}

} // namespace pdv
