#pragma once

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

/// The registered items of each kind, for the registration menu.
class CountItemsCadastradosUseCase {
public:
    explicit CountItemsCadastradosUseCase(std::shared_ptr<ConfiguracoesDbRepository> configuracoes)
        : m_configuracoes(std::move(configuracoes)) {}
    [[nodiscard]] QCoro::Task<ItemsCadastradosCount> execute() { return m_configuracoes->countItemsCadastrados(); }

private:
    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
};

} // namespace pdv
