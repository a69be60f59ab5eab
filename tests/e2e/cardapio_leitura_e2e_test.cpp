// The menu as a newcomer meets it, end to end over a real window: the seed synced from the loopback back
// office into a real app.db. A product saved from the form with its unit untouched is sold at the counter;
// a product the back office mends into an unreadable row leaves the rest of its group on the counter screen
// with a line saying one was left out; the search finds "Açaí" typed without accents or in capitals; a
// seeded EAN typed as a keyboard-wedge reader types it launches its product; each seeded group shows its own
// icon.
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/app_info_headers_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/payment_screen_end_to_end.h"
#include "pages/cadastros/cadastrar/produtos/cadastrar_produto_model.h"
#include "pages/venda/venda_balcao/venda_balcao_model.h"
#include "shared/http/app_info_headers.h"
#include "shared/http/network_http_client.h"
#include "ui/theme/mdi_font.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::cardapio_leitura_e2e_test {
namespace {

using namespace std::chrono_literals;

// From the seed: the EAN its "Açaí 300 ml" carries.
const QString kEanAcai = QStringLiteral("7891000000045");

QCoro::Task<AppInfo> appInfoDaLeitura() { co_return AppInfo{QStringLiteral("1.0.0"), QStringLiteral("1")}; }
QCoro::Task<DeviceInfo> deviceInfoDaLeitura() { co_return DeviceInfo{QStringLiteral("CAIXA-TESTE"), PlataformOptions::Windows}; }

class CardapioLeituraEndToEnd : public test::PaymentScreenEndToEnd {
protected:
    void SetUp() override {
        test::PaymentScreenEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The product form saves to the back office, through the null-dropping step the app's calls have.
        screens->checkInternet = [] { return true; };
        screens->authToken = [this] { return sessao.token; };
        screens->backOfficeUrl = backOffice.url(QStringLiteral("/api/v1"));
        screens->produtos = [this]() -> ProdutosGroup & { return produtosCalls; };
    }

    VendaBalcaoModel *tela() const { return qobject_cast<VendaBalcaoModel *>(router->currentPageModel()); }
    void passa(std::chrono::milliseconds ms) {
        agenda.advance(ms);
        test::drainEvents();
    }
    bool linhas(int n) const {
        return QTest::qWaitFor([&] { return tela() && tela()->lancados()->rowCount() == n; }, 10'000);
    }
    /// The counter screen for the seed's Ana, with its sale and the first group's products shown.
    void abreBalcao() {
        const UsuarioPdvEntity ana = usuario(test::kAna);
        router->goNamed(QStringLiteral("VendaBalcao"), {{QStringLiteral("usuarioPdv"), *usuarioParam(ana.toStruct())}},
                        {}, NavigationMode::Replace);
        settle();
        ASSERT_EQ(router->currentRouteName(), QStringLiteral("VendaBalcao"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tela() && tela()->hasVenda() && tela()->produtos()->rowCount() > 0; }, 10'000));
    }
    /// The group of that name opened on the counter screen.
    void abreGrupo(const QString &nome) {
        int row = -1;
        for (int i = 0; i < tela()->grupos()->rowCount(); ++i) {
            if (tela()->grupos()->at(i)->nome() == nome) row = i;
        }
        ASSERT_GE(row, 0) << nome.toStdString();
        QQuickItem *tile = ui.waitFor(QStringLiteral("grupoTile%1").arg(row).toLatin1().constData());
        ASSERT_NE(tile, nullptr);
        ui.tap(tile);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela()->grupoSelecionadoNome() == nome; }, 15'000));
    }
    /// The product's tile on the counter screen, once shown.
    QQuickItem *tile(const QString &nome) const {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = test::comTexto(stack, nome)) != nullptr; }, 5000);
        return found;
    }
    /// Waits until app.db holds what the back office synced down.
    bool sincronizado(const QString &sql, const sql::SqlParams &params = {}) const {
        return test::waitUntil([&] { return sync->connection()->selectFirst(sql, params).has_value(); }, 20'000);
    }

    ApiManager manager{std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), std::make_shared<QtScheduler>())};
    // The registry calls' chain as the app builds it, less the re-login: the seeded token never expires.
    AppInfoHeadersProvider cabecalhos{&appInfoDaLeitura, &deviceInfoDaLeitura};
    ApiCallChainPtr chain = std::make_shared<const ApiCallChain>(
        manager, ApiInterceptors{std::make_shared<AppInfoHeadersInterceptor>([this]() -> AppInfoHeadersProvider & { return cabecalhos; }),
                                 std::make_shared<RemoveNullishBodyFields>()});
    ProdutosGroup produtosCalls{chain};
};

