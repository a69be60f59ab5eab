/*
 * Holds the steps that finishing a counter sale and finishing a table share. A finish takes the
 * sale's lock, runs the checks, derives the print flags and collects its print event and jobs as
 * promises in memory. The caller may add more jobs, then writes the promises inside the
 * transaction that stores the sale, and wakes the job engine after that. Until that write nothing
 * of the event or the jobs is stored, so a failure on the way leaves none behind.
 */
#include "core/pdv_application/use_cases/finalize_venda_steps.h"

#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/print/application/jobs/print_checkout_job_factory.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/async/async_key_lock.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/persisted_app_state.h"

namespace pdv {

QString FinalizeVendaResult::mensagem() const {
    if (!falhaFiscal) return QStringLiteral("Venda finalizada com sucesso");
    return QStringLiteral("Venda finalizada, mas a nota fiscal não foi solicitada: ") + *falhaFiscal;
}

VendaSessao VendaSessao::atual() {
    // The functions themselves are kept, not their results, so company, terminal and fiscal state
    // are read when the use case asks for them.
    return VendaSessao{&getEmpresaId, &TovraAppState::terminalId, &TovraAppState::isFiscalAtivo};
}

namespace finalize_venda {

namespace {

// A finish date, a cancel date or, for tables, the closed status is enough on its own.
bool encerrada(const VendaDomain &venda) {
    if (venda.dataFinalizacao() || venda.dataCancelamento()) return true;
    const auto *mesa = dynamic_cast<const VendaMesaEntity *>(&venda);
    return mesa && mesa->status() == StatusMesa::encerrada;
}

// The same test on the stored row, where the status is plain text.
bool encerrada(const VendaRow &row) {
    return row.venda.dataFinalizacao || row.venda.dataCancelamento ||
           row.venda.statusMesa == QStringLiteral("encerrada");
}

} // namespace

AsyncKeyLock &vendaLock() {
    // One lock object for the whole process, created on first use, so separately built use cases
    // still queue behind each other on the same sale id.
    static AsyncKeyLock lock;
    return lock;
}

// Must run under the sale's lock, with the row read after taking it: a second finish that waited
// then sees the first one's stored row, even if its own copy of the sale is still open. An empty
// gravada means the sale was never stored. The engine fetched at the end is discarded; the call is
// there so that a missing engine throws before anything is written.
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

// The first flag is off only for naoImprimir; the second needs both imprimir and active fiscal. So
// imprimir with fiscal inactive gives true and false, and enviarNfe gives true and false either
// way.
ImpressaoFlags flagsDe(const FiscalPayload &payload, bool fiscalAtivo) {
    return ImpressaoFlags{payload.option != FiscalOption::naoImprimir,
                          payload.option == FiscalOption::imprimir && fiscalAtivo};
}

// Writes on the caller's connection, so the event and jobs commit or roll back together with the
// sale.
void Promessas::write(sql::Connection &c, const FinalizeVendaLocal &local) const {
    if (pedido) local.events->writePrintEvent(c, *pedido);
    for (const JobEntity &job : jobs) local.jobs->write(c, job);
}

QCoro::Task<Promessas> promessasDeImpressao(VendaPtr venda, PersistenceLocation location, ImpressaoFlags flags,
                                            FinalizeVendaLocal local, const Clock &clock) {
    Promessas out;
    const QString onde = persistenceLocationName(location);
    if (location == PersistenceLocation::remote) {
        // A remote table's order job goes without order data or a print event; only the local
        // branch works those out now.
        out.jobs.push_back(PrintOrderJobFactory::createNow(venda->id(), onde, true, clock));
    } else {
        QCoro::Task<std::vector<OrderPrintingJobEntity>> lendo = printedHistory(local.events, venda->id());
        const std::vector<OrderPrintingJobEntity> historico = co_await std::move(lendo);
        OrderPrintingJobEntity pedido = local.print->generateOrderData(*venda, historico);
        // With no lines left to print, neither an event nor an order job is promised.
        if (!pedido.produtosPrinting.empty()) {
            // What no printer takes now is settled with the finish, never sent by a later start.
            QCoro::Task<OrderPrintingJobEntity> roteando = local.print->settleUnroutedLines(std::move(pedido));
            pedido = co_await std::move(roteando);
            // The print date is set before the job copies the event's JSON and id, so the stored
            // event and its job agree.
            out.pedido = pedido.copyWith({.dataImpressao = clock.now()});
            out.jobs.push_back(PrintOrderJobFactory::createNow(venda->id(), onde, true, clock,
                                                               sql::JsonMap(out.pedido->toJson()), out.pedido->id));
        }
    }
    // The receipt is of the finished sale this terminal stores, never of the table server's copy, which
    // was last posted before the sale closed.
    if (flags.imprimirCheckout) {
        out.jobs.push_back(PrintCheckoutJobFactory::createNow(
            venda->id(), persistenceLocationName(PersistenceLocation::local), flags.imprimirContingencia, clock));
    }
    co_return out;
}

void runStoredJobs() {
    // The jobs are stored: without an engine now (a logout under way) the next one runs them.
    try {
        // The tick is detached, so the finish returns without waiting for the printers.
        detach(TovraAppServices::jobEngine().tick(), QStringLiteral("JOBS"));
    } catch (const StateError &) {
    }
}

} // namespace finalize_venda

} // namespace pdv
