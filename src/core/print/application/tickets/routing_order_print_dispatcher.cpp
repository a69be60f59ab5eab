/*
 * Splits an order event by printer, prints each share in turn and gathers the outcome of the
 * lines. In dispatch, the repository's map of printers and products goes through route, which
 * makes one Rota per printer; the loop then connects, picks the ticket service, sends the share,
 * records its lines and releases the printer. An error at one printer becomes failed lines instead
 * of reaching the caller. The produtosComImpressora method uses the same lookup without printing.
 */
#include "core/print/application/tickets/routing_order_print_dispatcher.h"

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/empresa/ports/empresa_repository.h"
#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/application/tickets/order_print_service.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QSet>

namespace pdv {

bool ShouldPrintSenhaOnOrderPolicy::appliesTo(const ImpressoraEntity &impressora) { return impressora.imprimirSenha; }

namespace {

/// One printer's share of the event, its lines in event order.
struct Rota {
    ImpressoraEntity impressora;
    std::vector<ProdutoPrintingEntity> linhas;
};

/// For each line still to be sent, every printer of its product, printers in the order their first line met
/// them. The lines that reach none, and those settled so before, go to `semImpressora`.
std::vector<Rota> route(const OrderPrintingJobEntity &event, const std::vector<ImpressoraProdutos> &mapa,
                        std::vector<ProdutoPrintingEntity> &semImpressora) {
    // If product A belongs to printers P1 and P2 and product B only to P2, the routes are P1 with
    // A and P2 with A and B. Line A then gets two outcomes, one per printer.
    std::vector<Rota> rotas;
    for (const ProdutoPrintingEntity &linha : event.produtosPrinting) {
        // A line already settled as having no printer is passed on unchanged, even if its product
        // has gained a printer since.
        if (linha.semImpressora()) {
            semImpressora.push_back(linha);
            continue;
        }
        bool roteada = false;
        for (const ImpressoraProdutos &entry : mapa) {
            if (!entry.produtoIds.contains(linha.produtoId)) continue;
            auto found = std::find_if(rotas.begin(), rotas.end(),
                                      [&entry](const Rota &rota) { return rota.impressora == entry.impressora; });
            if (found == rotas.end()) {
                rotas.push_back({entry.impressora, {}});
                // The push may have moved the vector's storage, so the iterator is taken afresh
                // before use.
                found = std::prev(rotas.end());
            }
            found->linhas.push_back(linha);
            roteada = true;
        }
        if (!roteada) semImpressora.push_back(ProdutoPrintingEntity::withoutPrinter(linha));
    }
    return rotas;
}

/// Awaits the release without letting its failure end the dispatch.
QCoro::Task<> releaseQuietly(ImpressoraEntity impressora) {
    try {
        co_await ThermalPrinterProvider::release(std::move(impressora));
    } catch (const std::exception &error) {
        LogService::e(QStringLiteral("Erro ao liberar impressora: ") + errorText(error));
    }
}

} // namespace

RoutingOrderPrintDispatcher::RoutingOrderPrintDispatcher(std::shared_ptr<ConfiguracoesDbRepository> configuracoes,
                                                         EmpresaRepositoryFactory empresas, const Clock &clock,
                                                         TerminalCodeSource codigoTerminal)
    : m_configuracoes(std::move(configuracoes)), m_empresas(std::move(empresas)), m_clock(clock),
      m_codigoTerminal(std::move(codigoTerminal)) {}

QCoro::Task<PrintingResults> RoutingOrderPrintDispatcher::dispatch(OrderPrintingJobEntity event) {
    PrintingResults results;
    try {
        QSet<QString> produtoIds;
        for (const ProdutoPrintingEntity &linha : event.produtosPrinting) {
            // The set asks for each product once, however many lines carry it.
            if (!linha.semImpressora()) produtoIds.insert(linha.produtoId);
        }
        const std::vector<ImpressoraProdutos> mapa =
            co_await m_configuracoes->fetchProdutosByImpressoraEntity(std::move(produtoIds));
        const std::vector<Rota> rotas = route(event, mapa, results.semImpressora);

        for (const Rota &rota : rotas) {
            const ImpressoraEntity &impressora = rota.impressora;
            bool printed = false;
            // Kept for after the handler, since C++ forbids co_await inside a catch block and the
            // release below must be awaited on failure too.
            std::exception_ptr failure;
            try {
                const ThermalPrinterProvider::Driver driver = co_await ThermalPrinterProvider::getReadyOrThrow(impressora);
                std::unique_ptr<IOrderPrintService> service;
                // A table sale gets an order ticket even on a printer in token mode.
                if (event.tipoVenda == TipoVenda::mesa || !impressora.modoFicha) {
                    service = std::make_unique<OrderPrintService>(event.tipoVenda, m_configuracoes, m_clock);
                } else {
                    service = std::make_unique<FichaPrintService>(event.tipoVenda, m_empresas(), m_clock, m_codigoTerminal);
                }
                // Each printer gets its own copy of the event, so dropping the senha for one
                // leaves it in place for the next.
                OrderPrintingJobEntity share = event;
                share.produtosPrinting = rota.linhas;
                if (!ShouldPrintSenhaOnOrderPolicy::appliesTo(impressora)) share.senha = QString();
                co_await service->send(std::move(share), driver, event.reimpressao);
                printed = true;
            } catch (...) {
                failure = std::current_exception();
            }
            // A share succeeds or fails as a whole. If a token series stops midway, all of its
            // lines are recorded as failed, including those whose tokens already came out.
            for (const ProdutoPrintingEntity &linha : rota.linhas) {
                if (printed) {
                    results.successes.push_back(ProdutoPrintingEntity::succeeded(impressora, linha));
                } else {
                    results.failures.push_back(ProdutoPrintingEntity::failed(impressora, linha));
                }
            }
            if (failure) {
                // An unreachable or slow printer is an everyday state, already said by its failed lines.
                try {
                    std::rethrow_exception(failure);
                } catch (const PrinterOff &) {
                } catch (const TimeoutError &) {
                } catch (...) {
                    // An error from send arrives here whatever its cause, because both services
                    // wrap it in a PdvError; the two quiet cases above cover the connection step.
                    LogService::e(QStringLiteral("Erro na impressão pacial ") + errorText(std::current_exception()));
                }
            }
            co_await releaseQuietly(impressora);
        }
    } catch (...) {
        // When the lookup itself fails, no line has been recorded yet and the results go back
        // empty.
        LogService::e(QStringLiteral("Erro ao imprimir pedido: ") + errorText(std::current_exception()));
    }
    // Outside the first try so that the connections are also closed after a failed dispatch; an
    // error here is logged and the results are still returned.
    try {
        co_await ThermalPrinterProvider::clearAll();
    } catch (const std::exception &error) {
        LogService::e(QStringLiteral("Erro ao desconectar impressoras: ") + errorText(error));
    }
    co_return results;
}

QCoro::Task<QSet<QString>> RoutingOrderPrintDispatcher::produtosComImpressora(QSet<QString> produtoIds) {
    // A local copy holds the repository for the whole read, even if the dispatcher is destroyed
    // while this coroutine is suspended.
    const std::shared_ptr<ConfiguracoesDbRepository> configuracoes = m_configuracoes;
    QCoro::Task<std::vector<ImpressoraProdutos>> lendo = configuracoes->fetchProdutosByImpressoraEntity(std::move(produtoIds));
    const std::vector<ImpressoraProdutos> mapa = co_await std::move(lendo);
    QSet<QString> comImpressora;
    for (const ImpressoraProdutos &entry : mapa) {
        // A product served by several printers appears once in the answer; one that no entry lists
        // is left out.
        for (const QString &id : entry.produtoIds) comImpressora.insert(id);
    }
    co_return comImpressora;
}

} // namespace pdv
