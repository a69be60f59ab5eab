/*
 * Builds the access checks for whole screens, each ready to use from a database source alone.
 * Every function makes a new users provider, which in turn gets its own repository over the open
 * database, and passes it to the use case. The policy is not chosen here: the use case's
 * constructor takes only the provider. Two calls therefore return separate objects that share
 * neither provider nor repository.
 */
#include "core/pessoa/factories/make_acesso_use_cases.h"

#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"

namespace pdv {

std::shared_ptr<AcessoCaixaUseCase> makeAcessoCaixaUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<AcessoCaixaUseCase>(makeUsuarioPdvDataProvider(databases));
}

std::shared_ptr<AcessoCrudCardapioUseCase> makeAcessoCrudCardapioUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<AcessoCrudCardapioUseCase>(makeUsuarioPdvDataProvider(databases));
}

std::shared_ptr<AcessoCrudClienteUseCase> makeAcessoCrudClienteUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<AcessoCrudClienteUseCase>(makeUsuarioPdvDataProvider(databases));
}

std::shared_ptr<AcessoCrudUsuarioPdvUseCase> makeAcessoCrudUsuarioPdvUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<AcessoCrudUsuarioPdvUseCase>(makeUsuarioPdvDataProvider(databases));
}

std::shared_ptr<AcessoHistoricoUseCase> makeAcessoHistoricoUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<AcessoHistoricoUseCase>(makeUsuarioPdvDataProvider(databases));
}

std::shared_ptr<AcessoVisaoGeralUseCase> makeAcessoVisaoGeralUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<AcessoVisaoGeralUseCase>(makeUsuarioPdvDataProvider(databases));
}

} // namespace pdv
