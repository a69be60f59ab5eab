/*
 * Renders the middle blocks of a customer receipt as printer bytes: products, fees, payments and
 * the contingency QR code, with helpers for rates, length of stay and the consumer's document.
 * Each generate method asks the driver for rows and joins the bytes it returns in paper order; the
 * caller does the sending. Rows are laid out in twelfths of the line, so the widths in a row are
 * chosen to add up to 12. Amounts come ready from the receipt data and are formatted here, not
 * recalculated.
 */
#include "core/print/application/tickets/checkout_print_blocks.h"

#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "core/print/application/tickets/ticket_texts.h"
#include "core/print/domain/ports/thermal_printer.h"
#include "core/print/infra/escpos/escpos_text.h"
#include "core/shared/helpers/produto_lancado_grouper.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/format_money.h"
#include "shared/helpers/remove_diacritics.h"

#include <algorithm>
#include <cmath>

namespace pdv {

namespace {

constexpr PrintStyle kReceiptBoldRight{.bold = true, .align = PrintAlign::right};
const QString kReceiptTracos = QStringLiteral("------");

/// Two blanks that the flex table treats as letters, a sign by what the complement does to the price,
/// and its units unless it leaves the price alone.
QString receiptComplementoText(const ComplementoPrintingEntity &complemento) {
    // Both the sign and the quantity follow the impact that impactoCobrado returns, not the stored
    // type directly.
    const TipoImpactoPrecoDomain impacto = impactoCobrado(complemento.tipoImpactoPreco);
    QString sinal = QStringLiteral("*");
    if (impacto == TipoImpactoPrecoDomain::aumenta) sinal = QStringLiteral("+");
    if (impacto == TipoImpactoPrecoDomain::diminui) sinal = QStringLiteral("-");
    // Without a price effect the quantity stays empty but its two separating blanks remain, so the
    // name follows the asterisk after two spaces.
    const QString quantidade =
        impacto == TipoImpactoPrecoDomain::nenhum ? QString() : ticket::quantityText(complemento.quantidade);
    return QString(2, kIndentMarker) + sinal + QLatin1Char(' ') + quantidade + QLatin1Char(' ') +
           removeDiacritics(complemento.nome);
}

// The amount takes what the label leaves of the 12 parts: a label of 4 gives it 8, a label of 5
// gives it 7. Both columns are limited to one line.
QByteArray receiptTotalRow(ThermalPrinter &driver, const QString &rotulo, int flexRotulo, double valor) {
    return driver.addRow({{rotulo, flexRotulo, ticket::kBoldLeft, 1}, {formatMoney(valor), 12 - flexRotulo, kReceiptBoldRight, 1}});
}

QByteArray receiptTracosRow(ThermalPrinter &driver) { return driver.addRow({{kReceiptTracos, 12, kReceiptBoldRight, 1}}); }

} // namespace

// Prints the heading, then each product with its complements, then the adjustments and the total.
// The rows depend on isDetalhada and produtoFlex together, so the two must have been set for the
// same form.
QByteArray ProdutosPrintService::generate(const CheckoutPrintingEntity &data, ThermalPrinter &driver) const {
    const int flex = data.produtoFlex;
    QByteArray out = driver.addDivider();
    std::vector<FlexCol> cabecalho;
    // The widths are 3 + flex + 2 + 3 in the detailed form and flex + 2 + 3 in the summary, so a
    // full line needs a flex of 4 or 7. Product rows repeat these widths; a change here has to be
    // made there too, or the columns stop lining up.
    if (data.isDetalhada) cabecalho.push_back({QStringLiteral("Hora"), 3, ticket::kBoldLeft, 2});
    cabecalho.push_back({QStringLiteral("Produto"), flex, ticket::kBoldLeft, 1});
    cabecalho.push_back({QStringLiteral("Qtd"), 2, ticket::kBoldCentre, 2});
    cabecalho.push_back({QStringLiteral("Valor Tot."), 3, kReceiptBoldRight, 2});
    out += driver.addRow(cabecalho);
    out += driver.addDivider();

    // Both forms end up as the same row type, so one loop below prints them.
    std::vector<ProdutoCheckoutEntity> produtos;
    if (data.isDetalhada || data.produtosLancados.empty()) {
        // A receipt without launched lines (the printer's test sample) still shows the rows it carries.
        produtos = data.produtos;
    } else {
        // A folded group spans several launches and has no single time; the clock's value fills
        // the field, and the summary form doesn't print it.
        for (const ProdutoLancadoAgrupadoDto &grupo :
             ProdutoLancadoGrouper::groupByProduct(data.produtosLancados, GroupingStrategy::print))
            produtos.push_back(ProdutoCheckoutEntity::fromProdutoAgrupadoDto(grupo, m_clock));
    }
    for (const ProdutoCheckoutEntity &produto : produtos) {
        std::vector<FlexCol> linha;
        if (data.isDetalhada) {
            // The stored time is turned into local time, so that the hour on paper matches the
            // wall clock.
            linha.push_back({produto.dataLancamento.toLocalTime().toString(QStringLiteral("HH:mm")), 3, ticket::kBoldLeft, 3});
        }
        linha.push_back({removeDiacritics(produto.nome).toUpper(), flex, ticket::kBoldLeft, 3});
        linha.push_back({ticket::quantityText(produto.quantidade), 2, ticket::kBoldCentre, 2});
        linha.push_back({formatMoney(produto.valorFinal), 3, kReceiptBoldRight, 3});
        out += driver.addRow(linha);
        for (const ComplementoPrintingEntity &complemento : produto.complementos) {
            std::vector<FlexCol> row;
            // Blank cell under the hour column, so that the complement starts below its product's
            // name.
            if (data.isDetalhada) row.push_back({QString(), 3, PrintStyle{}, 1});
            row.push_back({receiptComplementoText(complemento), flex, ticket::kBoldLeft, 2});
            // 5 covers the quantity and amount columns (2 + 3), left blank because a complement's
            // price is not shown on its own.
            row.push_back({QString(), 5, PrintStyle{}, 1});
            out += driver.addRow(row);
        }
    }

    // One blank line sets off the adjustments, whether one or both follow; with neither, the
    // dashes come straight after the products.
    if (data.totalAcrescimoVenda > 0 || data.totalDescontoVenda > 0) out += driver.addSkipLines(1);
    if (data.totalDescontoVenda > 0) out += receiptTotalRow(driver, QStringLiteral("DESC.(-): "), 4, data.totalDescontoVenda);
    if (data.totalAcrescimoVenda > 0) out += receiptTotalRow(driver, QStringLiteral("ACRES.(+): "), 4, data.totalAcrescimoVenda);
    out += receiptTracosRow(driver);
    // This total leaves the fees out; they have a total in the block of TaxasPrintService, and the
    // amount to pay opens the payments block.
    out += receiptTotalRow(driver, QStringLiteral("TOTAL: "), 4, data.valorFinalProdutosSemTaxas);
    out += driver.addDivider();
    return out;
}

// Doesn't test for an empty list: with no fees it would still print the heading, dashes and
// divider, so CheckoutPrintService calls it just when there are some.
QByteArray TaxasPrintService::generate(const CheckoutPrintingEntity &data, ThermalPrinter &driver) const {
    QByteArray out = driver.addRow({{QStringLiteral("TAXAS:"), 12, ticket::kBoldLeft, 1}});
    for (const TaxaCheckoutEntity &taxa : data.taxas) {
        // Name, rate and charged amount share the line as 6 + 3 + 3. The middle column is the rate
        // as configured, the right one the money it came to.
        out += driver.addRow({{QString::number(taxa.quantidade) + QStringLiteral("x ") + removeDiacritics(taxa.nome), 6,
                               ticket::kBoldLeft, 1},
                              {receipt::taxaRate(taxa), 3, ticket::kBoldCentre, 2},
                              {formatMoney(taxa.valorCalculado, true), 3, kReceiptBoldRight, 2}});
    }
    out += receiptTracosRow(driver);
    if (data.totalTaxas > 0) out += receiptTotalRow(driver, QStringLiteral("TOTAL: "), 4, data.totalTaxas);
    out += driver.addDivider();
    return out;
}

// Runs from the amount due, in double size, through the payments and the change to what was paid
// and what is left. Change is printed when positive, while the paid and remaining totals appear
// even at zero.
QByteArray PagamentosPrintService::generate(const CheckoutPrintingEntity &data, ThermalPrinter &driver) const {
    const PrintStyle duplo{.bold = true, .height = 2, .width = 2};
    const PrintStyle duploDireita{.bold = true, .align = PrintAlign::right, .height = 2, .width = 2};
    // At double width the line holds 24 characters: the label's 14 and up to ten of the amount.
    QByteArray out = driver.addRow({{QStringLiteral("TOTAL A PAGAR:"), 7, duplo, 1},
                                    {formatMoney(data.valorFinalVenda), 5, duploDireita, 1}});
    out += driver.addSkipLines(1);
    for (const PagamentoCheckoutEntity &pagamento : data.pagamentos) {
        out += driver.addRow({{removeDiacritics(pagamento.nome), 6, ticket::kBoldLeft, 1},
                              {formatMoney(pagamento.valor), 6, kReceiptBoldRight, 2}});
    }
    if (data.troco > 0) out += receiptTotalRow(driver, QStringLiteral("TROCO: "), 4, data.troco);
    out += receiptTracosRow(driver);
    out += receiptTotalRow(driver, QStringLiteral("TOTAL PAGO: "), 5, data.totalPago);
    // An overpaid sale owes nothing: what it paid over is the change above, not a negative remainder.
    out += receiptTotalRow(driver, QStringLiteral("TOTAL REST.: "), 5, std::max(0.0, data.totalNaoPago));
    out += driver.addDivider();
    return out;
}

// The address is read once, at construction; a later change in the configuration doesn't reach
// this object.
ContingenciaFiscalPrintService::ContingenciaFiscalPrintService()
    : m_gestorBaseUrl(Environment::get(QStringLiteral("GESTOR_BASE_URL"))) {}

QByteArray ContingenciaFiscalPrintService::generate(const QString &vendaId, ThermalPrinter &driver) const {
    QByteArray out = driver.addText(ticket::kBoldCentre, QStringLiteral("EMITIDA EM CONTINGENCIA"));
    // The path starts with a slash, so the base address is expected without one at its end; the
    // sale's id closes the address.
    out += driver.addQrCode(m_gestorBaseUrl + QStringLiteral("/notas-fiscais/") + vendaId);
    out += driver.addText(ticket::kBoldCentre, QStringLiteral("Consulta via QRcode"));
    return out;
}

namespace receipt {

QString taxaRate(const TaxaCheckoutEntity &taxa) {
    if (!taxa.isPercentual) return formatMoney(taxa.valor, true);
    // The fraction times 100 in binary is seldom whole (0.1 gives 10.000000000000002): compare in cents.
    const double percentual = std::round(taxa.valor * 10000.0) / 100.0;
    // After rounding to two decimals a whole rate has no remainder: 0.1 becomes 10 and prints as
    // 10%, while 0.125 becomes 12.5 and prints as 12.50%.
    const bool inteiro = std::fmod(percentual, 1.0) == 0.0;
    return QString::number(percentual, 'f', inteiro ? 0 : 2) + QLatin1Char('%');
}

QString tempoPermanencia(const QDateTime &inicio, const QDateTime &fim) {
    // An end before the start, as after a clock set back, counts as zero instead of giving
    // negative parts.
    const qint64 segundos = std::max<qint64>(0, inicio.secsTo(fim));
    const qint64 horas = segundos / 3600;
    // Leftover seconds are dropped, not rounded: 3599 seconds give 00:59.
    const qint64 minutos = (segundos % 3600) / 60;
    return QStringLiteral("%1:%2").arg(horas, 2, 10, QLatin1Char('0')).arg(minutos, 2, 10, QLatin1Char('0'));
}

QString documentoConsumidor(const CheckoutPrintingEntity &data) {
    // An empty requested document counts as not given and falls through to the client record.
    if (data.documentoCpfCnpj && !data.documentoCpfCnpj->isEmpty()) return *data.documentoCpfCnpj;
    if (data.clienteCnpj) return *data.clienteCnpj;
    return data.clienteCpf.value_or(QString());
}

} // namespace receipt

} // namespace pdv
