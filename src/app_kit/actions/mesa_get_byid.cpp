/*
 * Reads one table sale through the use case for the place where tables live and presents it as a
 * struct. A failure is logged first and then sorted by type after the handler: one type passes
 * through, the others become a PdvError.
 */
#include "app_kit/actions/mesa_get_byid.h"

#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<VendaEntityStruct> mesaGetByid(VendaActionsContext context, QString vendaId) {
    std::exception_ptr failure;
    try {
        const std::shared_ptr<GetVendaMesaByIdUseCase> useCase =
            makeGetVendaMesaByIdUseCase(localizacaoPorAmbiente(), context.databases, context.remote);
        QCoro::Task<VendaMesaEntity> reading = useCase->execute(vendaId);
        const VendaMesaEntity venda = co_await std::move(reading);
        VendaEntityStruct out = VendaDomainPresenter::toStruct(venda);
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(MESA): mesaGetByid falhou"), e);
        failure = std::current_exception();
    }
    // A refused document keeps its kind: the screen tells it apart from a connection that failed.
    try {
        // Thrown again only to sort it by type, since an exception_ptr can't be inspected
        // directly. The empty handler below lets the other types fall through to the PdvError.
        std::rethrow_exception(failure);
    } catch (const InvalidDocumentError &) {
        throw;
    } catch (...) {
    }
    throw PdvError(errorText(failure));
}

} // namespace pdv
