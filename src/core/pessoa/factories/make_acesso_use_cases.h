#pragma once

#include <memory>

namespace pdv {

class AcessoCaixaUseCase;
class AcessoCrudCardapioUseCase;
class AcessoCrudClienteUseCase;
class AcessoCrudUsuarioPdvUseCase;
class AcessoHistoricoUseCase;
class AcessoVisaoGeralUseCase;
class AppDatabaseSource;

// Each builds its use case with a new users provider (makeUsuarioPdvDataProvider) and a new policy; while
// no database is open the database service's StateError passes through.

[[nodiscard]] std::shared_ptr<AcessoCaixaUseCase> makeAcessoCaixaUseCase(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<AcessoCrudCardapioUseCase> makeAcessoCrudCardapioUseCase(
    const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<AcessoCrudClienteUseCase> makeAcessoCrudClienteUseCase(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<AcessoCrudUsuarioPdvUseCase> makeAcessoCrudUsuarioPdvUseCase(
    const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<AcessoHistoricoUseCase> makeAcessoHistoricoUseCase(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<AcessoVisaoGeralUseCase> makeAcessoVisaoGeralUseCase(const AppDatabaseSource &databases);

} // namespace pdv
