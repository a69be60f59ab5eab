#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/api_requests/api_manager.h"
#include "backend/schema/structs/menu_structs.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class CadastroFormFrame;

/// The name's rule, checked when the save validates: none when it passes. Not trimmed: two blanks pass.
[[nodiscard]] std::optional<QString> validateNomeComplemento(const QString &nome);

/// The mark of a price impact, on the header's badge and on the impact button.
struct ImpactoVisual {
    QString sinal;   // "minus", "plus" or "equal"
    QColor cor;
    QColor fundo;    // the colour whitened
};
/// "diminui": a red minus; "aumenta": a green plus; anything else: a grey equals sign.
[[nodiscard]] ImpactoVisual impactoVisual(const QString &tipoImpactoPreco);

/// State of CadastroNovoComplementoWidget.qml: a complement's name, description, Status and, behind
/// "Modifica valor", how and by how much it changes the item's price, previewed as the operator edits and
/// written to the back office only.
class CadastroNovoComplementoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *nomeTextFieldTextController READ nomeTextFieldTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *valorTextFieldTextController READ valorTextFieldTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *descricaoTextFieldTextController READ descricaoTextFieldTextController CONSTANT)
    Q_PROPERTY(bool statusValue READ statusValue WRITE setStatusValue NOTIFY statusValueChanged)
    Q_PROPERTY(bool modificaValor READ modificaValor WRITE setModificaValor NOTIFY impactoChanged)
    Q_PROPERTY(QString tipoImpactoPreco READ tipoImpactoPreco NOTIFY impactoChanged)
    Q_PROPERTY(QString badgeSinal READ badgeSinal NOTIFY impactoChanged)
    Q_PROPERTY(QColor badgeCor READ badgeCor NOTIFY impactoChanged)
    Q_PROPERTY(QColor badgeFundo READ badgeFundo NOTIFY impactoChanged)
    Q_PROPERTY(bool botaoAumenta READ botaoAumenta NOTIFY impactoChanged)
    Q_PROPERTY(QString nomeCabecalho READ nomeCabecalho NOTIFY cabecalhoChanged)
    Q_PROPERTY(QString descricaoCabecalho READ descricaoCabecalho NOTIFY cabecalhoChanged)
    Q_PROPERTY(QString valorCabecalho READ valorCabecalho NOTIFY cabecalhoChanged)
    Q_PROPERTY(bool valorCabecalhoVisivel READ valorCabecalhoVisivel NOTIFY impactoChanged)
    Q_PROPERTY(QString nomeErro READ nomeErro NOTIFY nomeErroChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    static const QString valorKey;   // "_model.valorTextFieldTextController"

    CadastroNovoComplementoModel(Router &router, ScreenServices services, CadastroNovoComplementoParams params,
                                 QObject *parent = nullptr);
    ~CadastroNovoComplementoModel() override;

    [[nodiscard]] bool isEditing() const { return m_params.isEditing.value_or(false); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] TextFieldController *nomeTextFieldTextController() const { return m_nome; }
    [[nodiscard]] TextFieldController *valorTextFieldTextController() const { return m_valor; }
    [[nodiscard]] TextFieldController *descricaoTextFieldTextController() const { return m_descricao; }
    [[nodiscard]] bool statusValue() const { return m_status; }
    void setStatusValue(bool value);
    [[nodiscard]] bool modificaValor() const { return m_modificaValor; }
    /// On: the price impact becomes "aumenta"; off: "nenhum". The value's text stays either way.
    void setModificaValor(bool value);
    [[nodiscard]] const QString &tipoImpactoPreco() const { return m_tipoImpactoPreco; }
    [[nodiscard]] QString badgeSinal() const { return impactoVisual(m_tipoImpactoPreco).sinal; }
    [[nodiscard]] QColor badgeCor() const { return impactoVisual(m_tipoImpactoPreco).cor; }
    [[nodiscard]] QColor badgeFundo() const { return impactoVisual(m_tipoImpactoPreco).fundo; }
    /// The impact button shows a plus while the impact is "aumenta", a minus otherwise.
    [[nodiscard]] bool botaoAumenta() const { return m_tipoImpactoPreco == QLatin1String("aumenta"); }
    [[nodiscard]] QString nomeCabecalho() const;
    [[nodiscard]] QString descricaoCabecalho() const;
    /// The amount with two decimals; "0,00" while the field is empty.
    [[nodiscard]] QString valorCabecalho() const;
    [[nodiscard]] bool valorCabecalhoVisivel() const { return m_tipoImpactoPreco != QLatin1String("nenhum"); }
    [[nodiscard]] const QString &nomeErro() const { return m_nomeErro; }
    [[nodiscard]] bool salvando() const;
    /// The internet check of the last save; none before the first.
    [[nodiscard]] std::optional<bool> onlineAoSalvar() const;

    /// After the first frame: the edited complement's price impact, or "nenhum" for a new one.
    Q_INVOKABLE void start();
    /// The impact button: "aumenta" turns to "diminui", anything else to "aumenta".
    Q_INVOKABLE void alternarImpacto();
    /// The value field changed: it is written again as a Brazilian amount, right after this edit.
    Q_INVOKABLE void valorEditado(const QString &texto);
    /// The operator left the value field: it shows its amount with two decimals ("4,5" → "4,50").
    Q_INVOKABLE void valorConcluido();
    /// The name's rule on the field's text; shows its message under the field. True when it passes.
    Q_INVOKABLE bool validar();
    /// The back arrow: the list, nothing saved.
    Q_INVOKABLE void voltar();
    /// "Salvar": ignored while a save runs.
    Q_INVOKABLE void salvar();

    /// The save: internet check, the name's rule, then the create or the update; back to the list with
    /// hasNewItem on success, an error sheet and every value kept otherwise.
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void statusValueChanged();
    void impactoChanged();
    void cabecalhoChanged();
    void nomeErroChanged();
    void salvandoChanged();

private:
    void setTipoImpactoPreco(const QString &tipo);
    [[nodiscard]] QString complementoId() const;
    [[nodiscard]] QCoro::Task<ApiCallResponse> enviar();
    [[nodiscard]] QCoro::Task<> formatarValor();

    ScreenServices m_services;
    CadastroNovoComplementoParams m_params;
    CadastroFormFrame *m_form;
    TextFieldController *m_nome;
    TextFieldController *m_valor;
    TextFieldController *m_descricao;
    KeyedDebouncer m_debouncer;
    QString m_tipoImpactoPreco = QStringLiteral("nenhum");
    QString m_nomeErro;
    bool m_status = false;
    bool m_modificaValor = false;
    bool m_started = false;
};

} // namespace pdv
