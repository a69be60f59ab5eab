#pragma once

#include <functional>
#include <memory>

namespace pdv {

class AppDatabaseSource;
class CancelaNotaFiscalFromVendaUseCase;
class Clock;
class EmiteNotaFiscalFromVendaUseCase;
class EmiteOuReemiteNotaFiscalFromVendaUseCase;
class FiscalHttpGateway;
class HttpClient;
class ReemiteNotaFiscalFromVendaUseCase;
class SolicitaEmissaoFiscalVenda;

/// The plain client under each new gateway's stack; empty: the platform's default client.
using FiscalHttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;

/// A new gateway over BACKEND_BASE_URL with the session's token of this moment and the authenticated
/// client stack.
[[nodiscard]] std::shared_ptr<FiscalHttpGateway> makeFiscalHttpGateway(const FiscalHttpClientFactory &plain = {});

// Each use case gets a gateway of its own. Those over the local database fail with the database
// service's StateError while none is open.
[[nodiscard]] std::shared_ptr<EmiteNotaFiscalFromVendaUseCase>
makeEmiteFiscalFromVenda(const AppDatabaseSource &databases, const FiscalHttpClientFactory &plain = {});
/// The clock must outlive the use case.
[[nodiscard]] std::shared_ptr<ReemiteNotaFiscalFromVendaUseCase>
makeReemiteFiscalFromVenda(const AppDatabaseSource &databases, const Clock &clock,
                           const FiscalHttpClientFactory &plain = {});
[[nodiscard]] std::shared_ptr<EmiteOuReemiteNotaFiscalFromVendaUseCase>
makeEmiteOuReemiteFiscalFromVenda(const AppDatabaseSource &databases, const Clock &clock,
                                  const FiscalHttpClientFactory &plain = {});
[[nodiscard]] std::shared_ptr<CancelaNotaFiscalFromVendaUseCase>
makeCancelaFiscalFromVenda(const FiscalHttpClientFactory &plain = {});
[[nodiscard]] std::shared_ptr<SolicitaEmissaoFiscalVenda>
makeSolicitaEmissaoFiscalVenda(const AppDatabaseSource &databases, const FiscalHttpClientFactory &plain = {});

} // namespace pdv
