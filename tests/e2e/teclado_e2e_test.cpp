// A cashier with a keyboard and no mouse, in the app's own window over the loopback back office: a fresh
// machine logs in (user, Tab, password, Enter), starts with Enter on the welcome, opens "Mesa" from its tile
// behind the PIN, opens table 12, finds a dish whose doneness is required, chooses it, goes to the payment,
// links a CPF through "Ações" and its dialog, pays in cash and finishes without a receipt. Every step is a key
// to the window; each control is reached with Tab and shows its focus ring. The CPF's digits must all land in
// its field and none in the payment's amount, and the finished sale reaches the back office with the CPF.
// The same window takes a keyboard-wedge scanner's bursts: read with each control of the sale screens, their
// payment and the sheets over them in focus, a code launches its product and does nothing else.
#include "core/job/engine_initializer.h"
#include "core/shared/cache/tovra_app_services.h"
#include "e2e/app_instance.h"
#include "e2e/sale_jobs.h"
#include "fakes/fixed_database_source.h"
#include "support/escpos_decoder.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_model.h"
#include "pages/venda/extrato_venda/extrato_venda_model.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "support/wait_until.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::teclado_e2e {
namespace {

using test::AppInstance;

const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");
const QString kPix = QStringLiteral("aad0e4dc-28f4-53ea-aeea-f445f82e2901");
const QString kTaxaServico = QStringLiteral("ecc5d778-1ff6-5d0c-894a-d0ea73d3ecfe");
const QString kCouvert = QStringLiteral("2df2b51a-e079-5685-9e69-24de361e8795");
const QString kCpf = QStringLiteral("52998224725");
const QString kMaria = QStringLiteral("f990f551-5978-50aa-b9bf-fe1f9838c758");
// The manager may remove a line that went to the kitchen; the waiter needs her PIN for it.
const QString kAna = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kSenhaAna = QStringLiteral("1234");
const QString kSenhaBruno = QStringLiteral("5678");
// A product with no complements: its scan launches it and opens nothing.
const QString kEanRefrigerante = QStringLiteral("7891000000021");

/// Whether the focused item is `item` or lies inside it.
bool temFoco(const AppInstance &app, const QQuickItem *item) {
    const QQuickItem *focus = app.window->activeFocusItem();
    return item && focus && (item == focus || item->isAncestorOf(focus));
}

/// A shown focus ring on the focused control, or around it (a field's ring is its box's): the keyboard's
/// only way to see where it is.
bool anelVisivel(const AppInstance &app) {
    QQuickItem *focus = app.window->activeFocusItem();
    if (!focus) return false;
    const auto anel = [](const QQuickItem *item) {
        return item->objectName() == u"focusRing" && item->isVisible() && item->opacity() > 0;
    };
    std::function<bool(QQuickItem *)> procura = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (anel(child) || procura(child)) return true;
        }
        return false;
    };
    if (procura(focus)) return true;
    QQuickItem *caixa = focus->parentItem();
    return caixa && std::any_of(caixa->childItems().cbegin(), caixa->childItems().cend(), anel);
}

/// Names of the focused item and its parents, for a failure's message.
QString ondeEstaOFoco(const AppInstance &app) {
    QStringList nomes;
    for (QQuickItem *item = app.window->activeFocusItem(); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) nomes << item->objectName();
    }
    return nomes.isEmpty() ? QStringLiteral("(nenhum)") : nomes.join(QStringLiteral(" < "));
}

/// The focused control as a stop of the Tab walk: its names, and which item it is (two bar items share the
/// bar's name).
QString paradaAtual(const AppInstance &app) {
    return ondeEstaOFoco(app) + QStringLiteral(" #") +
           QString::number(reinterpret_cast<quintptr>(app.window->activeFocusItem()), 16);
}

/// The home page's tile of that label, if shown.
QQuickItem *tileDaInicial(const AppInstance &app, QStringView rotulo) {
    for (int i = 0; i < 12; ++i) {
        QQuickItem *tile = app.find(QStringLiteral("tile_%1").arg(i));
        if (tile && tile->property("label").toString() == rotulo) return tile;
    }
    return nullptr;
}

/// With PDV_SCREENS_DIR set, the window as it is now, kept there with the other screen pictures.
void foto(const AppInstance &app, const char *nome) {
    const QString dir = qEnvironmentVariable("PDV_SCREENS_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(300);   // past the opening and the ring's first frame
    app.window->grabWindow().save(dir + QStringLiteral("/1366x768-teclado-") + QLatin1String(nome) + QStringLiteral(".png"));
}

/// Counts the keys that reach the window past the application's filters, where the scanner's reader is:
/// a key of a code must never get that far.
class TeclasNaJanela final : public QObject {
public:
    explicit TeclasNaJanela(QWindow *janela) : m_janela(janela) { m_janela->installEventFilter(this); }
    ~TeclasNaJanela() override { m_janela->removeEventFilter(this); }
    int vistas = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++vistas;
        return false;
    }

private:
    QWindow *m_janela;
};

bool contem(const QQuickItem *item, const QString &nome) {
    if (item->objectName() == nome) return true;
    const QList<QQuickItem *> filhos = item->childItems();
    return std::any_of(filhos.cbegin(), filhos.cend(), [&](const QQuickItem *filho) { return contem(filho, nome); });
}

/// The dialogs and sheets shown over the page, a notice's sheet left out (it takes no keys).
QList<QQuickItem *> dialogosAbertos(const AppInstance &app) {
    QQuickItem *root = app.window->contentItem();
    while (root->parentItem()) root = root->parentItem();
    QList<QQuickItem *> fila{root};
    QList<QQuickItem *> abertos;
    while (!fila.isEmpty()) {
        QQuickItem *item = fila.takeFirst();
        if (item->inherits("QQuickPopupItem") && item->isVisible()) {
            if (!contem(item, QStringLiteral("notifyBanner"))) abertos << item;
            continue;
        }
        fila += item->childItems();
    }
    return abertos;
}

class TecladoEndToEnd : public test::TerminalWithBackOffice<> {
protected:
    void TearDown() override { jobs.stop(); }

    static void tecla(AppInstance &app, Qt::Key key) { QTest::keyClick(app.window, key); }
    static void digita(AppInstance &app, const QString &texto) {
        for (const QChar c : texto) QTest::keyClick(app.window, char(c.unicode()));
    }
    /// Tab, as often as it takes and no more than a page's controls, until the focus is on or inside the
    /// item `alvo` finds; the control reached must show its ring.
    /// comAnel: false for the payment keypad, the page's own input, which the page gives the keys to and
    /// shows them in the amount it types.
    static void tabAte(AppInstance &app, const std::function<QQuickItem *()> &alvo, const char *oQue,
                       bool comAnel = true) {
        // A loading layer holds every key until the page has what it shows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("loadingLayer")) == nullptr; }, 30'000))
            << "a página não acabou de carregar antes de " << oQue;
        QStringList passou;
        for (int i = 0; i < 80; ++i) {
            if (temFoco(app, alvo())) {
                ASSERT_TRUE(!comAnel || anelVisivel(app)) << oQue << " tem o foco sem o anel: " << ondeEstaOFoco(app).toStdString();
                return;
            }
            tecla(app, Qt::Key_Tab);
            passou << ondeEstaOFoco(app);
        }
        FAIL() << "o Tab não chega a " << oQue << "; passou por:\n" << passou.join(u'\n').toStdString();
    }
    static void tabAteNome(AppInstance &app, const char *nome) {
        tabAte(app, [&] { return app.find(QString::fromLatin1(nome)); }, nome);
    }
    static bool focoEm(AppInstance &app, const char *nome) {
        return QTest::qWaitFor([&] { return temFoco(app, app.find(QString::fromLatin1(nome))); }, 15'000);
    }
    static VendaScreenModel *tela(AppInstance &app) {
        return qobject_cast<VendaScreenModel *>(app.router().currentPageModel());
    }

    /// The login by keys on a fresh machine: user, Tab, password, Enter; then Enter on the welcome, and the
    /// seed in app.db.
    void entra(AppInstance &app) {
        // The login opens on the user field: user, Tab, password, Enter.
        ASSERT_TRUE(app.onRoute("Onboarding"));
        ASSERT_TRUE(focoEm(app, "usernameField")) << ondeEstaOFoco(app).toStdString();
        foto(app, "login-foco-no-usuario");
        digita(app, test::demoUser);
        tecla(app, Qt::Key_Tab);
        ASSERT_TRUE(focoEm(app, "passwordField")) << ondeEstaOFoco(app).toStdString();
        digita(app, test::demoPassword);
        EXPECT_EQ(app.textOf("usernameField"), test::demoUser);
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("tile_0")) != nullptr; }, 120'000))
            << backOffice.output().toStdString();
        // The welcome's "Começar" is its default.
        ASSERT_NE(app.waitFor("confirmButton"), nullptr) << "sem as boas-vindas";
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(app.waitUntilGone("confirmButton"));

