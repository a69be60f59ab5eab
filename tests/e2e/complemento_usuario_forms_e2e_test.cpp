// The complement and user forms end to end: the seed synced from the loopback back office into a real app.db,
// each list and its form shown by the real router in a real window, a record created from "Novo" and then
// edited from its row, every write recorded by the back office (a PIN only masked), and each record brought
// back by the sync into the list opened with hasNewItem.
#include "e2e/cadastro_end_to_end.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_complementos_model.h"
#include "pages/cadastros/cadastrar/usuarios/cadastro_usuarios_model.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// From the seed: the manager, who may edit the menu and the users, and the waiter's profile.
const QString kGerenteFormsSeed = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
// This id is what the drop-down is asked to select, and the expected request bodies below repeat
// it as a literal, so all of them must change together.
const QString kPerfilGarcomSeed = QStringLiteral("d106098c-385d-58ff-a3bc-4a8fe668955a");

// The three tests share this start: the base fixture brings up the back office and the window, the
// seed is brought in, the two request groups are served to the screens, and the manager is read
// into the parameter that opens each list. Each test then begins at goNamed.
class CadastroFormsEndToEnd : public test::CadastroEndToEnd {
protected:
    void SetUp() override {
        test::CadastroEndToEnd::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so without
        // this check the lines below would go on over a fixture that is half built.
        if (IsSkipped() || HasFatalFailure()) return;
        ui.window->resize(1366, 1400);
        // A fatal assertion inside conectar would end conectar alone; the wrapper turns it into an
        // end of this SetUp too.
        ASSERT_NO_FATAL_FAILURE(conectar({{"complemento_produto", 1}}));
        // The lambdas hand out references to members of this fixture, so a form's request runs on
        // the very groups declared below and not on copies.
        servir([this](ScreenServices &s) {
            s.complementos = [this]() -> ComplementoProdutoGroup & { return complementos; };
            s.usuariosPdv = [this]() -> UsuarioPdvGroup & { return usuariosPdv; };
        });
        // The user is looked up only after conectar, and the optional is checked before it is
        // read. The tests type no PIN to reach the lists, unlike the waiter in the client form's
        // test.
        const std::optional<QString> gerente = usuarioDoSeed(kGerenteFormsSeed);
        ASSERT_TRUE(gerente.has_value());
        gerenteParam = *gerente;
    }

    // Both helpers read the names again at each call, which is why the tests can poll them while a
    // list is still loading.
    QStringList complementosShown() const { return nomesNaLista(&CadastroComplementosModel::complementos); }
    QStringList usuariosShown() const { return nomesNaLista(&CadastroUsuariosModel::usuarios); }

    QString gerenteParam;
    // Both groups are built over the chain held by the base fixture, which is constructed before
    // them and destroyed after them.
    ComplementoProdutoGroup complementos{chain};
    UsuarioPdvGroup usuariosPdv{chain};
};

