/*
 * Checks that the version text comes from the Qt library loaded at run time, and that going back
 * replaces the page from the event loop, without popping, once the handler has returned.
 */
#include "fakes/fake_router.h"
#include "pages/configurar/sobre/sobre_model.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(SobreModel, showsTheToolkitAsLoadedAndItsBackArrowReplacesItWithTheHomePage) {
    EXPECT_EQ(SobreModel::versaoQt(), QStringLiteral("Qt ") + QLatin1String(qVersion()));

    test::FakeRouter router;
    SobreModel model(router);
    model.voltar();
    EXPECT_TRUE(router.replaced.empty()) << "the page leaves after its handler returns";
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
    EXPECT_EQ(router.pops, 0);
}

} // namespace
} // namespace pdv
