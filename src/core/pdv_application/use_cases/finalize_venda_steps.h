#pragma once

#include "core/fiscal/domain/vos/fiscal_payload.h"
#include "core/shared/domain/persistence_location.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class AsyncKeyLock;
class Clock;
class FiscalProcessor;
struct VendaRow;

/// What a finalize ends with. The sale is closed and stored either way; the fiscal request may still
/// have failed, and the operator must hear of it without being told to finalize again.
struct FinalizeVendaResult {
    /// The fiscal step's error, when it failed after the sale was stored.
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

/// The steps that the two finalize use cases share.
namespace finalize_venda {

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

/// print_order (removing the server's print history), then print_checkout when the receipt prints.
[[nodiscard]] QCoro::Task<> enqueuePrintJobs(QString vendaId, PersistenceLocation location, ImpressaoFlags flags,
                                             const Clock &clock);

/// The fiscal step; its failure comes back as the result's, logged, since the sale is stored by now.
[[nodiscard]] QCoro::Task<FinalizeVendaResult> processFiscal(std::shared_ptr<FiscalProcessor> fiscal, VendaPtr venda,
                                                             FiscalPayload payload);

} // namespace finalize_venda

} // namespace pdv
