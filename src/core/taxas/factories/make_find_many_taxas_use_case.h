#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class FindManyTaxasUseCase;

/// The use case over makeTaxaRepository (and its failure while no database is open).
[[nodiscard]] std::shared_ptr<FindManyTaxasUseCase> makeFindManyTaxasUseCase(const AppDatabaseSource &databases);

} // namespace pdv
