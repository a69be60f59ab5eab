/*
 * Builds the reactor together with the local sale repository behind it. A small adapter narrows
 * that repository to the one stream the reactor's source interface asks for, and owns a share of
 * it so that the repository lives as long as the adapter. The database is taken once, at the call.
 */
#include "core/fiscal/factories/make_emitir_nota_dependency_reactor.h"

#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/infra/repositories/venda_db_repository.h"

namespace pdv {

namespace {

// The synced sales as the local sale repository watches them.
class VendaSyncedIdsSource final : public SyncedVendaIdsSource {
public:
    explicit VendaSyncedIdsSource(std::shared_ptr<VendaLocalRepository> vendas) : m_vendas(std::move(vendas)) {}
    [[nodiscard]] Stream<QSet<QString>> watchSyncedVendaIdsByIds(QSet<QString> ids) override {
        return m_vendas->watchSyncedVendaIdsByIds(std::move(ids));
    }

private:
    std::shared_ptr<VendaLocalRepository> m_vendas;
};

} // namespace

std::shared_ptr<EmitirNotaDependencyReactor>
makeEmitirNotaDependencyReactor(std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository,
                                const AppDatabaseSource &databases, const Clock &clock, Scheduler &scheduler) {
    // Only the sync watch is used: it needs no company or terminal, so the reactor starts before any login.
    auto db = databases.appDb();
    // One person repository serves both the sale and the payment repositories, and they share one
    // database handle.
    auto pessoas = std::make_shared<PessoasDbRepository>(db);
    // The first argument and the terminal provider are left empty, so this instance serves the
    // watch alone. It goes straight into the source and is not returned, which keeps it from other
    // uses.
    auto vendas = std::make_shared<VendaDbRepository>(QString(), db, pessoas, std::make_shared<ClientesDbRepository>(db),
                                                      std::make_shared<PagamentoDbRepository>(db, pessoas),
                                                      VendaDbRepository::TerminalIdProvider{});
    return std::make_shared<EmitirNotaDependencyReactor>(std::move(engine), std::move(repository),
                                                         std::make_shared<VendaSyncedIdsSource>(std::move(vendas)),
                                                         clock, scheduler);
}

} // namespace pdv
