#include "core/pdv_application/use_cases/finalize_venda_steps.h"

#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/job/application/job_engine.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/print/application/jobs/print_checkout_job_factory.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/async/async_key_lock.h"
#include "shared/errors/errors.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/log/log_service.h"

namespace pdv {

QString FinalizeVendaResult::mensagem() const {
    if (!falhaFiscal) return QStringLiteral("Venda finalizada com sucesso");
    return QStringLiteral("Venda finalizada, mas a nota fiscal não foi solicitada: ") + *falhaFiscal;
}

VendaSessao VendaSessao::atual() {
    return VendaSessao{&getEmpresaId, &TovraAppState::terminalId, &TovraAppState::isFiscalAtivo};
}

namespace finalize_venda {

namespace {

bool encerrada(const VendaDomain &venda) {
    if (venda.dataFinalizacao() || venda.dataCancelamento()) return true;
    const auto *mesa = dynamic_cast<const VendaMesaEntity *>(&venda);
    return mesa && mesa->status() == StatusMesa::encerrada;
}

bool encerrada(const VendaRow &row) {
    return row.venda.dataFinalizacao || row.venda.dataCancelamento ||
           row.venda.statusMesa == QStringLiteral("encerrada");
}

} // namespace

AsyncKeyLock &vendaLock() {
    static AsyncKeyLock lock;
    return lock;
}

void checkAntesDeGravar(const VendaDomain &venda, const std::optional<VendaRow> &gravada,
                        const FiscalPayload &payload) {
    // A repeated finalize (a double tap, a retry after a later step failed) must not number, store or
    // print the sale a second time.
    if (encerrada(venda) || (gravada && encerrada(*gravada))) {
        throw ValidationDomainError(QStringLiteral("Venda já finalizada ou cancelada"));
    }
    VendaDomainService::canFinalize(venda);
    if (payload.option == FiscalOption::enviarNfe && (!payload.enviarNfe || !payload.enviarNfe->cliente)) {
        throw ValidationDomainError(QStringLiteral("Cliente não vinculado na venda"));
    }
    (void)TovraAppServices::jobEngine();
}

ImpressaoFlags flagsDe(const FiscalPayload &payload, bool fiscalAtivo) {
    return ImpressaoFlags{payload.option != FiscalOption::naoImprimir,
                          payload.option == FiscalOption::imprimir && fiscalAtivo};
}

QCoro::Task<> enqueuePrintJobs(QString vendaId, PersistenceLocation location, ImpressaoFlags flags,
                               const Clock &clock) {
    const QString onde = persistenceLocationName(location);
    const JobEntity pedido = PrintOrderJobFactory::createNow(vendaId, onde, true, clock);
    co_await TovraAppServices::jobEngine().enqueue(pedido);
    if (!flags.imprimirCheckout) co_return;
    // The receipt is of the finished sale this terminal has just stored (document, finish time, payments,
    // change), never of the table server's copy, which was last posted before the sale closed.
    const JobEntity recibo = PrintCheckoutJobFactory::createNow(
        vendaId, persistenceLocationName(PersistenceLocation::local), flags.imprimirContingencia, clock);
    co_await TovraAppServices::jobEngine().enqueue(recibo);
}

QCoro::Task<FinalizeVendaResult> processFiscal(std::shared_ptr<FiscalProcessor> fiscal, VendaPtr venda,
                                               FiscalPayload payload) {
    std::exception_ptr falha;
    try {
        co_await fiscal->process(venda, std::move(payload));
    } catch (...) {
        falha = std::current_exception();
    }
    if (!falha) co_return FinalizeVendaResult{};
    LogService::e(QStringLiteral("(FINALIZE VENDA): Venda ") + venda->id() +
                      QStringLiteral(" finalizada, mas a nota fiscal não foi solicitada"),
                  falha);
    co_return FinalizeVendaResult{errorText(falha)};
}

} // namespace finalize_venda

} // namespace pdv
