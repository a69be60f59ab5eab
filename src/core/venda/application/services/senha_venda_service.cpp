/*
 * Decides from a sale's products whether it needs an order number, and reserves numbers through
 * the settings repository.
 */
#include "core/venda/application/services/senha_venda_service.h"

#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

SenhaVendaService::SenhaVendaService(std::shared_ptr<ConfiguracoesDbRepository> configuracoes)
    : m_configuracoes(std::move(configuracoes)) {}

// The pointer is taken by value so that the sale lives as long as the suspended task.
QCoro::Task<bool> SenhaVendaService::shouldAssignSenhaToVenda(std::shared_ptr<const VendaDomain> venda) {
    QStringList produtoIds;
    for (const ProdutoLancadoEntity &linha : venda->produtosLancadosValidos()) {
        if (!produtoIds.contains(linha.produto().id)) produtoIds << linha.produto().id;
    }
    if (produtoIds.isEmpty()) co_return false;
    const bool roteado = co_await m_configuracoes->hasActiveSenhaPrinterForProdutos(produtoIds);
    co_return roteado;
}

QCoro::Task<qint64> SenhaVendaService::reserveNextSenha() {
    // The repository applies resolveNextSenha as its rule for moving the counter.
    return m_configuracoes->reserveNextSenha(&SenhaVendaService::resolveNextSenha);
}

qint64 SenhaVendaService::resolveNextSenha(const ConfiguracoesDbRepository::SenhaAtual &atual) {
    const qint64 seguinte = atual.current + 1;
    // With min 1 and max 99, 98 gives 99 and 99 gives 1.
    return seguinte > atual.max ? atual.min : seguinte;
}

} // namespace pdv
