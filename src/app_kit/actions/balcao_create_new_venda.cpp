/*
 * Builds a new counter sale through the sale factory and hands it back in struct form. A failure
 * derived from std::exception becomes a result with false and the error's text, so the caller must
 * check the flag.
 */
#include "app_kit/actions/balcao_create_new_venda.h"

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/factories/venda_factory.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/taxas/factories/make_taxa_repository.h"
#include "core/taxas/infra/repositories/taxa_db_repository.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

// The parameters are taken by value, so the coroutine keeps its own copies while suspended.
// context.databases is dereferenced unchecked and must be set.
QCoro::Task<TryModifyVendaOutputStruct> balcaoCreateNewVenda(VendaActionsContext context,
                                                             UsuarioPdvEntityStruct usuario) {
    // Declared outside the try so that the text outlives the handler and reaches the failed result
    // below.
    QString failure;
    try {
        QCoro::Task<std::shared_ptr<const VendaBalcaoEntity>> creating = VendaFactory::createBalcao(
            makeTaxaRepository(*context.databases), context.clock, UsuarioPdvEntity::fromStruct(usuario));
        const std::shared_ptr<const VendaBalcaoEntity> nova = co_await std::move(creating);
        TryModifyVendaOutputStruct out(true, QStringLiteral("Nova Venda balcão criada"),
                                       VendaDomainPresenter::toStruct(*nova));
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(BALCAO): balcaoCreateNewVenda falhou"), e);
        failure = errorText(e);
    }
    TryModifyVendaOutputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
