// What a person sees on every screen: the terminal in its own window over the demo restaurant of the
// loopback back office, at 1366×768 and at 1920×1080. Every route of the route table is opened, and the
// dialogs, sheets and panels its screen opens, and each time the window is audited: text that can't be read
// against what lies behind it, a popup that runs past the window, an amount or quantity in a foreign number
// form, a raw id where a name belongs; and, walked with Tab once round, a control that no key reaches, a
// stop without a focus ring or with one that can't be told from what lies behind it, a key that lands
// under the open dialog. Run with PDV_SCREENS_DIR set, each stop is also saved as a picture
// there (scripts/screens.sh).
#include "app/route_table.h"
#include "app_kit/nav/ff_route.h"
#include "app_kit/theme/app_theme.h"
#include "backend/schema/util/param_serialization.h"
#include "e2e/app_instance.h"
#include "pages/caixa/visao_geral/visao_geral_model.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "pages/venda/extrato_venda/extrato_venda_model.h"
#include "support/terminal_process.h"
#include "support/wait_until.h"
#include "support/x_display.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/keyboard_audit.h"
#include "ui/pie_slices.h"
#include "ui/screen_audit.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <set>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::screen_audit_e2e {
namespace {

using test::AppInstance;
using test::AuditFinding;

const QString kAnaGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");

// Faults still open on their screens, as "stop | item" ("*" ends a prefix, for a list's rows). An entry goes
// as soon as its screen is fixed; one that no longer shows is printed, so the list only shrinks.
const std::set<QString> kStillToFix = {};

// Controls the keyboard does not reach yet, stops without a ring, as "stop | item", found by the Tab walk;
// the same rule as above: an entry goes as soon as its screen is fixed, and the list only shrinks.
const std::set<QString> kKeyboardStillToFix = {};

// Routes the walk does not reach yet; one that it reaches is printed, so the list only shrinks.
const std::set<QString> kNotReachedYet = {};

/// The visible item under `item` showing `text`.
QQuickItem *withText(QQuickItem *item, const QString &text) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (child->property("text").toString() == text || child->property("label").toString() == text) return child;
        if (QQuickItem *found = withText(child, text)) return found;
    }
    return nullptr;
}

QQuickItem *overlayOf(QQuickWindow *window) {
    QQuickItem *root = window->contentItem();
    while (root->parentItem()) root = root->parentItem();
    QList<QQuickItem *> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (item->inherits("QQuickOverlay")) return item;
        queue += item->childItems();
    }
    return nullptr;
}

class ScreenAuditEndToEnd : public test::TerminalWithBackOffice<::testing::TestWithParam<QSize>> {
protected:
    void SetUp() override {
        TerminalWithBackOffice::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_size = GetParam();
        m_sizeName = QStringLiteral("%1x%2").arg(m_size.width()).arg(m_size.height());
        m_pictures = qEnvironmentVariable("PDV_SCREENS_DIR");
        if (!m_pictures.isEmpty()) QDir().mkpath(m_pictures);
    }

    // ---- moving about ----

