// The closing history, the overview and the fixed cash summary in a window: cards drawn from their models,
// the picker over a card, the overview's card rows and margins at two widths, the summary's filter panel;
// fails on any QML warning.
#include "pages/caixa/resumo_caixa/resumo_caixa_model.h"
#include "ui/pie_slices.h"
#include "ui/screen_audit.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/caixa/caixa_consulta_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace pdv::test {
namespace {

/// The back office's answer for a terminal without closings, a second (of virtual time) after the request.
QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> nenhumEncerramentoDepoisDeUmSegundo(Scheduler &scheduler) {
    co_await scheduler.sleep(std::chrono::seconds(1));
    co_return std::vector<FindManyOperacoesFinalizadasRes>{};
}

class CaixaConsultaPagesTest : public CaixaConsultaFixture {
protected:
    void SetUp() override { ASSERT_NE(ui.window, nullptr); }
    void TearDown() override {
        m_page.reset();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    QQuickItem *showPage(const char *widget, QObject *model) {
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\n") + widget
                               + QByteArrayLiteral(" { anchors.fill: parent }\n");
        m_page = ui.host.create(qml, {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                      {QStringLiteral("pageModel"), QVariant::fromValue(model)}});
        return qobject_cast<QQuickItem *>(m_page.get());
    }
    bool shows(const char *name, const QString &text) {
        return QTest::qWaitFor([&] { return ui.textOf(name) == text; }, 5000);
    }
    QQuickItem *named(QQuickItem *under, const QString &name) const {
        if (under->objectName() == name && under->isVisible()) return under;
        for (QQuickItem *child : under->childItems()) {
            if (QQuickItem *found = named(child, name)) return found;
        }
        return nullptr;
    }

    UiWindow ui;
    std::unique_ptr<QObject> m_page;
};

TEST_F(CaixaConsultaPagesTest, theHistoryDrawsItsCardsAndAPrintButtonStaysBusyUntilThePickerCloses) {
    ui.window->resize(1366, 768);
    listas.push_back(std::vector<FindManyOperacoesFinalizadasRes>{
        encerramento("op-3", "", "2026-03-03T12:05:00Z", "2026-03-03T23:59:00Z")});
    HistoricoEncerramentosModel model(historicoServices());
    ASSERT_NE(showPage("HistoricoEncerramentosWidget", &model), nullptr);

    ASSERT_NE(ui.waitFor("encerramentoCard0"), nullptr);
    EXPECT_EQ(ui.textOf("encerramentosTitulo"), QStringLiteral("Histórico de Encerramentos"));
    EXPECT_EQ(ui.textOf("encerramentosCabecalho"), QStringLiteral("Últimos Encerramentos"));
    EXPECT_EQ(ui.textOf("cardResponsavel"), QStringLiteral("Responsável"));
    EXPECT_EQ(ui.textOf("cardResponsavelLegenda"), QStringLiteral("Responsável"));
    EXPECT_EQ(ui.textOf("cardAbertura"), QStringLiteral("3/3 9:05"));
    EXPECT_EQ(ui.textOf("cardEncerramento"), QStringLiteral("3/3 20:59"));
    EXPECT_EQ(ui.find(QStringLiteral("encerramentosFalha")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("encerramentosVazio")), nullptr);
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    QQuickItem *botao = ui.waitFor("cardImprimir");
    ASSERT_NE(botao, nullptr);
    ui.tap(botao);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.picker() != nullptr; }, 15'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return botao->property("loading").toBool(); }, 15'000));
    // While the picker still grows in from its centre, a tap in the corner lands on the dimmed overlay,
    // which keeps it open: tap once it covers the page.
    QObject *popup = m_page->findChild<QObject *>(QStringLiteral("encerramentosPicker"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 15'000));
    ui.tapOutside();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.picker() == nullptr; }, 15'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !botao->property("loading").toBool(); }, 15'000));
    EXPECT_TRUE(impressos.isEmpty());
    m_page.reset();   // the page goes before the model the test made on its stack
}

