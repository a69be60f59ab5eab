// The registration menu and the client list end to end: the seed synced from the loopback back office into a
// real app.db, the menu's counts and the client list shown by the real router in a real window, the
// manager's password typed in the real modal for a waiter, and a client the back office adds while the list
// waits after a save brought down by sync in time for the second load.
#include "e2e/cadastro_end_to_end.h"
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"
#include "pages/geral/cadastros/cadastros_model.h"
#include "shared/async/virtual_time.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// From the seed: the waiter may not register clients; the manager may.
const QString kGarcomCadastros = QStringLiteral("7eb012c6-a528-5d0f-be8f-ecd0fcd5bf20");
const QString kGerenteCadastros = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kClienteDoSeed = QStringLiteral("f990f551-5978-50aa-b9bf-fe1f9838c758");

class CadastrosEndToEnd : public test::CadastroEndToEnd {
protected:
    QStringList clientesShown() const { return nomesNaLista(&CadastroClientesModel::clientes); }
    QString contagem(int tile) const {
        QQuickItem *item = ui.find(QStringLiteral("cadastroTile%1").arg(tile));
        QQuickItem *text = item ? item->findChild<QQuickItem *>(QStringLiteral("tileContagem")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

    // A list's wait on virtual time, for the check that must know what arrived before it ended.
    VirtualTime espera;
};

TEST_F(CadastrosEndToEnd, theMenuCountsTheSeedAndAWaiterNeedsTheManagersPinForTheClients) {
    ASSERT_NO_FATAL_FAILURE(conectar({{"produto", 30},
                                      {"grupo_produtos", 3},
                                      {"cliente", 1},
                                      {"grupo_complementos", 2},
                                      {"complemento_produto", 6}}));
    const std::optional<QString> garcom = usuarioDoSeed(kGarcomCadastros);
    ASSERT_TRUE(garcom.has_value());
    servir();

    router->goNamed(QStringLiteral("Cadastros"), {{QStringLiteral("usuarioPdv"), *garcom}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contagem(1) == QStringLiteral("30"); }, 15'000)) << contagem(1).toStdString();
    // Usuários, Produtos, Grupos de Produtos, Clientes, Grupo de Complementos, Complementos.
    EXPECT_EQ((QStringList{contagem(0), contagem(1), contagem(2), contagem(3), contagem(4), contagem(5)}),
              (QStringList{QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("1"),
                           QStringLiteral("2"), QStringLiteral("6")}));

    ui.tapNamed("cadastroTile3");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroClientes"));
    // The waiter lacks the permission: the pad asks, refuses the waiter's own PIN, and takes the manager's.
    ui.typeInto("pinPassField", QStringLiteral("5678"));
    // The refused digits stay in, shown as wrong, until the pad clears them for the next try.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QQuickItem *field = ui.find(QStringLiteral("pinPassField"));
            return field && field->property("text").toString().isEmpty();
        },
        15'000));
    EXPECT_TRUE(clientesShown().isEmpty());
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 15'000));
    EXPECT_EQ(clientesShown(), QStringList{QStringLiteral("Maria Souza")});
    ASSERT_NE(ui.waitFor("clienteRow0"), nullptr);

    // The manager who typed the PIN travels on.
    ui.tapNamed("voltarButton");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("Cadastros"));
    const auto *menu = qobject_cast<CadastrosModel *>(router->currentPageModel());
    ASSERT_NE(menu, nullptr);
    ui.tapNamed("cadastroTile3");
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("pinPassField")), nullptr);
}

TEST_F(CadastrosEndToEnd, aClientAddedDuringTheWaitAfterASaveShowsOnTheSecondLoad) {
    ASSERT_NO_FATAL_FAILURE(conectar({{"cliente", 1}}));
    const std::optional<QString> gerente = usuarioDoSeed(kGerenteCadastros);
    ASSERT_TRUE(gerente.has_value());

    // The list's wait runs on virtual time, so the client can be known to have arrived before it ends.
    servir({}, &espera);

    router->goNamed(QStringLiteral("CadastroClientes"),
                    {{QStringLiteral("hasNewItem"), QStringLiteral("true")}, {QStringLiteral("usuarioPdv"), *gerente}});
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 1; }, 15'000));

    QJsonObject novo = backOffice.row(QStringLiteral("cliente"), kClienteDoSeed);
    ASSERT_FALSE(novo.isEmpty());
    novo[QStringLiteral("id")] = QStringLiteral("e2e-cliente-novo");
    novo[QStringLiteral("nome")] = QStringLiteral("Cliente Recém-Salvo");
    novo[QStringLiteral("cpf")] = QJsonValue::Null;
    novo[QStringLiteral("data_criacao")] = QStringLiteral("2026-06-01T09:00:00.000-03:00");
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("cliente"), QStringLiteral("e2e-cliente-novo"), novo));
    ASSERT_TRUE(test::waitUntil([&] { return sync->count(QStringLiteral("cliente")) >= 2; }));
    espera.advance(999ms);
    test::drainEvents();
    EXPECT_EQ(clientesShown().size(), 1);
    espera.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientesShown().size() == 2; }, 15'000));
    EXPECT_EQ(clientesShown().front(), QStringLiteral("Cliente Recém-Salvo"));
}

} // namespace
} // namespace pdv
