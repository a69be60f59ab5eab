// The open-tables screen in a window: its grid at the three widths, a tile opened and locked, the offline
// notice, and the add-table panel typed with the physical keyboard. Fails on any QML warning.
#include "pages/mesa/abrir_mesas/components/floating_add_table_model.h"
#include "ui/screen_audit.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/mesa/abrir_mesas_fixture.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

class AbrirMesasWidgetTest : public AbrirMesasFixture {
protected:
    void SetUp() override { ASSERT_NE(ui.window, nullptr); }
    void TearDown() override {
        m_page.reset();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    QQuickItem *mostrar(int largura) {
        ui.window->resize(largura, 768);
        AbrirMesasModel &m = criar();
        m_page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nAbrirMesasWidget { anchors.fill: parent }\n"),
                                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                 {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&m)}});
        drainEvents();
        return qobject_cast<QQuickItem *>(m_page.get());
    }
    void tecla(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(ui.window, key, mods); }

    UiWindow ui;
    std::unique_ptr<QObject> m_page;
};

TEST_F(AbrirMesasWidgetTest, theGridHasFourTenOrTwelveColumnsAtTheBreakpoints) {
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), time->now(), 67)};
    for (const auto &[largura, colunas] : {std::pair{766, 4}, {767, 10}, {991, 12}}) {
        SCOPED_TRACE(largura);
        ASSERT_NE(mostrar(largura), nullptr);
        QQuickItem *grid = ui.waitFor("mesasGrid");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->property("colunas").toInt(), colunas);
        EXPECT_NEAR(grid->property("cellWidth").toDouble() - 10, (grid->property("cellHeight").toDouble() - 5) * 0.6, 0.01);
        EXPECT_NE(ui.find(QStringLiteral("mesaTile_12")), nullptr);
        EXPECT_EQ(ui.find(QStringLiteral("mesasVazias")), nullptr);
        m_page.reset();
        model.reset();
    }
}

TEST_F(AbrirMesasWidgetTest, aLockedTileShowsItsLockAndTheOfflineNoticeGoesWhenTheChecksAnswerAgain) {
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), time->now(), 0, true)};
    ASSERT_NE(mostrar(1366), nullptr);
    ASSERT_NE(ui.waitFor("mesaCadeado"), nullptr);
    ui.tapNamed("mesaTile_12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.errors.size() == 1; }, 15'000));
    EXPECT_TRUE(aberturas.isEmpty());

    rede(false);
    ASSERT_NE(ui.waitFor("semConexao"), nullptr);
    // No tap: the return, once it holds, takes the notice away.
    rede(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("semConexao")) == nullptr; }, 15'000));
}

// The badge in the bar says what the table-sharing socket is doing: synced while it is connected, syncing
// while it comes back, refused when the server took not even the token of a new login.
TEST_F(AbrirMesasWidgetTest, theBadgeSaysWhereTheTableSharingSocketStands) {
    socket = std::make_shared<ValueNotifier<SocketLink>>(SocketLink::connected);
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), time->now())};
    ASSERT_NE(mostrar(1366), nullptr);
    ASSERT_NE(ui.waitFor("mesaTile_12"), nullptr);
    QQuickItem *badge = ui.find(QStringLiteral("statusMesas"));
    ASSERT_NE(badge, nullptr);
    const std::pair<SocketLink, QString> estados[] = {
        {SocketLink::connected, QStringLiteral("Mesas sincronizadas")},
        {SocketLink::connecting, QStringLiteral("Sincronizando mesas...")},
        {SocketLink::refused, QStringLiteral("O servidor de mesas recusou a conexão: as mesas de outros terminais podem estar "
                                             "desatualizadas")},
        {SocketLink::connected, QStringLiteral("Mesas sincronizadas")},
    };
    for (const auto &[link, texto] : estados) {
        SCOPED_TRACE(texto.toStdString());
        socket->setValue(link);
        drainEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return badge->property("texto").toString() == texto; }, 5'000))
            << badge->property("texto").toString().toStdString();
        if (const QString pasta = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !pasta.isEmpty()) {
            QTest::qWait(200);
            ui.window->grabWindow().save(QDir(pasta).filePath(QStringLiteral("mesas_selo_%1.png").arg(int(link))));
        }
    }
}

