#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/terminal_config_structs.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class Router;

/// State and actions of CadastrosWidget.qml: one tile per registry with how many records the local tables
/// hold, counted once per visit, and the way into each registry's list.
class CadastrosModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    /// One map per tile, in the menu's order: titulo, contagem (the text shown) and rota.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY countsChanged)
public:
    /// A registry's tile: its title, the route its tap opens, and its count in the counts.
    struct Tile {
        QString titulo;
        QString rota;
        int (ItemsCadastradosCountStruct::*count)() const;
    };
    static const std::vector<Tile> &tileTable();

    CadastrosModel(Router &router, ScreenServices services, UsuarioAcessoParams params, QObject *parent = nullptr);
    ~CadastrosModel() override;

    [[nodiscard]] QVariantList tiles() const;
    /// The count as a tile shows it: plain digits; "0" until the counts arrive, "-" when counting failed.
    [[nodiscard]] QString contagemTexto(int tile) const;
    [[nodiscard]] const std::optional<ItemsCadastradosCountStruct> &counts() const { return m_countsShown; }

    /// After the first frame: counts the registries once.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> contar();
    /// A tile's tap: its registry's list in place of the menu.
    Q_INVOKABLE void abrir(int tile);
    /// The back arrow: the home page.
    Q_INVOKABLE void voltar();
    /// The icon button above the tiles, which has no action of its own.
    Q_INVOKABLE void iconePressionado();

signals:
    void countsChanged();

private:
    Router &m_router;
    ScreenServices m_services;
    UsuarioAcessoParams m_params;
    std::optional<ItemsCadastradosCountStruct> m_counts;
    std::optional<ItemsCadastradosCountStruct> m_countsShown;
    bool m_started = false;
    bool m_falhou = false;
};

} // namespace pdv
