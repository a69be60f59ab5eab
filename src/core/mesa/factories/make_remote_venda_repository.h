#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class HttpClient;
class LockHttpMesaHandler;
class RemoteHttpVendaHandler;
class VendaApiRepository;

// Each of these is built afresh for one use case or job run: the bearer token is the session's as it is
// now, COMPARTILHADOR_BASE_URL is read now (the environment's StateError when it is not loaded or lacks
// the key), and the client is the authenticated stack around `plain` (the platform's client, with its
// transfer time-out, when none is given).

[[nodiscard]] std::shared_ptr<RemoteHttpVendaHandler> makeRemoteHttpVendaHandler(std::unique_ptr<HttpClient> plain = nullptr);
[[nodiscard]] std::shared_ptr<LockHttpMesaHandler> makeLockHttpMesaHandler(std::unique_ptr<HttpClient> plain = nullptr);
/// Over the open database (the database service's StateError while none is open).
[[nodiscard]] std::shared_ptr<VendaApiRepository> makeRemoteVendaRepository(const AppDatabaseSource &databases,
                                                                            std::unique_ptr<HttpClient> plain = nullptr);

} // namespace pdv
