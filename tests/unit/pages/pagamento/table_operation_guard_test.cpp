// The table-operation guard over recorded state: which sales pass, when the notice shows, and that a
// counter sale never asks for the connectivity service.
#include "pages/pagamento/pagamento_inicio/table_operation_guard.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_dialogs.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// Runs canPerformTableOperation against a fake dialog host and a TableOperationState made of two
// callables, one giving the connectivity service and one the sharing flag. The parameterised test
// builds that state from local objects, so each GuardCase row controls its own inputs and compares
// the answer, the recorded notices and the number of service lookups. The last test plugs in the
// application's static accessors instead, to see what happens when no service has been set.
class RawConnectivity final : public Connectivity {
public:
    bool raw = true;
    ValueNotifier<bool> stable{true};
    [[nodiscard]] bool isOnline() const override { return raw; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return raw; }
};

struct GuardCase {
    const char *name;
    TipoVenda tipo;
    bool online;
    bool compartilhar;
    // An empty optional is an outcome of its own, not false: it is expected only in the row where
    // the notice shows.
    std::optional<bool> answer;
    bool notice;
};

class TableOperationGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(TableOperationGuardTest, answersAndShowsTheNoticeOnlyForAnOfflineSharedTable) {
    const GuardCase &c = GetParam();
    RawConnectivity connectivity;
    connectivity.raw = c.online;
    // With online false, stable is true and raw is false, so a guard that read the debounced flag
    // would let the offline shared table pass.
    connectivity.stable.setValue(!c.online);   // the debounced flag must not be the one read
    int reads = 0;
    const TableOperationState state{.connectivity =
                                        [&]() -> Connectivity & {
                                            // Counts each time the guard asks for the service, so
                                            // a lookup whose result is ignored is noticed too.
                                            ++reads;
                                            return connectivity;
                                        },
                                    .compartilharMesas = [&] { return c.compartilhar; }};
    test::FakeDialogHost dialogs;

    EXPECT_EQ(test::runTask(canPerformTableOperation(dialogs, c.tipo, state)), c.answer);

    EXPECT_EQ(dialogs.cantProceed.size(), c.notice ? 1 : 0);
    if (c.notice) {
        // The defaults: its own title, no retry, "Sair" going home.
        EXPECT_EQ(dialogs.cantProceed.front(), QString());
        EXPECT_FALSE(dialogs.cantProceedHadActions.front());
    }
    if (c.tipo == TipoVenda::balcao) {
        EXPECT_EQ(reads, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableOperationGuardTest,
    ::testing::Values(GuardCase{"balcaoOfflineCompartilhando", TipoVenda::balcao, false, true, true, false},
                      GuardCase{"mesaOnlineCompartilhando", TipoVenda::mesa, true, true, true, false},
                      GuardCase{"mesaOnlineSemCompartilhar", TipoVenda::mesa, true, false, true, false},
                      GuardCase{"mesaOfflineSemCompartilhar", TipoVenda::mesa, false, false, true, false},
                      GuardCase{"mesaOfflineCompartilhando", TipoVenda::mesa, false, true, std::nullopt, true}),
    [](const ::testing::TestParamInfo<GuardCase> &info) { return std::string(info.param.name); });

TEST(TableOperationGuard, tableSaleWithoutAPublishedServiceFailsButACounterSalePasses) {
    // The service is held statically, so it is cleared here instead of relying on what an earlier
    // test left.
    TovraAppServices::setConnectivityService(nullptr);
    const TableOperationState publicado{&TovraAppServices::connectivityService, &TovraAppState::compartilharMesas};
    test::FakeDialogHost dialogs;
    try {
        (void)test::runTask(canPerformTableOperation(dialogs, TipoVenda::mesa, publicado));
        ADD_FAILURE() << "expected a StateError";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ConnectivityService is not initialized"));
    }
    // The same state that has just thrown passes here, because the counter sale is answered before
    // the service accessor is called.
    EXPECT_EQ(test::runTask(canPerformTableOperation(dialogs, TipoVenda::balcao, publicado)), true);
    EXPECT_TRUE(dialogs.cantProceed.isEmpty());
}

} // namespace
} // namespace pdv
