/*
 * Builds increases from a kind text and a number, with nullptr standing for no increase. The scale
 * of a percentage depends on the entry point: 10 typed reaches build as 0.1 through createOrNull,
 * whereas loadOrNull hands a stored 0.1 over as it is.
 */
#include "core/venda/application/factories/increase_factory.h"

#include "core/venda/adapters/increase_strategy.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

// The kind named exactly, case included, by the text; nothing for any other text.
std::optional<IncreaseTypeDomain> kindOf(const QString &tipo) {
    for (const auto kind : {IncreaseTypeDomain::porcentagem, IncreaseTypeDomain::fixo}) {
        if (tipo == enumName(kind)) return kind;
    }
    return std::nullopt;
}

// Whatever is not porcentagem falls through to the fixed increase, so a kind added to kindOf needs
// its own branch here or it would be charged as an amount.
std::shared_ptr<const Increase> build(IncreaseTypeDomain kind, double fractionOrAmount) {
    if (kind == IncreaseTypeDomain::porcentagem) return std::make_shared<const PercentageIncrease>(fractionOrAmount);
    return std::make_shared<const FixedIncrease>(fractionOrAmount);
}

} // namespace

std::shared_ptr<const Increase> IncreaseFactory::createOrNull(const QString &tipo, double typed) {
    const auto kind = kindOf(tipo);
    if (!kind) return nullptr;
    // The operator types a percentage in percent.
    return build(*kind, *kind == IncreaseTypeDomain::porcentagem ? typed / 100 : typed);
}

std::shared_ptr<const Increase> IncreaseFactory::loadOrNull(const std::optional<QString> &tipo,
                                                            std::optional<double> stored) {
    const auto kind = tipo ? kindOf(*tipo) : std::nullopt;
    if (!kind) return nullptr;
    if (!stored) throw MissingFieldError(QStringLiteral("Acréscimo do tipo %1 sem valor").arg(*tipo));
    return build(*kind, *stored);
}

} // namespace pdv
