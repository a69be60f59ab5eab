/*
 * Turns a kind text and a number into a discount, or into nullptr when the text names no known
 * kind. Both entry points resolve the text through kindOf and construct through build, which
 * expects a percentage as a fraction. createOrNull therefore divides a typed percentage by 100
 * first, while loadOrNull passes the stored number on unchanged.
 */
#include "core/venda/application/factories/discount_factory.h"

#include "core/venda/adapters/discount_strategy.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

// The kind named exactly, case included, by the text; nothing for any other text.
std::optional<DiscountTypeDomain> kindOf(const QString &tipo) {
    for (const auto kind : {DiscountTypeDomain::porcentagem, DiscountTypeDomain::fixo}) {
        if (tipo == enumName(kind)) return kind;
    }
    return std::nullopt;
}

std::shared_ptr<const Discount> build(DiscountTypeDomain kind, double fractionOrAmount) {
    if (kind == DiscountTypeDomain::porcentagem) return std::make_shared<const PercentageDiscount>(fractionOrAmount);
    return std::make_shared<const FixedDiscount>(fractionOrAmount);
}

} // namespace

std::shared_ptr<const Discount> DiscountFactory::createOrNull(const QString &tipo, double typed) {
    const auto kind = kindOf(tipo);
    if (!kind) return nullptr;
    // The operator types a percentage in percent.
    return build(*kind, *kind == DiscountTypeDomain::porcentagem ? typed / 100 : typed);
}

std::shared_ptr<const Discount> DiscountFactory::loadOrNull(const std::optional<QString> &tipo,
                                                            std::optional<double> stored) {
    const auto kind = tipo ? kindOf(*tipo) : std::nullopt;
    if (!kind) return nullptr;
    // Checked only after the kind is known, so an unknown kind without a value still gives nullptr
    // instead of throwing.
    if (!stored) throw MissingFieldError(QStringLiteral("Desconto do tipo %1 sem valor").arg(*tipo));
    return build(*kind, *stored);
}

} // namespace pdv
