#pragma once

#include "app_kit/actions/printer_actions.h"
#include "app_kit/form_field_controller.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/terminal_config_structs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>

namespace pdv {

class Router;

// The form's rules for its text fields: none when the text passes, else the message shown under it.
[[nodiscard]] std::optional<QString> validarNomeImpressora(const QString &nome);
[[nodiscard]] std::optional<QString> validarIpImpressora(const QString &ip);
[[nodiscard]] std::optional<QString> validarPortaImpressora(const QString &porta);

/// State and actions of ImpressorasConfigWidget.qml: how this terminal uses one printer (active, model,
/// connection, token tickets and order numbers), tried with a test print and saved locally. Every control
/// writes into a working copy of the record; only "Salvar" stores it.
class ImpressorasConfigModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(bool switchListTileValue READ switchListTileValue WRITE setSwitchListTileValue NOTIFY recordChanged)
    Q_PROPERTY(pdv::TextFieldController *nomeTextController READ nomeTextController CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *modeloImpressoraValueController READ modeloImpressoraValueController CONSTANT)
    Q_PROPERTY(QString modeloImpressoraValue READ modeloImpressoraValue NOTIFY recordChanged)
    Q_PROPERTY(QList<QString> modelos READ modelos CONSTANT)
    Q_PROPERTY(QList<QString> modelosLabels READ modelosLabels CONSTANT)
    Q_PROPERTY(bool conexaoVisivel READ conexaoVisivel NOTIFY recordChanged)
    Q_PROPERTY(pdv::FormFieldController *tipoConexaoValueController READ tipoConexaoValueController CONSTANT)
    Q_PROPERTY(QString tipoConexaoValue READ tipoConexaoValue NOTIFY recordChanged)
    Q_PROPERTY(bool usb READ usb NOTIFY recordChanged)
    Q_PROPERTY(pdv::TextFieldController *ipTextController READ ipTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *portaTextController READ portaTextController CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *checkboxGroupValueController1 READ checkboxGroupValueController1 CONSTANT)
    Q_PROPERTY(QList<QString> checkboxGroupValues1 READ checkboxGroupValues1 NOTIFY recordChanged)
    Q_PROPERTY(bool avisoBalcao READ avisoBalcao NOTIFY recordChanged)
    Q_PROPERTY(QList<QString> windowsPrinters READ windowsPrinters NOTIFY windowsPrintersChanged)
    Q_PROPERTY(QString windowsPrinterEscolhida READ windowsPrinterEscolhida WRITE escolherWindowsPrinter NOTIFY
                   windowsPrintersChanged)
    Q_PROPERTY(QString nomeErro READ nomeErro NOTIFY errosChanged)
    Q_PROPERTY(QString ipErro READ ipErro NOTIFY errosChanged)
    Q_PROPERTY(QString portaErro READ portaErro NOTIFY errosChanged)
public:
    static const QString modoFichaOpcao;       // "Modo Ficha"
    static const QString imprimirSenhaOpcao;   // "Imprimir senha"

    ImpressorasConfigModel(Router &router, ScreenServices services, PrinterActions actions,
                           ImpressorasConfigParams params, QObject *parent = nullptr);
    ~ImpressorasConfigModel() override;

    [[nodiscard]] QString titulo() const;
    [[nodiscard]] bool switchListTileValue() const { return m_switchListTileValue; }
    void setSwitchListTileValue(bool value);
    [[nodiscard]] TextFieldController *nomeTextController() const { return m_nome; }
    [[nodiscard]] FormFieldController *modeloImpressoraValueController() const { return m_modelo; }
    [[nodiscard]] QString modeloImpressoraValue() const { return m_modeloImpressoraValue; }
    [[nodiscard]] static QStringList modelos();
    [[nodiscard]] static QStringList modelosLabels();
    /// The connection is asked only of a generic printer; the others are built into their terminals.
    [[nodiscard]] bool conexaoVisivel() const { return m_modeloImpressoraValue == QLatin1String("generico"); }
    [[nodiscard]] FormFieldController *tipoConexaoValueController() const { return m_tipoConexao; }
    [[nodiscard]] QString tipoConexaoValue() const;
    [[nodiscard]] bool usb() const { return tipoConexaoValue() == QLatin1String("usb"); }
    [[nodiscard]] TextFieldController *ipTextController() const { return m_ip; }
    [[nodiscard]] TextFieldController *portaTextController() const { return m_porta; }
    [[nodiscard]] FormFieldController *checkboxGroupValueController1() const { return m_caracteristicas; }
    [[nodiscard]] QStringList checkboxGroupValues1() const;
    /// Token tickets and order numbers only work on counter sales: the form says so while either is on.
    [[nodiscard]] bool avisoBalcao() const;
    [[nodiscard]] const QStringList &windowsPrinters() const { return m_windowsPrinters; }
    [[nodiscard]] QString windowsPrinterEscolhida() const { return m_windowsPrinterEscolhida.value_or(QString()); }
    void escolherWindowsPrinter(const QString &nome);
    [[nodiscard]] QString nomeErro() const { return m_nomeErro; }
    [[nodiscard]] QString ipErro() const { return m_ipErro; }
    [[nodiscard]] QString portaErro() const { return m_portaErro; }

    /// The working copy as it stands; none only before the first change of a form opened without one.
    [[nodiscard]] const std::optional<ImpressoraEntityStruct> &impressora() const { return m_impressora; }
    /// Creates an empty record when there is none, then applies the change.
    void updateActiveImpressoraStruct(const std::function<void(ImpressoraEntityStruct &)> &update);

    /// After the first frame: the printers installed here, once.
    Q_INVOKABLE void start();
    Q_INVOKABLE QCoro::QmlTask testar();
    Q_INVOKABLE QCoro::QmlTask salvar();
    Q_INVOKABLE QCoro::QmlTask fechar();

    /// Runs the rules of the fields shown and shows their messages. True when all pass.
    bool validar();
    [[nodiscard]] QCoro::Task<> carregarWindowsPrinters();
    [[nodiscard]] QCoro::Task<> testarAsync();
    [[nodiscard]] QCoro::Task<> salvarAsync();
    [[nodiscard]] QCoro::Task<> fecharAsync();

signals:
    void recordChanged();
    void windowsPrintersChanged();
    void errosChanged();

private:
    void voltarParaLista();

    Router &m_router;
    ScreenServices m_services;
    PrinterActions m_actions;
    ImpressorasConfigParams m_params;
    std::optional<ImpressoraEntityStruct> m_impressora;
    bool m_switchListTileValue = false;
    QString m_modeloImpressoraValue;
    TextFieldController *m_nome;
    TextFieldController *m_ip;
    TextFieldController *m_porta;
    FormFieldController *m_modelo;
    FormFieldController *m_tipoConexao;
    FormFieldController *m_caracteristicas;
    QStringList m_windowsPrinters;
    std::optional<QString> m_windowsPrinterEscolhida;
    QString m_nomeErro;
    QString m_ipErro;
    QString m_portaErro;
    bool m_formValido = false;
    bool m_started = false;
};

} // namespace pdv
