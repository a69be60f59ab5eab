/*
 * Checks that a sale becomes a printing event, and that the event then reaches the dispatcher and
 * its results come back. The fixture builds the facade through its factory over a test database,
 * with a recording dispatcher in place of a real one, so no test needs a printer. A sale comes in
 * either directly or by its id among the stored sales, and the history passed along lowers what is
 * still to be printed.
 */
#include "core/print/application/services/order_print_facade.h"
#include "core/print/domain/ports/order_print_dispatcher.h"
#include "core/print/factories/make_order_print_facade.h"
#include "fakes/fixed_database_source.h"
#include "unit/core/print/print_events.h"
#include "unit/core/print/print_sales.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::lancado;
using test::runTask;

// Records each event it is given and answers with the results queued.
class RecordingDispatcher final : public OrderPrintDispatcher {
public:
    std::vector<OrderPrintingJobEntity> dispatched;
    PrintingResults answer;
    QCoro::Task<PrintingResults> dispatch(OrderPrintingJobEntity event) override {
        dispatched.push_back(std::move(event));
        // Copied so that answer stays intact: a test can still compare it with what the facade
        // returned.
        PrintingResults results = answer;
        co_return results;
    }
};

class OrderPrintFacadeTest : public test::VendaDbFixture {
protected:
    std::shared_ptr<RecordingDispatcher> dispatcher = std::make_shared<RecordingDispatcher>();
    test::FixedDatabaseSource databases{db};
    // Built from databases and dispatcher, so it must stay declared after them; members are
    // initialised in declaration order.
    std::shared_ptr<OrderPrintFacade> facade =
        makeOrderPrintFacade(PersistenceLocation::local, databases, {}, dispatcher);
};

TEST_F(OrderPrintFacadeTest, generatesFromASaleWithItsSenha) {
    const auto balcao = test::vendaBalcao({lancado({.id = "a", .quantidade = 2})}, QStringLiteral("055"));
    const auto event = facade->generateOrderData(balcao, {});
    EXPECT_EQ(event.senha, QStringLiteral("055"));
    EXPECT_EQ(event.produtosPrinting.size(), 1U);
    // A mesa sale carries no senha, so the optional stays empty.
    EXPECT_FALSE(facade->generateOrderData(test::vendaMesa({}), {}).senha);
}

TEST_F(OrderPrintFacadeTest, generatesFromTheStoredSaleOrSaysItIsMissing) {
    (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                  ptr(mesa({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z"),
                                            linhaCompleta("pl-2", "2026-03-10T15:01:00.000Z")}))));
    // The history already holds one pl-1 without complements, while the stored line has one with
    // two: 1 - 1 leaves quantity 0 and both complements to print. pl-2 is absent from the history
    // and keeps its full 1.
    const auto history = std::vector{test::eventoMesa("e1", "venda-m1", {test::linhaPendente("pl-1", 1)})};
    const auto event = runTask(facade->generateOrderDataByVendaId(QStringLiteral("venda-m1"), history));
    EXPECT_EQ(event.vendaId, QStringLiteral("venda-m1"));
    EXPECT_EQ(event.numeroMesa, QStringLiteral("12"));
    ASSERT_EQ(event.produtosPrinting.size(), 2U);
    EXPECT_EQ(event.produtosPrinting[0].produtoLancadoId, QStringLiteral("pl-1"));
    EXPECT_EQ(event.produtosPrinting[0].quantidade, 0.0);   // only its complements are new
    EXPECT_EQ(event.produtosPrinting[0].complementosPrinting.size(), 2U);
    EXPECT_EQ(event.produtosPrinting[1].quantidade, 1.0);

    EXPECT_EQ(test::vendaErrorMessage([&] { (void)runTask(facade->generateOrderDataByVendaId(QStringLiteral("sumida"), {})); }),
              QStringLiteral("Venda with ID sumida not found"));
}

TEST_F(OrderPrintFacadeTest, printingIsTheDispatch) {
    const auto event = test::eventoMesa("ev-1", "v-1", {test::linhaPendente("a", 1)});
    dispatcher->answer.successes = {test::naImpressora(event.produtosPrinting[0], "imp-1", true)};
    const PrintingResults results = runTask(facade->printOrderData(event));
    ASSERT_EQ(dispatcher->dispatched.size(), 1U);
    EXPECT_EQ(dispatcher->dispatched.front(), event);
    EXPECT_EQ(results.successes, dispatcher->answer.successes);
    EXPECT_TRUE(results.failures.empty());
}

TEST(MakeOrderPrintFacade, needsTheOpenDatabase) {
    // Holds no database. The factory itself throws, so the mistake shows when the facade is made
    // and not at the first sale printed.
    const test::FixedDatabaseSource fechado;
    EXPECT_EQ(test::vendaErrorMessage([&] {
                  (void)makeOrderPrintFacade(PersistenceLocation::local, fechado, {}, std::make_shared<RecordingDispatcher>());
              }),
              QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
}

} // namespace
} // namespace pdv
