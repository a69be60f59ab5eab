// Money changes hands in centavos: a sale's percentages are rounded once where they are worked out, and
// the screen's record, the stored rows that go up to the back office, the shared-sale document and the
// printed receipt then carry the same figures, and the receipt's rows add up.
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/print/application/tickets/checkout_print_service.h"
#include "core/print/domain/entities/checkout_printing_entity.h"
#include "core/print/infra/drivers/net_work_printer.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "fakes/fake_printer_link.h"
#include "support/escpos_decoder.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

namespace pdv::sale_cents_test {
namespace {

using pagamento::FormasPagamentoAceitas;
using test::money;

// An aggregate without constructors, so a case lists only the leading values it needs: {"queijo",
// 49.90, 1.375} is taxable and has no discount or increase of its own. Fields are filled by
// position, so reordering them changes the cases silently.
struct Linha {
    const char *id;
    double preco;
    double quantidade = 1;
    bool taxavel = true;
    double descontoPct = 0;    // the line's own discount, in percent
    double acrescimoPct = 0;   // the line's own increase, in percent
};

// The two kinds use different scales in valor: 0.1 is 10 % of the taxable products, while 2.5 with
// 2 units is 5.00.
struct Taxa {
    TipoTaxa tipo;
    double valor;   // the fraction of a percentual fee, the amount of a fixed one
    int unidades = 1;
};

struct Pagamento {
    FormasPagamentoAceitas forma;
    double valor;   // 0 pays what is left
};

// The first group of fields is what monta builds the sale from; the texts at the end are the
// expected results, written out so that they do not depend on the code under test. A zero discount
// or increase means none is set.
struct Caso {
    const char *nome;
    std::vector<Linha> linhas;
    double descontoVendaPct = 0;
    double descontoVendaFixo = 0;
    double acrescimoVendaPct = 0;
    std::vector<Taxa> taxas;
    std::vector<Pagamento> pagamentos;
    // What the customer is asked, the discount shown and the change, as the operator reads them.
    const char *total;
    const char *desconto;
    // Sum of all fees, already rounded one by one: 2.83 + 15.00 = 17.83 in the case with two of
    // them.
    const char *taxasTotal;
    const char *troco;
};

const std::vector<Caso> &casos() {
    // Percentages are chosen to leave a third decimal. In the first case 5 % of 83.90 is 4.195, so
    // 4.20; the service is 8.39 on the undiscounted 83.90; the total is 83.90 - 4.20 + 8.39 =
    // 88.09. With increase and discount together, 33.33 + 3.33 = 36.66, the discount is 10 % of
    // that, 3.67, and the service stays 3.33 on the 33.33. Cash that exceeds the remainder comes
    // last, as it is what produces change.
    static const std::vector<Caso> all{
        {.nome = "83,90 com 5 % de desconto e 10 % de serviço",
         .linhas = {{"picanha", 79.90}, {"agua", 4.00}},
         .descontoVendaPct = 5,
         .taxas = {{TipoTaxa::percentual, 0.1}},
         .pagamentos = {{FormasPagamentoAceitas::MONEY, 100}},
         .total = "88.09", .desconto = "4.20", .taxasTotal = "8.39", .troco = "11.91"},
        {.nome = "12,5 % no item e 12,5 % de serviço, em dois pagamentos",
         .linhas = {{"vinho", 10.99, 3, true, 12.5}},
         .taxas = {{TipoTaxa::percentual, 0.125}},
         .pagamentos = {{FormasPagamentoAceitas::CREDIT, 10}, {FormasPagamentoAceitas::MONEY, 25}},
         .total = "32.46", .desconto = "4.12", .taxasTotal = "3.61", .troco = "2.54"},
        {.nome = "1,375 kg com 7,5 % de acréscimo e couvert de 2 unidades, pago pelo resto",
         .linhas = {{"queijo", 49.90, 1.375}},
         .acrescimoVendaPct = 7.5,
         .taxas = {{TipoTaxa::fixo, 2.5, 2}},
         .pagamentos = {{FormasPagamentoAceitas::CREDIT, 0}},
         .total = "78.76", .desconto = "0.00", .taxasTotal = "5.00", .troco = "0.00"},
        {.nome = "acréscimo e desconto da venda juntos, serviço de 10 %",
         .linhas = {{"prato", 33.33}},
         .descontoVendaPct = 10,
         .acrescimoVendaPct = 10,
         .taxas = {{TipoTaxa::percentual, 0.1}},
         .pagamentos = {{FormasPagamentoAceitas::MONEY, 50}},
         .total = "36.32", .desconto = "3.67", .taxasTotal = "3.33", .troco = "13.68"},
        {.nome = "itens com acréscimo e desconto próprios, um sem serviço, três pagamentos",
         .linhas = {{"suco", 7.77, 1, true, 0, 15}, {"porcao", 19.99, 1, true, 3}, {"bala", 5.55, 1, false}},
         .taxas = {{TipoTaxa::percentual, 0.1}, {TipoTaxa::fixo, 15}},
         .pagamentos = {{FormasPagamentoAceitas::MONEY, 20}, {FormasPagamentoAceitas::CREDIT, 20},
                        {FormasPagamentoAceitas::MONEY, 20}},
         .total = "51.71", .desconto = "0.60", .taxasTotal = "17.83", .troco = "8.29"},
        {.nome = "desconto fixo da venda sobre 3 x 2,99 com 9 % de serviço",
         .linhas = {{"cafe", 2.99, 3}},
         .descontoVendaFixo = 0.97,
         .taxas = {{TipoTaxa::percentual, 0.09}},
         .pagamentos = {{FormasPagamentoAceitas::MONEY, 10}},
         .total = "8.81", .desconto = "0.97", .taxasTotal = "0.81", .troco = "1.19"},
    };
    return all;
}

/// At most two decimals: the double is the one nearest to a whole number of centavos.
bool emCentavos(double valor) {
    // Exact equality is intended. Dividing a whole number by 100 gives the double nearest to that
    // amount, the same one a two-decimal figure converts to. 4.195 comes back as 4.19 or 4.20 and
    // fails.
    return valor == std::round(valor * 100) / 100;
}

/// "1.234,56" as centavos.
qint64 centavosImpressos(QString texto) {
    // The thousands dots must go before the comma becomes a dot, or the decimal point would be
    // removed with them.
    texto.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    // Rounded, not truncated: 0.29 * 100 is slightly below 29 in binary and would lose a centavo.
    return qRound64(texto.toDouble() * 100);
}

qint64 centavos(double valor) { return qRound64(valor * 100); }

/// The figures printed on the receipt, by the row that carries them.
struct Recibo {
    std::vector<qint64> produtos;
    // Zero by default, so a receipt without a discount, increase or change row still adds up.
    qint64 desconto = 0;
    qint64 acrescimo = 0;
    std::vector<qint64> totais;   // the products' "TOTAL:", then the fees' one when there are fees
    std::vector<qint64> taxas;
    // -1 cannot equal a real amount, so a receipt that lacks this row fails the comparison instead
    // of passing as zero. The same holds for the total paid.
    qint64 aPagar = -1;
    std::vector<qint64> pagamentos;
    qint64 troco = 0;
    qint64 pago = -1;
};

// Reads the decoded receipt line by line, keeping the current block as state. Labelled rows are
// recognised by their text; a row with an amount and no known label belongs to the block it stands
// in. Changing a label or the number of dividers on the receipt means changing this too.
Recibo leRecibo(const QString &texto) {
    // Takes the amount only at the end of the line, so a quantity or unit price printed earlier in
    // the row is not mistaken for it. The dot groups let 1.234,56 be captured whole.
    static const QRegularExpression valorNoFim(QStringLiteral("(\\d{1,3}(?:\\.\\d{3})*,\\d{2})\\s*$"));
    enum class Bloco { cabecalho, produtos, taxas, pagamentos, fim } bloco = Bloco::cabecalho;
    int divisores = 0;
    Recibo r;
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = valorNoFim.match(linha);
        // -1 marks a line without an amount. Such lines are dropped further down, after the
        // headings have had their chance to switch the block.
        const qint64 valor = m.hasMatch() ? centavosImpressos(m.captured(1)) : -1;
        if (linha.startsWith(QStringLiteral("[L] ---"))) {
            ++divisores;
            // The rows between the first and second dividers stay in the heading block, so their
            // amounts are not counted as products. Later dividers change nothing.
            if (divisores == 2) bloco = Bloco::produtos;
            continue;
        }
        if (linha.contains(QStringLiteral("TAXAS:"))) bloco = Bloco::taxas;
        if (linha.contains(QStringLiteral("TOTAL A PAGAR:"))) {
            bloco = Bloco::pagamentos;
            r.aPagar = valor;
            // Skips the rest, or the amount asked would be added to the payments, whose block has
            // just begun.
            continue;
        }
        if (valor < 0) continue;
        // Labels are tested before blocks: a discount row stands among other rows and would
        // otherwise be added as one more product.
        if (linha.contains(QStringLiteral("DESC.(-):"))) r.desconto = valor;
        else if (linha.contains(QStringLiteral("ACRES.(+):"))) r.acrescimo = valor;
        else if (linha.contains(QStringLiteral("TROCO:"))) r.troco = valor;
        else if (linha.contains(QStringLiteral("TOTAL PAGO:"))) {
            r.pago = valor;
            // Closes the payments, so unlabelled amounts after the total paid are ignored.
            bloco = Bloco::fim;
        } else if (linha.contains(QStringLiteral("TOTAL:"))) r.totais.push_back(valor);
        else if (bloco == Bloco::produtos) r.produtos.push_back(valor);
        else if (bloco == Bloco::taxas) r.taxas.push_back(valor);
        else if (bloco == Bloco::pagamentos) r.pagamentos.push_back(valor);
    }
    return r;
}

// Whole centavos add without binary error, so the sums can be compared exactly. An empty list
// gives 0, which is what a receipt without fees needs.
qint64 soma(const std::vector<qint64> &valores) {
    qint64 total = 0;
    for (const qint64 v : valores) total += v;
    return total;
}

// Joins the sales database of the base fixture to a printer on a fake network, so one sale can be
// saved, shown, mapped and printed in the same test.
class SaleCents : public test::VendaDbFixture {
protected:
    SaleCents() {
        // The application state is static and outlives a test, so what an earlier one left is
        // cleared before init loads the fixed terminal and company.
        TovraAppState::markNotLoaded();
        test::runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(), test::windows));
        // Connecting here opens the link that imprime later reads; without it network.links would
        // have no last element.
        test::runTask(driver->connect());
    }
    ~SaleCents() override {
        TovraAppState::markNotLoaded();
        // Runs in the destructor's body, while the clock, network and driver still exist, so
        // pending events do not reach destroyed members.
        test::drainEvents();
    }

    // Builds the sale in a fixed order: lines, increase, discount, fees, payments. Payments must
    // be last, because an amount of 0 pays what is left at that moment and would miss any fee
    // added afterwards. Each step returns a new sale, so its result has to be assigned back. n
    // keeps the ids of the cases apart, as they are all saved to one database.
    VendaPtr monta(const Caso &caso, int n) {
        std::vector<ProdutoLancadoEntity> linhas;
        for (const Linha &l : caso.linhas) {
            // Held in a variable because the line is described with a bare pointer to its text; a
            // temporary would be gone before the pointer is used.
            const QByteArray id = QByteArray(l.id) + '-' + QByteArray::number(n);
            ProdutoLancadoEntity linha = test::linha({.id = id.constData(), .valor = l.preco, .taxavel = l.taxavel,
                                                      .produtoId = "prod-1", .quantidade = l.quantidade});
            // Cases give percent and the strategy takes a fraction, so 12.5 becomes 0.125. For the
            // wine, 12.5 % of 32.97 is 4.12125, so 4.12 comes off and the line is worth 28.85.
            if (l.descontoPct > 0) linha = linha.setDiscount(std::make_shared<PercentageDiscount>(l.descontoPct / 100));
            if (l.acrescimoPct > 0) linha = linha.setIncrease(std::make_shared<PercentageIncrease>(l.acrescimoPct / 100));
            linhas.push_back(linha);
        }
        const QByteArray vendaId = "venda-" + QByteArray::number(n);
        VendaPtr venda = ptr(mesa(std::move(linhas), n, vendaId.constData()));
        if (caso.acrescimoVendaPct > 0) {
            venda = venda->setVendaIncrease(relogio, std::make_shared<PercentageIncrease>(caso.acrescimoVendaPct / 100));
        }
        if (caso.descontoVendaPct > 0) {
            // Percentage and fixed discounts are set through the same call; no case here fills
            // both fields.
            venda = venda->setVendaDiscount(relogio, std::make_shared<PercentageDiscount>(caso.descontoVendaPct / 100));
        }
        if (caso.descontoVendaFixo > 0) {
            venda = venda->setVendaDiscount(relogio, std::make_shared<FixedDiscount>(caso.descontoVendaFixo));
        }
        int t = 0;
        for (const Taxa &taxa : caso.taxas) {
            const QByteArray taxaId = "taxa-" + QByteArray::number(++t);
            // The fee's own id, such as "taxa-1", repeats from sale to sale, but the launched one
            // carries the sale's number, as in "taxa-1-venda-3".
            const QByteArray lancadaId = taxaId + "-venda-" + QByteArray::number(n);
            venda = venda->addTaxa(relogio, test::taxaLancada({.taxaId = taxaId.constData(), .tipo = taxa.tipo,
                                                               .valor = taxa.valor, .quantidade = taxa.unidades,
                                                               .id = lancadaId.constData()}))
                        .venda;
        }
        for (const Pagamento &p : caso.pagamentos) {
            // Passes the amount as typed. In the last but one case, 20 in cash and 20 on credit
            // leave 11.71, and the final 20 in cash brings the change of 8.29.
            venda = venda->addNewPagamento(relogio, test::meio(p.forma), test::usuario(), p.valor).venda;
        }
        return venda;
    }

    QString imprime(const VendaDomain &venda) {
        // The link keeps all bytes written so far. Remembering the size before sending lets the
        // return statement decode this receipt alone, and not those of earlier cases.
        const std::size_t antes = network.links.back()->written.size();
        EmpresaEntity empresa{QStringLiteral("emp-1"), QStringLiteral("Bar"), QStringLiteral("Bar Ltda"),
                              QStringLiteral("12345678000195")};
        test::runTask(service.send(CheckoutPrintingEntity::fromVenda(venda), driver, empresa, TerminalEntity{}, {}));
        return test::decodeEscPos(network.links.back()->written.mid(qsizetype(antes)));
    }

    // Reads the first column of the first row, so the sale must have been saved before this is
    // called.
    double real(const QString &sql) { return c().selectFirst(sql)->at(0).toReal(); }
    // The queries passed here have no ORDER BY, so the order of the values must not be relied on.
    std::vector<double> reais(const QString &sql) {
        std::vector<double> out;
        for (const sql::SqlRow &row : c().select(sql)) out.push_back(row.at(0).toReal());
        return out;
    }

    VirtualTime relogio{test::utc("2026-03-10T16:00:00.000Z")};
    test::FakePrinterNetwork network;
    // Takes the clock and the network's factory, so both must be declared above it: members are
    // initialised in declaration order and destroyed in reverse.
    std::shared_ptr<NetWorkPrinter> driver = std::make_shared<NetWorkPrinter>(
        EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, relogio, network.factory());
    CheckoutPrintService service{std::make_shared<ContingenciaFiscalPrintService>(QStringLiteral("http://127.0.0.1:3002")),
                                 relogio};
};

