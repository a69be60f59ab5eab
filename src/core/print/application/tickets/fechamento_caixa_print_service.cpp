/*
 * Prints the report of a closed cash register session: header, sales, payments, cash drawer, the
 * count check and, when present, the products and extras sold. The print method validates the
 * operation, builds the sections in paper order and sends them once; send wraps it, logging a
 * failure and rethrowing it as a PdvError. The figures come ready from the operation's summaries
 * and are only formatted here, with signs set for money that leaves the drawer. Small helpers keep
 * titles, value rows and totals alike across the sections.
 */
#include "core/print/application/tickets/fechamento_caixa_print_service.h"

#include "core/caixa/domain/policies/can_print_encerramento.h"
#include "core/print/application/tickets/ticket_texts.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/helpers/remove_diacritics.h"
#include "shared/log/log_service.h"


namespace pdv {

namespace {

constexpr PrintStyle kFechamentoPlain{};
constexpr PrintStyle kFechamentoRight{.align = PrintAlign::right};
constexpr PrintStyle kFechamentoBoldRight{.bold = true, .align = PrintAlign::right};

QByteArray fechamentoTitulo(ThermalPrinter &driver, const QString &texto) {
    QByteArray out = driver.addText(ticket::kBoldCentre, texto);
    return out + driver.addSkipLines(1);
}

QByteArray fechamentoValorRow(ThermalPrinter &driver, const QString &rotulo, const QString &valor, int maxLinhasValor = 1) {
    return driver.addRow({{rotulo, 8, kFechamentoPlain, 1}, {valor, 4, kFechamentoRight, maxLinhasValor}});
}

// Draws dashes on the right half, then the total in bold. The amount gets 7 of the 12 parts here
// against 4 in a value row, which leaves room for larger sums on one line.
QByteArray fechamentoTotalRow(ThermalPrinter &driver, const QString &rotulo, double valor) {
    QByteArray out = driver.addRow({{QString(), 6, kFechamentoPlain, 1}, {QStringLiteral("------"), 6, kFechamentoBoldRight, 1}});
    return out + driver.addRow({{rotulo, 5, ticket::kBoldLeft, 1}, {formatMoney(valor), 7, kFechamentoBoldRight, 1}});
}

QString fechamentoMomento(const QDateTime &quando) { return ticket::ticketTime(quando.toLocalTime()); }

} // namespace

namespace fechamento {

// Leaves out the part that is zero and drops leftover seconds: 3900 gives 1h 5min, 7200 gives 2h,
// 300 gives 5min. Anything under a minute, negative values included, gives 0min.
QString tempoOperacao(qint64 segundos) {
    const qint64 horas = std::max<qint64>(0, segundos) / 3600;
    const qint64 minutos = (std::max<qint64>(0, segundos) % 3600) / 60;
    if (horas < 1) return QString::number(minutos) + QStringLiteral("min");
    if (minutos < 1) return QString::number(horas) + QStringLiteral("h");
    return QString::number(horas) + QStringLiteral("h ") + QString::number(minutos) + QStringLiteral("min");
}

QString diferenca(double valor) {
    return formatMoneySigned(valor);
}

} // namespace fechamento

QCoro::Task<> FechamentoCaixaPrintService::print(OperacaoCaixa operacao, std::shared_ptr<ThermalPrinter> driver) {
    // Must come before the next line, which dereferences the optional closing summary without a
    // check of its own.
    CanPrintEncerramento::validate(operacao);
    // These references point into operacao, which is a by-value parameter and so lives in the
    // coroutine frame; they stay valid across the co_await calls below.
    const ResumoFechamento &fechamento = *operacao.resumoFechamento;
    const ResumoOperacao &vendas = operacao.resumoOperacao;
    const ResumoPagamentos &pagamentos = operacao.resumoPagamentos;
    const ResumoCaixa &caixa = operacao.resumoCaixa;
    ThermalPrinter &d = *driver;

    // Each block in its own statement: the driver's builder carries the style from one block to the next.
    QByteArray out = d.createNewPrinting();
    out += fechamentoTitulo(d, QStringLiteral("FECHAMENTO TERMINAL #") + operacao.codigoTerminal);
    out += d.addText(kFechamentoPlain, QStringLiteral("Empresa: ") + removeDiacritics(operacao.nomeEmpresa));
    out += d.addText(kFechamentoPlain, QStringLiteral("Reponsavel: ") + removeDiacritics(fechamento.responsavelFechamento));
    out += d.addText(kFechamentoPlain, QStringLiteral("Data aber.: ") + fechamentoMomento(operacao.dataAbertura));
    out += d.addText(kFechamentoPlain, QStringLiteral("Data fech.: ") + fechamentoMomento(fechamento.dataFechamento));
    out += d.addText(kFechamentoPlain,
                     QStringLiteral("Tempo op.: ") + fechamento::tempoOperacao(fechamento.tempoOperacaoInSeconds));
    out += d.addSkipLines(1);
    out += d.addDivider();

    out += fechamentoTitulo(d, QStringLiteral("RESUMO VENDAS"));
    out += fechamentoValorRow(d, QStringLiteral("TOT. VENDA PROD."), formatMoney(vendas.totalProdutoBruto));
    out += fechamentoValorRow(d, QStringLiteral("TOT. DESC."), formatMoney(vendas.totalDescontoProdutos));
    out += fechamentoValorRow(d, QStringLiteral("TOT. ACRES."), formatMoney(vendas.totalAcrescimoProdutos));
    out += fechamentoValorRow(d, QStringLiteral("TOT. ADICIONAIS"), formatMoney(vendas.totalComplementoAumenta));
    // Printed just when something was taken off, unlike the rows above, which appear even at zero.
    if (vendas.totalComplementoDiminui > 0)
        out += fechamentoValorRow(d, QStringLiteral("TOT. REMOCOES"), formatMoney(vendas.totalComplementoDiminui));
    out += fechamentoTotalRow(d, QStringLiteral("FAT. LIQUIDO: "), vendas.totalLiquido);
    out += d.addDivider();

    out += fechamentoTitulo(d, QStringLiteral("RESUMO PAGAMENTOS"));
    for (const SomaVendaMeioPagamento &meio : pagamentos.meiosPagamento) {
        out += d.addRow({{meio.nomeMeioPagamento, 8, kFechamentoPlain, 2},
                         {formatMoney(meio.valorContabilizado), 4, kFechamentoRight, 3}});
    }
    // Change is held as a positive amount and negated here, so that it reads as money going out.
    // With no change the row is left out of this section.
    if (pagamentos.totalTroco > 0)
        out += fechamentoValorRow(d, QStringLiteral("TOT. TROCO"), formatMoneySigned(-pagamentos.totalTroco), 3);
    // The total is taken from the summary, not added up from the rows above; a new row here
    // doesn't change it.
    out += fechamentoTotalRow(d, QStringLiteral("TOT. LIQUIDO: "), pagamentos.totalLiquido);
    out += d.addDivider();

    out += fechamentoTitulo(d, QStringLiteral("RESUMO CAIXA"));
    // Cash received and change come from the payments summary, while withdrawals, supplies and the
    // total come from the drawer's own summary.
    out += fechamentoValorRow(d, QStringLiteral("RECEBIMENTOS EM DIN."), formatMoney(pagamentos.totalDinheiro));
    // Money out of the drawer takes its minus, money in its plus; a total of nothing has neither.
    out += fechamentoValorRow(d, QStringLiteral("TOT. SANGRIAS"), formatMoneySigned(-caixa.totalSangria));
    out += fechamentoValorRow(d, QStringLiteral("TOT. SUPRIMENTOS"), formatMoneySigned(caixa.totalSuprimento));
    // The same change as in the payments section, but shown here even at zero, as part of how the
    // drawer's total is reached.
    out += fechamentoValorRow(d, QStringLiteral("TOT. TROCO"), formatMoneySigned(-pagamentos.totalTroco), 3);
    out += fechamentoTotalRow(d, QStringLiteral("TOT. CAIXA: "), caixa.valorLiquidoDinheiroCaixa);
    out += d.addDivider();

    out += fechamentoTitulo(d, QStringLiteral("CONFERENCIA CAIXA"));
    // Three equal columns: the amount the system expects in the drawer, the amount supplied at
    // closing and the difference between them.
    out += d.addRow({{QStringLiteral("CONT."), 4, ticket::kBoldLeft, 1},
                     {QStringLiteral("FORN."), 4, ticket::kBoldCentre, 1},
                     {QStringLiteral("DIF."), 4, kFechamentoBoldRight, 1}});
    out += d.addRow({{formatMoney(caixa.valorLiquidoDinheiroCaixa), 4, kFechamentoPlain, 1},
                     {formatMoney(fechamento.valorFornecido), 4, {.align = PrintAlign::center}, 1},
                     {fechamento::diferenca(fechamento.diferencaValorFornecidoEValorCaixa), 4, kFechamentoRight, 1}});

    // A missing list and an empty one are treated alike: no title and no column headings. These
    // tests also guard the dereferences in the loops below.
    const bool temProdutos = operacao.totalProdutosVendidos && !operacao.totalProdutosVendidos->empty();
    const bool temAdicionais = operacao.totalAdicionaisVendidos && !operacao.totalAdicionaisVendidos->empty();
    if (temProdutos) {
        out += d.addDivider();
        out += fechamentoTitulo(d, QStringLiteral("PRODUTOS VENDIDOS"));
        out += d.addRow({{QStringLiteral("PRODUTO"), 7, ticket::kBoldLeft, 1},
                         {QStringLiteral("QTD."), 2, kFechamentoBoldRight, 1},
                         {QStringLiteral("TOT."), 3, kFechamentoBoldRight, 1}});
        for (const TotalProdutoVendido &produto : *operacao.totalProdutosVendidos) {
            out += d.addRow({{produto.nome, 7, kFechamentoPlain, 1},
                             {ticket::quantityText(produto.quantidade), 2, kFechamentoRight, 1},
                             {formatMoney(produto.valorLiquidoFinal), 3, kFechamentoRight, 1}});
        }
        // The divider separates the two lists, so it is added just when extras follow the
        // products.
        if (temAdicionais) out += d.addDivider();
    }
    if (temAdicionais) {
        out += fechamentoTitulo(d, QStringLiteral("ADICIONAIS VENDIDOS"));
        out += d.addRow({{QStringLiteral("ADICIONAL"), 8, ticket::kBoldLeft, 1}, {QStringLiteral("QTD."), 4, kFechamentoBoldRight, 1}});
        for (const TotalComplementoVendido &adicional : *operacao.totalAdicionaisVendidos) {
            out += d.addRow({{adicional.nome, 8, kFechamentoPlain, 1},
                             {ticket::quantityText(adicional.quantidade), 4, kFechamentoRight, 1}});
        }
    }
    out += d.addSkipLines(1);
    // The footer comes from the same driver after the sections are built, since the driver's style
    // carries over between blocks.
    const QByteArray footer = co_await m_footer.generate(d);
    out += footer;
    out += d.addCutPaper();
    // The report leaves in this single call; an exception before it means that sendPrint was not
    // reached.
    co_await driver->sendPrint(std::move(out));
}

// Unlike the customer receipt, where errors pass through unchanged, failures here end up as one
// type with a readable prefix. Both arguments are moved into print, so they must not be used after
// that call.
QCoro::Task<> FechamentoCaixaPrintService::send(OperacaoCaixa operacao, std::shared_ptr<ThermalPrinter> driver) {
    QString falha;
    try {
        co_await print(std::move(operacao), std::move(driver));
    } catch (...) {
        // std::current_exception holds the error just while it is being handled, so the text has
        // to be taken inside the catch block.
        falha = QStringLiteral("Erro ao imprimir fecahmento, ") + errorText(std::current_exception());
    }
    // An empty text means success. The fixed prefix guarantees that a failure is not taken for
    // one, even if the error's own text is empty.
    if (falha.isEmpty()) co_return;
    LogService::e(falha);
    // The caller gets the same message that was logged, but the original exception type is lost at
    // this point.
    throw PdvError(falha);
}

} // namespace pdv
