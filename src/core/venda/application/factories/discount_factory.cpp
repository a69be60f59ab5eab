#include "core/venda/application/factories/discount_factory.h"

#include "core/venda/adapters/discount_strategy.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

// Builds the discount of a known kind from the fraction or amount; nullptr for an unknown kind.
std::shared_ptr<const Discount> build(const QString &tipo, double fractionOrAmount) {
    if (tipo == enumName(DiscountTypeDomain::porcentagem)) return std::make_shared<const PercentageDiscount>(fractionOrAmount);
    if (tipo == enumName(DiscountTypeDomain::fixo)) return std::make_shared<const FixedDiscount>(fractionOrAmount);
    return nullptr;
}

bool isKnown(const QString &tipo) {
    return tipo == enumName(DiscountTypeDomain::porcentagem) || tipo == enumName(DiscountTypeDomain::fixo);
}

} // namespace

std::shared_ptr<const Discount> DiscountFactory::createOrNull(const QString &tipo, double typed) {
    if (tipo == enumName(DiscountTypeDomain::porcentagem)) return build(tipo, typed / 100);
    return build(tipo, typed);
}

std::shared_ptr<const Discount> DiscountFactory::loadOrNull(const std::optional<QString> &tipo,
                                                            std::optional<double> stored) {
    if (!tipo || !isKnown(*tipo)) return nullptr;
    if (!stored) throw MissingFieldError(QStringLiteral("Desconto do tipo %1 sem valor").arg(*tipo));
    return build(*tipo, *stored);
}

} // namespace pdv
