/*
 * Opens a table in two steps: a factory builds the new sale with the repository of fees, then a
 * use case checks it against the open numbers and stores it. Both steps depend on where the tables
 * live. The catch blocks only choose the text of a failure, and the one failed answer at the end
 * carries it.
 */
#include "app_kit/actions/mesa_add_new_mesa.h"

#include "core/mesa/application/use_cases/add_new_mesa_use_case.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/mesa/infra/http/compartilhador_http.h"
#include "core/pdv_application/factories/venda_factory.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/taxas/factories/make_taxa_repository.h"
#include "core/taxas/infra/repositories/taxa_db_repository.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyVendaOutputStruct> mesaAddNewMesa(VendaActionsContext context, UsuarioPdvEntityStruct usuario,
                                                       QString numeroMesa, QStringList numerosAbertos) {
    QString failure;
    try {
        // Read once and used for both steps, so the sale is built for the same place in which it
        // is then stored.
        const PersistenceLocation location = localizacaoPorAmbiente();
        const UsuarioPdvEntity quem = UsuarioPdvEntity::fromStruct(usuario);
        QCoro::Task<std::shared_ptr<const VendaMesaEntity>> creating =
            VendaFactory::createMesa(makeTaxaRepository(*context.databases), context.clock,
                                     location == PersistenceLocation::remote, numeroMesa, quem);
        const std::shared_ptr<const VendaMesaEntity> nova = co_await std::move(creating);
        const std::shared_ptr<AddNewMesaUseCase> useCase =
            makeAddNewMesaUseCase(location, context.databases, context.clock, context.remote);
        QCoro::Task<VendaMesaEntity> adding = useCase->execute(*nova, quem, numerosAbertos);
        const VendaMesaEntity armazenada = co_await std::move(adding);
        // Presents what the use case returned, not `nova`, so the screen goes on with the sale as
        // stored.
        TryModifyVendaOutputStruct out(true, QStringLiteral("Mesa criada com sucesso"),
                                       VendaDomainPresenter::toStruct(armazenada));
        co_return out;
    } catch (const CompartilhadorRefusal &e) {
        // The server's own word for the refusal ("Já existe uma mesa aberta com o número 1"), when it gave one.
        LogService::e(QStringLiteral("(MESA): mesaAddNewMesa falhou"), e);
        failure = e.serverMessage().isEmpty() ? errorText(e) : e.serverMessage();
    } catch (const ConnectionError &e) {
        LogService::e(QStringLiteral("(MESA): mesaAddNewMesa falhou"), e);
        // Only a CompartilhadorUnreachable carries a reason of its own. With another
        // ConnectionError the text becomes "Não foi possível abrir a mesa: sem conexão com o
        // servidor de mesas."
        const auto *unreachable = dynamic_cast<const CompartilhadorUnreachable *>(&e);
        failure = QStringLiteral("Não foi possível abrir a mesa: ") +
                  (unreachable ? unreachable->reason() : QStringLiteral("sem conexão com o servidor de mesas")) +
                  QStringLiteral(".");
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(MESA): mesaAddNewMesa falhou"), e);
        // This general handler must stay last, because handlers are tried in order and it would
        // otherwise take the two kinds above.
        failure = errorText(asDiskFull(std::current_exception(), QStringLiteral("a mesa não foi aberta. Libere espaço e abra de novo.")));
    }
    TryModifyVendaOutputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