TEST_F(CadastroFormsEndToEnd, aComplementCreatedAndEditedFromItsListComesBackThroughTheSync) {
    router->goNamed(QStringLiteral("CadastroComplementos"), {{QStringLiteral("usuarioPdv"), gerenteParam}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !complementosShown().isEmpty(); }, 15'000));

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastroNovoComplemento"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cadastrar Novo Complemento"));
    ui.typeInto("nomeField", QStringLiteral("Catupiry"));
    // One tap here gives ativo true in the body expected below, so a new complement starts
    // switched off. The user form sends ativo true with its switch untouched.
    ui.tapNamed("statusSwitch");
    ui.tapNamed("modificaValorSwitch");
    // The value field is waited for because it comes with the switch tapped just before; typing at
    // once could find no field.
    ASSERT_NE(ui.waitFor("valorField"), nullptr);
    ui.typeInto("valorField", QStringLiteral("4,5"));
    // The field has to keep the text as typed, with its decimal comma and no added zero. The same
    // value goes out as the number 4.5 and is shown as 4,50 when the edit opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("valorField") == QStringLiteral("4,5"); }, 15'000));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroComplementos"));
    settle();

    const QJsonObject post = unicaEscrita(QStringLiteral("POST /api/v1/cardapio/complementos-produto"));
    // The whole object is compared, so an extra key fails as much as an absent one: the
    // description was left empty and must not be sent. The order of the keys does not matter.
    EXPECT_EQ(post.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Catupiry","valor":4.5,"ativo":true,"tipoImpactoPreco":"aumenta"})"))
        << QJsonDocument(post).toJson().toStdString();
    EXPECT_EQ(post.value(QStringLiteral("status")).toInt(), 201);
    // The 201 shows that the back office took the record; this shows that it came back. It is an
    // ASSERT because the edit below opens the record from its row.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("complemento_produto"), QStringLiteral("nome = 'Catupiry'")) == 1;
    })) << "o complemento não voltou pelo sync";
    ASSERT_TRUE(mostra([this] { return complementosShown(); }, QStringLiteral("Catupiry")))
        << complementosShown().join(u',').toStdString();

    // Its edit: the stored value with its cents, a description added and the impact turned to a decrease.
    const QByteArray row = "complementoRow" + QByteArray::number(complementosShown().indexOf(QStringLiteral("Catupiry")));
    // Rows are named by their position in the list: with Catupiry fourth, the index is 3 and the
    // name is complementoRow3. The index is taken after the list has shown the name, since an
    // absent one would give -1.
    ui.tapNamed(row.constData());
    ASSERT_TRUE(naRota("CadastroNovoComplemento"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Complemento"));
    ASSERT_NE(ui.waitFor("valorField"), nullptr);
    EXPECT_EQ(ui.textOf("valorField"), QStringLiteral("4,50"));
    // One tap is enough, because the record was created as aumenta and the button turns it to
    // diminui, as the two bodies show.
    ui.tapNamed("impactoBotao");
    ui.typeInto("descricaoField", QStringLiteral("Cremoso"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroComplementos"));
    // The id closes the path looked up in the log, so it is checked first; an empty one would look
    // for a path that no edit uses.
    const QString id = idOf(QStringLiteral("complemento_produto"), QStringLiteral("Catupiry"));
    ASSERT_FALSE(id.isEmpty());
    const QJsonObject patch = unicaEscrita(QStringLiteral("PATCH /api/v1/cardapio/complementos-produto/") + id);
    EXPECT_EQ(patch.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Catupiry","descricao":"Cremoso","valor":4.5,"ativo":true,"tipoImpactoPreco":"diminui"})"))
        << QJsonDocument(patch).toJson().toStdString();
    EXPECT_EQ(patch.value(QStringLiteral("status")).toInt(), 200);
    // The three conditions must hold on one row. The name alone would already match the record as
    // it was created, before the edit came back.
    EXPECT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("complemento_produto"),
                           QStringLiteral("nome = 'Catupiry' AND tipo_impacto_preco = 'diminui' AND "
                                          "descricao = 'Cremoso'")) == 1;
    })) << "a edição não voltou pelo sync";
    settle();
}

TEST_F(CadastroFormsEndToEnd, aUserCreatedAndEditedFromItsListComesBackThroughTheSyncWithItsPinNeverLogged) {
    router->goNamed(QStringLiteral("CadastroUsuarios"), {{QStringLiteral("usuarioPdv"), gerenteParam}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return usuariosShown().size() >= 2; }, 15'000)) << usuariosShown().size();

    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoUsuario"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Cadastrar Novo Usuário"));
    // The name is typed in lower case and expected as Carla, and the phone typed as 11912345678 is
    // expected as (11) 9 1234-5678. This form sends the phone with its mask, where the client form
    // sends digits.
    ui.typeInto("nomeField", QStringLiteral("carla"));
    ui.typeInto("numeroField", QStringLiteral("11912345678"));
    // The options are profile ids and they arrive after the form is shown, so the choice waits
    // until the waiter's id is among them.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.find(QStringLiteral("perfilDropDown"))->property("options").toStringList().contains(kPerfilGarcomSeed);
    }, 15'000));
    // The function is called by its name in QML, and invokeMethod returns false when it finds none
    // that fits, so renaming it fails here and not later at the missing profile.
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.find(QStringLiteral("perfilDropDown")), "select",
                                          Q_ARG(QString, kPerfilGarcomSeed)));
    ui.typeInto("senhaField", QStringLiteral("2468"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroUsuarios"));
    settle();

    const QJsonObject post = unicaEscrita(QStringLiteral("POST /api/v1/pessoas/usuarios-pdv"));
    EXPECT_EQ(post.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Carla","ativo":true,"password":"***","perfilPdvId":"d106098c-385d-58ff-a3bc-4a8fe668955a",
                       "telefone":"(11) 9 1234-5678"})"))
        << QJsonDocument(post).toJson().toStdString();
    EXPECT_EQ(post.value(QStringLiteral("status")).toInt(), 201);
    ASSERT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("usuario_pdv"), QStringLiteral("nome = 'Carla'")) == 1;
    })) << "o usuário não voltou pelo sync";
    ASSERT_TRUE(mostra([this] { return usuariosShown(); }, QStringLiteral("Carla")))
        << usuariosShown().join(u',').toStdString();

    // Its edit: switched off with the PIN left empty, so the stored one stays.
    const QByteArray row = "usuarioRow" + QByteArray::number(usuariosShown().indexOf(QStringLiteral("Carla")));
    ui.tapNamed(row.constData());
    ASSERT_TRUE(naRota("CadastrarNovoUsuario"));
    settle();
    EXPECT_EQ(ui.textOf("formTitulo"), QStringLiteral("Editar Usuário"));
    EXPECT_EQ(ui.textOf("nomeCabecalho"), QStringLiteral("Carla"));
    // The user was created active, so a single tap switches it off; the name, profile and phone
    // are left as the form loaded them.
    ui.tapNamed("statusSwitch");
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroUsuarios"));
    const QString id = idOf(QStringLiteral("usuario_pdv"), QStringLiteral("Carla"));
    ASSERT_FALSE(id.isEmpty());
    const QJsonObject patch = unicaEscrita(QStringLiteral("PATCH /api/v1/pessoas/usuarios-pdv/") + id);
    // An exact match also proves that no password key is sent when the field is empty. The stored
    // PIN is read back below to show that it survived the edit.
    EXPECT_EQ(patch.value(QStringLiteral("body")).toObject(),
              json(R"({"nome":"Carla","ativo":false,"perfilPdvId":"d106098c-385d-58ff-a3bc-4a8fe668955a",
                       "telefone":"(11) 9 1234-5678"})"))
        << QJsonDocument(patch).toJson().toStdString();
    EXPECT_EQ(patch.value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(test::waitUntil([&] {
        return sync->count(QStringLiteral("usuario_pdv"), QStringLiteral("nome = 'Carla' AND ativo = 0")) == 1;
    })) << "a edição não voltou pelo sync";
    // The back office kept the PIN; its log never shows it.
    EXPECT_EQ(backOffice.row(QStringLiteral("usuario_pdv"), id).value(QStringLiteral("password")).toString(),
              QStringLiteral("2468"));
    // The search covers the whole log as plain text, so the PIN must be a run of digits that no
    // other typed value holds; the phone 11912345678 does not contain 2468.
    EXPECT_FALSE(QJsonDocument(backOffice.log()).toJson().contains("2468"));
    settle();
}

