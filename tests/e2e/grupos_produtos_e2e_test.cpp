// The product-group screens end to end: the seed synced from the loopback back office into a real app.db,
// the list and the form shown by the real router in a real window, the manager's password typed in the real
// modal, the colours and icons the back office offers fetched with the session's token and chosen, a group
// created and renamed and brought back by the sync; and the product-form prototypes, which send nothing.
#include "app_kit/custom_functions.h"
#include "e2e/cadastro_end_to_end.h"
#include "pages/cadastros/cadastrar/grupos/cadastrar_novo_grupo_model.h"
#include "pages/cadastros/cadastrar/grupos/cadastro_grupos_model.h"
#include "ui/theme/mdi_font.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// From the seed: the waiter may not edit the menu; the manager may.
const QString kGarcomDoSeed = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kSenhaDoGerente = QStringLiteral("1234");

class GruposProdutosEndToEnd : public test::CadastroEndToEnd {
protected:
    void SetUp() override {
        test::CadastroEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(conectar({{"grupo_produtos", 3}}));
        servir([this](ScreenServices &s) {
            s.gruposProdutos = [this]() -> GrupoDeProdutosGroup & { return grupos; };
            s.preferencias = [this]() -> PreferenciaisGroup & { return preferencias; };
        });
    }
    /// The waiter opens the list; the manager's password lets it show the seed's three groups.
    void abrirLista() {
        const std::optional<QString> garcom = usuarioDoSeed(kGarcomDoSeed);
        ASSERT_TRUE(garcom.has_value());
        router->goNamed(QStringLiteral("CadastroGrupos"), {{QStringLiteral("usuarioPdv"), *garcom}});
        settle();
        ui.typeInto("pinPassField", kSenhaDoGerente);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 3; }, 15'000)) << shownNames().size();
    }
    QStringList shownNames() const { return nomesNaLista(&CadastroGruposModel::grupos); }
    QColor colorOf(const char *name) const {
        QQuickItem *item = ui.find(QLatin1String(name));
        return item ? item->property("color").value<QColor>() : QColor();
    }

    // The lookups go straight to the request maker, as the app's group does: no interceptor.
    PreferenciaisGroup preferencias{std::make_shared<const ApiCallChain>(manager)};
    GrupoDeProdutosGroup grupos{chain};
};

TEST_F(GruposProdutosEndToEnd, theGroupsComeByOrdemAndTheFormOffersTheBackOfficesColoursAndIcons) {
    ASSERT_NO_FATAL_FAILURE(abrirLista());
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Bebidas"), QStringLiteral("Pratos"), QStringLiteral("Sobremesas")}));
    ASSERT_NE(ui.waitFor("grupoRow0"), nullptr);
    EXPECT_EQ(ui.textOf("cadastroQuantidade"), QStringLiteral("3"));

    ui.tapNamed("grupoRow1");
    ASSERT_TRUE(naRota("CadastrarNovoGrupo", 5000));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Grupo"));
    EXPECT_EQ(ui.textOf("formNomeCabecalho"), QStringLiteral("Pratos"));
    EXPECT_EQ(colorOf("cabecalhoIcone"), QColor(0xE5, 0x39, 0x35));

    // Nine colours, the last one unreadable; eight icons.
    ASSERT_NE(ui.waitFor("corBotao8"), nullptr);
    ASSERT_NE(ui.waitFor("iconeBotao7"), nullptr);
    EXPECT_EQ(colorOf("corBotao8"), QColor(0xC3, 0x48, 0x48));
    EXPECT_EQ(colorOf("corBotao3"), QColor(0x43, 0xA0, 0x47));
    for (const char *route : {"GET /api/v1/preferencias/cores-disponiveis", "GET /api/v1/preferencias/icones"}) {
        SCOPED_TRACE(route);
        const QList<QJsonObject> calls = backOffice.logOf(QString::fromLatin1(route));
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
                  QStringLiteral("Bearer ***"));
        EXPECT_EQ(calls[0].value(QStringLiteral("status")).toInt(), 200);
    }

    ui.tapNamed("corBotao3");
    ui.tapNamed("iconeBotao3");
    test::drainEvents();
    EXPECT_EQ(colorOf("cabecalhoIcone"), QColor(0x43, 0xA0, 0x47));
    EXPECT_EQ(colorOf("cabecalhoDisco"), applyWhiteMask(QColor(0x43, 0xA0, 0x47)));
    EXPECT_EQ(ui.textOf("previewIcone"), MdiFont::glyph(QStringLiteral("beer")));
    // The unreadable colour chosen shows the badge in black.
    ui.tapNamed("corBotao8");
    test::drainEvents();
    EXPECT_EQ(colorOf("previewIcone"), QColor(Qt::black));
}

TEST_F(GruposProdutosEndToEnd, aGroupCreatedWithColourAndIconThenRenamedComesBackActive) {
    ASSERT_NO_FATAL_FAILURE(abrirLista());

    // A new group, switched on, with the fourth colour and the fourth icon.
    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoGrupo", 5000));
    settle();
    ui.typeInto("nomeField", QStringLiteral("Petiscos"));
    ui.tapNamed("statusSwitch");
    ASSERT_NE(ui.waitFor("corBotao3"), nullptr);
    ASSERT_NE(ui.waitFor("iconeBotao3"), nullptr);
    ui.tapNamed("corBotao3");
    ui.tapNamed("iconeBotao3");
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroGrupos"));
    settle();
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);
    const QList<QJsonObject> posts = backOffice.logOf(QStringLiteral("POST /api/v1/cardapio/grupos-produtos"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Petiscos","ativo":true,"corHex":"#43A047","iconName":"beer","ativoLocal":true})"))
        << QJsonDocument(posts[0]).toJson().toStdString();
    EXPECT_EQ(posts[0].value(QStringLiteral("status")).toInt(), 201);

    // The sync brings the group into app.db, active, with its colour and icon.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("grupo_produtos"),
                           QStringLiteral("nome = 'Petiscos' AND ativo = 1 AND icon_name = 'beer'")) == 1;
    })) << "o grupo não voltou pelo sync";
    // The list opened with hasNewItem loads again a second later; a pull covers a sync slower than that.
    ASSERT_TRUE(mostra([this] { return shownNames(); }, QStringLiteral("Petiscos")))
        << shownNames().join(QLatin1Char(',')).toStdString();

    // Renaming it alone keeps it active.
    const QByteArray row = "grupoRow" + QByteArray::number(shownNames().indexOf(QStringLiteral("Petiscos")));
    ui.tapNamed(row.constData());
    ASSERT_TRUE(naRota("CadastrarNovoGrupo", 5000));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Grupo"));
    EXPECT_EQ(colorOf("previewIcone"), QColor(0x43, 0xA0, 0x47));
    ui.typeInto("nomeField", QStringLiteral("Petiscos da casa"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroGrupos"));
    settle();
    const QList<QJsonObject> patches =
        escritas(QStringLiteral("/api/v1/cardapio/grupos-produtos/"), QStringLiteral("PATCH"));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Petiscos da casa","ativo":true})"))
        << QJsonDocument(patches[0]).toJson().toStdString();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("grupo_produtos"), QStringLiteral("nome = 'Petiscos da casa' AND ativo = 1")) == 1;
    })) << "o novo nome não voltou pelo sync";
}

} // namespace
} // namespace pdv
