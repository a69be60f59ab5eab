// The sale statement in a window over a real database and this terminal's printers: the receipt as
// drawn, the fiscal block following a stored summary, the reprint picker and the note's dialogs opened by
// taps; fails on any QML warning.
#include "pages/venda/extrato_venda/extrato_venda_model.h"
#include "shared/helpers/environment.h"
#include "ui/screen_audit.h"
#include "ui/ui_window.h"
#include "unit/pages/impressoes/impressoes_fixture.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace pdv::test::extrato_widget {
namespace {

// Each test calls show() to build a model and the page over it, then reads or taps the page
// through ui and checks the model, the database or the notifier. A test that shows more than one
// size resets the page and the model at the end of each pass, because show() replaces the model
// first and a page still alive would be left bound to a destroyed one.
class ExtratoVendaWidgetTest : public ImpressoesFixture {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can use ui.window
    // without checking it.
    void SetUp() override { ASSERT_NE(ui.window, nullptr); }
    void TearDown() override {
        // The page goes before the model it is bound to. The warnings are read last, so one raised
        // while the page is torn down also fails the test.
        page.reset();
        model.reset();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    // An empty optional shows the page without a sale. The ASSERT below returns only from this
    // function and the test goes on, which is why each caller next waits for a named item with an
    // ASSERT of its own.
    void show(std::optional<VendaEntityStruct> venda) {
        ExtratoVendaParams params;
        params.venda = std::move(venda);
        model = std::make_unique<ExtratoVendaModel>(
            ExtratoVendaServices{.clock = clock,
                                 .router = router,
                                 .notifier = notifier,
                                 .databases = databases,
                                 .actions = extratoVendaActions(databases, clock),
                                 .clientes = {},
                                 .isFiscalAtivo = [this] { return fiscal; },
                                 .codigoTerminal = [] { return QStringLiteral("PDV-07"); }},
            std::move(params));
        // The window's content item is passed as parent so that anchors.fill has something to
        // fill. The model goes in as a plain pointer, and the unique_ptr keeps owning it.
        page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nExtratoVendaWidget { anchors.fill: parent }\n"),
                              {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                               {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model.get())}});
        ASSERT_NE(page, nullptr);
        drainEvents();
    }

    // A counter sale with one served line (2 x 5 = 10) and one removed line, which the page names
    // item0 and item1. The total of 10 counts the served line alone.
    static VendaEntityStruct venda() {
        ProdutoEntityStruct coca;
        coca.nome = QStringLiteral("Coca");
        coca.codigoProduto = 7;
        ProdutoLancadoEntityStruct servido;
        servido.setProduto(coca);
        servido.setQuantidade(2);
        servido.setValorUnitario(5);
        servido.setValorFinal(10);
        // Copied after the values are set, so both lines carry the same name, code and amounts. A
        // search for "Coca" or "10,00" can match either one unless it is limited to a single line.
        ProdutoLancadoEntityStruct removido = servido;
        removido.setRemovido(true);
        removido.setMotivoRemocao(QStringLiteral("errado"));
        VendaEntityStruct v;
        // The fiscal summary inserted by the first test points at this id through venda_pos_id, so
        // the two must stay equal.
        v.setId(QStringLiteral("venda-b1"));
        v.setTipoVenda(QStringLiteral("balcao"));
        v.setNumeroVenda(57);
        v.setCodigoVenda(QStringLiteral("A1B2"));
        v.setValorFinal(10);
        v.setTroco(2);
        v.setDataFinalizacao(QDateTime(QDate(2026, 3, 10), QTime(15, 7), Qt::UTC));
        v.setProdutosLancados(std::vector<ProdutoLancadoEntityStruct>{servido, removido});
        return v;
    }

