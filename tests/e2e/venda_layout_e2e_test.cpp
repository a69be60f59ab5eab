// The sale-screen layout over the menu synced from the loopback back office: a host screen model filled by
// the registry list actions shows the groups in order and colour and the first group's products, wide and
// narrow, and a tile's tap reaches the host's launch entry.
#include "core/pdv_application/actions/registry_list_actions.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/sync_terminal.h"
#include "support/wait_until.h"
#include "unit/pages/venda/venda_shared/components/venda_screen_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Each reader looks its item up again on every call, so the same checks can run before and after
// the window is resized.
class VendaLayoutEndToEnd : public test::ScreenEndToEnd {
protected:
    // A missing item reads as an empty string, so a comparison fails with a message instead of
    // dereferencing null.
    QString textOf(const QString &name) const {
        QQuickItem *item = ui.find(name);
        return item ? item->property("text").toString() : QString();
    }
    // The name and border colour of the group tile at the row, as drawn.
    std::pair<QString, QColor> grupoTile(int row) const {
        // The row is part of the objectName: row 0 is "grupoTile0". A missing tile gives an empty
        // name and an invalid colour, which equals no expected pair.
        QQuickItem *tile = ui.find(QStringLiteral("grupoTile%1").arg(row));
        if (!tile) return {};
        QString nome;
        QColor cor;
        for (QQuickItem *child : tile->findChildren<QQuickItem *>()) {
            if (child->objectName() == QLatin1String("grupoTileNome")) nome = child->property("text").toString();
            // `border` is a grouped property, itself an object, so its colour takes two reads:
            // first the border object, then its `color`.
            if (child->objectName() == QLatin1String("grupoTileBox"))
                cor = child->property("border").value<QObject *>()->property("color").value<QColor>();
        }
        return {nome, cor};
    }
};

TEST_F(VendaLayoutEndToEnd, theSyncedMenuShowsInBothArrangementsAndATileLaunches) {
    const test::BackOfficeSession session = backOffice.login();
    ASSERT_FALSE(session.token.isEmpty());
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    // The sync fills app.db in the background. The lists below are read once, so they must not be
    // read before these rows are there.
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("grupo_produtos")) >= 3 && sync.count(QStringLiteral("produto")) >= 10;
    })) << "o cardápio não chegou ao app.db";

    VirtualTime time;
    test::RecordingVendaScreen screen(time);
    const std::vector<GrupoProdutoEntityStruct> grupos =
        test::runTask(grupoProdutosListAction(sync.databases(), QString(), false, true));
    ASSERT_GE(grupos.size(), 3u);
    // The first group's id filters the products, so the tiles checked later depend on the order
    // the group list came back in.
    const std::vector<ProdutoEntityStruct> produtos =
        test::runTask(produtosListAction(sync.databases(), QString(), grupos.front().id(), true, std::nullopt));
    ASSERT_FALSE(produtos.empty());
    // The model is filled before the layout exists, so the layout is created over complete data.
    screen.setVenda(VendaEntityStruct());
    screen.setGrupos(grupos);
    screen.setGrupoSelecionado(grupos.front());
    screen.setProdutos(produtos);

    // `screen` is declared before `layout` and so is destroyed after it: the page model the layout
    // points to outlives it.
    std::unique_ptr<QObject> layout =
        ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nVendaScreenLayout { anchors.fill: parent }\n"),
                       {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                        {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&screen)}});
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(ui.waitFor("wideArrangement"), nullptr);

    const std::vector<std::pair<QString, QColor>> esperados = {{QStringLiteral("Bebidas"), QColor(0x1E, 0x88, 0xE5)},
                                                               {QStringLiteral("Pratos"), QColor(0xE5, 0x39, 0x35)},
                                                               {QStringLiteral("Sobremesas"), QColor(0x8E, 0x24, 0xAA)}};
    // Comparing by index checks order, name and colour at once: row 1 must be "Pratos" with
    // 0xE53935.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grupoTile(i), esperados[size_t(i)]) << i;
    EXPECT_TRUE(textOf(QStringLiteral("produtosHeader")).contains(QStringLiteral("BEBIDAS")));

    // A tile that isn't found is skipped, which shortens the list and makes the comparison with
    // the three names fail.
    const auto nomesDosTiles = [&] {
        QStringList out;
        for (int i = 0; i < 3; ++i) {
            QQuickItem *tile = ui.find(QStringLiteral("produtoTile%1").arg(i));
            if (!tile) continue;
            for (QQuickItem *child : tile->findChildren<QQuickItem *>())
                if (child->objectName() == QLatin1String("produtoTileNome")) out << child->property("text").toString();
        }
        return out;
    };
    const QStringList primeiros{produtos[0].nome, produtos[1].nome, produtos[2].nome};
    EXPECT_EQ(nomesDosTiles(), primeiros);
    // The comparison above uses the same list the model was given; this literal ties the first
    // product to the menu itself.
    EXPECT_EQ(primeiros.front(), QStringLiteral("Água mineral"));

    // The second tile is tapped here and the first one in the narrow layout, so a launch that sent
    // a fixed product would fail one of the two.
    ui.tap(ui.find(QStringLiteral("produtoTile1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.eventos.isEmpty(); }, 15'000));
    EXPECT_EQ(screen.eventos.front(), QStringLiteral("lancar:") + produtos[1].id);

    // Narrow: the open-group panel holds the same products, and its tiles launch too.
    ui.window->resize(800, 1000);
    screen.setGrupoAberto(true);
    ASSERT_NE(ui.waitFor("narrowArrangement"), nullptr);
    ASSERT_NE(ui.waitFor("painelAberto"), nullptr);
    QTest::qWait(400);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grupoTile(i), esperados[size_t(i)]) << i;
    EXPECT_EQ(nomesDosTiles(), primeiros);
    // Without this the wide tap's event would satisfy the wait at once, and `front()` would still
    // be produtos[1].
    screen.eventos.clear();
    ui.tap(ui.find(QStringLiteral("produtoTile0")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.eventos.isEmpty(); }, 15'000));
    EXPECT_EQ(screen.eventos.front(), QStringLiteral("lancar:") + produtos[0].id);
}

} // namespace
} // namespace pdv
