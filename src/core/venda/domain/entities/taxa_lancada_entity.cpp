#include "core/venda/domain/entities/taxa_lancada_entity.h"

#include "backend/schema/rules/validity_rules.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"

#include <QUuid>

namespace pdv {

// The filter of valid fees reads dataRemocao() of the entity as it does of the screens' record.
static_assert(TaxaLancadaBase<TaxaLancadaEntity>);

TaxaLancadaEntity::TaxaLancadaEntity(Fields fields) : m_f(std::move(fields)) {
    if (!m_f.calculator) throw InternalError(QStringLiteral("Taxa lançada sem calculadora"));
    checkQuantidadeLimite(m_f.quantidade, QStringLiteral("quantidade da taxa"));
    // A fraction for a percentual fee, an amount for a fixed one: either way no sane fee comes near it.
    checkValorLimite(m_f.calculator->valor(), QStringLiteral("taxa"));
}

TaxaLancadaEntity TaxaLancadaEntity::create(const Clock &clock, QString lancadoPorId, const TaxaEntity &taxa,
                                            std::shared_ptr<const TaxaCalculatorStrategy> calculator,
                                            QString vendaId) {
    Fields f;
    f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    f.vendaId = std::move(vendaId);
    f.taxaId = taxa.id;
    f.nome = taxa.nome;
    f.calculator = std::move(calculator);
    f.quantidade = 1;
    f.lancadaPreviamente = false;
    f.lancadoAutomatico = taxa.automatico;
    f.lancadoPorId = std::move(lancadoPorId);
    f.dataLancamento = clock.now().toUTC();
    return TaxaLancadaEntity(std::move(f));
}

TaxaLancadaEntity TaxaLancadaEntity::copyWith(Changes changes) const {
    Fields f = m_f;
    if (changes.quantidade) f.quantidade = *changes.quantidade;
    if (changes.lancadoPorId) f.lancadoPorId = std::move(*changes.lancadoPorId);
    if (changes.removidoPorId) f.removidoPorId = std::move(changes.removidoPorId);
    if (changes.dataRemocao) f.dataRemocao = std::move(changes.dataRemocao);
    return TaxaLancadaEntity(std::move(f));
}

SaleValue TaxaLancadaEntity::valorCalculado(const SaleValue &base) const {
    return m_f.calculator->apply(base).subSaleValue(base).mul(m_f.quantidade);
}

} // namespace pdv
