#pragma once

#include "app_kit/form_field_controller.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/api_requests/api_manager.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class CadastroFormFrame;

// The field rules, checked when the save validates: none when the text passes.
[[nodiscard]] std::optional<QString> validateNomeUsuario(const QString &nome);
/// A new user needs a PIN; an edit may leave it empty to keep the stored one.
[[nodiscard]] std::optional<QString> validateSenhaUsuario(const QString &senha, bool isEditing);
/// Every user needs a profile: without one nothing may be checked of what the user can do.
[[nodiscard]] std::optional<QString> validatePerfilUsuario(const std::optional<QString> &perfilId);

/// State of CadastrarNovoUsuarioWidget.qml: a terminal user's name, telephone, profile, Status and PIN,
/// written to the back office only. The PIN typed here goes into the request and nowhere else; the stored
/// one is never read.
class CadastrarNovoUsuarioModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *nomeTextController READ nomeTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *numeroTextController READ numeroTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *senhaTextController READ senhaTextController CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *perfilValueController READ perfilValueController CONSTANT)
    Q_PROPERTY(QString numeroMask READ numeroMask CONSTANT)
    Q_PROPERTY(QString senhaMask READ senhaMask CONSTANT)
    Q_PROPERTY(bool statusValue READ statusValue WRITE setStatusValue NOTIFY statusValueChanged)
    Q_PROPERTY(bool senhaVisibility READ senhaVisibility WRITE setSenhaVisibility NOTIFY senhaVisibilityChanged)
    Q_PROPERTY(QString nomeCabecalho READ nomeCabecalho NOTIFY nomeChanged)
    Q_PROPERTY(QList<QString> perfilIds READ perfilIds NOTIFY perfisChanged)
    Q_PROPERTY(QList<QString> perfilRoles READ perfilRoles NOTIFY perfisChanged)
    Q_PROPERTY(QString nomeErro READ nomeErro NOTIFY errosChanged)
    Q_PROPERTY(QString senhaErro READ senhaErro NOTIFY errosChanged)
    Q_PROPERTY(QString perfilErro READ perfilErro NOTIFY errosChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    CadastrarNovoUsuarioModel(Router &router, ScreenServices services, CadastrarNovoUsuarioParams params,
                              QObject *parent = nullptr);
    ~CadastrarNovoUsuarioModel() override;

    [[nodiscard]] bool isEditing() const { return m_params.isEditing.value_or(false); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] TextFieldController *nomeTextController() const { return m_nome; }
    [[nodiscard]] TextFieldController *numeroTextController() const { return m_numero; }
    [[nodiscard]] TextFieldController *senhaTextController() const { return m_senha; }
    [[nodiscard]] FormFieldController *perfilValueController() const { return m_perfilHolder; }
    [[nodiscard]] static QString numeroMask() { return QStringLiteral("(##) # ####-####"); }
    [[nodiscard]] static QString senhaMask() { return QStringLiteral("####"); }
    [[nodiscard]] bool statusValue() const { return m_status; }
    void setStatusValue(bool value);
    [[nodiscard]] bool senhaVisibility() const { return m_senhaVisibility; }
    void setSenhaVisibility(bool value);
    /// The name as typed; "Novo usuário" while there is none.
    [[nodiscard]] QString nomeCabecalho() const;
    /// The drop-down's options (profile ids) and their labels (roles), in the order read.
    [[nodiscard]] const QStringList &perfilIds() const { return m_perfilIds; }
    [[nodiscard]] const QStringList &perfilRoles() const { return m_perfilRoles; }
    /// The chosen profile's id; none until one is chosen (an edit starts with the user's).
    [[nodiscard]] std::optional<QString> perfilEscolhido() const;
    [[nodiscard]] const QString &nomeErro() const { return m_nomeErro; }
    [[nodiscard]] const QString &senhaErro() const { return m_senhaErro; }
    [[nodiscard]] const QString &perfilErro() const { return m_perfilErro; }
    [[nodiscard]] bool salvando() const;
    /// The internet check of the last save; none before the first.
    [[nodiscard]] std::optional<bool> onlineAoSalvar() const;

    /// After the first frame: the profiles of the local tables, once per visit.
    Q_INVOKABLE void start();
    /// The rules on the name, the PIN and the profile; shows their messages under the fields. True when all
    /// pass. A PIN that another active user has, as the last save found it, fails.
    Q_INVOKABLE bool validar();
    /// The back arrow: the list, nothing saved.
    Q_INVOKABLE void voltar();
    /// "Salvar": ignored while a save runs.
    Q_INVOKABLE void salvar();

    [[nodiscard]] QCoro::Task<> carregarPerfis();
    /// The save: whether another active user has the PIN typed, internet check, the rules, then the create
    /// or the update; back to the list with hasNewItem on success, the red bar with the back office's message
    /// and every value kept otherwise.
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void statusValueChanged();
    void senhaVisibilityChanged();
    void nomeChanged();
    void perfisChanged();
    void errosChanged();
    void salvandoChanged();
    /// A refused save: the red bar at the bottom, with this text.
    void falhaAoSalvar(const QString &mensagem);

private:
    [[nodiscard]] QString usuarioId() const;
    [[nodiscard]] QCoro::Task<ApiCallResponse> enviar();
    /// Looks the typed PIN up among the other active users; never names who has it.
    [[nodiscard]] QCoro::Task<> conferirSenha();

    ScreenServices m_services;
    CadastrarNovoUsuarioParams m_params;
    CadastroFormFrame *m_form;
    TextFieldController *m_nome;
    TextFieldController *m_numero;
    TextFieldController *m_senha;
    FormFieldController *m_perfilHolder;
    QStringList m_perfilIds;
    QStringList m_perfilRoles;
    QString m_nomeErro;
    QString m_senhaErro;
    QString m_perfilErro;
    bool m_senhaEmUso = false;   // what the last save's look-up found for the PIN typed then
    bool m_status = true;
    bool m_senhaVisibility = false;
    bool m_started = false;
};

} // namespace pdv
