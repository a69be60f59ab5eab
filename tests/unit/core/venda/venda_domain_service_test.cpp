/*
 * Checks how a sale gets its number and what it must hold before it may be cancelled or finalized.
 * The numbering tests run VendaDomainService against the fixture's database: rows are stored
 * through the same repository the service reads, so the next number comes from what is really in
 * the table. The closing tests store nothing. They build sales by chaining edits, each giving a
 * new sale, and hand them to the static checks. Errors are compared by message, and "<nada
 * lançado>" is the text expected when a check throws nothing.
 */
#include "core/venda/adapters/increase_strategy.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;
using test::usuario;
using test::utc;
using test::vendaErrorMessage;

class VendaNumbering : public test::VendaDbFixture {
protected:
    // Stores one counter sale without lines for each number, with ids counted from zero: {0, 3, 5}
    // gives v-0 with number 0, v-1 with 3 and v-2 with 5. A second call in one test would start
    // again at v-0.
    void storeNumbers(std::initializer_list<int> numeros) {
        int i = 0;
        for (const int numero : numeros) {
            // Held in a local because the sale is built from the raw pointer constData() gives.
            const QByteArray id = "v-" + QByteArray::number(i++);
            (void)runTask(repo->saveVenda("e1", numero, "t1", ptr(balcao({}, numero, id.constData()))));
        }
    }
    VendaDomainService service{repo};
    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
};

TEST_F(VendaNumbering, theNextNumberIsTheHighestOfAllSalesPlusOneAndANewTableGetsZero) {
    // With no sale stored the count starts at 1, so 0 stays free to mean a table without a number
    // yet.
    EXPECT_EQ(runTask(service.getNumeroVenda(false)), 1);
    storeNumbers({0, 3, 5});
    // Another company's and terminal's sales count too.
    c().execute("UPDATE venda SET empresa_id = 'e9', terminal_id = 't9' WHERE numero_venda = 5");
    // The highest number, 5, now belongs to company e9 and terminal t9. A count kept per company
    // or terminal would see 3 and answer 4.
    EXPECT_EQ(runTask(service.getNumeroVenda(false)), 6);
    EXPECT_EQ(runTask(service.getNumeroVenda(true)), 0);
    EXPECT_EQ(runTask(repo->getLastNumeroVenda()), 5);
}

// Reading the highest number and storing the sale have to act as one step. If both sales read 5
// before either was stored, both would take 6; here the second waits for the first and gets 7.
TEST_F(VendaNumbering, numberingAndStoringTogetherNeverHandOutANumberTwice) {
    storeNumbers({0, 3, 5});
    // Two counter sales numbered before either is awaited.
    auto primeira = service.storeWithNumeroVenda("e1", "t1", [this](int n) { return ptr(balcao({}, n, "nova-1")); });
    auto segunda = service.storeWithNumeroVenda("e1", "t1", [this](int n) { return ptr(balcao({}, n, "nova-2")); });
    EXPECT_EQ(runTask(std::move(primeira)).venda.numeroVenda, 6);
    EXPECT_EQ(runTask(std::move(segunda)).venda.numeroVenda, 7);

    // An open table stored with 0 is closed under the next number: its stored row is updated, not doubled.
    const VendaMesaEntity aberta = mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")});
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(aberta)));
    // The builder receives the number and closes the table with it. It may capture by reference
    // because runTask finishes within this same statement, while aberta is alive.
    const VendaRow fechada = runTask(service.storeWithNumeroVenda(
        "e1", "t1", [&](int n) { return ptr(aberta.finalizeVenda(relogio, n)); }));
    EXPECT_EQ(fechada.venda.numeroVenda, 8);
    EXPECT_TRUE(fechada.venda.dataFinalizacao.has_value());
    EXPECT_EQ(count("venda", "id = 'venda-m1'"), 1);
    // The table's one line was written when it was open and again when it was closed, and must
    // still be a single row.
    EXPECT_EQ(count("produto_lancado"), 1);
    // The numbers above zero are 3, 5, 6, 7 and 8. A number given out twice would make fewer than
    // five distinct ones.
    EXPECT_EQ(c().selectFirst("SELECT COUNT(DISTINCT numero_venda) FROM venda WHERE numero_venda > 0")->at(0).toInt(), 5);
}

