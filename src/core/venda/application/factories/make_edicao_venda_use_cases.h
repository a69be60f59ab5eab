#pragma once

#include <memory>

namespace pdv {

class AddComplementoUseCase;
class AddObservacaoProdutoUseCase;
class AddProdutoLancadoUseCase;
class AddTaxaUseCase;
class AppDatabaseSource;
class Clock;
class PopTaxaUseCase;
class RemoveObservacaoProdutoUseCase;
class ToggleTaxaPercentualUseCase;
class UpdateObservacaoProdutoUseCase;

// The edits of an open sale that the screens build through a factory; the others are built by their
// callers with a policy and makeUsuarioPdvDataProvider. Those that take the database sources build
// their collaborators afresh over the open database and, while none is open, fail with the database
// service's StateError "DbServices não foi inicializado. Chame initialize() primeiro.". The clock must
// outlive the use case.

[[nodiscard]] std::shared_ptr<AddProdutoLancadoUseCase> makeAddProdutoLancadoUseCase(const Clock &clock);
/// Reads nothing, yet refuses to build while no database is open, like the complement edit that the same
/// item dialog builds beside it.
[[nodiscard]] std::shared_ptr<AddObservacaoProdutoUseCase> makeAddObservacaoProduto(const AppDatabaseSource &databases,
                                                                                    const Clock &clock);
/// Reads nothing; refuses to build while no database is open, as makeAddObservacaoProduto.
[[nodiscard]] std::shared_ptr<UpdateObservacaoProdutoUseCase>
makeUpdateObservacaoProduto(const AppDatabaseSource &databases);
/// Reads nothing; refuses to build while no database is open, as makeAddObservacaoProduto.
[[nodiscard]] std::shared_ptr<RemoveObservacaoProdutoUseCase>
makeRemoveObservacaoProduto(const AppDatabaseSource &databases);
/// Over a new menu repository.
[[nodiscard]] std::shared_ptr<AddComplementoUseCase> makeAddComplemento(const AppDatabaseSource &databases);
/// With a new users provider and CanLancarTaxaPolicy.
[[nodiscard]] std::shared_ptr<AddTaxaUseCase> makeAddTaxaUseCase(const AppDatabaseSource &databases,
                                                                 const Clock &clock);
/// With a new users provider and CanRemoverTaxaPolicy.
[[nodiscard]] std::shared_ptr<PopTaxaUseCase> makePopTaxaUseCase(const AppDatabaseSource &databases,
                                                                 const Clock &clock);
[[nodiscard]] std::shared_ptr<ToggleTaxaPercentualUseCase> makeToggleTaxaPercentualUseCase(const Clock &clock);

} // namespace pdv
