/*
 * Cancels a sale through the dispatcher and reports the outcome as a flag and a message. The
 * context is held by value, which keeps the databases alive while the cancellation is suspended;
 * its clock is a reference and needs an owner elsewhere.
 */
#include "app_kit/actions/venda_cancel_venda.h"

#include "core/pdv_application/dispatchers/cancela_venda_dispatcher.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryBaseOutputStruct> vendaCancelVenda(VendaActionsContext context, VendaEntityStruct venda,
                                                  UsuarioPdvEntityStruct usuario, std::optional<QString> motivo) {
    std::optional<QString> razao;
    // A reason of "  erro  " is passed on as "erro"; one made of spaces is treated as no reason at
    // all.
    if (motivo && !motivo->trimmed().isEmpty()) razao = motivo->trimmed();
    QString failure;
    try {
        VendaPtr sale = VendaDomainMapper::fromStruct(venda, context.clock);
        const std::shared_ptr<CancelaVendaDispatcher> dispatcher =
            makeCancelaVendaDispatcher(context.databases, context.clock);
        QCoro::Task<> cancelling = dispatcher->dispatch(std::move(sale), UsuarioPdvEntity::fromStruct(usuario), razao);
        co_await std::move(cancelling);
        TryBaseOutputStruct out({.success = true, .message = QStringLiteral("Venda cancelada com sucesso")});
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaCancelVenda falhou"), e);
        // The exception must be picked up inside the handler, where it is still current. The text
        // given here tells the user, when the disk is full, that the cancellation was not saved
        // and has to be repeated.
        failure = errorText(asDiskFull(std::current_exception(), QStringLiteral("o cancelamento da venda não foi salvo. Libere espaço e cancele de novo.")));
    }
    TryBaseOutputStruct failed({.success = false, .message = failure});
    co_return failed;
}

} // namespace pdv