// Whatever the pressed "Imprimir" still waits on must not reach its button after the page, or the engine that
// ran it, has gone: each case leaves the page with the picker open, then ends the picker its own way; the
// window goes next and the event loop runs once more.
TEST_F(CaixaConsultaPagesTest, leavingTheHistoryWithThePickerOpenIsSafeHoweverThePickerEnds) {
    const struct {
        const char *name;
        std::function<void(HistoricoEncerramentosModel &)> depois;
        QStringList impressos;
    } cases[] = {
        {"the model goes with the picker", [](HistoricoEncerramentosModel &) {}, {}},
        {"the picker is closed", [](HistoricoEncerramentosModel &m) { m.picker()->fechar(); }, {}},
        {"a printer is answered",
         [](HistoricoEncerramentosModel &m) {
             runTask(m.imprimirEm(QStringLiteral("op-3"),
                                  ImpressoraEntityStruct({.id = QStringLiteral("p-caixa"), .nome = QStringLiteral("Caixa")})));
         },
         {QStringLiteral("op-3 @ Caixa")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        impressos.clear();
        listas.push_back(std::vector<FindManyOperacoesFinalizadasRes>{
            encerramento("op-3", "Ana", "2026-03-03T12:05:00Z", "2026-03-03T23:59:00Z")});
        {
            UiWindow janela;
            ASSERT_NE(janela.window, nullptr);
            janela.window->resize(1366, 768);
            auto model = std::make_unique<HistoricoEncerramentosModel>(historicoServices());
            std::unique_ptr<QObject> page = janela.host.create(
                QByteArrayLiteral("import QtQuick\nimport Pdv\nHistoricoEncerramentosWidget { anchors.fill: parent }\n"),
                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(janela.window->contentItem())},
                 {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model.get())}});
            ASSERT_NE(page, nullptr);
            QQuickItem *botao = janela.waitFor("cardImprimir");
            ASSERT_NE(botao, nullptr);
            janela.tap(botao);
            ASSERT_TRUE(QTest::qWaitFor([&] { return botao->property("loading").toBool(); }, 15'000));
            ASSERT_NE(model->picker(), nullptr);

            page.reset();
            c.depois(*model);
            model.reset();
            EXPECT_EQ(impressos, c.impressos);
            for (const QString &w : janela.warnings()) ADD_FAILURE() << w.toStdString();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

TEST_F(CaixaConsultaPagesTest, aFailedHistoryShowsTheFailureInPlaceOfTheList) {
    ui.window->resize(1366, 768);
    listas.push_back(failureOf<ConnectionError>("(GET failed) : No Internet connection"));
    HistoricoEncerramentosModel model(historicoServices());
    ASSERT_NE(showPage("HistoricoEncerramentosWidget", &model), nullptr);
    EXPECT_TRUE(shows("encerramentosFalha", QStringLiteral("(GET failed) : No Internet connection")));
    EXPECT_EQ(ui.find(QStringLiteral("encerramentosLista")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("encerramentosVazio")), nullptr) << "an unread history is not an empty one";
    m_page.reset();   // the page goes before the model the test made on its stack
}

// A terminal that never closed its register: the history, once read, says so where the cards would be;
// while it is still being read it says nothing, as nothing is known yet.
TEST_F(CaixaConsultaPagesTest, anEmptyHistorySaysSoOnceReadAndNothingWhileReading) {
    ui.window->resize(1366, 768);
    HistoricoEncerramentosModel::Services services = historicoServices();
    services.listar = [this] { return nenhumEncerramentoDepoisDeUmSegundo(time); };
    HistoricoEncerramentosModel model(std::move(services));
    ASSERT_NE(showPage("HistoricoEncerramentosWidget", &model), nullptr);
    ASSERT_NE(ui.waitFor("encerramentosCabecalho"), nullptr);
    ASSERT_FALSE(model.carregado());
    EXPECT_EQ(ui.find(QStringLiteral("encerramentosVazio")), nullptr) << "nothing is known while reading";

    time.advance(std::chrono::seconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.carregado(); }, 15'000));
    QQuickItem *vazio = ui.waitFor("encerramentosVazio");
    ASSERT_NE(vazio, nullptr);
    EXPECT_EQ(ui.textOf("listaVaziaText"), QStringLiteral("Nenhum fechamento de caixa encontrado."));
    // Below the heading's rule, inside the window, and readable.
    QQuickItem *texto = ui.find(QStringLiteral("listaVaziaText"));
    ASSERT_NE(texto, nullptr);
    const QRectF area = texto->mapRectToScene(QRectF(0, 0, texto->width(), texto->height()));
    const QQuickItem *cabecalho = ui.find(QStringLiteral("encerramentosCabecalho"));
    EXPECT_GT(area.top(), cabecalho->mapRectToScene(QRectF(0, 0, cabecalho->width(), cabecalho->height())).bottom());
    EXPECT_TRUE(QRectF(0, 0, 1366, 768).contains(area));
    EXPECT_GT(texto->property("contentWidth").toReal(), 0);
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        ui.window->grabWindow().save(QDir(dir).filePath(QStringLiteral("historico_encerramentos_vazio_1366x768.png")));
    }
    m_page.reset();   // the page goes before the model the test made on its stack
}

TEST_F(CaixaConsultaPagesTest, theOverviewLaysItsCardsInOneRowFromWidth991AndInTwoBelow) {
    const struct {
        int width;
        double margin;
        size_t rows;
    } cases[] = {{1000, 150, 1}, {800, 30, 2}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.width);
        ui.window->resize(k.width, 900);
        reader.users[QStringLiteral("u-gerente")] = usuario("u-gerente", true);
        operacoes.push_back(operacao("2026-03-10T13:00:00Z", 12, 2, 37, 770,
                                     {meio("Crédito", 300), meio("Débito", 300), meio("Dinheiro", 120), meio("Pix", 50)}));
        VisaoGeralModel model(visaoServices(), UsuarioPdvParams{usuario("u-gerente", true).toStruct()});
        QQuickItem *page = showPage("VisaoGeralWidget", &model);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(shows("visaoGeralPeriodo", QStringLiteral("10/3 10:00 - Até o momento")));
        EXPECT_EQ(ui.textOf("visaoGeralTitulo"), QStringLiteral("Visão Geral"));
        QQuickItem *pizza = ui.waitFor("visaoGeralPizza");
        ASSERT_NE(pizza, nullptr);
        ASSERT_NE(ui.find(QStringLiteral("visaoGeralLegenda")), nullptr);
        EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

        std::set<double> linhas;
        for (int i = 0; i < 4; ++i) {
            QQuickItem *card = named(page, QStringLiteral("visaoGeralCard%1").arg(i));
            ASSERT_NE(card, nullptr) << i;
            EXPECT_LE(card->width(), 200.0);
            EXPECT_LE(card->height(), 200.0);
            linhas.insert(std::round(card->mapToScene(QPointF(0, 0)).y()));
            QQuickItem *valor = named(card, QStringLiteral("totalValor"));
            ASSERT_NE(valor, nullptr);
            const QStringList esperados{QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("37"),
                                        QStringLiteral("R$ 770,00")};
            EXPECT_EQ(valor->property("text").toString(), esperados[i]);
        }
        EXPECT_EQ(linhas.size(), k.rows);
        QQuickItem *conteudo = named(page, QStringLiteral("visaoGeralConteudo"));
        ASSERT_NE(conteudo, nullptr);
        EXPECT_EQ(conteudo->mapToScene(QPointF(0, 0)).x(), k.margin);
        m_page.reset();
    }
    m_page.reset();   // the page goes before the model the test made on its stack
}

// The pie as the window draws it from the page's own model: each section in its rank's colour, a zero
// amount left out, at both screen sizes.
TEST_F(CaixaConsultaPagesTest, theOverviewDrawsEachSectionOfItsPieInItsRanksColour) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ui.window->resize(size);
        reader.users[QStringLiteral("u-gerente")] = usuario("u-gerente", true);
        operacoes.push_back(operacao("2026-03-10T13:00:00Z", 12, 2, 37, 770,
                                     {meio("Pix", 50), meio("Crédito", 300), meio("Vale", 0), meio("Débito", 300),
                                      meio("Dinheiro", 120)}));
        VisaoGeralModel model(visaoServices(), UsuarioPdvParams{usuario("u-gerente", true).toStruct()});
        ASSERT_NE(showPage("VisaoGeralWidget", &model), nullptr);
        ASSERT_TRUE(shows("visaoGeralPeriodo", QStringLiteral("10/3 10:00 - Até o momento")));
        QQuickItem *pizza = ui.waitFor("visaoGeralPizza");
        ASSERT_NE(pizza, nullptr);
        // In rank order, each with its amount: the zero one is left out.
        const std::vector<pdv::test::ExpectedSlice> esperadas{{300, QColor(QStringLiteral("#8338EC"))},
                                                              {300, QColor(QStringLiteral("#B4DD2B"))},
                                                              {120, QColor(QStringLiteral("#4A94DE"))},
                                                              {50, QColor(QStringLiteral("#003366"))}};
        // The sections grow in from nothing: read once they stand.
        QStringList falhas;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (falhas = slicesNotDrawnAs(ui.window, pizza, esperadas)).isEmpty(); },
                                    15'000))
            << falhas.join(u'\n').toStdString();
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            ui.window->grabWindow().save(
                QDir(dir).filePath(QStringLiteral("visao_geral_%1x%2.png").arg(size.width()).arg(size.height())));
        }
        m_page.reset();
    }
}

