#pragma once

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class VendaDomain;

/// Decides whether a closing counter sale gets an order number (senha) and hands the next one out.
class SenhaVendaService {
public:
    explicit SenhaVendaService(std::shared_ptr<ConfiguracoesDbRepository> configuracoes);

    /// True when a product of the sale's valid lines is routed to a printer that some terminal has
    /// active with order numbers on; false without a valid line.
    [[nodiscard]] QCoro::Task<bool> shouldAssignSenhaToVenda(std::shared_ptr<const VendaDomain> venda);
    /// The stored next number; the counter moves on in the same transaction.
    [[nodiscard]] QCoro::Task<qint64> reserveNextSenha();

    /// current + 1, wrapping to min past max. A stored number outside the range is not corrected: only
    /// its successor is.
    [[nodiscard]] static qint64 resolveNextSenha(const ConfiguracoesDbRepository::SenhaAtual &atual);

private:
    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
};

} // namespace pdv
