#include "core/venda/application/factories/increase_factory.h"

#include "core/venda/adapters/increase_strategy.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

// Builds the increase of a known kind from the fraction or amount; nullptr for an unknown kind.
std::shared_ptr<const Increase> build(const QString &tipo, double fractionOrAmount) {
    if (tipo == enumName(IncreaseTypeDomain::porcentagem)) return std::make_shared<const PercentageIncrease>(fractionOrAmount);
    if (tipo == enumName(IncreaseTypeDomain::fixo)) return std::make_shared<const FixedIncrease>(fractionOrAmount);
    return nullptr;
}

bool isKnown(const QString &tipo) {
    return tipo == enumName(IncreaseTypeDomain::porcentagem) || tipo == enumName(IncreaseTypeDomain::fixo);
}

} // namespace

std::shared_ptr<const Increase> IncreaseFactory::createOrNull(const QString &tipo, double typed) {
    if (tipo == enumName(IncreaseTypeDomain::porcentagem)) return build(tipo, typed / 100);
    return build(tipo, typed);
}

std::shared_ptr<const Increase> IncreaseFactory::loadOrNull(const std::optional<QString> &tipo,
                                                            std::optional<double> stored) {
    if (!tipo || !isKnown(*tipo)) return nullptr;
    if (!stored) throw MissingFieldError(QStringLiteral("Acréscimo do tipo %1 sem valor").arg(*tipo));
    return build(*tipo, *stored);
}

} // namespace pdv