    /// Whether a text reading exactly that is drawn: visible, with room, inside the window and inside every
    /// clipping item above it.
    [[nodiscard]] bool drawn(const QString &text) const {
        // The search starts at the topmost item, not at the content item, so anything laid beside
        // the content is covered too.
        QQuickItem *root = ui.window->contentItem();
        while (root->parentItem()) root = root->parentItem();
        return drawnUnder(root, text);
    }
    // Depth-first search that stops at the first match really drawn. A match that is hidden, empty
    // or cut away gives false for its own branch only, and the search moves on to the siblings,
    // since the same text may stand elsewhere.
    bool drawnUnder(QQuickItem *item, const QString &text) const {
        // Opacity is tested at each level on the way down, so an ancestor at 0.01 or less rules
        // out everything under it.
        if (!item->isVisible() || item->opacity() <= 0.01) return false;
        if (item->inherits("QQuickText") && item->property("text").toString() == text) {
            if (item->width() < 1 || item->height() < 1) return false;
            QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // The box shrinks to what each clipping ancestor lets through, in scene coordinates. A
            // text 20 high with only its top 5 inside a scroller ends as a box 5 high and does not
            // count as drawn.
            for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
                if (p->clip()) box &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
            }
            // At least 8 units of height must remain, so a sliver at the edge of a scroller is not
            // taken for readable text. With no overlap, intersected() gives an empty rectangle of
            // height 0.
            return box.intersected(QRectF(0, 0, ui.window->width(), ui.window->height())).height() >= 8;
        }
        for (QQuickItem *child : item->childItems()) {
            if (drawnUnder(child, text)) return true;
        }
        return false;
    }

    // Declared before the model and the page, so it is destroyed after both and the window
    // outlives what is drawn in it.
    test::UiWindow ui;
    // The model's isFiscalAtivo callback reads this field when it is called. A test that wants the
    // mode off sets it before show().
    bool fiscal = true;
    std::unique_ptr<ExtratoVendaModel> model;
    std::unique_ptr<QObject> page;
};

// One page goes through the whole sequence, and each dialog is closed before the next button is
// tapped, so that no open dialog lies over it.
TEST_F(ExtratoVendaWidgetTest, theReceiptItsLiveFiscalBlockAndTheDialogsBehindItsButtons) {
    show(venda());
    ASSERT_NE(ui.waitFor("tituloVenda"), nullptr);
    EXPECT_EQ(ui.textOf("tituloVenda"), QStringLiteral("Venda Nº. 57 #A1B2"));
    EXPECT_EQ(ui.textOf("resumoFiscalTexto"), QStringLiteral("Venda sem nota fiscal emitida"));
    EXPECT_EQ(ui.textOf("trocoValor"), QStringLiteral("2,00"));
    EXPECT_EQ(ui.textOf("terminalTexto"), QStringLiteral("Terminal: PDV-07"));
    // The sale has no cancellation date, so the box that tells of a cancellation must be absent.
    EXPECT_EQ(ui.find(QStringLiteral("cancelamentoVenda")), nullptr);
    QQuickItem *removido = ui.find(QStringLiteral("item1"));
    ASSERT_NE(removido, nullptr);
    // The removed line has a solid tint while the served one is fully transparent, so the colour
    // alone tells them apart.
    EXPECT_EQ(removido->property("color").value<QColor>(), QColor(QStringLiteral("#E5A7A7")));
    EXPECT_EQ(ui.find(QStringLiteral("item0"))->property("color").value<QColor>().alpha(), 0);

    // A summary synced into the database changes the block without a reload.
    c().execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, serie, tipo_doc, modelo, empresa_id, "
                               "venda_pos_id, data_criacao, data_ultima_modificacao, terminal_id) VALUES ('r1', "
                               "'CANCELADA', 12, '1', 'NFCE', 65, 'e1', 'venda-b1', '2026-03-10T16:00:05.000Z', "
                               "'2026-03-10T16:00:05.000Z', 't1')"));
    // The row was written straight to the database and nothing told the model, so the text can
    // change only if the page follows the table. The wait keeps the event loop running for up to
    // 15 seconds, and a failure prints the text last seen.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return ui.textOf("resumoFiscalTexto") == QStringLiteral("Nota fiscal cancelada"); }, 15'000))
        << ui.textOf("resumoFiscalTexto").toStdString();

    // The reprint's picker, then closed by its own control.
    ui.tapNamed("imprimirRecibo");
    ASSERT_NE(ui.waitFor("selectPrinterFromList"), nullptr);
    // Closed through the model's picker, so the wait below proves that the page follows the model
    // when the picker goes.
    model->picker()->fechar();
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("selectPrinterFromList")) == nullptr; }, 15'000));

    // The note's actions: the dialog closes before the cancellation's opens.
    ui.tapNamed("acoesNota");
    ASSERT_NE(ui.waitFor("fiscalActionsModal"), nullptr);
    ui.tapNamed("acao0");
    ASSERT_NE(ui.waitFor("cancelarNotaModal"), nullptr);
    // Checked without waiting: once the second dialog is found, the first must already be gone.
    EXPECT_EQ(ui.find(QStringLiteral("fiscalActionsModal")), nullptr);
    // A tap outside closes it, and the screen knows.
    ui.tapOutside();
    // Asks the model instead of the page. A dialog that vanished while the model still held
    // cancelarNota() would fail here.
    EXPECT_TRUE(QTest::qWaitFor([this] { return model->cancelarNota() == nullptr; }, 15'000));
}

// A cancelled product's line is tinted, and the box that says why sits on that tint: every text of the
// statement reads against what is drawn behind it, the box's title included.
TEST_F(ExtratoVendaWidgetTest, theCancelledProductsBoxReadsOnItsTintedLine) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        // Resized before show(), so the page is laid out at this size from the start.
        ui.window->resize(size);
        show(venda());
        ASSERT_NE(ui.waitFor("item1"), nullptr);
        // Guards the audit below, which would also find nothing wrong if the box were not drawn at
        // all.
        ASSERT_TRUE(drawn(QStringLiteral("Cancelamento do produto")));
        QStringList contraste;
        for (const AuditFinding &f : auditWindow(ui.window)) {
            // Only contrast findings count in this test; the other kinds are dropped.
            if (f.kind == AuditFinding::Kind::Contrast) contraste << describe(f);
        }
        // Comparing with an empty list, not a size with zero, makes a failure print the
        // description of each offending text.
        EXPECT_EQ(contraste, QStringList{});
        // Images are written only when the variable names a directory; an ordinary run leaves no
        // files.
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            ui.window->grabWindow().save(
                QStringLiteral("%1/extrato_cancelado_%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
        }
        // Same order as in TearDown: the next pass's show() would otherwise destroy this model
        // under a living page.
        page.reset();
        model.reset();
    }
}

