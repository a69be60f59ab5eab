/*
 * Fills a made-up table receipt and a made-up counter order with fixed texts and amounts, so that
 * a printer can be tried without a real sale. Times come from the injected clock and the senha
 * from the caller; the rest is constant except the order's id, a fresh UUID on each call.
 */
#include "core/print/application/services/print_mock_generator.h"

#include "shared/async/clock.h"

#include <QUuid>

namespace pdv {

CheckoutPrintingEntity PrintMockGenerator::generateCheckoutMock(std::optional<QString> senha) const {
    // Read once, so that the launch times, the opening and the closing are all offsets from the
    // same instant.
    const QDateTime agora = m_clock.now();
    const auto produto = [&agora](const char *nome, double valorFinal, double quantidade, int minutosAtras) {
        return ProdutoCheckoutEntity{QString::fromLatin1(nome), quantidade, valorFinal, {}, agora.addSecs(-60 * minutosAtras)};
    };
    CheckoutPrintingEntity out;
    out.vendaId = QStringLiteral("VENDA123456");
    // valorFinal is the amount of the whole row, printed without multiplying by the quantity: 50 +
    // 12 + 25 + 15 = 102, which the payments below match with 60 + 30 + 12.
    out.produtos = {produto("PRODUTO TESTE 1", 50, 1, 25), produto("PRODUTO TESTE 2", 12, 2, 23),
                    produto("PRODUTO TESTE 3", 25, 1, 20), produto("PRODUTO TESTE 4", 15, 1, 15)};
    out.pagamentos = {{QStringLiteral("METODO PAGAMENTO 1"), 60},
                      {QStringLiteral("METODO PAGAMENTO 2"), 30},
                      {QStringLiteral("METODO PAGAMENTO 3"), 12}};
    // As a table sale the receipt shows the table number and, unless the print is partial, the
    // stay: opened 30 minutes before closing, it reads 00:30.
    out.tipoVenda = TipoVenda::mesa;
    out.codigoVenda = QStringLiteral("TESTE123");
    out.senha = std::move(senha);
    out.numeroMesa = QStringLiteral("12");
    out.nomeResponsavel = QStringLiteral("RESPONSAVEL");
    out.identificacao = QStringLiteral("IMPRESSÃO TESTE");
    out.valorFinalVenda = 102;
    out.totalPago = 102;
    out.valorFinalProdutosSemTaxas = 50;
    out.totalAcrescimoVenda = 11.55;
    out.totalDescontoVenda = 5.5;
    out.totalTaxas = 10.55;
    out.totalNaoPago = 0;
    out.troco = 0;
    out.dataCriacao = agora.addSecs(-30 * 60);
    out.dataFinalizacao = agora;
    out.clienteCpf = QStringLiteral("000.000.000-00");
    out.isDetalhada = false;
    // Takes the same flag as isDetalhada: the detailed form adds an hour column, so the product
    // column's width has to follow it.
    out.produtoFlex = CheckoutPrintingEntity::produtoFlexFor(false);
    return out;
}

OrderPrintingJobEntity PrintMockGenerator::generateFichaMock(std::optional<QString> senha) const {
    ProdutoPrintingEntity linha;
    linha.produtoLancadoId = QStringLiteral("PRODFI111111");
    linha.produtoId = QStringLiteral("PRD_FICHA_1111111");
    linha.nome = QStringLiteral("FICHA TESTE");
    linha.valorUnitario = 12.5;
    linha.quantidade = 1;

    OrderPrintingJobEntity out;
    out.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    out.vendaId = QStringLiteral("VENDA123456");
    out.produtosPrinting = {linha};
    out.tipoVenda = TipoVenda::balcao;
    out.codigoVenda = QStringLiteral("FICHA123");
    out.senha = std::move(senha);
    out.nomeUsuarioPdvResponsavel = QStringLiteral("Responsavel");
    out.dataImpressao = m_clock.now();
    return out;
}

} // namespace pdv
