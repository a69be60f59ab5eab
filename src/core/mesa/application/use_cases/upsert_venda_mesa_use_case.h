#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class VendaDomainService;
class VendaLocalOrRemoteRepository;

/// Stores a table sale for the first time, with number 0 until it is closed or cancelled.
class SaveNewVendaMesaUseCase {
public:
    SaveNewVendaMesaUseCase(std::shared_ptr<VendaDomainService> domainService,
                            std::shared_ptr<VendaLocalOrRemoteRepository> repository);
    [[nodiscard]] QCoro::Task<> execute(VendaMesaEntity venda);

private:
    std::shared_ptr<VendaDomainService> m_domainService;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_repository;
};

/// Rewrites a stored table sale.
class UpdateVendaMesaUseCase {
public:
    explicit UpdateVendaMesaUseCase(std::shared_ptr<VendaLocalOrRemoteRepository> repository);
    [[nodiscard]] QCoro::Task<> execute(VendaMesaEntity venda);

private:
    std::shared_ptr<VendaLocalOrRemoteRepository> m_repository;
};

/// Stores a table sale as new or as an update, by what is stored under its id now.
class UpsertVendaMesaUseCase {
public:
    UpsertVendaMesaUseCase(std::shared_ptr<SaveNewVendaMesaUseCase> saveNew, std::shared_ptr<UpdateVendaMesaUseCase> update,
                           std::shared_ptr<VendaLocalOrRemoteRepository> repository);
    [[nodiscard]] QCoro::Task<> execute(VendaMesaEntity venda);

private:
    std::shared_ptr<SaveNewVendaMesaUseCase> m_saveNew;
    std::shared_ptr<UpdateVendaMesaUseCase> m_update;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_repository;
};

/// A stored table sale; a plain error "Venda não encontrada" when there is none.
class GetVendaMesaByIdUseCase {
public:
    explicit GetVendaMesaByIdUseCase(std::shared_ptr<VendaLocalOrRemoteRepository> repository);
    [[nodiscard]] QCoro::Task<VendaMesaEntity> execute(QString vendaId);

private:
    std::shared_ptr<VendaLocalOrRemoteRepository> m_repository;
};

} // namespace pdv