// A user without a profile, or with the PIN another active user has, is not sent: both would turn operators
// away at every PIN page. The message names nobody.
TEST_F(CadastroFormsEndToEnd, aUserWithoutAProfileOrWithAPinInUseIsNotSent) {
    router->goNamed(QStringLiteral("CadastroUsuarios"), {{QStringLiteral("usuarioPdv"), gerenteParam}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return usuariosShown().size() >= 2; }, 15'000)) << usuariosShown().size();
    ui.tapNamed("novoButton");
    ASSERT_TRUE(naRota("CadastrarNovoUsuario"));
    settle();
    ui.typeInto("nomeField", QStringLiteral("dora"));
    ui.typeInto("senhaField", QStringLiteral("1234"));   // the manager's
    ui.tapNamed("salvarButton");
    // One save must show both messages, so waiting for the first is enough before the second is
    // read.
    ASSERT_NE(ui.waitFor("perfilDropDownErro"), nullptr);
    EXPECT_EQ(ui.textOf("perfilDropDownErro"), QStringLiteral("Perfil do usuário é obrigatório"));
    EXPECT_EQ(ui.textOf("senhaFieldErro"), QStringLiteral("Esta senha já está em uso"));
    fotografa(QStringLiteral("usuario-sem-perfil-senha-em-uso"));

    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.find(QStringLiteral("perfilDropDown"))->property("options").toStringList().contains(kPerfilGarcomSeed);
    }, 15'000));
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.find(QStringLiteral("perfilDropDown")), "select",
                                          Q_ARG(QString, kPerfilGarcomSeed)));
    // The profile's message goes with the choice, before any save; the PIN's waits for the next one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("perfilDropDownErro")) == nullptr; }, 15'000));
    EXPECT_EQ(ui.textOf("senhaFieldErro"), QStringLiteral("Esta senha já está em uso"));
    fotografa(QStringLiteral("usuario-perfil-escolhido"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("perfilDropDownErro")) == nullptr; }, 15'000));
    EXPECT_EQ(ui.textOf("senhaFieldErro"), QStringLiteral("Esta senha já está em uso"));
    // Two saves have been refused by now, the first for both reasons and the second for the PIN
    // alone, and neither may have reached the back office.
    EXPECT_TRUE(escritas(QStringLiteral("/api/v1/pessoas/usuarios-pdv"), QStringLiteral("POST")).isEmpty());

    ui.typeInto("senhaField", QStringLiteral("1357"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(naRota("CadastroUsuarios"));
    // Save was tapped three times in this test, yet one POST is expected: the one made with a
    // chosen profile and a PIN that is free.
    const QJsonObject post = unicaEscrita(QStringLiteral("POST /api/v1/pessoas/usuarios-pdv"));
    EXPECT_EQ(post.value(QStringLiteral("status")).toInt(), 201);
    settle();
}

} // namespace
} // namespace pdv