        ASSERT_TRUE(test::waitUntil([&] {
            return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
                   app.count(QStringLiteral("meio_pagamento")) > 0 &&
                   app.count(QStringLiteral("impressora_terminal_map")) >= 2 && app.count(QStringLiteral("cliente")) >= 1;
        }, 60'000)) << "o seed não chegou ao app.db";
        jobs.start(app);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.tablesSocketConnected(); }, 20'000)) << "sem o socket das mesas";
    }

    /// The home page's tile with that caption, by Tab and Enter, and the manager's PIN where it asks for one.
    static void abreTile(AppInstance &app, const QString &rotulo, const char *rota) {
        ASSERT_TRUE(app.onRoute("HomePage")) << app.currentRoute().toStdString();
        ASSERT_TRUE(app.settle());
        ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return tileDaInicial(app, rotulo); }, "a tela inicial"));
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return app.currentRoute() == QLatin1String("PinPass") || app.currentRoute() == QLatin1String(rota);
        }, 20'000)) << app.currentRoute().toStdString();
        if (app.currentRoute() == QLatin1String("PinPass")) {
            ASSERT_TRUE(focoEm(app, "pinPassField")) << ondeEstaOFoco(app).toStdString();
            digita(app, kSenhaAna);
        }
        ASSERT_TRUE(app.onRoute(rota)) << app.currentRoute().toStdString();
        ASSERT_TRUE(app.settle());
    }
    /// Esc on a page with a back arrow: the page it leads to.
    static void voltaComEsc(AppInstance &app, const char *rota) {
        tecla(app, Qt::Key_Escape);
        ASSERT_TRUE(app.onRoute(rota)) << "o Esc não voltou; está em " << app.currentRoute().toStdString();
        ASSERT_TRUE(app.settle());
    }

    /// From a fresh machine to table 12's sale screen by keys alone: the login, the "Mesa" tile behind the PIN
    /// (`pin`: whose table it is), the bar's round button, 12 and Enter.
    void ateAMesa12(AppInstance &app, const QString &pin = kSenhaAna) {
        ASSERT_TRUE(app.shown());
        app.shareTablesOverSocket();
        ASSERT_NO_FATAL_FAILURE(entra(app));
        // Home → the "Mesa" tile → the PIN, typed into the field that has the keys as the page opens.
        ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return tileDaInicial(app, u"Mesa"); }, "a mesa da tela inicial"));
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(app.onRoute("PinPass"));
        ASSERT_TRUE(focoEm(app, "pinPassField")) << ondeEstaOFoco(app).toStdString();
        digita(app, pin);

        // The tables: the bar's round button opens the new table's keypad; 12 and Enter.
        ASSERT_TRUE(app.onRoute("AbrirMesas"));
        ASSERT_TRUE(app.settle());
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "centerButton"));
        tecla(app, Qt::Key_Return);
        ASSERT_NE(app.waitFor("mesaTeclado"), nullptr);
        digita(app, QStringLiteral("12"));
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(app.onRoute("VendaMesa"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->mesaReady(); }, 20'000)) << "a mesa não ficou pronta";
        ASSERT_TRUE(app.settle());
    }
    /// The dish found through the search field and chosen from its tile by Tab and Enter: its complements open.
    static void lancaOHamburguer(AppInstance &app) {
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "produtosSearchInput"));
        digita(app, QStringLiteral("hamb"));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *tile = app.find(QStringLiteral("produtoTile0"));
            return tile && test::comTextoOuRotulo(tile, QStringLiteral("Hambúrguer da casa")) &&
                   !app.find(QStringLiteral("produtoTile1"));
        }, 10'000)) << "a busca não chegou ao hambúrguer";
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "produtoTile0"));
        foto(app, "produto-com-anel");
        tecla(app, Qt::Key_Return);
        ASSERT_NE(app.waitFor("complementsSheet"), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->lancados()->rowCount() == 1; }, 10'000));
        ASSERT_NE(app.waitFor("complementoCard0"), nullptr);
    }

    /// A product with no complements found through the search and launched from its tile by Tab and Enter.
    static void lancaSimples(AppInstance &app, const QString &busca, const QString &nome, int linhas) {
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "produtosSearchInput"));
        for (int i = 0; i < 20 && !app.textOf("produtosSearchInput").isEmpty(); ++i) tecla(app, Qt::Key_Backspace);
        digita(app, busca);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *tile = app.find(QStringLiteral("produtoTile0"));
            return tile && test::comTextoOuRotulo(tile, nome) && !app.find(QStringLiteral("produtoTile1"));
        }, 10'000)) << "a busca não chegou a " << nome.toStdString();
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "produtoTile0"));
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->lancados()->rowCount() == linhas; }, 10'000));
    }
    /// The order line that shows `nome`.
    static QQuickItem *linhaCom(AppInstance &app, const QString &nome) {
        for (int i = 0; i < 10; ++i) {
            QQuickItem *row = app.find(QStringLiteral("lancadoRow%1").arg(i));
            if (row && test::comTextoOuRotulo(row, nome)) return row;
        }
        return nullptr;
    }

    /// The bar's round button by Tab and Enter: the payment screen, its keypad holding the keys.
    static void vaiAoPagamento(AppInstance &app) {
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "centerButton"));
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(app.onRoute("PagamentoInicio"));
        ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
        ASSERT_TRUE(app.settle());
        ASSERT_TRUE(focoEm(app, "tecladoPagamento")) << ondeEstaOFoco(app).toStdString();
    }

    /// The bar's round button by Tab and Enter, then "Não Imprimir" in the fiscal options by Tab and Enter.
    static void terminaSemImprimir(AppInstance &app) {
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "centerButton"));
        tecla(app, Qt::Key_Return);
        ASSERT_NE(app.waitFor("fiscalOptionsModal"), nullptr);
        ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] {
            QQuickItem *opcao = test::comTextoOuRotulo(app.find(QStringLiteral("fiscalOptionsModal")), QStringLiteral("Não Imprimir"));
            while (opcao && !opcao->objectName().startsWith(QStringLiteral("opcao"))) opcao = opcao->parentItem();
            return opcao;
        }, "Não Imprimir"));
        tecla(app, Qt::Key_Return);
    }

    /// The scanner: the code's digits and Enter, as fast as the window takes them.
    static void escaneia(AppInstance &app, const QString &codigo = kEanRefrigerante) {
        for (const QChar c : codigo) QTest::keyClick(app.window, char(c.unicode()));
        QTest::keyClick(app.window, Qt::Key_Return);
    }
    /// The stops of Tab once round the screen from where the focus is, in their order.
    static QStringList paradasDaTela(AppInstance &app, QHash<QString, QPointer<QQuickItem>> *itens = nullptr) {
        QStringList paradas;
        for (int i = 0; i < 150; ++i) {
            tecla(app, Qt::Key_Tab);
            const QString parada = paradaAtual(app);
            if (paradas.contains(parada)) return paradas;
            paradas << parada;
            if (itens) itens->insert(parada, app.window->activeFocusItem());
        }
        ADD_FAILURE() << "o Tab não voltou a uma parada; passou por:\n" << paradas.join(u'\n').toStdString();
        return paradas;
    }
    /// `emCada` at each stop of Tab once round the screen, with its name: the stops the screen had before
    /// the first, not those its effects add (a line launched).
    static void percorre(AppInstance &app, const std::function<void(const QString &parada)> &emCada) {
        QHash<QString, QPointer<QQuickItem>> itens;
        const QStringList todas = paradasDaTela(app, &itens);
        ASSERT_FALSE(todas.isEmpty());
        QStringList feitas;
        QStringList passou;
        // A line's row that the order's list let go as it scrolled to the lines launched is no stop any more.
        const auto aindaLa = [&](const QString &parada) { return !itens.value(parada).isNull(); };
        const auto faltam = [&] {
            return std::any_of(todas.cbegin(), todas.cend(), [&](const QString &p) { return aindaLa(p) && !feitas.contains(p); });
        };
        // Each launch adds its line's stops to those still ahead: the way round grows as it goes.
        for (int i = 0; i < 600 && faltam(); ++i) {
            tecla(app, Qt::Key_Tab);
            const QString parada = paradaAtual(app);
            passou << parada;
            if (!todas.contains(parada) || feitas.contains(parada)) continue;
            feitas << parada;
            emCada(parada);
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (const QString &parada : todas) {
            if (!aindaLa(parada)) continue;
            EXPECT_TRUE(feitas.contains(parada)) << "o Tab não voltou a " << parada.toStdString() << "; passou por:\n"
                                                 << passou.join(u'\n').toStdString();
        }
    }
    /// At each stop of the walk round the screen a code scanned launches its product and nothing else: no key
    /// of it reaches the screen, the page and the dialogs over it stay, the focus stays on its stop, and
    /// `igual` (what else the screen shows) reads as before. The clock moves past the reader's pause between
    /// two accepted reads after each one.
    static void escaneiaEmCadaParada(AppInstance &app, const std::function<QString()> &igual) {
        ASSERT_NO_FATAL_FAILURE(percorre(app, [&](const QString &parada) {
            // A text field keeps what is typed into it, a burst too: the reader reads none there, but the
            // product search, which finds what the scanner finds.
            const QQuickItem *foco = app.window->activeFocusItem();
            if ((foco->inherits("QQuickTextInput") || foco->inherits("QQuickTextEdit")) &&
                !foco->property("readOnly").toBool() && !foco->property("readsScans").toBool()) {
                return;
            }
            const int linhas = tela(app)->lancados()->rowCount();
            const QString rota = app.currentRoute();
            const QList<QQuickItem *> dialogos = dialogosAbertos(app);
            const QString antes = igual();
            TeclasNaJanela teclas(app.window);
            escaneia(app);
            ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->lancados()->rowCount() == linhas + 1; }, 15'000))
                << "a leitura com o foco em " << parada.toStdString() << " não lançou o produto";
            ASSERT_TRUE(app.settle());
            EXPECT_EQ(teclas.vistas, 0) << "a leitura chegou à tela com o foco em " << parada.toStdString();
            EXPECT_EQ(app.currentRoute(), rota) << parada.toStdString();
            EXPECT_EQ(dialogosAbertos(app), dialogos) << "um diálogo abriu ou fechou com o foco em " << parada.toStdString();
            EXPECT_EQ(paradaAtual(app), parada) << "o foco saiu do lugar com a leitura";
            EXPECT_EQ(igual(), antes) << parada.toStdString();
            // The window as the scan left it, at the controls a scan pressed before: "$", "Salvar", the client.
            QQuickItem *noFoco = app.window->activeFocusItem();
            const char *figura = temFoco(app, app.find(QStringLiteral("centerButton")))  ? "leitura-no-cifrao-"
                                 : temFoco(app, app.find(QStringLiteral("clienteAction"))) ? "leitura-no-cliente-"
                                 : noFoco && noFoco->parentItem() &&
                                         test::comTextoOuRotulo(noFoco->parentItem(), QStringLiteral("Salvar"))
                                     ? "leitura-no-salvar-"
                                     : nullptr;
            if (figura) foto(app, (QByteArray(figura) + rota.toLatin1()).constData());
            app.advanceClock(std::chrono::seconds(3));
        }));
    }

    /// A sale's finishing and its table's release run as jobs, which the harness leaves to the test.
    test::SaleJobs jobs;
};

