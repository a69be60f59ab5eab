/*
 * Wires the client provider to its database repository.
 */
#include "core/pessoa/factories/make_cliente_data_provider.h"

#include "core/pessoa/application/cliente_data_provider.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/shared/application/app_database_source.h"

namespace pdv {

// appDb() runs before either object is made, so its StateError leaves nothing half built.
std::shared_ptr<ClienteDataProvider> makeClienteDataProvider(const AppDatabaseSource &databases) {
    return std::make_shared<ClienteDataProvider>(std::make_shared<ClientesDbRepository>(databases.appDb()));
}

} // namespace pdv