TEST_F(CardapioLeituraEndToEnd, aProductSavedWithItsUnitUntouchedSyncsBackAndSellsAtTheCounter) {
    const UsuarioPdvEntity ana = usuario(test::kAna);
    router->goNamed(QStringLiteral("CadastrarProduto"), {{QStringLiteral("usuarioPdv"), *usuarioParam(ana.toStruct())}});
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarProduto"));
    auto *form = qobject_cast<CadastrarProdutoModel *>(router->currentPageModel());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->grupoNomes().size() >= 3; }, 15'000));
    const QString pratos = form->grupoIds().at(form->grupoNomes().indexOf(QStringLiteral("Pratos")));
    ui.window->resize(1366, 1600);   // "Salvar" in view without scrolling
    ui.typeInto("nomeField", QStringLiteral("Pastel de vento"));
    ui.typeInto("precoField", QStringLiteral("7"));
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.find(QStringLiteral("grupoDropDown")), "select", Q_ARG(QString, pratos)));
    // The unit field is left as it opened.
    EXPECT_EQ(form->unidadeController()->value(), QVariant(QStringLiteral("UN")));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("CadastroProdutos"); }, 10'000))
        << aviso().toStdString();
    QJsonObject criado;
    for (const QJsonValue &row : backOffice.rows(QStringLiteral("produto"))) {
        if (row.toObject().value(QStringLiteral("nome")).toString() == QStringLiteral("Pastel de vento")) {
            criado = row.toObject();
        }
    }
    ASSERT_FALSE(criado.isEmpty());
    EXPECT_EQ(criado.value(QStringLiteral("unidade_medida")).toString(), QStringLiteral("UN"));
    ASSERT_TRUE(sincronizado(QStringLiteral("SELECT 1 FROM produto WHERE nome = ?"), {QStringLiteral("Pastel de vento")}));

    ui.window->resize(1366, 768);
    ASSERT_NO_FATAL_FAILURE(abreBalcao());
    ASSERT_NO_FATAL_FAILURE(abreGrupo(QStringLiteral("Pratos")));
    QQuickItem *pastel = tile(QStringLiteral("Pastel de vento"));
    ASSERT_NE(pastel, nullptr);
    QTest::qWait(300);
    ui.tap(pastel);
    ASSERT_TRUE(linhas(1));
    EXPECT_EQ(tela()->lancados()->at(0)->produto().nome, QStringLiteral("Pastel de vento"));
    EXPECT_TRUE(tela()->omitidosTexto().isEmpty());
    passa(200ms);

    QQuickItem *pagar = test::dentro(stack, QStringLiteral("centerButton"));
    ASSERT_NE(pagar, nullptr);
    ui.tap(pagar);
    test::drainEvents();
    passa(100ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QStringLiteral("PagamentoInicio"); }, 10'000));
    settle();
    ASSERT_NE(ui.waitFor("pagamentoBody"), nullptr);
    ASSERT_NO_FATAL_FAILURE(pagaEmDinheiroEFinaliza({"tecla7", "tecla0", "tecla0"}));
    EXPECT_TRUE(sync->connection()
                    ->selectFirst(QStringLiteral("SELECT 1 FROM produto_lancado l JOIN produto p ON p.id = l.produto_id "
                                                 "WHERE p.nome = ?"),
                                  {QStringLiteral("Pastel de vento")})
                    .has_value());
}