TEST_F(TecladoEndToEnd, aTableSaleWithItsComplementAndACpfIsMadeAndFinishedByKeysAlone) {
    AppInstance app(machine, backOffice);
    ASSERT_NO_FATAL_FAILURE(ateAMesa12(app));
    const QString mesaId = tela(app)->venda()->id();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "grupoTile1"));
    foto(app, "grupo-com-anel");

    // The dish through the search: Tab to the field, its name, Tab to its tile, Enter.
    ASSERT_NO_FATAL_FAILURE(lancaOHamburguer(app));

    // Its required doneness: the first card by Tab and Space, then "Confirmar" by Tab and Enter.
    foto(app, "complementos-ao-abrir");
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "complementoCard0"));
    tecla(app, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "confirmarButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("complementsSheet")) << app.textOf("complementsAvisoTexto").toStdString();
    ASSERT_EQ(tela(app)->lancados()->rowCount(), 1);

    // The bar by Tab in the order it is drawn: "Conta", the round button, "Salvar".
    const auto itemDaBarra = [&](const char *rotulo) {
        QQuickItem *texto = test::comTextoOuRotulo(app.find(QStringLiteral("navBarSales")), QString::fromLatin1(rotulo));
        return texto && texto->parentItem() ? texto->parentItem()->parentItem() : nullptr;
    };
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return itemDaBarra("Conta"); }, "a Conta da barra"));
    tecla(app, Qt::Key_Tab);
    EXPECT_TRUE(temFoco(app, app.find(QStringLiteral("centerButton"))) && anelVisivel(app)) << ondeEstaOFoco(app).toStdString();
    tecla(app, Qt::Key_Tab);
    EXPECT_TRUE(temFoco(app, itemDaBarra("Salvar"))) << ondeEstaOFoco(app).toStdString();

    // To the payment through the bar's round button.
    ASSERT_NO_FATAL_FAILURE(vaiAoPagamento(app));
    const auto valorDigitado = [&] {
        QQuickItem *card = app.find(QStringLiteral("valorCard"));
        QStringList textos;
        std::function<void(QQuickItem *)> junta = [&](QQuickItem *item) {
            if (!item || !item->isVisible()) return;
            if (const QString t = item->property("text").toString(); !t.isEmpty()) textos << t;
            for (QQuickItem *child : item->childItems()) junta(child);
        };
        junta(card);
        return textos.join(u'|');
    };
    const QString valorAntes = valorDigitado();
    ASSERT_TRUE(valorAntes.contains(QStringLiteral("0,00"))) << valorAntes.toStdString();

    // "Ações" → its first entry, the document: the CPF typed without a click goes to its field, digit by
    // digit, and the amount behind it stays as it was.
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "acoesButton"));
    tecla(app, Qt::Key_Return);
    QQuickItem *menu = app.waitFor("floatingPaymentMenu");
    ASSERT_NE(menu, nullptr);
    // The menu opened by a key has its first entry focused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return temFoco(app, app.find(QStringLiteral("menuEntry0"))); }, 5000))
        << ondeEstaOFoco(app).toStdString();
    ASSERT_TRUE(anelVisivel(app));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("cpfCnpjModal"), nullptr);
    ASSERT_TRUE(focoEm(app, "documentoInput")) << ondeEstaOFoco(app).toStdString();
    for (const QChar c : kCpf) {
        QTest::keyClick(app.window, char(c.unicode()));
        ASSERT_TRUE(temFoco(app, app.find(QStringLiteral("documentoInput")))) << "uma tecla tirou o foco do CPF após " << c.toLatin1();
    }
    EXPECT_EQ(app.textOf("documentoInput"), QStringLiteral("529.982.247-25"));
    foto(app, "cpf-digitado");
    EXPECT_EQ(valorDigitado(), valorAntes) << "o CPF foi parar no valor do pagamento";
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("cpfCnpjModal"));
    EXPECT_EQ(app.find(QStringLiteral("fiscalOptionsModal")), nullptr) << "o Enter do CPF abriu a finalização";
    EXPECT_EQ(valorDigitado(), valorAntes);

    // The dialog again: its clear control shows its ring under Tab; the field emptied and Enter take the
    // document off the shared table's sale; then the CPF typed again for the receipt.
    const auto *pagamento = qobject_cast<PagamentoInicioModel *>(app.router().currentPageModel());
    ASSERT_NE(pagamento, nullptr);
    const auto abreDocumento = [&] {
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "acoesButton"));
        tecla(app, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return temFoco(app, app.find(QStringLiteral("menuEntry0"))); }, 5000));
        tecla(app, Qt::Key_Return);
        ASSERT_NE(app.waitFor("cpfCnpjModal"), nullptr);
        ASSERT_TRUE(focoEm(app, "documentoInput")) << ondeEstaOFoco(app).toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(abreDocumento());
    EXPECT_EQ(app.textOf("documentoInput"), QStringLiteral("529.982.247-25"));
    tecla(app, Qt::Key_Tab);
    EXPECT_TRUE(focoEm(app, "documentoLimpar") && anelVisivel(app)) << "o ⊗ sem o anel: " << ondeEstaOFoco(app).toStdString();
    foto(app, "cpf-limpar-com-anel");
    QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(focoEm(app, "documentoInput"));
    QTest::keyClick(app.window, Qt::Key_A, Qt::ControlModifier);
    tecla(app, Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("documentoInput").isEmpty(); }, 5000)) << app.textOf("documentoInput").toStdString();
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("cpfCnpjModal")) << app.textOf("notifyMessage").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pagamento->venda() && pagamento->venda()->documentoCpfCnpj().isEmpty(); }, 15'000))
        << "o campo vazio não tirou o CPF da venda";
    ASSERT_NO_FATAL_FAILURE(abreDocumento());
    digita(app, kCpf);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("documentoInput") == QStringLiteral("529.982.247-25"); }, 5000));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("cpfCnpjModal"));

    // Tab and Shift+Tab walk the payment screen round in one order, the one it is drawn in. Going round past
    // the last control, Tab hands the keys to the amount itself (the keypad, no control of its own), which
    // the ring leaves out.
    const auto semOValor = [](QStringList paradas) {
        paradas.removeIf([](const QString &p) { return p.startsWith(QStringLiteral("tecladoPagamento ")); });
        return paradas;
    };
    const QStringList adiante = semOValor(paradasDaTela(app));
    QStringList atras;
    for (qsizetype i = 0; i < adiante.size(); ++i) {
        QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
        atras.prepend(paradaAtual(app));
    }
    atras = semOValor(atras);
    // The same ring of stops, read from wherever the walk back ended.
    const qsizetype inicio = adiante.indexOf(atras.value(0));
    const QStringList giro = inicio < 0 ? QStringList() : adiante.mid(inicio) + adiante.mid(0, inicio);
    EXPECT_EQ(atras, giro) << "Tab:\n" << adiante.join(u'\n').toStdString() << "\nShift+Tab:\n" << atras.join(u'\n').toStdString();

    // Back on "Ações", Tab goes on to the keypad: R$ 300,00 typed, cash by Tab and Enter, the check mark by
    // Tab and Enter.
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return app.find(QStringLiteral("tecladoPagamento")); }, "o teclado", false));
    for (const Qt::Key k : {Qt::Key_3, Qt::Key_0, Qt::Key_0, Qt::Key_Comma, Qt::Key_0, Qt::Key_0}) tecla(app, k);
    // A key is the scanner's or a person's once the next one comes, or none within a scanner's pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return valorDigitado().contains(QStringLiteral("300,00")); }, 5000))
        << valorDigitado().toStdString();
    const QByteArray dinheiro = (QStringLiteral("meio_") + kDinheiro).toLatin1();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, dinheiro.constData()));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
    EXPECT_EQ(app.find(QStringLiteral("pagamentoTile1")), nullptr);
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "centerButton"));
    tecla(app, Qt::Key_Return);
    QQuickItem *opcoes = app.waitFor("fiscalOptionsModal");
    ASSERT_NE(opcoes, nullptr);
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] {
        QQuickItem *titulo = test::comTextoOuRotulo(app.find(QStringLiteral("fiscalOptionsModal")), QStringLiteral("Não Imprimir"));
        QQuickItem *opcao = titulo;
        while (opcao && !opcao->objectName().startsWith(QStringLiteral("opcao"))) opcao = opcao->parentItem();
        return opcao;
    }, "Não Imprimir"));
    foto(app, "finalizar-anel-no-botao");
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("AbrirMesas")) << app.currentRoute().toStdString();

    // Finished in app.db with the CPF, and so at the back office.
    const auto local = app.connection()->selectFirst(
        QStringLiteral("SELECT documento_cpf_cnpj, data_finalizacao FROM venda WHERE id = ?"), {mesaId});
    ASSERT_TRUE(local.has_value()) << "a venda finalizada não está no app.db";
    QString documento = local->at(0).toText();
    documento.remove(QRegularExpression(QStringLiteral("\\D")));
    EXPECT_EQ(documento, kCpf);
    EXPECT_FALSE(local->at(1).toText().isEmpty());
    QString noServidor;
    EXPECT_TRUE(test::waitUntil([&] {
        for (const QJsonValue &row : backOffice.rows(QStringLiteral("venda"))) {
            const QJsonObject venda = row.toObject();
            if (venda.value(QStringLiteral("id")).toString() != mesaId) continue;
            noServidor = venda.value(QStringLiteral("documento_cpf_cnpj")).toString();
            noServidor.remove(QRegularExpression(QStringLiteral("\\D")));
            return noServidor == kCpf && !venda.value(QStringLiteral("data_finalizacao")).toString().isEmpty();
        }
        return false;
    }, 60'000)) << "o back office não tem a venda com o CPF: '" << noServidor.toStdString() << "'";
}


// The pages off the sale's road, by keys alone: the PIN page left by Esc; a counter sale searched by letters
// as it opens and filled by the scanner with the search holding the keys, for a client chosen from "Selecione
// o cliente" by typing and Enter; its statement opened from the history's row, scrolled by the arrows and the
// page keys, and left by Esc with the keys back on its row; Esc back from each page; a described insertion
// and a withdrawal in Meu Caixa (Tab leaves the description, Enter saves it, the keys back on the button);
// the register closed with Enter only after the confirmation it shows, and its report printed on the printer
// chosen from the list; a client's row of the registries opened; a counter sale left with Enter on the
// question's "Salvar e sair".
TEST_F(TecladoEndToEnd, theHistoryTheRegisterAClientAndARegistryRowAreUsedByKeysAlone) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    app.shareTablesOverSocket();
    ASSERT_NO_FATAL_FAILURE(entra(app));

    // The tables' tile asks for the PIN; Esc on its page goes back home, as its arrow does.
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return tileDaInicial(app, u"Mesa"); }, "a mesa da tela inicial"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("PinPass"));
    ASSERT_TRUE(focoEm(app, "pinPassField")) << ondeEstaOFoco(app).toStdString();
    foto(app, "pin-antes-do-esc");
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "HomePage"));

    // A counter sale: letters typed as it opens search at once, with no Tab; the pudding's tile by Tab and
    // Enter; fourteen cans by the scanner, which reads with the search holding the keys; then the payment.
    ASSERT_NO_FATAL_FAILURE(abreTile(app, QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) != nullptr; }, 20'000));
    ASSERT_TRUE(focoEm(app, "produtosSearchInput")) << "a venda abriu sem o foco na busca: " << ondeEstaOFoco(app).toStdString();
    digita(app, QStringLiteral("pudim"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *tile = app.find(QStringLiteral("produtoTile0"));
        return tile && test::comTextoOuRotulo(tile, QStringLiteral("Pudim de leite"));
    }, 10'000)) << "a busca não chegou ao pudim";
    EXPECT_EQ(app.textOf("produtosSearchInput"), QStringLiteral("pudim"));
    foto(app, "busca-ao-abrir");
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "produtoTile0"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->lancados()->rowCount() == 1; }, 10'000));
    const QString vendaId = tela(app)->venda()->id();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "produtosSearchInput"));
    for (int i = 0; i < 14; ++i) {
        escaneia(app);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->lancados()->rowCount() == 2 + i; }, 10'000)) << "leitura " << i;
        app.advanceClock(std::chrono::seconds(3));
    }
    EXPECT_EQ(app.textOf("produtosSearchInput"), QStringLiteral("pudim")) << "as leituras ficaram na busca";
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "lancadoRow0"));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "centerButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("PagamentoInicio"));
    ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
    ASSERT_TRUE(app.settle());

    // The client: her name typed into the search, Enter chooses the first match, Enter again saves.
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "clienteAction"));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("searchClientDialog"), nullptr);
    ASSERT_TRUE(focoEm(app, "pesquisaField")) << ondeEstaOFoco(app).toStdString();
    // The bar button's label went when the dialog took the keys, not left over the dimmed screen.
    EXPECT_EQ(app.find(QStringLiteral("tooltipTexto")), nullptr) << "o rótulo do botão ficou sobre o diálogo";
    tecla(app, Qt::Key_Return);
    EXPECT_NE(app.find(QStringLiteral("searchClientDialog")), nullptr) << "o Enter sem cliente fechou a busca";
    digita(app, QStringLiteral("Maria"));
    const QByteArray linhaMaria = (QStringLiteral("cliente_") + kMaria).toLatin1();
    ASSERT_NE(app.waitFor(linhaMaria.constData()), nullptr);
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("selecionadoNome") == QStringLiteral("Maria Souza"); }, 15'000))
        << "o Enter não escolheu a cliente: '" << app.textOf("selecionadoNome").toStdString() << "'";
    foto(app, "cliente-escolhida");
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("searchClientDialog"));

    // Paid 100,00 in cash and finished without a receipt.
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return app.find(QStringLiteral("tecladoPagamento")); }, "o teclado", false));
    for (const Qt::Key k : {Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_Comma, Qt::Key_0, Qt::Key_0}) tecla(app, k);
    const QByteArray dinheiro = (QStringLiteral("meio_") + kDinheiro).toLatin1();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, dinheiro.constData()));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
    ASSERT_NO_FATAL_FAILURE(terminaSemImprimir(app));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("VendaBalcao"); }, 20'000))
        << app.currentRoute().toStdString();
    const auto finalizada = app.connection()->selectFirst(
        QStringLiteral("SELECT client_id, data_finalizacao FROM venda WHERE id = ?"), {vendaId});
    ASSERT_TRUE(finalizada.has_value());
    EXPECT_EQ(finalizada->at(0).toText(), kMaria);
    EXPECT_FALSE(finalizada->at(1).toText().isEmpty());
    ASSERT_TRUE(app.settle());
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "HomePage"));

    // The history: Tab to the sale's row, Enter opens its statement; Esc back, and home.
    ASSERT_NO_FATAL_FAILURE(abreTile(app, QStringLiteral("Histórico"), "HistoricoVendas"));
    ASSERT_NE(app.waitFor("vendaRow0"), nullptr);
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "vendaRow0"));
    foto(app, "historico-linha");
    tecla(app, Qt::Key_Down);
    tecla(app, Qt::Key_Up);
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "vendaRow0"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("ExtratoVenda")) << app.currentRoute().toStdString();
    const auto *extrato = qobject_cast<ExtratoVendaModel *>(app.router().currentPageModel());
    ASSERT_TRUE(extrato && extrato->venda());
    EXPECT_EQ(extrato->venda()->id(), vendaId);
    // Its fifteen items run past the window: the arrows and the page keys scroll them, End and Home to the ends.
    QQuickItem *corpo = app.waitFor("extratoCorpo");
    ASSERT_NE(corpo, nullptr);
    const auto rolagem = [&] { return corpo->property("contentY").toReal(); };
    ASSERT_GT(corpo->property("contentHeight").toReal(), corpo->height()) << "o extrato coube na janela";
    ASSERT_EQ(rolagem(), 0.0);
    tecla(app, Qt::Key_Down);
    EXPECT_GT(rolagem(), 0.0) << "a seta não rolou o extrato";
    const qreal depoisDaSeta = rolagem();
    tecla(app, Qt::Key_PageDown);
    EXPECT_GT(rolagem(), depoisDaSeta) << "o Page Down não rolou o extrato";
    tecla(app, Qt::Key_End);
    EXPECT_DOUBLE_EQ(rolagem(), corpo->property("contentHeight").toReal() - corpo->height());
    foto(app, "extrato-rolado");
    tecla(app, Qt::Key_PageUp);
    EXPECT_LT(rolagem(), corpo->property("contentHeight").toReal() - corpo->height());
    tecla(app, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(rolagem(), 0.0);
    // Back in the history, the keys are on the row that opened the statement.
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "HistoricoVendas"));
    EXPECT_TRUE(focoEm(app, "vendaRow0") && anelVisivel(app)) << "o foco não voltou à linha: " << ondeEstaOFoco(app).toStdString();
    tecla(app, Qt::Key_Tab);   // the page's own keys, out of any field
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "HomePage"));

    // Meu Caixa: an insertion with its description; Tab leaves the description for "Salvar", Enter saves.
    ASSERT_NO_FATAL_FAILURE(abreTile(app, QStringLiteral("Meu\nCaixa"), "MeuCaixa"));
    ASSERT_NE(app.waitFor("insercaoButton"), nullptr);
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "insercaoButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("insertRemoveMoney"), nullptr);
    ASSERT_TRUE(focoEm(app, "valorField")) << ondeEstaOFoco(app).toStdString();
    digita(app, QStringLiteral("50"));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "descricaoField"));
    digita(app, QStringLiteral("Troco inicial"));
    tecla(app, Qt::Key_Tab);
    EXPECT_TRUE(temFoco(app, app.find(QStringLiteral("salvarButton")))) << ondeEstaOFoco(app).toStdString();
    EXPECT_TRUE(anelVisivel(app));
    EXPECT_EQ(app.textOf("descricaoField"), QStringLiteral("Troco inicial")) << "o Tab foi digitado na descrição";
    QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(focoEm(app, "descricaoField")) << ondeEstaOFoco(app).toStdString();
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("insertRemoveMoney")) << "o Enter na descrição não salvou";
    ASSERT_NE(app.waitFor("movimentacaoRow0"), nullptr);
    QQuickItem *descricao = app.find(QStringLiteral("movimentacaoRow0"))->findChild<QQuickItem *>(QStringLiteral("movimentacaoDescricao"));
    ASSERT_NE(descricao, nullptr);
    EXPECT_EQ(descricao->property("text").toString(), QStringLiteral("Troco inicial"));
    // The keys are back on the button that opened the dialog; a withdrawal the same way, and the keys back
    // on its button too.
    EXPECT_TRUE(focoEm(app, "insercaoButton") && anelVisivel(app)) << "o foco não voltou à inserção: " << ondeEstaOFoco(app).toStdString();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "sangriaButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("insertRemoveMoney"), nullptr);
    ASSERT_TRUE(focoEm(app, "valorField")) << ondeEstaOFoco(app).toStdString();
    digita(app, QStringLiteral("20"));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "descricaoField"));
    digita(app, QStringLiteral("Cofre"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("insertRemoveMoney")) << "o Enter na descrição não salvou a sangria";
    ASSERT_NE(app.waitFor("movimentacaoRow1"), nullptr);
    EXPECT_TRUE(focoEm(app, "sangriaButton") && anelVisivel(app)) << "o foco não voltou à sangria: " << ondeEstaOFoco(app).toStdString();

    // The closing: the amount's field has the keys; Enter asks first, and only Enter on that question
    // closes the register; the report goes to the printer chosen by Tab and Enter.
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "encerrarButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("EncerramentoPage"));
    ASSERT_TRUE(focoEm(app, "totalField")) << ondeEstaOFoco(app).toStdString();
    digita(app, QStringLiteral("50,00"));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("dialogTitle"), nullptr) << "o Enter não perguntou antes de encerrar";
    EXPECT_EQ(app.textOf("dialogTitle"), QStringLiteral("Encerrar o caixa?"));
    foto(app, "encerrar-pergunta");
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("dialogTitle") == QStringLiteral("Encerramento Concluido. Deseja imprimir?"); },
                                30'000)) << app.textOf("dialogTitle").toStdString();
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("impressoraRow0"), nullptr);
    const QString impressora = app.find(QStringLiteral("impressoraRow0"))
                                   ->findChild<QQuickItem *>(QStringLiteral("impressoraNome"))->property("text").toString();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "impressoraRow0"));
    tecla(app, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "imprimirButton"));
    foto(app, "impressora-escolhida");
    tecla(app, Qt::Key_Return);
    // Among that printer's jobs (the counter sale's kitchen ticket went there too), once the sink has
    // written all of it.
    QString relatorio;
    EXPECT_TRUE(test::waitUntil([&] {
        for (const QJsonValue &entrada : backOffice.printerJobs(impressora)) {
            QFile job(entrada.toObject().value(QStringLiteral("file")).toString());
            relatorio = job.open(QIODevice::ReadOnly) ? test::decodeEscPos(job.readAll()) : QString();
            if (relatorio.contains(QStringLiteral("FECHAMENTO TERMINAL"))) return true;
        }
        return false;
    }, 20'000)) << "o fechamento não foi impresso em " << impressora.toStdString() << ":\n" << relatorio.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("HomePage"); }, 20'000))
        << app.currentRoute().toStdString();

    // The registries: the clients' tile, then her row, opened with Enter; Esc back to the list.
    ASSERT_NO_FATAL_FAILURE(abreTile(app, QStringLiteral("Cadastros"), "Cadastros"));
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] {
        for (int i = 0; i < 10; ++i) {
            QQuickItem *tile = app.find(QStringLiteral("cadastroTile%1").arg(i));
            if (tile && test::comTextoOuRotulo(tile, QStringLiteral("Clientes"))) return tile;
        }
        return static_cast<QQuickItem *>(nullptr);
    }, "o cadastro de clientes"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("CadastroClientes")) << app.currentRoute().toStdString();
    ASSERT_NE(app.waitFor("clienteRow0"), nullptr);
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "clienteRow0"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("CadastrarNovoCliente")) << app.currentRoute().toStdString();
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "CadastroClientes"));

    // A new counter sale with a can scanned, left by Esc: the question has the keys on "Salvar e sair", so
    // a stray Enter keeps the can on the sale instead of throwing it away.
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "Cadastros"));
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "HomePage"));
    ASSERT_NO_FATAL_FAILURE(abreTile(app, QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->hasVenda(); }, 20'000));
    ASSERT_TRUE(focoEm(app, "produtosSearchInput")) << ondeEstaOFoco(app).toStdString();
    app.advanceClock(std::chrono::seconds(3));
    escaneia(app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->lancados()->rowCount() == 1; }, 10'000));
    const QString novaVenda = tela(app)->venda()->id();
    tecla(app, Qt::Key_Escape);
    ASSERT_NE(app.waitFor("salvarESairButton"), nullptr) << "o Esc não perguntou";
    EXPECT_TRUE(focoEm(app, "salvarESairButton") && anelVisivel(app)) << ondeEstaOFoco(app).toStdString();
    foto(app, "sair-com-itens");
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("HomePage")) << app.currentRoute().toStdString();
    const auto guardada = app.connection()->selectFirst(
        QStringLiteral("SELECT count(*) FROM produto_lancado WHERE venda_id = ?"), {novaVenda});
    ASSERT_TRUE(guardada.has_value());
    EXPECT_EQ(guardada->at(0).toInt(), 1) << "o Enter jogou fora a lata";
}

