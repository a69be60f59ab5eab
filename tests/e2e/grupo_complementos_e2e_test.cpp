// The complement-group screens end to end: the seed synced from the loopback back office into a real app.db,
// the list and the form shown by the real router in a real window, the manager's password typed in the real
// modal, the new group posted to the back office and brought back by its sync into the list.
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "e2e/cadastro_end_to_end.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastro_grupo_complementos_model.h"

#include <QJsonDocument>
#include <QQmlExtensionPlugin>
#include <QTest>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

namespace pdv {
namespace {

// From the seed: the waiter may not edit the menu; the manager may.
const QString kGarcomSeed = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kSenhaGerente = QStringLiteral("1234");

class GrupoComplementosEndToEnd : public test::CadastroEndToEnd {
protected:
    // The names on the list's rows, as shown.
    QStringList shownNames() const { return nomesNaLista(&CadastroGrupoComplementosModel::grupos); }

    // The terminal's calls to this back office: the request maker over the platform client, the cleaner.
    GrupoDeComplementosGroup grupos{chain};
};

TEST_F(GrupoComplementosEndToEnd, aManagersPasswordThenNovoAndSalvarPostTheGroupAndItsSyncListsIt) {
    ASSERT_NO_FATAL_FAILURE(conectar({{"grupo_complementos", 1}}));
    const std::optional<QString> garcom = usuarioDoSeed(kGarcomSeed);
    ASSERT_TRUE(garcom.has_value());
    const qint64 gruposNoSeed = sync->count(QStringLiteral("grupo_complementos"));

    servir([this](ScreenServices &s) {
        s.gruposComplementos = [this]() -> GrupoDeComplementosGroup & { return grupos; };
    });

    // The waiter opens the list from the menu: the manager's password lets it open.
    router->goNamed(QStringLiteral("CadastroGrupoComplementos"), {{QStringLiteral("usuarioPdv"), *garcom}});
    settle();
    ui.typeInto("pinPassField", kSenhaGerente);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == gruposNoSeed; }, 15'000)) << shownNames().size();

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoGrupoComplementos", 5000));
    settle();
    ui.typeInto("nomeField", QStringLiteral("Molhos da casa"));
    ui.tapNamed("statusSwitch");
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroGrupoComplementos"));
    settle();
    // Back on the list, no password again: the manager travelled on as usuarioPdvAcesso.
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);

    const QList<QJsonObject> posts = backOffice.logOf(QStringLiteral("POST /api/v1/cardapio/grupos-complementos"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(QStringLiteral("body")).toObject(),
              json(R"({"ativo":true,"nome":"Molhos da casa","obrigatorio":false})"))
        << QJsonDocument(posts[0]).toJson().toStdString();

    // The sync brings the group into app.db; the list's own reload (or a pull) shows it.
    ASSERT_TRUE(test::waitUntil(
        [&] { return sync->count(QStringLiteral("grupo_complementos"), QStringLiteral("nome = 'Molhos da casa'")) == 1; }))
        << "o grupo não voltou pelo sync";
    EXPECT_TRUE(mostra([this] { return shownNames(); }, QStringLiteral("Molhos da casa")))
        << shownNames().join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace pdv