// The offline notice's caption reads at 4.5:1 as drawn, over the empty-list text and over the tiles: its colour
// against the lightest pixel the dark layer leaves beside it, on the caption's own rows.
TEST_F(AbrirMesasWidgetTest, theOfflineCaptionReadsOverTheEmptyListAndOverTheTiles) {
    for (const bool comMesas : {false, true}) {
        SCOPED_TRACE(comMesas ? "com mesas" : "sem mesas");
        // A company of its own each time: the list cached for the first is not the second's.
        empresa = QUuid::createUuid().toString(QUuid::WithoutBraces);
        servidor.clear();
        if (comMesas) {
            for (int i = 1; i <= 30; ++i) servidor.push_back(resumo(QStringLiteral("v-%1").arg(i), QString::number(i), time->now()));
        }
        ASSERT_NE(mostrar(1366), nullptr);
        ASSERT_NE(ui.waitFor(comMesas ? "mesaTile_1" : "mesasVazias"), nullptr);
        rede(false);
        QQuickItem *legenda = ui.waitFor("semConexaoTexto");
        ASSERT_NE(legenda, nullptr);
        drainEvents();
        const QImage tela = ui.window->grabWindow();
        const double dpr = tela.devicePixelRatio();
        const QRectF caixa = legenda->mapRectToScene(QRectF(0, 0, legenda->width(), legenda->height()));
        QColor maisClaro = Qt::black;
        const auto luz = [](const QColor &c) { return contrastRatio(c, Qt::black); };
        for (double y = caixa.top(); y < caixa.bottom(); y += 1) {
            for (const double x0 : {caixa.left() - 60, caixa.right() + 8}) {
                for (double x = x0; x < x0 + 52; x += 1) {
                    const QColor c = tela.pixelColor(QPointF(x * dpr, y * dpr).toPoint());
                    if (luz(c) > luz(maisClaro)) maisClaro = c;
                }
            }
        }
        const QColor texto = legenda->property("color").value<QColor>();
        EXPECT_GE(contrastRatio(texto, maisClaro), 4.5) << texto.name().toStdString() << " sobre " << maisClaro.name().toStdString();
        rede(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("semConexao")) == nullptr; }, 15'000));
        m_page.reset();
        model.reset();
    }
}

// The operator's name, shown by a tap on the avatar at the bar's right end, opens whole inside the window.
TEST_F(AbrirMesasWidgetTest, theAvatarsNameOpensWholeInsideTheWindow) {
    for (const int largura : {1366, 1920}) {
        SCOPED_TRACE(largura);
        ASSERT_NE(mostrar(largura), nullptr);
        QQuickItem *avatar = ui.waitFor("operadorAvatar");
        ASSERT_NE(avatar, nullptr);
        ui.tap(avatar);
        QQuickItem *balao = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (balao = ui.find(QStringLiteral("tooltipTexto"))) != nullptr; }, 15'000));
        QTest::qWait(200);
        EXPECT_EQ(balao->property("text").toString(), QStringLiteral("Ana Gerente"));
        // The whole name: a bubble squeezed against the edge cut it to "Ana G".
        EXPECT_GE(balao->width() + 0.5, balao->implicitWidth());
        QStringList fora;
        for (const AuditFinding &f : auditWindow(ui.window)) {
            if (f.kind == AuditFinding::Kind::OutsideWindow) fora << describe(f);
        }
        EXPECT_EQ(fora, QStringList{});
        // Its tail still points at the avatar.
        QQuickItem *cauda = ui.find(QStringLiteral("tooltipCauda"));
        ASSERT_NE(cauda, nullptr);
        const double meioCauda = cauda->mapToScene(QPointF(cauda->width() / 2, 0)).x();
        EXPECT_NEAR(meioCauda, avatar->mapToScene(QPointF(avatar->width() / 2, 0)).x(), 1.0);
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            ui.window->grabWindow().save(QStringLiteral("%1/avatar_nome_%2.png").arg(dir).arg(largura));
        }
        m_page.reset();
        model.reset();
    }
}

