/*
 * Opens a table or a counter sale with no payments registered, then runs it through one shared
 * step that adds the automatic fees. That step works on the common sale type and returns a new
 * sale pointer, which each creator casts back to its own kind. Nothing is stored here. The clock
 * is held by reference across the awaits, so it must live until the returned task has finished.
 */
#include "core/pdv_application/factories/venda_factory.h"

#include "core/taxas/domain/ports/taxa_repository.h"
#include "core/venda/application/use_cases/build_taxa_lancada.h"

namespace pdv {

QCoro::Task<std::shared_ptr<const VendaMesaEntity>>
VendaFactory::createMesa(std::shared_ptr<TaxaRepository> taxas, const Clock &clock, bool vendaCompartilhada,
                         QString numeroMesa, UsuarioPdvEntity usuario) {
    const UsuarioPdvEntity responsavel = usuario;
    VendaPtr nova = std::make_shared<VendaMesaEntity>(VendaMesaEntity::create(
        clock, vendaCompartilhada, std::move(numeroMesa), {}, RegistroPagamentosEntity::create({}), responsavel));
    const VendaPtr comTaxas = co_await applyAutomaticTaxas(std::move(taxas), clock, std::move(usuario), nova);
    // The cast yields null rather than throwing if the sale ever came back as another class.
    co_return std::dynamic_pointer_cast<const VendaMesaEntity>(comTaxas);
}

QCoro::Task<std::shared_ptr<const VendaBalcaoEntity>>
VendaFactory::createBalcao(std::shared_ptr<TaxaRepository> taxas, const Clock &clock, UsuarioPdvEntity usuario) {
    const UsuarioPdvEntity responsavel = usuario;
    VendaPtr nova =
        std::make_shared<VendaBalcaoEntity>(VendaBalcaoEntity::create(clock, {}, RegistroPagamentosEntity::create({}), responsavel));
    const VendaPtr comTaxas = co_await applyAutomaticTaxas(std::move(taxas), clock, std::move(usuario), nova);
    co_return std::dynamic_pointer_cast<const VendaBalcaoEntity>(comTaxas);
}

QCoro::Task<VendaPtr> VendaFactory::applyAutomaticTaxas(std::shared_ptr<TaxaRepository> taxas, const Clock &clock,
                                                        UsuarioPdvEntity usuario, VendaPtr venda) {
    const std::vector<TaxaEntity> automaticas = co_await taxas->findManyTaxas(true, true);
    const bool mesa = venda->tipoVenda() == TipoVenda::mesa;
    for (const TaxaEntity &taxa : automaticas) {
        // A fee with mesa set and balcao unset is added to a table and skipped on a counter sale.
        if (!(mesa ? taxa.mesa : taxa.balcao)) continue;
        // Each fee is built against the sale that already carries the earlier ones, so the order
        // of the list matters; with an empty list the sale passed in is returned as it is.
        venda = venda->addTaxa(clock, buildTaxaLancada(clock, usuario.id, taxa, *venda)).venda;
    }
    co_return venda;
}

} // namespace pdv
