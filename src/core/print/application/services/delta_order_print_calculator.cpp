/*
 * Works out what a sale still has to print by subtracting what its stored events carry from what
 * it holds now. The history is first folded into two totals, one per launched line and one per
 * line and complement name; the sale's lines are then walked in order and compared with both. A
 * line comes out when its own quantity grew or when one of its complements did. Nothing is kept
 * between calls.
 */
#include "core/print/application/services/delta_order_print_calculator.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace pdv {

namespace {

using ComplementoKey = std::pair<QString, QString>;   // launched line id, complement name

struct PrintedTotals {
    QHash<QString, double> porLinha;
    QHash<ComplementoKey, double> porComplemento;
};

PrintedTotals printedTotals(const std::vector<OrderPrintingJobEntity> &history) {
    PrintedTotals totals;
    QHash<QString, double> linhasDoEvento;
    QHash<ComplementoKey, double> complementosDoEvento;
    for (const OrderPrintingJobEntity &event : history) {
        linhasDoEvento.clear();
        complementosDoEvento.clear();
        for (const ProdutoPrintingEntity &linha : event.produtosPrinting) {
            // A new key starts at 0.0, so the first copy sets the value; two copies of quantity 2
            // leave 2, not 4.
            double &maiorLinha = linhasDoEvento[linha.produtoLancadoId];
            maiorLinha = std::max(maiorLinha, linha.quantidade);
            for (const ComplementoPrintingEntity &complemento : linha.complementosPrinting) {
                double &maior = complementosDoEvento[{linha.produtoLancadoId, complemento.nome}];
                maior = std::max(maior, complemento.quantidade);
            }
        }
        // Adding up waits until the event's maxima are final: events of 2 and then 1 give 3.
        for (auto it = linhasDoEvento.cbegin(); it != linhasDoEvento.cend(); ++it) totals.porLinha[it.key()] += it.value();
        for (auto it = complementosDoEvento.cbegin(); it != complementosDoEvento.cend(); ++it) {
            totals.porComplemento[it.key()] += it.value();
        }
    }
    return totals;
}

} // namespace

std::vector<ProdutoPrintingEntity>
DeltaOrderPrintCalculator::computeNewOrdersOnlyFromHistory(const VendaDomain &venda,
                                                           const std::vector<OrderPrintingJobEntity> &history) const {
    const PrintedTotals printed = printedTotals(history);
    std::vector<ProdutoPrintingEntity> novas;
    for (const ProdutoLancadoEntity &lancado : venda.produtosLancados()) {
        const double impresso = printed.porLinha.value(lancado.id(), 0.0);
        const double atual = lancado.removido() ? 0.0 : lancado.quantidade();

        std::vector<ComplementoPrintingEntity> complementosNovos;
        for (const ComplementoLancadoEntity &complemento : lancado.complementos()) {
            const double quantidade = lancado.removido() ? 0.0 : complemento.quantidade();
            const double delta =
                quantidade - printed.porComplemento.value({lancado.id(), complemento.complemento().nome}, 0.0);
            // Summed doubles leave residue: 0.1 and 0.7 printed against 0.8 now leaves about
            // 1e-16, which must not print.
            if (delta > complementoTolerance) {
                complementosNovos.push_back({complemento.complemento().id, complemento.complemento().nome, delta,
                                             complemento.complemento().tipoImpactoPreco});
            }
        }

        const double dq = atual - impresso;
        // A removed line has zero for every current quantity, so it ends here unless a printed
        // total is negative.
        if (dq <= 0 && complementosNovos.empty()) continue;

        ProdutoPrintingEntity linha;
        linha.produtoLancadoId = lancado.id();
        linha.produtoId = lancado.produto().id;
        linha.nome = lancado.produto().nome;
        linha.valorUnitario = lancado.valorUnitario().toDouble();
        // When only a complement grew, the line goes out with quantity 0 just to carry it.
        linha.quantidade = dq > 0 ? dq : 0.0;
        linha.complementosPrinting = std::move(complementosNovos);
        for (const ObservacaoProdutoLancadaEntity &observacao : lancado.observacoes()) {
            linha.observacoesProdutoPrinting.push_back({observacao.id(), observacao.observacao()});
        }
        novas.push_back(std::move(linha));
    }
    return novas;
}

} // namespace pdv
