// A counter screen left open while the back office changes the menu, in the app's own window: the price and
// name changed there reach the tile the screen already shows, a tap launches the line at the new price and
// the sale goes up with it; a product made inactive there leaves the grid.
#include "e2e/app_instance.h"
#include "pages/venda/venda_shared/components/venda_layout_rules.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "support/wait_until.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::cardapio_tela_aberta_e2e_test {
namespace {

using test::AppInstance;

const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");

VendaScreenModel *tela(AppInstance &app) { return qobject_cast<VendaScreenModel *>(app.router().currentPageModel()); }

// The named item inside `item`, hidden ones included.
QQuickItem *dentro(QQuickItem *item, const QString &name) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem *found = dentro(child, name)) return found;
    }
    return nullptr;
}

// What the tile at `index` of the grid shows: "name | price".
QString tileMostra(AppInstance &app, int index) {
    QQuickItem *tile = app.find(QStringLiteral("produtoTile%1").arg(index));
    QQuickItem *nome = dentro(tile, QStringLiteral("produtoTileNome"));
    QQuickItem *preco = dentro(tile, QStringLiteral("produtoTilePreco"));
    if (!nome || !preco) return {};
    return nome->property("text").toString() + QStringLiteral(" | ") + preco->property("text").toString();
}

QString picture(QQuickWindow *window, const QString &name) {
    const QString folder = qEnvironmentVariableIsEmpty("PDV_SCREENS_DIR") ? QDir::tempPath() : qEnvironmentVariable("PDV_SCREENS_DIR");
    const QString path = folder + QStringLiteral("/%1x%2-%3.png").arg(window->width()).arg(window->height()).arg(name);
    window->grabWindow().save(path);
    return path;
}

class CardapioTelaAbertaEndToEnd : public test::TerminalWithBackOffice<> {};

TEST_F(CardapioTelaAbertaEndToEnd, aPriceChangedAtTheBackOfficeReachesTheOpenTileAndIsLaunchedAndUploaded) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] {
        return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("meio_pagamento")) >= 4;
    }, 60'000)) << "o seed não chegou ao app.db";
    // A sale is finished through its jobs.
    app.runJobs();

    ASSERT_TRUE(app.openThroughPin(QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->hasVenda() && tela(app)->produtos()->rowCount() >= 2; },
                                20'000));
    ASSERT_NE(app.waitFor("produtoTile1"), nullptr);
    const ProdutoEntityStruct primeiro = *tela(app)->produtos()->at(0);
    const ProdutoEntityStruct segundo = *tela(app)->produtos()->at(1);
    ASSERT_FALSE(primeiro.permiteAlterarPreco) << "o primeiro produto pede o preço no balcão";
    const QString antes = tileMostra(app, 0);
    ASSERT_FALSE(antes.isEmpty());

    // The back office renames the first product and raises its price by R$ 1,00; it makes the second inactive.
    const double novoPreco = primeiro.valor + 1.0;
    const QString novoNome = primeiro.nome + QStringLiteral(" da casa");
    QJsonObject linha = backOffice.row(QStringLiteral("produto"), primeiro.id);
    ASSERT_FALSE(linha.isEmpty());
    linha[QStringLiteral("valor")] = novoPreco;
    linha[QStringLiteral("nome")] = novoNome;
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto"), primeiro.id, linha));
    QJsonObject inativo = backOffice.row(QStringLiteral("produto"), segundo.id);
    inativo[QStringLiteral("ativo")] = 0;
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto"), segundo.id, inativo));

    // Written into app.db by the sync, then on the tile the screen shows, with nothing chosen again.
    const auto gravado = [&] {
        const auto row = app.connection()->selectFirst(QStringLiteral("SELECT valor, nome FROM produto WHERE id = ?"), {primeiro.id});
        return row && std::abs(row->at(0).toReal() - novoPreco) < 1e-9 && row->at(1).toText() == novoNome;
    };
    ASSERT_TRUE(QTest::qWaitFor(gravado, 60'000)) << "a sincronização não trouxe o preço novo";
    QElapsedTimer desdeAGravacao;
    desdeAGravacao.start();
    const QString esperado = novoNome + QStringLiteral(" | ") + venda_layout::produtoTilePreco(novoPreco);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileMostra(app, 0) == esperado; }, 15'000))
        << "o tile mostra " << tileMostra(app, 0).toStdString() << " em vez de " << esperado.toStdString();
    std::printf("[preço no tile] %lld ms depois de gravado; antes \"%s\", agora \"%s\"\n",
                static_cast<long long>(desdeAGravacao.elapsed()), qPrintable(antes), qPrintable(tileMostra(app, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int i = 0; i < tela(app)->produtos()->rowCount(); ++i) {
            if (tela(app)->produtos()->at(i)->id == segundo.id) return false;
        }
        return true;
    }, 15'000)) << "o produto desativado ficou no grid";
    std::printf("[tela aberta] %s\n", qPrintable(picture(app.window, QStringLiteral("preco-novo-no-tile"))));

    // A tap launches it at the new price and with the new name.
    ASSERT_TRUE(app.tapNamed("produtoTile0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app)->venda() && tela(app)->venda()->produtosLancados().size() == 1; }, 15'000));
    const ProdutoLancadoEntityStruct lancado = tela(app)->venda()->produtosLancados().front();
    EXPECT_DOUBLE_EQ(lancado.valorUnitario(), novoPreco);
    EXPECT_EQ(lancado.produto().nome, novoNome);
    const QString vendaId = tela(app)->venda()->id();

    // Paid in cash and finished: the back office gets the line at the price it sells it at.
    ASSERT_TRUE(app.tapNamed("centerButton"));
    ASSERT_TRUE(app.onRoute("PagamentoInicio"));
    ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
    for (const char *key : {"tecla5", "tecla0", "tecla0", "tecla0"}) ASSERT_TRUE(app.tapNamed(key));
    ASSERT_NO_FATAL_FAILURE(test::pagaEmDinheiroEConfirma(app, kDinheiro, QStringLiteral("Imprimir")));
    QJsonObject enviado;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const QJsonValue &row : backOffice.rows(QStringLiteral("produto_lancado"))) {
            if (row.toObject().value(QStringLiteral("venda_id")).toString() == vendaId) enviado = row.toObject();
        }
        return !enviado.isEmpty();
    }, 60'000)) << "a venda não chegou ao back office";
    EXPECT_DOUBLE_EQ(enviado.value(QStringLiteral("valor_unitario")).toDouble(), novoPreco);
    EXPECT_EQ(enviado.value(QStringLiteral("produto_id")).toString(), primeiro.id);
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv::cardapio_tela_aberta_e2e_test
