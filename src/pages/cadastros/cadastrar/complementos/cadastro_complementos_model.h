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

#include <optional>
#include <vector>

namespace pdv {

class Router;

/// How a complement changes its product's price, as its row's badge shows it: the mark, drawn in its
/// colour on a disc of that colour seen through white.
struct ComplementoBadge {
    QString marca;
    QColor cor;
    QColor disco;
};
[[nodiscard]] ComplementoBadge complementoBadge(const QString &tipoImpactoPreco);
/// The value as a row shows it ("1.234,50", at most 8 characters); empty for a complement that doesn't
/// change the price.
[[nodiscard]] QString complementoValorTexto(const ComplementoEntityStruct &complemento);

/// The complements shown, one row each.
class ComplementoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by CadastroComplementosModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1, DescricaoRole, ValorRole, MarcaRole, CorRole, CorDiscoRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<ComplementoEntityStruct> complementos);
    [[nodiscard]] const std::vector<ComplementoEntityStruct> &complementos() const { return m_complementos; }

private:
    std::vector<ComplementoEntityStruct> m_complementos;
};

/// State and actions of CadastroComplementosWidget.qml: the complements of the local tables behind the menu
/// permission. The visit lists every complement; a search or a clear lists the active ones only, and a
/// refresh every one again. The connection is asked once, when the list has loaded: "Novo" keeps to that
/// answer for the whole visit.
class CadastroComplementosModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::CadastroListFrame *frame READ frame CONSTANT)
    Q_PROPERTY(pdv::ComplementoListModel *complementos READ complementosModel CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *searchBarTextController READ searchBarTextController CONSTANT)
    Q_PROPERTY(QString quantidadeTexto READ quantidadeTexto NOTIFY complementosChanged)
    Q_PROPERTY(bool vazia READ vazia NOTIFY complementosChanged)
public:
    static const QString searchKey;   // "_model.searchBarTextController"

    CadastroComplementosModel(Router &router, ScreenServices services, CadastroListParams params,
                              QObject *parent = nullptr);
    ~CadastroComplementosModel() override;

    [[nodiscard]] CadastroListFrame *frame() const { return m_frame; }
    [[nodiscard]] ComplementoListModel *complementosModel() const { return m_complementos; }
    [[nodiscard]] TextFieldController *searchBarTextController() const { return m_search; }
    /// The number shown, at most its first 6 characters.
    [[nodiscard]] QString quantidadeTexto() const;
    /// A load answered with no complement; before any answer (or after failures only) the list is not "empty".
    [[nodiscard]] bool vazia() const { return m_carregada && m_complementos->complementos().empty(); }
    [[nodiscard]] const std::vector<ComplementoEntityStruct> &complementos() const {
        return m_complementos->complementos();
    }
    /// The connection as the first load found it; none until then (or when that load failed).
    [[nodiscard]] std::optional<bool> online() const { return m_online; }

    /// After the first frame: the gate, then the visit's loads.
    Q_INVOKABLE void start();
    /// The operator typed: the active complements whose name holds the text, at once.
    Q_INVOKABLE void pesquisar(const QString &texto);
    /// The × icon: every active complement, at once.
    Q_INVOKABLE void limpar();
    /// Pull to refresh: every complement, active or not, whatever the field holds.
    Q_INVOKABLE void atualizar();
    Q_INVOKABLE void novo();
    Q_INVOKABLE void abrirComplemento(int row);
    Q_INVOKABLE void voltar();

    /// One load; only the latest load's answer (or failure) is shown. False when it failed.
    [[nodiscard]] QCoro::Task<bool> load(QString search, std::optional<bool> ativo);
    [[nodiscard]] QCoro::Task<> novoAsync();
    [[nodiscard]] QCoro::Task<> abrirComplementoAsync(int row);

signals:
    void complementosChanged();

private:
    [[nodiscard]] QCoro::Task<bool> loadVisit();
    [[nodiscard]] QCoro::Task<> reload(QString search, std::optional<bool> ativo);

    ScreenServices m_services;
    ComplementoListModel *m_complementos;
    TextFieldController *m_search;
    CadastroListFrame *m_frame;
    KeyedDebouncer m_debouncer;
    std::optional<bool> m_online;
    bool m_carregada = false;
};

} // namespace pdv
