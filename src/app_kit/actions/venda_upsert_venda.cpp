/*
 * Saves a sale by mapping it to the domain and handing it to a dispatcher fixed to local storage.
 * The dispatcher reports nothing but completion, so the answer depends on whether an exception
 * came.
 */
#include "app_kit/actions/venda_upsert_venda.h"

#include "core/pdv_application/dispatchers/upsert_venda_dispatcher.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryBaseOutputStruct> vendaUpsertVenda(VendaActionsContext context, VendaEntityStruct venda) {
    QString failure;
    try {
        VendaPtr sale = VendaDomainMapper::fromStruct(venda, context.clock);
        const std::shared_ptr<UpsertVendaDispatcher> dispatcher =
            makeUpsertVendaDispatcher(PersistenceLocation::local, context.databases, context.remote);
        QCoro::Task<> storing = dispatcher->dispatch(std::move(sale));
        // The task carries no value: getting past this line is the only sign of success.
        co_await std::move(storing);
        TryBaseOutputStruct out({.success = true, .message = QStringLiteral("Upsert realizado com sucesso")});
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaUpsertVenda falhou"), e);
        // The text is made inside the handler because std::current_exception gives the caught
        // exception only there.
        failure = errorText(asDiskFull(std::current_exception(), QStringLiteral("a venda não foi salva. Ela continua na tela: libere espaço e salve de novo.")));
    }
    TryBaseOutputStruct failed({.success = false, .message = failure});
    co_return failed;
}

} // namespace pdv
