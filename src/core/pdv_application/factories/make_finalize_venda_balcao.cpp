#include "core/pdv_application/factories/make_finalize_venda_balcao.h"

#include "core/balcao/factories/make_balcao_use_cases.h"
#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/application/services/senha_venda_service.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"

namespace pdv {

std::shared_ptr<FinalizeVendaBalcaoUseCase> makeFinalizeVendaBalcaoUseCase(std::shared_ptr<const AppDatabaseSource> databases,
                                                                           const Clock &clock) {
    auto vendas = makeLocalVendaRepository(*databases);
    auto configuracoes = makeConfiguracoesRepository(*databases);
    auto fiscal = std::make_shared<FiscalProcessor>(configuracoes, vendas, clock);
    auto senhas = std::make_shared<SenhaVendaService>(configuracoes);
    return std::make_shared<FinalizeVendaBalcaoUseCase>(makeUpsertVendaBalcaoUseCase(*databases),
                                                        std::make_shared<VendaDomainService>(vendas), std::move(fiscal),
                                                        std::move(senhas), std::move(vendas), VendaSessao::atual(), clock);
}

} // namespace pdv
