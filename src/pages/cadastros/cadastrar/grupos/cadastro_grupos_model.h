#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/menu_structs.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <vector>

namespace pdv {

class Router;

/// A product group's badge: its icon drawn in the group's colour on a disc of that colour seen through
/// white. A group without a colour is drawn in black.
struct GrupoProdutoBadge {
    QColor icone;
    QColor disco;
};
[[nodiscard]] GrupoProdutoBadge grupoProdutoBadge(const GrupoProdutoEntityStruct &grupo);

/// The product groups shown, one row each: badge, icon name, name and ordem as shown.
class GrupoProdutoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by CadastroGruposModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1, OrdemRole, IconNameRole, CorIconeRole, CorDiscoRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<GrupoProdutoEntityStruct> grupos);
    [[nodiscard]] const std::vector<GrupoProdutoEntityStruct> &grupos() const { return m_grupos; }

private:
    std::vector<GrupoProdutoEntityStruct> m_grupos;
};

/// State and actions of CadastroGruposWidget.qml: the product groups of the local tables behind the menu
/// permission, searched as the operator types, and the way to the group form. The form checks the
/// connection on its own save, so opening it never waits for one.
class CadastroGruposModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::CadastroListFrame *frame READ frame CONSTANT)
    Q_PROPERTY(pdv::GrupoProdutoListModel *grupos READ gruposModel CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController READ textController CONSTANT)
    Q_PROPERTY(QString quantidadeTexto READ quantidadeTexto NOTIFY gruposChanged)
public:
    static const QString searchKey;   // "_model.textController"

    CadastroGruposModel(Router &router, ScreenServices services, CadastroListParams params, QObject *parent = nullptr);
    ~CadastroGruposModel() override;

    [[nodiscard]] CadastroListFrame *frame() const { return m_frame; }
    [[nodiscard]] GrupoProdutoListModel *gruposModel() const { return m_grupos; }
    [[nodiscard]] TextFieldController *textController() const { return m_search; }
    /// The number of groups shown, at most its first 6 characters.
    [[nodiscard]] QString quantidadeTexto() const;
    [[nodiscard]] const std::vector<GrupoProdutoEntityStruct> &grupos() const { return m_grupos->grupos(); }

    /// After the first frame: the gate, then the visit's loads.
    Q_INVOKABLE void start();
    /// The operator typed in the search field: it searches at once.
    Q_INVOKABLE void pesquisar(const QString &texto);
    /// The × icon: every group again.
    Q_INVOKABLE void limpar();
    /// Pull to refresh: every group, whatever the field holds.
    Q_INVOKABLE void atualizar();
    Q_INVOKABLE void novo();
    Q_INVOKABLE void abrirGrupo(int row);
    Q_INVOKABLE void voltar();

    /// One load: what the list action gives replaces the groups shown, unless a newer load started
    /// meanwhile. False when it failed (the sheet has shown why; the groups shown stay).
    [[nodiscard]] QCoro::Task<bool> load(QString search);
    [[nodiscard]] QCoro::Task<> novoAsync();
    [[nodiscard]] QCoro::Task<> abrirGrupoAsync(int row);

signals:
    void gruposChanged();

private:
    [[nodiscard]] QCoro::Task<> reload(QString search);

    ScreenServices m_services;
    GrupoProdutoListModel *m_grupos;
    TextFieldController *m_search;
    CadastroListFrame *m_frame;
    KeyedDebouncer m_debouncer;
};

} // namespace pdv
