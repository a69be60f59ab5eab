#pragma once

#include "core/caixa/domain/ports/operacao_caixa_gateway.h"
#include "shared/http/http_client.h"

#include <functional>
#include <memory>

namespace pdv {

/// The plain client under the authenticated stack; the platform's default when empty.
using CaixaHttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;

/// A new gateway over BACKEND_BASE_URL; fails when the configuration lacks it or isn't loaded.
[[nodiscard]] std::shared_ptr<OperacaoCaixaGateway> makeOperacaoGateway(const CaixaHttpClientFactory &plain = {});

} // namespace pdv
