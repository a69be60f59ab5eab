#pragma once

#include "core/print/domain/ports/order_print_dispatcher.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class Clock;
class ConfiguracoesDbRepository;
class EmpresaRepository;
struct ImpressoraEntity;

/// An order ticket carries the sale's senha only on printers set to print it.
struct ShouldPrintSenhaOnOrderPolicy {
    [[nodiscard]] static bool appliesTo(const ImpressoraEntity &impressora);
};

/// Routes each line of an event to the active printers of its product and serves the printers one after
/// the other: an order ticket, or token tickets for a counter sale on a printer in token mode. A printer
/// that fails never stops the next one; every connection it opened is closed before dispatch returns.
class RoutingOrderPrintDispatcher final : public OrderPrintDispatcher {
public:
    /// The company repository the token tickets read the logo from, made when a token printer is served.
    using EmpresaRepositoryFactory = std::function<std::shared_ptr<EmpresaRepository>()>;
    using TerminalCodeSource = std::function<QString()>;

    /// The clock must outlive the dispatcher. The terminal's code on tokens is the session's by default.
    RoutingOrderPrintDispatcher(std::shared_ptr<ConfiguracoesDbRepository> configuracoes,
                                EmpresaRepositoryFactory empresas, const Clock &clock,
                                TerminalCodeSource codigoTerminal = {});

    [[nodiscard]] QCoro::Task<PrintingResults> dispatch(OrderPrintingJobEntity event) override;
    [[nodiscard]] QCoro::Task<QSet<QString>> produtosComImpressora(QSet<QString> produtoIds) override;

private:
    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
    EmpresaRepositoryFactory m_empresas;
    const Clock &m_clock;
    TerminalCodeSource m_codigoTerminal;
};

} // namespace pdv
