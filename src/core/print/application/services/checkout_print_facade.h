#pragma once

#include "core/print/domain/entities/impressora_entity.h"
#include "core/print/domain/ports/i_checkout_print_service.h"
#include "shared/errors/errors.h"

#include <memory>
#include <optional>

namespace pdv {

class ConfiguracoesRepositoryContract;
class EmpresaRepository;
class GetPreferenciasTerminalUseCase;
class ImpressoesRecusadasDbRepository;

/// Prints a customer receipt on a printer: the one the operator picked, or the terminal's finalization
/// printer. Every call ends with all printers disconnected. A receipt its printer did not take is kept
/// for the failed-print banner (with a store to keep it in), but for the printer form's test.
class CheckoutPrintFacade {
public:
    /// What to do with a printer switched off for this terminal.
    enum class Inactive {
        refuse,   // the operator asked for this print: say why nothing came out
        print,    // the printer form's test: it checks the connection, whatever the flag
    };

    CheckoutPrintFacade(std::shared_ptr<ICheckoutPrintService> service,
                        std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                        std::shared_ptr<EmpresaRepository> empresas,
                        std::shared_ptr<GetPreferenciasTerminalUseCase> preferencias,
                        std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = nullptr);

    /// Without a printer, the finalization printer: with none chosen for the terminal, or the one chosen
    /// switched off here, nothing is printed and ComprovanteSemImpressoraError says so and why. A given
    /// inactive printer: ValidationDomainError "A impressora <nome> está desativada neste terminal." (or
    /// the print, as `inactive` says). The senha goes out only where the printer prints it. A failure is
    /// logged ("Erro ao imprimir impressão final ") and rethrown.
    [[nodiscard]] QCoro::Task<> handle(CheckoutPrintingEntity data, std::optional<ImpressoraEntity> impressora = {},
                                       CheckoutPrintFlags flags = {}, Inactive inactive = Inactive::refuse);
    /// A receipt that ended without a print it can be sure of (a run cut by a stop, a run failed for
    /// good): the one the finalization printer would have printed is kept for the failed-print banner,
    /// and nothing is sent. Nothing is kept when the sale's receipt is already there (waiting or dealt
    /// with), nor where handle would print nothing (no finalization printer, or one switched off here).
    [[nodiscard]] QCoro::Task<> guardarParaReimprimir(CheckoutPrintingEntity data, CheckoutPrintFlags flags = {});

private:
    std::shared_ptr<ICheckoutPrintService> m_service;
    std::shared_ptr<ConfiguracoesRepositoryContract> m_configuracoes;
    std::shared_ptr<EmpresaRepository> m_empresas;
    std::shared_ptr<GetPreferenciasTerminalUseCase> m_preferencias;
    std::shared_ptr<ImpressoesRecusadasDbRepository> m_recusadas;
};

/// A receipt asked for that no printer could take: none is the terminal's finalization printer, or that
/// one is switched off here. The message, for the cashier, says nothing was printed and why.
class ComprovanteSemImpressoraError final : public PdvError {
public:
    using PdvError::PdvError;
};

/// The refusal of a print the operator asked for on a printer switched off here.
[[nodiscard]] QString impressoraDesativadaMessage(const ImpressoraEntity &impressora);

} // namespace pdv
