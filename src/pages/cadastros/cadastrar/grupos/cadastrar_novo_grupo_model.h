#pragma once

#include "app_kit/app_router.h"
#include "app_kit/keyed_debouncer.h"
#include "backend/api_requests/api_manager.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/menu_structs.h"
#include "shared/helpers/json.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class CadastroFormFrame;

/// The name's rule, checked when the save validates: none when it passes. Not trimmed: two blanks pass.
[[nodiscard]] std::optional<QString> validateNomeGrupoProduto(const QString &nome);
/// The colours offered: each element of the body's array in its text form; nothing for any other body.
[[nodiscard]] QStringList coresOferecidas(const Json *body);
/// The icon names offered: the "name" of each object of the body's array, in order.
[[nodiscard]] QStringList iconesOferecidos(const Json *body);

/// The group's look in the form: the header badge and its icon, the preview tile and its icon.
struct GrupoProdutoVisual {
    QColor disco;
    QColor iconeCabecalho;
    QColor quadrado;
    QColor iconePreview;
    QString icone;
};
/// A chosen colour wins (black when it can't be read), then the edited group's (its own placeholder tones
/// when it has none), else the new group's look; the icon is the chosen one, else the edited group's,
/// "store" when that is empty.
[[nodiscard]] GrupoProdutoVisual grupoProdutoVisual(const QString &corEscolhida,
                                                     const std::optional<QString> &iconeEscolhido,
                                                     const std::optional<GrupoProdutoEntityStruct> &fromEditing);

