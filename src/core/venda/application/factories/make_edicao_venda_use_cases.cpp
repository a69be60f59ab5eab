/*
 * Assembles use cases that edit an open sale, handing each the clock, repository, users provider
 * or policy it works with. Every call makes a new instance and nothing is cached between calls.
 * The builders that take the database sources use them while building, so a closed database shows
 * up there and not at the first edit.
 */
#include "core/venda/application/factories/make_edicao_venda_use_cases.h"

#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/application/use_cases/add_complemento_use_case.h"
#include "core/venda/application/use_cases/add_observacao_produto_use_case.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "core/venda/application/use_cases/add_taxa_use_case.h"
#include "core/venda/application/use_cases/pop_taxa_use_case.h"
#include "core/venda/application/use_cases/remove_observacao_produto_use_case.h"
#include "core/venda/application/use_cases/toggle_taxa_percentual_use_case.h"
#include "core/venda/application/use_cases/update_observacao_produto_use_case.h"

namespace pdv {

std::shared_ptr<AddProdutoLancadoUseCase> makeAddProdutoLancadoUseCase(const Clock &clock) {
    return std::make_shared<AddProdutoLancadoUseCase>(clock);
}

// The result of appDb is discarded on purpose: the call is there for its failure when no database
// is open. Removing it as dead code would let this edit be built without a database.
std::shared_ptr<AddObservacaoProdutoUseCase> makeAddObservacaoProduto(const AppDatabaseSource &databases,
                                                                      const Clock &clock) {
    (void)databases.appDb();
    return std::make_shared<AddObservacaoProdutoUseCase>(clock);
}

std::shared_ptr<UpdateObservacaoProdutoUseCase> makeUpdateObservacaoProduto(const AppDatabaseSource &databases) {
    (void)databases.appDb();
    return std::make_shared<UpdateObservacaoProdutoUseCase>();
}

std::shared_ptr<RemoveObservacaoProdutoUseCase> makeRemoveObservacaoProduto(const AppDatabaseSource &databases) {
    (void)databases.appDb();
    return std::make_shared<RemoveObservacaoProdutoUseCase>();
}

// appDb runs before the repository and the use case are constructed, so its failure leaves neither
// behind.
std::shared_ptr<AddComplementoUseCase> makeAddComplemento(const AppDatabaseSource &databases) {
    return std::make_shared<AddComplementoUseCase>(std::make_shared<CardapioDbRepository>(databases.appDb()));
}

// Built like makePopTaxaUseCase except for the policy, so a change to the shared collaborators
// usually concerns both, and the policies must not be swapped.
std::shared_ptr<AddTaxaUseCase> makeAddTaxaUseCase(const AppDatabaseSource &databases, const Clock &clock) {
    return std::make_shared<AddTaxaUseCase>(makeUsuarioPdvDataProvider(databases),
                                            std::make_shared<const CanLancarTaxaPolicy>(), clock);
}

std::shared_ptr<PopTaxaUseCase> makePopTaxaUseCase(const AppDatabaseSource &databases, const Clock &clock) {
    return std::make_shared<PopTaxaUseCase>(makeUsuarioPdvDataProvider(databases),
                                            std::make_shared<const CanRemoverTaxaPolicy>(), clock);
}

// Takes no database sources, so unlike the two fee builders above it does not need an open
// database.
std::shared_ptr<ToggleTaxaPercentualUseCase> makeToggleTaxaPercentualUseCase(const Clock &clock) {
    return std::make_shared<ToggleTaxaPercentualUseCase>(clock);
}

} // namespace pdv
