/*
 * Holds a complement launched on a product line, with its unit price, quantity and launch time.
 * Creating, loading and changing the quantity all go through one constructor, so the same rounding
 * and limits apply to each. Edits return a new entity and leave this one as it was. The amounts
 * charged are worked out on demand from the complement's price impact.
 */
#include "core/venda/domain/entities/complemento_lancado_entity.h"

#include "backend/schema/structs/produto_lancado_structs.h"
#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "core/venda/domain/entities/quantity.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"

#include <QUuid>

namespace pdv {

// Members are initialised in the order the class declares them, not the order written here. The
// price is read from complemento before it is moved from only while m_valorUnitario is declared
// ahead of m_complemento.
ComplementoLancadoEntity::ComplementoLancadoEntity(QString id, ComplementoProdutoEntity complemento,
                                                   double quantidade, QString grupoComplementoId,
                                                   QDateTime dataLancamento)
    : m_valorUnitario(SaleValue::fromDouble(complemento.valor)),
      m_quantidade(roundQuantity(quantidade)),
      m_complemento(std::move(complemento)),
      m_grupoComplementoId(std::move(grupoComplementoId)),
      m_dataLancamento(std::move(dataLancamento)),
      m_id(std::move(id)) {
    checkQuantidadeLimite(m_quantidade, QStringLiteral("quantidade do complemento"));
    checkValorLimite(m_valorUnitario, QStringLiteral("valor do complemento"));
    // The test sees the rounded quantity, and anything below one whole unit is refused: 1 passes,
    // 0 does not.
    if (m_quantidade < 1) {
        throw ValidationDomainError(QStringLiteral("A quantidade do complemento lançado tem que ser maior que 0"));
    }
}

ComplementoLancadoEntity ComplementoLancadoEntity::create(const Clock &clock, ComplementoProdutoEntity complemento,
                                                          QString grupoComplementoId) {
    return ComplementoLancadoEntity(QUuid::createUuid().toString(QUuid::WithoutBraces), std::move(complemento), 1,
                                    std::move(grupoComplementoId), clock.now().toUTC());
}

ComplementoLancadoEntity ComplementoLancadoEntity::load(ComplementoProdutoEntity complemento, QDateTime dataLancamento,
                                                        QString grupoComplementoId, QString id, double quantidade) {
    return ComplementoLancadoEntity(std::move(id), std::move(complemento), quantidade, std::move(grupoComplementoId),
                                    std::move(dataLancamento));
}

// Keeps the id, group and launch time, so the result is still the same launch with another
// quantity.
ComplementoLancadoEntity ComplementoLancadoEntity::copyWith(double quantidade) const {
    return ComplementoLancadoEntity(m_id, m_complemento, quantidade, m_grupoComplementoId, m_dataLancamento);
}

ComplementoLancadoEntity ComplementoLancadoEntity::addUnit() const { return copyWith(m_quantidade + 1); }

// Cannot take off the last unit: from 1 it asks for 0, which the constructor refuses with a throw.
// The caller has to drop the complement instead.
ComplementoLancadoEntity ComplementoLancadoEntity::popUnit() const { return copyWith(m_quantidade - 1); }

// Zero when the impact charged is nenhum. For diminui the price stays unsigned here; only the
// total carries the reduction.
SaleValue ComplementoLancadoEntity::valorUnitario() const {
    if (impactoCobrado(m_complemento.tipoImpactoPreco) == TipoImpactoPrecoDomain::nenhum) return SaleValue();
    return m_valorUnitario;
}

SaleValue ComplementoLancadoEntity::valorTotal() const {
    const TipoImpactoPrecoDomain impacto = impactoCobrado(m_complemento.tipoImpactoPreco);
    if (impacto == TipoImpactoPrecoDomain::nenhum) return SaleValue();
    const SaleValue total = m_valorUnitario.mulQuantity(m_quantidade);
    // Subtracting from zero turns the total into a reduction: 2 units at 3.00 give 0 - 6.00 here,
    // but 6.00 for an impact that adds.
    if (impacto == TipoImpactoPrecoDomain::diminui) return SaleValue().subSaleValue(total);
    return total;
}

// Exports the charged amounts rather than the raw price, so a complement with no impact shows 0
// for both. The launch time, taken in UTC by create, goes out as local time.
ComplementoLancadoEntityStruct ComplementoLancadoEntity::toStruct() const {
    return ComplementoLancadoEntityStruct({
        .id = m_id,
        .complemento = m_complemento.toStruct(),
        .quantidade = m_quantidade,
        .valorUnitario = valorUnitario().toDouble(),
        .valorTotal = valorTotal().toDouble(),
        .grupoComplementoId = m_grupoComplementoId,
        .dataLancamento = m_dataLancamento.toLocalTime(),
    });
}

} // namespace pdv
