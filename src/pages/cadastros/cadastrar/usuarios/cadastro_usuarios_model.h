#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class Router;

/// The terminal users shown, one row each: the name (empty when absent) and whether the user is active.
class UsuarioPdvListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by CadastroUsuariosModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1, AtivoRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<UsuarioPdvEntityStruct> usuarios);
    [[nodiscard]] const std::vector<UsuarioPdvEntityStruct> &usuarios() const { return m_usuarios; }

private:
    std::vector<UsuarioPdvEntityStruct> m_usuarios;
};

/// State and actions of CadastroUsuariosWidget.qml: the terminal users of the local tables behind the user
/// permission, searched 200 ms after the operator stops typing, and the way to the user form. The search
/// stays in force through a refresh; an empty answer leaves the panel blank.
class CadastroUsuariosModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::CadastroListFrame *frame READ frame CONSTANT)
    Q_PROPERTY(pdv::UsuarioPdvListModel *usuarios READ usuariosModel CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *searchBarTextController READ searchBarTextController CONSTANT)
    Q_PROPERTY(QString quantidadeTexto READ quantidadeTexto NOTIFY usuariosChanged)
public:
    static const QString searchKey;   // "_model.searchBarTextController"

    CadastroUsuariosModel(Router &router, ScreenServices services, CadastroListParams params,
                          QObject *parent = nullptr);
    ~CadastroUsuariosModel() override;

    [[nodiscard]] CadastroListFrame *frame() const { return m_frame; }
    [[nodiscard]] UsuarioPdvListModel *usuariosModel() const { return m_usuarios; }
    [[nodiscard]] TextFieldController *searchBarTextController() const { return m_search; }
    [[nodiscard]] QString quantidadeTexto() const { return QString::number(m_usuarios->usuarios().size()); }
    [[nodiscard]] const std::vector<UsuarioPdvEntityStruct> &usuarios() const { return m_usuarios->usuarios(); }

    /// After the first frame: the gate, then the visit's loads.
    Q_INVOKABLE void start();
    /// The operator typed: one search 200 ms after the last change.
    Q_INVOKABLE void pesquisar(const QString &texto);
    /// The × icon: every user, at once.
    Q_INVOKABLE void limpar();
    /// Pull to refresh: the field's search again.
    Q_INVOKABLE void atualizar();
    Q_INVOKABLE void novo();
    Q_INVOKABLE void abrirUsuario(int row);
    Q_INVOKABLE void voltar();

    /// One load; only the latest load's answer (or failure) is shown. False when it failed.
    [[nodiscard]] QCoro::Task<bool> load(QString search);
    [[nodiscard]] QCoro::Task<> novoAsync();
    [[nodiscard]] QCoro::Task<> abrirUsuarioAsync(int row);

signals:
    void usuariosChanged();

private:
    [[nodiscard]] QCoro::Task<> reload(QString search);

    ScreenServices m_services;
    UsuarioPdvListModel *m_usuarios;
    TextFieldController *m_search;
    CadastroListFrame *m_frame;
    KeyedDebouncer m_debouncer;
};

} // namespace pdv
