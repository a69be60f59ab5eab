// The print factories over the real database service: before it opens a database, each one fails with the
// service's own message, not with whatever it would have read next.
#include "core/print/factories/make_nfce_print_facade.h"
#include "core/print/factories/make_print_use_cases.h"
#include "fakes/fake_stores.h"
#include "infrastructure/services/db_services.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

QCoro::Task<QString> printFactoriesPath() { co_return QStringLiteral(":memory:"); }

TEST(PrintFactories, everyFactoryOverTheDatabaseNeedsItOpen) {
    VirtualTime clock;
    test::FakeSecureStorage secrets;
    const DbServices services(clock, std::make_shared<test::FakeKeyValueStore>(), secrets, &printFactoriesPath);
    const std::pair<const char *, std::function<void()>> factories[] = {
        {"extrato", [&] { (void)makePrintExtratoUseCase(services, &clock); }},
        {"parcial", [&] { (void)makePrintExistentVendaUseCase(services, &clock); }},
        {"teste", [&] { (void)makePrintPrinterTestUseCase(services, &clock); }},
        {"NFC-e", [&] { (void)makeNfcePrintFacade(services, &clock); }},
    };
    for (const auto &[name, make] : factories) {
        try {
            make();
            ADD_FAILURE() << name << " built without a database";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."))
                << name;
        }
    }
}

} // namespace
} // namespace pdv
