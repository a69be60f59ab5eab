// The sale screens' shared layout rules, lists, state and component behaviour, without a window.
#include "app_kit/custom_functions.h"
#include "pages/venda/venda_shared/components/venda_layout_rules.h"
#include "pages/venda/venda_shared/components/venda_screen_components.h"
#include "pages/venda/venda_shared/components/venda_screen_lists.h"
#include "support/run_task.h"
#include "ui/input/responsive_layout.h"
#include "unit/pages/venda/venda_shared/components/venda_screen_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace pdv::test {
namespace {

using namespace std::chrono_literals;

// Builds a line with no unit or final price set. All lines share one product name, so the tests
// tell them apart by line id or product id; the product id may be empty.
ProdutoLancadoEntityStruct linhaDe(QString id, QString produtoId, double quantidade, bool removido = false) {
    ProdutoLancadoEntityStruct l;
    l.setId(id);
    ProdutoEntityStruct p;
    p.id = produtoId;
    p.nome = QStringLiteral("Chopp");
    l.setProduto(p);
    l.setQuantidade(quantidade);
    l.setRemovido(removido);
    return l;
}

// An absent valor is stored as 0.0, so the product itself does not tell "no price" from "free".
ProdutoEntityStruct produtoDe(QString id, std::optional<double> valor = 10.0) {
    ProdutoEntityStruct p;
    p.id = id;
    p.nome = QStringLiteral("Produto ") + id;
    p.valor = valor.value_or(0.0);
    return p;
}

TEST(VendaLayoutRules, arrangementFollowsWidthAndOrientation) {
    struct Case {
        qreal w, h;
        bool wide;
    };
    // Both conditions are tried on their own: 766 fails on width by one pixel, and 900x1000 is
    // wide enough but taller than it is wide.
    for (const Case c : {Case{767, 600, true}, Case{766, 600, false}, Case{900, 1000, false}, Case{1366, 768, true}})
        EXPECT_EQ(ResponsiveLayout::useWideLandscapeLayout(c.w, c.h), c.wide) << c.w << "x" << c.h;
}

TEST(VendaLayoutRules, narrowMarginsByWindowWidth) {
    struct Case {
        qreal w;
        NarrowVendaMargins m;
    };
    // The three bands meet at 479 and 1040, and each meeting point is tested from both sides, so
    // moving a limit by one pixel fails here.
    const std::vector<Case> cases = {
        {478, {5, 10, 5, 5}}, {479, {16, 16, 16, 16}}, {1039, {16, 16, 16, 16}}, {1040, {300, 300, 300, 50}}};
    for (const Case &c : cases) {
        const NarrowVendaMargins m = venda_layout::narrowMargins(c.w);
        EXPECT_EQ(m.lancados, c.m.lancados) << c.w;
        EXPECT_EQ(m.grupoGridLeft, c.m.grupoGridLeft) << c.w;
        EXPECT_EQ(m.grupoGridRight, c.m.grupoGridRight) << c.w;
        EXPECT_EQ(m.painelAberto, c.m.painelAberto) << c.w;
    }
}

TEST(VendaLayoutRules, tileCountsByWindowHeight) {
    struct Case {
        qreal h;
        int produtos, grupos;
    };
    // The counts do not simply grow with the height: 800 gives 3 and 4, 801 falls back to 2 and 3,
    // and 1080 rises again to 4 and 4. The bands therefore have to be kept apart; one ascending
    // rule would not give these results.
    const std::vector<Case> cases = {{720, 2, 3}, {721, 3, 4}, {800, 3, 4}, {801, 2, 3}, {1080, 4, 4}, {1200, 4, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(venda_layout::produtosCrossCount(c.h), c.produtos) << c.h;
        EXPECT_EQ(venda_layout::gruposCrossCount(c.h), c.grupos) << c.h;
    }
}

TEST(VendaLayoutRules, productAspectByWindowSize) {
    struct Case {
        qreal w, h, aspect;
    };
    // Width and height both matter. 800x900 is the one case here with tall tiles (0.7); the
    // narrower 478 and 766 windows stay square even though they are taller than wide, and so does
    // the landscape 1024x768.
    for (const Case c : {Case{478, 900, 1}, Case{800, 900, 0.7}, Case{1024, 768, 1}, Case{766, 1200, 1}})
        EXPECT_DOUBLE_EQ(venda_layout::produtosAspect(c.w, c.h), c.aspect) << c.w << "x" << c.h;
}

TEST(VendaLayoutRules, tileNameIsCutPastThirtyFourCharacters) {
    const QString trintaEQuatro(34, QLatin1Char('a'));
    EXPECT_EQ(venda_layout::produtoTileNome(trintaEQuatro), trintaEQuatro);
    // The 35-character name keeps its first 34 characters and gains two dots, so the result has 36
    // and is longer than what went in. The limit applies to the name, not to the text shown.
    EXPECT_EQ(venda_layout::produtoTileNome(trintaEQuatro + QStringLiteral("b")), trintaEQuatro + QStringLiteral(".."));
    EXPECT_EQ(venda_layout::produtoTileNome(QString()), QStringLiteral("Produto"));
}

TEST(VendaLayoutRules, amountsAndQuantitiesInEachForm) {
    struct Case {
        QString got, want;
    };
    // The forms differ on purpose and cannot be swapped. The tile price starts with a space and
    // shows a missing price as zero; valorPtBr has two decimals, so 1234567.891 becomes
    // 1.234.567,89. quantidadeWide uses a comma and drops an empty fraction (3), while
    // decimalPlain uses a point, has no thousands mark and keeps one decimal (3.0). In binary 0.1
    // + 0.2 is slightly above 0.3, so decimalPlain must not print every digit of the double.
    const std::vector<Case> cases = {
        {venda_layout::produtoTilePreco(1234.5), QStringLiteral(" 1.234,50")},
        {venda_layout::produtoTilePreco(std::nullopt), QStringLiteral(" 0,00")},
        {venda_layout::valorPtBr(1234.5), QStringLiteral("1.234,50")},
        {venda_layout::valorPtBr(1234567.891), QStringLiteral("1.234.567,89")},
        {venda_layout::valorPtBr(5), QStringLiteral("5,00")},
        {venda_layout::valorPtBr(0), QStringLiteral("0,00")},
        {venda_layout::quantidadeWide(2.5), QStringLiteral("2,5")},
        {venda_layout::quantidadeWide(3), QStringLiteral("3")},
        {venda_layout::decimalPlain(2.5), QStringLiteral("2.5")},
        {venda_layout::decimalPlain(3), QStringLiteral("3.0")},
        {venda_layout::decimalPlain(1234.5), QStringLiteral("1234.5")},
        {venda_layout::decimalPlain(0.1 + 0.2), QStringLiteral("0.3")},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(VendaLayoutRules, summaryHeightAndCameraPanelWidth) {
    // The taller summary needs a value above zero: one cent is enough, while a negative value is
    // treated like zero.
    EXPECT_EQ(venda_layout::summaryHeight(0), 56);
    EXPECT_EQ(venda_layout::summaryHeight(0.01), 70);
    EXPECT_EQ(venda_layout::summaryHeight(-3), 56);
    // At 200 the panel is 280, more than the width passed in, and at 1366 it is held to 560; 500
    // falls between that floor and that ceiling.
    EXPECT_DOUBLE_EQ(venda_layout::cameraPanelWidth(200), 280);
    EXPECT_DOUBLE_EQ(venda_layout::cameraPanelWidth(500), 460);
    EXPECT_DOUBLE_EQ(venda_layout::cameraPanelWidth(1366), 560);
}

TEST(DoubleTapDetector, twoTapsOnOneRowWithin850ms) {
    struct Tap {
        // Counted from the previous tap in the list, not from the start of the case.
        std::chrono::milliseconds after;
        int row;
        bool duplo;
    };
    struct Case {
        const char *what;
        std::vector<Tap> taps;
    };
    // The limit is inclusive: 850 ms still pairs, 851 does not. A completed pair is forgotten, so
    // a third quick tap is a first tap again and the fourth completes a second pair. A tap that
    // comes too late is not thrown away but starts a new pair: with taps at 0, 851 and 1701 ms,
    // the third is 850 ms after the second and counts as double.
    const std::vector<Case> cases = {
        {"850 ms", {{0ms, 0, false}, {850ms, 0, true}}},
        {"851 ms", {{0ms, 0, false}, {851ms, 0, false}}},
        {"outra linha", {{0ms, 0, false}, {100ms, 1, false}}},
        {"terceiro toque começa outro par", {{0ms, 0, false}, {100ms, 0, true}, {100ms, 0, false}, {100ms, 0, true}}},
        {"o toque atrasado fica registrado", {{0ms, 0, false}, {851ms, 0, false}, {850ms, 0, true}}},
    };
    for (const Case &c : cases) {
        // A new clock and detector for each case, so a tap left waiting by one case cannot pair
        // with the first tap of the next.
        VirtualTime time;
        DoubleTapDetector detector(time);
        for (const Tap &t : c.taps) {
            time.advance(t.after);
            EXPECT_EQ(detector.tap(t.row), t.duplo) << c.what;
        }
    }
}

// A sale change keeps the rows of the lines it keeps: a row's delegate, and the keyboard focus on it, survive
// a launch, an edit or a removal elsewhere in the list.
TEST(VendaScreenLists, aChangedSaleKeepsTheRowsOfTheLinesItKeeps) {
    struct Case {
        const char *what;
        QStringList antes, depois;
        // Where each line's row is after the change; -1: its row went.
        std::vector<int> seguem;
    };
    // Each entry of the last list belongs to one id of the first list. With a, b, c becoming a, x,
    // c, the row of b goes (-1) and c is still at row 2, because x was inserted where b had been.
    // New lines have no entry, which is why the case that starts empty expects none.
    const Case cases[] = {
        {"uma lançada no fim", {"a", "b"}, {"a", "b", "c"}, {0, 1}},
        {"a primeira", {}, {"a"}, {}},
        {"uma do meio removida", {"a", "b", "c"}, {"a", "c"}, {0, -1, 1}},
        {"a última removida", {"a", "b"}, {"a"}, {0, -1}},
        {"uma trocada no meio", {"a", "b", "c"}, {"a", "x", "c"}, {0, -1, 2}},
        {"a mesma lista", {"a", "b"}, {"a", "b"}, {0, 1}},
        {"todas outras", {"a", "b"}, {"x", "y", "z"}, {-1, -1}},
        {"nenhuma", {"a", "b"}, {}, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VirtualTime time;
        RecordingVendaScreen screen(time);
        const auto vendaCom = [](const QStringList &ids) {
            std::vector<ProdutoLancadoEntityStruct> linhas;
            for (const QString &id : ids) linhas.push_back(linhaDe(id, QStringLiteral("p"), 1));
            VendaEntityStruct venda;
            venda.setProdutosLancados(linhas);
            return venda;
        };
        screen.setVenda(vendaCom(c.antes));
        ProdutoLancadoListModel &m = *screen.lancados();
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // A persistent index is moved by the model as rows are inserted or removed, and its row
        // becomes -1 once its own row is removed. It stands for a delegate or a focused row; a
        // plain QModelIndex would keep its old number and prove nothing.
        std::vector<QPersistentModelIndex> linhas;
        for (int row = 0; row < m.rowCount(); ++row) linhas.emplace_back(m.index(row));
        int resets = 0;
        QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resets; });

        screen.setVenda(vendaCom(c.depois));
        // Comparing the ids alone would also pass if the model were rebuilt from nothing. A reset
        // invalidates every persistent index and makes a view recreate its delegates, so none is
        // allowed, even when all the lines are replaced.
        EXPECT_EQ(resets, 0);
        QStringList ids;
        for (int row = 0; row < m.rowCount(); ++row) ids << m.at(row)->id();
        EXPECT_EQ(ids, c.depois);
        // Must stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(linhas.size(), c.seguem.size());
        for (std::size_t i = 0; i < linhas.size(); ++i) EXPECT_EQ(linhas[i].row(), c.seguem[i]) << i;
    }
}

TEST(VendaScreenLists, launchedLinesLeaveRemovedOnesOutAndFillDefaults) {
    VirtualTime time;
    RecordingVendaScreen screen(time);
    QAbstractItemModelTester tester(screen.lancados(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ProdutoLancadoEntityStruct semNome = linhaDe(QStringLiteral("l2"), QStringLiteral("p2"), 2.5);
    // Replaces the helper's "Chopp" by a product with no name, so the row has to use its default
    // text. The blank note and the complement without a name below do the same for their own
    // roles.
    semNome.setProduto(ProdutoEntityStruct());
    semNome.setValorUnitario(1234.5);
    ObservacaoProdutoLancadaEntityStruct vazia;
    ComplementoLancadoEntityStruct complemento;
    complemento.setQuantidade(2);
    semNome.setObservacoes(std::vector{vazia});
    semNome.setComplementos(std::vector{complemento});
    VendaEntityStruct venda;
    venda.setProdutosLancados(std::vector{linhaDe(QStringLiteral("l1"), QStringLiteral("p1"), 1, true), semNome});
    screen.setVenda(venda);

    ProdutoLancadoListModel &m = *screen.lancados();
    // The sale has two lines but l1 is marked removed, so row 0 is l2. Rows of this model are
    // therefore not positions in the sale's own list of lines.
    ASSERT_EQ(m.rowCount(), 1);
    const QModelIndex i = m.index(0);
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::NomeRole).toString(), QStringLiteral("produto"));
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::ObservacoesRole).toStringList(), QStringList{QStringLiteral("observacao")});
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::ComplementosRole).toStringList(),
              QStringList{QStringLiteral("2x complemento")});
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::QuantidadeWideRole).toString(), QStringLiteral("2,5"));
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::QuantidadeNarrowRole).toString(), QStringLiteral("2,5"));
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::UnitarioWideRole).toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::UnitarioNarrowRole).toString(), QStringLiteral("1.234,50"));
    // The final price is read from the line and not worked out from the others: 2.5 at 1234.50
    // would be 3086.25, but the line has no final price and shows zero.
    EXPECT_EQ(m.data(i, ProdutoLancadoListModel::FinalWideRole).toString(), QStringLiteral("0,00"));

    // Every line removed: nothing to list, yet the sale has launched lines (the narrow hint and list show).
    venda.setProdutosLancados(std::vector{linhaDe(QStringLiteral("l1"), QStringLiteral("p1"), 1, true)});
    screen.setVenda(venda);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_TRUE(screen.temLancamentos());
}

