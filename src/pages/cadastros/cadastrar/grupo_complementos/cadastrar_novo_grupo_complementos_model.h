#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/form_field_controller.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/menu_structs.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class Router;

/// The name's rule, checked on save: none when it passes.
[[nodiscard]] std::optional<QString> validateNomeGrupoComplementos(const QString &nome);
/// A quantity field's digits as the integer sent; none when empty or too long to read.
[[nodiscard]] std::optional<int> quantidadeGrupoComplementos(const QString &texto);

/// State and actions of CadastrarNovoGrupoComplementosWidget.qml: creates a complement group on the back
/// office, or edits the one given, and goes back to the list. Nothing is written locally: the list sees
/// the group once the sync brings it.
class CadastrarNovoGrupoComplementosModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString complementosHint READ complementosHint CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *nomeTextFieldTextController READ nomeController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *qtdMinTextFieldTextController READ qtdMinController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *qtdMaxTextFieldTextController READ qtdMaxController CONSTANT)
    Q_PROPERTY(pdv::FormListFieldController *selecaoController READ selecaoController CONSTANT)
    Q_PROPERTY(QString nomeCabecalho READ nomeCabecalho NOTIFY nomeCabecalhoChanged)
    Q_PROPERTY(QString selecaoTexto READ selecaoTexto NOTIFY selecaoChanged)
    Q_PROPERTY(QList<QString> complementoIds READ complementoIds NOTIFY complementosChanged)
    Q_PROPERTY(QList<QString> complementoNomes READ complementoNomes NOTIFY complementosChanged)
    Q_PROPERTY(bool status READ status WRITE setStatus NOTIFY flagsChanged)
    Q_PROPERTY(bool obrigatorio READ obrigatorio WRITE setObrigatorio NOTIFY flagsChanged)
    Q_PROPERTY(bool quantidade READ quantidade WRITE setQuantidade NOTIFY flagsChanged)
    Q_PROPERTY(QColor badgeIcone READ badgeIcone NOTIFY flagsChanged)
    Q_PROPERTY(QColor badgeDisco READ badgeDisco NOTIFY flagsChanged)
    Q_PROPERTY(QString nomeErro READ nomeErro NOTIFY nomeErroChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    CadastrarNovoGrupoComplementosModel(Router &router, ScreenServices services,
                                        CadastrarNovoGrupoComplementosParams params, QObject *parent = nullptr);
    ~CadastrarNovoGrupoComplementosModel() override;

    [[nodiscard]] bool isEditing() const { return m_params.isEditing.value_or(false); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString complementosHint() const;
    [[nodiscard]] TextFieldController *nomeController() const { return m_nome; }
    [[nodiscard]] TextFieldController *qtdMinController() const { return m_qtdMin; }
    [[nodiscard]] TextFieldController *qtdMaxController() const { return m_qtdMax; }
    /// The chooser's selection: the creating one, or the editing one (at first the group's complements).
    [[nodiscard]] FormListFieldController *selecaoController() const { return m_selecao; }
    /// The name as typed, cut to 20 characters and "…".
    [[nodiscard]] QString nomeCabecalho() const;
    /// How many complements are chosen; "0" before any choice.
    [[nodiscard]] QString selecaoTexto() const;
    [[nodiscard]] QStringList complementoIds() const;
    [[nodiscard]] QStringList complementoNomes() const;
    [[nodiscard]] bool status() const { return m_status; }
    void setStatus(bool status);
    [[nodiscard]] bool obrigatorio() const { return m_obrigatorio; }
    void setObrigatorio(bool obrigatorio);
    [[nodiscard]] bool quantidade() const { return m_quantidade; }
    /// Shows or hides the two quantity fields; unchecked while editing puts the stored quantities back.
    void setQuantidade(bool quantidade);
    /// The header's badge follows "Obrigatório".
    [[nodiscard]] QColor badgeIcone() const;
    [[nodiscard]] QColor badgeDisco() const;
    [[nodiscard]] QString nomeErro() const { return m_nomeErro; }
    [[nodiscard]] bool salvando() const { return m_salvando; }
    /// The ids the save sends: the selection as last changed on this visit; none before any change.
    [[nodiscard]] const std::optional<QStringList> &complementosIds() const { return m_complementosIds; }

    /// After the first frame: the active complements offered.
    Q_INVOKABLE void start();
    Q_INVOKABLE void salvar();
    Q_INVOKABLE void voltar();

    [[nodiscard]] QCoro::Task<> carregarComplementos();
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void nomeCabecalhoChanged();
    void selecaoChanged();
    void complementosChanged();
    void flagsChanged();
    void nomeErroChanged();
    void salvandoChanged();

private:
    void selecaoAlterada();
    void setNomeErro(const QString &erro);
    void setSalvando(bool salvando);
    [[nodiscard]] Router::QueryParameters listQuery() const;

    Router &m_router;
    ScreenServices m_services;
    CadastrarNovoGrupoComplementosParams m_params;
    std::vector<ComplementoEntityStruct> m_complementos;
    std::optional<QStringList> m_complementosIds;
    TextFieldController *m_nome;
    TextFieldController *m_qtdMin;
    TextFieldController *m_qtdMax;
    FormListFieldController *m_selecao;
    bool m_status = false;
    bool m_obrigatorio = false;
    bool m_quantidade = false;
    QString m_nomeErro;
    bool m_salvando = false;
    bool m_started = false;
};

} // namespace pdv
