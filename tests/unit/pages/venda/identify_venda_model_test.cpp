// The identification dialog's model: the field it starts with, the save with the real setter, and the
// failures and late results that must change nothing.
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "app_kit/text_field_controller.h"
#include "fakes/fake_dialogs.h"
#include "pages/venda/sales_widgets/identify_venda/identify_venda_model.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "unit/core/venda/venda_sale_fixture.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace pdv {
namespace {

using test::runTask;

// Builds a counter sale with one launched line through the entity and its presenter, then writes
// the identification on the resulting struct. Passing nullopt gives a sale with none.
VendaEntityStruct identifyVenda(std::optional<QString> identificacao) {
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("venda-b1");
    f.codigoVenda = QStringLiteral("CODIGOAB");
    f.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = {test::linha({})}, .dataUltimoProdutoLancado = test::utc("2026-01-01T10:00:00.000Z")});
    f.abertoPor = test::usuario("abriu");
    f.dataCriacao = test::utc("2026-01-01T10:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    VendaEntityStruct out = VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
    out.setIdentificacao(std::move(identificacao));
    return out;
}

// Tests read failures back from this same notifier after handing it to the model. GoogleTest
// builds a new fixture for each test, so that list never carries over.
struct IdentifyFixture : ::testing::Test {
    VirtualTime clock;
    test::FakeNotifier notifier;
};

TEST_F(IdentifyFixture, theFieldStartsWithTheSalesIdentification) {
    IdentifyVendaModel com({identifyVendaAction(clock), notifier}, identifyVenda(QStringLiteral("Mesa do fundo")));
    EXPECT_EQ(com.identificacao()->text(), QStringLiteral("Mesa do fundo"));
    EXPECT_TRUE(com.temTexto());
    IdentifyVendaModel sem({identifyVendaAction(clock), notifier}, identifyVenda(std::nullopt));
    // An absent identification shows as an empty field, so nullopt and empty text look the same to
    // temTexto.
    EXPECT_EQ(sem.identificacao()->text(), QString());
    EXPECT_FALSE(sem.temTexto());

    // The spy is attached after construction, so it counts only what limpar causes: one change
    // from true to false.
    QSignalSpy mudou(&com, &IdentifyVendaModel::temTextoChanged);
    com.limpar();
    EXPECT_FALSE(com.temTexto());
    EXPECT_EQ(mudou.count(), 1);
}

TEST_F(IdentifyFixture, salvarKeepsTheTextAsTypedAndClosesWithTheUpdatedSale) {
    // Outer spaces with a newline, an accented name and an empty text: trimming, re-encoding or
    // turning empty into absent would each break an equality below.
    const QString textos[] = {QStringLiteral("  Maria  \n"), QStringLiteral("João da Silva"), QString()};
    for (const QString &texto : textos) {
        IdentifyVendaModel model({identifyVendaAction(clock), notifier}, identifyVenda(QStringLiteral("antes")));
        QSignalSpy fechou(&model, &IdentifyVendaModel::closeRequested);
        // The sale starts with "antes", so a save that returned the old identification could not
        // pass.
        model.identificacao()->setText(texto);

        runTask(model.salvarAsync());

        // The optional is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(model.resultado().has_value()) << texto.toStdString();
        EXPECT_EQ(model.resultado()->actionType(), schema::AvailableActionsInVenda::SetIdentificacao);
        ASSERT_TRUE(model.resultado()->hasUpdatedVenda());
        // A counter sale keeps even an empty text.
        EXPECT_EQ(model.resultado()->updatedVenda().identificacao(), texto);
        EXPECT_EQ(model.vendaAtualizada()->identificacao(), texto);
        EXPECT_EQ(fechou.count(), 1);
        EXPECT_FALSE(model.salvando());
    }
    EXPECT_TRUE(notifier.failures.isEmpty());
}

TEST_F(IdentifyFixture, aFailingSaveIsShownAndTheDialogStaysOpen) {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
    // exception is stored in the task and surfaces when it is awaited, not at the call itself.
    IdentifyVendaModel model({[](VendaEntityStruct, QString) -> QCoro::Task<VendaEntityStruct> {
                                  throw ValidationDomainError(QStringLiteral("Venda inválida"));
                                  co_return VendaEntityStruct();
                              },
                              notifier},
                             identifyVenda(QStringLiteral("antes")));
    QSignalSpy fechou(&model, &IdentifyVendaModel::closeRequested);
    model.identificacao()->setText(QStringLiteral("depois"));

    runTask(model.salvarAsync());

    EXPECT_EQ(fechou.count(), 0);
    EXPECT_FALSE(model.resultado().has_value());
    EXPECT_FALSE(model.salvando());
    // Stops the test before failures[0] is read from an empty list.
    ASSERT_EQ(notifier.failures.size(), 1);
    EXPECT_TRUE(notifier.failures[0].contains(QStringLiteral("Venda inválida"))) << notifier.failures[0].toStdString();
    // The text typed is still there for another attempt.
    EXPECT_EQ(model.identificacao()->text(), QStringLiteral("depois"));
}

TEST_F(IdentifyFixture, aResultArrivingAfterTheDialogClosedIsDropped) {
    // The unfinished promise holds the setter in the middle of its save until the test finishes
    // it.
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    int chamadas = 0;
    auto model = std::make_unique<IdentifyVendaModel>(
        IdentifyVendaServices{[gate, &chamadas](VendaEntityStruct v, QString t) -> QCoro::Task<VendaEntityStruct> {
                                  ++chamadas;
                                  co_await gate->future();
                                  // After the wait only the parameters are touched. They live in
                                  // the coroutine frame, while captures belong to the lambda
                                  // object, which may go away with the model.
                                  v.setIdentificacao(t);
                                  co_return v;
                              },
                              notifier},
        identifyVenda(std::nullopt));
    QSignalSpy fechou(model.get(), &IdentifyVendaModel::closeRequested);
    // Uses salvar and not runTask, because waiting for the task here would block on a gate that
    // opens only further down.
    model->salvar();
    // A second tap while the first save runs does nothing.
    model->salvar();
    EXPECT_TRUE(model->salvando());
    EXPECT_EQ(chamadas, 1);

    // The order matters: the model goes first, then the gate opens, then the events are drained so
    // that the suspended setter can resume. Without the drain, the zero counts below could pass
    // merely because nothing had run yet.
    model.reset();
    gate->finish();
    test::drainEvents();

    // The spy outlives the model it watched and keeps its count, so it can still be read here.
    EXPECT_EQ(fechou.count(), 0);
    EXPECT_TRUE(notifier.failures.isEmpty());
}

} // namespace
} // namespace pdv