TEST(VendaScreenLists, groupWithoutColourOrIconIsDrawnInTheDefaults) {
    VirtualTime time;
    RecordingVendaScreen screen(time);
    QAbstractItemModelTester tester(screen.grupos(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    GrupoProdutoEntityStruct semCor;
    semCor.setId(QStringLiteral("g1"));
    GrupoProdutoEntityStruct verde;
    verde.setId(QStringLiteral("g2"));
    verde.setCor(ArgbColor::fromArgb(255, 0, 0x80, 0));
    verde.setIconName(QStringLiteral("cup"));
    screen.setGrupos({semCor, verde});

    VendaGrupoListModel &m = *screen.grupos();
    // Without a colour of its own the group takes this purple, and the tint is worked out from
    // whichever colour applies. The icon has a default as well, but the name has none and stays
    // empty.
    EXPECT_EQ(m.data(m.index(0), VendaGrupoListModel::CorRole).value<QColor>(), QColor(0x53, 0x0C, 0xA3));
    EXPECT_EQ(m.data(m.index(0), VendaGrupoListModel::TintRole).value<QColor>(), applyWhiteMask(QColor(0x53, 0x0C, 0xA3)));
    EXPECT_EQ(m.data(m.index(0), VendaGrupoListModel::IconNameRole).toString(), QStringLiteral("food"));
    EXPECT_EQ(m.data(m.index(0), VendaGrupoListModel::NomeRole).toString(), QString());
    EXPECT_EQ(m.data(m.index(1), VendaGrupoListModel::CorRole).value<QColor>(), QColor(0, 0x80, 0));
    EXPECT_EQ(m.data(m.index(1), VendaGrupoListModel::IconNameRole).toString(), QStringLiteral("cup"));
    // The screen's colour with no group selected, and with the green one.
    EXPECT_EQ(screen.grupoCor(), QColor(0x53, 0x0C, 0xA3));
    screen.setGrupoSelecionado(verde);
    EXPECT_EQ(screen.grupoCor(), QColor(0, 0x80, 0));
    EXPECT_EQ(screen.grupoTint(), applyWhiteMask(QColor(0, 0x80, 0)));
}

// The same products in the same order change only the tiles that differ, so the grid keeps its place; a list
// of other products, or in another order, is a new grid.
TEST(VendaScreenLists, theSameProductsInTheSameOrderChangeOnlyTheTilesThatDiffer) {
    const auto produto = [](const char *id, const char *nome, double valor) {
        ProdutoEntity p;
        p.id = QString::fromLatin1(id);
        // The names carry accents and the literals are read as UTF-8; reading "Água" as Latin-1
        // would split its first letter into two characters. The ids are plain ASCII.
        p.nome = QString::fromUtf8(nome);
        p.valor = valor;
        return ProdutoEntityStruct(std::move(p));
    };
    struct Case {
        const char *nome;
        std::vector<ProdutoEntityStruct> depois;
        bool reinicia;
        std::vector<int> mudadas;
    };
    // Row 1 alone is announced when only Bolo's price goes from 8 to 9.5, and nothing at all when
    // the lists are equal. A change in order or in length is a reset, and then no row is announced
    // as changed, since the reset already tells the view to read everything again.
    const std::vector<Case> cases{
        {"um preço", {produto("a", "Água", 4), produto("b", "Bolo", 9.5), produto("c", "Café", 5)}, false, {1}},
        {"nada mudou", {produto("a", "Água", 4), produto("b", "Bolo", 8), produto("c", "Café", 5)}, false, {}},
        {"dois nomes", {produto("a", "Água com gás", 4), produto("b", "Bolo", 8), produto("c", "Café coado", 5)}, false, {0, 2}},
        {"outra ordem", {produto("b", "Bolo", 8), produto("a", "Água", 4), produto("c", "Café", 5)}, true, {}},
        {"um a menos", {produto("a", "Água", 4), produto("c", "Café", 5)}, true, {}},
        {"um a mais", {produto("a", "Água", 4), produto("b", "Bolo", 8), produto("c", "Café", 5), produto("d", "Doce", 3)}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        VendaProdutoListModel m;
        // The first filling comes before the spies are attached, so they count only what the
        // second call to reset emits.
        m.reset({produto("a", "Água", 4), produto("b", "Bolo", 8), produto("c", "Café", 5)});
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        QSignalSpy mudancas(&m, &QAbstractItemModel::dataChanged);
        m.reset(c.depois);
        EXPECT_EQ(!resets.isEmpty(), c.reinicia);
        std::vector<int> linhas;
        // Only the first row of each signal is read. The case with two names expects 0 and 2, so
        // the model must send one signal for each changed row; a single range from 0 to 2 would be
        // listed as just 0 and would also redraw the untouched row between them.
        for (const QList<QVariant> &sinal : mudancas) linhas.push_back(sinal.at(0).toModelIndex().row());
        EXPECT_EQ(linhas, c.mudadas);
        ASSERT_EQ(m.rowCount(), int(c.depois.size()));
        // Whichever way the model updates itself, it must end up holding the new products in full;
        // announcing the right rows while keeping old data would fail here.
        for (int row = 0; row < m.rowCount(); ++row) EXPECT_EQ(*m.at(row), c.depois[size_t(row)]);
    }
}

TEST(VendaScreenModelState, appBarTextsFollowTheSale) {
    VirtualTime time;
    RecordingVendaScreen balcao(time);
    RecordingVendaScreen mesa(time, true);
    EXPECT_FALSE(balcao.hasVenda());
    EXPECT_DOUBLE_EQ(balcao.valorFinal(), 0);

    VendaEntityStruct venda;
    MesaInfoStruct info;
    info.setNumeroMesa(QStringLiteral("12"));
    venda.setMesaInfo(info);
    // Both screens get the same sale, with table 12 in it. The title depends on the kind of
    // screen, so the counter ignores the table number.
    balcao.setVenda(venda);
    mesa.setVenda(venda);
    EXPECT_EQ(balcao.titulo(), QStringLiteral("Balcão"));
    EXPECT_EQ(mesa.titulo(), QStringLiteral("Mesa 12"));
    // With no client on the sale the label turns into an invitation to identify one and is not
    // highlighted; a discount that was not set reads as zero.
    EXPECT_EQ(balcao.clienteLabel(), QStringLiteral("Identificar Cliente"));
    EXPECT_FALSE(balcao.clienteDestacado());
    EXPECT_DOUBLE_EQ(balcao.totalDesconto(), 0);

    ClienteEntityStruct cliente;
    cliente.setId(QStringLiteral("c1"));
    cliente.setNome(QStringLiteral("Ana"));
    venda.setCliente(cliente);
    venda.setTotalDesconto(5);
    balcao.setVenda(venda);
    EXPECT_EQ(balcao.clienteLabel(), QStringLiteral("Ana"));
    EXPECT_TRUE(balcao.clienteDestacado());
    EXPECT_DOUBLE_EQ(balcao.totalDesconto(), 5);
}

TEST(VendaScreenModelState, tableScreenRefusesSystemBackUntilReady) {
    VirtualTime time;
    RecordingVendaScreen balcao(time);
    RecordingVendaScreen mesa(time, true);
    // The counter screen accepts the back action from the start, whereas a table screen refuses it
    // until it has been told that it is ready.
    EXPECT_TRUE(balcao.acceptsSystemBack());
    EXPECT_FALSE(mesa.acceptsSystemBack());
    mesa.setMesaReady(true);
    EXPECT_TRUE(mesa.acceptsSystemBack());
}

TEST(VendaScreenModelState, clientDialogResultReachesActionFinished) {
    struct Case {
        const char *what;
        std::optional<SalesActionReturnStruct> result;
        int finalizadas;
        QString clienteId;
    };
    VendaEntityStruct comCliente;
    ClienteEntityStruct cliente;
    cliente.setId(QStringLiteral("c9"));
    comCliente.setCliente(cliente);
    SalesActionReturnStruct comVenda;
    comVenda.setUpdatedVenda(comCliente);
    // A result without a sale is still a result: onActionFinished runs with an empty sale, whose
    // client id is empty. Only nullopt, a dialog closed with no answer, keeps it from being
    // called.
    const std::vector<Case> cases = {
        {"cliente escolhido", comVenda, 1, QStringLiteral("c9")},
        {"resultado sem venda: uma venda vazia", SalesActionReturnStruct(), 1, QString()},
        {"fechado", std::nullopt, 0, QString()},
    };
    for (const Case &c : cases) {
        VirtualTime time;
        int aberturas = 0;
        // A coroutine lambda reads its captures from the lambda object and not from its own frame,
        // so that object must live until the task ends. Each runTask below finishes within the
        // same turn of the loop, while dialog and screen still exist. The result is captured as a
        // copy for each case.
        const auto dialog = [&aberturas, result = c.result](VendaEntityStruct) -> QCoro::Task<std::optional<SalesActionReturnStruct>> {
            ++aberturas;
            co_return result;
        };
        RecordingVendaScreen screen(time, false, dialog);
        // Called before any sale is set: it has to return without opening the dialog, since there
        // is no sale to attach a client to.
        runTask(screen.identificarClienteAsync());
        EXPECT_EQ(aberturas, 0) << c.what << ": no sale, no dialog";
        screen.setVenda(VendaEntityStruct());
        runTask(screen.identificarClienteAsync());
        EXPECT_EQ(aberturas, 1) << c.what;
        // Has to stop the test on a mismatch, because front() on an empty vector is undefined.
        ASSERT_EQ(static_cast<int>(screen.finalizadas.size()), c.finalizadas) << c.what;
        if (c.finalizadas) {
            EXPECT_EQ(screen.finalizadas.front().cliente().id(), c.clienteId) << c.what;
        }
    }
}

// The order of the members matters: the field's initializer uses the screen, and the screen uses
// the clock. Destruction runs the other way, so the field goes first. It is held by pointer so
// that a test can destroy it while a report is pending.
class SearchFieldDebounce : public ::testing::Test {
public:
    VirtualTime time;
    RecordingVendaScreen screen{time};
    std::unique_ptr<ProdutosSearchFieldState> field = [this] {
        auto f = std::make_unique<ProdutosSearchFieldState>();
        f->setScreen(&screen);
        return f;
    }();
};

TEST_F(SearchFieldDebounce, aBurstOfLettersGivesOneReportAfterThePause) {
    // The pause is 350 ms and each edit starts it again. The edits fall at 0, 100 and 449 ms; at
    // 798 nothing has been reported, and at 799 only the last text is. The second edit comes
    // within 1 ms of being reported, which shows that the third one really restarts the wait.
    const qint64 start = time.nowMs();
    field->textEdited(QStringLiteral("c"));
    time.advance(100ms);
    field->textEdited(QStringLiteral("ca"));
    time.advance(349ms);
    field->textEdited(QStringLiteral("caf"));
    time.advance(349ms);
    EXPECT_TRUE(screen.buscas.isEmpty());
    time.advance(1ms);
    EXPECT_EQ(screen.buscas, QStringList{QStringLiteral("caf")});
    EXPECT_EQ(screen.buscasEm.front() - start, 100 + 349 + 350);
    // Erasing with the keyboard waits for the pause too.
    field->textEdited(QString());
    time.advance(349ms);
    EXPECT_EQ(screen.buscas.size(), 1);
    time.advance(1ms);
    EXPECT_EQ(screen.buscas.last(), QString());
}

TEST_F(SearchFieldDebounce, clearAndEnterReportAtOnceAndDropThePendingReport) {
    struct Case {
        const char *what;
        std::function<void(ProdutosSearchFieldState &)> act;
        QString reported;
    };
    const std::vector<Case> cases = {
        {"limpar", [](ProdutosSearchFieldState &f) { f.clear(); }, QString()},
        {"Enter", [](ProdutosSearchFieldState &f) { f.submit(QStringLiteral("pão")); }, QStringLiteral("pão")},
    };
    // The field is shared by both cases, so the second also shows that it still works after being
    // cleared. The edit leaves a report pending with 250 ms to go; had it not been dropped, the
    // long advance would add a second entry, even for Enter, where both texts are the same.
    for (const Case &c : cases) {
        screen.buscas.clear();
        field->textEdited(QStringLiteral("pão"));
        time.advance(100ms);
        c.act(*field);
        EXPECT_EQ(screen.buscas, QStringList{c.reported}) << c.what;
        time.advance(1000ms);
        EXPECT_EQ(screen.buscas, QStringList{c.reported}) << c.what << ": nothing after";
    }
}

TEST_F(SearchFieldDebounce, aFieldGoneWithAReportPendingReportsNothing) {
    field->textEdited(QStringLiteral("x"));
    // The pending report has to go with the field, or its timer would later run against a
    // destroyed object.
    field.reset();
    time.advance(1000ms);
    EXPECT_TRUE(screen.buscas.isEmpty());
    EXPECT_EQ(time.pendingTimers(), 0u);
}

// Holds two products, p1 at row 0 and p2 at row 1. The grid is declared after the screen it points
// to, so it is destroyed before it.
class ProdutoTileTap : public ::testing::Test {
public:
    ProdutoTileTap() {
        screen.setProdutos({produtoDe(QStringLiteral("p1")), produtoDe(QStringLiteral("p2"))});
        grid.setScreen(&screen);
    }
    VirtualTime time;
    RecordingVendaScreen screen{time};
    ProdutosGridState grid;
};

TEST_F(ProdutoTileTap, launchThenAfterLaunchWithTheTileReleasedBetween) {
    screen.launchMs = 30;
    grid.press(screen.produtos(), 1);
    EXPECT_EQ(grid.pressedId(), QStringLiteral("p2"));
    // The task runs as far as its first wait inside this call, which is why the launch is already
    // recorded before the clock moves. It stays in a local so that it is still there to be resumed
    // by the advance below.
    QCoro::Task<> tap = grid.tapAsync(screen.produtos(), 1);
    EXPECT_TRUE(grid.hasPressed()) << "pressed while the launch runs";
    EXPECT_EQ(screen.eventos, QStringList{QStringLiteral("lancar:p2")});
    time.advance(30ms);
    // Scrolling comes after the launch has finished, not when it starts.
    EXPECT_EQ(screen.eventos, (QStringList{QStringLiteral("lancar:p2"), QStringLiteral("rolar")}));
    EXPECT_FALSE(grid.hasPressed());
}

TEST_F(ProdutoTileTap, aFailingLaunchLeavesNoTilePressedAndReachesTheCaller) {
    screen.falharLancamento = true;
    grid.press(screen.produtos(), 0);
    // The error must pass through to the caller, but the press still has to be released on the way
    // out, or the tile would stay drawn as pressed. The scroll is skipped, so the launch is the
    // only event.
    EXPECT_THROW(runTask(grid.tapAsync(screen.produtos(), 0)), std::runtime_error);
    EXPECT_FALSE(grid.hasPressed());
    EXPECT_EQ(screen.eventos, QStringList{QStringLiteral("lancar:p1")});
}

TEST_F(ProdutoTileTap, aCancelledPressReleasesTheTile) {
    grid.press(screen.produtos(), 0);
    grid.cancelPress();
    EXPECT_FALSE(grid.hasPressed());
    // A row that is not there presses nothing.
    grid.press(screen.produtos(), 7);
    EXPECT_FALSE(grid.hasPressed());
}

// The second line has an empty product id, so opening it is recorded as "/l2", with nothing before
// the slash. The quantities 1 and 3 are the starting points for the stepper test.
class LancadosGestures : public ::testing::Test {
public:
    LancadosGestures() {
        VendaEntityStruct venda;
        venda.setProdutosLancados(
            std::vector{linhaDe(QStringLiteral("l1"), QStringLiteral("p1"), 1), linhaDe(QStringLiteral("l2"), QString(), 3)});
        screen.setVenda(venda);
        list.setScreen(&screen);
    }
    VirtualTime time;
    RecordingVendaScreen screen{time};
    ProdutosLancadosListState list;
};

TEST_F(LancadosGestures, doubleTapHighlightsTheRowWhileTheScreenWorks) {
    QCoro::Task<> first = list.tapAsync(1);
    time.advance(850ms);
    // This tap completes the pair at exactly 850 ms, and the screen then works for 50 ms. The
    // highlight lasts as long as that work: still row 1 here, and -1 once the clock has moved on.
    QCoro::Task<> second = list.tapAsync(1);
    EXPECT_EQ(screen.duplos, QStringList{QStringLiteral("/l2")});
    EXPECT_EQ(list.highlightedRow(), 1);
    time.advance(50ms);
    EXPECT_EQ(list.highlightedRow(), -1);

    // The earlier pair is complete, so this is a first tap again. The next one comes 1 ms too
    // late, and the number of openings stays at one.
    QCoro::Task<> other = list.tapAsync(0);
    time.advance(851ms);
    QCoro::Task<> late = list.tapAsync(0);
    EXPECT_EQ(screen.duplos.size(), 1);
}

// Enter on a row is one key press: it opens what a double tap opens, with no second press awaited.
TEST_F(LancadosGestures, oneKeyPressOpensWhatADoubleTapOpens) {
    QCoro::Task<> aberta = list.openAsync(1);
    EXPECT_EQ(screen.duplos, QStringList{QStringLiteral("/l2")});
    EXPECT_EQ(list.highlightedRow(), 1);
    time.advance(50ms);
    // Row 7 does not exist in a list of two, so nothing is opened and the count does not change.
    QCoro::Task<> fora = list.openAsync(7);
    EXPECT_EQ(screen.duplos.size(), 1);
}

TEST_F(LancadosGestures, releaseClearsTheHighlightAfter100ms) {
    list.press(0);
    EXPECT_EQ(list.highlightedRow(), 0);
    // Release does not clear the highlight at once: it stays for 100 ms, so that a quick tap can
    // still be seen. A cancelled press, below, clears it with no wait.
    list.release();
    time.advance(99ms);
    EXPECT_EQ(list.highlightedRow(), 0);
    time.advance(1ms);
    EXPECT_EQ(list.highlightedRow(), -1);
    list.press(1);
    list.cancelPress();
    EXPECT_EQ(list.highlightedRow(), -1);
}

TEST_F(LancadosGestures, steppersAndLongPressReachTheScreenUnchecked) {
    // The list passes on the quantity plus the step and sets no lower limit: 1 - 1 reaches the
    // screen as 0, so what zero means is for the screen to decide. The step on row 5, which does
    // not exist, is dropped, leaving two entries.
    list.step(0, -1);
    list.step(1, +1);
    list.longPress(0);
    list.step(5, +1);
    ASSERT_EQ(screen.quantidades.size(), 2u);
    EXPECT_EQ(screen.quantidades[0], std::make_pair(QStringLiteral("l1"), 0.0));
    EXPECT_EQ(screen.quantidades[1], std::make_pair(QStringLiteral("l2"), 4.0));
    EXPECT_EQ(screen.longPresses, QStringList{QStringLiteral("l1")});
}

} // namespace
} // namespace pdv::test
