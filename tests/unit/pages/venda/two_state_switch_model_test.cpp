/*
 * Checks on a virtual clock how three two-state switch models treat their starting value, their
 * owner's answer and their taps. The first test separates the knob, already moved when the tap's
 * task ends, from the state, which follows 80 ms later. The second covers the starting value and
 * an owner callback that throws, the last a switch that takes its value from a reader function and
 * ignores taps. Time passes only through time.advance, so the exact millisecond of a change can be
 * asserted.
 */
#include "pages/home/switch_mesa_compartilhada/switch_mesa_compartilhada_model.h"
#include "pages/venda/sales_widgets/switch_acrescimo_desconto/switch_acrescimo_desconto_model.h"
#include "pages/venda/sales_widgets/switch_tipo_desconto_acrescimo/switch_tipo_desconto_acrescimo_model.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using schema::TipoAlteracaoPreco;
using std::chrono::milliseconds;

// An owner's answer to a tap and whether the switch then moves. No value counts as consent: only
// an explicit false holds the knob and the state.
struct Resposta {
    const char *what;
    std::optional<bool> answer;
    bool moves;
};

TEST(TwoStateSwitchModel, aTapAsksTheOwnerAndMovesTheKnobAtOnceAndTheStateLater) {
    const std::vector<Resposta> casos = {{"sim", true, true}, {"nada", std::nullopt, true}, {"não", false, false}};
    for (const Resposta &c : casos) {
        SCOPED_TRACE(c.what);
        VirtualTime time;
        SwitchAcrescimoDescontoModel model(time);
        int asked = 0;
        model.setOnTap([&asked, answer = c.answer]() -> QCoro::Task<std::optional<bool>> {
            ++asked;
            co_return answer;
        });
        EXPECT_EQ(model.pillColor(), QColor(QStringLiteral("#F0969A")));
        test::runTask(model.tapAsync());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(model.knobAtEnd(), c.moves);
        EXPECT_EQ(model.state(), TipoAlteracaoPreco::desconto);
        // Steps of 79 ms and 1 ms pin the delay at exactly 80 ms: a state that changed earlier
        // fails here, a later one fails after the next step.
        time.advance(milliseconds(79));
        EXPECT_EQ(model.state(), TipoAlteracaoPreco::desconto);
        time.advance(milliseconds(1));
        EXPECT_EQ(model.state(), c.moves ? TipoAlteracaoPreco::acrescimo : TipoAlteracaoPreco::desconto);
        EXPECT_EQ(model.pillColor(), QColor(c.moves ? QStringLiteral("#6FD4FF") : QStringLiteral("#F0969A")));
    }
}

TEST(TwoStateSwitchModel, theInitialStateIsAppliedOnceAndAFailingOwnerLeavesTheSwitch) {
    VirtualTime time;
    SwitchTipoDescontoAcrescimoModel tipo(time);
    tipo.applyInitial(QStringLiteral("porcentagem"));
    EXPECT_EQ(tipo.state(), schema::DiscountIncreaseType::porcentagem);
    tipo.applyInitial(QStringLiteral("fixo"));   // too late: applied once
    EXPECT_EQ(tipo.state(), schema::DiscountIncreaseType::porcentagem);
    SwitchTipoDescontoAcrescimoModel fixo(time);
    fixo.applyInitial(QStringLiteral("fixo"));
    EXPECT_EQ(fixo.state(), schema::DiscountIncreaseType::fixo);
    EXPECT_TRUE(fixo.knobAtEnd());
    EXPECT_EQ(fixo.pillColor(), QColor(QStringLiteral("#DAE5EE")));

    fixo.setOnTap([]() -> QCoro::Task<std::optional<bool>> {
        // The co_return below is never reached, but its presence makes the lambda a coroutine, so
        // the error is kept in the returned task and surfaces when that is awaited, not from the
        // call itself.
        throw ValidationDomainError(QStringLiteral("falhou"));
        co_return true;
    });
    test::runTask(fixo.tapAsync());
    time.advance(milliseconds(100));
    EXPECT_EQ(fixo.state(), schema::DiscountIncreaseType::fixo);
    EXPECT_TRUE(fixo.knobAtEnd());
}

struct Compartilhar {
    const char *what;
    std::function<bool()> read;
    bool on;
    const char *color;
};

TEST(SwitchMesaCompartilhadaModel, showsThePreferenceReadOnceAndTapsDoNothing) {
    const std::vector<Compartilhar> casos = {
        {"ligado", [] { return true; }, true, "#1FACB9"},
        {"desligado", [] { return false; }, false, "#91B4C6"},
        {"terminal não carregado",
         []() -> bool { throw ValidationDomainError(QStringLiteral("Tovra app state não foi iniciado corretamente")); },
         false, "#91B4C6"},
    };
    for (const Compartilhar &c : casos) {
        SCOPED_TRACE(c.what);
        VirtualTime time;
        int reads = 0;
        SwitchMesaCompartilhadaModel model(time, [&reads, read = c.read] {
            // Counted before the reader runs, so a read that throws counts too and the last case
            // also ends with reads at 1.
            ++reads;
            return read();
        });
        model.start();
        EXPECT_EQ(model.second(), c.on);
        EXPECT_EQ(model.knobAtEnd(), c.on);
        EXPECT_EQ(model.pillColor(), QColor(QString::fromLatin1(c.color)));
        test::runTask(model.tapAsync());
        time.advance(milliseconds(100));
        EXPECT_EQ(model.second(), c.on);
        EXPECT_EQ(reads, 1);
    }
}

} // namespace
} // namespace pdv