TEST_F(CardapioLeituraEndToEnd, aRowMendedToNullAtTheBackOfficeLeavesTheRestOnScreenWithTheOmittedLine) {
    // The back office stores "Suco de limão" again without its unit, as an older service could.
    QJsonObject suco;
    for (const QJsonValue &row : backOffice.rows(QStringLiteral("produto"))) {
        if (row.toObject().value(QStringLiteral("nome")).toString() == QStringLiteral("Suco de limão")) {
            suco = row.toObject();
        }
    }
    ASSERT_FALSE(suco.isEmpty());
    const QString id = suco.value(QStringLiteral("id")).toString();
    suco.insert(QStringLiteral("unidade_medida"), QJsonValue::Null);
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto"), id, suco));
    ASSERT_TRUE(sincronizado(QStringLiteral("SELECT 1 FROM produto WHERE id = ? AND unidade_medida IS NULL"), {id}));

    ASSERT_NO_FATAL_FAILURE(abreBalcao());
    // The drinks group, every product but the mended one, and the line under them.
    EXPECT_EQ(tela()->grupoSelecionadoNome(), QStringLiteral("Bebidas"));
    EXPECT_EQ(tela()->produtos()->rowCount(), 9);
    ASSERT_NE(tile(QStringLiteral("Suco de laranja")), nullptr);
    EXPECT_EQ(test::comTexto(stack, QStringLiteral("Suco de limão")), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.textOf("omitidosTexto") == QStringLiteral("1 produto não pôde ser lido e foi omitido.");
    }, 15'000)) << ui.textOf("omitidosTexto").toStdString();
    EXPECT_TRUE(aviso().isEmpty()) << aviso().toStdString();

    // The other products still sell.
    QQuickItem *laranja = tile(QStringLiteral("Suco de laranja"));
    QTest::qWait(300);
    ui.tap(laranja);
    ASSERT_TRUE(linhas(1));
}

TEST_F(CardapioLeituraEndToEnd, theSearchFindsAcaiTypedWithoutAccentsOrInCapitals) {
    ASSERT_NO_FATAL_FAILURE(abreBalcao());
    tela()->onSearchProduct();
    ASSERT_NE(ui.waitFor("searchProductBox"), nullptr);
    for (const QString &typed : {QStringLiteral("acai"), QStringLiteral("AÇAÍ"), QStringLiteral("Acaí 300")}) {
        SCOPED_TRACE(typed.toStdString());
        ui.typeInto("pesquisarField", typed);
        passa(100ms);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return ui.textOf("produtoNome0") == QStringLiteral("Açaí 300 ml") && !ui.find(QStringLiteral("produtoRow1"));
        }, 15'000)) << ui.textOf("produtoNome0").toStdString();
    }
}

TEST_F(CardapioLeituraEndToEnd, aSeededEanTypedAsAReaderTypesItLaunchesItsProduct) {
    // The terminal's preferences as the seed synced them, not the fixture's defaults.
    TovraAppState::markNotLoaded();
    test::runTask(TovraAppState::init(std::make_shared<ConfiguracoesDbRepository>(sync->databases().appDb(), test::kSeedEmpresa),
                                std::make_shared<test::EmpresaDoSeedNaTela>(), test::windows));
    ASSERT_NO_FATAL_FAILURE(abreBalcao());
    // The demo terminal has its keyboard reader switched on.
    EXPECT_TRUE(tela()->leitorHabilitado());
    QTest::qWait(300);
    for (const QChar ch : kEanAcai) QTest::keyClick(ui.window, ch.toLatin1());
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_TRUE(linhas(1));
    EXPECT_EQ(tela()->lancados()->at(0)->produto().nome, QStringLiteral("Açaí 300 ml"));
}

TEST_F(CardapioLeituraEndToEnd, eachSeededGroupShowsItsOwnIcon) {
    ASSERT_NO_FATAL_FAILURE(abreBalcao());
    const struct {
        const char *grupo;
        const char *glyph;
    } esperados[] = {{"Bebidas", "glass-cocktail"}, {"Pratos", "silverware-fork-knife"}, {"Sobremesas", "ice-cream"}};
    ASSERT_EQ(tela()->grupos()->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(esperados[i].grupo);
        EXPECT_EQ(tela()->grupos()->at(i)->nome(), QString::fromUtf8(esperados[i].grupo));
        QQuickItem *icone =
            test::dentro(ui.waitFor(QStringLiteral("grupoTile%1").arg(i).toLatin1().constData()), QStringLiteral("grupoTileIcon"));
        ASSERT_NE(icone, nullptr);
        EXPECT_EQ(icone->property("text").toString(), MdiFont::glyph(QString::fromLatin1(esperados[i].glyph)));
    }
}


