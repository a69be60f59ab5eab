/*
 * Closes a sale in one pass: the struct becomes a domain sale, a dispatcher made for the location
 * that localizacaoPorAmbiente returns closes it, and its result becomes the answer struct. Both a
 * clean close and a close whose fiscal request failed count as success, while an exception on the
 * way leads to the failure answer at the bottom.
 */
#include "app_kit/actions/venda_finaliza_venda.h"

#include "core/pdv_application/dispatchers/finalize_venda_dispatcher.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/use_cases/finalize_venda_steps.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryBaseOutputStruct> vendaFinalizaVenda(VendaActionsContext context, VendaEntityStruct venda,
                                                    FiscalPayload payload) {
    // Declared outside the try so that the text made in the handler lives on to the answer built
    // after it.
    QString failure;
    try {
        VendaPtr sale = VendaDomainMapper::fromStruct(venda, context.clock);
        const std::shared_ptr<FinalizeVendaDispatcher> dispatcher =
            makeFinalizeVendaDispatcher(localizacaoPorAmbiente(), context.databases, context.clock);
        QCoro::Task<FinalizeVendaResult> closing = dispatcher->dispatch(std::move(sale), std::move(payload));
        const FinalizeVendaResult result = co_await std::move(closing);
        TryBaseOutputStruct out({.success = true, .message = QStringLiteral("Venda finalizada com sucesso")});
        // The close has gone through by now, so success stays true and only the message and the
        // error change. A caller that tests success alone doesn't notice the fiscal failure.
        if (result.falhaFiscal) {
            LogService::e(QStringLiteral("(VENDA): venda finalizada, emissão fiscal falhou: ") + *result.falhaFiscal);
            out.setMessage(QStringLiteral("Venda finalizada, mas a nota fiscal não foi solicitada: ") + *result.falhaFiscal);
            out.setError(std::make_exception_ptr(FiscalError(*result.falhaFiscal)));
        }
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaFinalizaVenda falhou"), e);
        failure = errorText(asDiskFull(std::current_exception(), QStringLiteral("a venda não foi finalizada. Ela continua na tela: libere espaço e finalize de novo.")));
    }
    TryBaseOutputStruct failed({.success = false, .message = failure});
    co_return failed;
}

} // namespace pdv
