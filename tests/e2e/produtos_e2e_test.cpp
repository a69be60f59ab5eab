// The product list and form end to end: the seed synced from the loopback back office into a real app.db,
// the registration menu, the product list and the product form shown by the real router in a real window,
// the manager's password typed in the real modal, a product created (its EAN typed as a scanner types it)
// and brought back by the sync, then edited with an EAN read by the camera scanner from a drawn frame.
#include "components/camera/camera_scanner.h"
#include "e2e/cadastro_end_to_end.h"
#include "pages/cadastros/cadastrar/produtos/cadastrar_produto_model.h"
#include "pages/cadastros/cadastrar/produtos/cadastro_produtos_model.h"
#include "unit/components/camera/camera_fixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// From the seed: the waiter may not edit the menu; the manager may.
const QString kGarcomProdutos = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kSenhaGerenteProdutos = QStringLiteral("1234");

class ProdutosEndToEnd : public test::CadastroEndToEnd {
protected:
    QStringList produtosShown() const { return nomesNaLista(&CadastroProdutosModel::produtos); }
    /// The EAN as its field shows it: the field is a labelled column, its text is in its input.
    QString eanShown() const {
        QQuickItem *field = ui.find(QStringLiteral("eanField"));
        QQuickItem *input = field ? field->property("input").value<QQuickItem *>() : nullptr;
        return input ? input->property("text").toString() : QString();
    }
    CadastrarProdutoModel *form() const { return qobject_cast<CadastrarProdutoModel *>(router->currentPageModel()); }
    /// The back office's writes to its products, in order.
    QList<QJsonObject> produtoWrites() const { return escritas(QStringLiteral("/api/v1/cardapio/produtos")); }

    // The writes go through the null-dropping step, as the app's product calls do.
    ProdutosGroup produtos{chain};
};

TEST_F(ProdutosEndToEnd, aProductCreatedFromTheMenuComesBackByTheSyncAndItsEditKeepsDelivery) {
    ASSERT_NO_FATAL_FAILURE(conectar({{"produto", 30}, {"grupo_produtos", 3}}));
    const std::optional<QString> garcom = usuarioDoSeed(kGarcomProdutos);
    ASSERT_TRUE(garcom.has_value());
    servir([this](ScreenServices &s) { s.produtos = [this]() -> ProdutosGroup & { return produtos; }; });
    // Tall enough for the whole form, "Salvar" included, without scrolling.
    ui.window->resize(1366, 1600);

    // The registration menu, its products tile, and the manager's password for the waiter.
    router->goNamed(QStringLiteral("Cadastros"), {{QStringLiteral("usuarioPdv"), *garcom}});
    settle();
    ui.tapNamed("cadastroTile1");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroProdutos"));
    ui.typeInto("pinPassField", kSenhaGerenteProdutos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return produtosShown().size() == 30; }, 15'000)) << produtosShown().size();
    ASSERT_NE(ui.waitFor("produtoRow0"), nullptr);
    EXPECT_EQ(ui.textOf("cadastroQuantidade"), QStringLiteral("30"));

    // "Novo": name, price typed as cents, a group, and an EAN as a scanner types it.
    ui.tapNamed("acoesHeader");
    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarProduto", 5000));
    settle();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cadastrar Novo Produto"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form()->grupoNomes().size() >= 3; }, 15'000));
    const QString grupoId = form()->grupoIds().at(form()->grupoNomes().indexOf(QStringLiteral("Pratos")));
    ui.typeInto("nomeField", QStringLiteral("Pastel de queijo"));
    ui.typeInto("precoField", QStringLiteral("8,5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("precoField") == QStringLiteral("8,5"); }, 15'000));
    ui.typeInto("eanField", QStringLiteral("7891000100110"));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.find(QStringLiteral("grupoDropDown")), "select", Q_ARG(QString, grupoId)));
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.find(QStringLiteral("unidadeDropDown")), "select",
                                          Q_ARG(QString, QStringLiteral("UN"))));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroProdutos"));
    settle();
    // The page user travelled on: no password is asked again.
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);
    QList<QJsonObject> writes = produtoWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(writes[0].value(QStringLiteral("status")).toInt(), 201);
    QJsonObject esperado = QJsonDocument::fromJson(R"({"nome":"Pastel de queijo","ativo":true,"codigoEan":"7891000100110",
        "valor":8.5,"unidadeMedida":"UN","favorito":false,"abreComplementos":false,"incideTaxa":false,
        "permiteAcrescimo":false,"permiteDesconto":false,"ativoDelivery":true,"ativoLocal":true})").object();
    esperado.insert(QStringLiteral("grupoId"), grupoId);
    EXPECT_EQ(writes[0].value(QStringLiteral("body")).toObject(), esperado)
        << QJsonDocument(writes[0]).toJson().toStdString();

    // The sync brings it into app.db, and the list opened after the save shows it.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("produto"),
                           QStringLiteral("nome = 'Pastel de queijo' AND codigo_ean = '7891000100110' AND valor = 8.5")) == 1;
    })) << "o produto não voltou pelo sync";
    ASSERT_TRUE(mostra([this] { return produtosShown(); }, QStringLiteral("Pastel de queijo"))) << produtosShown().join(u',').toStdString();

    // The edit: its row, favourite ticked, and a new EAN read by the camera from a drawn frame.
    const QByteArray row = "produtoRow" + QByteArray::number(produtosShown().indexOf(QStringLiteral("Pastel de queijo")));
    ui.tapNamed(row.constData());
    ASSERT_TRUE(naRota("CadastrarProduto", 5000));
    settle();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Produto"));
    EXPECT_EQ(ui.textOf("precoField"), QStringLiteral("8,50"));
    ui.tapNamed("favoritoCheck");
    test::PushedFrames camera;
    QPointer<CadastrarProdutoModel> editado(form());
    CameraScanner scanner(camera, scheduler, [&](const QString &code, const QString &) {
        if (editado) editado->eanLido(code);
    }, [](const QString &) {});
    scanner.start();
    camera.push(test::frameWith(test::drawBarcode(ZXing::BarcodeFormat::EAN13, QStringLiteral("7891234567895"), 300, 120)));
    ASSERT_TRUE(test::waitUntil([&] { return eanShown() == QStringLiteral("7891234567895"); }, 10'000))
        << eanShown().toStdString();
    EXPECT_EQ(form()->codigoEanController()->text(), QStringLiteral("7891234567895"));
    scanner.stop();
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroProdutos"));
    settle();
    writes = produtoWrites();
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[1].value(QStringLiteral("method")).toString(), QStringLiteral("PATCH"));
    EXPECT_TRUE(writes[1].value(QStringLiteral("path")).toString().startsWith(QLatin1String("/api/v1/cardapio/produtos/")));
    const QJsonObject patch = writes[1].value(QStringLiteral("body")).toObject();
    EXPECT_EQ(patch.value(QStringLiteral("codigoEan")).toString(), QStringLiteral("7891234567895"));
    EXPECT_TRUE(patch.value(QStringLiteral("favorito")).toBool());
    // An edit never touches delivery.
    EXPECT_FALSE(patch.contains(QStringLiteral("ativoDelivery"))) << QJsonDocument(patch).toJson().toStdString();
    EXPECT_EQ(writes[1].value(QStringLiteral("status")).toInt(), 200);
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("produto"),
                           QStringLiteral("nome = 'Pastel de queijo' AND codigo_ean = '7891234567895' AND favorito = 1")) == 1;
    })) << "a edição não voltou pelo sync";
}

} // namespace
} // namespace pdv
