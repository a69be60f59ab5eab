// The sales bar's model over recording host callbacks: what each control does while the sale is not ready,
// and the save's progress.
#include "components/has_new_items_to_save_dialog/has_new_items_to_save_dialog_model.h"
#include "components/nav_bar_sales/nav_bar_sales_model.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::runTask;

QCoro::Task<> salvaAteOFim(NavBarSalesModel &model, bool &fim) {
    QCoro::Task<> salvando = model.salvarAsync();
    co_await std::move(salvando);
    fim = true;
}

class NavBarSalesModelTest : public ::testing::Test {
protected:
    NavBarSalesModelTest() {
        VendaEntityStruct venda;
        venda.setId(QStringLiteral("v-5"));
        venda.setTipoVenda(QStringLiteral("mesa"));
        model.setVenda(venda);
        NavBarSalesHost host;
        host.onVendaIdentificada = [this](const VendaEntityStruct &, VendaEntityStruct v) {
            feitos << QStringLiteral("identificada:") + v.id();
        };
        host.onPayment = [this] { return anota(this, QStringLiteral("pagar")); };
        host.onCancel = [this] { return anota(this, QStringLiteral("cancelar")); };
        host.onSave = [this] { return anota(this, QStringLiteral("salvar")); };
        host.onNotReady = [this] { feitos << QStringLiteral("aguarde"); };
        model.setHost(std::move(host));
    }

    static QCoro::Task<> anota(NavBarSalesModelTest *t, QString what) {
        t->feitos << what;
        t->salvandoDurante = t->model.saving();
        // Virtual time only moves when the test advances it: an action without delay must not wait on it.
        if (t->demora.count() > 0) {
            QCoro::Task<> esperando = t->time.sleep(t->demora);
            co_await std::move(esperando);
        }
        if (t->falha) throw std::runtime_error("Exception: falhou");
    }
    static QCoro::Task<> abreConta(NavBarSalesModelTest *t, VendaEntityStruct venda) {
        t->feitos << QStringLiteral("conta:") + venda.id();
        co_return;
    }

    VirtualTime time;
    test::FakeRouter router;
    test::FakeNotifier notifier;
    NavBarSalesModel model{FloatingSalesMenuServices{router, notifier, {}, &openHistoricoImpressoes},
                           [this](VendaEntityStruct v) { return abreConta(this, std::move(v)); }};
    QStringList feitos;
    std::chrono::milliseconds demora{0};
    bool falha = false;
    bool salvandoDurante = false;
};

// Not ready, every control only shows the notice; ready, each does its own action.
TEST_F(NavBarSalesModelTest, whileNotReadyEveryControlOnlyRunsTheNotice) {
    for (const bool notReady : {true, false}) {
        feitos.clear();
        model.setNotReady(notReady);
        runTask(model.contaAsync());
        runTask(model.pagarAsync());
        runTask(model.salvarAsync());
        runTask(model.handleFloatingMenuIntentAsync(FloatingSalesMenuIntent::cancelVenda));
        const QStringList esperado = notReady ? QStringList{"aguarde", "aguarde", "aguarde", "aguarde"}
                                              : QStringList{"conta:v-5", "pagar", "salvar", "cancelar"};
        EXPECT_EQ(feitos, esperado) << notReady;
    }
    // Without a notice nothing at all happens.
    feitos.clear();
    model.setHost(NavBarSalesHost{});
    model.setNotReady(true);
    runTask(model.salvarAsync());
    runTask(model.contaAsync());
    EXPECT_TRUE(feitos.isEmpty());
}

// While the save runs the flag is up and another tap does nothing; a failure clears it and goes on.
TEST_F(NavBarSalesModelTest, theSaveShowsItsProgressTakesNoSecondTapAndAFailureClearsIt) {
    demora = 300ms;
    bool terminou = false;
    QCoro::Task<> salvando = salvaAteOFim(model, terminou);
    EXPECT_TRUE(model.saving());
    EXPECT_TRUE(salvandoDurante);
    runTask(model.salvarAsync());
    EXPECT_EQ(feitos, QStringList{"salvar"});
    time.advance(300ms);
    test::drainEvents();
    EXPECT_TRUE(terminou);
    EXPECT_FALSE(model.saving());

    demora = 0ms;
    falha = true;
    EXPECT_THROW(runTask(model.salvarAsync()), std::runtime_error);
    EXPECT_FALSE(model.saving());
}

// The unsaved-items dialog: a failed way out is shown and leaves it open; a second press meanwhile does
// nothing; a way out that works closes it.
TEST(HasNewItemsToSaveDialogModel, aFailedActionKeepsTheDialogOpenAndASecondPressDoesNothing) {
    VirtualTime time;
    test::FakeNotifier notifier;
    QStringList feitos;
    bool falhar = true;
    auto salvar = [&]() -> QCoro::Task<> {
        feitos << QStringLiteral("salvar");
        co_await time.sleep(100ms);
        if (falhar) throw std::runtime_error("Exception: a mesa não foi salva");
    };
    auto sair = [&]() -> QCoro::Task<> {
        feitos << QStringLiteral("sair");
        co_return;
    };
    HasNewItemsToSaveDialogModel model(salvar, sair, notifier);
    int fechou = 0;
    QObject::connect(&model, &HasNewItemsToSaveDialogModel::closeRequested, [&] { ++fechou; });

    QCoro::Task<> salvando = model.salvarESairAsync();
    runTask(model.salvarESairAsync());
    runTask(model.sairSemSalvarAsync());
    EXPECT_EQ(feitos, QStringList{"salvar"});
    time.advance(100ms);
    test::drainEvents();
    EXPECT_EQ(notifier.failures, QStringList{"Exception: a mesa não foi salva"});
    EXPECT_EQ(fechou, 0);

    falhar = false;
    runTask(model.sairSemSalvarAsync());
    EXPECT_EQ(feitos, (QStringList{"salvar", "sair"}));
    EXPECT_EQ(fechou, 1);
}

} // namespace
} // namespace pdv