// Whether the whole item can be seen at once: each scroller above it, innermost first, brought to show the
// item from its top, the item then lies inside every clipping item above it and inside the window.
[[nodiscard]] bool seenWhole(QQuickWindow *window, QQuickItem *item) {
    // Working from the inside out matters, because an outer scroller has to be set for where the
    // inner one has already put the item. The scrollers are left where this puts them.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable")) continue;
        // Measured in the scroller's content, so the result does not depend on how far it is
        // scrolled now.
        const double top = item->mapToItem(p->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        // The furthest the content can scroll, or 0 when it is shorter than the view. With content
        // of 900 in a view of 600 the limit is 300, so an item whose top is at 450 gets contentY
        // 300 and shows 150 below the view's top.
        const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
        p->setProperty("contentY", std::clamp(top, 0.0, most));
    }
    // Lets whatever reacts to the new scroll position run before the item is measured.
    QCoreApplication::processEvents();
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Half a unit of slack on each side, so that fractional positions do not count as a cut.
    const auto holds = [&box](const QRectF &outer) { return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box); };
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        // Width and height must both fit whole, which is stricter than drawn(), where 8 units of
        // height are enough.
        if (p->clip() && !holds(p->mapRectToScene(QRectF(0, 0, p->width(), p->height())))) return false;
    }
    return holds(QRectF(0, 0, window->width(), window->height()));
}

