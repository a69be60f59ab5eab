#pragma once

#include "core/balcao/domain/entities/venda_balcao_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class VendaDbRepository;
class VendaDomainService;

/// Stores a counter sale for the first time under the next local sale number, numbered and written in one
/// transaction so that no two sales share a number.
class SaveNewVendaBalcaoUseCase {
public:
    SaveNewVendaBalcaoUseCase(std::shared_ptr<VendaDbRepository> repository,
                              std::shared_ptr<VendaDomainService> domainService);
    [[nodiscard]] QCoro::Task<> execute(VendaBalcaoEntity venda);

private:
    std::shared_ptr<VendaDbRepository> m_repository;
    std::shared_ptr<VendaDomainService> m_domainService;
};

/// Rewrites a stored counter sale under the number it carries.
class UpdateVendaBalcaoUseCase {
public:
    explicit UpdateVendaBalcaoUseCase(std::shared_ptr<VendaDbRepository> repository);
    [[nodiscard]] QCoro::Task<> execute(VendaBalcaoEntity venda);

private:
    std::shared_ptr<VendaDbRepository> m_repository;
};

/// Stores a counter sale as new or as an update, by what is stored under its id now.
class UpsertVendaBalcaoUseCase {
public:
    UpsertVendaBalcaoUseCase(std::shared_ptr<SaveNewVendaBalcaoUseCase> saveNew,
                             std::shared_ptr<UpdateVendaBalcaoUseCase> update,
                             std::shared_ptr<VendaDbRepository> repository);
    [[nodiscard]] QCoro::Task<> execute(VendaBalcaoEntity venda);

private:
    std::shared_ptr<SaveNewVendaBalcaoUseCase> m_saveNew;
    std::shared_ptr<UpdateVendaBalcaoUseCase> m_update;
    std::shared_ptr<VendaDbRepository> m_repository;
};

} // namespace pdv