    bool at(const QString &route, int ms = 20'000) {
        const bool reached = QTest::qWaitFor([&] { return app->currentRoute() == route; }, ms);
        if (!reached) ADD_FAILURE() << "não chegou em " << route.toStdString() << " (está em "
                                    << app->currentRoute().toStdString() << ")";
        (void)app->settle();
        return reached;
    }
    /// Opens the route as the only page, with Ana as the user the screens ask for.
    bool open(const QString &route, Router::QueryParameters query = {}, NavigationExtra extra = {}) {
        query.insert(QStringLiteral("usuarioPdv"), m_ana);
        query.insert(QStringLiteral("usuarioPdvAcesso"), m_ana);
        query.insert(QStringLiteral("responsavel"), m_ana);
        app->router().goNamed(route, query, std::move(extra), NavigationMode::Go);
        return at(route);
    }
    [[nodiscard]] bool popupShown() const {
        QQuickItem *overlay = overlayOf(app->window);
        if (!overlay) return false;
        for (QQuickItem *child : overlay->childItems()) {
            if (child->isVisible() && child->inherits("QQuickPopupItem")) return true;
        }
        return false;
    }
    /// Closes what is open over the page as the operator would: its cancel button, a tap beside it, Esc.
    void closePopups() {
        for (int attempt = 0; attempt < 4 && popupShown(); ++attempt) {
            if (attempt == 0) {
                QQuickItem *overlay = overlayOf(app->window);
                for (const char *name : {"cancelButton", "cancelarButton", "contaCancelar", "fecharButton", "closeButton",
                                         "notifyClose", "senhaAjudaOk"}) {
                    if (QQuickItem *button = overlay ? findIn(overlay, QString::fromLatin1(name)) : nullptr) {
                        app->tap(button);
                        break;
                    }
                }
            }
            if (attempt == 1) QTest::mouseClick(app->window, Qt::LeftButton, {}, QPoint(3, 3));
            if (attempt >= 2) QTest::keyClick(app->window, Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return !popupShown(); }, 1500);
        }
        QTest::qWait(150);
    }
    /// Taps the named item and waits for what it opens (`shows`) to be shown.
    bool tapAndWait(const char *name, const char *shows) {
        if (!app->tapNamed(name)) {
            ADD_FAILURE() << name << " não apareceu em " << app->currentRoute().toStdString();
            return false;
        }
        if (!app->waitFor(shows)) {
            ADD_FAILURE() << shows << " não abriu com " << name;
            return false;
        }
        return true;
    }
    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (!item->isVisible()) return nullptr;
        if (item->objectName() == name) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, name)) return found;
        }
        return nullptr;
    }

    /// Launches the product found by `search`; true once its tile was tapped.
    bool launch(const QString &search, const QString &product) {
        if (!app->typeInto("produtosSearchInput", search)) return false;
        const bool found = QTest::qWaitFor([&] {
            QQuickItem *tile = app->find(QStringLiteral("produtoTile0"));
            return tile && withText(tile, product);
        }, 10'000);
        if (!found) {
            ADD_FAILURE() << product.toStdString() << " não apareceu na busca";
            return false;
        }
        return app->tapNamed("produtoTile0");
    }
    /// A bar's entry by its caption.
    bool tapBar(const char *bar, const QString &caption) {
        QQuickItem *item = withText(app->find(QString::fromLatin1(bar)), caption);
        if (!item) {
            ADD_FAILURE() << caption.toStdString() << " não está em " << bar;
            return false;
        }
        app->tap(item);
        return true;
    }
    /// The "Ações" menu of the bar and its entry `index`, which opens `shows`.
    bool menuEntry(int index, const char *shows) {
        if (!app->tapNamed("acoesButton")) return false;
        const QByteArray entry = "menuEntry" + QByteArray::number(index);
        if (!app->waitFor(entry.constData())) return false;
        // Found again: the menu's entries are made anew while it opens.
        QQuickItem *item = app->find(QString::fromLatin1(entry));
        if (!item) return false;
        QQuickItem *button = findIn(item, QStringLiteral("menuButton"));
        app->tap(button ? button : item);
        if (!app->waitFor(shows)) {
            ADD_FAILURE() << shows << " não abriu com o item " << index << " do menu";
            return false;
        }
        return true;
    }

    /// A sale screen with its lines, and what it opens: the complements, the manual price, the bill, the
    /// menu and the naming dialog.
    void saleScreen(const QString &stop) {
        audit(stop);
        if (launch(QStringLiteral("hamb"), QStringLiteral("Hambúrguer da casa")) && app->waitFor("complementsSheet")) {
            // Its doneness is mandatory: "Confirmar" first says so.
            if (app->tapNamed("confirmarButton") && app->waitFor("complementsAviso"))
                audit(stop + QStringLiteral(" › complementos › escolha obrigatória"));
            if (app->waitFor("complementoCard0")) app->tapNamed("complementoCard0");
            audit(stop + QStringLiteral(" › complementos"));
            app->tapNamed("confirmarButton");
            (void)app->waitUntilGone("complementsSheet");
        }
        if (launch(QStringLiteral("quilo"), QStringLiteral("Comida por quilo")) && app->waitFor("manualPriceDialog")) {
            audit(stop + QStringLiteral(" › preço"));
            app->typeInto("precoField", QStringLiteral("24,90"));
            app->tapNamed("aplicarButton");
            (void)app->waitUntilGone("manualPriceDialog");
        }
        if (QQuickItem *clear = app->find(QStringLiteral("produtosSearchClear"))) app->tap(clear);
        audit(stop + QStringLiteral(" com itens"));
        if (tapBar("navBarSales", QStringLiteral("Conta")) && app->waitFor("contaVenda")) {
            audit(stop + QStringLiteral(" › conta"));
            if (tapAndWait("contaImprimir", "selectPrinterFromList")) auditAndClose(stop + QStringLiteral(" › conta › impressoras"));
            closePopups();
        }
        if (app->tapNamed("acoesButton") && app->waitFor("menuEntry0")) {
            audit(stop + QStringLiteral(" › ações"));
            app->tapNamed("menuClose");
            (void)app->waitUntilGone("menuEntry0");
        }
        if (menuEntry(0, "identifyVenda")) auditAndClose(stop + QStringLiteral(" › nomear"));
    }

    /// The payment screen from the sale's round button: its menu's dialogs, the client search, a cash
    /// payment, the finishing options and the confirmation.
    void payment(const QString &stop) {
        if (!app->tapNamed("centerButton") || !at(QStringLiteral("PagamentoInicio"))) return;
        m_routes.insert(QStringLiteral("PagamentoInicio"));
        if (!app->waitFor("pagamentoBody")) return;
        audit(stop);
        if (menuEntry(0, "cpfCnpjModal")) auditAndClose(stop + QStringLiteral(" › CPF/CNPJ"));
        if (menuEntry(1, "taxasVenda")) auditAndClose(stop + QStringLiteral(" › taxas"));
        if (menuEntry(2, "descontoAcrescimoVenda")) auditAndClose(stop + QStringLiteral(" › desconto"));
        if (tapAndWait("clienteAction", "searchClientDialog")) auditAndClose(stop + QStringLiteral(" › cliente"));
        if (tapBar("navBarPayment", QStringLiteral("Conta")) && app->waitFor("contaVenda")) {
            auditAndClose(stop + QStringLiteral(" › conta"));
        }
        for (const char *key : {"tecla3", "tecla0", "tecla0", "tecla0", "tecla0"}) app->tapNamed(key);
        audit(stop + QStringLiteral(" › valor digitado"));
        const QByteArray dinheiro = (QStringLiteral("meio_") + kDinheiro).toLatin1();
        if (!app->tapNamed(dinheiro.constData()) || !app->waitFor("pagamentoTile0")) {
            ADD_FAILURE() << "o pagamento em dinheiro não entrou";
            return;
        }
        audit(stop + QStringLiteral(" › pago"));
        if (!tapAndWait("centerButton", "fiscalOptionsModal")) return;
        audit(stop + QStringLiteral(" › finalizar"));
        QQuickItem *semImprimir = withText(app->find(QStringLiteral("fiscalOptionsModal")), QStringLiteral("Não Imprimir"));
        if (!semImprimir) {
            ADD_FAILURE() << "sem \"Não Imprimir\"";
            return;
        }
        app->tap(semImprimir);
        // The confirmation shows for half a second, then takes the cashier back to the counter by itself.
        if (!QTest::qWaitFor([&] { return app->currentRoute() == QLatin1String("ConfirmacaoVendaPage"); }, 20'000)) {
            ADD_FAILURE() << "a venda finalizada não mostrou a confirmação";
            return;
        }
        if (!QTest::qWaitFor([&] { return app->currentRoute() == QLatin1String("VendaBalcao"); }, 20'000)) {
            ADD_FAILURE() << "a confirmação não voltou ao balcão";
            return;
        }
        (void)app->settle();
        // Read while it stands: opened without a kind of sale it stays. Read as it leaves, the walk met the
        // next page sliding over it on a loaded machine.
        if (open(QStringLiteral("ConfirmacaoVendaPage"))) {
            m_routes.insert(QStringLiteral("ConfirmacaoVendaPage"));
            audit(QStringLiteral("ConfirmacaoVendaPage"));
        }
    }

    // ---- what is seen ----

    /// The window as it is now, read and kept under `stop`; `transitionMs` lets a dialog's opening run first.
    void audit(const QString &stop, int transitionMs = 350) {
        (void)app->settle();
        QTest::qWait(transitionMs);
        test::drainEvents();
        m_stops << stop;
        const test::AuditOptions options{QColor::fromRgba(LightModeTheme::primaryBackground)};
        for (const AuditFinding &finding : test::auditWindow(app->window, options)) m_findings.push_back({stop, finding});
        if (!m_pictures.isEmpty()) {
            QString file = stop;
            file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
            app->window->grabWindow().save(m_pictures + QLatin1Char('/') + m_sizeName + QLatin1Char('-') + file +
                                           QStringLiteral(".png"));
        }
        // And as a person with only a keyboard finds it: Tab once round.
        for (const AuditFinding &finding : test::tabWalk(app->window)) m_findings.push_back({stop, finding});
    }
    /// The overview's pie as drawn: each section in the colour the page gives its payment means, not a
    /// blank disc under its percentages.
    void pie() {
        auto *model = qobject_cast<VisaoGeralModel *>(app->router().currentPageModel());
        QQuickItem *chart = app->find(QStringLiteral("visaoGeralPizza"));
        if (!model || !chart) {
            ADD_FAILURE() << m_sizeName.toStdString() << " Visão Geral sem a pizza do faturamento";
            return;
        }
        std::vector<test::ExpectedSlice> colours;
        for (const PaymentMethodsSumAndColors &entry : model->chartEntries()) {
            if (entry.meio.valorContabilizado > 0) colours.push_back({entry.meio.valorContabilizado, entry.color});
        }
        QStringList faults;
        const bool drawn = QTest::qWaitFor(
            [&] { return !colours.empty() && (faults = test::slicesNotDrawnAs(app->window, chart, colours)).isEmpty(); },
            5000);
        EXPECT_TRUE(drawn) << m_sizeName.toStdString() << " Visão Geral: " << faults.join(QStringLiteral("; ")).toStdString();
    }
    /// The statement of the same sale with its first line cancelled, as a line taken back after it went to
    /// the kitchen shows: tinted, with the box that says who cancelled it and why.
    void cancelledLine() {
        const auto *model = qobject_cast<ExtratoVendaModel *>(app->router().currentPageModel());
        if (!model || !model->venda() || model->venda()->produtosLancados().empty()) {
            ADD_FAILURE() << "o extrato não tem a venda com seus produtos";
            return;
        }
        VendaEntityStruct venda = *model->venda();
        std::vector<ProdutoLancadoEntityStruct> linhas = venda.produtosLancados();
        linhas.front().setRemovido(true);
        linhas.front().setMotivoRemocao(QStringLiteral("Cliente desistiu do pedido"));
        linhas.front().setDataRemocao(QDateTime::currentDateTimeUtc());
        linhas.front().setRemovidoPor(venda.ultimoResponsavel());
        venda.setProdutosLancados(std::move(linhas));
        Router::QueryParameters query;
        query.insert(QStringLiteral("venda"), serializeParam(venda).value_or(QString()));
        query.insert(QStringLiteral("tipoVenda"), serializeParam(TipoVenda::balcao).value_or(QString()));
        if (open(QStringLiteral("ExtratoVenda"), query) && app->waitFor("item0")) {
            audit(QStringLiteral("ExtratoVenda com produto cancelado"));
        }
    }
    void auditAndClose(const QString &stop) {
        audit(stop);
        closePopups();
    }

    /// The known fault that covers `key`: the same, or one ending in "*" that starts it.
    static std::optional<QString> knownFault(const QString &key) {
        for (const std::set<QString> *list : {&kStillToFix, &kKeyboardStillToFix}) {
            for (const QString &known : *list) {
                if (known == key || (known.endsWith(u'*') && key.startsWith(known.chopped(1)))) return known;
            }
        }
        return std::nullopt;
    }

    void report() {
        std::set<QString> seen;
        for (const auto &[stop, finding] : m_findings) {
            const QString key = stop + QStringLiteral(" | ") + finding.item;
            const std::optional<QString> known = knownFault(key);
            if (known) {
                seen.insert(*known);
                std::cout << "conhecido: " << m_sizeName.toStdString() << " " << stop.toStdString() << ": "
                          << test::describe(finding).toStdString() << "\n";
            }
            if (!known) {
                ADD_FAILURE() << m_sizeName.toStdString() << " " << stop.toStdString() << ": "
                              << test::describe(finding).toStdString();
            }
        }
        for (const std::set<QString> *list : {&kStillToFix, &kKeyboardStillToFix}) {
            for (const QString &known : *list) {
                if (seen.count(known) == 0) std::cout << "já não aparece: " << known.toStdString() << "\n";
            }
        }
        // Every route of the table was opened by the walk, but those it does not reach yet.
        for (const FFRoute &route : createRoutes()) {
            if (kNotReachedYet.count(route.name) > 0) {
                if (m_routes.count(route.name) > 0) std::cout << "já alcançada: " << route.name.toStdString() << "\n";
                continue;
            }
            EXPECT_TRUE(m_routes.count(route.name) > 0) << "rota sem passagem na auditoria: " << route.name.toStdString();
        }
    }

    std::unique_ptr<AppInstance> app;
    QSize m_size;
    QString m_sizeName;
    QString m_pictures;
    QString m_ana;
    QStringList m_stops;
    std::set<QString> m_routes;
    std::vector<std::pair<QString, AuditFinding>> m_findings;
};

TEST_P(ScreenAuditEndToEnd, everyRouteAndWhatItsScreenOpensCanBeReadAndStaysInTheWindow) {
    app = std::make_unique<AppInstance>(machine, backOffice);
    ASSERT_TRUE(app->shown());
    app->window->resize(m_size);
    test::drainEvents();
    app->shareTablesOverSocket();
    ASSERT_TRUE(app->accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_NE(app->waitFor("dialogTitle"), nullptr) << "sem as boas-vindas";
    audit(QStringLiteral("HomePage › boas-vindas"));
    ASSERT_TRUE(app->tapNamed("confirmButton"));
    ASSERT_TRUE(app->waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] {
        return app->count(QStringLiteral("produto")) >= 30 && app->count(QStringLiteral("usuario_pdv")) >= 2 &&
               app->count(QStringLiteral("impressora_terminal_map")) >= 2 && app->count(QStringLiteral("cliente")) >= 1;
    }, 60'000)) << "o seed não chegou ao app.db";
    DbUsuarioPdvReader usuarios(app->databases());
    const std::optional<UsuarioPdvEntity> ana = test::runTask(usuarios.findById(kAnaGerente));
    ASSERT_TRUE(ana.has_value());
    app->runJobs();
    m_ana = usuarioParam(ana->toStruct()).value_or(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->tablesSocketConnected(); }, 20'000)) << "sem o socket das mesas";
    const auto route = [this](const QString &name) { m_routes.insert(name); };

    // The home page and its drawer.
    ASSERT_TRUE(at(QStringLiteral("HomePage")));
    route(QStringLiteral("HomePage"));
    audit(QStringLiteral("HomePage"));
    if (tapAndWait("menuButton", "drawerContent")) auditAndClose(QStringLiteral("HomePage › menu"));

    // A table: the password page, the open tables and the new-table panel, the table's sale screen.
    ASSERT_TRUE(app->tapHomeTile(QStringLiteral("Mesa")));
    ASSERT_TRUE(at(QStringLiteral("PinPass")));
    route(QStringLiteral("PinPass"));
    audit(QStringLiteral("PinPass"));
    ASSERT_TRUE(app->typeInto("pinPassField", QStringLiteral("1234")));
    ASSERT_TRUE(at(QStringLiteral("AbrirMesas")));
    route(QStringLiteral("AbrirMesas"));
    audit(QStringLiteral("AbrirMesas"));
    if (tapAndWait("centerButton", "mesaTeclado")) {
        audit(QStringLiteral("AbrirMesas › nova mesa"));
        QTest::keyClick(app->window, Qt::Key_1);
        QTest::keyClick(app->window, Qt::Key_2);
        QTest::keyClick(app->window, Qt::Key_Return);
    }
    if (at(QStringLiteral("VendaMesa"))) {
        route(QStringLiteral("VendaMesa"));
        saleScreen(QStringLiteral("VendaMesa"));
        // "Salvar" sends the lines to the kitchen: the tables' print history below holds that print.
        if (tapBar("navBarSales", QStringLiteral("Salvar")) && at(QStringLiteral("AbrirMesas"))) {
            audit(QStringLiteral("AbrirMesas com a mesa"));
        }
    }

    // The counter: a sale paid in cash and finished.
    if (open(QStringLiteral("VendaBalcao"))) {
        route(QStringLiteral("VendaBalcao"));
        audit(QStringLiteral("VendaBalcao"));
        (void)QTest::qWaitFor([&] { return app->find(QStringLiteral("produtosSearchInput")) != nullptr; }, 10'000);
        if (launch(QStringLiteral("pudim"), QStringLiteral("Pudim de leite"))) payment(QStringLiteral("PagamentoInicio"));
    }

    // The history of the sale just finished, its statement and the print of its receipt.
    if (open(QStringLiteral("HistoricoVendas"))) {
        route(QStringLiteral("HistoricoVendas"));
        audit(QStringLiteral("HistoricoVendas"));
        if (tapAndWait("filtroButton", "vendasFilter")) auditAndClose(QStringLiteral("HistoricoVendas › período"));
        if (app->waitFor("vendaRow0")) {
            app->tapNamed("vendaRow0");
            if (at(QStringLiteral("ExtratoVenda"))) {
                route(QStringLiteral("ExtratoVenda"));
                audit(QStringLiteral("ExtratoVenda"));
                if (tapAndWait("imprimirRecibo", "selectPrinterFromList")) {
                    audit(QStringLiteral("ExtratoVenda › impressoras"));
                    if (app->tapNamed("impressoraRow0") && app->tapNamed("imprimirButton") && app->waitFor("notifyTitle")) {
                        audit(QStringLiteral("ExtratoVenda › aviso"));
                    }
                    closePopups();
                }
                cancelledLine();
            }
        } else {
            std::cout << "a venda finalizada não está no histórico: sem extrato nem detalhe de impressão\n";
        }
    }

    // The print history of tables, and the detail of the kitchen print of the table saved above.
    openHistoricoImpressoes(app->router(), TipoVenda::mesa, ana->toStruct());
    if (at(HistoricoImpressoesModel::routeName)) {
        route(HistoricoImpressoesModel::routeName);
        audit(QStringLiteral("HistoricoImpressoes"));
        if (app->waitFor("impressaoCard0")) {
            app->tapNamed("impressaoCard0");
            if (at(QStringLiteral("DetalheImpressao"))) {
                route(QStringLiteral("DetalheImpressao"));
                audit(QStringLiteral("DetalheImpressao"));
            }
        } else {
            ADD_FAILURE() << "a impressão da mesa salva não está no histórico";
        }
    }

    // The cash register: the recording dialogs, the closing and its printer picker.
    if (open(QStringLiteral("MeuCaixa"))) {
        route(QStringLiteral("MeuCaixa"));
        audit(QStringLiteral("MeuCaixa"));
        if (tapAndWait("insercaoButton", "insertRemoveMoney")) auditAndClose(QStringLiteral("MeuCaixa › inserção"));
        if (tapAndWait("sangriaButton", "insertRemoveMoney")) auditAndClose(QStringLiteral("MeuCaixa › sangria"));
    }
    if (open(QStringLiteral("EncerramentoPage"))) {
        route(QStringLiteral("EncerramentoPage"));
        audit(QStringLiteral("EncerramentoPage"));
    }
    for (const char *name : {"encerraCaixa", "resumoCaixa", "VisaoGeral"}) {
        if (open(QString::fromLatin1(name))) {
            route(QString::fromLatin1(name));
            if (qstrcmp(name, "VisaoGeral") == 0) (void)app->waitFor("visaoGeralPizza");
            audit(QString::fromLatin1(name));
        }
    }
    pie();
    if (open(QStringLiteral("HistoricoEncerramentos"))) {
        route(QStringLiteral("HistoricoEncerramentos"));
        audit(QStringLiteral("HistoricoEncerramentos"));
        if (app->waitFor("cardImprimir") && tapAndWait("cardImprimir", "encerramentosPicker")) {
            auditAndClose(QStringLiteral("HistoricoEncerramentos › impressoras"));
        }
    }

    // Settings.
    for (const char *name : {"Configurar", "Conexao"}) {
        if (open(QString::fromLatin1(name))) {
            route(QString::fromLatin1(name));
            audit(QString::fromLatin1(name));
        }
    }
    if (open(QStringLiteral("Preferencias"))) {
        route(QStringLiteral("Preferencias"));
        audit(QStringLiteral("Preferencias"));
    }
    if (open(QStringLiteral("Impressoras"))) {
        route(QStringLiteral("Impressoras"));
        audit(QStringLiteral("Impressoras"));
        if (app->waitFor("impressoraRow0")) {
            app->tapNamed("impressoraRow0");
            if (at(QStringLiteral("Impressoras-config"))) {
                route(QStringLiteral("Impressoras-config"));
                audit(QStringLiteral("Impressoras-config › edição"));
            }
        }
    }
    if (open(QStringLiteral("Impressoras-config"))) audit(QStringLiteral("Impressoras-config"));

    // The registries: the menu, each list, a record of each opened for editing and each form empty.
    if (open(QStringLiteral("Cadastros"))) {
        route(QStringLiteral("Cadastros"));
        audit(QStringLiteral("Cadastros"));
    }
    const struct {
        const char *list;
        const char *row;
        const char *form;
    } registries[] = {
        {"CadastroProdutos", "produtoRow0", "CadastrarProduto"},
        {"CadastroGrupos", "grupoRow0", "CadastrarNovoGrupo"},
        {"CadastroComplementos", "complementoRow0", "CadastroNovoComplemento"},
        {"CadastroGrupoComplementos", "grupoRow0", "CadastrarNovoGrupoComplementos"},
        {"CadastroClientes", "clienteRow0", "CadastrarNovoCliente"},
        {"CadastroUsuarios", "usuarioRow0", "CadastrarNovoUsuario"},
    };
    for (const auto &registry : registries) {
        const QString list = QString::fromLatin1(registry.list);
        const QString form = QString::fromLatin1(registry.form);
        if (open(list)) {
            route(list);
            audit(list);
            if (app->waitFor(registry.row)) {
                app->tapNamed(registry.row);
                if (at(form)) audit(form + QStringLiteral(" › edição"));
            } else {
                ADD_FAILURE() << list.toStdString() << " sem registros";
            }
        }
        if (open(form)) {
            route(form);
            audit(form);
        }
    }

    // The reserved screens, the payment pages reached only by link, and the way in.
    for (const char *name : {"Vendas-Impressoes", "Manutencao", "impressora_com_configuracoes", "TesteCadastrarProduto2",
                             "CadastrarProdutoSimples", "PagamentoDivide", "PaymentPage", "Onboarding"}) {
        if (open(QString::fromLatin1(name))) {
            route(QString::fromLatin1(name));
            // The way in lets its button grow in after a pause: read it once it has.
            if (qstrcmp(name, "Onboarding") == 0) QTest::qWait(1000);
            audit(QString::fromLatin1(name));
        }
    }
    if (open(QStringLiteral("Vendas"))) {
        route(QStringLiteral("Vendas"));
        audit(QStringLiteral("Vendas"));
    }
    if (open(QStringLiteral("_initialize"))) {
        route(QStringLiteral("_initialize"));
        (void)app->waitFor("tile_0");
        audit(QStringLiteral("/"));
    }

    report();
}

// The built terminal on a private X display of the audit's size, where no window manager runs to maximise
// anything: its window covers the whole screen it starts on.
TEST_P(ScreenAuditEndToEnd, theTerminalsWindowCoversTheScreenItStartsOnWithoutAWindowManager) {
    if (const QString reason = test::XDisplay::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    test::XDisplay display(m_size);
    ASSERT_TRUE(display.started()) << "o Xvfb não iniciou";
    ASSERT_EQ(display.screenSize(), m_size);
    const test::TerminalFolders folders(backOffice.environment());
    const test::ClosedInternetProxy internet;
    test::TerminalProcess terminal(folders, internet.url(), false, display.name());
    const std::optional<xcb_window_t> window = display.windowOf(terminal.pid(), test::terminalBootLimitMs);
    ASSERT_TRUE(window) << "a janela do terminal não apareceu:\n" << terminal.errors().toStdString();
    QRect janela;
    EXPECT_TRUE(test::waitUntil([&] { return (janela = display.geometryOf(*window)) == QRect(QPoint(0, 0), m_size); },
                                10'000))
        << "a janela ocupa " << janela.x() << "," << janela.y() << " " << janela.width() << "×" << janela.height()
        << " numa tela de " << m_size.width() << "×" << m_size.height();
    if (!m_pictures.isEmpty()) {
        // Once it has drawn its first page.
        test::waitUntil([] { return false; }, 3000);
        display.grabScreen().save(m_pictures + QLatin1Char('/') + m_sizeName + QStringLiteral("-janela-real.png"));
    }
    EXPECT_TRUE(terminal.stop());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenAuditEndToEnd, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return "at" + std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
} // namespace pdv::screen_audit_e2e
