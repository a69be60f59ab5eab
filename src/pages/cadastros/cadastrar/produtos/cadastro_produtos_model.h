#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_load_animation.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/menu_structs.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"

#include <QAbstractListModel>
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

/// A product's price as the list shows it: "#,##0.00" in pt_BR, cut to its first 7 characters without any
/// mark (1234.5 shows "1.234,5"); none shows as 0.
[[nodiscard]] QString produtoValorTexto(const std::optional<double> &valor);

/// The three texts of a product in the list or on the copy's choice card.
struct ProdutoTextos {
    QString nome;
    QString grupo;
    QString valor;
};
/// A row: name cut at 15, group at 20, each followed by "…" when longer.
[[nodiscard]] ProdutoTextos produtoTextosLinha(const ProdutoEntityStruct &produto);
/// The choice card: an empty name shows a row of X (cut like a name), an empty group "nulo"; the group is cut
/// at 18.
[[nodiscard]] ProdutoTextos produtoTextosCartao(const ProdutoEntityStruct &produto);

/// The products shown, one row each with its texts as the list shows them.
class ProdutoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by CadastroProdutosModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1, GrupoRole, ValorRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<ProdutoEntityStruct> produtos);
    [[nodiscard]] const std::vector<ProdutoEntityStruct> &produtos() const { return m_produtos; }

private:
    std::vector<ProdutoEntityStruct> m_produtos;
};

/// State and actions of CadastroProdutosWidget.qml: every product of the local tables behind the menu
/// permission, searched as the operator types, and the ways to the product form: a row to edit it, "Novo",
/// and the copy mode, where a chosen product starts a new one. "Novo" and "Copiar" follow the connection as
/// the visit's load found it; the form checks again before it saves.
class CadastroProdutosModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::CadastroListFrame *frame READ frame CONSTANT)
    Q_PROPERTY(pdv::ProdutoListModel *linhas READ linhas CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *pesquisaFieldTextController READ pesquisaController CONSTANT)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY produtosChanged)
    Q_PROPERTY(QString quantidadeTexto READ quantidadeTexto NOTIFY produtosChanged)
    Q_PROPERTY(bool copiando READ copiando WRITE setCopiando NOTIFY copiaChanged)
    Q_PROPERTY(bool temEscolha READ temEscolha NOTIFY copiaChanged)
    Q_PROPERTY(QString escolhaNome READ escolhaNome NOTIFY copiaChanged)
    Q_PROPERTY(QString escolhaGrupo READ escolhaGrupo NOTIFY copiaChanged)
    Q_PROPERTY(QString escolhaValor READ escolhaValor NOTIFY copiaChanged)
    Q_PROPERTY(QString titulo READ titulo NOTIFY copiaChanged)
    Q_PROPERTY(bool expandido READ expandido WRITE setExpandido NOTIFY expandidoChanged)
public:
    static const QString searchKey;   // "_model.pesquisaFieldTextController"

    CadastroProdutosModel(Router &router, ScreenServices services, CadastroProdutosParams params,
                          QObject *parent = nullptr);
    ~CadastroProdutosModel() override;

    [[nodiscard]] CadastroListFrame *frame() const { return m_frame; }
    [[nodiscard]] ProdutoListModel *linhas() const { return m_linhas; }
    [[nodiscard]] TextFieldController *pesquisaController() const { return m_pesquisa; }
    [[nodiscard]] const std::vector<ProdutoEntityStruct> &produtos() const { return m_linhas->produtos(); }
    [[nodiscard]] int quantidade() const { return int(produtos().size()); }
    /// The count in plain digits, at most its first 5.
    [[nodiscard]] QString quantidadeTexto() const;
    /// The internet check of the first load that read the products; none before it, or when the
    /// connectivity service couldn't answer.
    [[nodiscard]] std::optional<bool> online() const { return m_online; }
    [[nodiscard]] bool copiando() const { return m_copiando; }
    void setCopiando(bool copiando);
    [[nodiscard]] const std::optional<ProdutoEntityStruct> &produtoParaCopia() const { return m_produtoParaCopia; }
    void setProdutoParaCopia(std::optional<ProdutoEntityStruct> produto);
    /// The choice card shows while copying with a product chosen.
    [[nodiscard]] bool temEscolha() const { return m_copiando && m_produtoParaCopia.has_value(); }
    [[nodiscard]] QString escolhaNome() const;
    [[nodiscard]] QString escolhaGrupo() const;
    [[nodiscard]] QString escolhaValor() const;
    [[nodiscard]] QString titulo() const;
    /// The header's expandable panel; collapsed at first.
    [[nodiscard]] bool expandido() const { return m_expandido; }
    void setExpandido(bool expandido);

    Q_INVOKABLE QVariantMap animacao(const QString &name) const;

    /// After the first frame: the gate, then the visit's loads.
    Q_INVOKABLE void start();
    /// The operator typed in the search field: it searches at once.
    Q_INVOKABLE void pesquisar(const QString &texto);
    /// The × icon: the field emptied, every product again.
    Q_INVOKABLE void limpar();
    /// Pull to refresh: every product, whatever the field holds (the field keeps its text).
    Q_INVOKABLE void atualizar();
    /// The cart icon next to the count: only its line on the standard output.
    Q_INVOKABLE void carrinho();
    Q_INVOKABLE void novo();
    Q_INVOKABLE void copiar();
    /// A row: the product in the form to edit it, or, while copying, the product chosen.
    Q_INVOKABLE void abrirProduto(int row);
    Q_INVOKABLE void cancelarCopia();
    Q_INVOKABLE void continuar();
    Q_INVOKABLE void voltar();

    /// The visit's load: every product, then (once per visit) the connection.
    [[nodiscard]] QCoro::Task<bool> loadProdutos();
    /// One search: the answer replaces the products shown unless a newer search started meanwhile. False
    /// when it failed (the sheet has shown why; the products shown stay).
    [[nodiscard]] QCoro::Task<bool> load(QString search);
    [[nodiscard]] QCoro::Task<> novoAsync();
    [[nodiscard]] QCoro::Task<> copiarAsync();
    [[nodiscard]] QCoro::Task<> abrirProdutoAsync(int row);
    [[nodiscard]] QCoro::Task<> continuarAsync();

signals:
    void produtosChanged();
    void copiaChanged();
    void expandidoChanged();
    void onlineChanged();

private:
    [[nodiscard]] QCoro::Task<> reload(QString search);
    /// False when "Novo" or "Copiar" may not go on: the flag unknown (nothing) or clear (the sheet shown).
    [[nodiscard]] QCoro::Task<bool> onlinePelaCarga();

    ScreenServices m_services;
    ProdutoListModel *m_linhas;
    bool m_copiando = false;
    std::optional<ProdutoEntityStruct> m_produtoParaCopia;
    std::optional<bool> m_online;
    bool m_internetVerificada = false;
    bool m_expandido = false;
    TextFieldController *m_pesquisa;
    CadastroListFrame *m_frame;
    KeyedDebouncer m_debouncer;
};

} // namespace pdv
