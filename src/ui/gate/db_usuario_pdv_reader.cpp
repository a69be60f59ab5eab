#include "ui/gate/db_usuario_pdv_reader.h"

#include "core/pessoa/application/pessoa_mapper.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "shared/errors/errors.h"

namespace pdv {

DbUsuarioPdvReader::DbUsuarioPdvReader(const AppDatabaseSource &databases) : m_databases(databases) {}

QCoro::Task<std::optional<UsuarioPdvEntity>> DbUsuarioPdvReader::findById(QString id) {
    std::optional<UsuarioPdvEntity> found;
    if (!m_databases.isInitialized()) co_return found;
    const auto repository = makePessoaRepository(m_databases);
    std::optional<UsuarioPdvRow> row;
    try {
        row = co_await repository->getUsuarioPdvRowByIdOrNull(std::move(id));
    } catch (const NotFoundDomainError &) {
        // A user removed by the last sync, or one whose profile went with it: nobody to let through.
    }
    if (row) found = PessoaMapper::usuarioPdvFromRowToEntity(*row);
    co_return found;
}

} // namespace pdv