TEST_F(SaleCents, everyFigureIsWholeCentavosAndScreenUploadDocumentAndReceiptAgree) {
    int n = 0;
    for (const Caso &caso : casos()) {
        SCOPED_TRACE(caso.nome);
        const VendaPtr venda = monta(caso, ++n);

        // The sale's own figures: at most two decimals each, and those the operator reads as expected.
        std::vector<std::pair<const char *, SaleValue>> figuras{
            {"valorFinalVenda", venda->valorFinalVenda()},
            {"valorFinalProdutosSemTaxas", venda->valorFinalProdutosSemTaxas()},
            {"totalDesconto", venda->totalDesconto()},
            {"totalDescontoVenda", venda->totalDescontoVenda()},
            {"totalAcrescimo", venda->totalAcrescimo()},
            {"totalAcrescimoVenda", venda->totalAcrescimoVenda()},
            {"totalTaxas", venda->totalTaxas()},
            {"totalNaoPago", venda->totalNaoPago()},
            {"troco", venda->troco()}};
        // Lines are checked one by one, since a whole total can hide parts that are not: two
        // halves of a centavo add up to a whole one.
        for (const ProdutoLancadoEntity &l : venda->produtosLancados()) {
            figuras.emplace_back("linha valorFinal", l.valorFinal());
            figuras.emplace_back("linha descontoAplicado", l.descontoAplicado());
            figuras.emplace_back("linha acrescimoAplicado", l.acrescimoAplicado());
        }
        for (const TaxaLancadaEntity &t : venda->taxasLancadas()) {
            // A percentage fee is worked out on the taxable lines alone. With 8.94 and 19.39
            // taxable and 5.55 not, 10 % of 28.33 is 2.833, so 2.83.
            figuras.emplace_back("taxa valorCalculado", t.valorCalculado(venda->somaProdutosTaxaveis()));
        }
        for (const auto &[nome, valor] : figuras) {
            // Looks at the exact decimal, where an unrounded 4.195 still has three places; a
            // double or a formatted text could hide that.
            EXPECT_LE(valor.decimal().scale(), 2) << nome << " = " << valor.decimal().toString();
        }
        // Agreement between the outputs is not enough, as they could share one wrong figure. These
        // lines tie the sale to the amounts written in the case.
        EXPECT_EQ(venda->valorFinalVenda(), money(caso.total));
        EXPECT_EQ(venda->totalDesconto(), money(caso.desconto));
        EXPECT_EQ(venda->totalTaxas(), money(caso.taxasTotal));
        EXPECT_EQ(venda->troco(), money(caso.troco));
        // The sale's rows add up: products, the sale's increase and discount, the fees.
        EXPECT_EQ(venda->valorFinalProdutosSemTaxas(),
                  venda->comportamento().totalProdutos().sumSaleValue(venda->totalAcrescimoVenda()).subSaleValue(
                      venda->totalDescontoVenda()));

        // The screen's record.
        const VendaEntityStruct tela = VendaDomainPresenter::toStruct(*venda);
        // Exact comparison of doubles is right here: both sides come from the same decimal amount.
        EXPECT_EQ(tela.valorFinal(), venda->valorFinalVenda().toDouble());
        EXPECT_EQ(tela.valorTotalString(), money(caso.total).toFormattedString());
        EXPECT_EQ(tela.totalDesconto(), venda->totalDesconto().toDouble());
        EXPECT_EQ(tela.troco(), venda->troco().toDouble());

        // The stored rows, which the upload carries as they are.
        ASSERT_TRUE(test::runTask(repo->saveVenda(QStringLiteral("e1"), n, QStringLiteral("t1"), venda)));
        // Begins with a space because it is appended straight after a table name.
        const QString onde = QStringLiteral(" WHERE venda_id = '%1'").arg(venda->id());
        const double valorFinal = real(QStringLiteral("SELECT valor_final FROM venda WHERE id = '%1'").arg(venda->id()));
        const double totalDesconto = real(QStringLiteral("SELECT total_desconto FROM venda WHERE id = '%1'").arg(venda->id()));
        const double totalAcrescimo = real(QStringLiteral("SELECT total_acrescimo FROM venda WHERE id = '%1'").arg(venda->id()));
        const std::vector<double> linhas = reais(QStringLiteral("SELECT valor_final FROM produto_lancado") + onde);
        const std::vector<double> taxas = reais(QStringLiteral("SELECT valor_calculado FROM taxa_lancada") + onde);
        const std::vector<double> pagamentos = reais(QStringLiteral("SELECT valor FROM pagamento") + onde);
        for (const double v : {valorFinal, totalDesconto, totalAcrescimo}) EXPECT_TRUE(emCentavos(v)) << v;
        for (const auto *lista : {&linhas, &taxas, &pagamentos}) {
            for (const double v : *lista) EXPECT_TRUE(emCentavos(v)) << v;
        }
        // The columns are read as doubles, so they are brought back to whole centavos before being
        // compared with the sale.
        EXPECT_EQ(centavos(valorFinal), venda->valorFinalVenda().toCents());
        EXPECT_EQ(centavos(totalDesconto), venda->totalDesconto().toCents());
        // Stricter than the comparison in centavos: the screen and the stored row must hold the
        // very same double.
        EXPECT_EQ(tela.valorFinal(), valorFinal);

        // The shared-sale document another terminal reads.
        const VendaFromApiEntity documento =
            VendaMesaMapper::toVendaApiEntity(dynamic_cast<const VendaMesaEntity &>(*venda), n);
        // The document is mapped from the sale in memory, not from the saved rows, so equality
        // shows that the two routes give the same figure.
        EXPECT_EQ(documento.venda.valorFinal, valorFinal);
        EXPECT_EQ(documento.venda.totalDesconto, totalDesconto);
        for (const TaxaLancadaData &t : documento.taxasLancadas) EXPECT_TRUE(emCentavos(t.valorCalculado));

        // The receipt: its rows add up to what it asks, which is what went up.
        const QString texto = imprime(*venda);
        const Recibo recibo = leRecibo(texto);
        // Fatal, because the totals are indexed below: the first belongs to the products, and the
        // second exists only when there are fees.
        ASSERT_GE(recibo.totais.size(), caso.taxas.empty() ? 1u : 2u) << texto.toStdString();
        // In the first case, 7990 + 400 - 420 = 7970 centavos. The text of the receipt is attached
        // to failures, so a row that was misread can be told from a wrong amount.
        EXPECT_EQ(soma(recibo.produtos) + recibo.acrescimo - recibo.desconto, recibo.totais[0]) << texto.toStdString();
        const qint64 taxasImpressas = caso.taxas.empty() ? 0 : recibo.totais[1];
        EXPECT_EQ(soma(recibo.taxas), taxasImpressas) << texto.toStdString();
        // Continuing that case, 7970 + 839 = 8809, the 88.09 the customer is asked.
        EXPECT_EQ(recibo.totais[0] + taxasImpressas, recibo.aPagar) << texto.toStdString();
        EXPECT_EQ(recibo.aPagar, centavos(valorFinal)) << texto.toStdString();
        EXPECT_EQ(soma(recibo.pagamentos), recibo.pago) << texto.toStdString();
        // The total paid includes the cash handed over in full: 10000 - 8809 = 1191 of change.
        EXPECT_EQ(recibo.pago - recibo.aPagar, recibo.troco) << texto.toStdString();
        EXPECT_EQ(recibo.troco, venda->troco().toCents());
        // Fees are compared as sorted lists, because the rows come back in no promised order.
        // Sorting keeps duplicates, so a fee missing on one side still shows.
        std::vector<qint64> taxasEnviadas;
        for (const double v : taxas) taxasEnviadas.push_back(centavos(v));
        std::sort(taxasEnviadas.begin(), taxasEnviadas.end());
        std::vector<qint64> taxasDoRecibo = recibo.taxas;
        std::sort(taxasDoRecibo.begin(), taxasDoRecibo.end());
        EXPECT_EQ(taxasDoRecibo, taxasEnviadas);
    }
}

} // namespace
} // namespace pdv::sale_cents_test