/// State of CadastrarNovoGrupoWidget.qml: a product group's name, Status, colour and icon, previewed as the
/// operator edits, with the colours and icons the back office offers. The working record holds only what
/// the operator changed (name, Status), so an update sends only what this visit set.
class CadastrarNovoGrupoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController READ textController CONSTANT)
    Q_PROPERTY(QString nomeCabecalho READ nomeCabecalho NOTIFY nomeCabecalhoChanged)
    Q_PROPERTY(bool switchListTileValue READ switchListTileValue WRITE setSwitchListTileValue NOTIFY statusChanged)
    Q_PROPERTY(QList<QString> cores READ cores NOTIFY coresChanged)
    Q_PROPERTY(QList<QString> iconNames READ iconNames NOTIFY iconNamesChanged)
    Q_PROPERTY(QString corEscolhida READ corEscolhida WRITE setCorEscolhida NOTIFY visualChanged)
    Q_PROPERTY(QString iconeEscolhido READ iconeEscolhidoTexto WRITE setIconeEscolhido NOTIFY visualChanged)
    Q_PROPERTY(QColor corDisco READ corDisco NOTIFY visualChanged)
    Q_PROPERTY(QColor corIconeCabecalho READ corIconeCabecalho NOTIFY visualChanged)
    Q_PROPERTY(QColor corQuadrado READ corQuadrado NOTIFY visualChanged)
    Q_PROPERTY(QColor corIconePreview READ corIconePreview NOTIFY visualChanged)
    Q_PROPERTY(QString iconeMostrado READ iconeMostrado NOTIFY visualChanged)
    Q_PROPERTY(QString nomeErro READ nomeErro NOTIFY nomeErroChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    static const QString textKey;   // "_model.textController"

    CadastrarNovoGrupoModel(Router &router, ScreenServices services, CadastrarNovoGrupoParams params,
                            QObject *parent = nullptr);
    ~CadastrarNovoGrupoModel() override;

    [[nodiscard]] bool isEditing() const { return m_params.isEditing; }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] TextFieldController *textController() const { return m_nome; }
    [[nodiscard]] QString nomeCabecalho() const { return m_nome->text(); }
    [[nodiscard]] bool switchListTileValue() const { return m_status; }
    /// The Status switch: the working record's ativo follows it.
    void setSwitchListTileValue(bool value);
    [[nodiscard]] const QStringList &cores() const { return m_cores; }
    [[nodiscard]] const QStringList &iconNames() const { return m_iconNames; }
    /// A colour button's fill: #C34848 for a text that is no CSS colour.
    Q_INVOKABLE QColor corDoBotao(const QString &cor) const;
    [[nodiscard]] const QString &corEscolhida() const { return m_corEscolhida; }
    void setCorEscolhida(const QString &cor);
    [[nodiscard]] const std::optional<QString> &iconeEscolhido() const { return m_iconeEscolhido; }
    [[nodiscard]] QString iconeEscolhidoTexto() const { return m_iconeEscolhido.value_or(QString()); }
    void setIconeEscolhido(const QString &icone);
    [[nodiscard]] GrupoProdutoVisual visual() const;
    [[nodiscard]] QColor corDisco() const { return visual().disco; }
    [[nodiscard]] QColor corIconeCabecalho() const { return visual().iconeCabecalho; }
    [[nodiscard]] QColor corQuadrado() const { return visual().quadrado; }
    [[nodiscard]] QColor corIconePreview() const { return visual().iconePreview; }
    [[nodiscard]] QString iconeMostrado() const { return visual().icone; }
    [[nodiscard]] QString nomeErro() const { return m_nomeErro; }

    // What the save reads.
    /// fromEditing's id; the empty text when absent.
    [[nodiscard]] QString grupoId() const;
    [[nodiscard]] const std::optional<GrupoProdutoEntityStruct> &newGrupoProduto() const { return m_newGrupoProduto; }
    [[nodiscard]] const OptionalUsuario &usuarioPdv() const { return m_params.usuarioPdv; }
    [[nodiscard]] const OptionalUsuario &usuarioPdvAcesso() const { return m_params.usuarioPdvAcesso; }
    /// The internet check made after the first frame; none before it.
    [[nodiscard]] std::optional<bool> onlineAoAbrir() const { return m_onlineAoAbrir; }
    /// The internet check of the last save; none before the first.
    [[nodiscard]] std::optional<bool> onlineAoSalvar() const;
    [[nodiscard]] bool salvando() const;

    /// Creates the working record when there is none, then applies the update to it.
    void updateNewGrupoProdutoStruct(const std::function<void(GrupoProdutoEntityStruct &)> &update);

    /// After the first frame: the choices, once per visit.
    Q_INVOKABLE void start();
    /// The name's rule on the field's text; shows its message under the field. True when it passes.
    Q_INVOKABLE bool validar();
    /// The back arrow: the list, without hasNewItem.
    Q_INVOKABLE void voltar();
    /// "Salvar": ignored while a save runs.
    Q_INVOKABLE void salvar();

    [[nodiscard]] QCoro::Task<> carregarEscolhas();
    /// The save: online check, the name's rule, then the update (only what changed) or the create; back to
    /// the list with hasNewItem on success, an error sheet and every value kept otherwise.
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void nomeCabecalhoChanged();
    void statusChanged();
    void coresChanged();
    void iconNamesChanged();
    void visualChanged();
    void nomeErroChanged();
    void salvandoChanged();

private:
    [[nodiscard]] QCoro::Task<ApiCallResponse> enviar();
    [[nodiscard]] QCoro::Task<> aplicarNome();
    [[nodiscard]] QCoro::Task<> carregarCores();
    [[nodiscard]] QCoro::Task<> carregarIcones();

    ScreenServices m_services;
    CadastrarNovoGrupoParams m_params;
    CadastroFormFrame *m_form;
    std::optional<GrupoProdutoEntityStruct> m_newGrupoProduto;
    std::optional<QString> m_iconeEscolhido;
    QStringList m_iconNames;
    QStringList m_cores;
    QString m_corEscolhida;
    std::optional<bool> m_onlineAoAbrir;
    bool m_status = false;
    TextFieldController *m_nome;
    QString m_nomeErro;
    KeyedDebouncer m_debouncer;
    bool m_started = false;
};

} // namespace pdv
