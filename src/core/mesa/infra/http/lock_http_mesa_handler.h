#pragma once

#include "core/mesa/domain/ports/lock_mesa_handler.h"
#include "core/mesa/infra/http/compartilhador_http.h"

namespace pdv {

/// The shared tables' locks over the table-sharing server's REST interface, at "/mesas/<id>/lock".
class LockHttpMesaHandler final : public LockMesaHandler {
public:
    /// See CompartilhadorHttp for the base and the token.
    LockHttpMesaHandler(QString compartilhadorBaseUrl, const QString &token, std::unique_ptr<HttpClient> client);

    /// Every answer must carry a JSON object: one whose "status" is "already_exists" is a taken lock,
    /// whatever the status code.
    [[nodiscard]] QCoro::Task<> createLockRegister(QString mesaId, LockRegister lock) override;
    [[nodiscard]] QCoro::Task<> deleteLockRegister(QString mesaId) override;

private:
    CompartilhadorHttp m_http;
};

} // namespace pdv
