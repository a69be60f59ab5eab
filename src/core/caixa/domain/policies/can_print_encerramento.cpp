/*
 * Lets an operation through to printing on the presence of resumoFechamento alone; its status
 * plays no part in the decision.
 */
#include "core/caixa/domain/policies/can_print_encerramento.h"

#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

void CanPrintEncerramento::validate(const OperacaoCaixa &operacao) {
    if (operacao.resumoFechamento) return;
    // An operation without an id is logged with an empty one.
    LogService::e(QStringLiteral("(CAIXA): operação %1 sem resumo de fechamento").arg(operacao.id.value_or(QString())));
    throw ValidationDomainError(QStringLiteral("Erro ao imprimir fechamento"));
}

} // namespace pdv