// The builder's exception must reach the caller with its message unchanged, and leave no row
// behind.
TEST_F(VendaNumbering, aBuilderThatFailsStoresNothing) {
    EXPECT_EQ(vendaErrorMessage([&] {
                  (void)runTask(service.storeWithNumeroVenda("e1", "t1", [](int) -> VendaPtr {
                      // The lambda only throws, so its return type has to be written out; it would
                      // otherwise be deduced as void.
                      throw ValidationDomainError("Venda já finalizada");
                  }));
              }),
              QStringLiteral("Venda já finalizada"));
    EXPECT_EQ(count("venda"), 0);
}

class VendaClosingChecks : public test::VendaDbFixture {
protected:
    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
    MeioPagamentoEntity dinheiro = test::meio(pagamento::FormasPagamentoAceitas::MONEY);
};

// A line that was launched and later removed still counts as launched, so soRemovida may be
// cancelled. A payment blocks the cancelling only while it is valid: paga is refused, and the same
// sale with that payment cancelled is accepted.
TEST_F(VendaClosingChecks, cancelNeedsALaunchedLineAndNoValidPayment) {
    const VendaPtr vazia = ptr(balcao({}));
    const VendaPtr comLinha = ptr(balcao({test::linha({.id = "l1", .valor = 10, .lancadoPreviamente = true})}));
    const VendaPtr soRemovida = comLinha->removeProduto(relogio, "l1", usuario());
    const VendaPtr paga = soRemovida->addNewPagamento(relogio, dinheiro, usuario(), 5).venda;
    const auto pagamentoId = paga->pagamentos().front().id();
    const VendaPtr pagamentoCancelado = paga->cancelPagamento(relogio, pagamentoId, usuario());
    const struct {
        const char *caso;
        VendaPtr venda;
        const char *erro;
    } casos[] = {
        {"sem linhas", vazia, "Nenhum produto lançado"},
        {"com linha", comLinha, "<nada lançado>"},
        {"só removida", soRemovida, "<nada lançado>"},
        {"pagamento válido", paga, "Venda com pagamentos efetuados. Cancele os pagamentos primeiro."},
        {"pagamento cancelado", pagamentoCancelado, "<nada lançado>"},
    };
    for (const auto &caso : casos) {
        EXPECT_EQ(vendaErrorMessage([&] { VendaDomainService::canCancel(*caso.venda); }), QString::fromUtf8(caso.erro))
            << caso.caso;
    }
}

// Each refused sale but the last two fails more than one check, which fixes their order. The empty
// sale has no value and no content and reports the value; the one with only an increase of 5 has
// no content and no payment and reports the content.
TEST_F(VendaClosingChecks, finalizeChecksValueThenContentThenPayment) {
    const VendaPtr vazia = ptr(balcao({}));
    const VendaPtr aberta = ptr(balcao({test::linha({.id = "l1", .valor = 10})}));
    // One cent short of the 10 due, the smallest gap that must still refuse the closing.
    const VendaPtr quaseToda = aberta->addNewPagamento(relogio, dinheiro, usuario(), 9.99).venda;
    // Paying 50 for a sale of 10 leaves change, and overpaying must not count as an unfinished
    // payment.
    const VendaPtr comTroco = aberta->addNewPagamento(relogio, dinheiro, usuario(), 50).venda;
    // A fee alone gives the sale both value and content, so the check gets as far as the missing
    // payment.
    const VendaPtr soTaxa = vazia->addTaxa(relogio, test::taxaLancada({.tipo = TipoTaxa::fixo, .valor = 5})).venda;
    // A value with nothing launched: only a whole-sale increase makes one.
    const VendaPtr soAcrescimo = vazia->setVendaIncrease(relogio, std::make_shared<FixedIncrease>(5));
    const struct {
        const char *caso;
        VendaPtr venda;
        const char *erro;
    } casos[] = {
        {"vazia", vazia, "Não é possível finalizar uma venda sem valor"},
        {"só acréscimo", soAcrescimo, "Nenhum produto ou taxa lançada"},
        {"só taxa fixa", soTaxa, "Finalize o pagamento antes de concluir"},
        {"falta um centavo", quaseToda, "Finalize o pagamento antes de concluir"},
        {"paga com troco", comTroco, "<nada lançado>"},
    };
    for (const auto &caso : casos) {
        EXPECT_EQ(vendaErrorMessage([&] { VendaDomainService::canFinalize(*caso.venda); }), QString::fromUtf8(caso.erro))
            << caso.caso;
    }
}

} // namespace
} // namespace pdv
