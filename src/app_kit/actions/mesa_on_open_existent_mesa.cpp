/*
 * Runs the opening use case for the table and user, and answers with a plain result that has no
 * sale in it. A caught failure is kept as an exception_ptr, because the answer needs both its text
 * and the error itself.
 */
#include "app_kit/actions/mesa_on_open_existent_mesa.h"

#include "core/mesa/application/use_cases/add_new_mesa_use_case.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryBaseOutputStruct> mesaOnOpenExistentMesa(VendaActionsContext context, QString vendaId,
                                                        UsuarioPdvEntityStruct usuario) {
    std::exception_ptr failure;
    try {
        const std::shared_ptr<OnOpenExistentMesaUseCase> useCase =
            makeOnOpenExistentMesaUseCase(localizacaoPorAmbiente(), context.databases, context.clock, context.remote);
        QCoro::Task<> opening = useCase->execute(vendaId, UsuarioPdvEntity::fromStruct(usuario));
        co_await std::move(opening);
        TryBaseOutputStruct out({.success = true, .message = QStringLiteral("Sucesso ao abrir mesa")});
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(MESA): mesaOnOpenExistentMesa falhou"), e);
        failure = std::current_exception();
    }
    TryBaseOutputStruct failed({.success = false, .message = errorText(failure)});
    // The message alone would lose the exception's type, which a caller needs to tell one failure
    // from another.
    failed.setError(failure);
    co_return failed;
}

} // namespace pdv
