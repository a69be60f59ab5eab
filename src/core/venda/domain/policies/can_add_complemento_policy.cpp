/*
 * Adds up the units that a line has already taken through one complement group, logs the tally,
 * and throws when the group has no room for more.
 */
#include "core/venda/domain/policies/can_add_complemento_policy.h"

#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

void CanAddComplementoPolicy::assertCanAdd(const std::vector<ComplementoLancadoEntity> &complementos,
                                           const GrupoComplementosEntity &grupo) {
    double lancados = 0;
    QString detalhe = QStringLiteral("(COMPLEMENTOS): Complementos lançados e seus grupos ids ");
    for (const ComplementoLancadoEntity &complemento : complementos) {
        // Units are summed, not entries: entries of 2 and 1 in this group make 3. Entries of other
        // groups go into the log text but not into the sum.
        if (complemento.grupoComplementoId() == grupo.id) lancados += complemento.quantidade();
        detalhe += QStringLiteral("\nComplemento: ") + complemento.complemento().nome +
                   QStringLiteral(" | quantidade: ") + QString::number(complemento.quantidade()) +
                   QStringLiteral(" | grupo id:") + complemento.grupoComplementoId();
    }
    LogService::i(detalhe);
    LogService::i(QStringLiteral("(COMPLEMENTOS): qtd lançado ") + QString::number(lancados) +
                  QStringLiteral(", qtd maxima ") + QString::number(grupo.qtdMaxima));

    // Both log lines are written before this test, so a refusal leaves its figures in the log too.
    if (grupo.qtdMaxima != 0 && lancados >= grupo.qtdMaxima) {
        throw PolicyError(QStringLiteral("Quantidade máxima de complementos definida pelo grupo foi atingida"));
    }
}

} // namespace pdv
