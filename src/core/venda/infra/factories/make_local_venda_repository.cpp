/*
 * Assembles a local sale repository and the people, client and payment repositories it relies on,
 * all over one shared database handle.
 */
#include "core/venda/infra/factories/make_local_venda_repository.h"

#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/helpers/persisted_app_state.h"

namespace pdv {

std::shared_ptr<VendaDbRepository> makeLocalVendaRepository(const AppDatabaseSource &databases) {
    auto db = databases.appDb();
    auto pessoas = std::make_shared<PessoasDbRepository>(db);
    auto clientes = std::make_shared<ClientesDbRepository>(db);
    // Uses the same people repository the sale repository gets, rather than a second one.
    auto pagamentos = std::make_shared<PagamentoDbRepository>(db, pessoas);
    // The company id is read once, here, while the terminal goes in as a function that is called
    // when child rows are written, so a terminal loaded later is still picked up.
    return std::make_shared<VendaDbRepository>(getEmpresaId(), std::move(db), std::move(pessoas), std::move(clientes),
                                               std::move(pagamentos), &TovraAppState::terminalId);
}

} // namespace pdv
