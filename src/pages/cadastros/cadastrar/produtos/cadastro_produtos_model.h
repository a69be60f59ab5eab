#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_load_animation.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/menu_structs.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class Router;

/// The product list's page-load animations, by name.
[[nodiscard]] const PageLoadAnimations &cadastroProdutosAnimations();

/// State of the product list (its layout comes with CadastroProdutosWidget.qml): every product of the local
/// tables behind the menu permission, the connection as the load found it (the layout's "Novo" relies on
/// it), the copy mode and the search field's first text.
class CadastroProdutosModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::CadastroListFrame *frame READ frame CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *pesquisaFieldTextController READ pesquisaController CONSTANT)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY produtosChanged)
    Q_PROPERTY(bool copiando READ copiando WRITE setCopiando NOTIFY copiaChanged)
    Q_PROPERTY(bool expandido READ expandido WRITE setExpandido NOTIFY expandidoChanged)
public:
    CadastroProdutosModel(Router &router, ScreenServices services, CadastroProdutosParams params,
                          QObject *parent = nullptr);
    ~CadastroProdutosModel() override;

    [[nodiscard]] CadastroListFrame *frame() const { return m_frame; }
    [[nodiscard]] TextFieldController *pesquisaController() const { return m_pesquisa; }
    [[nodiscard]] const std::vector<ProdutoEntityStruct> &produtos() const { return m_produtos; }
    [[nodiscard]] int quantidade() const { return int(m_produtos.size()); }
    /// The internet check of the first load that read the products; none before it, or when the
    /// connectivity service couldn't answer.
    [[nodiscard]] std::optional<bool> online() const { return m_online; }
    [[nodiscard]] bool copiando() const { return m_copiando; }
    void setCopiando(bool copiando);
    [[nodiscard]] const std::optional<ProdutoEntityStruct> &produtoParaCopia() const { return m_produtoParaCopia; }
    void setProdutoParaCopia(std::optional<ProdutoEntityStruct> produto);
    /// The header's expandable panel; collapsed at first.
    [[nodiscard]] bool expandido() const { return m_expandido; }
    void setExpandido(bool expandido);

    Q_INVOKABLE QVariantMap animacao(const QString &name) const;

    /// After the first frame: the gate, then the visit's loads.
    Q_INVOKABLE void start();
    /// One load of every product; the connection is checked after the first one that succeeds. False when
    /// it failed (the sheet has shown why; the products shown stay).
    [[nodiscard]] QCoro::Task<bool> loadProdutos();

signals:
    void produtosChanged();
    void copiaChanged();
    void expandidoChanged();
    void onlineChanged();

private:
    ScreenServices m_services;
    std::vector<ProdutoEntityStruct> m_produtos;
    bool m_copiando = false;
    std::optional<ProdutoEntityStruct> m_produtoParaCopia;
    std::optional<bool> m_online;
    bool m_internetVerificada = false;
    bool m_expandido = false;
    TextFieldController *m_pesquisa;
    CadastroListFrame *m_frame;
};

} // namespace pdv