// Rows a broken or hostile back office could store, put through its control API into the counter's first
// group: a name of a million characters, prices of -5, R$ 10,000,000 and 1e300, and an `ativo` of 7. The
// four that no sale could charge as stored are left out and counted in the omitted line; the huge name sells,
// read cut to 500 characters, and its line is laid out in the list's width.
TEST_F(CardapioLeituraEndToEnd, hostileMenuRowsAreLeftOutAndCountedAndAHugeNameSellsCut) {
    QJsonObject suco;
    for (const QJsonValue &row : backOffice.rows(QStringLiteral("produto"))) {
        if (row.toObject().value(QStringLiteral("nome")).toString() == QStringLiteral("Suco de laranja")) {
            suco = row.toObject();
        }
    }
    ASSERT_FALSE(suco.isEmpty());
    const QString milhao(1'000'000, u'N');
    const struct {
        const char *id;
        QJsonObject mudancas;
    } hostis[] = {
        {"0c1f7d3e-0000-4000-8000-000000000001", {{QStringLiteral("nome"), milhao}, {QStringLiteral("ordem"), -1}}},
        {"0c1f7d3e-0000-4000-8000-000000000002", {{QStringLiteral("nome"), QStringLiteral("Preço -5")}, {QStringLiteral("valor"), -5}}},
        {"0c1f7d3e-0000-4000-8000-000000000003",
         {{QStringLiteral("nome"), QStringLiteral("Preço 10 milhões")}, {QStringLiteral("valor"), 10'000'000}}},
        {"0c1f7d3e-0000-4000-8000-000000000004", {{QStringLiteral("nome"), QStringLiteral("Preço 1e300")}, {QStringLiteral("valor"), 1e300}}},
        {"0c1f7d3e-0000-4000-8000-000000000005", {{QStringLiteral("nome"), QStringLiteral("Ativo 7")}, {QStringLiteral("ativo"), 7}}},
    };
    for (const auto &hostil : hostis) {
        QJsonObject row = suco;
        row.insert(QStringLiteral("id"), QString::fromLatin1(hostil.id));
        row.insert(QStringLiteral("codigo_ean"), QJsonValue::Null);
        for (auto it = hostil.mudancas.begin(); it != hostil.mudancas.end(); ++it) row.insert(it.key(), it.value());
        ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto"), QString::fromLatin1(hostil.id), row));
    }
    ASSERT_TRUE(sincronizado(QStringLiteral("SELECT 1 FROM produto WHERE id = ? AND ativo = 7"), {QString::fromLatin1(hostis[4].id)}));
    ASSERT_TRUE(sincronizado(QStringLiteral("SELECT 1 FROM produto WHERE id = ?"), {QString::fromLatin1(hostis[0].id)}));

    ASSERT_NO_FATAL_FAILURE(abreBalcao());
    EXPECT_EQ(tela()->grupoSelecionadoNome(), QStringLiteral("Bebidas"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.textOf("omitidosTexto") == QStringLiteral("4 produtos não puderam ser lidos e foram omitidos.");
    }, 15'000)) << ui.textOf("omitidosTexto").toStdString();
    for (const char *nome : {"Preço -5", "Preço 10 milhões", "Preço 1e300", "Ativo 7"}) {
        EXPECT_EQ(test::comTexto(stack, QString::fromUtf8(nome)), nullptr) << nome;
    }
    ASSERT_GT(tela()->produtos()->rowCount(), 0);
    EXPECT_EQ(tela()->produtos()->at(0)->nome, QString(500, u'N') + QChar(0x2026));

    QQuickItem *enorme = ui.waitFor("produtoTile0");
    ASSERT_NE(enorme, nullptr);
    QTest::qWait(300);
    ui.tap(enorme);
    ASSERT_TRUE(linhas(1));
    QQuickItem *nome = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (nome = ui.find(QStringLiteral("lancadoNome"))) != nullptr; }, 15'000));
    EXPECT_EQ(nome->property("text").toString().size(), 501);
    EXPECT_TRUE(nome->property("truncated").toBool());
    EXPECT_LE(nome->property("lineCount").toInt(), 2);
    EXPECT_TRUE(aviso().isEmpty()) << aviso().toStdString();
}

} // namespace
} // namespace pdv::cardapio_leitura_e2e_test