// Off the first road, the waiter's table: a complement chosen and a note added with the keys staying where
// they were, a line sent to the kitchen opened by Enter and removed with the manager's PIN and a reason, the
// payment left by Esc and opened again, a fixed discount and the fees chosen in their dialogs, a payment
// taken back by its own control, and a split payment with change, still by keys alone. After each payment
// the next digits are the next amount, with no Tab between.
TEST_F(TecladoEndToEnd, aNoteASentLineRemovedADiscountTheFeesAndASplitPaymentWithChangeAreMadeByKeysAlone) {
    AppInstance app(machine, backOffice);
    ASSERT_NO_FATAL_FAILURE(ateAMesa12(app, kSenhaBruno));
    const QString mesaId = tela(app)->venda()->id();
    ASSERT_NO_FATAL_FAILURE(lancaOHamburguer(app));

    // The doneness, then the notes' tab by Tab and Enter, the note typed, and "Confirmar". The card chosen
    // with Space keeps the keys as the grid is drawn anew, and so does the note's field once Enter added it.
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "complementoCard0"));
    tecla(app, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    EXPECT_TRUE(focoEm(app, "complementoCard0") && anelVisivel(app)) << "o foco saiu do complemento: " << ondeEstaOFoco(app).toStdString();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "observacaoPill"));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("novaObservacaoField"), nullptr);
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "novaObservacaoField"));
    digita(app, QStringLiteral("bem passado"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("observacaoField0") == QStringLiteral("bem passado"); }, 15'000));
    EXPECT_TRUE(focoEm(app, "novaObservacaoField")) << "o foco saiu da observação: " << ondeEstaOFoco(app).toStdString();
    // The first note goes with its glyph; the next one is typed where the keys stayed.
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "removerObservacao0"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("observacaoField0"));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "novaObservacaoField"));
    digita(app, QStringLiteral("sem cebola"));
    EXPECT_EQ(app.textOf("novaObservacaoField"), QStringLiteral("sem cebola"));
    foto(app, "complementos-observacao");
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "confirmarButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("complementsSheet")) << app.textOf("complementsAvisoTexto").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto &linhas = tela(app)->venda()->produtosLancados();
        return !linhas.empty() && !linhas.front().observacoes().empty() &&
               linhas.front().observacoes().front().observacao() == u"sem cebola";
    }, 15'000)) << "a observação não ficou na linha";

    // A pudding too; "Salvar" on the bar sends both lines to the kitchen, and the table's tile opens it again.
    ASSERT_NO_FATAL_FAILURE(lancaSimples(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite"), 2));
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] {
        QQuickItem *rotulo = test::comTextoOuRotulo(app.find(QStringLiteral("navBarSales")), QStringLiteral("Salvar"));
        return rotulo && rotulo->parentItem() ? rotulo->parentItem()->parentItem() : nullptr;
    }, "o Salvar da barra"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("AbrirMesas")) << app.currentRoute().toStdString();
    ASSERT_TRUE(app.settle());
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "mesaTile_12"));
    foto(app, "mesas-anel-na-mesa");
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("VendaMesa")) << app.currentRoute().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->mesaReady(); }, 20'000)) << "a mesa não reabriu";
    ASSERT_TRUE(app.settle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return linhaCom(app, QStringLiteral("Pudim de leite")) != nullptr; }, 15'000));

    // Its line by Tab; the menu key, the keyboard's long press, opens its dialog, and Esc gives the keys back
    // to the line. Enter opens it too: a sent line takes no complements, and a keyboard may lack the menu key.
    // "Excluir" by Tab and Enter asks the manager's PIN, then her reason, which Enter confirms.
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return linhaCom(app, QStringLiteral("Pudim de leite")); }, "a linha do pudim"));
    foto(app, "linha-enviada-com-anel");
    tecla(app, Qt::Key_Menu);
    ASSERT_NE(app.waitFor("modificaProdutoCard"), nullptr);
    tecla(app, Qt::Key_Escape);
    ASSERT_TRUE(app.waitUntilGone("modificaProdutoCard"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return temFoco(app, linhaCom(app, QStringLiteral("Pudim de leite"))); }, 15'000))
        << "o foco não voltou à linha: " << ondeEstaOFoco(app).toStdString();
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("modificaProdutoCard"), nullptr) << "o Enter na linha enviada não abriu o seu diálogo";
    EXPECT_EQ(app.textOf("notifyMessage"), QString()) << "o Enter recusou a linha enviada";
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "excluirButton"));
    foto(app, "excluir-com-anel");
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("pinPassField"), nullptr) << "o Excluir do garçom não pediu a senha do gerente";
    ASSERT_TRUE(focoEm(app, "pinPassField")) << ondeEstaOFoco(app).toStdString();
    digita(app, kSenhaAna);
    ASSERT_NE(app.waitFor("reason"), nullptr);
    ASSERT_TRUE(focoEm(app, "reason")) << ondeEstaOFoco(app).toStdString();
    digita(app, QStringLiteral("cliente desistiu"));
    foto(app, "motivo-digitado");
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("reason")) << "o Enter não confirmou o motivo";
    ASSERT_TRUE(app.waitUntilGone("modificaProdutoCard"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto &linha : tela(app)->venda()->produtosLancados()) {
            if (linha.produto().nome == u"Pudim de leite") return linha.removido();
        }
        return false;
    }, 15'000)) << "o pudim não saiu da mesa";
    // Its line went with it: the keys are on the line now in its place, with its ring, not lost.
    EXPECT_TRUE(QTest::qWaitFor([&] { return temFoco(app, app.find(QStringLiteral("lancadoRow0"))); }, 15'000) &&
                anelVisivel(app))
        << "o foco se perdeu depois do motivo: " << ondeEstaOFoco(app).toStdString();

    // To the payment and back with Esc: the sale takes the keys at its search again.
    ASSERT_NO_FATAL_FAILURE(vaiAoPagamento(app));
    ASSERT_NO_FATAL_FAILURE(voltaComEsc(app, "VendaMesa"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->mesaReady(); }, 20'000));
    EXPECT_TRUE(focoEm(app, "produtosSearchInput")) << "o foco se perdeu na volta do pagamento: " << ondeEstaOFoco(app).toStdString();
    ASSERT_NO_FATAL_FAILURE(vaiAoPagamento(app));

    // "Ações" → "Desconto e Acréscimo": the discount's kind by Tab and Space, its row by Tab, 5 typed.
    const auto abreAcao = [&](const char *entrada, const char *dialogo) {
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "acoesButton"));
        tecla(app, Qt::Key_Return);
        ASSERT_NE(app.waitFor("floatingPaymentMenu"), nullptr);
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, entrada));
        tecla(app, Qt::Key_Return);
        ASSERT_NE(app.waitFor(dialogo), nullptr);
    };
    ASSERT_NO_FATAL_FAILURE(abreAcao("menuEntry2", "descontoAcrescimoVenda"));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "descontoTipo"));
    tecla(app, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("descontoLabel") == QStringLiteral("Valor fixo (R$)"); }, 10'000));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "descontoRowStop"));
    tecla(app, Qt::Key_5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.textOf("resumoDescontos") == QStringLiteral("R$ 5,00"); }, 10'000))
        << app.textOf("resumoDescontos").toStdString();
    foto(app, "desconto-digitado");
    tecla(app, Qt::Key_Return);
    // A discount past the operator's own rights asks the manager's PIN, typed where it takes the keys.
    const bool respondeu = QTest::qWaitFor([&] {
        return app.find(QStringLiteral("descontoAcrescimoVenda")) == nullptr || app.find(QStringLiteral("pinPassField"));
    }, 15'000);
    foto(app, "desconto-confirmado");
    ASSERT_TRUE(respondeu) << app.textOf("notifyMessage").toStdString();
    if (app.find(QStringLiteral("pinPassField"))) digita(app, kSenhaAna);
    ASSERT_TRUE(app.waitUntilGone("descontoAcrescimoVenda"));

    // "Taxas": the service fee's switch by Tab and Space, the cover charge's row by Tab and Enter, "Salvar".
    ASSERT_NO_FATAL_FAILURE(abreAcao("menuEntry1", "taxasVenda"));
    const QByteArray servico = (QStringLiteral("switch_") + kTaxaServico).toLatin1();
    const QByteArray couvert = (QStringLiteral("fixaStop_") + kCouvert).toLatin1();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, servico.constData()));
    tecla(app, Qt::Key_Space);
    EXPECT_TRUE(focoEm(app, servico.constData()) && anelVisivel(app)) << ondeEstaOFoco(app).toStdString();
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, couvert.constData()));
    tecla(app, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.textOf("fixaNome") == QStringLiteral("1x Couvert artístico"); }, 10'000))
        << app.textOf("fixaNome").toStdString();
    // The row drawn anew keeps the keys and shows its ring: the person sees where Enter went.
    EXPECT_TRUE(focoEm(app, couvert.constData()) && anelVisivel(app)) << ondeEstaOFoco(app).toStdString();
    foto(app, "taxas-escolhidas");
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "salvarButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("taxasVenda"));

    // R$ 10,00 in PIX, then R$ 200,00 in cash typed at once: the keypad has the keys back after each payment.
    const auto paga = [&](const char *valor, const QString &meio) {
        ASSERT_TRUE(focoEm(app, "tecladoPagamento")) << "o foco não voltou ao valor: " << ondeEstaOFoco(app).toStdString();
        digita(app, QString::fromLatin1(valor));
        const QByteArray nome = (QStringLiteral("meio_") + meio).toLatin1();
        ASSERT_NO_FATAL_FAILURE(tabAteNome(app, nome.constData()));
        tecla(app, Qt::Key_Return);
    };
    ASSERT_NO_FATAL_FAILURE(paga("10,00", kPix));
    ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
    // A payment taken back without the menu key: its removal control by Tab and Enter, the question's
    // "Confirmar" by Enter; then paid again.
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "pagamentoRemover0"));
    foto(app, "remover-pagamento-com-anel");
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("dialogTitle"), nullptr) << "a remoção do pagamento não perguntou";
    EXPECT_EQ(app.textOf("dialogTitle"), QStringLiteral("Tem certeza que deseja cancelar este pagamento?"));
    tecla(app, Qt::Key_Return);
    if (QTest::qWaitFor([&] { return app.find(QStringLiteral("pinPassField")) != nullptr; }, 3000)) digita(app, kSenhaAna);
    ASSERT_TRUE(app.waitUntilGone("pagamentoTile0")) << "o pagamento não saiu";
    ASSERT_NO_FATAL_FAILURE(paga("10,00", kPix));
    ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
    ASSERT_NO_FATAL_FAILURE(paga("200,00", kDinheiro));
    ASSERT_NE(app.waitFor("pagamentoTile1"), nullptr);
    QQuickItem *primeiro = app.find(QStringLiteral("primeiroCard"));
    EXPECT_NE(test::comTextoOuRotulo(primeiro, QStringLiteral("Troco")), nullptr);
    foto(app, "pagamento-com-troco");
    ASSERT_NO_FATAL_FAILURE(terminaSemImprimir(app));
    ASSERT_TRUE(app.onRoute("AbrirMesas")) << app.currentRoute().toStdString();

    // Finished in app.db with the discount, both fees, both payments and the change they leave.
    const auto venda = app.connection()->selectFirst(
        QStringLiteral("SELECT valor_final, total_desconto, tipo_desconto, data_finalizacao FROM venda WHERE id = ?"), {mesaId});
    ASSERT_TRUE(venda.has_value());
    const double total = venda->at(0).toReal();
    EXPECT_DOUBLE_EQ(venda->at(1).toReal(), 5.0);
    EXPECT_EQ(venda->at(2).toText(), QStringLiteral("fixo"));
    EXPECT_FALSE(venda->at(3).toText().isEmpty());
    QStringList taxas;
    for (const auto &row : app.connection()->select(
             QStringLiteral("SELECT taxa_id FROM taxa_lancada WHERE venda_id = ? AND data_remocao IS NULL ORDER BY taxa_id"), {mesaId})) {
        taxas << row.at(0).toText();
    }
    EXPECT_EQ(taxas, (QStringList{kCouvert, kTaxaServico}));
    double pago = 0;
    int pagamentos = 0;
    for (const auto &row : app.connection()->select(
             QStringLiteral("SELECT valor FROM pagamento WHERE venda_id = ? AND cancelado = 0"), {mesaId})) {
        pago += row.at(0).toReal();
        ++pagamentos;
    }
    EXPECT_EQ(pagamentos, 2);
    // The PIX taken back by keys stays on the sale as cancelled.
    const auto cancelado = app.connection()->selectFirst(
        QStringLiteral("SELECT count(*) FROM pagamento WHERE venda_id = ? AND cancelado = 1"), {mesaId});
    ASSERT_TRUE(cancelado.has_value());
    EXPECT_EQ(cancelado->at(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(pago, 210.0);
    EXPECT_GT(pago, total) << "sem troco";
    // The pudding stays on the sale as removed, by the manager, with her reason.
    const auto pudim = app.connection()->selectFirst(
        QStringLiteral("SELECT removido, motivo_remocao, removido_por_id FROM produto_lancado WHERE venda_id = ? AND nome_produto = ?"),
        {mesaId, QStringLiteral("Pudim de leite")});
    ASSERT_TRUE(pudim.has_value()) << "o pudim não está no app.db";
    EXPECT_EQ(pudim->at(0).toInt(), 1);
    EXPECT_EQ(pudim->at(1).toText(), QStringLiteral("cliente desistiu"));
    EXPECT_EQ(pudim->at(2).toText(), kAna);
}

// A keyboard-wedge scanner read while each control of the counter sale holds the focus, then each of its
// payment screen's: on the sale the product is launched and nothing else happens; on the payment the burst
// types nothing into the amount and presses nothing, and the cashier is told where products are launched.
TEST_F(TecladoEndToEnd, aScanWhereverTheFocusIsOnTheCounterSaleAndItsPaymentLaunchesOnly) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    app.shareTablesOverSocket();
    ASSERT_NO_FATAL_FAILURE(entra(app));
    ASSERT_NO_FATAL_FAILURE(abreTile(app, QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->hasVenda(); }, 20'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("produtoTile0")) != nullptr; }, 15'000));
    // The screen opens with the keys on the search; the first scan there gives the order its first line,
    // whose controls are stops of the walk too.
    ASSERT_TRUE(focoEm(app, "produtosSearchInput")) << ondeEstaOFoco(app).toStdString();
    escaneia(app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->lancados()->rowCount() == 1; }, 15'000));
    EXPECT_EQ(app.textOf("produtosSearchInput"), QString()) << "a leitura ficou na busca";
    app.advanceClock(std::chrono::seconds(3));
    ASSERT_NO_FATAL_FAILURE(escaneiaEmCadaParada(app, [&] {
        return app.textOf("produtosSearchInput") + u'|' + tela(app)->grupoSelecionadoId() + u'|' + tela(app)->clienteLabel();
    }));
    foto(app, "leitura-no-balcao");

    // The round button, by Shift+Tab: the order has a line for each scan now, and Tab would pass them all.
    for (int i = 0; i < 150 && !temFoco(app, app.find(QStringLiteral("centerButton"))); ++i)
        QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(temFoco(app, app.find(QStringLiteral("centerButton")))) << ondeEstaOFoco(app).toStdString();
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("PagamentoInicio"));
    ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
    ASSERT_TRUE(app.settle());
    ASSERT_TRUE(focoEm(app, "tecladoPagamento")) << ondeEstaOFoco(app).toStdString();
    const auto *pagamento = qobject_cast<PagamentoInicioModel *>(app.router().currentPageModel());
    ASSERT_NE(pagamento, nullptr);
    const QString valor = pagamento->valorDigitadoText();
    ASSERT_NO_FATAL_FAILURE(percorre(app, [&](const QString &parada) {
        const QList<QQuickItem *> dialogos = dialogosAbertos(app);
        TeclasNaJanela teclas(app.window);
        escaneia(app);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return app.textOf("notifyMessage").contains(kEanRefrigerante);
        }, 15'000)) << "a leitura com o foco em " << parada.toStdString() << " não foi dita";
        ASSERT_TRUE(app.settle());
        EXPECT_EQ(teclas.vistas, 0) << "a leitura chegou à tela com o foco em " << parada.toStdString();
        EXPECT_EQ(app.currentRoute(), QStringLiteral("PagamentoInicio")) << parada.toStdString();
        EXPECT_EQ(dialogosAbertos(app), dialogos) << "um diálogo abriu ou fechou com o foco em " << parada.toStdString();
        EXPECT_EQ(paradaAtual(app), parada) << "o foco saiu do lugar com a leitura";
        EXPECT_EQ(pagamento->valorDigitadoText(), valor) << "a leitura digitou no valor com o foco em " << parada.toStdString();
        EXPECT_TRUE(pagamento->venda()->pagamentos().empty()) << "a leitura pagou com o foco em " << parada.toStdString();
    }));
    foto(app, "leitura-no-pagamento");
}