TEST_F(AbrirMesasWidgetTest, theAddTablePanelOpensWholeInsideTheWindowAndItsKeysTakeTaps) {
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), time->now())};
    for (const QSize size : {QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ui.window->resize(size);
        ASSERT_NE(mostrar(size.width()), nullptr);
        ui.window->resize(size);
        test::drainEvents();
        ui.tapNamed("centerButton");
        QQuickItem *teclado = ui.waitFor("mesaTeclado");
        ASSERT_NE(teclado, nullptr);
        QQuickItem *painel = ui.find(QStringLiteral("floatingAddTable"));
        ASSERT_NE(painel, nullptr);
        const QRectF caixa = painel->mapRectToScene(QRectF(0, 0, painel->width(), painel->height()));
        EXPECT_TRUE(QRectF(0, 0, size.width(), size.height()).contains(caixa))
            << caixa.x() << "," << caixa.y() << " " << caixa.width() << "x" << caixa.height();
        EXPECT_GT(caixa.height(), 300);
        // The white panel itself stands clear of the window's bottom edge.
        QQuickItem *folha = painel;
        while (folha && !folha->inherits("QQuickPopupItem")) folha = folha->parentItem();
        ASSERT_NE(folha, nullptr);
        const QRectF fundo = folha->mapRectToScene(QRectF(0, 0, folha->width(), folha->height()));
        EXPECT_GE(size.height() - fundo.bottom(), 16.0) << "o painel termina em " << fundo.bottom();
        // Both buttons are drawn in their own colours, and their labels read on them once the panel stands.
        // The opening's eased last step can stop a hair short of 1 on a loaded machine.
        ASSERT_TRUE(QTest::qWaitFor([&] { return folha->opacity() >= 0.999 && folha->scale() >= 0.999; }, 10000))
            << folha->opacity() << " " << folha->scale();
        for (const char *botao : {"mesaCancelarButton", "mesaOkButton"}) {
            QQuickItem *item = ui.find(QString::fromLatin1(botao));
            ASSERT_NE(item, nullptr) << botao;
            EXPECT_GE(test::drawnLabelContrast(ui.window, item), 4.5) << botao;
        }
        // Typed by touch alone.
        FloatingAddTableModel *painelModel = model->painelNovaMesa();
        ASSERT_NE(painelModel, nullptr);
        ui.tapNamed("mesaKey7");
        EXPECT_EQ(painelModel->numero(), QStringLiteral("7"));
        tecla(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("mesaTeclado")) == nullptr; }, 15'000));
        m_page.reset();
        model.reset();
    }
}

TEST_F(AbrirMesasWidgetTest, theAddTablePanelTakesThePhysicalKeyboard) {
    servidor = {resumo(QStringLiteral("v-1"), QStringLiteral("12"), time->now())};
    ASSERT_NE(mostrar(1366), nullptr);
    ui.tapNamed("centerButton");
    ASSERT_NE(ui.waitFor("mesaTeclado"), nullptr);
    FloatingAddTableModel *painel = model->painelNovaMesa();
    ASSERT_NE(painel, nullptr);

    // Row digits, a numpad digit, a repeat of a held key, the fourth ignored.
    tecla(Qt::Key_1);
    tecla(Qt::Key_2, Qt::KeypadModifier);
    QKeyEvent repeticao(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"), true);
    QCoreApplication::sendEvent(ui.window, &repeticao);
    tecla(Qt::Key_4);
    EXPECT_EQ(painel->numero(), QStringLiteral("123"));
    EXPECT_EQ(ui.textOf("numeroNovaMesa"), QStringLiteral("123"));
    // Letters, comma and arrows are not the keypad's.
    tecla(Qt::Key_A);
    tecla(Qt::Key_Comma);
    tecla(Qt::Key_Left);
    EXPECT_EQ(painel->numero(), QStringLiteral("123"));
    for (int i = 0; i < 3; ++i) tecla(Qt::Key_Backspace);
    EXPECT_EQ(painel->numero(), QString());
    EXPECT_EQ(ui.find(QStringLiteral("numeroNovaMesa")), nullptr);

    respostaAdicionar = TryModifyVendaOutputStruct(false, QStringLiteral("Já existe uma mesa com esse número"));
    tecla(Qt::Key_1);
    tecla(Qt::Key_2);
    tecla(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.sheets.size() == 1; }, 15'000));
    EXPECT_EQ(adicoes, QStringList{QStringLiteral("12 | 12")});
    EXPECT_EQ(painel->numero(), QStringLiteral("12"));

    tecla(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("mesaTeclado")) == nullptr; }, 15'000));
    EXPECT_TRUE(router.replaced.empty());
}

} // namespace
} // namespace pdv::test
