#pragma once

#include "app_kit/form_field_controller.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/terminal_config_structs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>
#include <vector>

namespace pdv {

class Router;

/// The preferences screen's calls, so that its model can be driven with stand-ins.
struct PreferenciasActions {
    std::function<QCoro::Task<std::vector<ImpressoraEntityStruct>>()> impressoras;
    std::function<QCoro::Task<PreferenciasTerminalStruct>()> preferencias;
    std::function<QCoro::Task<>(std::optional<QString> impressoraFinalizacaoId, std::optional<qint64> senhaNumeroMin,
                                std::optional<qint64> senhaNumeroMax, std::optional<qint64> senhaProximoNumero)>
        salvar;
};

/// The real calls over the screens' database; it must outlive what is returned.
[[nodiscard]] PreferenciasActions preferenciasActions(const ScreenServices &services);

/// A number field's text as saved: trimmed and read as an integer, none when empty or not a number.
[[nodiscard]] std::optional<qint64> numeroDoCampo(const QString &texto);

/// State and actions of PreferenciasWidget.qml: the closing printer and the order-number range. Nothing is
/// written before "Salvar"; leaving by the back arrow drops the edits.
class PreferenciasModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool carregado READ carregado NOTIFY carregadoChanged)
    Q_PROPERTY(QList<QString> opcoes READ opcoes NOTIFY impressorasChanged)
    Q_PROPERTY(QList<QString> rotulos READ rotulos NOTIFY impressorasChanged)
    Q_PROPERTY(QString dica READ dica NOTIFY impressorasChanged)
    Q_PROPERTY(pdv::FormFieldController *impressoraController READ impressoraController CONSTANT)
    Q_PROPERTY(QString minimo READ minimo WRITE setMinimo NOTIFY textosChanged)
    Q_PROPERTY(QString maximo READ maximo WRITE setMaximo NOTIFY textosChanged)
    Q_PROPERTY(QString proximo READ proximo WRITE setProximo NOTIFY textosChanged)
    Q_PROPERTY(QString erroMinimo READ erroMinimo NOTIFY errosChanged)
    Q_PROPERTY(QString erroMaximo READ erroMaximo NOTIFY errosChanged)
    Q_PROPERTY(QString erroProximo READ erroProximo NOTIFY errosChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    /// The drop-down's value for no printer.
    static inline const QString nenhuma = QStringLiteral("null");

    PreferenciasModel(Router &router, ScreenServices services, PreferenciasActions actions, QObject *parent = nullptr);

    [[nodiscard]] bool carregado() const { return m_carregado.has_value(); }
    [[nodiscard]] QStringList opcoes() const;
    [[nodiscard]] QStringList rotulos() const;
    [[nodiscard]] QString dica() const;
    [[nodiscard]] FormFieldController *impressoraController() const { return m_impressoraController; }
    [[nodiscard]] const QString &impressoraEscolhida() const { return m_impressoraEscolhida; }
    [[nodiscard]] const PreferenciasTerminalStruct &editado() const { return m_editado; }

    [[nodiscard]] QString minimo() const { return m_minimo; }
    [[nodiscard]] QString maximo() const { return m_maximo; }
    [[nodiscard]] QString proximo() const { return m_proximo; }
    /// Typing in a field clears that field's error.
    void setMinimo(const QString &texto);
    void setMaximo(const QString &texto);
    void setProximo(const QString &texto);
    [[nodiscard]] QString erroMinimo() const { return m_erroMinimo; }
    [[nodiscard]] QString erroMaximo() const { return m_erroMaximo; }
    [[nodiscard]] QString erroProximo() const { return m_erroProximo; }
    [[nodiscard]] bool salvando() const { return m_salvando; }

    /// Creates an empty edited record when there is none, then changes it.
    void updatePreferenciasTerminalStruct(const std::function<void(PreferenciasTerminalStruct &)> &update);

    /// After the first frame: the printers and the preferences, once.
    Q_INVOKABLE void start();
    /// The drop-down's choice: a printer's id or "null".
    Q_INVOKABLE void escolherImpressora(const QString &valor);
    Q_INVOKABLE QCoro::QmlTask salvar();
    Q_INVOKABLE void voltar();

    [[nodiscard]] QCoro::Task<> load();
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void carregadoChanged();
    void impressorasChanged();
    void textosChanged();
    void errosChanged();
    void salvandoChanged();

private:
    Router &m_router;
    ScreenServices m_services;
    PreferenciasActions m_actions;
    std::vector<ImpressoraEntityStruct> m_impressoras;
    std::optional<PreferenciasTerminalStruct> m_carregado;
    PreferenciasTerminalStruct m_editado;
    QString m_impressoraEscolhida = nenhuma;
    FormFieldController *m_impressoraController;
    QString m_minimo;
    QString m_maximo;
    QString m_proximo;
    QString m_erroMinimo;
    QString m_erroMaximo;
    QString m_erroProximo;
    bool m_salvando = false;
    bool m_started = false;
};

} // namespace pdv