TEST_F(CaixaConsultaPagesTest, aCardShownAloneUsesItsDefaults) {
    m_page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nTotalOfSalesGraphPageWidget { }\n"),
                            {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
    ASSERT_NE(m_page, nullptr);
    EXPECT_TRUE(shows("totalTitulo", QStringLiteral("Title")));
    EXPECT_EQ(ui.textOf("totalValor"), QStringLiteral("0"));
    QQuickItem *valor = ui.find(QStringLiteral("totalValor"));
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->property("font").value<QFont>().pixelSize(), 26);
    EXPECT_FALSE(ui.textOf("totalIcone").isEmpty()) << "the bars icon is in the bundled font";
    m_page.reset();   // the page goes before the model the test made on its stack
}

TEST_F(CaixaConsultaPagesTest, theSummaryShowsItsFixedRowsAndItsFilterPanelOpensAndCloses) {
    ui.window->resize(1366, 768);
    ResumoCaixaModel model(router);
    QQuickItem *page = showPage("ResumoCaixaWidget", &model);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(ui.waitFor("resumoCartao"), nullptr);
    EXPECT_EQ(ui.textOf("resumoTitulo"), QStringLiteral("Resumo"));
    EXPECT_EQ(ui.textOf("resumoHello"), QStringLiteral("Hello World"));
    for (int i = 0; i < 5; ++i) EXPECT_NE(named(page, QStringLiteral("resumoLinha%1").arg(i)), nullptr) << i;
    EXPECT_EQ(named(page, QStringLiteral("resumoLinha5")), nullptr);
    EXPECT_FALSE(model.filtroAberto());
    EXPECT_EQ(ui.find(QStringLiteral("resumoFiltroGeral")), nullptr);

    ui.tapNamed("resumoFiltroToque");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.filtroAberto(); }, 15'000));
    ASSERT_NE(ui.waitFor("resumoFiltroGeral"), nullptr);
    int terminais = 0;
    QQuickItem *corpo = ui.find(QStringLiteral("resumoFiltroCorpo"));
    ASSERT_NE(corpo, nullptr);
    std::function<void(QQuickItem *)> contar = [&](QQuickItem *item) {
        if (item->objectName() == QStringLiteral("resumoFiltroTerminal") && item->isVisible()) ++terminais;
        for (QQuickItem *child : item->childItems()) contar(child);
    };
    contar(corpo);
    EXPECT_EQ(terminais, 5);

    ui.tapNamed("resumoFiltroToque");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.filtroAberto(); }, 15'000));

    model.alternarFiltro();
    model.fecharFiltro();
    EXPECT_FALSE(model.filtroAberto());

    ui.tapNamed("voltarButton");
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
    m_page.reset();   // the page goes before the model the test made on its stack
}

