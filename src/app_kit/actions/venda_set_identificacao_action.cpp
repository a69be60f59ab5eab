/*
 * Changes a sale's identification through its concrete kind: the struct is mapped to a domain
 * sale, comIdentificacao finds out which kind it is, and the changed sale comes back as a struct.
 */
#include "app_kit/actions/venda_set_identificacao_action.h"

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

// Only the two kinds carry an identification, so the edit lives on each of them.
VendaEntityStruct comIdentificacao(const Clock &clock, const VendaDomain &sale, const QString &identificacao) {
    // A dynamic_cast of a pointer gives null on a mismatch instead of throwing, so the kinds can
    // be tried in turn. A new kind needs its own branch here, or its sales reach the throw below,
    // which the action logs and passes on.
    if (const auto *mesa = dynamic_cast<const VendaMesaEntity *>(&sale))
        return VendaDomainPresenter::toStruct(mesa->setIdentificacao(clock, identificacao));
    if (const auto *balcao = dynamic_cast<const VendaBalcaoEntity *>(&sale))
        return VendaDomainPresenter::toStruct(balcao->setIdentificacao(clock, identificacao));
    throw ValidationDomainError(QStringLiteral("tipo de venda não suportado"));
}

} // namespace

QCoro::Task<VendaEntityStruct> vendaSetIdentificacaoAction(const Clock &clock, VendaEntityStruct venda,
                                                           QString identificacao) {
    try {
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
        VendaEntityStruct changed = comIdentificacao(clock, *sale, identificacao);
        co_return changed;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaSetIdentificacaoAction falhou"), e);
        throw;
    }
}

} // namespace pdv
