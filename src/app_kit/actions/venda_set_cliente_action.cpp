/*
 * Sets or clears the client of a sale by mapping it to the domain, asking the domain sale for a
 * changed one and presenting that as a struct.
 */
#include "app_kit/actions/venda_set_cliente_action.h"

#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/domain/ports/venda_domain.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<VendaEntityStruct> vendaSetClienteAction(const Clock &clock, VendaEntityStruct venda,
                                                     std::optional<ClienteEntityStruct> cliente) {
    try {
        std::optional<ClienteEntity> novo;
        // Without a client novo stays empty, and handing that to setCliente is what clears the
        // sale's client.
        if (cliente) novo = ClienteEntity::fromStruct(*cliente);
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
        VendaEntityStruct changed = VendaDomainPresenter::toStruct(*sale->setCliente(clock, std::move(novo)));
        co_return changed;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaSetClienteAction falhou"), e);
        throw;
    }
}

} // namespace pdv