// The scanner read at table 12 while each control holds the focus: of the complements sheet open over a dish,
// of the table's screen ("Salvar" among them) and of a sent line's dialog. Each read launches the can and
// nothing else; the cans read under the sheet stay on the table when it confirms, and reach the bar's ticket
// as the dish reaches the kitchen's.
TEST_F(TecladoEndToEnd, aScanWhereverTheFocusIsAtATableUnderItsSheetAndItsDialogLaunchesOnlyAndIsPrinted) {
    AppInstance app(machine, backOffice);
    ASSERT_NO_FATAL_FAILURE(ateAMesa12(app));
    const QString mesaId = tela(app)->venda()->id();
    const auto latas = [&] {
        int n = 0;
        for (const auto &linha : tela(app)->venda()->produtosLancados()) {
            if (linha.produto().nome == u"Refrigerante lata" && !linha.removido()) ++n;
        }
        return n;
    };

    ASSERT_NO_FATAL_FAILURE(lancaOHamburguer(app));
    ASSERT_NO_FATAL_FAILURE(escaneiaEmCadaParada(app, [&] {
        return app.textOf("complementoQuantidade0") + u'|' + app.textOf("complementsAvisoTexto");
    }));
    const int sobAFolha = latas();
    ASSERT_GT(sobAFolha, 0);
    foto(app, "leitura-sob-complementos");
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "complementoCard0"));
    tecla(app, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "confirmarButton"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.waitUntilGone("complementsSheet")) << app.textOf("complementsAvisoTexto").toStdString();
    EXPECT_EQ(latas(), sobAFolha) << "as latas lidas com a folha aberta saíram da mesa ao confirmar";
    EXPECT_EQ(tela(app)->lancados()->rowCount(), 1 + sobAFolha);

    // "Salvar", by Shift+Tab past the bar's round button: the kitchen gets the dish, the bar every can.
    const auto salvar = [&] {
        QQuickItem *rotulo = test::comTextoOuRotulo(app.find(QStringLiteral("navBarSales")), QStringLiteral("Salvar"));
        return rotulo && rotulo->parentItem() ? rotulo->parentItem()->parentItem() : nullptr;
    };
    for (int i = 0; i < 150 && !temFoco(app, salvar()); ++i) QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(temFoco(app, salvar())) << ondeEstaOFoco(app).toStdString();
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("AbrirMesas")) << app.currentRoute().toStdString();
    QString bar;
    ASSERT_TRUE(test::waitUntil([&] {
        for (int i = 0; i < backOffice.printerJobs(QStringLiteral("Bar")).size(); ++i) {
            bar = backOffice.printedJob(QStringLiteral("Bar"), i);
            if (bar.contains(QStringLiteral("MESA: 12"))) return true;
        }
        return false;
    }, 30'000)) << "o bar não recebeu o pedido da mesa";
    qsizetype noTicket = 0;
    for (const QString &linha : bar.split(u'\n')) {
        if (!linha.contains(QStringLiteral("REFRIGERANTE LATA"))) continue;
        const QRegularExpressionMatch quantidade = QRegularExpression(QStringLiteral("(\\d+)\\s*X")).match(linha);
        noTicket += quantidade.hasMatch() ? quantidade.captured(1).toInt() : 1;
    }
    EXPECT_EQ(noTicket, sobAFolha) << bar.toStdString();
    ASSERT_TRUE(test::waitUntil([&] {
        for (int i = 0; i < backOffice.printerJobs(QStringLiteral("Cozinha")).size(); ++i) {
            if (backOffice.printedJob(QStringLiteral("Cozinha"), i).contains(QStringLiteral("HAMBURGUER DA CASA"))) return true;
        }
        return false;
    }, 30'000)) << "a cozinha não recebeu o hambúrguer";

    // The table again: every control of its screen, "Salvar" included, then the sent dish's dialog.
    ASSERT_NO_FATAL_FAILURE(tabAteNome(app, "mesaTile_12"));
    tecla(app, Qt::Key_Return);
    ASSERT_TRUE(app.onRoute("VendaMesa")) << app.currentRoute().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->mesaReady(); }, 20'000)) << "a mesa não reabriu";
    ASSERT_TRUE(app.settle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->venda() && tela(app)->venda()->id() == mesaId; }, 15'000));
    app.advanceClock(std::chrono::seconds(3));
    ASSERT_NO_FATAL_FAILURE(escaneiaEmCadaParada(app, [&] {
        return app.textOf("produtosSearchInput") + u'|' + tela(app)->grupoSelecionadoId() + u'|' + tela(app)->clienteLabel();
    }));
    foto(app, "leitura-na-mesa");
    ASSERT_NO_FATAL_FAILURE(tabAte(app, [&] { return linhaCom(app, QStringLiteral("Hambúrguer da casa")); }, "a linha do hambúrguer"));
    tecla(app, Qt::Key_Return);
    ASSERT_NE(app.waitFor("modificaProdutoCard"), nullptr);
    ASSERT_NO_FATAL_FAILURE(escaneiaEmCadaParada(app, [] { return QString(); }));
    foto(app, "leitura-sob-o-dialogo-da-linha");
    tecla(app, Qt::Key_Escape);
    ASSERT_TRUE(app.waitUntilGone("modificaProdutoCard"));
}

} // namespace
} // namespace pdv::teclado_e2e
