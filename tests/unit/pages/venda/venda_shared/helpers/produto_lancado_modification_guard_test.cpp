/*
 * Runs the guard on lines of a sale through both of its entry points, the plain yes or no and the
 * awaited variant that also reports a refusal through the dialog host, and expects the same answer
 * from each.
 */
#include "fakes/fake_dialogs.h"
#include "pages/venda/venda_shared/helpers/produto_lancado_modification_guard.h"
#include "support/run_task.h"
#include "unit/core/venda/venda_builders.h"

#include <gtest/gtest.h>

namespace pdv::test {
namespace {

struct GuardCase {
    const char *what;
    std::function<ProdutoLancadoEntityStruct()> line;
    bool may;
};

TEST(ProdutoLancadoModificationGuard, onlyALineNotLaunchedBeforeMayChange) {
    // Starts from a valid line and then strips the launch date, so the guard has to decide from
    // the flag alone. An empty flag counts as not launched and allows the change; true blocks it.
    const auto semData = [](std::optional<bool> flag) {
        ProdutoLancadoEntityStruct s = linha({}).toStruct();
        s.setDataLancamento(std::nullopt);   // the domain refuses this record
        s.setLancadoPreviamente(flag);
        return s;
    };
    const std::vector<GuardCase> cases = {
        {"nova", [] { return linha({.lancadoPreviamente = false}).toStruct(); }, true},
        {"lançada antes", [] { return linha({.lancadoPreviamente = true}).toStruct(); }, false},
        {"registro recusado, sem a marca", [&] { return semData(std::nullopt); }, true},
        {"registro recusado, marcada", [&] { return semData(true); }, false},
    };
    for (const GuardCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own host, because the exact list comparison below would otherwise
        // include the error of an earlier blocked line.
        FakeDialogHost dialogs;
        EXPECT_EQ(canModifyProdutoLancadoStruct(c.line()), c.may);
        EXPECT_EQ(runTask(validateCanModifyProdutoLancadoOrShowError(dialogs, c.line())), c.may);
        EXPECT_EQ(dialogs.errors, c.may ? QStringList{}
                                        : QStringList{QStringLiteral(
                                              "Não é possível alterar um produto lançado previamente.")});
    }
}

} // namespace
} // namespace pdv::test
