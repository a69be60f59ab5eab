/*
 * Checks the list of past closings: how it loads, what its cards show, and how one of them is
 * printed again. A test queues the answers of the back office and the printer in the fixture,
 * opens a model, runs its load and reads the result through the list model's roles. Reprinting has
 * an order to keep: abrirPicker() marks a row and opens the picker, then imprimirEm() prints,
 * closing the picker on success and leaving it open on failure. The fixture's notifier and router
 * record what the operator would see.
 */
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "unit/pages/caixa/caixa_consulta_fixture.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

class HistoricoEncerramentosTest : public CaixaConsultaFixture {
protected:
    // The tester is attached before any load, so it watches the list model through its change from
    // empty to filled. In Warning mode it logs a broken model contract instead of failing the
    // test.
    std::unique_ptr<HistoricoEncerramentosModel> open() {
        auto model = std::make_unique<HistoricoEncerramentosModel>(historicoServices());
        tester = std::make_unique<QAbstractItemModelTester>(model->encerramentos(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        return model;
    }
    // Reads one role down the rows in list order, as text. A boolean role therefore comes out as
    // "true" or "false".
    static QStringList column(const HistoricoEncerramentosModel &model, int role) {
        QStringList out;
        const EncerramentoListModel *list = model.encerramentos();
        for (int row = 0; row < list->rowCount(); ++row) out << list->data(list->index(row), role).toString();
        return out;
    }
    // Derives the id from the name, so "Caixa" gets "p-Caixa" and two printers with different
    // names never share an id.
    static ImpressoraEntityStruct impressora(const char *nome) {
        return ImpressoraEntityStruct({.id = QStringLiteral("p-") + QString::fromLatin1(nome),
                                       .nome = QString::fromLatin1(nome)});
    }

    // Held by the fixture because open() returns while the tester still has to watch the model.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The order given is neither by id nor by date, so a sort would be noticed. The times lose three
// hours: 03:00Z becomes 0:00 on the same day, while 02:59Z on 31 December falls back to 30/12
// 23:59. An empty name and one made of spaces both fall back to "Responsável".
TEST_F(HistoricoEncerramentosTest, cardsKeepTheBackOfficeOrderWithLocalDatesAndAFallbackName) {
    // São Paulo is three hours behind UTC in March.
    listas.push_back(std::vector<FindManyOperacoesFinalizadasRes>{
        encerramento("op-3", "Rita", "2026-03-03T12:05:00Z", "2026-03-03T23:59:00Z"),
        encerramento("op-1", "", "2026-03-01T03:00:00Z", "2026-03-01T14:30:00Z"),
        encerramento("op-2", "   ", "2026-12-31T02:59:00Z", std::nullopt),
    });
    const auto model = open();
    EXPECT_FALSE(model->carregado());
    runTask(model->carregar());

    EXPECT_TRUE(model->carregado());
    EXPECT_TRUE(model->falha().isEmpty());
    EXPECT_EQ(column(*model, EncerramentoListModel::OperacaoIdRole),
              (QStringList{QStringLiteral("op-3"), QStringLiteral("op-1"), QStringLiteral("op-2")}));
    EXPECT_EQ(column(*model, EncerramentoListModel::ResponsavelRole),
              (QStringList{QStringLiteral("Rita"), QStringLiteral("Responsável"), QStringLiteral("Responsável")}));
    EXPECT_EQ(column(*model, EncerramentoListModel::AberturaRole),
              (QStringList{QStringLiteral("3/3 9:05"), QStringLiteral("1/3 0:00"), QStringLiteral("30/12 23:59")}));
    // A listed operation without its closing time shows a dash rather than nothing.
    EXPECT_EQ(column(*model, EncerramentoListModel::EncerramentoRole),
              (QStringList{QStringLiteral("3/3 20:59"), QStringLiteral("1/3 11:30"), QStringLiteral("—")}));
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

// The second start() must not queue another load, hence one listing. With nothing queued the
// fixture answers with an empty list, which counts as loaded and not as a failure.
TEST_F(HistoricoEncerramentosTest, loadsOnceAfterTheFirstFrameAndAnEmptyAnswerIsAnEmptyList) {
    const auto model = open();
    model->start();
    model->start();
    drainEvents();
    EXPECT_EQ(listagens, 1);
    EXPECT_TRUE(model->carregado());
    EXPECT_EQ(model->encerramentos()->rowCount(), 0);
    EXPECT_TRUE(model->falha().isEmpty());
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(HistoricoEncerramentosTest, aFailedLoadShowsItsTextInPlaceOfTheListNeverAnEmptyHistory) {
    const struct {
        const char *caso;
        std::exception_ptr falha;
        QString texto;
    } cases[] = {
        {"offline", failureOf<ConnectionError>("(GET failed) : No Internet connection"),
         QStringLiteral("(GET failed) : No Internet connection")},
        {"refused", failureOf<ApiError>("Terminal não encontrado"), QStringLiteral("Terminal não encontrado")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        // The notifier is shared by the rounds of this loop. Without clearing it, the count below
        // would include the notice of the round before.
        notifier.sheets.clear();
        listas.push_back(k.falha);
        const auto model = open();
        runTask(model->carregar());
        // True after a failure too: it says that the load ended, not that it went well. The text
        // in falha() is what tells a failure from an empty history.
        EXPECT_TRUE(model->carregado());
        EXPECT_EQ(model->falha(), k.texto);
        EXPECT_EQ(model->encerramentos()->rowCount(), 0);
        ASSERT_EQ(notifier.sheets.size(), 1);
        EXPECT_EQ(notifier.sheets[0], QStringLiteral("Erro ao carregar encerramentos | ") + k.texto);
        EXPECT_EQ(notifier.kinds.back(), schema::TiposDeNotificacao::error);
    }
}

TEST_F(HistoricoEncerramentosTest, aSuccessfulReprintClosesThePickerThenSaysSo) {
    listas.push_back(std::vector<FindManyOperacoesFinalizadasRes>{
        encerramento("op-3", "Rita", "2026-03-03T12:05:00Z", "2026-03-03T23:59:00Z"),
        encerramento("op-1", "Ana", "2026-03-01T12:00:00Z", "2026-03-01T20:00:00Z")});
    const auto model = open();
    runTask(model->carregar());

    // The argument is a row, so 1 is the second card, "op-1". The same number is then reported by
    // imprimindo(), where -1 means that no card is printing.
    model->abrirPicker(1);
    ASSERT_NE(model->picker(), nullptr);
    EXPECT_FALSE(model->picker()->showPrintMode()) << "no layout choice for a closing";
    EXPECT_EQ(model->encerramentos()->imprimindo(), 1);
    EXPECT_EQ(column(*model, EncerramentoListModel::ImprimindoRole),
              (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    // While its picker is open, no other card opens one.
    SelectPrinterFromListModel *picker = model->picker();
    model->abrirPicker(0);
    EXPECT_EQ(model->picker(), picker);
    EXPECT_EQ(model->encerramentos()->imprimindo(), 1);

    runTask(model->imprimirEm(QStringLiteral("op-1"), impressora("Caixa")));
    EXPECT_EQ(impressos, QStringList{QStringLiteral("op-1 @ Caixa")});
    EXPECT_EQ(model->picker(), nullptr);
    EXPECT_EQ(model->encerramentos()->imprimindo(), -1);
    // The notice is looked for after the queued events have run, by which time the picker is
    // already gone.
    drainEvents();
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_EQ(notifier.sheets[0], QStringLiteral("Sucesso | Fechamento impresso com sucesso"));
    EXPECT_EQ(notifier.kinds[0], schema::TiposDeNotificacao::success);
    EXPECT_EQ(model->encerramentos()->rowCount(), 2) << "printing does not touch the list";
    EXPECT_TRUE(router.replaced.empty());
}

TEST_F(HistoricoEncerramentosTest, aFailedReprintSaysWhyAndLeavesThePickerOpenForAnotherPrinter) {
    listas.push_back(std::vector<FindManyOperacoesFinalizadasRes>{
        encerramento("op-3", "Rita", "2026-03-03T12:05:00Z", "2026-03-03T23:59:00Z")});
    // One failure is queued, so the first print fails and the next one goes through.
    falhasDeImpressao.push_back(failureOf<ConnectionError>("Impressora Cozinha não respondeu"));
    const auto model = open();
    runTask(model->carregar());
    model->abrirPicker(0);

    runTask(model->imprimirEm(QStringLiteral("op-3"), impressora("Cozinha")));
    drainEvents();
    ASSERT_EQ(notifier.sheets.size(), 1);
    EXPECT_EQ(notifier.sheets[0], QStringLiteral("Erro ao imprimir fechamento | Impressora Cozinha não respondeu"));
    EXPECT_EQ(notifier.kinds[0], schema::TiposDeNotificacao::error);
    EXPECT_NE(model->picker(), nullptr);
    // The card stays marked while the picker is open, so the retry still belongs to row 0.
    EXPECT_EQ(model->encerramentos()->imprimindo(), 0);

    runTask(model->imprimirEm(QStringLiteral("op-3"), impressora("Caixa")));
    // The fixture records the failed attempt as well as the good one.
    EXPECT_EQ(impressos, (QStringList{QStringLiteral("op-3 @ Cozinha"), QStringLiteral("op-3 @ Caixa")}));
    EXPECT_EQ(model->picker(), nullptr);
    EXPECT_TRUE(router.replaced.empty()) << "a print never leaves the page";

    // Closing the picker without printing frees the card's button.
    model->abrirPicker(0);
    model->fecharPicker();
    EXPECT_EQ(model->picker(), nullptr);
    EXPECT_EQ(model->encerramentos()->imprimindo(), -1);
}

TEST_F(HistoricoEncerramentosTest, backLeadsHome) {
    const auto model = open();
    model->voltar();
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
    // Home is opened with no parameters from this page.
    EXPECT_TRUE(router.replaced[0].query.isEmpty());
}

} // namespace
} // namespace pdv::test
