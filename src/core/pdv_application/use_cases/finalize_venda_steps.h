#pragma once

#include "core/fiscal/domain/vos/fiscal_payload.h"
#include "core/job/domain/entities/job_entity.h"
#include "core/print/domain/entities/order_printing_job_entity.h"
#include "core/shared/domain/persistence_location.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AsyncKeyLock;
class Clock;
class JobDbRepository;
class OrderPrintFacade;
class OrderPrintingJobDbRepository;
class VendaDbRepository;
struct VendaRow;
namespace sql {
class Connection;
}

/// What a finalize ends with. A finish stores the closed sale together with its fiscal request, so the
/// sale is either closed with everything it promised or not closed at all.
struct FinalizeVendaResult {
    /// A fiscal step that failed after the sale was stored; a finish no longer leaves one behind.
    std::optional<QString> falhaFiscal{};

    [[nodiscard]] bool fiscalFalhou() const { return falhaFiscal.has_value(); }
    /// The screen's text for the outcome.
    [[nodiscard]] QString mensagem() const;
};

/// The session values a closing sale is stored under, asked at each run.
struct VendaSessao {
    std::function<QString()> empresaId;
    std::function<QString()> terminalId;
    std::function<bool()> fiscalAtivo;

    /// The persisted company and the loaded terminal context.
    [[nodiscard]] static VendaSessao atual();
};

/// The local stores a finish writes through: the closed sale, the kitchen event of what was never sent
/// and every job the finish promises are written in one transaction, so that a crash at any moment leaves
/// either the sale still open or all of them.
struct FinalizeVendaLocal {
    std::shared_ptr<VendaDbRepository> vendas;
    /// Works out the kitchen event.
    std::shared_ptr<OrderPrintFacade> print;
    std::shared_ptr<OrderPrintingJobDbRepository> events;
    std::shared_ptr<JobDbRepository> jobs;
};

/// The steps that the two finalize use cases share.
namespace finalize_venda {

/// What a finish promises, written with the closed sale.
struct Promessas {
    /// The kitchen event of the lines never sent, stored pending.
    std::optional<OrderPrintingJobEntity> pedido;
    std::vector<JobEntity> jobs;

    /// Writes them on the connection of the transaction that stores the sale.
    void write(sql::Connection &c, const FinalizeVendaLocal &local) const;
};

/// Whether the customer receipt prints, and whether it prints as contingency.
struct ImpressaoFlags {
    bool imprimirCheckout = false;
    bool imprimirContingencia = false;
};

/// One save or finalize of a sale at a time, whichever object runs it: a second one reads what the
/// first stored.
[[nodiscard]] AsyncKeyLock &vendaLock();

/// Refuses, before anything is written: a sale closed already (as given or as stored locally), a sale
/// that can't be finalized, an NF-e without a client, no job engine to take the print jobs.
void checkAntesDeGravar(const VendaDomain &venda, const std::optional<VendaRow> &gravada, const FiscalPayload &payload);

[[nodiscard]] ImpressaoFlags flagsDe(const FiscalPayload &payload, bool fiscalAtivo);

/// The prints of the closing sale, worked out before anything is written: the kitchen event of the lines
/// never sent with the print_order job that carries it (none when every line was sent), then print_checkout
/// when the receipt prints. A table kept on the table-sharing server has its print history there, out of
/// reach offline: its print_order works its event out when it runs and removes the server's history.
[[nodiscard]] QCoro::Task<Promessas> promessasDeImpressao(VendaPtr venda, PersistenceLocation location,
                                                          ImpressaoFlags flags, FinalizeVendaLocal local,
                                                          const Clock &clock);

/// A pass of the job engine for the jobs just stored, run on its own.
void runStoredJobs();

} // namespace finalize_venda

} // namespace pdv
