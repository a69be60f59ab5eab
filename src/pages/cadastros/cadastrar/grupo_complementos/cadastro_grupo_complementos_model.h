#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "backend/schema/structs/menu_structs.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

namespace pdv {

class Router;

/// The layers badge of a complement group: dark blue (#003366) for an obligatory one, light blue
/// (#61BBE8) otherwise, on a disc of that colour seen through white (applyWhiteMask).
struct GrupoComplementosBadge {
    QColor icone;
    QColor disco;
};
[[nodiscard]] GrupoComplementosBadge grupoComplementosBadge(bool obrigatorio);

/// The complement groups shown, one row each: the badge's kind, the name as shown, the complements' count.
class GrupoComplementosListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by CadastroGrupoComplementosModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1, QuantidadeRole, ObrigatorioRole, CorIconeRole, CorDiscoRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<GrupoComplementosEntityStruct> grupos);
    [[nodiscard]] const std::vector<GrupoComplementosEntityStruct> &grupos() const { return m_grupos; }

private:
    std::vector<GrupoComplementosEntityStruct> m_grupos;
};

/// State and actions of CadastroGrupoComplementosWidget.qml: the complement groups of the local tables
/// behind the menu permission, with a search, a clear that shows only what is usable in a sale, a
/// pull-to-refresh, and the way to the form.
class CadastroGrupoComplementosModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::CadastroListFrame *frame READ frame CONSTANT)
    Q_PROPERTY(pdv::GrupoComplementosListModel *grupos READ gruposModel CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *searchBarTextController READ searchBarTextController CONSTANT)
    Q_PROPERTY(QString quantidadeTexto READ quantidadeTexto NOTIFY gruposChanged)
    Q_PROPERTY(bool vazia READ vazia NOTIFY gruposChanged)
public:
    static constexpr std::chrono::milliseconds searchDebounce{500};
    static const QString searchKey;   // "_model.searchBarTextController"

    CadastroGrupoComplementosModel(Router &router, ScreenServices services, CadastroListParams params,
                                   QObject *parent = nullptr);
    ~CadastroGrupoComplementosModel() override;

    [[nodiscard]] CadastroListFrame *frame() const { return m_frame; }
    [[nodiscard]] GrupoComplementosListModel *gruposModel() const { return m_grupos; }
    [[nodiscard]] TextFieldController *searchBarTextController() const { return m_search; }
    /// The number of groups shown, at most its first 6 characters.
    [[nodiscard]] QString quantidadeTexto() const;
    [[nodiscard]] bool vazia() const;
    [[nodiscard]] const std::vector<GrupoComplementosEntityStruct> &grupos() const { return m_grupos->grupos(); }

    /// After the first frame: the gate, then the visit's loads.
    Q_INVOKABLE void start();
    /// The operator typed in the search field: a quiet 500 ms searches.
    Q_INVOKABLE void pesquisar(const QString &texto);
    /// The × icon.
    Q_INVOKABLE void limpar();
    /// Pull to refresh.
    Q_INVOKABLE void atualizar();
    Q_INVOKABLE void novo();
    Q_INVOKABLE void abrirGrupo(int row);
    Q_INVOKABLE void voltar();

    /// One load: what the list action gives replaces the groups shown, unless a newer load started
    /// meanwhile. False when it failed (the sheet has shown why; the groups shown stay).
    [[nodiscard]] QCoro::Task<bool> load(QString search, std::optional<bool> ativo);
    [[nodiscard]] QCoro::Task<> limparAsync();
    [[nodiscard]] QCoro::Task<> novoAsync();
    [[nodiscard]] QCoro::Task<> abrirGrupoAsync(int row);

signals:
    void gruposChanged();

private:
    [[nodiscard]] QCoro::Task<> reload(QString search, std::optional<bool> ativo);

    ScreenServices m_services;
    GrupoComplementosListModel *m_grupos;
    TextFieldController *m_search;
    CadastroListFrame *m_frame;
    KeyedDebouncer m_debouncer;
};

} // namespace pdv
