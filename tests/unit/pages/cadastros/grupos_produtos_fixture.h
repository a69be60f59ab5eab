#pragma once

// The product-group and product screens without a window: the complement-group screens' database, users
// and fakes, with product groups and products in the menu and the back office's colour and icon lookups
// wired as the app wires them (straight to the request maker).

#include "unit/pages/cadastros/grupo_complementos_fixture.h"

#include <QTest>

namespace pdv::test {

class GruposProdutosScreens : public GrupoComplementosScreens {
protected:
    GruposProdutosScreens() {
        // Stored out of ordem; one inactive, one with a name past 16 characters, one without an icon name,
        // one whose icon the map doesn't know.
        putGrupoProdutos(c(), {.id = QStringLiteral("gp-bebidas"), .nome = QStringLiteral("Bebidas"), .ordem = 3,
                               .corHex = QStringLiteral("#1E88E5"), .iconName = QStringLiteral("glassCocktail")});
        putGrupoProdutos(c(), {.id = QStringLiteral("gp-pizzas"),
                               .nome = QStringLiteral("Pizzas tradicionais da casa"),
                               .ordem = 1,
                               .corHex = QStringLiteral("#E53935"),
                               .iconName = QStringLiteral("pizza")});
        putGrupoProdutos(c(), {.id = QStringLiteral("gp-antigos"), .nome = QStringLiteral("Antigos 100%"),
                               .ordem = 2, .ativo = false, .corHex = QStringLiteral("#43A047"),
                               .iconName = QString()});
        putGrupoProdutos(c(), {.id = QStringLiteral("gp-doces"), .nome = QStringLiteral("Doces"), .ordem = 1234567,
                               .corHex = QStringLiteral("#FB8C00"), .iconName = QStringLiteral("nao-existe")});
        services.preferencias = [this]() -> PreferenciaisGroup & { return preferencias; };
        services.gruposProdutos = [this]() -> GrupoDeProdutosGroup & { return gruposProdutos; };
    }

    template <class Model>
    static QStringList nomesGrupos(const Model &model) {
        QStringList out;
        for (const GrupoProdutoEntityStruct &g : model.grupos()) out << g.nome();
        return out;
    }

    /// Turns the event loop until the condition holds (the back office answers on a socket).
    static bool esperar(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }

    PreferenciaisGroup preferencias{std::make_shared<const ApiCallChain>(manager.manager)};
    GrupoDeProdutosGroup gruposProdutos{chain};
};

} // namespace pdv::test