// The pie's percentages as drawn over the real chart, small sections among them: no title overlaps another,
// and each reads at 4.5:1 or better on every pixel around it (its section's colour, or the card's white
// beside the pie), at both screen sizes.
TEST_F(CaixaConsultaPagesTest, theOverviewsPieTitlesNeverOverlapAndEachReadsOnWhatIsBehindIt) {
    const struct {
        const char *nome;
        std::vector<double> valores;
    } casos[] = {
        {"one large and three small", {770, 8, 5, 3}},
        {"two small side by side", {300, 300, 12, 9}},
        {"a navy section wide enough for its title", {30, 25, 25, 20}},
        {"the day of the other tests", {300, 300, 120, 50}},
    };
    // The titles shown and, for each, what fails: an overlap or a pixel around it it doesn't read on.
    const auto faltas = [this](QQuickItem *pizza, size_t esperados) {
        QStringList out;
        std::vector<QQuickItem *> titulos;
        std::function<void(QQuickItem *)> juntar = [&](QQuickItem *item) {
            if (item->objectName().startsWith(QStringLiteral("pieLabel")) && item->isVisible()) titulos.push_back(item);
            for (QQuickItem *child : item->childItems()) juntar(child);
        };
        juntar(pizza);
        if (titulos.size() != esperados) out << QStringLiteral("%1 títulos, esperados %2").arg(titulos.size()).arg(esperados);
        const QImage imagem = ui.window->grabWindow();
        const double dpr = imagem.devicePixelRatio();
        const auto caixa = [](QQuickItem *t) { return t->mapRectToScene(QRectF(0, 0, t->width(), t->height())); };
        for (size_t i = 0; i < titulos.size(); ++i) {
            const QString texto = titulos[i]->property("text").toString();
            for (size_t j = i + 1; j < titulos.size(); ++j) {
                if (caixa(titulos[i]).intersects(caixa(titulos[j]))) {
                    out << QStringLiteral("\"%1\" sobre \"%2\"").arg(texto, titulos[j]->property("text").toString());
                }
            }
            // The pixels just inside the title's box, all round: what the letters stand on.
            const QRect r = caixa(titulos[i]).adjusted(1, 1, -1, -1).toRect();
            const QColor cor = titulos[i]->property("color").value<QColor>();
            int ilegiveis = 0;
            int total = 0;
            QColor pior;
            const auto olha = [&](int x, int y) {
                const QColor fundo = imagem.pixelColor(QPoint(x, y) * dpr);
                ++total;
                if (contrastRatio(cor, fundo) < 4.5) {
                    ++ilegiveis;
                    pior = fundo;
                }
            };
            for (int x = r.left(); x <= r.right(); ++x) {
                olha(x, r.top());
                olha(x, r.bottom());
            }
            for (int y = r.top() + 1; y < r.bottom(); ++y) {
                olha(r.left(), y);
                olha(r.right(), y);
            }
            // A pixel or two where a section's smoothed edge meets the box's corner is not what is read.
            if (ilegiveis * 50 > total) {
                out << QStringLiteral("\"%1\" %2 sobre %3 (%4 de %5 pontos)")
                           .arg(texto, cor.name(), pior.name())
                           .arg(ilegiveis)
                           .arg(total);
            }
        }
        return out;
    };
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        for (const auto &caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(size.width()).arg(QString::fromUtf8(caso.nome)).toStdString());
            ui.window->resize(size);
            reader.users[QStringLiteral("u-gerente")] = usuario("u-gerente", true);
            const char *nomes[] = {"Crédito", "Débito", "Dinheiro", "Pix"};
            std::vector<SomaVendaMeioPagamento> meios;
            double total = 0;
            for (size_t i = 0; i < caso.valores.size(); ++i) {
                meios.push_back(meio(nomes[i], caso.valores[i]));
                total += caso.valores[i];
            }
            operacoes.push_back(operacao("2026-03-10T13:00:00Z", 12, 2, 37, total, meios));
            VisaoGeralModel model(visaoServices(), UsuarioPdvParams{usuario("u-gerente", true).toStruct()});
            ASSERT_NE(showPage("VisaoGeralWidget", &model), nullptr);
            ASSERT_TRUE(shows("visaoGeralPeriodo", QStringLiteral("10/3 10:00 - Até o momento")));
            QQuickItem *pizza = ui.waitFor("visaoGeralPizza");
            ASSERT_NE(pizza, nullptr);
            // The sections grow in from nothing: read once they stand.
            QStringList falhas;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (falhas = faltas(pizza, caso.valores.size())).isEmpty(); }, 15'000))
                << falhas.join(u'\n').toStdString();
            if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
                QString nome = QString::fromUtf8(caso.nome);
                nome.replace(u' ', u'_');
                ui.window->grabWindow().save(QDir(dir).filePath(
                    QStringLiteral("visao_geral_titulos_%1_%2x%3.png").arg(nome).arg(size.width()).arg(size.height())));
            }
            m_page.reset();
        }
    }
}

} // namespace
} // namespace pdv::test