// However many lines the sale has, its totals, change and footer stay on screen at both sizes: the lines
// scroll above them (a seven-line sale once ended at its last payment, with no change nor footer drawn).
TEST_F(ExtratoVendaWidgetTest, theTotalsChangeAndFooterStayOnScreenUnderManyLines) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ui.window->resize(size);
        VendaEntityStruct v = venda();
        std::vector<ProdutoLancadoEntityStruct> linhas = v.produtosLancados();
        linhas.insert(linhas.begin(), 40, linhas.front());
        v.setProdutosLancados(linhas);
        show(v);
        ASSERT_NE(ui.waitFor("item0"), nullptr);
        // Mostly the model's own texts, so the check is about their being on screen and not about
        // how they are worded. Nothing is scrolled first: they must be visible as the page opens.
        for (const QString &texto : {QStringLiteral("TOTAL DO CUPOM  R$"), QStringLiteral("Troco"), model->trocoTexto(),
                                     model->operadorTexto(), model->numeroVendaTexto(), model->dataTexto(),
                                     model->terminalTexto()}) {
            EXPECT_TRUE(drawn(texto)) << texto.toStdString();
        }
        page.reset();
        model.reset();
    }
}

// A cancelled product under a tall header (a cancelled sale, a consumer's document, payments): its line and
// the box that says why, down to the reason that wraps, can be seen whole at once at both screen sizes; no
// scroll area of its own cuts it.
TEST_F(ExtratoVendaWidgetTest, aCancelledProductIsSeenWholeDownToItsReason) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ui.window->resize(size);
        // The cancellation's date, author and reason and the consumer's document all add to the
        // header, leaving less height for the lines below it.
        VendaEntityStruct v = venda();
        UsuarioPdvEntityStruct ana;
        ana.setNome(QStringLiteral("Ana Gerente"));
        v.setDataCancelamento(QDateTime(QDate(2026, 3, 10), QTime(15, 30), Qt::UTC));
        v.setCanceladoPor(ana);
        v.setMotivoCancelamento(QStringLiteral("Cliente foi embora"));
        v.setDocumentoCpfCnpj(QStringLiteral("52998224725"));
        std::vector<ProdutoLancadoEntityStruct> linhas = v.produtosLancados();
        ProdutoLancadoEntityStruct removido = linhas.back();
        removido.setDataRemocao(QDateTime(QDate(2026, 3, 10), QTime(15, 10), Qt::UTC));
        removido.setRemovidoPor(ana);
        // Long enough to wrap over several rows, which makes the box tall and puts its last row
        // where a cut would show.
        removido.setMotivoRemocao(QStringLiteral("O cliente pediu outro prato depois de a cozinha já ter começado este, "
                                                 "e a gerente autorizou a troca sem cobrar o primeiro, que voltou "
                                                 "para a cozinha e foi descartado conforme a regra da casa."));
        linhas.back() = removido;
        linhas.insert(linhas.begin(), 3, linhas.front());
        v.setProdutosLancados(linhas);
        show(v);
        // Three more served lines ahead of the original pair put the removed one at index 4.
        QQuickItem *cancelado = ui.waitFor("item4");
        ASSERT_NE(cancelado, nullptr);
        // Without this box the header would not be tall and the check below would prove little.
        ASSERT_NE(ui.find(QStringLiteral("cancelamentoVenda")), nullptr);
        EXPECT_TRUE(seenWhole(ui.window, cancelado));
        // Taken after seenWhole() has scrolled, so the image shows the line where it was measured.
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            ui.window->grabWindow().save(QStringLiteral("%1/extrato_produto_cancelado_inteiro_%2x%3.png")
                                             .arg(dir)
                                             .arg(size.width())
                                             .arg(size.height()));
        }
        page.reset();
        model.reset();
    }
}

