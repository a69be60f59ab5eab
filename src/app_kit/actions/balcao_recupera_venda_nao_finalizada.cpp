/*
 * Runs the recovery use case on the context's databases and turns its optional sale into the
 * result struct of the sale actions. The success answer leaves from inside the try, and a caught
 * exception leaves its text in `failure` for the answer at the end.
 */
#include "app_kit/actions/balcao_recupera_venda_nao_finalizada.h"

#include "core/balcao/application/use_cases/balcao_queries.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/balcao/factories/make_balcao_use_cases.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyVendaOutputStruct> balcaoRecuperaVendaNaoFinalizada(VendaActionsContext context) {
    QString failure;
    try {
        const std::shared_ptr<RecuperaVendaBalcaoNaoFinalizadaUseCase> useCase =
            makeRecuperaVendaBalcaoNaoFinalizada(*context.databases);
        QCoro::Task<std::optional<VendaBalcaoEntity>> reading = useCase->execute();
        const std::optional<VendaBalcaoEntity> venda = co_await std::move(reading);
        // Stays empty when the use case finds no sale, so success true doesn't imply a sale:
        // callers must check for one.
        std::optional<VendaEntityStruct> recuperada;
        if (venda) recuperada = VendaDomainPresenter::toStruct(*venda);
        TryModifyVendaOutputStruct out(true, QStringLiteral("Venda recuperada com sucesso"), std::move(recuperada));
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(BALCAO): balcaoRecuperaVendaNaoFinalizada falhou"), e);
        failure = errorText(e);
    }
    TryModifyVendaOutputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