// A reprint that printed closes the picker, the notice saying so; one that failed keeps it open for
// another printer.
TEST_F(ExtratoVendaWidgetTest, aReprintThatPrintedClosesThePickerAndOneThatFailedKeepsIt) {
    // The receipt's print reads the back office's address from the configuration.
    struct Configurado {
        Configurado() {
            Environment::load({{QStringLiteral("GESTOR_BASE_URL"), QStringLiteral("http://127.0.0.1:3002/gestor")}});
        }
        // Runs even when an ASSERT leaves the test early, so the address does not carry over to
        // the tests that follow.
        ~Configurado() { Environment::load({}); }
    } configurado;
    // The company goes in before the sale, which is saved under the same id 'e1'.
    c().execute(QStringLiteral("INSERT INTO empresa (id, nome_fantasia, razao_social, cnpj, ativo, bloqueado) "
                               "VALUES ('e1', 'Bar do Zé', 'Bar do Zé Ltda', '11222333000181', 1, 0)"));
    (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                  ptr(balcao({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));
    ui.window->resize(1366, 768);
    show(venda());
    ASSERT_NE(ui.waitFor("tituloVenda"), nullptr);
    // Finds the printer by the name on its row, so the test does not depend on the list's order.
    // It taps the row to choose it and then the print button, and returns false when no row has
    // that name.
    const auto imprimirEm = [this](const QString &nome) {
        // Rows are numbered from 0 without gaps, so the first index not found ends the loop.
        for (int i = 0; QQuickItem *linha = ui.find(QStringLiteral("impressoraRow%1").arg(i)); ++i) {
            const auto *texto = linha->findChild<QQuickItem *>(QStringLiteral("impressoraNome"));
            if (texto && texto->property("text").toString() == nome) {
                ui.tap(linha);
                ui.tapNamed("imprimirButton");
                return true;
            }
        }
        return false;
    };

    ui.tapNamed("imprimirRecibo");
    ASSERT_NE(ui.waitFor("impressoraRow0"), nullptr);
    // This printer is the one expected to fail; "Cozinha" below is the one expected to print.
    ASSERT_TRUE(imprimirEm(QStringLiteral("Desligada")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return notifier.sheets.size() == 1; }, 15'000));
    EXPECT_EQ(notifier.sheets.last(),
              QStringLiteral("Erro ao imprimir venda | Verifique a conexão com a impressora e tente novamente"));
    // Runs what is still queued, so that a picker about to close would be gone before the next
    // check.
    drainEvents();
    EXPECT_NE(ui.find(QStringLiteral("selectPrinterFromList")), nullptr) << "kept for another printer";

    ASSERT_TRUE(imprimirEm(QStringLiteral("Cozinha")));
    // The failure's notice is still in the list, so the success makes it two.
    ASSERT_TRUE(QTest::qWaitFor([this] { return notifier.sheets.size() == 2; }, 15'000));
    EXPECT_EQ(notifier.sheets.last(), QStringLiteral("Sucesso | Impressão realizada com sucesso"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("selectPrinterFromList")) == nullptr; }, 15'000));
    // The model has let go of the picker too, not just the page.
    EXPECT_EQ(model->picker(), nullptr);
}

// Runs at both sizes because a column can fit at one and be squeezed out at the other. "1" is the
// line's position, "7" the product's code and "2" the quantity, written without decimals.
TEST_F(ExtratoVendaWidgetTest, theHeaderRowAndTheProductLinesShowAtBothScreenSizes) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ui.window->resize(size);
        show(venda());
        ASSERT_NE(ui.waitFor("tituloVenda"), nullptr);
        for (const char *cabecalho : {"#", "Cod.", "Produto", "Qtd.", "Un.", "Valor Unt.", "Total R$"})
            EXPECT_TRUE(drawn(QString::fromUtf8(cabecalho))) << cabecalho;
        // The whole line, its quantity in the Brazilian form.
        for (const char *celula : {"1", "7", "Coca", "2", "UN", "5,00", "10,00"})
            EXPECT_TRUE(drawn(QString::fromUtf8(celula))) << celula;
        // The text is matched exactly, so the two spaces before R$ are part of the label.
        EXPECT_TRUE(drawn(QStringLiteral("TOTAL DO CUPOM  R$")));
        page.reset();
        model.reset();
    }
}

// Each value of a product line stands under its own heading, as a receipt's columns do: it shares the
// heading's left edge, right edge or middle, and the two overlap.
TEST_F(ExtratoVendaWidgetTest, eachValueOfALineStandsUnderItsHeading) {
    // Where the text's letters are drawn, in the window.
    const auto ink = [](const QQuickItem *text) {
        // An item may be wider than its text, and comparing the items' own edges would say nothing
        // about where the letters stand. The smaller of the two widths is used, so overflowing
        // text counts only up to the item's edge.
        const double width = std::min(text->width(), text->property("contentWidth").toDouble());
        const int align = text->property("effectiveHorizontalAlignment").toInt();
        // For a text of 30 in an item of 80, the letters start at 50 when aligned right, at 25
        // when centred and at 0 otherwise.
        const double left = align == Qt::AlignRight ? text->width() - width
                          : align == Qt::AlignHCenter ? (text->width() - width) / 2 : 0;
        return text->mapRectToScene(QRectF(left, 0, width, text->height()));
    };
    // A std::function because the lambda calls itself, through a reference to this same variable.
    // It skips hidden branches and returns the first match, or null, also when given a null item.
    const std::function<QQuickItem *(QQuickItem *, const QString &)> textIn = [&textIn](QQuickItem *under,
                                                                                       const QString &text) -> QQuickItem * {
        if (!under || !under->isVisible()) return nullptr;
        if (under->inherits("QQuickText") && under->property("text").toString() == text) return under;
        for (QQuickItem *child : under->childItems()) {
            if (QQuickItem *found = textIn(child, text)) return found;
        }
        return nullptr;
    };
    const std::pair<const char *, const char *> columns[] = {{"#", "1"},   {"Cod.", "7"},         {"Produto", "Coca"},
                                                             {"Qtd.", "2"}, {"Un.", "UN"},        {"Valor Unt.", "5,00"},
                                                             {"Total R$", "10,00"}};
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ui.window->resize(size);
        show(venda());
        QQuickItem *linha = ui.waitFor("item0");
        ASSERT_NE(linha, nullptr);
        for (const auto &[heading, value] : columns) {
            SCOPED_TRACE(heading);
            // The heading is sought in the whole page but the value only inside item0, since short
            // texts such as "1" or "2" may stand elsewhere and the removed line repeats most of
            // them.
            QQuickItem *cabecalho = textIn(qobject_cast<QQuickItem *>(page.get()), QString::fromUtf8(heading));
            QQuickItem *celula = textIn(linha, QString::fromUtf8(value));
            ASSERT_NE(cabecalho, nullptr);
            ASSERT_NE(celula, nullptr);
            const QRectF h = ink(cabecalho);
            const QRectF v = ink(celula);
            // One shared edge or middle is enough, within 1.5 units, so a column may be aligned
            // left, right or centre. A heading at 100–160 over a value at 130–160 passes on the
            // right edge, and the two overlap.
            const bool aligned = std::abs(h.left() - v.left()) <= 1.5 || std::abs(h.right() - v.right()) <= 1.5 ||
                                 std::abs(h.center().x() - v.center().x()) <= 1.5;
            EXPECT_TRUE(aligned && h.left() < v.right() && v.left() < h.right())
                << "título " << h.left() << "–" << h.right() << ", valor " << v.left() << "–" << v.right();
        }
        page.reset();
        model.reset();
    }
}

// The date alone, with no author or reason, is enough for the cancellation box. With the fiscal
// mode off the note's button is gone while the reprint stays.
TEST_F(ExtratoVendaWidgetTest, aCancelledSaleWithTheFiscalModeOffShowsItsBoxAndOnlyTheReprint) {
    fiscal = false;
    VendaEntityStruct v = venda();
    v.setDataCancelamento(QDateTime(QDate(2026, 3, 11), QTime(9, 5), Qt::UTC));
    show(v);
    ASSERT_NE(ui.waitFor("cancelamentoVenda"), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("imprimirRecibo")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("acoesNota")), nullptr);
}

// The way back must remain when there is no sale to show, while the title and the reprint, which
// need one, must not appear.
TEST_F(ExtratoVendaWidgetTest, withoutASaleOnlyTheAppBarAndTheNotice) {
    show(std::nullopt);
    ASSERT_NE(ui.waitFor("vendaNaoEncontrada"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("tituloVenda")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("imprimirRecibo")), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("voltarButton")), nullptr);
}

} // namespace
} // namespace pdv::test::extrato_widget
